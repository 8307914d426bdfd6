#!/usr/bin/env python3
"""scripts/game_screen.py, which tells the measuring script's screens apart, on
screens drawn here from a small game folder of its own: each screen of the way
to level 1 is told apart, the press goes where the layout puts the button, and
all of it still holds when the pictures change (narrower buttons, other
colours), as a change of the sample art would make them. The screens are drawn
as the game draws them: the 800x600 picture stretched to a 1280x1024 dump, the
map's Play as a box narrower than its picture, the dialog buttons' ends
stretched to their height."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts")
SCRIPT = os.path.join(SCRIPTS, "game_screen.py")
sys.path.insert(0, SCRIPTS)
import game_screen  # noqa: E402 (found through the path above)

SCREEN = (1280, 1024)


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    with open(path, "wb") as out:
        out.write(game_screen.png_bytes(width, height, 6, raw))


def button(width, height, colour):
    """A rounded button: transparent corners, bands of shade top to bottom."""
    rows = []
    for y in range(height):
        shade = 60 + 120 * (y * 4 // height) // 4
        row = []
        for x in range(width):
            corner = min(x, width - 1 - x) < 4 and min(y, height - 1 - y) < 4
            r, g, b = colour
            row.append((0, 0, 0, 0) if corner else (r * shade // 180, g * shade // 180,
                                                    b * shade // 180, 255))
        rows.append(row)
    return rows


def page(colour):
    """A comic page: tiles of two shades."""
    r, g, b = colour
    return [[(r, g, b, 255) if (x // 40 + y // 40) % 2 else (r // 2, g // 2, b // 2, 255)
             for x in range(800)] for y in range(600)]


class Art:
    """The game folder's pictures: the sample art, or a change of it."""

    def __init__(self, green_width, green_colour, wheel_width, wheel_colour, page_colour):
        self.green = button(green_width, 52, green_colour)
        self.wheel = button(wheel_width, 48, wheel_colour)
        self.dialog_end = button(16, 32, (200, 90, 200))
        self.pages = [page(page_colour), page(tuple(c // 2 + 60 for c in page_colour))]


SAMPLE = Art(134, (70, 160, 60), 160, (240, 160, 50), (200, 180, 120))
CHANGED = Art(110, (60, 90, 220), 140, (120, 200, 230), (90, 150, 210))

LAYOUTS = {
    "mainmenu.xml": '<root><buttons><button x="560" y="100" text="IDS_PLAY"/>'
                    '<button x="450" y="140" text="IDS_HOWTO"/></buttons></root>',
    "chplayer.xml": '<root><button x="103" y="204" text="IDS_NEW"/>'
                    '<button x="283" y="204" text="IDS_DELETE"/>'
                    '<button x="103" y="262" text="IDS_OK"/>'
                    '<button x="283" y="262" text="IDS_BACK"/></root>',
    "map.xml": '<root><button id="0" x="130" y="548" text="IDS_PLAY"/>'
               '<button id="1" x="4" y="2" text="IDS_MENU"/></root>',
    "hud.xml": '<HudItems><Item id="level_label" x="32" y="480"/>'
               '<Item id="MenuButton" x="6" y="540"/></HudItems>',
}


def make_game(folder, art):
    os.makedirs(f"{folder}/properties", exist_ok=True)
    os.makedirs(f"{folder}/data/images", exist_ok=True)
    pictures = {"button_green_norm": art.green, "button_07_norm": art.wheel,
                "IMAGE_GUI_GBTN_UP_LEFT": art.dialog_end, "comix_start_01": art.pages[0],
                "comix_start_02": art.pages[1]}
    manifest = ['<ResourceManifest><Resources id="Init">']
    for name, rows in pictures.items():
        write_png(f"{folder}/data/images/{name}.png", rows)
        manifest.append(f'<Image id="{name}" path="data/images/{name}.png"/>')
    manifest.append("</Resources></ResourceManifest>")
    with open(f"{folder}/properties/resources.xml", "w", encoding="utf-8") as out:
        out.write("".join(manifest))
    for name, text in LAYOUTS.items():
        with open(f"{folder}/properties/{name}", "w", encoding="utf-8") as out:
            out.write(text)


class Canvas:
    """The game's 800x600 picture over a textured ground."""

    def __init__(self):
        self.rows = [[((x * 7 + y * 3) % 256, (x * 5 + y * 11) % 256, (x * 13 + y) % 256)
                      for x in range(800)] for y in range(600)]

    def draw(self, picture, x, y, width=None, height=None):
        source_height, source_width = len(picture), len(picture[0])
        width, height = width or source_width, height or source_height
        for dy in range(height):
            source = picture[dy * source_height // height]
            for dx in range(width):
                r, g, b, a = source[dx * source_width // width]
                if a == 255:
                    self.rows[y + dy][x + dx] = (r, g, b)

    def draw_box(self, picture, x, y, width):
        """Thirds at the ends as they are, the middle stretched between."""
        third = len(picture[0]) // 3
        left = [row[:third] for row in picture]
        middle = [row[third:-third] for row in picture]
        right = [row[-third:] for row in picture]
        self.draw(left, x, y)
        self.draw(middle, x + third, y, width - 2 * third, len(picture))
        self.draw(right, x + width - third, y)

    def dump(self, path):
        """The screen as the X server's dump tool writes it, 32 bits a pixel,
        the picture stretched over it."""
        width, height = SCREEN
        columns = [x * 800 // width for x in range(width)]
        lines = []
        for row in self.rows:
            pixels = [bytes((b, g, r, 0)) for r, g, b in row]
            lines.append(b"".join(pixels[x] for x in columns))
        with open(path, "wb") as out:
            out.write(dump_header(width, height) +
                      b"".join(lines[y * 600 // height] for y in range(height)))


def dump_header(width, height):
    """The dump tool's header (big-endian words, then the window's name) of a
    screen in true colour, its pixels least significant byte first."""
    return struct.pack(">25I", 101, 7, 2, 24, width, height, 0, 0, 32, 0, 32, 32, width * 4,
                       4, 0xFF0000, 0xFF00, 0xFF, 8, 256, 0, width, height, 0, 0, 0) + b"\0"


def main_menu(art, canvas, play_offset=(4, -6)):
    canvas.draw(art.wheel, 560 + play_offset[0], 100 + play_offset[1])
    canvas.draw(art.wheel, 450, 140)


def screens(art):
    """Each screen of the way, drawn with the art: (name, canvas)."""
    green_width = len(art.green[0])
    drawn = []

    canvas = Canvas()
    main_menu(art, canvas)
    drawn.append(("main-menu", canvas))

    canvas = Canvas()
    main_menu(art, canvas)
    for x, y in ((103, 204), (283, 204), (103, 262), (283, 262)):
        canvas.draw(art.green, 280 + x, 280 + y)
    drawn.append(("player-list", canvas))

    canvas = Canvas()
    main_menu(art, canvas)
    canvas.draw(art.dialog_end, 308, 420, 16, 50)
    drawn.append(("name-window", canvas))

    for index in (0, 1):
        canvas = Canvas()
        canvas.draw(art.pages[index], 0, 0)
        drawn.append(("comic", canvas))

    canvas = Canvas()
    canvas.draw_box(art.green, 130, 548, green_width - 40)
    drawn.append(("map", canvas))

    def play_screen():
        canvas = Canvas()
        canvas.draw(art.green, 6, 540)
        return canvas

    canvas = play_screen()
    canvas.draw(art.dialog_end, 350, 200, 16, 50)
    drawn.append(("start-page", canvas))
    canvas = play_screen()
    canvas.draw(art.green, 420, 300)
    drawn.append(("tip", canvas))
    drawn.append(("level", play_screen()))
    drawn.append(("unknown", Canvas()))
    return drawn


def target(name, art):
    """The rectangle of the game's picture a press must hit: (x, y, w, h)."""
    green_width = len(art.green[0])
    return {
        "main-menu": (564, 94, len(art.wheel[0]), 48),
        "player-list": (383, 542, green_width, 52),
        "comic": (0, 0, 800, 600),
        "map": (130, 548, green_width - 40, 52),
        "start-page": (350, 200, green_width, 50),
    }.get(name)


class GameScreenTest(unittest.TestCase):
    def look(self, game, folder, canvas):
        """The name and the press, on the game's picture, the script gives."""
        dump = os.path.join(folder, "screen.xwd")
        canvas.dump(dump)
        screen, size = game_screen.read_xwd(dump)
        self.assertEqual(size, SCREEN)
        return game_screen.recognise(game, screen)

    def check_art(self, art):
        with tempfile.TemporaryDirectory() as folder:
            make_game(folder, art)
            game = game_screen.Game(folder)
            for name, canvas in screens(art):
                with self.subTest(screen=name):
                    seen, press = self.look(game, folder, canvas)
                    self.assertEqual(seen, name)
                    rectangle = target(name, art)
                    if rectangle is None:
                        self.assertIsNone(press)
                        continue
                    # Well inside the button, not on its rim.
                    x, y, width, height = rectangle
                    self.assertGreaterEqual(press[0], x + 8)
                    self.assertLess(press[0], x + width - 8)
                    self.assertGreaterEqual(press[1], y + 8)
                    self.assertLess(press[1], y + height - 8)

    def test_the_screens_of_the_sample_art(self):
        self.check_art(SAMPLE)

    def test_the_same_screens_after_a_change_of_the_art(self):
        self.check_art(CHANGED)

    def test_a_wheel_button_away_from_its_place_is_not_the_main_menu(self):
        with tempfile.TemporaryDirectory() as folder:
            make_game(folder, SAMPLE)
            canvas = Canvas()
            main_menu(SAMPLE, canvas, play_offset=(40, 0))
            self.assertEqual(self.look(game_screen.Game(folder), folder, canvas),
                             ("unknown", None))

    def run_script(self, *arguments):
        return subprocess.run([sys.executable, SCRIPT, *arguments], capture_output=True,
                              text=True, timeout=300, check=False)

    def test_the_command_prints_the_screen_and_the_press_on_the_x_screen(self):
        with tempfile.TemporaryDirectory() as folder:
            make_game(folder, SAMPLE)
            canvas = Canvas()
            canvas.draw_box(SAMPLE.green, 130, 548, len(SAMPLE.green[0]) - 40)
            dump = os.path.join(folder, "map.xwd")
            canvas.dump(dump)
            result = self.run_script("look", "--cache", os.path.join(folder, "looks.json"),
                                     folder, dump)
            self.assertEqual(result.returncode, 0, result.stderr)
            name, x, y = result.stdout.split()
            self.assertEqual(name, "map")
            # The map's Play, stretched by 1.6 and 1024 / 600.
            self.assertTrue(130 * 1.6 < int(x) < 224 * 1.6, x)
            self.assertTrue(548 * 1024 / 600 < int(y) < 600 * 1024 / 600, y)
            picture = os.path.join(folder, "map.png")
            self.assertEqual(self.run_script("png", dump, picture).returncode, 0)
            rows = game_screen.read_png(picture)
            self.assertEqual((len(rows[0]), len(rows)), SCREEN)
            self.assertEqual(rows[0][0][:3], canvas.rows[0][0])

    def test_a_dump_of_a_screen_wider_than_four_by_three_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            make_game(folder, SAMPLE)
            dump = os.path.join(folder, "wide.xwd")
            with open(dump, "wb") as out:
                out.write(dump_header(1600, 900) + bytes(1600 * 4 * 900))
            result = self.run_script("look", folder, dump)
            self.assertEqual(result.returncode, 1)
            self.assertIn("wider than 4:3", result.stderr)


if __name__ == "__main__":
    unittest.main()
