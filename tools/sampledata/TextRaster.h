#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"

namespace SampleData {

// One rendered character: coverage bitmap and where it sits against the pen.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0;                 // from the pen to the bitmap's left edge
    int top = 0;                  // from the baseline up to the bitmap's top edge
    int advance = 0;              // pen movement in whole pixels
    std::vector<float> coverage;  // width x height, 0..1
};

// Renders characters of one TrueType face at one pixel size through FreeType.
class FaceRenderer {
public:
    FaceRenderer(const std::string& fontFile, int pixelSize);
    ~FaceRenderer();
    FaceRenderer(const FaceRenderer&) = delete;
    FaceRenderer& operator=(const FaceRenderer&) = delete;

    bool Ok() const { return mFace != nullptr; }
    const std::string& Error() const { return mError; }
    int Ascent() const { return mAscent; }
    int Descent() const { return mDescent; }  // positive, below the baseline
    GlyphBitmap Render(unsigned char c) const;
    int Kerning(unsigned char left, unsigned char right) const;  // whole pixels

    // Width of a string in pixels with kerning.
    int Measure(const std::string& text) const;
    // Draws text with its baseline at y; outline pixels of the given colour
    // around the letters when outlineWidth > 0, and a soft drop shadow.
    void Draw(Canvas& canvas, const std::string& text, float x, float y, const Paint& fill,
              const Rgba& outline, float outlineWidth, float shadow = 0) const;

private:
    struct Library;
    std::shared_ptr<Library> mLibrary;
    void* mFace = nullptr;  // FT_Face, kept opaque so this header needs no FreeType
    std::string mError;
    int mAscent = 0, mDescent = 0;
};

// Where the DejaVu faces live (fonts-dejavu-core).
std::string DejaVuPath(const std::string& file);

}  // namespace SampleData
