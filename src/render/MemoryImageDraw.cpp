// The memory image's integer-position drawing: fills, clear, covered spans,
// lines and the plain and additive blits. None of these clips for the caller:
// Graphics has translated and clipped rectangles, end points and source
// rectangles first. They only refuse what would reach outside the pixel arrays.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/MemoryImage.h"
#include "render/PixelBlend.h"

namespace Lumo {

namespace {

uint32_t Red(uint32_t p) { return (p >> 16) & 0xFF; }
uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t Blue(uint32_t p) { return p & 0xFF; }

uint32_t ClampByte(int value) { return static_cast<uint32_t>(std::clamp(value, 0, 255)); }

// The part of rect that lies inside a width x height image.
Rect InsideImage(const Rect& rect, int width, int height) {
    return rect.Intersection(Rect(0, 0, width, height));
}

}  // namespace

bool MemoryImage::FillPolygon(const Point*, int, const Rect&, const Color&, int, int, int, bool) {
    return false;
}

void MemoryImage::FillRect(const Rect& rect, const Color& color, int) {
    uint32_t* pixels = AccessPixels();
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
            for (int x = 0; x < area.mWidth; ++x) {
                row[x] = PixelBlend::OverPixel(row[x], red, green, blue, s);
            }
        }
    }
    FlagBitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect) {
    uint32_t* pixels = AccessPixels();
    if (pixels != nullptr) {
        const Rect area = InsideImage(rect, mWidth, mHeight);
        for (int y = area.mY; y < area.mY + area.mHeight; ++y) {
            uint32_t* row = pixels + static_cast<size_t>(y) * mWidth + area.mX;
            std::fill(row, row + area.mWidth, 0u);
        }
    }
    FlagBitsChanged();
}

void MemoryImage::FillSpansCovered(const Span* spans, int numSpans, const Color& color, int,
                                   const uint8_t* coverage, int coverX, int coverY,
                                   int coverPitch, int coverHeight) {
    uint32_t* pixels = AccessPixels();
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
        const uint32_t step = static_cast<uint32_t>(extentX / extentY * 65536);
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
        const uint32_t step = static_cast<uint32_t>(extentY / extentX * 65536);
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
    if (image == nullptr) {
        return;
    }
    image->mDrawn = true;
    MemoryImage* source = dynamic_cast<MemoryImage*>(image);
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
bool FitBlit(const Rect& srcRect, int& x, int& y, int sourceWidth, int sourceHeight,
             int destWidth, int destHeight, Rect& fitted) {
    Rect src = srcRect.Intersection(Rect(0, 0, sourceWidth, sourceHeight));
    int dx = x + (src.mX - srcRect.mX);
    int dy = y + (src.mY - srcRect.mY);
    const Rect dest = Rect(dx, dy, src.mWidth, src.mHeight).Intersection(
        Rect(0, 0, destWidth, destHeight));
    if (dest.mWidth <= 0 || dest.mHeight <= 0) {
        return false;
    }
    fitted = Rect(src.mX + dest.mX - dx, src.mY + dest.mY - dy, dest.mWidth, dest.mHeight);
    x = dest.mX;
    y = dest.mY;
    return true;
}

}  // namespace

// Normal blit. With White onto an opaque destination, a pixel of alpha a and
// channels c over destination d gives
//     out = floor((d (256 - a) + c a) / 256)   (blue: floor(d (256 - a) / 256) + floor(c a / 256))
// alpha 255; the run-length alpha table lets whole runs of opaque pixels be copied
// and runs of transparent pixels be skipped. Otherwise the alpha-over blend of
// PixelBlend applies with s = a (White), or s = floor(a ta / 255) and each channel
//     floor((floor(c t g / 256) + d (256 - g)) / 256)
// with a tint t (grey) or tc per channel.
void MemoryImage::BlitPlain(MemoryImage* source, int x, int y, const Rect& srcRect,
                            const Color& color) {
    uint32_t* dest = AccessPixels();
    if (source->mColorTable == nullptr) {
        source->AccessPixels();
    }
    Rect src;
    if (!FitBlit(srcRect, x, y, source->mWidth, source->mHeight, mWidth, mHeight, src)) {
        FlagBitsChanged();
        return;
    }
    const int sourceWidth = source->mWidth;
    const uint32_t* palette = source->mColorTable;
    const bool white = color == Color::White;

    if (!mHasAlpha && !mHasTrans && white) {
        const uint8_t* runs = source->GetRLAlphaData();
        // GetRLAlphaData may rebuild the source's pixels; read them afterwards.
        const uint32_t* sourceBits = source->mBits;
        for (int j = 0; j < src.mHeight; ++j) {
            const size_t sourceRow = static_cast<size_t>(src.mY + j) * sourceWidth + src.mX;
            const uint8_t* runRow = runs + sourceRow;
            uint32_t* destRow = dest + static_cast<size_t>(y + j) * mWidth + x;
            int i = 0;
            while (i < src.mWidth) {
                const int run = std::min<int>(runRow[i], src.mWidth - i);
                const uint32_t first = palette ? palette[source->mColorIndices[sourceRow + i]]
                                               : sourceBits[sourceRow + i];
                const uint32_t firstAlpha = first >> 24;
                if (firstAlpha == 255) {
                    if (palette) {
                        const uint8_t* index = source->mColorIndices + sourceRow + i;
                        for (int k = 0; k < run; ++k) {
                            destRow[i + k] = palette[index[k]];
                        }
                    } else {
                        std::memmove(destRow + i, sourceBits + sourceRow + i,
                                     run * sizeof(uint32_t));
                    }
                } else if (firstAlpha != 0) {
                    auto mix = [](uint32_t d, uint32_t p) {
                        const uint32_t a = p >> 24;
                        const uint32_t keep = 256 - a;
                        const uint32_t r = (Red(d) * keep + Red(p) * a) >> 8;
                        const uint32_t g = (Green(d) * keep + Green(p) * a) >> 8;
                        const uint32_t b = ((Blue(d) * keep) >> 8) + ((Blue(p) * a) >> 8);
                        return 0xFF000000 | (r << 16) | (g << 8) | b;
                    };
                    if (palette) {
                        const uint8_t* index = source->mColorIndices + sourceRow;
                        for (int k = i; k < i + run; ++k) {
                            destRow[k] = mix(destRow[k], palette[index[k]]);
                        }
                    } else {
                        const uint32_t* line = sourceBits + sourceRow;
                        for (int k = i; k < i + run; ++k) {
                            destRow[k] = mix(destRow[k], line[k]);
                        }
                    }
                }
                i += run;
            }
        }
        FlagBitsChanged();
        return;
    }

    const uint32_t* sourceBits = source->mBits;
    auto sourcePixel = [&](size_t index) {
        return palette ? palette[source->mColorIndices[index]] : sourceBits[index];
    };

    if (white) {
        for (int j = 0; j < src.mHeight; ++j) {
            const size_t sourceRow = static_cast<size_t>(src.mY + j) * sourceWidth + src.mX;
            uint32_t* destRow = dest + static_cast<size_t>(y + j) * mWidth + x;
            for (int i = 0; i < src.mWidth; ++i) {
                const uint32_t p = sourcePixel(sourceRow + i);
                const uint32_t a = p >> 24;
                if (a != 0) {
                    destRow[i] = PixelBlend::OverPixelBlit(destRow[i], p, a);
                }
            }
        }
        FlagBitsChanged();
        return;
    }

    // Tinted: a grey tint multiplies every channel by the same t.
    const uint32_t tintAlpha = ClampByte(color.mAlpha);
    const uint32_t tr = ClampByte(color.mRed);
    const uint32_t tg = ClampByte(color.mGreen);
    const uint32_t tb = ClampByte(color.mBlue);
    for (int j = 0; j < src.mHeight; ++j) {
        const size_t sourceRow = static_cast<size_t>(src.mY + j) * sourceWidth + src.mX;
        uint32_t* destRow = dest + static_cast<size_t>(y + j) * mWidth + x;
        for (int i = 0; i < src.mWidth; ++i) {
            const uint32_t p = sourcePixel(sourceRow + i);
            const uint32_t s = PixelBlend::Div255((p >> 24) * tintAlpha);
            if (s == 0) {
                continue;
            }
            const uint32_t d = destRow[i];
            const PixelBlend::OverWeights w = PixelBlend::Over(d >> 24, s);
            const uint32_t keep = 256 - w.mWeight;
            const uint32_t r = (((Red(p) * tr * w.mWeight) >> 8) + Red(d) * keep) >> 8;
            const uint32_t g = (((Green(p) * tg * w.mWeight) >> 8) + Green(d) * keep) >> 8;
            const uint32_t b = (((Blue(p) * tb * w.mWeight) >> 8) + Blue(d) * keep) >> 8;
            destRow[i] = (w.mAlpha << 24) | (r << 16) | (g << 8) | b;
        }
    }
    FlagBitsChanged();
}

// Additive blit: the destination alpha stays, each channel becomes
// clamp[d + added] with
//     White, source without partial alpha:   added = c        (even where the source is transparent)
//     White, source with partial alpha:      added = floor(c a / 256)
//     colour, k = floor(colour alpha x colour channel / 255):
//         without partial alpha: floor(c k / 256);  with: floor(c k a / 65536)
void MemoryImage::BlitAdditive(MemoryImage* source, int x, int y, const Rect& srcRect,
                               const Color& color) {
    uint32_t* dest = AccessPixels();
    if (source->mColorTable == nullptr) {
        source->AccessPixels();
    }
    source->UpdateTransparencyFlags();
    Rect src;
    if (!FitBlit(srcRect, x, y, source->mWidth, source->mHeight, mWidth, mHeight, src)) {
        FlagBitsChanged();
        return;
    }
    const uint8_t* clamp = GetAddClampTable();
    const int sourceWidth = source->mWidth;
    const uint32_t* palette = source->mColorTable;
    const uint32_t* sourceBits = source->mBits;
    const uint8_t* sourceIndices = source->mColorIndices;
    const bool white = color == Color::White;
    const bool partialAlpha = source->mHasAlpha;
    const uint32_t tintAlpha = ClampByte(color.mAlpha);
    const uint32_t kr = PixelBlend::Div255(tintAlpha * ClampByte(color.mRed));
    const uint32_t kg = PixelBlend::Div255(tintAlpha * ClampByte(color.mGreen));
    const uint32_t kb = PixelBlend::Div255(tintAlpha * ClampByte(color.mBlue));

    for (int j = 0; j < src.mHeight; ++j) {
        const size_t sourceRow = static_cast<size_t>(src.mY + j) * sourceWidth + src.mX;
        uint32_t* destRow = dest + static_cast<size_t>(y + j) * mWidth + x;
        for (int i = 0; i < src.mWidth; ++i) {
            const uint32_t p = palette ? palette[sourceIndices[sourceRow + i]]
                                       : sourceBits[sourceRow + i];
            uint32_t ar = Red(p);
            uint32_t ag = Green(p);
            uint32_t ab = Blue(p);
            if (white) {
                if (partialAlpha) {
                    const uint32_t a = p >> 24;
                    ar = (ar * a) >> 8;
                    ag = (ag * a) >> 8;
                    ab = (ab * a) >> 8;
                }
            } else if (partialAlpha) {
                const uint32_t a = p >> 24;
                ar = (ar * kr * a) >> 16;
                ag = (ag * kg * a) >> 16;
                ab = (ab * kb * a) >> 16;
            } else {
                ar = (ar * kr) >> 8;
                ag = (ag * kg) >> 8;
                ab = (ab * kb) >> 8;
            }
            const uint32_t d = destRow[i];
            destRow[i] = (d & 0xFF000000) | (uint32_t{clamp[Red(d) + ar]} << 16) |
                         (uint32_t{clamp[Green(d) + ag]} << 8) | clamp[Blue(d) + ab];
        }
    }
    FlagBitsChanged();
}

}  // namespace Lumo
