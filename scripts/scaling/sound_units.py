"""The units of the sound formats: RIFF/WAV chunks and sample frames, Sun audio
annotations and samples, MP3 tags and frames, and Ogg pages.
"""

import struct
from typing import List

from .units import Field, Unit, runs_of_one_byte

# --- RIFF / WAV --------------------------------------------------------------


def wav_units(data: bytes) -> List[Unit]:
    if len(data) < 12 or data[:4] != b"RIFF":
        return runs_of_one_byte(data, 0, len(data), "not RIFF")
    riff = Field(4, 4, "little")
    units = []
    frame = 1
    i = 12
    while i + 8 <= len(data):
        kind, size = struct.unpack("<4sI", data[i:i + 8])
        name = kind.decode("latin-1")
        end = min(len(data), i + 8 + size + (size & 1))
        units.append(Unit(f"RIFF chunk {name}", i, end, "chunks", (riff,)))
        if kind == b"fmt " and size >= 16:
            channels, _, _, block_align = struct.unpack("<HIIH", data[i + 10:i + 22])
            frame = max(1, block_align or channels)
        elif kind == b"data":
            body_end = min(len(data), i + 8 + size)
            fields = (riff, Field(i + 4, 4, "little"))
            units += [Unit("WAV sample frame", j, j + frame, "data", fields)
                      for j in range(i + 8, body_end - frame + 1, frame)]
        i = end
    if i < len(data):
        units.append(Unit("bytes after the chunks", i, len(data), "chunks", (riff,)))
    return units


# --- Sun audio ---------------------------------------------------------------

AU_SAMPLE_BYTES = {1: 1, 2: 1, 3: 2, 4: 3, 5: 4, 6: 4, 7: 8, 27: 1}


def au_units(data: bytes) -> List[Unit]:
    if len(data) < 24 or data[:4] != b".snd":
        return runs_of_one_byte(data, 0, len(data), "not Sun audio")
    offset, size, encoding, _, channels = struct.unpack(">IIIII", data[4:24])
    units = [Unit("Sun audio header", 0, 24, "header")]
    if 24 < offset <= len(data):
        units.append(Unit("Sun audio annotation", 24, offset, "header", (Field(4, 4),)))
    start = max(24, min(offset, len(data)))
    frame = AU_SAMPLE_BYTES.get(encoding, 1) * max(1, min(channels, 16))
    fields = () if size == 0xFFFFFFFF else (Field(8, 4),)
    units += [Unit("Sun audio sample frame", j, j + frame, "samples", fields)
              for j in range(start, len(data) - frame + 1, frame)]
    return units


# --- MP3 ---------------------------------------------------------------------

BITRATES = {  # (MPEG-1?, layer): kbit/s by index
    (True, 1): [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
    (True, 2): [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
    (True, 3): [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    (False, 1): [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
    (False, 2): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
BITRATES[(False, 3)] = BITRATES[(False, 2)]
SAMPLE_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def mpeg_frame_length(header: bytes) -> int:
    """The length of the MPEG audio frame whose four header bytes are given, or 0."""
    if len(header) < 4 or header[0] != 0xFF or header[1] & 0xE0 != 0xE0:
        return 0
    version = (header[1] >> 3) & 3
    layer = 4 - ((header[1] >> 1) & 3)
    bitrate_index = header[2] >> 4
    rate_index = (header[2] >> 2) & 3
    padding = (header[2] >> 1) & 1
    if version == 1 or layer == 4 or bitrate_index in (0, 15) or rate_index == 3:
        return 0
    mpeg1 = version == 3
    bitrate = BITRATES[(mpeg1, layer)][bitrate_index] * 1000
    rate = SAMPLE_RATES[version][rate_index]
    if layer == 1:
        return (12 * bitrate // rate + padding) * 4
    if layer == 3 and not mpeg1:
        return 72 * bitrate // rate + padding
    return 144 * bitrate // rate + padding


def mp3_units(data: bytes) -> List[Unit]:
    units = []
    i = 0
    if data.startswith(b"ID3") and len(data) >= 10:
        major = data[3]
        tag_end = min(len(data), 10 + sum((data[6 + k] & 0x7F) << (7 * (3 - k)) for k in range(4)))
        units.append(Unit("ID3v2 tag", 0, tag_end, "tags"))
        tag_size = Field(6, 4, syncsafe=True)
        j = 10
        while j + 10 <= tag_end and data[j] != 0:
            raw = data[j + 4:j + 8]
            if major >= 4:
                size = sum((b & 0x7F) << (7 * (3 - k)) for k, b in enumerate(raw))
            else:
                size = struct.unpack(">I", raw)[0]
            end = min(tag_end, j + 10 + size)
            units.append(Unit(f"ID3v2 frame {data[j:j + 4].decode('latin-1')}", j, end, "ID3v2 tag",
                              (tag_size,)))
            j = end
        i = tag_end
    while i < len(data):
        length = mpeg_frame_length(data[i:i + 4])
        if length:
            end = min(len(data), i + length)
            units.append(Unit("MP3 frame", i, end, "frames"))
            i = end
            continue
        if data[i:i + 3] == b"TAG" and len(data) - i == 128:
            units.append(Unit("ID3v1 tag", i, len(data), "tags"))
            break
        j = i + 1
        while j < len(data) and not mpeg_frame_length(data[j:j + 4]):
            j += 1
        units.append(Unit("bytes between frames", i, j, "frames"))
        i = j
    return units


# --- Ogg ---------------------------------------------------------------------

def _ogg_crc_table() -> List[int]:
    table = []
    for n in range(256):
        r = n << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else r << 1
        table.append(r & 0xFFFFFFFF)
    return table


OGG_CRC = _ogg_crc_table()


def ogg_crc(page: bytes) -> int:
    crc = 0
    for byte in page:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ OGG_CRC[((crc >> 24) & 0xFF) ^ byte]
    return crc


def _ogg_pages(data: bytes):
    """(start, end) of each page, and (start, end) of bytes that are no page."""
    i = 0
    while i < len(data):
        if data[i:i + 4] == b"OggS" and i + 27 <= len(data):
            segments = data[i + 26]
            body = sum(data[i + 27:i + 27 + segments])
            end = min(len(data), i + 27 + segments + body)
            yield i, end, True
            i = end
        else:
            j = data.find(b"OggS", i + 1)
            j = len(data) if j < 0 else j
            yield i, j, False
            i = j


def _renumbered(page: bytes, add: int) -> bytes:
    """The page with its sequence number raised and its checksum written anew."""
    if add == 0 or len(page) < 27:
        return page
    sequence = (struct.unpack("<I", page[18:22])[0] + add) & 0xFFFFFFFF
    page = bytearray(page)
    page[18:22] = struct.pack("<I", sequence)
    page[22:26] = b"\0\0\0\0"
    page[22:26] = struct.pack("<I", ogg_crc(bytes(page)))
    return bytes(page)


def ogg_units(data: bytes) -> List[Unit]:
    pages = list(_ogg_pages(data))
    units = []
    for index, (start, end, is_page) in enumerate(pages):
        if not is_page:
            units.append(Unit("bytes between pages", start, end, "pages"))
            continue
        segments = data[start + 26]
        body = data[start + 27 + segments:start + 30 + segments + 7]
        kind = "Ogg page"
        if body[1:7] == b"vorbis" and body[0] in (1, 3, 5):
            kind += {1: " (identification header)", 3: " (comment header)",
                     5: " (setup header)"}[body[0]]
        serial = data[start + 14:start + 18]

        def build(copies: int, index=index, serial=serial) -> bytes:
            # The copies take the following sequence numbers of their stream,
            # and the stream's later pages move up after them.
            out = bytearray()
            for other, (s, e, page) in enumerate(pages):
                chunk = data[s:e]
                same = page and data[s + 14:s + 18] == serial
                if other == index:
                    for copy in range(copies):
                        out += _renumbered(chunk, copy)
                elif other > index and same:
                    out += _renumbered(chunk, copies - 1)
                else:
                    out += chunk
            return bytes(out)

        units.append(Unit(kind, start, end, "pages", builder=build))
    return units
