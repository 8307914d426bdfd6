/*
 * Builds the yes/no dialog. The constructor lays out the title and the centred lines and places
 * the button column below them. Each answer button grows the window to end one button height below
 * the next button place. An answer closes the window, hands the keyboard focus back to the current
 * screen and then raises YesEvent or NoEvent.
 */
#include "game/toolkit/MessageWindow.h"

#include "app/LumoAppBase.h"
#include "game/shell/GameShell.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "platform/window/VirtualKeys.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

constexpr int kMessageFirstLineY = 70;
constexpr int kMessageLineGap = 5;
constexpr int kMessageGapAboveButtons = 10;
constexpr int kMessageButtonX = 100;
constexpr int kMessageButtonWidth = 180;
constexpr int kMessageButtonHeight = 60;
constexpr int kMessageButtonGap = 10;

}  // namespace

MessageWindow::MessageWindow(GameShell& shell, const std::vector<std::wstring>& lines)
    : mShell(shell) {
    // The width is set first so the title and lines are centred across the 370 px window.
    GameWindow::Resize(mX, mY, kWidth, 0);
    mCloseMode = CLOSE_DELETE;
    SetTitle(mShell.GetText("IDS_INFO"));
    int y = AddCentredLines(lines, kMessageFirstLineY, kMessageLineGap);
    y += kMessageGapAboveButtons;
    mNextButtonX = kMessageButtonX;
    mNextButtonY = y;
    mButtonWidth = kMessageButtonWidth;
    mButtonHeight = kMessageButtonHeight;
    mButtonGap = kMessageButtonGap;
    mLayoutY = y;
    // For two 20 px lines, y is 70 + 25 + 25 + 10 = 130, so the window is 190 high before any
    // button.
    GameWindow::Resize(mX, mY, kWidth, y + kMessageButtonHeight);
}

GameButton* MessageWindow::AddAnswerButton(const std::string& textKey) {
    GameButton* button = AddButton(mShell.GetText(textKey));
    mLayoutY = mNextButtonY;
    // From y 130, a yes button moves the next place to 200 and the height to 260; a no button
    // after it gives 270 and 330.
    GameWindow::Resize(mX, mY, mWidth, mLayoutY + kMessageButtonHeight);
    return button;
}

void MessageWindow::AddYesButton() {
    AddAnswerButton("IDS_YES")->Clicked.Connect(this, &MessageWindow::OnYes);
}

void MessageWindow::AddNoButton() {
    AddAnswerButton("IDS_NO")->Clicked.Connect(this, &MessageWindow::OnNo);
}

void MessageWindow::OnYes(GUI::Control*, GUI::MouseEventParams&) {
    AnswerYes();
}

void MessageWindow::OnNo(GUI::Control*, GUI::MouseEventParams&) {
    AnswerNo();
}

// The window is only deleted after the update, so it may raise after closing.
void MessageWindow::AnswerYes() {
    Close();
    YesEvent.Raise(this, Ext::EventParams{});
}

void MessageWindow::AnswerNo() {
    Close();
    NoEvent.Raise(this, Ext::EventParams{});
}

void MessageWindow::Close() {
    GameWindow::Close();
    WindowManager* manager = WindowManager::GetInstance();
    WidgetManager* root = mShell.GetApp().mWidgetManager;
    // A question closed because its screen left finds no screen to hand the
    // keys back to; the focus then stays where the screen change put it.
    if (manager != nullptr && root != nullptr && manager->GetCurrentScreen() != nullptr) {
        root->SetFocus(manager->GetCurrentScreen());
    }
}

void MessageWindow::KeyDown(int key) {
    // Other keys, and keys whose answer has no handler, are ignored and not passed to the base
    // window.
    if (key == Platform::VirtualKey::Escape && NoEvent.HasConnections()) {
        AnswerNo();
    } else if (key == Platform::VirtualKey::Return && YesEvent.HasConnections()) {
        AnswerYes();
    }
}

}  // namespace Lumo
