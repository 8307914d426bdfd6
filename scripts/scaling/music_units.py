"""The units of the tracker modules: a MOD's sample headers, patterns, pattern
rows and sample data; an XM's patterns, their packed data, instruments and
sample data; an IT's orders, patterns' packed data and sample data; an S3M's
orders, patterns' packed data and sample data; an MTM's sample headers,
tracks, pattern sequences and sample data.

IT and S3M files find their parts through offsets from the file's start (an
S3M's in paragraphs of 16 bytes): a unit repeated in place moves everything
after it, so the offsets that point past it move with it, and an S3M unit is
repeated a number of times that keeps what follows on its paragraphs.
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


# --- S3M ---------------------------------------------------------------------

S3M_HEADER = 0x60
PARAGRAPH = 16


def _s3m_moving_pointers(original: bytes, unit_end: int) -> Callable[[bytes], bytes]:
    """A finish that moves every parapointer (and sample data pointer) at or
    past the unit's end by the paragraphs the copies added."""
    def finish(grown: bytes) -> bytes:
        added = (len(grown) - len(original)) // PARAGRAPH
        if added == 0:
            return grown
        out = bytearray(grown)
        orders, instruments, patterns = struct.unpack("<HHH", out[0x20:0x26])
        table = S3M_HEADER + orders
        for k in range(instruments + patterns):
            at = table + 2 * k
            value = _u16(out, at)
            if at + 2 <= len(out) and unit_end <= value * PARAGRAPH and value + added < 1 << 16:
                out[at:at + 2] = struct.pack("<H", value + added)
        for k in range(instruments):
            header = _u16(out, table + 2 * k) * PARAGRAPH
            if header + 0x10 <= len(out) and out[header] == 1:
                value = out[header + 0x0D] << 16 | _u16(out, header + 0x0E)
                if unit_end <= value * PARAGRAPH and value + added < 1 << 24:
                    value += added
                    out[header + 0x0D] = value >> 16
                    out[header + 0x0E:header + 0x10] = struct.pack("<H", value & 0xFFFF)
        return bytes(out)
    return finish


def _s3m_unit(data: bytes, kind: str, start: int, end: int, place: str,
              fields: tuple) -> Unit:
    """A unit repeated a number of times that adds whole paragraphs."""
    finish = _s3m_moving_pointers(data, end)
    length = end - start
    step = PARAGRAPH // _gcd(length, PARAGRAPH)

    def build(copies: int) -> bytes:
        copies = 1 + -(-(copies - 1) // step) * step
        body = data[start:end]
        grown = bytearray(data[:start]) + body * copies + data[end:]
        for length_field in fields:
            length_field.raised(grown, copies - 1, length)
        return finish(bytes(grown))

    return Unit(kind, start, end, place, fields, builder=build)


def _gcd(a: int, b: int) -> int:
    while b:
        a, b = b, a % b
    return a


def s3m_units(data: bytes) -> List[Unit]:
    if len(data) < S3M_HEADER:
        return runs_of_one_byte(data, 0, len(data), "short S3M")
    orders, instruments, patterns = struct.unpack("<HHH", data[0x20:0x26])
    table = S3M_HEADER + orders
    units = [_s3m_unit(data, "S3M order", S3M_HEADER + k, S3M_HEADER + k + 1, "orders",
                       (Field(0x20, 2, "little", 1),))
             for k in range(min(orders, len(data) - S3M_HEADER))]
    for k in range(patterns):
        at = _u16(data, table + 2 * (instruments + k)) * PARAGRAPH
        if at == 0 or at + 2 > len(data):
            continue
        end = min(len(data), at + _u16(data, at))
        if end > at + 2:
            units.append(_s3m_unit(data, "S3M pattern data", at + 2, end, "patterns",
                                   (Field(at, 2, "little"),)))
    for k in range(instruments):
        header = _u16(data, table + 2 * k) * PARAGRAPH
        if header + 0x50 > len(data) or data[header] != 1:
            continue
        start = (data[header + 0x0D] << 16 | _u16(data, header + 0x0E)) * PARAGRAPH
        width = 2 if data[header + 0x1F] & 0x04 else 1
        end = min(len(data), start + _u32(data, header + 0x10) * width)
        if start < end:
            units.append(_s3m_unit(data, "S3M sample data", start, end, "samples",
                                   (Field(header + 0x10, 4, "little", max(1, (end - start) // width)),)))
    return units


# --- MTM ---------------------------------------------------------------------

MTM_HEADER = 66
MTM_SAMPLE_HEADER = 37
MTM_TRACK = 192


def mtm_units(data: bytes) -> List[Unit]:
    if len(data) < MTM_HEADER:
        return runs_of_one_byte(data, 0, len(data), "short MTM")
    tracks = _u16(data, 24)
    last_pattern = data[26]
    comment = _u16(data, 28)
    samples = data[30]
    units = []
    i = MTM_HEADER
    for k in range(samples):
        units.append(Unit("MTM sample header", i, min(len(data), i + MTM_SAMPLE_HEADER),
                          "sample headers", (Field(30, 1, "little", 1),)))
        i += MTM_SAMPLE_HEADER
    i += 128  # the orders
    for _ in range(tracks):
        end = min(len(data), i + MTM_TRACK)
        if end > i:
            units.append(Unit("MTM track", i, end, "tracks", (Field(24, 2, "little", 1),)))
        i = end
    for _ in range(last_pattern + 1):
        end = min(len(data), i + 64)
        if end > i:
            units.append(Unit("MTM pattern sequence", i, end, "patterns",
                              (Field(26, 1, "little", 1),)))
        i = end
    if comment and i < len(data):
        units.append(Unit("MTM comment", i, min(len(data), i + comment), "comment",
                          (Field(28, 2, "little"),)))
    i += comment
    for k in range(samples):
        header = MTM_HEADER + MTM_SAMPLE_HEADER * k
        end = min(len(data), i + _u32(data, header + 22))
        if i < end:
            units.append(Unit("MTM sample data", i, end, "samples",
                              (Field(header + 22, 4, "little"),)))
        i = end
    return units


def module_units(data: bytes) -> List[Unit]:
    if data.startswith(XM_MAGIC):
        return xm_units(data)
    if data.startswith(b"IMPM"):
        return it_units(data)
    if data[44:48] == b"SCRM":
        return s3m_units(data)
    if data.startswith(b"MTM"):
        return mtm_units(data)
    return mod_units(data)
