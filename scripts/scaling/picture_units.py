"""The units of the picture formats: PNG chunks, JPEG marker segments and scans,
JPEG 2000 boxes, marker segments and tile-parts, GIF blocks and data sub-blocks,
TGA fields, colour-map entries, pixels and run-length packets.

A unit that sits inside a container carries the container's length field (a
JP2 superbox's length, a tile-part's length), raised with every copy.
"""

import struct
from typing import List, Tuple

from .units import Field, Unit, runs_of_one_byte

# --- PNG ---------------------------------------------------------------------

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_units(data: bytes) -> List[Unit]:
    if not data.startswith(PNG_SIGNATURE):
        return runs_of_one_byte(data, 0, len(data), "not a PNG")
    units = []
    i = len(PNG_SIGNATURE)
    while i + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[i:i + 8])
        name = kind.decode("latin-1")
        end = min(len(data), i + 12 + length)
        units.append(Unit(f"PNG chunk {name}", i, end, "chunks"))
        i = end
    if i < len(data):
        units.append(Unit("bytes after the last chunk", i, len(data), "chunks"))
    return units


# --- JPEG --------------------------------------------------------------------

JPEG_MARKERS = {0xC4: "DHT", 0xC8: "JPG", 0xCC: "DAC", 0xD8: "SOI", 0xD9: "EOI", 0xDA: "SOS",
                0xDB: "DQT", 0xDC: "DNL", 0xDD: "DRI", 0xDE: "DHP", 0xDF: "EXP", 0xFE: "COM"}


def _jpeg_marker_name(code: int) -> str:
    if code in JPEG_MARKERS:
        return JPEG_MARKERS[code]
    if 0xC0 <= code <= 0xCF:
        return f"SOF{code - 0xC0}"
    if 0xD0 <= code <= 0xD7:
        return f"RST{code - 0xD0}"
    if 0xE0 <= code <= 0xEF:
        return f"APP{code - 0xE0}"
    return f"{code:02X}"


def _jpeg_entropy_end(data: bytes, i: int) -> int:
    """The end of entropy-coded data from i: the next marker other than a
    stuffed zero or a restart marker."""
    while i + 1 < len(data):
        if data[i] == 0xFF and data[i + 1] != 0x00 and not 0xD0 <= data[i + 1] <= 0xD7 \
                and data[i + 1] != 0xFF:
            return i
        i += 1
    return len(data)


def jpeg_units(data: bytes) -> List[Unit]:
    units = []
    i = 0
    while i + 1 < len(data):
        if data[i] != 0xFF:
            end = _jpeg_entropy_end(data, i)
            units.append(Unit("bytes between segments", i, end, "segments"))
            i = end
            continue
        code = data[i + 1]
        name = _jpeg_marker_name(code)
        if code == 0xFF:
            units.append(Unit("fill byte", i, i + 1, "segments"))
            i += 1
            continue
        if code in (0xD8, 0xD9, 0x01) or 0xD0 <= code <= 0xD7:
            units.append(Unit(f"JPEG marker {name}", i, i + 2, "segments"))
            i += 2
            continue
        length = struct.unpack(">H", data[i + 2:i + 4])[0] if i + 4 <= len(data) else 0
        end = min(len(data), i + 2 + max(2, length))
        if code == 0xDA:
            scan_end = _jpeg_entropy_end(data, end)
            units.append(Unit("JPEG scan (SOS and its data)", i, scan_end, "segments"))
            if scan_end > end:
                units.append(Unit("JPEG entropy-coded data", end, scan_end, "scan"))
            end = scan_end
        else:
            units.append(Unit(f"JPEG marker segment {name}", i, end, "segments"))
        i = end
    return units


# --- JPEG 2000 ---------------------------------------------------------------

J2K_MARKERS = {0x4F: "SOC", 0x51: "SIZ", 0x52: "COD", 0x53: "COC", 0x55: "TLM", 0x57: "PLM",
               0x58: "PLT", 0x5C: "QCD", 0x5D: "QCC", 0x5E: "RGN", 0x5F: "POC", 0x60: "PPM",
               0x61: "PPT", 0x63: "CRG", 0x64: "COM", 0x90: "SOT", 0x91: "SOP", 0x92: "EPH",
               0x93: "SOD", 0xD9: "EOC"}
JP2_SUPERBOXES = {b"jp2h", b"res ", b"uinf", b"ftbl", b"asoc", b"cgrp", b"jpch", b"jplh"}


def _j2k_name(code: int) -> str:
    return J2K_MARKERS.get(code, f"{code:02X}")


def codestream_units(data: bytes, start: int, end: int, outer: Tuple[Field, ...],
                     place: str) -> List[Unit]:
    """The marker segments and tile-parts of a codestream in data[start:end]."""
    units = []
    i = start
    while i + 1 < end:
        if data[i] != 0xFF:
            units.append(Unit("bytes between markers", i, end, place, outer))
            break
        code = data[i + 1]
        name = _j2k_name(code)
        if code in (0x4F, 0xD9, 0x93, 0x92):
            units.append(Unit(f"J2K marker {name}", i, i + 2, place, outer))
            i += 2
            continue
        length = struct.unpack(">H", data[i + 2:i + 4])[0] if i + 4 <= end else 0
        segment_end = min(end, i + 2 + max(2, length))
        if code != 0x90:
            units.append(Unit(f"J2K marker segment {name}", i, segment_end, place, outer))
            i = segment_end
            continue
        # A tile-part: SOT's Psot counts the bytes from SOT to its end (0: to
        # the end of the codestream).
        psot = struct.unpack(">I", data[i + 6:i + 10])[0] if i + 10 <= end else 0
        part_end = end if psot == 0 else min(end, i + psot)
        if psot == 0 and data[end - 2:end] == b"\xff\xd9":
            part_end = end - 2
        units.append(Unit("J2K tile-part", i, part_end, place, outer))
        inner = outer + ((Field(i + 6, 4),) if psot else ())
        j = segment_end
        while j + 1 < part_end and data[j] == 0xFF and data[j + 1] != 0x93:
            length = struct.unpack(">H", data[j + 2:j + 4])[0] if j + 4 <= part_end else 0
            segment = min(part_end, j + 2 + max(2, length))
            units.append(Unit(f"J2K tile-part marker segment {_j2k_name(data[j + 1])}", j, segment,
                              f"{place}/tile-part", inner))
            j = segment
        if j + 1 < part_end and data[j + 1] == 0x93:
            j += 2
        if j < part_end:
            units.append(Unit("J2K tile data", j, part_end, f"{place}/tile-part", inner))
        i = part_end
    return units


def _jp2_boxes(data: bytes, start: int, end: int, outer: Tuple[Field, ...],
               place: str) -> List[Unit]:
    units = []
    i = start
    while i + 8 <= end:
        length, kind = struct.unpack(">I4s", data[i:i + 8])
        header = 8
        if length == 1 and i + 16 <= end:
            length = struct.unpack(">Q", data[i + 8:i + 16])[0]
            header = 16
        box_end = end if length == 0 else min(end, i + max(length, header))
        name = kind.decode("latin-1")
        units.append(Unit(f"JP2 box {name}", i, box_end, place, outer))
        # A box's own length grows with what is repeated inside it.
        inner = outer
        if length != 0:
            inner = outer + ((Field(i + 8, 8),) if header == 16 else (Field(i, 4),))
        if kind in JP2_SUPERBOXES:
            units += _jp2_boxes(data, i + header, box_end, inner, f"{place}/{name}")
        elif kind == b"jp2c":
            units += codestream_units(data, i + header, box_end, inner, f"{place}/jp2c")
        i = box_end
    return units


def j2k_units(data: bytes) -> List[Unit]:
    if data.startswith(b"\xff\x4f"):
        return codestream_units(data, 0, len(data), (), "codestream")
    return _jp2_boxes(data, 0, len(data), (), "file")


# --- GIF ---------------------------------------------------------------------

def _gif_sub_blocks(data: bytes, i: int, units: List[Unit], place: str) -> int:
    """Data sub-blocks from i up to their terminator; each is a unit."""
    while i < len(data):
        size = data[i]
        if size == 0:
            return i + 1
        end = min(len(data), i + 1 + size)
        units.append(Unit("GIF data sub-block", i, end, place))
        i = end
    return i


def gif_units(data: bytes) -> List[Unit]:
    if len(data) < 13 or not data.startswith(b"GIF"):
        return runs_of_one_byte(data, 0, len(data), "not a GIF")
    units = [Unit("GIF logical screen descriptor", 6, 13, "header")]
    i = 13
    flags = data[10]
    if flags & 0x80:
        table_end = min(len(data), i + 3 * (2 << (flags & 7)))
        units.append(Unit("GIF global colour table", i, table_end, "header"))
        units += [Unit("GIF colour table entry", j, j + 3, "global colour table")
                  for j in range(i, table_end - 2, 3)]
        i = table_end
    while i < len(data):
        start = i
        if data[i] == 0x21 and i + 1 < len(data):
            label = data[i + 1]
            end = _gif_sub_blocks(data, i + 2, units, f"extension {label:02X}")
            units.append(Unit(f"GIF extension block {label:02X}", start, end, "blocks"))
        elif data[i] == 0x2C:
            i += 10
            if start + 9 < len(data) and data[start + 9] & 0x80:
                i += 3 * (2 << (data[start + 9] & 7))
            end = _gif_sub_blocks(data, min(len(data), i + 1), units, "image data")
            units.append(Unit("GIF image", start, end, "blocks"))
        elif data[i] == 0x3B:
            end = i + 1
            units.append(Unit("GIF trailer", start, end, "blocks"))
        else:
            end = len(data)
            units.append(Unit("bytes after the blocks", start, end, "blocks"))
        i = max(end, start + 1)
    return units


# --- TGA ---------------------------------------------------------------------

def tga_units(data: bytes) -> List[Unit]:
    if len(data) < 18:
        return runs_of_one_byte(data, 0, len(data), "short TGA")
    id_length, map_type, image_type = data[0], data[1], data[2]
    map_length = struct.unpack("<H", data[5:7])[0]
    entry_bits = data[7]
    width, height = struct.unpack("<HH", data[12:16])
    depth = data[16]
    units = [Unit("TGA header", 0, 18, "header")]
    i = 18
    if id_length:
        units.append(Unit("TGA image id", i, min(len(data), i + id_length), "header",
                          (Field(0, 1),)))
        i += id_length
    if map_type == 1 and map_length:
        entry = max(1, (entry_bits + 7) // 8)
        end = min(len(data), i + map_length * entry)
        units += [Unit("TGA colour-map entry", j, j + entry, "colour map",
                       (Field(5, 2, "little", 1),))
                  for j in range(i, end - entry + 1, entry)]
        i = end
    pixel = max(1, (depth + 7) // 8)
    pixels_end = len(data)
    if image_type in (9, 10, 11):
        count = 0
        while i < len(data) and count < width * height:
            header = data[i]
            run = (header & 0x7F) + 1
            end = min(len(data), i + 1 + (pixel if header & 0x80 else pixel * run))
            units.append(Unit("TGA run-length packet" if header & 0x80 else "TGA raw packet",
                              i, end, "pixels"))
            count += run
            i = end
        pixels_end = i
    else:
        pixels_end = min(len(data), i + width * height * pixel)
        units += [Unit("TGA pixel", j, j + pixel, "pixels")
                  for j in range(i, pixels_end - pixel + 1, pixel)]
    if pixels_end < len(data):
        units.append(Unit("bytes after the pixels", pixels_end, len(data), "footer"))
    return units
