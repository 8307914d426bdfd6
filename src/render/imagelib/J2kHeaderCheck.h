#pragma once

#include <cstdint>

#include "render/imagelib/PictureSource.h"

namespace ImageLib {

// The most components a picture may have; a picture declaring more is refused.
constexpr uint32_t kMaxJ2kComponents = 4;

// The picture's geometry as the codestream's SIZ segment declares it.
struct J2kDeclaredSize {
    int64_t width = 0;
    int64_t height = 0;
    uint64_t tiles = 0;
    uint32_t components = 0;
    // The most channels a palette box of a JP2 file declares (0 without one):
    // the codec makes a component of the picture's size for each channel,
    // beside the components it decoded.
    uint32_t paletteChannels = 0;
};

// Reads the SIZ segment of a raw codestream, or of the codestream box of a JP2
// file, straight from the source and answers whether the declared picture can
// be decoded within our limits. It reads the file as the codec reads it: a JP2
// file's boxes one after the other up to the codestream's, the header box's own
// boxes among them, and the codestream's markers in the codec's order. The
// codec sets up one record per declared tile while it reads the header, so a
// 134-byte file that declares a huge picture cut into tiny tiles would cost
// hundreds of megabytes before any later check ran. Refused: a picture beyond
// the picture limits, more components than we convert, a palette of more
// channels than that, more tiles than a cap or than the file has room for
// (every tile needs at least its SOT and SOD markers in the file), a SIZ
// segment that does not fit in the file, coding styles (in the main header or a
// tile-part's) whose code blocks or precincts are so small that the codec would
// set up a record for each of millions of blocks, and headers of more marker
// segments than encoders write by far (4,096 in one header, 65,536 in all the
// tile-parts' headers), which the codec would list at a cost of the square of
// their number. The walk over the tile-parts' headers reads each of them once.
// The source is put back at 0.
bool CheckJ2kDeclaredSize(PictureSource& source, J2kDeclaredSize& size);

}  // namespace ImageLib
