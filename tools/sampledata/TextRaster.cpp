#include "TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace SampleData {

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
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        mError = "font " + fontFile + " has no size " + std::to_string(pixelSize);
        return;
    }
    mFace = face;
    mAscent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    mDescent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
}

FaceRenderer::~FaceRenderer() {
    if (mFace != nullptr) {
        FT_Done_Face(static_cast<FT_Face>(mFace));
    }
}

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
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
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
    return static_cast<int>(std::lround(delta.x / 64.0));
}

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

void FaceRenderer::Draw(Canvas& canvas, const std::string& text, float x, float y,
                        const Paint& fill, const Rgba& outline, float outlineWidth,
                        float shadow) const {
    const int w = canvas.Width(), h = canvas.Height();
    std::vector<float> mask(static_cast<size_t>(w) * h, 0.0f);
    int pen = static_cast<int>(std::lround(x));
    const int base = static_cast<int>(std::lround(y));
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const GlyphBitmap g = Render(c);
        for (int gy = 0; gy < g.height; ++gy) {
            for (int gx = 0; gx < g.width; ++gx) {
                const int px = pen + g.left + gx, py = base - g.top + gy;
                if (px >= 0 && py >= 0 && px < w && py < h) {
                    float& m = mask[static_cast<size_t>(py) * w + px];
                    m = std::min(1.0f, m + g.coverage[static_cast<size_t>(gy) * g.width + gx]);
                }
            }
        }
        pen += g.advance;
        if (i + 1 < text.size()) {
            pen += Kerning(c, static_cast<unsigned char>(text[i + 1]));
        }
    }
    // The outline is the mask grown by a disc of the outline width.
    std::vector<float> grown = mask;
    const int r = static_cast<int>(std::ceil(outlineWidth));
    if (r > 0) {
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                float best = 0;
                for (int dy = -r; dy <= r && best < 1; ++dy) {
                    for (int dx = -r; dx <= r; ++dx) {
                        const int sx = px + dx, sy = py + dy;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                            continue;
                        }
                        const float reach = std::clamp(
                            outlineWidth + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                        best = std::max(best, mask[static_cast<size_t>(sy) * w + sx] * reach);
                    }
                }
                grown[static_cast<size_t>(py) * w + px] = best;
            }
        }
    }
    if (shadow > 0) {
        const int off = static_cast<int>(std::ceil(shadow));
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                const int sx = px - off, sy = py - off;
                if (sx >= 0 && sy >= 0) {
                    canvas.Blend(px, py, Rgba{0, 0, 0, 0.35f},
                                 grown[static_cast<size_t>(sy) * w + sx]);
                }
            }
        }
    }
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const size_t i = static_cast<size_t>(py) * w + px;
            if (r > 0) {
                canvas.Blend(px, py, outline, grown[i]);
            }
            if (mask[i] > 0) {
                canvas.Blend(px, py, fill(px + 0.5f, py + 0.5f, -mask[i]), mask[i]);
            }
        }
    }
}

}  // namespace SampleData
