/*
 * Rasterizes text through FreeType. A FaceRenderer opens one face at one pixel size, renders
 * single-byte characters to coverage bitmaps with their metrics, and lays them out with kerning.
 * Draw places every glyph first to find the text's box, and sums their coverage into a mask
 * limited to that box. It then grows the mask by a disc to get the outline. Finally it blends the
 * shadow, the outline and the fill onto the canvas, in that order. The renderer holds the library
 * through a shared Library object and releases its face in the destructor.
 */
#include "TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace SampleData {

// The handle starts null, and the renderer's constructor checks it to tell whether FreeType
// started.
struct FaceRenderer::Library {
    FT_Library handle = nullptr;
    Library() { FT_Init_FreeType(&handle); }
    ~Library() {
        if (handle != nullptr) {
            FT_Done_FreeType(handle);
        }
    }
};

std::string DejaVuPath(const std::string& file) {
    return "/usr/share/fonts/truetype/dejavu/" + file;
}

// On any failure, mError is set and mFace stays null. Ok() is then false, Render returns empty
// glyphs and Kerning returns 0.
FaceRenderer::FaceRenderer(const std::string& fontFile, int pixelSize)
    : mLibrary(std::make_shared<Library>()) {
    FT_Face face = nullptr;
    if (mLibrary->handle == nullptr) {
        mError = "FreeType did not start";
        return;
    }
    if (FT_New_Face(mLibrary->handle, fontFile.c_str(), 0, &face) != 0) {
        mError = "cannot open font " + fontFile;
        return;
    }
    // The face is released here because mFace is not yet set, so the destructor would not free it.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        mError = "font " + fontFile + " has no size " + std::to_string(pixelSize);
        return;
    }
    mFace = face;
    // Metrics are 26.6 fixed point, and adding 63 before the shift rounds up. An ascender of 1000
    // (15.625 px) becomes 16. The descender is negative in FreeType and is negated so Descent is
    // positive.
    mAscent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    mDescent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
}

FaceRenderer::~FaceRenderer() {
    if (mFace != nullptr) {
        FT_Done_Face(static_cast<FT_Face>(mFace));
    }
}

// Each call loads and renders the glyph again, since nothing is cached. A failed load returns a
// glyph with no pixels and no advance.
GlyphBitmap FaceRenderer::Render(unsigned char c) const {
    GlyphBitmap glyph;
    auto face = static_cast<FT_Face>(mFace);
    if (face == nullptr || FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return glyph;
    }
    const FT_GlyphSlot slot = face->glyph;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.height = static_cast<int>(slot->bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // Adding 32 before the shift rounds the 26.6 advance to the nearest pixel.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        // Rows are stepped by the bitmap's pitch, which can differ from its width.
        const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = row[x] / 255.0f;
        }
    }
    return glyph;
}

int FaceRenderer::Kerning(unsigned char left, unsigned char right) const {
    auto face = static_cast<FT_Face>(mFace);
    if (face == nullptr || !FT_HAS_KERNING(face)) {
        return 0;
    }
    FT_Vector delta{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                   FT_KERNING_DEFAULT, &delta);
    // The kerning delta is in 64ths of a pixel and is rounded to whole pixels.
    return static_cast<int>(std::lround(delta.x / 64.0));
}

// Renders each character only for its advance, and adds kerning between neighbours only. An empty
// string measures 0.
int FaceRenderer::Measure(const std::string& text) const {
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        width += Render(c).advance;
        if (i + 1 < text.size()) {
            width += Kerning(c, static_cast<unsigned char>(text[i + 1]));
        }
    }
    return width;
}

namespace {

// Coverage over one rectangle of a canvas, zero everywhere outside it.
class CoverageBox {
public:
    // A negative extent clamps to zero, which leaves the box empty.
    CoverageBox(int left, int top, int right, int bottom)
        : mLeft(left),
          mTop(top),
          mWidth(std::max(0, right - left)),
          mHeight(std::max(0, bottom - top)),
          mValues(static_cast<size_t>(mWidth) * mHeight) {}

    int Left() const { return mLeft; }
    int Top() const { return mTop; }
    int Right() const { return mLeft + mWidth; }
    int Bottom() const { return mTop + mHeight; }
    bool Empty() const { return mValues.empty(); }

    // Reading 0 outside the box lets the outline's neighbourhood search run past the edges without
    // checks.
    float At(int x, int y) const {
        x -= mLeft, y -= mTop;
        return x < 0 || y < 0 || x >= mWidth || y >= mHeight
                   ? 0.0f
                   : mValues[static_cast<size_t>(y) * mWidth + x];
    }
    // Only for a point inside the box.
    float& Inside(int x, int y) {
        return mValues[static_cast<size_t>(y - mTop) * mWidth + (x - mLeft)];
    }

private:
    int mLeft, mTop, mWidth, mHeight;
    std::vector<float> mValues;
};

struct PlacedGlyph {
    GlyphBitmap glyph;
    int left, top;  // canvas position of the bitmap's top left pixel
};

}  // namespace

void FaceRenderer::Draw(Canvas& canvas, const std::string& text, float x, float y,
                        const Paint& fill, const Rgba& outline, float outlineWidth,
                        float shadow) const {
    const int w = canvas.Width(), h = canvas.Height();
    // The glyphs are placed first, so that the coverage is kept (and the
    // outline grown) only over the text's box and its outline's reach, not the
    // whole canvas: a small label on a large picture costs what it covers.
    std::vector<PlacedGlyph> glyphs;
    // The pen and baseline are rounded to whole pixels, so glyphs land on pixel boundaries.
    int pen = static_cast<int>(std::lround(x));
    const int base = static_cast<int>(std::lround(y));
    // The box starts inverted. If no glyph has pixels it stays empty, and the mask check below
    // returns without drawing.
    int left = w, top = h, right = 0, bottom = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        PlacedGlyph placed{Render(c), 0, 0};
        const GlyphBitmap& g = placed.glyph;
        placed.left = pen + g.left;
        placed.top = base - g.top;
        if (g.width > 0 && g.height > 0) {
            left = std::min(left, placed.left);
            top = std::min(top, placed.top);
            right = std::max(right, placed.left + g.width);
            bottom = std::max(bottom, placed.top + g.height);
        }
        pen += g.advance;
        if (i + 1 < text.size()) {
            pen += Kerning(c, static_cast<unsigned char>(text[i + 1]));
        }
        glyphs.push_back(std::move(placed));
    }
    const int r = static_cast<int>(std::ceil(outlineWidth));
    const int reach = std::max(0, r);
    // The box is clamped to the canvas. Every on-canvas glyph pixel therefore lies inside it,
    // which is what Inside requires.
    CoverageBox mask(std::max(0, left - reach), std::max(0, top - reach),
                     std::min(w, right + reach), std::min(h, bottom + reach));
    if (mask.Empty()) {
        return;
    }
    for (const PlacedGlyph& placed : glyphs) {
        const GlyphBitmap& g = placed.glyph;
        for (int gy = 0; gy < g.height; ++gy) {
            for (int gx = 0; gx < g.width; ++gx) {
                const int px = placed.left + gx, py = placed.top + gy;
                if (px >= 0 && py >= 0 && px < w && py < h) {
                    float& m = mask.Inside(px, py);
                    // Overlapping glyphs add their coverage, capped at 1.
                    m = std::min(1.0f, m + g.coverage[static_cast<size_t>(gy) * g.width + gx]);
                }
            }
        }
    }
    // The outline is the mask grown by a disc of the outline width.
    CoverageBox grown = mask;
    if (r > 0) {
        for (int py = mask.Top(); py < mask.Bottom(); ++py) {
            for (int px = mask.Left(); px < mask.Right(); ++px) {
                float best = 0;
                for (int dy = -r; dy <= r && best < 1; ++dy) {
                    for (int dx = -r; dx <= r; ++dx) {
                        // The weight is 1 up to outlineWidth - 0.5 away and falls to 0 at
                        // outlineWidth + 0.5. With a width of 2, distance 2 gives 0.5 and the
                        // corner (2, 2), at 2.83, gives 0. The row loop stops once a pixel is
                        // already fully covered.
                        const float reachHere = std::clamp(
                            outlineWidth + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                        best = std::max(best, mask.At(px + dx, py + dy) * reachHere);
                    }
                }
                grown.Inside(px, py) = best;
            }
        }
    }
    if (shadow > 0) {
        // The shadow is the grown coverage shifted down and right by ceil(shadow) pixels, in black
        // at 35% opacity. It is drawn first so that the outline and fill cover it.
        const int off = static_cast<int>(std::ceil(shadow));
        for (int py = grown.Top() + off; py < std::min(h, grown.Bottom() + off); ++py) {
            for (int px = grown.Left() + off; px < std::min(w, grown.Right() + off); ++px) {
                canvas.Blend(px, py, Rgba{0, 0, 0, 0.35f}, grown.At(px - off, py - off));
            }
        }
    }
    for (int py = mask.Top(); py < mask.Bottom(); ++py) {
        for (int px = mask.Left(); px < mask.Right(); ++px) {
            if (r > 0) {
                canvas.Blend(px, py, outline, grown.At(px, py));
            }
            const float m = mask.At(px, py);
            if (m > 0) {
                // At each pixel, the outline is blended under the fill. The fill paint is sampled
                // at the pixel's centre with the negated coverage as its third argument.
                canvas.Blend(px, py, fill(px + 0.5f, py + 0.5f, -m), m);
            }
        }
    }
}

}  // namespace SampleData
