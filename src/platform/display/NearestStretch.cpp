#include "platform/display/NearestStretch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Lumo::Platform {

namespace {

// Rows at least this many pixels long are written past the caches.
constexpr int kStreamedRow = 512;

uint32_t Step(int sourceSize, int destinationSize) {
    return static_cast<uint32_t>((static_cast<uint64_t>(sourceSize) << 16) /
                                 static_cast<uint64_t>(destinationSize));
}

bool Usable(const PixelRect32& rect) {
    return rect.pixels != nullptr && rect.width > 0 && rect.height > 0 &&
           rect.width <= NearestStretch::kMaxSide && rect.height <= NearestStretch::kMaxSide &&
           rect.pitchPixels >= rect.width;
}

// Writes `count` pixels to `to`, past the caches where the processor can and
// the row is long: the output is written whole once a frame and read next by
// the display server, so fetching its lines into the caches before writing
// them would only double the memory traffic. A short piece of a row (a part
// of the picture written alone) is written through the caches, as stores
// past them that fill only parts of lines are slow.
void WriteRow(uint32_t* to, const uint32_t* from, int count) {
    if (count < kStreamedRow) {
        std::memcpy(to, from, static_cast<size_t>(count) * 4);
        return;
    }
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
    return Stretch(source, destination, DisplayRect{0, 0, destination.width, destination.height});
}

bool NearestStretch::Stretch(const PixelRect32& source, const PixelRect32& destination,
                             const DisplayRect& part) {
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
    const DisplayRect drawn = part.Intersect(DisplayRect{0, 0, width, destination.height});
    if (drawn.IsEmpty()) {
        return true;
    }
    const int* columns = mColumns.data() + drawn.x;
    mRow.resize(static_cast<size_t>(width));
    uint32_t* row = mRow.data();
    const uint32_t step = Step(source.height, destination.height);
    uint32_t position = step / 2 + static_cast<uint32_t>(drawn.y) * step;
    int rowFrom = -1;
    for (int y = drawn.y; y < drawn.y + drawn.height; ++y) {
        const int sourceRow = static_cast<int>(position >> 16);
        position += step;
        if (sourceRow != rowFrom) {
            const uint32_t* from =
                source.pixels + static_cast<ptrdiff_t>(sourceRow) * source.pitchPixels;
            for (int x = 0; x < drawn.width; ++x) {
                row[x] = from[columns[x]];
            }
            rowFrom = sourceRow;
        }
        WriteRow(destination.pixels + static_cast<ptrdiff_t>(y) * destination.pitchPixels + drawn.x,
                 row, drawn.width);
    }
    FinishWrites();
    return true;
}

DisplayRect NearestStretch::DestinationOf(int sourceWidth, int sourceHeight, int width, int height,
                                          const DisplayRect& sourcePart) {
    const auto usable = [](int side) { return side > 0 && side <= kMaxSide; };
    if (!usable(sourceWidth) || !usable(sourceHeight) || !usable(width) || !usable(height)) {
        return DisplayRect{};
    }
    const DisplayRect part = sourcePart.Intersect(DisplayRect{0, 0, sourceWidth, sourceHeight});
    if (part.IsEmpty()) {
        return DisplayRect{};
    }
    // The first destination pixel whose source pixel is `at` or further:
    // the first i with step / 2 + i x step >= at x 65536.
    const auto firstShowing = [](int at, int sourceSize, int size) {
        const int64_t step = Step(sourceSize, size);
        const int64_t needed = (static_cast<int64_t>(at) << 16) - step / 2;
        const int64_t first = needed <= 0 ? 0 : (needed + step - 1) / step;
        return static_cast<int>(std::min<int64_t>(first, size));
    };
    const int left = firstShowing(part.x, sourceWidth, width);
    const int right = firstShowing(part.x + part.width, sourceWidth, width);
    const int top = firstShowing(part.y, sourceHeight, height);
    const int bottom = firstShowing(part.y + part.height, sourceHeight, height);
    return DisplayRect{left, top, right - left, bottom - top};
}

}  // namespace Lumo::Platform
