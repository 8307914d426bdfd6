"""The units of an XML file: elements, start tags, attributes, attribute values
and their list items, text runs, entities, comments and other markup, and every
run of one character.

The scan is lenient, as the corpora hold broken files on purpose: what it cannot
read as markup it reads as text, and an element never closed is left out (its
start tag is still a unit). Files with a UTF-16 byte-order mark are scanned as
the text they hold; the units are spans of the file's own bytes either way.
"""

import codecs
from typing import Callable, List, Tuple

from .units import Unit

NAME_END = set(" \t\r\n/>=<\"'")
# Separators of the lists that attribute values hold ("1,-1;6,2", "a b c").
LIST_SEPARATORS = ",; "
LONGEST_ENTITY = 32


def character_class(ch: str) -> bytes:
    """Runs of letters, or of digits, read alike wherever they stand; every
    other character (markup, separators, blanks, bytes past ASCII) is its own."""
    if "a" <= ch.lower() <= "z":
        return b"letter"
    if "0" <= ch <= "9":
        return b"digit"
    return ch.encode("utf-8", "surrogatepass")


def _decode(data: bytes) -> Tuple[str, Callable[[int], int]]:
    """The text of the file and the byte offset of each of its characters."""
    for bom, codec in ((codecs.BOM_UTF16_LE, "utf-16-le"), (codecs.BOM_UTF16_BE, "utf-16-be")):
        if data.startswith(bom):
            body = data[len(bom):]
            text = body[:len(body) & ~1].decode(codec, errors="surrogatepass")
            offsets = [len(bom)]
            for ch in text:
                offsets.append(offsets[-1] + (4 if ord(ch) > 0xFFFF else 2))
            return text, lambda index: offsets[index]
    return data.decode("latin-1"), lambda index: index


class _Scan:
    def __init__(self, data: bytes):
        self.text, self.byte_at = _decode(data)
        self.units: List[Unit] = []
        # (start, end, where) of the spans whose character runs are units.
        self.regions: List[Tuple[int, int, str]] = []
        self.open: List[Tuple[str, int]] = []  # element name, start of its start tag

    def path(self) -> str:
        return "/".join(name for name, _ in self.open)

    def add(self, kind: str, start: int, end: int, place: str) -> None:
        if end > start:
            self.units.append(Unit(kind, self.byte_at(start), self.byte_at(end), place))

    def region(self, start: int, end: int, element: str, span: str) -> None:
        """A span whose runs of one character are units: in an attribute's
        value they count apart by element and attribute, as the reader reads
        values by their name; in markup, text and comments by their kind."""
        if end > start:
            where = f"{element}{span}" if span.startswith("@") else span.strip()
            self.regions.append((start, end, where))

    def innermost(self) -> str:
        return self.open[-1][0] if self.open else ""

    def content(self, start: int, end: int, place: str, element: str, span: str) -> None:
        """Text or an attribute value: its entities, and its runs of characters."""
        text = self.text
        i = text.find("&", start, end)
        while i >= 0:
            semicolon = text.find(";", i + 1, min(end, i + LONGEST_ENTITY))
            if semicolon > i + 1:
                self.add(f"entity {text[i:semicolon + 1]}", i, semicolon + 1, place)
                i = text.find("&", semicolon + 1, end)
            else:
                i = text.find("&", i + 1, end)
        self.region(start, end, element, span)

    def list_items(self, start: int, end: int, place: str) -> None:
        """A value holding a list: each item with the separator after it."""
        text = self.text
        if not any(sep in text[start:end] for sep in LIST_SEPARATORS):
            return
        item = start
        for i in range(start, end):
            if text[i] in LIST_SEPARATORS:
                self.add("list item", item, i + 1, place)
                item = i + 1
        self.add("list item", item, end, place)

    def markup(self, i: int, opener: str, closer: str, kind: str) -> int:
        end = self.text.find(closer, i + len(opener))
        end = len(self.text) if end < 0 else end + len(closer)
        self.add(kind, i, end, self.path())
        self.region(i, end, self.innermost(), f" {kind}")
        return end

    def declaration(self, i: int) -> int:
        """<!DOCTYPE ...> with its internal subset in brackets."""
        text = self.text
        depth = 0
        j = i + 2
        while j < len(text):
            if text[j] == "[":
                depth += 1
            elif text[j] == "]":
                depth -= 1
            elif text[j] == ">" and depth <= 0:
                j += 1
                break
            j += 1
        self.add("declaration", i, j, self.path())
        self.region(i, j, self.innermost(), " declaration")
        return j

    def end_tag(self, i: int) -> int:
        text = self.text
        close = text.find(">", i)
        end = len(text) if close < 0 else close + 1
        name = text[i + 2:end - 1].strip()
        names = [open_name for open_name, _ in self.open]
        if name in names:
            while self.open:
                open_name, start = self.open.pop()
                if open_name == name:
                    place = "/".join([n for n, _ in self.open] + [name])
                    self.add(f"element <{name}>", start, end, place)
                    break
        self.region(i, end, name, " end tag")
        return end

    def start_tag(self, i: int) -> int:
        text = self.text
        length = len(text)
        j = i + 1
        while j < length and text[j] not in NAME_END:
            j += 1
        name = text[i + 1:j]
        place = "/".join([n for n, _ in self.open] + [name])
        self.region(i, j, name, " tag")
        while j < length:
            k = j
            while k < length and text[k] in " \t\r\n":
                k += 1
            if text.startswith("/>", k):
                end = k + 2
                self.region(j, end, name, " tag")
                self.add(f"element <{name}>", i, end, place)
                return end
            if k >= length or text[k] in "><":
                end = k + 1 if k < length and text[k] == ">" else k
                self.region(j, end, name, " tag")
                self.add(f"start tag <{name}>", i, end, place)
                self.open.append((name, i))
                return end
            attribute = k
            while k < length and text[k] not in NAME_END:
                k += 1
            attribute_name = text[attribute:k]
            while k < length and text[k] in " \t\r\n":
                k += 1
            if k >= length or text[k] != "=" or not attribute_name:
                # Not an attribute: the rest of the tag is read as one region.
                close = text.find(">", k)
                end = length if close < 0 else close + 1
                self.region(j, end, name, " tag")
                self.open.append((name, i))
                return end
            k += 1
            while k < length and text[k] in " \t\r\n":
                k += 1
            if k >= length or text[k] not in "\"'":
                close = text.find(">", k)
                end = length if close < 0 else close + 1
                self.region(j, end, name, " tag")
                self.open.append((name, i))
                return end
            quote = text[k]
            value_end = text.find(quote, k + 1)
            value_end = length if value_end < 0 else value_end
            attribute_place = f"{place}@{attribute_name}"
            self.region(j, k + 1, name, " tag")
            self.add(f"attribute {attribute_name}", j, min(length, value_end + 1), attribute_place)
            self.add(f"value of {attribute_name}", k + 1, value_end, attribute_place)
            self.content(k + 1, value_end, attribute_place, name, f"@{attribute_name}")
            self.list_items(k + 1, value_end, attribute_place)
            self.region(value_end, min(length, value_end + 1), name, " tag")
            j = min(length, value_end + 1)
        self.open.append((name, i))
        return length

    def text_run(self, i: int) -> int:
        end = self.text.find("<", i + 1)
        end = len(self.text) if end < 0 else end
        place = f"{self.path()}/text()"
        self.add("text", i, end, place)
        self.content(i, end, place, self.innermost(), "/text()")
        return end

    def run(self) -> List[Unit]:
        text = self.text
        i = 0
        while i < len(text):
            if text.startswith("<!--", i):
                i = self.markup(i, "<!--", "-->", "comment")
            elif text.startswith("<![CDATA[", i):
                i = self.markup(i, "<![CDATA[", "]]>", "CDATA section")
            elif text.startswith("<?", i):
                i = self.markup(i, "<?", "?>", "processing instruction")
            elif text.startswith("<!", i):
                i = self.declaration(i)
            elif text.startswith("</", i):
                i = self.end_tag(i)
            elif text.startswith("<", i) and i + 1 < len(text) and text[i + 1] not in NAME_END:
                i = self.start_tag(i)
            else:
                i = self.text_run(i)
        for start, end, place in self.regions:
            self.character_runs(start, end, place)
        return self.units

    def character_runs(self, start: int, end: int, place: str) -> None:
        text = self.text
        i = start
        while i < end:
            j = i + 1
            while j < end and text[j] == text[i]:
                j += 1
            self.units.append(Unit(f"run of {text[i]!r}", self.byte_at(i), self.byte_at(j), place,
                                   signature=character_class(text[i])))
            i = j


def xml_units(data: bytes) -> List[Unit]:
    return _Scan(data).run()
