/*
 * Builds byte images of PNG files, JPEG 2000 codestreams and JP2 files for tests, many of them
 * malformed or costly to decode: a chunk whose length lies, data that inflates far beyond one
 * pixel, tiny tiles, or a coding style hidden in an unknown segment. All integers are written
 * big-endian through the two Append helpers. PNG pieces go through PngChunk and JP2 boxes through
 * Jp2Box. The JP2 and tile-part builders start from J2kCodestream with a CodingStyle, then cut or
 * wrap its output by searching it for marker bytes.
 */
#include "PictureBytes.h"

#include <zlib.h>

#include <cstdint>
#include <string>

namespace LumoTest {

// Writes the most significant byte first, so 0x01020304 appends 01 02 03 04.
void AppendBigEndian32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>(value >> shift & 0xFF);
    }
}

void AppendBigEndian16(Bytes& out, uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

// The declared length is written as given, not as data.size(), so a chunk may claim more or fewer
// bytes than follow it; the CRC covers the type and data only.
Bytes PngChunk(const char* type, const Bytes& data, uint32_t declaredLength) {
    Bytes chunk;
    AppendBigEndian32(chunk, declaredLength);
    // The type is taken as exactly four characters.
    const Bytes typed = std::string(type, 4) + data;
    chunk += typed;
    AppendBigEndian32(chunk, static_cast<uint32_t>(crc32(
                                 0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    return chunk;
}

// The bytes end after the lying chunk, with no pixel data and no closing chunk.
Bytes PngWithLyingChunk(const char* type, const Bytes& data, uint32_t declaredLength) {
    Bytes header;
    // The header gives the picture a width of 1 and a height of 1.
    AppendBigEndian32(header, 1);
    AppendBigEndian32(header, 1);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header, 13) +
           PngChunk(type, data, declaredLength);
}

// The caller's chunks go between the header chunk and the pixel data.
Bytes PngWithChunksBeforeItsPixels(const Bytes& chunks) {
    Bytes header;
    AppendBigEndian32(header, 1);
    AppendBigEndian32(header, 1);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    const Bytes row = std::string("\x00\x10\x20\x30\xFF", 5);
    // compressBound gives the largest possible compressed size, so compress cannot run out of
    // room; the buffer is then cut to the size actually packed.
    Bytes pixels(compressBound(row.size()), '\0');
    uLongf packed = pixels.size();
    compress(reinterpret_cast<Bytef*>(pixels.data()), &packed,
             reinterpret_cast<const Bytef*>(row.data()), row.size());
    pixels.resize(packed);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header, 13) + chunks +
           PngChunk("IDAT", pixels, static_cast<uint32_t>(pixels.size())) + PngChunk("IEND", "", 0);
}

// Zero bytes at level 9 pack into very little, so a small file inflates to `bytes` bytes, however
// far that exceeds what one pixel needs.
Bytes PngOfOnePixelInflatingTo(size_t bytes) {
    Bytes header;
    AppendBigEndian32(header, 1);
    AppendBigEndian32(header, 1);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    const Bytes rows(bytes, '\0');
    Bytes pixels(compressBound(rows.size()), '\0');
    uLongf packed = pixels.size();
    compress2(reinterpret_cast<Bytef*>(pixels.data()), &packed,
              reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 9);
    pixels.resize(packed);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header, 13) +
           PngChunk("IDAT", pixels, static_cast<uint32_t>(pixels.size())) + PngChunk("IEND", "", 0);
}

Bytes CompressedTextChunk() {
    // A million repeated letters at level 9 make a small chunk that inflates to about 1 MB.
    const Bytes text(1000 * 1000, 'a');
    Bytes packed(compressBound(text.size()), '\0');
    uLongf length = packed.size();
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
              reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
    packed.resize(length);
    // The keyword is followed by its terminating zero and a zero compression-method byte, then the
    // packed text.
    const Bytes data = "Comment" + std::string(2, '\0') + packed;
    return PngChunk("zTXt", data, static_cast<uint32_t>(data.size()));
}

Bytes J2kCodestream(uint32_t width, uint32_t height, uint32_t tileSide, int components,
                    const Bytes& cod, const Bytes& tileCod) {
    Bytes siz;
    AppendBigEndian16(siz, 0);  // capabilities
    // Gives the image size, zero image offsets, square tiles of tileSide and zero tile offsets.
    for (uint32_t field : {width, height, 0u, 0u, tileSide, tileSide, 0u, 0u}) {
        AppendBigEndian32(siz, field);
    }
    AppendBigEndian16(siz, static_cast<uint16_t>(components));
    for (int component = 0; component < components; ++component) {
        siz += std::string("\x07\x01\x01", 3);
    }
    Bytes stream = std::string("\xFF\x4F\xFF\x51", 4);
    // A segment's length counts its own two length bytes but not the marker: one component makes
    // siz 39 bytes long, so the length written is 41.
    AppendBigEndian16(stream, static_cast<uint16_t>(siz.size() + 2));
    stream += siz;
    const auto appendCod = [](Bytes& out, const Bytes& contents) {
        out += std::string("\xFF\x52", 2);
        AppendBigEndian16(out, static_cast<uint16_t>(contents.size() + 2));
        out += contents;
    };
    appendCod(stream, cod);
    stream += std::string("\xFF\x5C\x00\x04\x40\x48", 6);  // QCD
    // SOT of the last tile-part (its length 0: up to the end marker).
    Bytes tilePart = std::string("\xFF\x90\x00\x0A\x00\x00\x00\x00\x00\x00\x00\x01", 12);
    if (!tileCod.empty()) {
        appendCod(tilePart, tileCod);
    }
    // The tile-part ends in twenty zero bytes of data, then the end marker.
    return stream + tilePart + std::string("\xFF\x93", 2) + std::string(20, '\0') +
           std::string("\xFF\xD9", 2);
}

Bytes CodingStyle(int levels, int blockExponent, const Bytes& precincts) {
    // The first byte is 1 only when precinct sizes follow.
    Bytes cod =
        std::string(1, precincts.empty() ? '\0' : '\x01') + std::string("\x00\x00\x01\x00", 4);
    cod += static_cast<char>(levels);
    // The block exponent is written twice, once for the width and once for the height.
    cod += static_cast<char>(blockExponent);
    cod += static_cast<char>(blockExponent);
    cod += std::string("\x00\x00", 2);
    return cod + precincts;
}

Bytes J2kCodestreamWithTinyTiles() {
    // With tiles of side 1, a 256 by 255 picture has 65280 tiles, all from a few dozen bytes.
    return J2kCodestream(256, 255, 1, 3, CodingStyle(5, 4));
}

Bytes Jp2Box(const char* type, const Bytes& contents) {
    Bytes box;
    // A box's length includes its own 8-byte header, so 12 bytes of contents make 20.
    AppendBigEndian32(box, static_cast<uint32_t>(contents.size() + 8));
    return box + std::string(type, 4) + contents;
}

Bytes Jp2WithTinyTiles() {
    Bytes header;
    // The header gives the height first, then the width, agreeing with the 256 by 255 codestream.
    AppendBigEndian32(header, 255);
    AppendBigEndian32(header, 256);
    AppendBigEndian16(header, 3);
    header += std::string("\x07\x07\x00\x00", 4);
    Bytes colour = std::string("\x01\x00\x00", 3);
    AppendBigEndian32(colour, 16);
    return std::string("\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12) +
           Jp2Box("ftyp", std::string("jp2 \x00\x00\x00\x00jp2 ", 12)) +
           Jp2Box("jp2h", Jp2Box("ihdr", header) + Jp2Box("colr", colour)) +
           Jp2Box("jp2c", J2kCodestreamWithTinyTiles());
}

Bytes J2kWithCodingStyleInAnUnknownSegment(uint32_t side, const Bytes& cod) {
    const Bytes plain = J2kCodestream(side, side, side, 1, cod);
    const size_t at = plain.find(std::string("\xFF\x52", 2));
    // CodingStyle's 10 bytes make a segment length of 12, so the whole COD segment, marker
    // included, spans 14 bytes and the unknown segment around it declares a length of 16.
    const size_t codBytes =
        2 + (static_cast<uint8_t>(plain[at + 2]) << 8 | static_cast<uint8_t>(plain[at + 3]));
    Bytes unknown = std::string("\xFF\x30", 2);
    AppendBigEndian16(unknown, static_cast<uint16_t>(codBytes + 2));
    unknown += plain.substr(at, codBytes);
    // The real COD is cut out of the main header, so its bytes appear only inside the unknown
    // segment.
    return plain.substr(0, at) + unknown + plain.substr(at + codBytes);
}

Bytes Jp2WithPalette(uint32_t side, int channels, bool inHeaderBox) {
    Bytes header;
    AppendBigEndian32(header, side);
    AppendBigEndian32(header, side);
    AppendBigEndian16(header, 1);
    header += std::string("\x07\x07\x00\x00", 4);
    Bytes colour = std::string("\x01\x00\x00", 3);
    AppendBigEndian32(colour, 16);
    Bytes palette;
    AppendBigEndian16(palette, 1);  // one entry
    palette += static_cast<char>(channels);
    palette += std::string(static_cast<size_t>(channels), '\x07');  // 8 bits each
    palette += std::string(static_cast<size_t>(channels), '\x80');
    Bytes map;
    for (int channel = 0; channel < channels; ++channel) {
        AppendBigEndian16(map, 0);  // the component
        map += '\x01';              // through the palette
        map += static_cast<char>(channel);
    }
    // The palette has one entry, and the map sends component 0 through that palette once for each
    // channel.
    const Bytes paletteBoxes = Jp2Box("pclr", palette) + Jp2Box("cmap", map);
    const Bytes headerBox = Jp2Box("ihdr", header) + Jp2Box("colr", colour);
    return std::string("\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12) +
           Jp2Box("ftyp", std::string("jp2 \x00\x00\x00\x00jp2 ", 12)) +
           (inHeaderBox ? Jp2Box("jp2h", headerBox + paletteBoxes)
                        : Jp2Box("jp2h", headerBox) + paletteBoxes) +
           Jp2Box("jp2c", J2kCodestream(side, side, side, 1, CodingStyle(5, 4)));
}

Bytes J2kTileParts(uint32_t side, uint32_t tileSide, int partsPerTile) {
    const Bytes whole = J2kCodestream(side, side, tileSide, 1, CodingStyle(5, 4));
    // The main header: up to the single tile-part's SOT.
    Bytes stream = whole.substr(0, whole.find(std::string("\xFF\x90", 2)));
    // Rounds up: a side of 10 with tiles of side 4 gives 3 tiles per side and 9 tiles in all, each
    // cut into partsPerTile empty tile-parts.
    const uint32_t tilesPerSide = (side + tileSide - 1) / tileSide;
    for (uint32_t tile = 0; tile < tilesPerSide * tilesPerSide; ++tile) {
        for (int part = 0; part < partsPerTile; ++part) {
            stream += std::string("\xFF\x90\x00\x0A", 4);
            AppendBigEndian16(stream, static_cast<uint16_t>(tile));
            // A length of 14 covers the 12-byte SOT segment and the 2-byte marker that follows it,
            // so each part carries no data.
            AppendBigEndian32(stream, 14);
            stream += static_cast<char>(part);
            stream += static_cast<char>(partsPerTile);
            stream += std::string("\xFF\x93", 2);
        }
    }
    return stream + std::string("\xFF\xD9", 2);
}

}  // namespace LumoTest
