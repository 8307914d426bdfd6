#pragma once

#include <string>
#include <vector>

#include "game/toolkit/GameWindow.h"

namespace Lumo {

class GameShell;

// The game's yes/no question: the title "IDS_INFO", one centred line per
// text line and a yes and a no button below. It closes itself before it
// raises its answer, so a handler may show another window at once. Enter
// answers yes and Escape no, each only when that answer has a handler.
class MessageWindow : public GameWindow {
public:
    using AnswerEvent = Ext::EventSource<MessageWindow, Ext::EventParams>;

    MessageWindow(GameShell& shell, const std::vector<std::wstring>& lines);

    void AddYesButton();
    void AddNoButton();

    // Also gives the keyboard focus back to the screen that hosts windows.
    void Close() override;
    void KeyDown(int key) override;

    AnswerEvent YesEvent;
    AnswerEvent NoEvent;

    static constexpr int kWidth = 370;

private:
    GameButton* AddAnswerButton(const std::string& textKey);
    void OnYes(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnNo(GUI::Control* sender, GUI::MouseEventParams& params);
    void AnswerYes();
    void AnswerNo();

    GameShell& mShell;
    int mLayoutY = 0;
};

}  // namespace Lumo
