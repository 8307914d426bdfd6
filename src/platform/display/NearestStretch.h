// Stretches a picture of 32-bit pixels onto another by nearest pixel, with
// the same 16.16 fixed-point steps as SDL's own nearest stretch, so that the
// two leave the same bytes:
//   step = (sourceSize << 16) / destinationSize, position(i) = step / 2 + i * step,
//   the source pixel of destination pixel i is position(i) >> 16.
// Each source row is stretched once into a row kept in the cache, which is
// then written into every destination row that shows it.
#pragma once

#include <cstdint>
#include <vector>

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

private:
    // The source column of each destination column, kept between calls.
    std::vector<int> mColumns;
    int mColumnsFrom = 0;
    // The source row being written, stretched.
    std::vector<uint32_t> mRow;
};

}  // namespace Lumo::Platform
