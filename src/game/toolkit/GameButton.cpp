/*
 * Gives the toolkit button the game's text colours and offset, lets only left clicks reach the
 * base button, and steps the attached appear effect once per update.
 */
#include "game/toolkit/GameButton.h"

namespace Lumo {

namespace {

// Left single and double clicks; right (-1, -2) and middle (3) are not.
bool IsLeftClick(int clickCode) {
    return clickCode == 1 || clickCode == 2;
}

}  // namespace

GameButton::GameButton() {
    ApplyGameLook();
}

GameButton::GameButton(const std::wstring& text) : GUI::Button(text) {
    ApplyGameLook();
}

void GameButton::ApplyGameLook() {
    mTextColors[NORMAL] = Color(255, 255, 0, 255);
    mTextColors[PRESSED] = Color(255, 255, 255, 255);
    mTextColors[HOVER] = Color(255, 255, 255, 255);
    mTextColors[DISABLED] = Color(112, 24, 0, 255);
    SetState(mState);
    SetTextOffset(Point(0, -2));
    SetTextAlign(mTextAlign);
    GameControlExt::Hide();
}

void GameButton::SetAlpha(uint8_t alpha) {
    GUI::Button::SetAlpha(alpha);
    // The alpha is stored in the renderer as well and the button invalidated, so each fade step
    // shows on the next draw.
    mRenderer.mAlpha = alpha;
    Invalidate();
}

void GameButton::MouseDownButton(int x, int y, int button, int clickCode) {
    if (!IsLeftClick(clickCode)) {
        // A right or middle press or release drops any press still held and never reaches the base
        // handler.
        mIsDown = false;
        return;
    }
    GUI::Button::MouseDownButton(x, y, button, clickCode);
}

void GameButton::MouseUpButton(int x, int y, int button, int clickCode) {
    if (!IsLeftClick(clickCode)) {
        mIsDown = false;
        return;
    }
    GUI::Button::MouseUpButton(x, y, button, clickCode);
}

void GameButton::Update() {
    // One effect step per update, which is the 0.01 s the effect counts per step.
    GUI::Button::Update();
    StepEffect();
}

}  // namespace Lumo
