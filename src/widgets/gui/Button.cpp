/*
 * BaseButton keeps a normal, hover or pressed state from the pointer handlers. Button mirrors each
 * change into its renderer's state image and into any text colour registered for that state, then
 * redraws. Button's handlers call Control's directly, so each state change and its SetState happen
 * in one place. Text alignment is recomputed whenever the text or the size changes.
 */
#include "widgets/gui/Button.h"

#include <algorithm>

#include "render/Font.h"
#include "render/Graphics.h"
#include "widgets/gui/GUIResourceSet.h"

namespace Lumo::GUI {

BaseButton::BaseButton() {
    BuildName();
}

BaseButton::BaseButton(const std::wstring& text) {
    BuildName();
    mText = text;
}

void BaseButton::SetText(const std::wstring& text) {
    const std::weak_ptr<void> alive = Watch();
    Control::SetText(text);
    if (alive.expired()) {
        return;
    }
    SetTextAlign(mTextAlign);
    Invalidate();
}

void BaseButton::OnResized(SizeEventParams& params) {
    Control::OnResized(params);
    SetTextAlign(mTextAlign);
}

void BaseButton::SetEnabled(bool enabled) {
    mEnabled = enabled;
    mMouseVisible = enabled;
}

void BaseButton::SetTextAlign(int alignment) {
    mTextAlign = alignment;
}

void BaseButton::MouseEnter() {
    const std::weak_ptr<void> alive = Watch();
    Control::MouseEnter();
    if (!alive.expired()) {
        mState = HOVER;
    }
}

void BaseButton::MouseLeave() {
    const std::weak_ptr<void> alive = Watch();
    Control::MouseLeave();
    if (!alive.expired()) {
        mState = NORMAL;
    }
}

void BaseButton::MouseDownButton(int x, int y, int button, int clickCode) {
    const std::weak_ptr<void> alive = Watch();
    Control::MouseDownButton(x, y, button, clickCode);
    if (!alive.expired()) {
        mState = PRESSED;
    }
}

void BaseButton::MouseUpButton(int x, int y, int button, int clickCode) {
    const std::weak_ptr<void> alive = Watch();
    Control::MouseUpButton(x, y, button, clickCode);
    if (!alive.expired() && mState == PRESSED) {
        mState = HOVER;
    }
}

Button::Button() {
    // Each constructor calls BuildName again because GetTypeName answers for the class under
    // construction, so only the last call gives the most derived type's name.
    BuildName();
    ApplyDefaultLook();
}

Button::Button(const std::wstring& text) : BaseButton(text) {
    BuildName();
    ApplyDefaultLook();
    // Runs after ApplyDefaultLook, so the set's font measures the text.
    FitToText();
}

void Button::ApplyDefaultLook() {
    GUIResourceSet* set = GUIResourceManager::GetInstance().GetResourceSet();
    mRenderer.mFont = set->GetDefaultFont();
    mRenderer.mStateImages[NORMAL] = set->GetButtonUpImage();
    // Pressed shows the set's "over" picture and hover its "down" picture.
    mRenderer.mStateImages[PRESSED] = set->GetButtonOverImage();
    mRenderer.mStateImages[HOVER] = set->GetButtonDownImage();
    mRenderer.mStateImages[DISABLED] = set->GetButtonDisabledImage();
    // Applies the current state so the new images show at once.
    SetState(mState);
}

// The text colour stays as it is when the state has no entry in mTextColors.
void Button::SetState(State state) {
    mRenderer.SetState(state);
    auto color = mTextColors.find(state);
    if (color != mTextColors.end()) {
        SetTextColor(color->second);
    }
}

void Button::SetTextColor(const Color& color) {
    mRenderer.mTextColor = color;
    Invalidate();
}

void Button::Draw(Graphics& g) {
    // Control's Draw first narrows the clip to the client rectangle; the renderer holds the
    // context only for the length of this call.
    Control::Draw(g);
    mRenderer.mGraphics = &g;
    // Images are tinted by white with the renderer's alpha, so only their transparency changes.
    g.SetTintImages(true);
    g.SetColor(Color(255, 255, 255, mRenderer.mAlpha));
    mRenderer.DrawBackground();
    mRenderer.DrawOverlay();
    mRenderer.DrawText(mText);
    g.SetTintImages(false);
    mRenderer.mGraphics = nullptr;
}

void Button::OnResized(SizeEventParams& params) {
    // The renderer's rectangle is set before the text is realigned, so alignment uses the new
    // size.
    mRenderer.SetRect(Rect(0, 0, params.mNewRect.mWidth, params.mNewRect.mHeight));
    Control::OnResized(params);
    SetTextAlign(mTextAlign);
}

void Button::SetTextAlign(int alignment) {
    mTextAlign = alignment;
    mRenderer.AlignText(mText, alignment);
    // Example: left alignment with a text offset of (0, 2) puts the text 10 pixels right of where
    // AlignText placed it, and 2 lower.
    if (alignment == 0) {
        mRenderer.mTextX += 10;
    } else if (alignment == 2) {
        mRenderer.mTextX -= 10;
    }
    mRenderer.mTextX += mTextOffset.mX;
    mRenderer.mTextY += mTextOffset.mY;
}

void Button::FitToText() {
    Font* font = mRenderer.mFont;
    const int textWidth = font != nullptr ? font->MeasureText(mText) : 0;
    const int fontHeight = font != nullptr ? font->GetHeight() : 0;
    // Example: text 60 wide at text position (10, 5) in a 16-pixel font asks for 90 by 31; a
    // larger button keeps its size.
    const int width = textWidth + mRenderer.mTextX + 20;
    const int height = fontHeight + mRenderer.mTextY + 10;
    SetSize(std::max(mWidth, width), std::max(mHeight, height));
}

void Button::SetEnabled(bool enabled) {
    BaseButton::SetEnabled(enabled);
    // A disabled button shows the disabled image while mState keeps the earlier state, which
    // returns on enabling.
    SetState(enabled ? mState : DISABLED);
    Invalidate();
}

void Button::MouseEnter() {
    const std::weak_ptr<void> alive = Watch();
    Control::MouseEnter();
    if (alive.expired()) {
        return;
    }
    mState = HOVER;
    SetState(mState);
    Invalidate();
}

void Button::MouseLeave() {
    const std::weak_ptr<void> alive = Watch();
    Control::MouseLeave();
    if (alive.expired()) {
        return;
    }
    mState = NORMAL;
    SetState(mState);
    Invalidate();
}

void Button::MouseDownButton(int x, int y, int button, int clickCode) {
    const std::weak_ptr<void> alive = Watch();
    Control::MouseDownButton(x, y, button, clickCode);
    if (alive.expired()) {
        return;
    }
    mState = PRESSED;
    SetState(mState);
    Invalidate();
}

void Button::MouseUpButton(int x, int y, int button, int clickCode) {
    const std::weak_ptr<void> alive = Watch();
    Control::MouseUpButton(x, y, button, clickCode);
    if (alive.expired()) {
        return;
    }
    // Only a pressed button turns to hover; a release after leaving keeps normal.
    if (mState == PRESSED) {
        mState = HOVER;
    }
    SetState(mState);
    Invalidate();
}

}  // namespace Lumo::GUI
