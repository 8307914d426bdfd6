// The text and digit drawing every widget offers its subclasses.
#include <algorithm>
#include <cstdlib>

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/Widget.h"

namespace Lumo {

namespace {

// Switches the context's colour codes for one call and puts the earlier
// setting back afterwards.
class ColorCodesOn {
public:
    // The earlier setting comes back on every exit from the scope, so a caller's colour-code
    // choice survives these helpers.
    explicit ColorCodesOn(Graphics& g) : mGraphics(g), mWasOn(g.mColorCodes) {
        g.mColorCodes = true;
    }
    ~ColorCodesOn() { mGraphics.mColorCodes = mWasOn; }
    ColorCodesOn(const ColorCodesOn&) = delete;
    ColorCodesOn& operator=(const ColorCodesOn&) = delete;

private:
    Graphics& mGraphics;
    bool mWasOn;
};

}  // namespace

// y is the baseline: the returned box starts the font's ascent above it. Centring uses integer
// division, so a 31-pixel text in a 100-pixel widget starts at 34. With no font nothing is drawn
// and an empty Rect comes back.
Rect Widget::DrawCenteredText(Graphics& g, int y, const std::wstring& text) {
    Font* font = g.GetFont();
    if (font == nullptr) {
        return Rect();
    }
    const int width = font->MeasureText(text);
    const int x = (mWidth - width) / 2;
    g.DrawString(text, x, y);
    return Rect(x, y - font->GetAscent(), width, font->GetHeight());
}

Rect Widget::DrawCenteredTextShadowed(Graphics& g, int y, const std::wstring& text,
                                      const Color& textColor, const Color& shadowColor,
                                      const Point& offset) {
    Font* font = g.GetFont();
    if (font == nullptr) {
        return Rect();
    }
    const int width = font->MeasureText(text);
    const int x = (mWidth - width) / 2;
    // The shadow is drawn first so the text covers it.
    g.SetColor(shadowColor);
    g.DrawString(text, x + offset.mX, y + offset.mY);
    g.SetColor(textColor);
    g.DrawString(text, x, y);
    // The box covers text and shadow: an offset of (2, -3) widens it by 2, makes it 3 taller and
    // moves its top up by 3.
    return Rect(x + std::min(offset.mX, 0), y + std::min(offset.mY, 0) - font->GetAscent(),
                width + std::abs(offset.mX), font->GetHeight() + std::abs(offset.mY));
}

int Widget::DrawTextWithColorCodes(Graphics& g, const std::wstring& text, int x, int y, int width,
                                   int justification, bool draw, int offset, int length) {
    ColorCodesOn codes(g);
    return g.DrawStringColored(text, x, y, width, justification, draw, offset, length, -1);
}

int Widget::DrawWrappedText(Graphics& g, const Rect& rect, const std::wstring& text,
                            int lineSpacing, int justification) {
    ColorCodesOn codes(g);
    return g.DrawTextWrapped(text, rect, lineSpacing, justification);
}

int Widget::MeasureWrappedText(Graphics& g, int width, const std::wstring& text, int lineSpacing) {
    return Graphics::MeasureWrappedTextHeight(g, text, width, lineSpacing);
}

// At most nine digits are counted, which also keeps limit at or below 10^9 within int. 0 gives 1,
// 1000 gives 4 and any negative number gives 1.
int Widget::CountDigits(int number) {
    int digits = 1;
    for (int limit = 10; digits < 9 && number >= limit; limit *= 10) {
        ++digits;
    }
    return digits;
}

void Widget::DrawDigitStrip(Graphics& g, int number, int x, int y, Image* strip, int spacing) {
    if (strip == nullptr) {
        return;
    }
    // The strip holds ten equal cells, 0 to 9 from left to right. Each digit draws through its own
    // copy of the context, clipped to one cell, with the strip shifted left by digit times cell
    // width. A 200-pixel strip with 47 and spacing 2 draws the 4 at x and the 7 at x + 22; a
    // negative number draws one 0.
    const int cellWidth = strip->mWidth / 10;
    const int digits = CountDigits(number);
    int divisor = 1;
    for (int i = 1; i < digits; ++i) {
        divisor *= 10;
    }
    int offset = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = number < 0 ? 0 : (number / divisor) % 10;
        divisor /= 10;
        Graphics cell(g);
        cell.IntersectClip(x + offset, y, cellWidth, strip->mHeight);
        cell.DrawImage(strip, x + offset - digit * cellWidth, y);
        offset += cellWidth + spacing;
    }
}

}  // namespace Lumo
