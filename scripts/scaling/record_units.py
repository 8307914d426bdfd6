"""The units of the program's own binary files: a demo's marker entries, marker
names and bit-packed input records, and an archive's directory entries, names
and data.
"""

import struct
from typing import List

from .units import Field, Unit, runs_of_one_byte

# --- Demo files --------------------------------------------------------------

DEMO_MAGIC = 0x42BEEF78
# The record codes whose payload is more than a byte (fuzz/demo_reader.cpp
# reads them as a replay does).
POINTER_MOVE_ABSOLUTE = 0
CHARACTER = 5
SETTING_READ = 11
TRANSFER_RESULT = 17
BYTE_BLOCK = 18
SHORTEST_RECORD_BITS = 10


class _Bits:
    """The record stream as the replay reads it: least significant bit first."""

    def __init__(self, data: bytes):
        self.data = data
        self.size = len(data) * 8
        self.position = 0

    def left(self) -> int:
        return self.size - self.position

    def read(self, count: int) -> int:
        value = 0
        for k in range(count):
            if self.position >= self.size:
                break
            value |= ((self.data[self.position >> 3] >> (self.position & 7)) & 1) << k
            self.position += 1
        return value

    def skip(self, count: int) -> None:
        self.position = min(self.size, self.position + count)


def _record_spans(stream: bytes):
    """(first bit, end bit, code) of each record of the stream."""
    bits = _Bits(stream)
    while bits.left() >= SHORTEST_RECORD_BITS:
        start = bits.position
        bits.read(4)
        short = bits.read(1)
        code = bits.read(1 if short else 5)
        if short:
            bits.skip(12 if code == 0 else 4)
        elif code == POINTER_MOVE_ABSOLUTE:
            bits.skip(24)
        elif code == CHARACTER:
            bits.skip(16 if bits.read(1) else 8)
        elif code == SETTING_READ:
            if bits.read(1) and bits.left() >= 64:
                bits.skip(32)
                bits.skip(8 * bits.read(32))
        elif code == TRANSFER_RESULT:
            bits.skip(40)
            bits.skip(8 * bits.read(16))
        elif code == BYTE_BLOCK:
            bits.skip(8 * bits.read(32))
        else:
            bits.skip(8)
        yield start, bits.position, ("short " if short else "") + str(code)


def _bits_of(data: bytes) -> str:
    return "".join(format(byte, "08b")[::-1] for byte in data)


def _bytes_of(bits: str) -> bytes:
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8][::-1], 2) for i in range(0, len(bits), 8))


def demo_units(data: bytes) -> List[Unit]:
    if len(data) < 14 or struct.unpack("<I", data[:4])[0] != DEMO_MAGIC:
        return runs_of_one_byte(data, 0, len(data), "not a demo")
    version = struct.unpack("<I", data[4:8])[0]
    text_length = struct.unpack("<H", data[12:14])[0]
    units = []
    i = 14 + min(text_length, 255)
    if text_length:
        units.append(Unit("product version text", 14, min(len(data), i), "header",
                          (Field(12, 2, "little"),)))
    if version >= 2 and i + 8 <= len(data):
        table_length = Field(i, 4, "little")
        table_end = min(len(data), i + 4 + struct.unpack("<I", data[i:i + 4])[0])
        count = Field(i + 4, 4, "little", 1)
        j = i + 8
        while j + 2 <= table_end:
            name_length = struct.unpack("<H", data[j:j + 2])[0]
            end = min(table_end, j + 2 + name_length + 4)
            units.append(Unit("marker entry", j, end, "marker table", (table_length, count)))
            if name_length:
                units.append(Unit("marker name", j + 2, min(end, j + 2 + name_length),
                                  "marker table", (table_length, Field(j, 2, "little"))))
            j = end
        i = table_end
    stream_start = i + 4
    if stream_start >= len(data):
        return units
    prefix, stream = data[:stream_start], data[stream_start:]
    bits = _bits_of(stream)
    for start, end, code in _record_spans(stream):
        if end <= start:
            continue

        def build(copies: int, start=start, end=end) -> bytes:
            if copies == 1:
                return data
            return prefix + _bytes_of(bits[:start] + bits[start:end] * copies + bits[end:])

        offset = stream_start + start // 8
        units.append(Unit(f"demo record {code}", offset, offset, "records", builder=build,
                          length=max(1, (end - start) // 8), signature=bits[start:end].encode()))
    return units


# --- Archives ----------------------------------------------------------------


def pak_units(data: bytes) -> List[Unit]:
    if len(data) < 7 or data[:3] != b"ARC":
        return runs_of_one_byte(data, 0, len(data), "not an archive")
    count = struct.unpack("<i", data[3:7])[0]
    entries = Field(3, 4, "little", 1)
    units = []
    i = 7
    for _ in range(max(0, count)):
        if i + 4 > len(data):
            break
        name_length = struct.unpack("<i", data[i:i + 4])[0]
        if name_length < 0 or i + 4 + name_length > len(data):
            units.append(Unit("archive entry (cut short)", i, len(data), "directory", (entries,)))
            i = len(data)
            break
        end = min(len(data), i + 4 + name_length + 8)
        units.append(Unit("archive entry", i, end, "directory", (entries,)))
        if name_length:
            units.append(Unit("archive entry name", i + 4, i + 4 + name_length, "directory",
                              (Field(i, 4, "little"),)))
        i = end
    if i < len(data):
        units.append(Unit("archive data", i, len(data), "data"))
    return units
