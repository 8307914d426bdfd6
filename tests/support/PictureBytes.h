#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of hostile pictures, for the tests and benchmarks of the picture
// readers: PNG chunks and JPEG 2000 codestreams built field by field.
namespace LumoTest {

using Bytes = std::string;

// Append the value with its most significant byte first.
void AppendBigEndian32(Bytes& out, uint32_t value);
void AppendBigEndian16(Bytes& out, uint16_t value);

// A PNG chunk holding data whose length field says declaredLength.
Bytes PngChunk(const char* type, const Bytes& data, uint32_t declaredLength);

// A 1 x 1 RGBA picture whose next chunk claims far more bytes than it has.
Bytes PngWithLyingChunk(const char* type, const Bytes& data, uint32_t declaredLength);

// A 1 x 1 opaque picture with the chunks before its pixel data.
Bytes PngWithChunksBeforeItsPixels(const Bytes& chunks);

// A 1 x 1 picture whose pixel data inflates to the given number of bytes
// (zeros: a thousandth of that compressed), far more than its one row.
Bytes PngOfOnePixelInflatingTo(size_t bytes);

// A compressed text chunk of a few hundred bytes that opens to almost 1 MB.
Bytes CompressedTextChunk();

// A codestream of one tile-part holding no coded data: its SIZ declares the
// picture, tiles and components; cod is its COD segment's contents, and
// tileCod, when given, the COD of the tile-part's header.
Bytes J2kCodestream(uint32_t width, uint32_t height, uint32_t tileSide, int components,
                    const Bytes& cod, const Bytes& tileCod = "");

// COD contents: one layer, the given decomposition levels and code block
// exponents (4 x 4 samples at 0, 64 x 64 at 4), and when given one precinct
// byte per resolution.
Bytes CodingStyle(int levels, int blockExponent, const Bytes& precincts = "");

// A codestream whose SIZ declares a 256 x 255 picture in 1 x 1 tiles: 65,280
// tiles, just within the format's own limit, in a file of about a hundred
// bytes. The codec sets up a record of several kilobytes per tile.
Bytes J2kCodestreamWithTinyTiles();

// A JP2 box of the type around the contents.
Bytes Jp2Box(const char* type, const Bytes& contents);

// The codestream of tiny tiles inside a JP2 file.
Bytes Jp2WithTinyTiles();

// The codestream of J2kCodestream whose main header holds, in place of its
// COD segment, a segment of a marker the codec does not know (0xFF30) whose
// contents are that COD segment.
Bytes J2kWithCodingStyleInAnUnknownSegment(uint32_t side, const Bytes& cod);

// A JP2 file of a one-component picture of side x side whose palette box
// declares the given channels (one entry), each mapped to the component; the
// palette stands in the header box, or alone after it.
Bytes Jp2WithPalette(uint32_t side, int channels, bool inHeaderBox = true);

// A codestream of side x side samples in square tiles of tileSide, each tile
// sent as partsPerTile tile-parts of 14 bytes that hold no coded data.
Bytes J2kTileParts(uint32_t side, uint32_t tileSide, int partsPerTile);

}  // namespace LumoTest
