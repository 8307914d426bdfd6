"""The units of the tracker modules: a MOD's sample headers, patterns, pattern
rows and sample data; an XM's patterns, their packed data, instruments and
sample data; an IT's orders, patterns' packed data and sample data.

An IT file finds its parts through offsets from the file's start: a unit
repeated in place moves everything after it, so the offsets that point past it
move with it.
"""

import struct
from typing import Callable, List

from .units import Field, Unit, runs_of_one_byte

# --- MOD ---------------------------------------------------------------------

MOD_CHANNELS = {b"M.K.": 4, b"M!K!": 4, b"FLT4": 4, b"4CHN": 4, b"6CHN": 6, b"8CHN": 8,
                b"FLT8": 8, b"OKTA": 8, b"CD81": 8}


def mod_units(data: bytes) -> List[Unit]:
    tag = data[1080:1084]
    channels = MOD_CHANNELS.get(tag)
    if channels is None and len(tag) == 4 and tag[2:] == b"CH" and tag[:2].isdigit():
        channels = int(tag[:2])
    if channels is None or len(data) < 1084:
        return runs_of_one_byte(data, 0, len(data), "not a module")
    units = [Unit("MOD sample header", 20 + 30 * k, 50 + 30 * k, "sample headers")
             for k in range(31)]
    song_length = data[950]
    patterns = max(data[952:952 + max(1, min(song_length, 128))]) + 1
    pattern_bytes = 64 * 4 * channels
    i = 1084
    for _ in range(patterns):
        end = min(len(data), i + pattern_bytes)
        units.append(Unit("MOD pattern", i, end, "patterns"))
        units += [Unit("MOD pattern row", j, j + 4 * channels, "pattern")
                  for j in range(i, end - 4 * channels + 1, 4 * channels)]
        i = end
    for k in range(31):
        words = struct.unpack(">H", data[42 + 30 * k:44 + 30 * k])[0]
        end = min(len(data), i + 2 * words)
        if end > i:
            units.append(Unit("MOD sample data", i, end, "samples",
                              (Field(42 + 30 * k, 2, "big", max(1, (end - i) // 2)),)))
        i = end
    if i < len(data):
        units.append(Unit("bytes after the samples", i, len(data), "samples"))
    return units


# --- XM ----------------------------------------------------------------------

XM_MAGIC = b"Extended Module: "


def _u16(data: bytes, at: int) -> int:
    return struct.unpack("<H", data[at:at + 2])[0] if at + 2 <= len(data) else 0


def _u32(data: bytes, at: int) -> int:
    return struct.unpack("<I", data[at:at + 4])[0] if at + 4 <= len(data) else 0


def xm_units(data: bytes) -> List[Unit]:
    patterns = Field(70, 2, "little", 1)
    instruments = Field(72, 2, "little", 1)
    units = []
    i = 60 + _u32(data, 60)
    for _ in range(_u16(data, 70)):
        if i + 9 > len(data):
            break
        header = max(9, _u32(data, i))
        packed = _u16(data, i + 7)
        end = min(len(data), i + header + packed)
        units.append(Unit("XM pattern", i, end, "patterns", (patterns,)))
        if packed:
            units.append(Unit("XM pattern data", i + header, end, "pattern",
                              (Field(i + 7, 2, "little"),)))
        i = end
    for _ in range(_u16(data, 72)):
        if i + 29 > len(data):
            break
        start = i
        samples = _u16(data, i + 27)
        i += max(29, _u32(data, i))
        headers = i
        i += 40 * samples
        sample_units = []
        for k in range(samples):
            length = _u32(data, headers + 40 * k)
            end = min(len(data), i + length)
            if end > i:
                sample_units.append(Unit("XM sample data", i, end, "samples",
                                         (Field(headers + 40 * k, 4, "little"),)))
            i = end
        units.append(Unit("XM instrument", start, min(i, len(data)), "instruments",
                          (instruments,)))
        units += sample_units
    if i < len(data):
        units.append(Unit("bytes after the instruments", i, len(data), "instruments"))
    return units


# --- IT ----------------------------------------------------------------------

IT_HEADER = 0xC0


def _moving_offsets(original: bytes, unit_end: int) -> Callable[[bytes], bytes]:
    """A finish that moves every offset pointing at or past the unit's end by
    what the copies added."""
    def finish(grown: bytes) -> bytes:
        added = len(grown) - len(original)
        if added == 0:
            return grown
        out = bytearray(grown)
        # The tables sit after the orders, so their places are read from the
        # grown file; a sample header's own place is an offset moved first.
        orders, instruments, samples, patterns = struct.unpack("<HHHH", out[0x20:0x28])
        table = IT_HEADER + orders
        count = instruments + samples + patterns
        for k in range(count):
            at = table + 4 * k
            if at + 4 <= len(out):
                value = _u32(out, at)
                if unit_end <= value < (1 << 32) - added:
                    out[at:at + 4] = struct.pack("<I", value + added)
        sample_table = table + 4 * instruments
        for k in range(samples):
            header = _u32(out, sample_table + 4 * k)
            at = header + 0x48
            if at + 4 <= len(out):
                value = _u32(out, at)
                if unit_end <= value < (1 << 32) - added:
                    out[at:at + 4] = struct.pack("<I", value + added)
        return bytes(out)
    return finish


def it_units(data: bytes) -> List[Unit]:
    if len(data) < IT_HEADER:
        return runs_of_one_byte(data, 0, len(data), "short IT")
    orders, instruments, samples, patterns = struct.unpack("<HHHH", data[0x20:0x28])
    units = [Unit("IT order", IT_HEADER + k, IT_HEADER + k + 1, "orders",
                  (Field(0x20, 2, "little", 1),), finish=_moving_offsets(data, IT_HEADER + k + 1))
             for k in range(min(orders, len(data) - IT_HEADER))]
    table = IT_HEADER + orders
    seen = set()
    for k in range(patterns):
        at = _u32(data, table + 4 * (instruments + samples + k))
        if at == 0 or at in seen or at + 8 > len(data):
            continue
        seen.add(at)
        end = min(len(data), at + 8 + _u16(data, at))
        if end > at + 8:
            units.append(Unit("IT pattern data", at + 8, end, "patterns",
                              (Field(at, 2, "little"),), finish=_moving_offsets(data, end)))
    for k in range(samples):
        header = _u32(data, table + 4 * (instruments + k))
        if header + 0x50 > len(data) or data[header:header + 4] != b"IMPS":
            continue
        flags = data[header + 0x12]
        width = 2 if flags & 0x02 else 1
        start = _u32(data, header + 0x48)
        length = _u32(data, header + 0x30) * width
        end = min(len(data), start + length) if not flags & 0x08 else len(data)
        if start < end:
            fields = () if flags & 0x08 else (Field(header + 0x30, 4, "little",
                                                    max(1, (end - start) // width)),)
            units.append(Unit("IT sample data", start, end, "samples", fields,
                              finish=_moving_offsets(data, end)))
    return units


def module_units(data: bytes) -> List[Unit]:
    if data.startswith(XM_MAGIC):
        return xm_units(data)
    if data.startswith(b"IMPM"):
        return it_units(data)
    return mod_units(data)
