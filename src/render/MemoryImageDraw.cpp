// The memory image's integer-position drawing: fills, clear, covered spans,
// lines and the plain and additive blits. None of these clips for the caller:
// Graphics has translated and clipped rectangles, end points and source
// rectangles first. They only refuse what would reach outside the pixel arrays.

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/MemoryImage.h"
#include "render/PixelBlend.h"
#include "render/blit/BlitRows.h"

namespace Lumo {

namespace {

using PixelBlend::Blue;
using PixelBlend::Green;
using PixelBlend::Red;

uint32_t ClampByte(int value) {
    return static_cast<uint32_t>(std::clamp(value, 0, 255));
}

// The part of rect that lies inside a width x height image.
Rect InsideImage(const Rect& rect, int width, int height) {
    return rect.Intersection(Rect(0, 0, width, height));
}

// The 16.16 step of the anti-aliased line along its minor axis: the minor
// extent per pixel of the major one. End points that truncate to one row may
// still rise a little inside it; that negative extent must not wrap round
// into a huge unsigned step, which would move the walk a row down at once.
// Such a line stays on its row, as it does on the surface road. Steps too
// large for the 32-bit sum are capped.
uint32_t MinorAxisStep(double minorExtent, double majorExtent) {
    const double step = minorExtent / majorExtent * 65536;
    if (!(step > 0)) {
        return 0;
    }
    return static_cast<uint32_t>(std::min(step, 2147483647.0));
}

// The translucent fill's alpha-over blend on the opaque pixels of a row (the
// screen under a shade is mostly opaque), the others left as they are. With
// a destination alpha of 255 the blend's new alpha is 255 and the colour's
// weight is exactly s, so each channel is (d (256 - s) + c s) / 256: no
// division, and the compiler can run it on whole vectors. True when the row
// had pixels that were not opaque.
bool FillOpaquePixels(uint32_t* row, int count, uint32_t red, uint32_t green, uint32_t blue,
                      uint32_t s) {
    const uint32_t keep = 256 - s;
    const uint32_t addRed = red * s;
    const uint32_t addGreen = green * s;
    const uint32_t addBlue = blue * s;
    uint32_t translucent = 0;
    for (int x = 0; x < count; ++x) {
        const uint32_t d = row[x];
        const uint32_t r = ((((d >> 16) & 0xFF) * keep + addRed) >> 8) << 16;
        const uint32_t g = ((((d >> 8) & 0xFF) * keep + addGreen) >> 8) << 8;
        const uint32_t b = ((d & 0xFF) * keep + addBlue) >> 8;
        const bool opaque = (d >> 24) == 255;
        translucent |= opaque ? 0u : 1u;
        row[x] = opaque ? (0xFF000000u | r | g | b) : d;
    }
    return translucent != 0;
}

}  // namespace

bool MemoryImage::FillPolygon(const Point*, int, const Rect&, const Color&, int, int, int, bool) {
    return false;
}

void MemoryImage::FillRect(const Rect& rect, const Color& color, int) {
    uint32_t* pixels = AccessPixels();
    if (pixels == nullptr) {
        return;
    }
    const Rect area = InsideImage(rect, mWidth, mHeight);
    if (color.mAlpha == 255) {
        const uint32_t packed = color.ToPackedArgb();
        for (int y = area.mY; y < area.mY + area.mHeight; ++y) {
            uint32_t* row = pixels + static_cast<size_t>(y) * mWidth + area.mX;
            std::fill(row, row + area.mWidth, packed);
        }
    } else if (color.mAlpha > 0) {
        const uint32_t s = ClampByte(color.mAlpha);
        const uint32_t red = ClampByte(color.mRed);
        const uint32_t green = ClampByte(color.mGreen);
        const uint32_t blue = ClampByte(color.mBlue);
        for (int y = area.mY; y < area.mY + area.mHeight; ++y) {
            uint32_t* row = pixels + static_cast<size_t>(y) * mWidth + area.mX;
            if (!FillOpaquePixels(row, area.mWidth, red, green, blue, s)) {
                continue;
            }
            // The pixels that were not opaque still hold their alpha below
            // 255: the full blend for them.
            for (int x = 0; x < area.mWidth; ++x) {
                if ((row[x] >> 24) != 255) {
                    row[x] = PixelBlend::OverPixel(row[x], red, green, blue, s);
                }
            }
        }
    }
    FlagBitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect) {
    // Without pixels to be had (the 3D screen) nothing is cleared.
    uint32_t* pixels = AccessPixels();
    if (pixels == nullptr) {
        return;
    }
    const Rect area = InsideImage(rect, mWidth, mHeight);
    for (int y = area.mY; y < area.mY + area.mHeight; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * mWidth + area.mX;
        std::fill(row, row + area.mWidth, 0u);
    }
    FlagBitsChanged();
}

void MemoryImage::FillSpansCovered(const Span* spans, int numSpans, const Color& color, int,
                                   const uint8_t* coverage, int coverX, int coverY, int coverPitch,
                                   int coverHeight) {
    uint32_t* pixels = AccessPixels();
    if (pixels == nullptr) {
        return;
    }
    const uint32_t alpha = ClampByte(color.mAlpha);
    const uint32_t red = ClampByte(color.mRed);
    const uint32_t green = ClampByte(color.mGreen);
    const uint32_t blue = ClampByte(color.mBlue);
    for (int n = 0; n < numSpans; ++n) {
        const Span& span = spans[n];
        const int coverRow = span.mY - coverY;
        if (span.mY < 0 || span.mY >= mHeight || coverRow < 0 || coverRow >= coverHeight) {
            continue;
        }
        const int first = std::max(std::max(span.mX, 0), coverX);
        const int last = std::min(std::min(span.mX + span.mWidth, mWidth), coverX + coverPitch);
        uint32_t* row = pixels + static_cast<size_t>(span.mY) * mWidth;
        const uint8_t* cover = coverage + static_cast<size_t>(coverRow) * coverPitch - coverX;
        for (int x = first; x < last; ++x) {
            // Effective alpha = colour alpha weighted by the coverage byte.
            const uint32_t s = (alpha * (cover[x] + 1u)) >> 8;
            if (s != 0) {
                row[x] = PixelBlend::OverPixel(row[x], red, green, blue, s);
            }
        }
    }
    FlagBitsChanged();
}

// ---- Lines ----

void MemoryImage::DrawLine(double startX, double startY, double endX, double endY,
                           const Color& color, int drawMode) {
    // Horizontal and vertical lines are fills, blended as normal fills in either mode.
    if (startY == endY) {
        const int left = static_cast<int>(std::min(startX, endX));
        const int right = static_cast<int>(std::max(startX, endX));
        FillRect(Rect(left, static_cast<int>(startY), right - left + 1, 1), color, drawMode);
        return;
    }
    if (startX == endX) {
        const int top = static_cast<int>(std::min(startY, endY));
        const int bottom = static_cast<int>(std::max(startY, endY));
        FillRect(Rect(static_cast<int>(startX), top, 1, bottom - top + 1), color, drawMode);
        return;
    }
    if (drawMode == DRAWMODE_NORMAL) {
        DrawLinePlain(startX, startY, endX, endY, color);
    } else if (drawMode == DRAWMODE_ADDITIVE) {
        DrawLineAdditive(startX, startY, endX, endY, color);
    }
    FlagBitsChanged();
}

namespace {

// A Bresenham walk on doubles between two end points; plot(column, row) is
// called for every pixel. withSubPixelStart adds the start's sub-pixel offset
// to the error term (the plain line does, the additive line does not).
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, bool withSubPixelStart, Plot plot) {
    const double minX = std::min(x1, x2);
    const double maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2);
    const double maxY = std::max(y1, y2);
    const bool xMajor = std::fabs(x2 - x1) > std::fabs(y2 - y1);

    // Work in (major, minor) coordinates; swap back when plotting.
    double a1 = xMajor ? x1 : y1;
    double b1 = xMajor ? y1 : x1;
    double a2 = xMajor ? x2 : y2;
    double b2 = xMajor ? y2 : x2;
    const double minA = xMajor ? minX : minY;
    const double maxA = xMajor ? maxX : maxY;
    const double minB = xMajor ? minY : minX;
    const double maxB = xMajor ? maxY : maxX;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const double da = a2 - a1;
    const double adb = std::fabs(b2 - b1);
    const int minorStep = b2 < b1 ? -1 : 1;
    auto put = [&](int a, int b) {
        if (xMajor) {
            plot(a, b);
        } else {
            plot(b, a);
        }
    };

    int b = static_cast<int>(b1);
    put(static_cast<int>(a1), b);
    int a = static_cast<int>(a1 + 1);
    const int g = static_cast<int>(2 * adb);
    const int h = static_cast<int>(2 * (adb - da));
    int e = static_cast<int>(2 * adb - da);
    if (withSubPixelStart) {
        e = static_cast<int>(e + (b1 - b) * g);
    }
    while (a <= a2) {
        if (e > 0) {
            b += minorStep;
            e += h;
            if (a < minA || b < minB || b > maxB || a > maxA) {
                break;
            }
        } else {
            e += g;
        }
        put(a, b);
        ++a;
    }
}

}  // namespace

void MemoryImage::DrawLinePlain(double startX, double startY, double endX, double endY,
                                const Color& color) {
    uint32_t* pixels = AccessPixels();
    if (pixels == nullptr) {
        return;
    }
    const uint32_t a = ClampByte(color.mAlpha);
    const uint32_t c[3] = {ClampByte(color.mRed), ClampByte(color.mGreen), ClampByte(color.mBlue)};

    // Colour part p and the factor of the destination part, per channel. Red and
    // green round at +127.5 (done as 2x + 255 over 512), blue at +127.
    uint32_t p[3];
    for (int i = 0; i < 3; ++i) {
        const uint32_t t = a == 255 ? c[i] : (c[i] * a + 128) >> 8;
        p[i] = i < 2 ? (2 * t * 255 + 255) >> 9 : (t * 255 + 127) >> 8;
    }
    const uint32_t keep = 256 - a;
    const int width = mWidth;
    const int height = mHeight;

    WalkLine(startX, startY, endX, endY, true, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        uint32_t& pixel = pixels[static_cast<size_t>(y) * width + x];
        if (a == 255) {
            pixel = 0xFF000000 | (p[0] << 16) | (p[1] << 8) | p[2];
            return;
        }
        const uint32_t qr = (2 * Red(pixel) * keep + 255) >> 9;
        const uint32_t qg = (2 * Green(pixel) * keep + 255) >> 9;
        const uint32_t qb = (Blue(pixel) * keep + 127) >> 8;
        pixel = 0xFF000000 | (std::min(p[0] + qr, 255u) << 16) | (std::min(p[1] + qg, 255u) << 8) |
                std::min(p[2] + qb, 255u);
    });
}

void MemoryImage::DrawLineAdditive(double startX, double startY, double endX, double endY,
                                   const Color& color) {
    uint32_t* pixels = AccessPixels();
    if (pixels == nullptr) {
        return;
    }
    const uint8_t* clamp = GetAddClampTable();
    const uint32_t a = ClampByte(color.mAlpha);
    // Each channel adds colour x alpha / 255.
    const uint32_t kr = PixelBlend::Div255(ClampByte(color.mRed) * a);
    const uint32_t kg = PixelBlend::Div255(ClampByte(color.mGreen) * a);
    const uint32_t kb = PixelBlend::Div255(ClampByte(color.mBlue) * a);
    const int width = mWidth;
    const int height = mHeight;

    WalkLine(startX, startY, endX, endY, false, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        uint32_t& pixel = pixels[static_cast<size_t>(y) * width + x];
        pixel = 0xFF000000 | (uint32_t{clamp[Red(pixel) + kr]} << 16) |
                (uint32_t{clamp[Green(pixel) + kg]} << 8) | clamp[Blue(pixel) + kb];
    });
}

void MemoryImage::DrawLineAA(double startX, double startY, double endX, double endY,
                             const Color& color, int drawMode) {
    if (startY == endY || startX == endX) {
        DrawLine(startX, startY, endX, endY, color, drawMode);
        return;
    }
    if (drawMode == DRAWMODE_NORMAL) {
        DrawLineAAPlain(startX, startY, endX, endY, color);
    }
    FlagBitsChanged();
}

void MemoryImage::DrawLineAAPlain(double startX, double startY, double endX, double endY,
                                  const Color& color) {
    uint32_t* pixels = AccessPixels();
    if (pixels == nullptr) {
        return;
    }
    const uint32_t alpha = ClampByte(color.mAlpha);
    const uint32_t red = ClampByte(color.mRed);
    const uint32_t green = ClampByte(color.mGreen);
    const uint32_t blue = ClampByte(color.mBlue);
    auto plot = [&](int x, int y, uint32_t coverage) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
            return;
        }
        const uint32_t s = alpha == 255 ? coverage : (coverage * (alpha + 1)) >> 8;
        if (s != 0) {
            uint32_t& pixel = pixels[static_cast<size_t>(y) * mWidth + x];
            pixel = PixelBlend::OverPixel(pixel, red, green, blue, s);
        }
    };

    // The top end point first.
    double topX = startX, topY = startY, bottomX = endX, bottomY = endY;
    if (static_cast<int>(startY) > static_cast<int>(endY)) {
        std::swap(topX, bottomX);
        std::swap(topY, bottomY);
    }
    int x = static_cast<int>(topX);
    int y = static_cast<int>(topY);
    const int endColumn = static_cast<int>(bottomX);
    const int endRow = static_cast<int>(bottomY);
    const int columnStep = endColumn > x ? 1 : -1;
    const int kx = std::abs(endColumn - x);
    const int ny = endRow - y;

    // 16.16 accumulator; its top fraction byte f splits the coverage between a
    // pixel (255 - f) and its neighbour (f).
    uint32_t accumulator = static_cast<uint32_t>(std::fabs(topY - static_cast<int>(topY)) *
                                                 std::fabs(topX - static_cast<int>(topX)) * 65536);
    uint32_t f = (accumulator >> 8) & 255;
    plot(x, y, 255 - f);

    const double extentX = std::fabs(bottomX - topX);
    const double extentY = bottomY - topY;
    if (kx < ny) {
        const uint32_t step = MinorAxisStep(extentX, extentY);
        for (int i = 0; i < ny - 1; ++i) {
            accumulator += step;
            if (accumulator >= 65536) {
                x += columnStep;
                accumulator &= 0xFFFF;
            }
            ++y;
            f = (accumulator >> 8) & 255;
            plot(x, y, 255 - f);
            plot(x + columnStep, y, f);
        }
    } else {
        const uint32_t step = MinorAxisStep(extentY, extentX);
        for (int i = 0; i < kx - 1; ++i) {
            accumulator += step;
            if (accumulator >= 65536) {
                ++y;
                accumulator &= 0xFFFF;
            }
            x += columnStep;
            f = (accumulator >> 8) & 255;
            plot(x, y, 255 - f);
            plot(x, y + 1, f);
        }
    }
    plot(endColumn, endRow, 255 - f);
}

// ---- Blits ----

void MemoryImage::Blit(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                       int drawMode) {
    MemoryImage* source = DrawSource(image);
    if (source == nullptr) {
        return;
    }
    if (drawMode == DRAWMODE_NORMAL) {
        BlitPlain(source, x, y, srcRect, color);
    } else if (drawMode == DRAWMODE_ADDITIVE) {
        BlitAdditive(source, x, y, srcRect, color);
    }
}

void MemoryImage::BlitMirrored(Image* image, int, int, const Rect&, const Color&, int) {
    if (image != nullptr) {
        image->mDrawn = true;
    }
}

void MemoryImage::BlitStretchedMirrored(Image* image, const Rect&, const Rect&, const Rect&,
                                        const Color&, int, bool) {
    if (image != nullptr) {
        image->mDrawn = true;
    }
}

namespace {

// The source rectangle cut to what both images hold, with the destination
// position moved along; false when nothing is left.
bool FitBlit(const Rect& srcRect, int& x, int& y, int sourceWidth, int sourceHeight, int destWidth,
             int destHeight, Rect& fitted) {
    Rect src = srcRect.Intersection(Rect(0, 0, sourceWidth, sourceHeight));
    int dx = x + (src.mX - srcRect.mX);
    int dy = y + (src.mY - srcRect.mY);
    const Rect dest =
        Rect(dx, dy, src.mWidth, src.mHeight).Intersection(Rect(0, 0, destWidth, destHeight));
    if (dest.mWidth <= 0 || dest.mHeight <= 0) {
        return false;
    }
    fitted = Rect(src.mX + dest.mX - dx, src.mY + dest.mY - dy, dest.mWidth, dest.mHeight);
    x = dest.mX;
    y = dest.mY;
    return true;
}

}  // namespace

namespace {

// Hands out the rows of a blit's source rectangle as ARGB pixels: straight from
// the pixel array, or, for a palette picture, the row's colours looked up into a
// scratch row, so the row loops only ever read ARGB.
class SourceRows {
public:
    SourceRows(const MemoryImage& source, const Rect& area) : mSource(source), mArea(area) {
        if (source.mColorTable != nullptr) {
            mScratch.resize(static_cast<size_t>(area.mWidth));
        }
    }

    // Row j of the area (source row area.mY + j), from column area.mX.
    const uint32_t* Row(int j) {
        const size_t start = static_cast<size_t>(mArea.mY + j) * mSource.mWidth + mArea.mX;
        if (mSource.mColorTable == nullptr) {
            return mSource.mBits + start;
        }
        const uint8_t* indices = mSource.mColorIndices + start;
        for (size_t i = 0; i < mScratch.size(); ++i) {
            mScratch[i] = mSource.mColorTable[indices[i]];
        }
        return mScratch.data();
    }

private:
    const MemoryImage& mSource;
    Rect mArea;
    std::vector<uint32_t> mScratch;
};

// Runs at least this long are copied or skipped whole; shorter ones are cheaper
// to leave to the row loop than to dispatch one by one.
constexpr int kWholeRun = 16;
constexpr int kGroup = 8;

// One row of the White blit onto an opaque destination, driven by the source's
// run-length alpha data: long runs of opaque pixels are copied, long runs of
// transparent pixels skipped, and everything between (partial alpha, short runs)
// goes to the row loop, which treats every alpha class itself.
void BlendRowByRuns(uint32_t* dest, const uint32_t* src, const uint8_t* runs, int width,
                    const BlitRows::Kernels& kernels) {
    int i = 0;
    while (i < width) {
        const int run = std::min<int>(runs[i], width - i);
        const uint32_t alpha = src[i] >> 24;
        if (run >= kWholeRun && alpha == 255) {
            kernels.mCopy(dest + i, src + i, run);
            i += run;
            continue;
        }
        if (run >= kWholeRun && alpha == 0) {
            i += run;
            continue;
        }
        int end = i + run;
        while (end < width) {
            const int next = std::min<int>(runs[end], width - end);
            const uint32_t nextAlpha = src[end] >> 24;
            if (next >= kWholeRun && (nextAlpha == 255 || nextAlpha == 0)) {
                break;
            }
            end += next;
        }
        // The row loops work in groups of up to eight pixels and treat every alpha
        // class themselves, so a stretch is best handed over in whole groups.
        end = std::min((end - i + kGroup - 1) / kGroup * kGroup + i, width);
        kernels.mBlendOpaqueWhite(dest + i, src + i, end - i);
        i = end;
    }
}

}  // namespace

// Normal blit; the per-pixel formulas are those of the row loops (BlitRows.h).
// With White onto an opaque destination (neither has-alpha nor has-transparency
// set) the run-length alpha table lets whole runs of opaque pixels be copied and
// runs of transparent pixels be skipped; otherwise every source pixel goes
// through the alpha-over blend, plain (White) or tinted.
void MemoryImage::BlitPlain(MemoryImage* source, int x, int y, const Rect& srcRect,
                            const Color& color) {
    uint32_t* dest = AccessPixels();
    if (dest == nullptr || (source->mColorTable == nullptr && source->AccessPixels() == nullptr)) {
        return;
    }
    Rect src;
    if (!FitBlit(srcRect, x, y, source->mWidth, source->mHeight, mWidth, mHeight, src)) {
        FlagBitsChanged();
        return;
    }
    const BlitRows::Kernels& kernels = BlitRows::Active();
    const bool white = color == Color::White;
    auto destRow = [&](int j) { return dest + static_cast<size_t>(y + j) * mWidth + x; };

    if (!mHasAlpha && !mHasTrans && white) {
        const uint8_t* runs = source->GetRLAlphaData();
        // GetRLAlphaData may rebuild the source's pixels; read them afterwards.
        SourceRows rows(*source, src);
        for (int j = 0; j < src.mHeight; ++j) {
            const size_t runRow = static_cast<size_t>(src.mY + j) * source->mWidth + src.mX;
            BlendRowByRuns(destRow(j), rows.Row(j), runs + runRow, src.mWidth, kernels);
        }
        FlagBitsChanged();
        return;
    }

    SourceRows rows(*source, src);
    if (white) {
        for (int j = 0; j < src.mHeight; ++j) {
            kernels.mOverWhite(destRow(j), rows.Row(j), src.mWidth);
        }
    } else {
        const BlitRows::Tint tint = {ClampByte(color.mAlpha), ClampByte(color.mRed),
                                     ClampByte(color.mGreen), ClampByte(color.mBlue)};
        for (int j = 0; j < src.mHeight; ++j) {
            kernels.mOverTinted(destRow(j), rows.Row(j), src.mWidth, tint);
        }
    }
    FlagBitsChanged();
}

// Additive blit: the destination alpha stays, each channel becomes
// clamp[d + added] (the clamp table's min(d + added, 255)) with
//     White, source without partial alpha:   added = c        (even where the source is
//     transparent) White, source with partial alpha:      added = floor(c a / 256) colour, k =
//     floor(colour alpha x colour channel / 255):
//         without partial alpha: floor(c k / 256);  with: floor(c k a / 65536)
void MemoryImage::BlitAdditive(MemoryImage* source, int x, int y, const Rect& srcRect,
                               const Color& color) {
    uint32_t* dest = AccessPixels();
    if (dest == nullptr || (source->mColorTable == nullptr && source->AccessPixels() == nullptr)) {
        return;
    }
    source->UpdateTransparencyFlags();
    Rect src;
    if (!FitBlit(srcRect, x, y, source->mWidth, source->mHeight, mWidth, mHeight, src)) {
        FlagBitsChanged();
        return;
    }
    const BlitRows::Kernels& kernels = BlitRows::Active();
    const bool white = color == Color::White;
    const bool partialAlpha = source->mHasAlpha;
    const uint32_t tintAlpha = ClampByte(color.mAlpha);
    const BlitRows::AddFactors factors = {PixelBlend::Div255(tintAlpha * ClampByte(color.mRed)),
                                          PixelBlend::Div255(tintAlpha * ClampByte(color.mGreen)),
                                          PixelBlend::Div255(tintAlpha * ClampByte(color.mBlue))};
    SourceRows rows(*source, src);
    for (int j = 0; j < src.mHeight; ++j) {
        uint32_t* destRow = dest + static_cast<size_t>(y + j) * mWidth + x;
        const uint32_t* sourceRow = rows.Row(j);
        if (white) {
            (partialAlpha ? kernels.mAddWhiteAlpha : kernels.mAddWhite)(destRow, sourceRow,
                                                                        src.mWidth);
        } else {
            (partialAlpha ? kernels.mAddTintedAlpha : kernels.mAddTinted)(destRow, sourceRow,
                                                                          src.mWidth, factors);
        }
    }
    FlagBitsChanged();
}

}  // namespace Lumo
