/*
 * Base font behaviour: the metrics come from the protected fields, and measuring and drawing do
 * nothing, so a subclass that overrides MeasureText also gets MeasureChar and MeasureCharAfter
 * through it.
 */
#include "render/Font.h"

namespace Lumo {

int Font::GetAscent() {
    return mAscent;
}

int Font::GetAscentPadding() {
    return mAscentPadding;
}

int Font::GetDescent() {
    // Example: a height of 20 and an ascent of 16 give a descent of 4.
    return mHeight - mAscent;
}

int Font::GetHeight() {
    return mHeight;
}

int Font::GetLineSpacingOffset() {
    return mLineSpacingOffset;
}

int Font::GetLineAdvance() {
    return mHeight + mLineSpacingOffset;
}

int Font::MeasureText(const std::wstring&) {
    return 0;
}

int Font::MeasureChar(wchar_t c) {
    return MeasureText(std::wstring(1, c));
}

int Font::MeasureCharAfter(wchar_t c, wchar_t) {
    return MeasureChar(c);
}

void Font::RenderText(Graphics*, int, int, const std::wstring&, const Color&, const Rect&) {}

}  // namespace Lumo
