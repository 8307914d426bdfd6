#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo::Platform {

// A font installed on the system, found by face name and drawn with antialiasing.
// Stands in for the GDI font: the face name goes through fontconfig, so names the
// game asks for ("Tahoma", "Arial", "Courier New") resolve to an installed free
// face; FreeType measures and draws it. Fonts are made on the loading thread and
// used on the main thread, and FreeType objects are not safe to share between
// threads, so every operation holds one process-wide font lock. A font loads
// each character's glyph once and keeps it, so a long text costs a walk over
// its characters however often it is measured or drawn.
class SystemFont {
public:
    // pixelHeight is the em height in pixels (GDI's negative character height).
    // Null when fontconfig finds no face at all or FreeType cannot open it.
    static std::unique_ptr<SystemFont> Open(const std::string& faceName, int pixelHeight, bool bold,
                                            bool italic, bool underline);
    ~SystemFont();
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    // Another font of the same face, size and style.
    std::unique_ptr<SystemFont> Clone() const;

    // Pixels from the top of a line to the baseline, and of one whole line.
    int GetAscent() const;
    int GetHeight() const;
    int GetPixelHeight() const;
    // The font file fontconfig chose for the face name.
    const std::string& GetFilePath() const;

    // Width in pixels of the text's advances (no kerning, as GDI's text extents).
    int MeasureText(const std::wstring& text) const;

    // Composites the text, colour 0xRRGGBB at each pixel's coverage, over a buffer
    // of 0xAARRGGBB pixels with straight alpha (rows from the top, row length =
    // width), with the line's top-left corner at (x, top). Pixels outside the
    // buffer are skipped, and glyphs wholly outside it are not drawn at all.
    // Each code unit is taken as the character of that value.
    void DrawText(const std::wstring& text, int x, int top, uint32_t rgb, uint32_t* pixels,
                  int width, int height) const;

    // What the font has done since it was opened, so that what a text costs
    // can be told by counting: the characters measured, the glyphs loaded
    // from the face (each character once while it is kept) and the glyphs
    // drawn into a buffer.
    struct Work {
        uint64_t charactersMeasured = 0;
        uint64_t glyphsLoaded = 0;
        uint64_t glyphsDrawn = 0;
    };
    Work CountWork() const;

private:
    struct Face;
    explicit SystemFont(std::unique_ptr<Face> face);

    std::unique_ptr<Face> mFace;
};

}  // namespace Lumo::Platform
