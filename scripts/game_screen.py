#!/usr/bin/env python3
"""Tells which screen of a new player's way to level 1 an X screen dump shows,
and where to press to go on, from the game's own files: where a screen's
layout file puts a button, and what the picture the game draws there looks
like. Nothing here is a colour or a place copied from the sample pictures, so
a change of the sample art (a narrower button, a new colour) moves the marks
with it. What the game's code lays out itself (a dialog's buttons, the comic's
page) is taken as the code gives it.

Usage:
  game_screen.py look [--cache FILE] GAME_FOLDER DUMP.xwd
      prints the screen's name and, where a press goes on, the point of the
      X screen to press, e.g. "map 243 980"; "unknown" for none of them.
      GAME_FOLDER holds the game's properties/ and data/; FILE keeps what is
      read from the pictures for the next look.
  game_screen.py png DUMP.xwd PICTURE.png
      writes the screen dump as a PNG picture.

The screens, looked for in this order:
  comic        a page of the map's start comic fills the screen (press: the
               page, which turns it)
  map          map.xml's Play button shows (press: it)
  start-page   the play screen (hud.xml's menu button shows) with a dialog
               button above the bar (press: it, the start page's OK)
  tip          the play screen with a green button above the bar, a tip's OK
               (Return closes the tip)
  level        the play screen with neither
  name-window  the main menu (mainmenu.xml's Play button at its place) with a
               dialog button (Return takes the typed name)
  player-list  the main menu with chplayer.xml's buttons in their places
               (press: its OK)
  main-menu    the main menu with neither (press: Play)

The game draws its 800x600 picture stretched over a screen as tall as 4:3 or
taller, such as the 1280x1024 screen of scripts/measure_play_cpu.sh; only the
standard library is used, so that a fresh machine needs nothing more.
"""

import json
import math
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

GAME_WIDTH = 800
GAME_HEIGHT = 600
# How far a channel of a screen pixel may stray from the picture's.
TOLERANCE = 28
# A sample point is taken only where the picture is this even around it, so
# that the stretch to the screen cannot blur it.
EVENNESS = 20
# The share of a picture's sample points the screen must show for the picture
# to count as shown: a button's label covers part of it.
SHOWN = 0.7
# The game draws the buttons of its own dialogs this high, their ends (and
# middle) stretched from the pictures to it.
DIALOG_BUTTON_HEIGHT = 50
# Where the main menu opens its windows.
MENU_WINDOW = (280, 280)
# How far from its place a button of the main menu's wheel may come to rest.
WHEEL_REST = 10


class Failure(Exception):
    pass


def read_xwd(path):
    """The screen dump as the game's 800x600 picture: rows of 0xRRGGBB."""
    with open(path, "rb") as dump:
        data = dump.read()
    if len(data) < 100:
        raise Failure(f"{path}: not a screen dump")
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits, line = fields[7], fields[11], fields[12]
    start = header_size + fields[19] * 12
    if bits not in (24, 32) or width == 0 or height == 0 or line < width * bits // 8:
        raise Failure(f"{path}: a dump of {bits} bits per pixel is not read here")
    if start + line * height > len(data):
        raise Failure(f"{path}: the dump is cut short")
    if width * 3 > height * 4:
        raise Failure(f"{path}: a screen wider than 4:3 ({width}x{height}) is not read here")
    step = bits // 8
    # Byte offsets of red, green and blue within a pixel.
    red, green, blue = (step - 3, step - 2, step - 1) if byte_order == 1 else (2, 1, 0)
    columns = [int((x + 0.5) * width / GAME_WIDTH) * step for x in range(GAME_WIDTH)]
    rows = []
    for y in range(GAME_HEIGHT):
        at = start + int((y + 0.5) * height / GAME_HEIGHT) * line
        rows.append([data[at + c + red] << 16 | data[at + c + green] << 8 | data[at + c + blue]
                     for c in columns])
    return rows, (width, height)


def write_png(xwd_path, png_path):
    with open(xwd_path, "rb") as dump:
        data = dump.read()
    fields = struct.unpack(">25I", data[:100])
    width, height, byte_order, bits, line = fields[4], fields[5], fields[7], fields[11], fields[12]
    start = fields[0] + fields[19] * 12
    step = bits // 8
    red, green, blue = (step - 3, step - 2, step - 1) if byte_order == 1 else (2, 1, 0)
    raw = bytearray()
    for y in range(height):
        row = data[start + y * line:start + y * line + width * step]
        raw.append(0)
        pixels = bytearray(width * 3)
        pixels[0::3] = row[red::step]
        pixels[1::3] = row[green::step]
        pixels[2::3] = row[blue::step]
        raw += pixels

    with open(png_path, "wb") as out:
        out.write(png_bytes(width, height, 2, bytes(raw)))


def png_bytes(width, height, colour_type, raw):
    """A PNG of 8 bits a channel, colour type 2 (RGB) or 6 (RGBA), whose raw
    rows each begin with their filter byte."""

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def read_png(path):
    """A picture of 8 bits a channel, not interlaced: rows of (r, g, b, a)."""
    with open(path, "rb") as picture:
        data = picture.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path}: not a PNG picture")
    at, compressed, palette, alphas = 8, bytearray(), None, None
    width = height = kind = 0
    while at + 8 <= len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if name == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or kind not in (0, 2, 3, 4, 6):
                raise Failure(f"{path}: a PNG of depth {depth}, kind {kind} is not read here")
        elif name == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body) - 2, 3)]
        elif name == b"tRNS":
            alphas = body
        elif name == b"IDAT":
            compressed += body
        elif name == b"IEND":
            break
        at += 12 + length
    if kind == 3 and palette is None:
        raise Failure(f"{path}: a picture of a palette without one")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[kind]
    stride = width * channels
    raw = zlib.decompress(bytes(compressed))
    if len(raw) < (stride + 1) * height:
        raise Failure(f"{path}: the picture is cut short")
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        method = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if method else 0):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if method == 1:
                line[i] = (line[i] + left) & 0xFF
            elif method == 2:
                line[i] = (line[i] + up) & 0xFF
            elif method == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif method == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                line[i] = (line[i] + near) & 0xFF
        previous = line
        row = []
        for x in range(width):
            p = line[x * channels:(x + 1) * channels]
            if kind == 6:
                row.append(tuple(p))
            elif kind == 2:
                row.append((p[0], p[1], p[2], 255))
            elif kind == 4:
                row.append((p[0], p[0], p[0], p[1]))
            elif kind == 0:
                row.append((p[0], p[0], p[0], 255))
            else:
                r, g, b = palette[p[0]]
                alpha = alphas[p[0]] if alphas is not None and p[0] < len(alphas) else 255
                row.append((r, g, b, alpha))
        rows.append(row)
    return rows


class Look:
    """A picture, or the part of it from the column left to the column right,
    as the game draws it at a size: the sample points where it is opaque and
    even, each (x, y, 0xRRGGBB) within the drawn rectangle."""

    def __init__(self, picture, width=None, height=None, left=0, right=None):
        source_height = len(picture)
        right = len(picture[0]) if right is None else right
        source_width = right - left
        self.width = width or source_width
        self.height = height or source_height
        step = max(1, int(math.sqrt(self.width * self.height / 240)))
        self.points = []
        for y in range(step // 2, self.height, step):
            for x in range(step // 2, self.width, step):
                px = left + x * source_width // self.width
                py = y * source_height // self.height
                if self._even(picture, px, py):
                    r, g, b, _ = picture[py][px]
                    self.points.append((x, y, r << 16 | g << 8 | b))
        if len(self.points) < 8:
            raise Failure("a picture with too little even, opaque ground to be looked for")
        self._gate()

    @classmethod
    def from_points(cls, width, height, points):
        look = cls.__new__(cls)
        look.width, look.height, look.points = width, height, [tuple(p) for p in points]
        look._gate()
        return look

    def _gate(self):
        # Three points far apart are looked at first, where most places fail.
        self.gate = [self.points[0], self.points[len(self.points) // 2], self.points[-1]]

    @staticmethod
    def _even(picture, px, py):
        r, g, b, a = picture[py][px]
        if a != 255:
            return False
        for ny in (py - 1, py, py + 1):
            for nx in (px - 1, px, px + 1):
                if 0 <= ny < len(picture) and 0 <= nx < len(picture[0]):
                    nr, ng, nb, na = picture[ny][nx]
                    if na != 255 or max(abs(nr - r), abs(ng - g), abs(nb - b)) > EVENNESS:
                        return False
        return True

    def share_at(self, screen, x, y):
        """The share of the sample points the screen shows at the place."""
        if x < 0 or y < 0 or x + self.width > GAME_WIDTH or y + self.height > GAME_HEIGHT:
            return 0.0
        matched = sum(1 for dx, dy, colour in self.points if near(screen[y + dy][x + dx], colour))
        return matched / len(self.points)

    def shown_at(self, screen, x, y):
        return self.share_at(screen, x, y) >= SHOWN

    def find(self, screen, left, top, right, bottom):
        """The places within the area where the picture shows, best first,
        none closer to a better one than half the picture's size."""
        found = []
        (gx1, gy1, c1), (gx2, gy2, c2), (gx3, gy3, c3) = self.gate
        for y in range(max(top, 0), min(bottom, GAME_HEIGHT) - self.height + 1):
            row1, row2, row3 = screen[y + gy1], screen[y + gy2], screen[y + gy3]
            for x in range(max(left, 0), min(right, GAME_WIDTH) - self.width + 1):
                if near(row1[x + gx1], c1) and near(row2[x + gx2], c2) and near(row3[x + gx3], c3):
                    share = self.share_at(screen, x, y)
                    if share >= SHOWN:
                        found.append((share, x, y))
        kept = []
        for share, x, y in sorted(found, reverse=True):
            if all(abs(x - kx) > self.width // 2 or abs(y - ky) > self.height // 2
                   for _, kx, ky in kept):
                kept.append((share, x, y))
        return [(x, y) for _, x, y in kept]


def near(pixel, colour):
    return (abs((pixel >> 16) - (colour >> 16)) <= TOLERANCE and
            abs((pixel >> 8 & 0xFF) - (colour >> 8 & 0xFF)) <= TOLERANCE and
            abs((pixel & 0xFF) - (colour & 0xFF)) <= TOLERANCE)


class Game:
    """The game's files the looks are made from. Looks are kept in the cache
    file, when one is given, with the size and time of their picture file:
    decoding a page of the comic takes seconds."""

    def __init__(self, folder, cache=None):
        self.folder = folder
        self.pictures = {}
        manifest = self._xml("properties/resources.xml")
        for image in manifest.iter("Image"):
            self.pictures.setdefault(image.get("id"), image.get("path"))
        self.looks = {}
        self.cache = cache
        self.cached = {}
        if cache is not None:
            try:
                with open(cache, encoding="utf-8") as kept:
                    self.cached = json.load(kept)
            except (OSError, ValueError):
                self.cached = {}

    def _xml(self, name):
        try:
            return ElementTree.parse(f"{self.folder}/{name}").getroot()
        except (OSError, ElementTree.ParseError) as error:
            raise Failure(f"{self.folder}/{name}: {error}") from error

    def look(self, picture, width=None, height=None, left_third=False):
        """The look of the picture drawn at the size, or of its left third."""
        key = (picture, width, height, left_third)
        if key in self.looks:
            return self.looks[key]
        path = self.pictures.get(picture)
        if path is None:
            raise Failure(f"the resource manifest names no picture {picture}")
        path = f"{self.folder}/{path}"
        try:
            stat = os.stat(path)
        except OSError as error:
            raise Failure(f"{path}: {error}") from error
        name = f"{path}|{stat.st_size}|{stat.st_mtime_ns}|{width}|{height}|{left_third}"
        kept = self.cached.get(name)
        if kept is not None:
            look = Look.from_points(*kept)
        else:
            rows = read_png(path)
            look = Look(rows, width, height, 0, len(rows[0]) // 3 if left_third else None)
            self.cached[name] = [look.width, look.height, look.points]
            if self.cache is not None:
                with open(self.cache + ".new", "w", encoding="utf-8") as out:
                    json.dump(self.cached, out)
                os.replace(self.cache + ".new", self.cache)
        self.looks[key] = look
        return look

    def buttons(self, layout, parent=None):
        """The buttons of a layout file: (text, id, x, y)."""
        root = self._xml(f"properties/{layout}")
        holder = root.find(parent) if parent else root
        if holder is None:
            raise Failure(f"properties/{layout} has no {parent}")
        return [(button.get("text"), button.get("id"), int(button.get("x", 0)),
                 int(button.get("y", 0))) for button in holder.findall("button")]

    def place(self, layout, name, parent=None):
        """Where the layout puts the button of that text or id."""
        for text, identity, x, y in self.buttons(layout, parent):
            if name in (text, identity):
                return x, y
        raise Failure(f"properties/{layout} has no button {name}")

    def hud_item(self, name):
        for item in self._xml("properties/hud.xml").iter("Item"):
            if item.get("id") == name:
                return int(item.get("x", 0)), int(item.get("y", 0))
        raise Failure(f"properties/hud.xml has no item {name}")

    def hud_top(self):
        return min(int(item.get("y", GAME_HEIGHT))
                   for item in self._xml("properties/hud.xml").iter("Item"))


def middle(look, x, y):
    return x + look.width // 2, y + look.height // 2


def dialog_buttons(game, screen, bottom):
    """Where the dialog buttons above the line stand: their left ends."""
    end = game.look("IMAGE_GUI_GBTN_UP_LEFT", None, DIALOG_BUTTON_HEIGHT)
    return end.find(screen, 0, 0, GAME_WIDTH, bottom)


def recognise(game, screen):
    """The screen's name and the game point to press, or None."""
    for page in ("comix_start_01", "comix_start_02"):
        if game.look(page).shown_at(screen, 0, 0):
            return "comic", (GAME_WIDTH // 2, GAME_HEIGHT // 2)

    # The map draws its buttons as boxes of the picture's thirds, Play
    # narrower than the picture: its left third stands as it is.
    green = game.look("button_green_norm")
    green_left = game.look("button_green_norm", left_third=True)
    play = game.place("map.xml", "0")
    if green_left.shown_at(screen, *play):
        return "map", middle(green_left, *play)

    if green.shown_at(screen, *game.hud_item("MenuButton")):
        top = game.hud_top()
        buttons = dialog_buttons(game, screen, top)
        if buttons:
            x, y = buttons[0]
            # The button is as wide as the green one.
            return "start-page", (x + green.width // 2, y + DIALOG_BUTTON_HEIGHT // 2)
        if green.find(screen, 0, 0, GAME_WIDTH, top):
            return "tip", None
        return "level", None

    # The wheel's buttons come to rest near their places, as near as the
    # wheel's last step takes them.
    wheel = game.look("button_07_norm")
    x, y = game.place("mainmenu.xml", "IDS_PLAY", "buttons")
    near_play = wheel.find(screen, x - WHEEL_REST, y - WHEEL_REST, x + wheel.width + WHEEL_REST,
                           y + wheel.height + WHEEL_REST)
    if not near_play:
        return "unknown", None
    play = near_play[0]
    if dialog_buttons(game, screen, GAME_HEIGHT):
        return "name-window", None
    left, top = MENU_WINDOW
    layout = game.buttons("chplayer.xml")
    if all(green.shown_at(screen, left + x, top + y) for _, _, x, y in layout):
        x, y = game.place("chplayer.xml", "IDS_OK")
        return "player-list", middle(green, left + x, top + y)
    return "main-menu", middle(wheel, *play)


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "png":
        write_png(arguments[1], arguments[2])
        return 0
    cache = None
    if len(arguments) == 5 and arguments[0] == "look" and arguments[1] == "--cache":
        cache = arguments[2]
        arguments = arguments[:1] + arguments[3:]
    if len(arguments) != 3 or arguments[0] != "look":
        print(__doc__.strip(), file=sys.stderr)
        return 2
    screen, (width, height) = read_xwd(arguments[2])
    name, point = recognise(Game(arguments[1], cache), screen)
    if point is None:
        print(name)
    else:
        x, y = point
        print(name, int((x + 0.5) * width / GAME_WIDTH), int((y + 0.5) * height / GAME_HEIGHT))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Failure as failure:
        print(f"game_screen: {failure}", file=sys.stderr)
        sys.exit(1)
