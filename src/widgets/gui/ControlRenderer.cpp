/*
 * Keeps the renderer's rectangle normalised and places and draws text inside it, measuring with
 * the renderer's font, which counts as zero-sized when absent.
 */
#include "widgets/gui/ControlRenderer.h"

#include "render/Font.h"
#include "render/Graphics.h"

namespace Lumo::GUI {

void ControlRenderer::SetRect(const Rect& rect) {
    mRect = rect;
    // Example: x 50 with width -20 becomes x 30 with width 20.
    if (mRect.mWidth < 0) {
        mRect.mX += mRect.mWidth;
        mRect.mWidth = -mRect.mWidth;
    }
    if (mRect.mHeight < 0) {
        mRect.mY += mRect.mHeight;
        mRect.mHeight = -mRect.mHeight;
    }
}

void ControlRenderer::AlignText(const std::wstring& text, int alignment) {
    const int width = mFont != nullptr ? mFont->MeasureText(text) : 0;
    const int height = mFont != nullptr ? mFont->GetHeight() : 0;
    switch (alignment) {
        case 0:
            mTextX = mRect.mX;
            break;
        case 1:
            // Example: a rectangle 100 wide and a text 40 wide give x + 30; an odd leftover is
            // rounded toward zero.
            mTextX = mRect.mX + (mRect.mWidth - width) / 2;
            break;
        case 2:
            mTextX = mRect.mX + mRect.mWidth - width;
            break;
        default:
            mTextX = 0;
            break;
    }
    mTextY = mRect.mY + (mRect.mHeight - height) / 2;
}

void ControlRenderer::DrawText(const std::wstring& text) {
    if (mGraphics == nullptr) {
        return;
    }
    mGraphics->SetFont(mFont);
    mGraphics->SetColor(mTextColor);
    const int ascent = mFont != nullptr ? mFont->GetAscent() : 0;
    // mTextY marks the top of the text, so the baseline goes one ascent lower.
    mGraphics->DrawString(text, mTextX, mTextY + ascent);
}

}  // namespace Lumo::GUI
