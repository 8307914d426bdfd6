/*
 * Asks for a new player's name in a fixed 350 by 400 window. The constructor builds the field, a
 * centred prompt and the OK and Back buttons. The field is owned here and is added to the window
 * only while it is attached; attaching and showing both give it the keyboard focus. Both buttons
 * run OnNameEntered, which tells them apart by sender, and Enter in the field takes the same path
 * through AcceptName. The result stays CANCELLED unless a name that is not empty is accepted.
 */
#include "game/menu/SelectPlayerNameWindow.h"

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/profile/PlayerName.h"
#include "game/shell/GameShell.h"
#include "game/toolkit/GameButton.h"
#include "platform/window/VirtualKeys.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/Label.h"

namespace Lumo {

namespace {

constexpr int kNameWindowWidth = 350;
constexpr int kNameWindowHeight = 400;
constexpr int kPromptY = 75;
const Rect kEditRect(85, 120, 180, 50);
// The frame reaches 20 pixels left and right of the field, 10 above and below.
const Rect kEditFrameRect(65, 110, 220, 70);
constexpr int kOkButtonY = 220;
constexpr int kNameButtonHeight = 50;
constexpr int kNameButtonGap = 5;

}  // namespace

SelectPlayerNameWindow::SelectPlayerNameWindow(GameShell& shell)
    : mShell(shell), mEdit(std::make_unique<EditWidget>(this)), mEditFrame(ResCatalog::border) {
    // Keeps the window's position and sets its size to 350 by 400.
    GameWindow::Resize(mX, mY, kNameWindowWidth, kNameWindowHeight);
    mCloseMode = CLOSE_DELETE;
    SetTitle(mShell.GetText("IDS_INFO"));

    Font* font = ResCatalog::FONT_HOBOSTD18;
    if (font != nullptr) {
        mEdit->SetFont(font, font);
    }
    mEdit->SetColor(0, Color(0, 0, 0, 0));
    mEdit->SetColor(1, Color(0, 0, 0, 0));
    mEdit->SetColor(2, kTextColor);
    mEdit->SetColor(3, kTextColor);
    mEdit->SetColor(4, Color(255, 214, 108, 255));
    mEdit->ResizeRect(kEditRect);

    auto* prompt = new GUI::Label(mShell.GetText("IDS_ENTER_NAME"));
    prompt->SetTextColor(kTextColor);
    // The prompt is centred: a 150-pixel label starts at x 100.
    prompt->Move((kNameWindowWidth - prompt->mWidth) / 2, kPromptY);
    GUI::Control::AddChild(prompt);

    Image* buttonPicture = ResCatalog::button_green_norm;
    const int buttonWidth = buttonPicture != nullptr ? buttonPicture->GetWidth() : 0;
    // The buttons are centred: a 200-pixel picture gives x 75. Without a picture the width is 0
    // and x is 175.
    mNextButtonX = kNameWindowWidth / 2 - buttonWidth / 2;
    mNextButtonY = kOkButtonY;
    mButtonWidth = buttonWidth;
    mButtonHeight = kNameButtonHeight;
    mButtonGap = kNameButtonGap;
    mOkButton = AddButton(mShell.GetText("IDS_OK"));
    mBackButton = AddButton(mShell.GetText("IDS_BACK"));
    for (GameButton* button : {mOkButton, mBackButton}) {
        // Both buttons share one handler, which tells Back apart by its sender.
        button->Clicked.Connect(this, &SelectPlayerNameWindow::OnNameEntered);
        button->MouseEntered.Connect(this, &SelectPlayerNameWindow::OnButtonPointerEnter);
    }
}

// The field leaves the window when it is destroyed.
SelectPlayerNameWindow::~SelectPlayerNameWindow() = default;

std::wstring SelectPlayerNameWindow::GetEnteredName() const {
    return mEdit->mText;
}

void SelectPlayerNameWindow::OnAttached(WidgetManager* manager) {
    GameWindow::OnAttached(manager);
    WidgetContainer::AddChild(mEdit.get());
    if (mWidgetManager != nullptr) {
        // Focus goes to the field, so typing reaches it without a click.
        mWidgetManager->SetFocus(mEdit.get());
    }
}

void SelectPlayerNameWindow::OnDetached(WidgetManager* manager) {
    GameWindow::OnDetached(manager);
    // The field leaves the window here and is added again on the next attach.
    WidgetContainer::RemoveChild(mEdit.get());
}

void SelectPlayerNameWindow::Show() {
    GameWindow::Show();
    mEdit->SetVisible(true);
    if (mWidgetManager != nullptr) {
        mWidgetManager->SetFocus(mEdit.get());
    }
}

void SelectPlayerNameWindow::Draw(Graphics& g) {
    GameWindow::Draw(g);
    if (mEditFrame != nullptr) {
        g.DrawImageBox3x3(mEditFrame, kEditFrameRect);
    }
}

void SelectPlayerNameWindow::OnNameEntered(GUI::Control* sender, GUI::MouseEventParams&) {
    // Set first, so only an accepted name turns the result into NAME_ACCEPTED.
    mResult = CANCELLED;
    mShell.GetApp().PlaySoundId(ResCatalog::SOUND_button_press);
    if (sender == mBackButton) {
        Close();
    } else {
        AcceptName();
    }
}

void SelectPlayerNameWindow::AcceptName() {
    if (mEdit->mText.empty()) {
        // A press on OK gave the button the keyboard focus; the field keeps
        // it, so that the name can be typed at once.
        if (mWidgetManager != nullptr) {
            mWidgetManager->SetFocus(mEdit.get());
        }
        return;
    }
    mResult = NAME_ACCEPTED;
    Close();
}

void SelectPlayerNameWindow::EditKeyPressed(int, int key) {
    if (key == Platform::VirtualKey::Return) {
        // Enter does what the OK button does: it plays the press sound, resets the result and
        // tries the name.
        mResult = CANCELLED;
        mShell.GetApp().PlaySoundId(ResCatalog::SOUND_button_press);
        AcceptName();
    }
}

bool SelectPlayerNameWindow::AcceptChar(int, wchar_t character) {
    // Blanks are refused, and so is any character once the text has reached the length limit, so
    // typing never makes the name longer than the limit.
    if (character == L' ' || mEdit->mText.size() >= kMaxPlayerNameLength) {
        return false;
    }
    // Any other character is taken if the field counts it as part of a word.
    return mEdit->IsWordChar(character);
}

void SelectPlayerNameWindow::OnButtonPointerEnter(GUI::Control*, GUI::MouseMotionEventParams&) {
    mShell.GetApp().PlaySoundId(ResCatalog::SOUND_focus);
}

}  // namespace Lumo
