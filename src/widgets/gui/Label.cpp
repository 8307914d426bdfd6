/*
 * Makes a one-line text control in the installed set's default font. It resizes itself to its text
 * whenever the text or font changes, and it lends the graphics to its renderer only for the length
 * of a draw.
 */
#include "widgets/gui/Label.h"

#include "render/Font.h"
#include "render/Graphics.h"
#include "widgets/gui/GUIResourceSet.h"

namespace Lumo::GUI {

Label::Label(const std::wstring& text) {
    BuildName();
    mText = text;
    // The default font may be null; FitToText then gives a width of 0 and a height of 1.
    mRenderer.mFont = GUIResourceManager::GetInstance().GetResourceSet()->GetDefaultFont();
    FitToText();
    mMouseVisible = false;
}

void Label::FitToText() {
    Font* font = mRenderer.mFont;
    const int width = font != nullptr ? font->MeasureText(mText) : 0;
    // A font 14 high gives a label 15 high.
    const int height = (font != nullptr ? font->GetHeight() : 0) + 1;
    Resize(mX, mY, width, height);
}

void Label::Draw(Graphics& g) {
    // The renderer holds the graphics only during this call and is cleared afterwards, so it never
    // keeps a pointer past the draw.
    mRenderer.mGraphics = &g;
    g.SetTintImages(true);
    g.SetColor(Color(255, 255, 255, mRenderer.mAlpha));
    mRenderer.DrawText(mText);
    g.SetTintImages(false);
    mRenderer.mGraphics = nullptr;
}

void Label::OnResized(SizeEventParams& params) {
    Control::OnResized(params);
    // The renderer's rectangle is in the label's own coordinates, so it starts at 0, 0.
    mRenderer.SetRect(Rect(0, 0, params.mNewRect.mWidth, params.mNewRect.mHeight));
}

void Label::SetText(const std::wstring& text) {
    // The handle expires if the control is destroyed during Control::SetText; FitToText runs only
    // when it survived.
    const std::weak_ptr<void> alive = Watch();
    Control::SetText(text);
    if (!alive.expired()) {
        FitToText();
    }
}

void Label::SetFont(Font* font) {
    mRenderer.mFont = font;
    FitToText();
    Invalidate();
}

}  // namespace Lumo::GUI
