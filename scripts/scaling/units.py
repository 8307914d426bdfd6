"""A unit of an input file, and how an input is grown by repeating it in place.

A unit is a span of bytes (an element, a chunk, a record...). Repeating it
copies the span in place; the fields before it that count the bytes or the
entries around it (a chunk's length, a box's length, a record count) are
raised with it, so that the grown file is what a writer of the format would
have written. A field too narrow to count the copies is left as it was: the
grown file is still a file the reader must survive.
"""

from dataclasses import dataclass
from typing import Callable, List, Optional, Tuple


def _printable(text: str) -> str:
    escaped = text.encode("utf-8", "backslashreplace").decode("utf-8")
    return "".join(c if c.isprintable() else f"\\x{ord(c):02x}" for c in escaped)


@dataclass(frozen=True)
class Field:
    """A length or count field (before the unit) that grows with each copy.

    per_copy is added for every copy beyond the first: the unit's length for a
    length field, 1 for a count of entries, or the entries one copy adds.
    """

    offset: int
    width: int
    byteorder: str = "big"
    per_copy: int = 0  # 0: the unit's own length
    syncsafe: bool = False  # seven bits a byte (ID3 sizes)

    def raised(self, data: bytearray, extra_copies: int, unit_length: int) -> None:
        raw = bytes(data[self.offset:self.offset + self.width])
        if len(raw) < self.width:
            return
        step = self.per_copy or unit_length
        if self.syncsafe:
            value = 0
            for byte in raw:
                value = (value << 7) | (byte & 0x7F)
            value += step * extra_copies
            if value >= 1 << (7 * self.width):
                return
            encoded = bytes((value >> (7 * (self.width - 1 - i))) & 0x7F for i in range(self.width))
        else:
            value = int.from_bytes(raw, self.byteorder) + step * extra_copies
            if value >= 1 << (8 * self.width):
                return
            encoded = value.to_bytes(self.width, self.byteorder)
        data[self.offset:self.offset + self.width] = encoded


@dataclass
class Unit:
    """One unit of an input: kind names it in a report ("element <Image>",
    "PNG chunk tEXt"), place says where in the structure it sits (the element
    path, the enclosing boxes), start and end are its bytes."""

    kind: str
    start: int
    end: int
    place: str = ""
    fields: Tuple[Field, ...] = ()
    # Applied to the whole grown file: work a field cannot express (the pages
    # of an Ogg stream numbered again, their checksums written anew).
    finish: Optional[Callable[[bytes], bytes]] = None
    # For units that are not whole bytes (the demo's bit-packed records):
    # makes the input with the unit repeated the given number of times.
    builder: Optional[Callable[[int], bytes]] = None
    length: int = 0  # the unit's length in bytes where it is no span of them
    # What makes two units the same test, with their place: their kind and
    # bytes, unless the splitter says otherwise (runs of one character count
    # by the class of the character, however long the run: its signature).
    signature: Optional[bytes] = None

    def __post_init__(self) -> None:
        # Names read from a broken file may hold lone surrogates (UTF-16) or
        # control characters: a report shows them escaped.
        self.kind = _printable(self.kind)
        self.place = _printable(self.place)

    def key(self, data: bytes) -> Tuple[str, str, bytes]:
        if self.signature is not None:
            return ("", self.place, self.signature)
        return (self.kind, self.place, data[self.start:self.end])

    def size(self) -> int:
        return self.length or self.end - self.start

    def repeated(self, data: bytes, copies: int) -> bytes:
        """The input with this unit standing copies times where it stood once."""
        if self.builder:
            return self.builder(copies)
        body = data[self.start:self.end]
        grown = bytearray(data[:self.start])
        grown += body * copies
        grown += data[self.end:]
        for length_field in self.fields:
            length_field.raised(grown, copies - 1, len(body))
        out = bytes(grown)
        return self.finish(out) if self.finish else out

    def copies_for(self, data_length: int, target_bytes: int) -> int:
        """How many copies make the input about target_bytes long (two at least)."""
        size = max(1, self.size())
        rest = max(0, data_length - size)
        return max(2, round((target_bytes - rest) / size))

    def describe(self, data: bytes, limit: int = 40) -> str:
        """The unit's kind and its first bytes, as a report shows it."""
        if self.end <= self.start:
            return f"{self.kind} at byte {self.start} ({self.size()} bytes)"
        body = data[self.start:self.end]
        shown = body[:limit]
        text = shown.decode("latin-1")
        if all(32 <= ord(c) < 127 or c in "\t\n\r" for c in text):
            excerpt = text.encode("unicode_escape").decode("ascii").replace('"', '\\"')
            excerpt = f'"{excerpt}"'
        else:
            excerpt = shown.hex()
        if len(body) > limit:
            excerpt += f"... ({len(body)} bytes)"
        return f"{self.kind} at byte {self.start}: {excerpt}"


def runs_of_one_byte(data: bytes, start: int, end: int, place: str,
                     kind: str = "run of one byte") -> List[Unit]:
    """Every maximal run of one byte value in data[start:end]."""
    units = []
    i = start
    while i < end:
        j = i + 1
        while j < end and data[j] == data[i]:
            j += 1
        units.append(Unit(f"{kind} {data[i]:#04x}", i, j, place, signature=data[i:i + 1]))
        i = j
    return units
