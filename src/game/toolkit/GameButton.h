#pragma once

#include <string>

#include "game/toolkit/GameControlExt.h"
#include "widgets/gui/Button.h"

namespace Lumo {

// The game's skinned push button: yellow text, white while pressed or under
// the pointer, that answers the left mouse button only and can appear
// through an effect. A new game button is hidden until it is shown.
class GameButton : public GUI::Button, public GameControlExt {
public:
    GameButton();
    explicit GameButton(const std::wstring& text);

    GUI::Control* GetControl() override { return this; }
    // The alpha also goes to the drawing.
    void SetAlpha(uint8_t alpha) override;
    // Right and middle presses (and their releases) only clear the press.
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseUpButton(int x, int y, int button, int clickCode) override;
    void Update() override;

private:
    void ApplyGameLook();
};

}  // namespace Lumo
