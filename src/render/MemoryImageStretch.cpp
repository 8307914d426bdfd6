// The memory image's stretched blit: the clipping of a stretch, the quick
// (nearest pixel) stretch and the smooth stretch, a separable two-pass filter
// that samples straight into the destination.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "render/MemoryImage.h"
#include "render/PixelBlend.h"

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

uint32_t ReadSource(const MemoryImage& source, int x, int y) {
    return source.GetSourcePixel(x, y);
}

}  // namespace

// Nearest pixel: destination row j samples source row trunc(area y + j x step y),
// column i source column trunc(area x + i x step x); samples are mixed in with
// the alpha-over blend, alpha 0 skipped. Positions outside the source picture
// are held at its edge.
void MemoryImage::StretchBlitQuick(MemoryImage* source, const Rect& clippedDest,
                                   const TRectD& srcArea, const Color& color) {
    if (color != Color::White || source->mWidth <= 0 || source->mHeight <= 0) {
        return;
    }
    uint32_t* dest = AccessPixels();
    if (source->mColorTable == nullptr) {
        source->AccessPixels();
    }
    const double stepX = srcArea.mWidth / clippedDest.mWidth;
    const double stepY = srcArea.mHeight / clippedDest.mHeight;
    for (int j = 0; j < clippedDest.mHeight; ++j) {
        const int sy = std::clamp(static_cast<int>(srcArea.mY + j * stepY), 0, source->mHeight - 1);
        uint32_t* out = dest + static_cast<size_t>(clippedDest.mY + j) * mWidth + clippedDest.mX;
        for (int i = 0; i < clippedDest.mWidth; ++i) {
            const int sx =
                std::clamp(static_cast<int>(srcArea.mX + i * stepX), 0, source->mWidth - 1);
            const uint32_t pixel = ReadSource(*source, sx, sy);
            const uint32_t alpha = pixel >> 24;
            if (alpha != 0) {
                out[i] = PixelBlend::OverPixelBlit(out[i], pixel, alpha);
            }
        }
    }
    FlagBitsChanged();
}

namespace {

// Four channel sums of one filtered cell.
struct ChannelSums {
    uint32_t mBlue = 0;
    uint32_t mGreen = 0;
    uint32_t mRed = 0;
    uint32_t mAlpha = 0;

    void Add(uint32_t pixel, uint32_t weight) {
        mBlue += (pixel & 0xFF) * weight;
        mGreen += ((pixel >> 8) & 0xFF) * weight;
        mRed += ((pixel >> 16) & 0xFF) * weight;
        mAlpha += (pixel >> 24) * weight;
    }
    void Add(const ChannelSums& other, uint32_t weight) {
        mBlue += other.mBlue * weight;
        mGreen += other.mGreen * weight;
        mRed += other.mRed * weight;
        mAlpha += other.mAlpha * weight;
    }
};

// Where one input sample goes (reducing) or where one output sample comes from
// (enlarging): two neighbours and their weights.
struct FilterTap {
    int mFirst = 0;
    uint32_t mFirstWeight = 0;
    int mSecond = 0;
    uint32_t mSecondWeight = 0;
};

// Reducing: input k of the region covers the output interval [m, m + l) with
// l = outputs / area and m = l (regionStart + k - areaStart); it goes to the one
// output it lies in, or is split at the boundary e between two.
void BuildReducingTaps(int count, int regionStart, double areaStart, double scale, int unit,
                       std::vector<FilterTap>& taps) {
    taps.resize(count);
    for (int k = 0; k < count; ++k) {
        const double m = scale * (regionStart + k - areaStart);
        const double firstCell = std::floor(m);
        const double boundary = firstCell + 1;
        FilterTap& tap = taps[k];
        tap.mFirst = static_cast<int>(firstCell);
        tap.mSecond = tap.mFirst + 1;
        if (m + scale <= boundary) {
            tap.mFirstWeight = static_cast<uint32_t>(scale * unit);
            tap.mSecondWeight = 0;
        } else {
            tap.mFirstWeight = static_cast<uint32_t>((boundary - m) * unit);
            tap.mSecondWeight = static_cast<uint32_t>((scale + m - boundary) * unit);
        }
    }
}

// Enlarging: output i samples at areaStart + g i, g = (area - 1) / (outputs - 1),
// mixing the input below and the next one with weights trunc((1 - frac) unit) and
// the rest; inputs past the region are held at its last one.
void BuildEnlargingTaps(int outputs, double areaStart, double area, int regionStart,
                        int regionCount, int unit, std::vector<FilterTap>& taps) {
    taps.resize(outputs);
    const double step = outputs > 1 ? (area - 1) / (outputs - 1) : area / outputs;
    const int last = regionStart + regionCount - 1;
    for (int i = 0; i < outputs; ++i) {
        const double position = areaStart + step * i;
        const double whole = std::trunc(position);
        const uint32_t weight = static_cast<uint32_t>((1 - (position - whole)) * unit);
        FilterTap& tap = taps[i];
        tap.mFirst = std::clamp(static_cast<int>(whole), regionStart, last);
        tap.mSecond = std::min(tap.mFirst + 1, last);
        tap.mFirstWeight = weight;
        tap.mSecondWeight = unit - weight;
    }
}

// Composite of a filtered pixel with alpha t over d:
//   channel = floor(c t / 256) + floor(d (256 - t) / 256),
//   alpha   = da + floor((255 - da) t / 255).
void CompositeRow(uint32_t* out, const std::vector<ChannelSums>& sums, int width) {
    for (int i = 0; i < width; ++i) {
        const ChannelSums& s = sums[i];
        const uint32_t t = s.mAlpha >> 16;
        if (t == 0) {
            continue;
        }
        const uint32_t d = out[i];
        const uint32_t keep = 256 - t;
        const auto mix = [&](uint32_t c, uint32_t dc) {
            return ((c * t) >> 8) + ((dc * keep) >> 8);
        };
        const uint32_t r = mix(std::min<uint32_t>(s.mRed >> 16, 255), (d >> 16) & 0xFF);
        const uint32_t g = mix(std::min<uint32_t>(s.mGreen >> 16, 255), (d >> 8) & 0xFF);
        const uint32_t b = mix(std::min<uint32_t>(s.mBlue >> 16, 255), d & 0xFF);
        const uint32_t da = d >> 24;
        const uint32_t a = da + ((255 - da) * std::min<uint32_t>(t, 255)) / 255;
        out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

// Scratch rows of the smooth stretch, kept per thread so that drawing does not
// allocate once they have grown to the widest stretch seen.
struct SmoothScratch {
    std::vector<FilterTap> mColumnTaps;
    std::vector<FilterTap> mRowTaps;
    std::vector<ChannelSums> mFiltered[2];
    int mFilteredRow[2] = {-1, -1};
    std::vector<ChannelSums> mAccumulated[2];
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
    if (source->mColorTable == nullptr) {
        source->AccessPixels();
    }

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

    // Horizontal pass of one source row into destination columns.
    const auto filterRow = [&](int sourceRow, std::vector<ChannelSums>& out) {
        out.assign(outWidth, ChannelSums());
        if (reduceX) {
            for (int k = 0; k < regionColumns; ++k) {
                const FilterTap& tap = scratch.mColumnTaps[k];
                const uint32_t pixel = ReadSource(*source, regionX + k, sourceRow);
                if (tap.mFirst >= 0 && tap.mFirst < outWidth) {
                    out[tap.mFirst].Add(pixel, tap.mFirstWeight);
                }
                if (tap.mSecondWeight != 0 && tap.mSecond >= 0 && tap.mSecond < outWidth) {
                    out[tap.mSecond].Add(pixel, tap.mSecondWeight);
                }
            }
        } else {
            for (int i = 0; i < outWidth; ++i) {
                const FilterTap& tap = scratch.mColumnTaps[i];
                out[i].Add(ReadSource(*source, tap.mFirst, sourceRow), tap.mFirstWeight);
                if (tap.mSecondWeight != 0) {
                    out[i].Add(ReadSource(*source, tap.mSecond, sourceRow), tap.mSecondWeight);
                }
            }
        }
    };
    // A filtered source row, from the two-row cache when it is there.
    const auto filtered = [&](int sourceRow) -> const std::vector<ChannelSums>& {
        for (int slot = 0; slot < 2; ++slot) {
            if (scratch.mFilteredRow[slot] == sourceRow) {
                return scratch.mFiltered[slot];
            }
        }
        const int slot = scratch.mFilteredRow[0] < scratch.mFilteredRow[1] ? 0 : 1;
        filterRow(sourceRow, scratch.mFiltered[slot]);
        scratch.mFilteredRow[slot] = sourceRow;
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
        std::vector<ChannelSums>* accumulated = scratch.mAccumulated;
        accumulated[0].assign(outWidth, ChannelSums());
        accumulated[1].assign(outWidth, ChannelSums());
        int currentRow = scratch.mRowTaps.empty() ? 0 : scratch.mRowTaps[0].mFirst;
        const auto flush = [&]() {
            if (currentRow >= 0 && currentRow < outHeight) {
                CompositeRow(destRow(currentRow), accumulated[0], outWidth);
            }
            std::swap(accumulated[0], accumulated[1]);
            accumulated[1].assign(outWidth, ChannelSums());
            ++currentRow;
        };
        for (int k = 0; k < regionRows; ++k) {
            const FilterTap& tap = scratch.mRowTaps[k];
            while (tap.mFirst > currentRow) {
                flush();
            }
            const std::vector<ChannelSums>& row = filtered(regionY + k);
            for (int i = 0; i < outWidth; ++i) {
                accumulated[0][i].Add(row[i], tap.mFirstWeight);
                if (tap.mSecondWeight != 0) {
                    accumulated[1][i].Add(row[i], tap.mSecondWeight);
                }
            }
        }
        flush();
        flush();
    } else {
        BuildEnlargingTaps(outHeight, srcArea.mY, srcArea.mHeight, regionY, regionRows, 256,
                           scratch.mRowTaps);
        std::vector<ChannelSums>& mixed = scratch.mAccumulated[0];
        for (int j = 0; j < outHeight; ++j) {
            const FilterTap& tap = scratch.mRowTaps[j];
            mixed.assign(outWidth, ChannelSums());
            const std::vector<ChannelSums>& upper = filtered(tap.mFirst);
            for (int i = 0; i < outWidth; ++i) {
                mixed[i].Add(upper[i], tap.mFirstWeight);
            }
            const std::vector<ChannelSums>& lower = filtered(tap.mSecond);
            for (int i = 0; i < outWidth; ++i) {
                mixed[i].Add(lower[i], tap.mSecondWeight);
            }
            CompositeRow(destRow(j), mixed, outWidth);
        }
    }
    FlagBitsChanged();
}

}  // namespace Lumo
