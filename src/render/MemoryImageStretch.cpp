// The memory image's stretched blit: the clipping of a stretch, the quick
// (nearest pixel) stretch and the smooth stretch, a separable two-pass filter
// that samples straight into the destination.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "render/MemoryImage.h"
#include "render/PixelBlend.h"
#include "render/blit/BlitRows.h"
#include "render/software/SpanRows.h"

namespace Lumo {

bool MemoryImage::ClipStretchRects(const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                   Rect& clippedDest, TRectD& srcArea) {
    clippedDest = destRect.Intersection(clipRect);
    if (clippedDest.mWidth <= 0 || clippedDest.mHeight <= 0) {
        return false;
    }
    const double scaleX = static_cast<double>(srcRect.mWidth) / destRect.mWidth;
    const double scaleY = static_cast<double>(srcRect.mHeight) / destRect.mHeight;
    srcArea.mX = srcRect.mX + scaleX * (clippedDest.mX - destRect.mX);
    srcArea.mY = srcRect.mY + scaleY * (clippedDest.mY - destRect.mY);
    srcArea.mWidth = srcRect.mWidth + scaleX * (clippedDest.mWidth - destRect.mWidth);
    srcArea.mHeight = srcRect.mHeight + scaleY * (clippedDest.mHeight - destRect.mHeight);
    return srcArea.mWidth > 0 && srcArea.mHeight > 0;
}

bool MemoryImage::ClipStretchRectsMirrored(const Rect& destRect, const Rect& srcRect,
                                           const Rect& clipRect, Rect& clippedDest,
                                           TRectD& srcArea) {
    if (!ClipStretchRects(destRect, srcRect, clipRect, clippedDest, srcArea)) {
        return false;
    }
    const double scaleX = static_cast<double>(srcRect.mWidth) / destRect.mWidth;
    srcArea.mX =
        srcRect.mX + scaleX * (destRect.mX + destRect.mWidth - clippedDest.mX - clippedDest.mWidth);
    return true;
}

void MemoryImage::BlitStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                                const Rect& clipRect, const Color& color, int, bool quick) {
    MemoryImage* source = DrawSource(image);
    if (source == nullptr) {
        return;
    }
    // The caller's clip is cut to this image so that no clip can make the loops
    // write outside its pixels.
    const Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
    Rect clippedDest;
    TRectD srcArea;
    if (!ClipStretchRects(destRect, srcRect, clip, clippedDest, srcArea)) {
        return;
    }
    if (quick) {
        StretchBlitQuick(source, clippedDest, srcArea, color);
    } else {
        StretchBlitSmooth(source, clippedDest, srcArea);
    }
}

namespace {

// Scratch of the quick stretch, kept per thread so that drawing does not
// allocate once it has grown to the widest stretch seen.
struct QuickScratch {
    std::vector<int> mColumns;
    std::vector<uint32_t> mRow;
};

}  // namespace

// Nearest pixel: destination row j samples source row trunc(area y + j x step y),
// column i source column trunc(area x + i x step x); samples are mixed in with
// the alpha-over blend, alpha 0 skipped. Positions outside the source picture
// are held at its edge. Each source row is gathered once into a row of samples
// that the blit's alpha-over row loop mixes in.
void MemoryImage::StretchBlitQuick(MemoryImage* source, const Rect& clippedDest,
                                   const TRectD& srcArea, const Color& color) {
    if (color != Color::White || source->mWidth <= 0 || source->mHeight <= 0) {
        return;
    }
    uint32_t* dest = AccessPixels();
    if (dest == nullptr || (source->mColorTable == nullptr && source->AccessPixels() == nullptr)) {
        return;
    }
    const int width = clippedDest.mWidth;
    const double stepX = srcArea.mWidth / width;
    const double stepY = srcArea.mHeight / clippedDest.mHeight;
    thread_local QuickScratch scratch;
    scratch.mColumns.resize(static_cast<size_t>(width));
    scratch.mRow.resize(static_cast<size_t>(width));
    int* columns = scratch.mColumns.data();
    uint32_t* samples = scratch.mRow.data();
    for (int i = 0; i < width; ++i) {
        columns[i] = std::clamp(static_cast<int>(srcArea.mX + i * stepX), 0, source->mWidth - 1);
    }
    const BlitRows::Kernels& kernels = BlitRows::Active();
    // A stretch of an image onto itself reads rows this one has drawn into.
    const bool keepsSamples = source != this;
    int sampledRow = -1;
    for (int j = 0; j < clippedDest.mHeight; ++j) {
        const int sy = std::clamp(static_cast<int>(srcArea.mY + j * stepY), 0, source->mHeight - 1);
        if (sy != sampledRow || !keepsSamples) {
            const size_t rowStart = static_cast<size_t>(sy) * source->mWidth;
            if (source->mColorTable != nullptr) {
                const auto* indices = source->mColorIndices + rowStart;
                for (int i = 0; i < width; ++i) {
                    samples[i] = source->mColorTable[indices[columns[i]]];
                }
            } else {
                const uint32_t* row = source->mBits + rowStart;
                for (int i = 0; i < width; ++i) {
                    samples[i] = row[columns[i]];
                }
            }
            sampledRow = sy;
        }
        uint32_t* out = dest + static_cast<size_t>(clippedDest.mY + j) * mWidth + clippedDest.mX;
        kernels.mOverWhite(out, samples, width);
    }
    FlagBitsChanged();
}

namespace {

using SpanRows::ConstSumRows;
using SpanRows::SumRows;

// Where one input sample goes (reducing) or where one output sample comes from
// (enlarging): two neighbours and their weights, one plane per field.
struct FilterTapPlanes {
    std::vector<int> mFirst;
    std::vector<uint32_t> mFirstWeight;
    std::vector<int> mSecond;
    std::vector<uint32_t> mSecondWeight;

    void Resize(int count) {
        mFirst.resize(count);
        mFirstWeight.resize(count);
        mSecond.resize(count);
        mSecondWeight.resize(count);
    }
    SpanRows::FilterTaps View() const {
        return {mFirst.data(), mFirstWeight.data(), mSecond.data(), mSecondWeight.data()};
    }
};

// Reducing: input k of the region covers the output interval [m, m + l) with
// l = outputs / area and m = l (regionStart + k - areaStart); it goes to the one
// output it lies in, or is split at the boundary e between two.
void BuildReducingTaps(int count, int regionStart, double areaStart, double scale, int unit,
                       FilterTapPlanes& taps) {
    taps.Resize(count);
    for (int k = 0; k < count; ++k) {
        const double m = scale * (regionStart + k - areaStart);
        const double firstCell = std::floor(m);
        const double boundary = firstCell + 1;
        taps.mFirst[k] = static_cast<int>(firstCell);
        taps.mSecond[k] = taps.mFirst[k] + 1;
        if (m + scale <= boundary) {
            taps.mFirstWeight[k] = static_cast<uint32_t>(scale * unit);
            taps.mSecondWeight[k] = 0;
        } else {
            taps.mFirstWeight[k] = static_cast<uint32_t>((boundary - m) * unit);
            taps.mSecondWeight[k] = static_cast<uint32_t>((scale + m - boundary) * unit);
        }
    }
}

// Enlarging: output i samples at areaStart + g i, g = (area - 1) / (outputs - 1),
// mixing the input below and the next one with weights trunc((1 - frac) unit) and
// the rest; inputs past the region are held at its last one.
void BuildEnlargingTaps(int outputs, double areaStart, double area, int regionStart,
                        int regionCount, int unit, FilterTapPlanes& taps) {
    taps.Resize(outputs);
    const double step = outputs > 1 ? (area - 1) / (outputs - 1) : area / outputs;
    const int last = regionStart + regionCount - 1;
    for (int i = 0; i < outputs; ++i) {
        const double position = areaStart + step * i;
        const double whole = std::trunc(position);
        const uint32_t weight = static_cast<uint32_t>((1 - (position - whole)) * unit);
        taps.mFirst[i] = std::clamp(static_cast<int>(whole), regionStart, last);
        taps.mSecond[i] = std::min(taps.mFirst[i] + 1, last);
        taps.mFirstWeight[i] = weight;
        taps.mSecondWeight[i] = unit - weight;
    }
}

// One row of filtered cells: four channel planes.
struct SumPlanes {
    std::vector<uint32_t> mChannels[4];

    void Clear(int width) {
        for (auto& plane : mChannels) {
            plane.assign(width, 0);
        }
    }
    SumRows Rows() {
        return {mChannels[0].data(), mChannels[1].data(), mChannels[2].data(), mChannels[3].data()};
    }
    ConstSumRows View() const {
        return {mChannels[0].data(), mChannels[1].data(), mChannels[2].data(), mChannels[3].data()};
    }
    // Adds pixel x weight into cell i.
    void Add(int i, uint32_t pixel, uint32_t weight) {
        for (int c = 0; c < 4; ++c) {
            mChannels[c][i] += ((pixel >> (8 * c)) & 0xFF) * weight;
        }
    }
    // Adds row x weight into every cell.
    void AddRow(const SumPlanes& row, uint32_t weight, int width) {
        for (int c = 0; c < 4; ++c) {
            uint32_t* out = mChannels[c].data();
            const uint32_t* in = row.mChannels[c].data();
            for (int i = 0; i < width; ++i) {
                out[i] += in[i] * weight;
            }
        }
    }
};

// Scratch rows of the smooth stretch, kept per thread so that drawing does not
// allocate once they have grown to the widest stretch seen.
struct SmoothScratch {
    FilterTapPlanes mColumnTaps;
    FilterTapPlanes mRowTaps;
    std::vector<uint32_t> mSourceRow;
    SumPlanes mFiltered[2];
    int mFilteredRow[2] = {-1, -1};
    SumPlanes mAccumulated[2];
};

}  // namespace

void MemoryImage::StretchBlitSmooth(MemoryImage* source, const Rect& clippedDest,
                                    const TRectD& srcArea) {
    if (source->mWidth <= 0 || source->mHeight <= 0) {
        return;
    }
    // The source region: whole pixels under the area, cut to the picture.
    const int regionX = std::max(0, static_cast<int>(std::floor(srcArea.mX)));
    const int regionY = std::max(0, static_cast<int>(std::floor(srcArea.mY)));
    const int regionColumns =
        std::min(static_cast<int>(std::ceil(srcArea.mX - regionX + srcArea.mWidth)),
                 source->mWidth - regionX);
    const int regionRows =
        std::min(static_cast<int>(std::ceil(srcArea.mY - regionY + srcArea.mHeight)),
                 source->mHeight - regionY);
    if (regionColumns <= 0 || regionRows <= 0) {
        return;
    }
    uint32_t* dest = AccessPixels();
    if (dest == nullptr || (source->mColorTable == nullptr && source->AccessPixels() == nullptr)) {
        return;
    }
    const SpanRows::Kernels& kernels = SpanRows::Active();

    const int outWidth = clippedDest.mWidth;
    const int outHeight = clippedDest.mHeight;
    thread_local SmoothScratch scratch;
    scratch.mFilteredRow[0] = scratch.mFilteredRow[1] = -1;

    const bool reduceX = outWidth <= srcArea.mWidth;
    if (reduceX) {
        BuildReducingTaps(regionColumns, regionX, srcArea.mX, outWidth / srcArea.mWidth, 257,
                          scratch.mColumnTaps);
    } else {
        BuildEnlargingTaps(outWidth, srcArea.mX, srcArea.mWidth, regionX, regionColumns, 257,
                           scratch.mColumnTaps);
    }

    // A source row as ARGB pixels, palette pictures looked up once.
    const auto sourceRow = [&](int row) -> const uint32_t* {
        if (source->mColorTable == nullptr) {
            return source->mBits + static_cast<size_t>(row) * source->mWidth;
        }
        scratch.mSourceRow.resize(source->mWidth);
        for (int x = 0; x < source->mWidth; ++x) {
            scratch.mSourceRow[x] = source->GetSourcePixel(x, row);
        }
        return scratch.mSourceRow.data();
    };
    // Horizontal pass of one source row into destination columns.
    const auto filterRow = [&](int row, SumPlanes& out) {
        const uint32_t* pixels = sourceRow(row);
        if (reduceX) {
            out.Clear(outWidth);
            const FilterTapPlanes& taps = scratch.mColumnTaps;
            for (int k = 0; k < regionColumns; ++k) {
                const uint32_t pixel = pixels[regionX + k];
                if (taps.mFirst[k] >= 0 && taps.mFirst[k] < outWidth) {
                    out.Add(taps.mFirst[k], pixel, taps.mFirstWeight[k]);
                }
                if (taps.mSecondWeight[k] != 0 && taps.mSecond[k] >= 0 &&
                    taps.mSecond[k] < outWidth) {
                    out.Add(taps.mSecond[k], pixel, taps.mSecondWeight[k]);
                }
            }
        } else {
            for (auto& plane : out.mChannels) {
                plane.resize(outWidth);
            }
            kernels.mFilterRow(out.Rows(), pixels, scratch.mColumnTaps.View(), outWidth);
        }
    };
    // A filtered source row, from the two-row cache when it is there.
    const auto filtered = [&](int row) -> const SumPlanes& {
        for (int slot = 0; slot < 2; ++slot) {
            if (scratch.mFilteredRow[slot] == row) {
                return scratch.mFiltered[slot];
            }
        }
        const int slot = scratch.mFilteredRow[0] < scratch.mFilteredRow[1] ? 0 : 1;
        filterRow(row, scratch.mFiltered[slot]);
        scratch.mFilteredRow[slot] = row;
        return scratch.mFiltered[slot];
    };
    const auto destRow = [&](int row) {
        return dest + static_cast<size_t>(clippedDest.mY + row) * mWidth + clippedDest.mX;
    };

    if (outHeight <= srcArea.mHeight) {
        // Reducing: each source row adds into one or two destination rows, kept in
        // two accumulators; a row is written once no later source row reaches it.
        BuildReducingTaps(regionRows, regionY, srcArea.mY, outHeight / srcArea.mHeight, 256,
                          scratch.mRowTaps);
        SumPlanes* accumulated = scratch.mAccumulated;
        accumulated[0].Clear(outWidth);
        accumulated[1].Clear(outWidth);
        int currentRow = scratch.mRowTaps.mFirst.empty() ? 0 : scratch.mRowTaps.mFirst[0];
        const auto flush = [&]() {
            if (currentRow >= 0 && currentRow < outHeight) {
                const ConstSumRows sums = accumulated[0].View();
                kernels.mCompositeRow(destRow(currentRow), sums, 1, sums, 0, outWidth);
            }
            std::swap(accumulated[0], accumulated[1]);
            accumulated[1].Clear(outWidth);
            ++currentRow;
        };
        for (int k = 0; k < regionRows; ++k) {
            while (scratch.mRowTaps.mFirst[k] > currentRow) {
                flush();
            }
            const SumPlanes& row = filtered(regionY + k);
            accumulated[0].AddRow(row, scratch.mRowTaps.mFirstWeight[k], outWidth);
            if (scratch.mRowTaps.mSecondWeight[k] != 0) {
                accumulated[1].AddRow(row, scratch.mRowTaps.mSecondWeight[k], outWidth);
            }
        }
        flush();
        flush();
    } else {
        BuildEnlargingTaps(outHeight, srcArea.mY, srcArea.mHeight, regionY, regionRows, 256,
                           scratch.mRowTaps);
        for (int j = 0; j < outHeight; ++j) {
            const SumPlanes& upper = filtered(scratch.mRowTaps.mFirst[j]);
            const SumPlanes& lower = filtered(scratch.mRowTaps.mSecond[j]);
            kernels.mCompositeRow(destRow(j), upper.View(), scratch.mRowTaps.mFirstWeight[j],
                                  lower.View(), scratch.mRowTaps.mSecondWeight[j], outWidth);
        }
    }
    FlagBitsChanged();
}

}  // namespace Lumo
