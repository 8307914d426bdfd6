// Stretches a picture of 32-bit pixels onto another by nearest pixel, with
// the same 16.16 fixed-point steps as SDL's own nearest stretch, so that the
// two leave the same bytes:
//   step = (sourceSize << 16) / destinationSize, position(i) = step / 2 + i * step,
//   the source pixel of destination pixel i is position(i) >> 16.
// Each source row is stretched once into a row kept in the cache, which is
// then written into every destination row that shows it. A part of the
// destination can be written alone, the same bytes as the whole stretch
// leaves there, so that a present after a small change writes little.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/DisplayTypes.h"

namespace Lumo::Platform {

struct PixelRect32 {
    uint32_t* pixels = nullptr;  // the rectangle's top-left pixel
    int pitchPixels = 0;
    int width = 0;
    int height = 0;
};

class NearestStretch {
public:
    // The largest side either picture may have: its 16.16 positions then fit
    // 32 bits, as SDL's do.
    static constexpr int kMaxSide = 65535;

    // False, leaving `destination` as it was, when either picture is empty
    // or has a side above kMaxSide. The pictures must not overlap.
    bool Stretch(const PixelRect32& source, const PixelRect32& destination);
    // The same, but writing only the destination pixels inside `part` (in
    // the destination's pixels from its top-left), each as a whole stretch
    // writes it: after a change of the source, the pixels that show it.
    bool Stretch(const PixelRect32& source, const PixelRect32& destination,
                 const DisplayRect& part);

    // The destination pixels (from its top-left) that show the source
    // pixels `sourcePart` when a picture of sourceWidth x sourceHeight is
    // stretched onto one of width x height; empty for sizes Stretch refuses.
    static DisplayRect DestinationOf(int sourceWidth, int sourceHeight, int width, int height,
                                     const DisplayRect& sourcePart);

private:
    // The source column of each destination column, kept between calls.
    std::vector<int> mColumns;
    int mColumnsFrom = 0;
    // The source row being written, stretched.
    std::vector<uint32_t> mRow;
};

}  // namespace Lumo::Platform
