#pragma once

#include <string>

namespace Lumo {

class Graphics;
class Color;
struct Rect;

// What every font offers the drawing context: four metrics and the two services
// of measuring and rendering a wide string. The bitmap font (ImageFont) and the
// system font (SysFont) implement it. A context holds a font pointer and owns no
// font, so fonts are copied only through CloneFont.
class Font {
public:
    Font() = default;
    Font(const Font& other) = default;
    Font& operator=(const Font& other) = default;
    virtual ~Font() = default;

    virtual int GetAscent();
    virtual int GetAscentPadding();
    // height - ascent.
    virtual int GetDescent();
    virtual int GetHeight();
    virtual int GetLineSpacingOffset();
    // height + line spacing offset.
    virtual int GetLineAdvance();

    // Width in pixels of the string; the base font has no glyphs and answers 0.
    virtual int MeasureText(const std::wstring& text);
    // MeasureText of a one-character string.
    virtual int MeasureChar(wchar_t c);
    // Width of c when it follows previous; room for kerning. The base ignores previous.
    virtual int MeasureCharAfter(wchar_t c, wchar_t previous);

    // Draws text with its baseline at y, starting at x, into the context's
    // destination. x and y are untranslated: the font applies the context's
    // translation itself. The base draws nothing.
    virtual void RenderText(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                            const Rect& clip);

    // A new copy owned by the caller.
    virtual Font* CloneFont() = 0;

protected:
    int mAscent = 0;
    // Empty pixels at the top of the ascent; wrapped text starts its first
    // baseline this much higher.
    int mAscentPadding = 0;
    int mHeight = 0;
    // Extra pixels between two lines; may be negative.
    int mLineSpacingOffset = 0;
};

}  // namespace Lumo
