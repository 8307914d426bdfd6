#include "platform/display/NearestStretch.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Lumo::Platform {

namespace {

uint32_t Step(int sourceSize, int destinationSize) {
    return static_cast<uint32_t>((static_cast<uint64_t>(sourceSize) << 16) /
                                 static_cast<uint64_t>(destinationSize));
}

bool Usable(const PixelRect32& rect) {
    return rect.pixels != nullptr && rect.width > 0 && rect.height > 0 &&
           rect.width <= NearestStretch::kMaxSide && rect.height <= NearestStretch::kMaxSide &&
           rect.pitchPixels >= rect.width;
}

// Writes `count` pixels to `to` past the caches where the processor can: the
// output is written whole once a frame and read next by the display server,
// so fetching its lines into the caches before writing them would only double
// the memory traffic.
void WriteRow(uint32_t* to, const uint32_t* from, int count) {
#if defined(__SSE2__)
    int x = 0;
    for (; x < count && (reinterpret_cast<uintptr_t>(to + x) & 15) != 0; ++x) {
        to[x] = from[x];
    }
    for (; x + 4 <= count; x += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
    }
    for (; x < count; ++x) {
        to[x] = from[x];
    }
#else
    std::memcpy(to, from, static_cast<size_t>(count) * 4);
#endif
}

// Orders the writes past the caches before whatever reads the output next.
void FinishWrites() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace

bool NearestStretch::Stretch(const PixelRect32& source, const PixelRect32& destination) {
    if (!Usable(source) || !Usable(destination)) {
        return false;
    }
    const int width = destination.width;
    if (mColumns.size() != static_cast<size_t>(width) || mColumnsFrom != source.width) {
        mColumns.resize(static_cast<size_t>(width));
        const uint32_t step = Step(source.width, width);
        uint32_t position = step / 2;
        for (int x = 0; x < width; ++x) {
            mColumns[static_cast<size_t>(x)] = static_cast<int>(position >> 16);
            position += step;
        }
        mColumnsFrom = source.width;
    }
    const int* columns = mColumns.data();
    mRow.resize(static_cast<size_t>(width));
    uint32_t* row = mRow.data();
    const uint32_t step = Step(source.height, destination.height);
    uint32_t position = step / 2;
    int rowFrom = -1;
    for (int y = 0; y < destination.height; ++y) {
        const int sourceRow = static_cast<int>(position >> 16);
        position += step;
        if (sourceRow != rowFrom) {
            const uint32_t* from =
                source.pixels + static_cast<ptrdiff_t>(sourceRow) * source.pitchPixels;
            for (int x = 0; x < width; ++x) {
                row[x] = from[columns[x]];
            }
            rowFrom = sourceRow;
        }
        WriteRow(destination.pixels + static_cast<ptrdiff_t>(y) * destination.pitchPixels, row,
                 width);
    }
    FinishWrites();
    return true;
}

}  // namespace Lumo::Platform
