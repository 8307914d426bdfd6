/*
 * Runs the main menu screen over a MainMenuScene. LoadLayout reads the layout XML into moving
 * wheel buttons with their slots, the player button, the star spot and scene animations.
 * OnAttached starts music, adds the buttons, sizes the four windows and makes sure a player is
 * loaded. Button presses open a window and set mPending; each Update then steps every button's
 * target slot down until the pending button stands in slot 0, and HighlightButton moves it beside
 * its window. mPending (-1 when idle), mWindowOpen and mSlots are the state these methods share;
 * OnDetached drops the buttons so the next attach rebuilds them.
 */
#include "game/menu/MainMenuScreen.h"

#include <algorithm>
#include <iostream>

#include "assets/MusicInterface.h"
#include "assets/SoundManager.h"
#include "catalog/ResCatalog.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/Credits.h"
#include "game/menu/HowTo.h"
#include "game/menu/MenuWindowLayout.h"
#include "game/menu/Scores.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "game/shell/GameShell.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/PixelAlpha.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

// In each buttons element the seventh button becomes the player button rather than a wheel button.
constexpr int kPlayerButtonCounter = 6;
// Entry places run from the last layout slot, stepping 50 left and 100 down per button. If that
// slot is (400, 500), button 1 starts at (350, 600) and button 2 at (300, 700).
constexpr int kEntryStepX = -50;
constexpr int kEntryStepY = 100;
constexpr int kPlayerButtonExtraWidth = 50;
constexpr int kPlatePadding = 40;
constexpr int kPlateHeight = 50;
const Color kPlateTextColor(112, 24, 0);

// The player button: the green pictures stretched over its wider bounds.
class PlayerButton : public GameButton {
public:
    // The three state pictures are wired up first, and SetState then applies the picture for the
    // current state. The font is replaced only when it is loaded.
    explicit PlayerButton(const std::wstring& label)
        : GameButton(label),
          mNormal(ResCatalog::button_green_norm, true),
          mPressed(ResCatalog::button_green_press, true),
          mGlow(ResCatalog::button_green_glow, true) {
        mRenderer.mStateImages[NORMAL] = &mNormal;
        mRenderer.mStateImages[PRESSED] = &mPressed;
        mRenderer.mStateImages[HOVER] = &mGlow;
        if (Font* font = ResCatalog::FONT_HOBOSTD18) {
            mRenderer.mFont = font;
        }
        SetState(mState);
    }

private:
    GUI::ControlImage mNormal;
    GUI::ControlImage mPressed;
    GUI::ControlImage mGlow;
};

}  // namespace

// Each window is built with this screen as its owner. They stay alive across attach and detach and
// are only added as children when shown.
MainMenuScreen::MainMenuScreen(GameAppBase* app)
    : mApp(app),
      mChangePlayer(std::make_unique<ChangePlayer>(this)),
      mCredits(std::make_unique<Credits>(this)),
      mHowTo(std::make_unique<HowTo>(this)),
      mScores(std::make_unique<Scores>(this)) {}

// Windows still attached are removed from the child list before the owning pointers free them.
MainMenuScreen::~MainMenuScreen() {
    RemoveWindows();
}

// Out-of-range indexes, including -1 and CHANGE_PLAYER when there are fewer buttons, give null,
// which TurnWheel treats as nothing to turn to.
MovingButtonWidget* MainMenuScreen::GetMovingButton(int index) const {
    return index >= 0 && index < CountMovingButtons() ? mMovingButtons[index].get() : nullptr;
}

void MainMenuScreen::PlaySound(int soundId) {
    if (mApp != nullptr) {
        mApp->PlaySoundId(soundId);
    }
}

void MainMenuScreen::LoadResources() {
    mApp->LoadMainMenuGroup();
    mScene.AddClouds();
}

void MainMenuScreen::FreeResources() {
    mApp->DeleteGroups(kGroup);
    mScene.RemoveClouds();
}

// Clearing first keeps a reload from piling new buttons and slots onto old ones. A failed open
// returns false with both lists left empty.
bool MainMenuScreen::LoadLayout() {
    mSlots.clear();
    mMovingButtons.clear();
    TiXmlDocument document(true);
    const TiXmlElement* root =
        OpenMenuLayout(document, mLayoutFile, "the main menu has no buttons");
    if (root == nullptr) {
        return false;
    }
    // Only the first spot element is read.
    if (const TiXmlElement* spot = root->FirstChildElement("spot")) {
        mScene.SetStarPosition(IntAttribute(*spot, "x", 0), IntAttribute(*spot, "y", 0));
    }
    // ReadButtons starts its counter at 0 for every buttons element, so a second element numbers
    // its buttons from 0 again.
    for (const TiXmlElement* buttons = root->FirstChildElement("buttons"); buttons != nullptr;
         buttons = buttons->NextSiblingElement("buttons")) {
        ReadButtons(*buttons);
    }
    const TiXmlElement* animations = root->FirstChildElement("animations");
    for (const TiXmlElement* animation =
             animations != nullptr ? animations->FirstChildElement("animation") : nullptr;
         animation != nullptr; animation = animation->NextSiblingElement("animation")) {
        std::string error;
        if (!mScene.AddAnimation(*animation, error)) {
            std::cerr << mLayoutFile << ": an animation is left out: " << error << "\n";
        }
    }
    // With fewer than six buttons, each button's slot is its own index, nothing slides in, and the
    // load still counts as a success.
    if (!CanTurnWheel()) {
        std::cerr << mLayoutFile << ": the wheel needs " << kWheelButtons
                  << " moving buttons and finds " << mMovingButtons.size()
                  << "; the buttons stay where they are\n";
        for (size_t k = 0; k < mMovingButtons.size(); ++k) {
            mMovingButtons[k]->mReachedSlot = mMovingButtons[k]->mTargetSlot = static_cast<int>(k);
        }
        return true;
    }
    PlaceButtonsForEntry();
    return true;
}

void MainMenuScreen::ReadButtons(const TiXmlElement& buttons) {
    // Elements 0 to 5 become wheel buttons with ids 0 to 5, and element 6 becomes the player
    // button. Counting then continues at 7, so an eighth element would get id 7.
    int counter = 0;
    for (const TiXmlElement* button = buttons.FirstChildElement("button"); button != nullptr;
         button = button->NextSiblingElement("button")) {
        const int x = IntAttribute(*button, "x", 0);
        const int y = IntAttribute(*button, "y", 0);
        const std::wstring label = mApp->GetText(TextAttribute(*button, "text"));
        if (counter == kPlayerButtonCounter) {
            MakePlayerButton(x, y, label);
            counter = CHANGE_PLAYER;
        } else {
            AddMovingButton(counter, x, y, label);
            ++counter;
        }
    }
}

void MainMenuScreen::AddMovingButton(int id, int x, int y, const std::wstring& label) {
    // Every button shares the screen's slot list. The button's position in mMovingButtons matches
    // its slot index, since both are appended together.
    auto button = std::make_unique<MovingButtonWidget>(id, this, &mSlots);
    button->SetFont(ResCatalog::FONT_HOBOSTD18);
    button->SetColor(0, Color(255, 255, 0, 255));
    button->SetColor(1, Color(255, 255, 255, 255));
    button->mButtonImage = ResCatalog::button_07_norm;
    button->mOverImage = ResCatalog::button_07_hl;
    button->mDownImage = ResCatalog::button_07_press;
    button->mLabel = label;
    button->Resize(x, y, WidthOf(ResCatalog::button_07_norm), HeightOf(ResCatalog::button_07_norm));
    mMovingButtons.push_back(std::move(button));
    mSlots.emplace_back(x, y);
}

void MainMenuScreen::MakePlayerButton(int x, int y, const std::wstring& label) {
    // A new player button replaces the old one, which is first taken out of the widget tree.
    if (mPlayerButton != nullptr) {
        RemoveChild(mPlayerButton.get());
    }
    auto button = std::make_unique<PlayerButton>(label);
    Image* normal = ResCatalog::button_green_norm;
    // The button is 50 pixels wider than its picture, which PlayerButton stretches to fit.
    button->SetBounds(x, y, WidthOf(normal) + kPlayerButtonExtraWidth, HeightOf(normal));
    button->Show();
    button->Clicked.Connect(this, &MainMenuScreen::OnPlayerButtonClicked);
    mPlayerButton = std::move(button);
}

void MainMenuScreen::PlaceButtonsForEntry() {
    // Reached only when there are at least six buttons, so mSlots is not empty. The entry places
    // become slots 6 to 11 after the six layout slots.
    const std::pair<int, int> last = mSlots.back();
    for (int k = 0; k < CountMovingButtons(); ++k) {
        const int x = last.first + kEntryStepX * k;
        const int y = last.second + kEntryStepY * k;
        mMovingButtons[static_cast<size_t>(k)]->Move(x, y);
        mSlots.emplace_back(x, y);
        // Five steps of the wheel bring button k from here to slot k.
        mMovingButtons[static_cast<size_t>(k)]->mReachedSlot = k + MovingButtonWidget::kWrapSlot;
        mMovingButtons[static_cast<size_t>(k)]->mTargetSlot = k + MovingButtonWidget::kWrapSlot;
    }
}

// Layout buttons are added as children only here, after the window manager knows this screen hosts
// it.
void MainMenuScreen::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    WindowManager::OnHostScreenAttached(this);
    if (mApp == nullptr) {
        return;
    }
    if (SoundManager* sounds = mApp->GetResourceSoundManager()) {
        sounds->StopAllSounds();
    }
    if (mApp->mMusicInterface != nullptr &&
        !mApp->mMusicInterface->IsPlaying(GameShell::kMainMenuTrack)) {
        mApp->PlayMusic(GameShell::kMainMenuTrack);
    }
    mWindowOpen = false;
    // OnDetached clears the buttons, so each attach reads the layout again. A failed read leaves
    // the list empty and is retried on the next attach.
    if (mMovingButtons.empty()) {
        LoadLayout();
    }
    for (auto& button : mMovingButtons) {
        AddChild(button.get());
    }
    if (mPlayerButton != nullptr) {
        AddChild(mPlayerButton.get());
    }
    // Player, credits and scores windows share one rectangle; how-to starts 20 pixels higher and
    // is 20 pixels taller.
    const Rect windowRect(280, 280, mWidth - 280, mHeight / 2 + 20);
    mChangePlayer->ResizeRect(windowRect);
    mCredits->ResizeRect(windowRect);
    mScores->ResizeRect(windowRect);
    mHowTo->Resize(280, 260, mWidth - 280, mHeight / 2 + 40);
    if (!mChangePlayer->HasLayout()) {
        mChangePlayer->LoadLayout();
    }
    mChangePlayer->FillPlayerList();
    if (PlayerProfile::GetInstance().GetName().empty()) {
        ChooseStartingPlayer();
    }
    // PLAY as the pending entry makes the wheel slide the buttons in until button 0 stands in slot
    // 0.
    mPending = PLAY;
    mScene.Start();
}

void MainMenuScreen::ChooseStartingPlayer() {
    std::string stored;
    std::wstring name;
    // -1 means no listed player matched. That case, or a profile that fails to load, opens the
    // player window instead.
    int line = -1;
    // The setting becomes a file name: only a name of the player-name rule
    // is looked up, and the list's own spelling is loaded, since file names
    // tell letter case apart and the lookup does not.
    if (mApp->FetchSettingString(ChangePlayer::kLastPlayerSetting, stored) &&
        PlayerNameFromUtf8(stored, name)) {
        line = mChangePlayer->FindPlayer(name);
    }
    if (line < 0 || !PlayerProfile::GetInstance().Load(mChangePlayer->GetPlayer(line))) {
        ButtonReleased(CHANGE_PLAYER);
    }
}

// The player button is destroyed and the wheel buttons are forgotten, so nothing from this layout
// survives into the next attach.
void MainMenuScreen::OnDetached(WidgetManager* manager) {
    WindowManager::OnHostScreenDetached(this);
    if (mApp != nullptr) {
        if (SoundManager* sounds = mApp->GetResourceSoundManager()) {
            sounds->StopAllSounds();
        }
    }
    if (mPlayerButton != nullptr) {
        RemoveChild(mPlayerButton.get());
        mPlayerButton.reset();
    }
    for (auto& button : mMovingButtons) {
        RemoveChild(button.get());
    }
    mMovingButtons.clear();
    RemoveWindows();
    mWindowOpen = false;
    mScene.ClearAnimations();
    Widget::OnDetached(manager);
}

// Only the windows currently shown as children are removed.
void MainMenuScreen::RemoveWindows() {
    for (Widget* window :
         {static_cast<Widget*>(mChangePlayer.get()), static_cast<Widget*>(mCredits.get()),
          static_cast<Widget*>(mHowTo.get()), static_cast<Widget*>(mScores.get())}) {
        if (HasChild(window)) {
            RemoveChild(window);
        }
    }
}

// Widgets update before the wheel, so buttons finish their steps before TurnWheel checks
// HasArrived. The screen is invalidated on every update.
void MainMenuScreen::Update() {
    Widget::Update();
    TurnWheel();
    mScene.Update(mUpdateCount);
    Invalidate();
}

// CHANGE_PLAYER has no wheel button, so it never turns the wheel. Each time the chosen button has
// arrived outside slot 0, every button's target drops by one and it starts a step. A button at
// slot 3 therefore needs three rounds.
void MainMenuScreen::TurnWheel() {
    if (mPending == -1 || mPending == CHANGE_PLAYER || !CanTurnWheel()) {
        return;
    }
    MovingButtonWidget* chosen = GetMovingButton(mPending);
    if (chosen == nullptr) {
        mPending = -1;
        return;
    }
    // Only a button standing in its slot counts: one still on its way has
    // no slot yet, even when it is heading out of the first one.
    if (!chosen->HasArrived()) {
        return;
    }
    if (chosen->mReachedSlot != 0) {
        for (auto& button : mMovingButtons) {
            --button->mTargetSlot;
            button->StartStep();
        }
        return;
    }
    // Play opens no window, so its button keeps the wheel look when it reaches slot 0.
    if (mPending != PLAY) {
        HighlightButton(mPending);
    }
    mPending = -1;
}

void MainMenuScreen::UpdateSmooth(float amount) {
    mScene.UpdateSmooth(amount);
}

void MainMenuScreen::Draw(Graphics& g) {
    mScene.Draw(g, mWidth, mHeight, mUpdateCount, mWindowOpen);
    DrawPlayerPlate(g);
}

// The plate sits left of the player button, is as wide as the name plus 40, is 50 pixels tall, and
// is centered vertically on the button. The name is placed at the plate's middle.
void MainMenuScreen::DrawPlayerPlate(Graphics& g) {
    const std::wstring& name = PlayerProfile::GetInstance().GetName();
    Font* font = ResCatalog::FONT_HOBOSTD18;
    if (name.empty() || mPlayerButton == nullptr || font == nullptr) {
        return;
    }
    g.SetColor(kPlateTextColor);
    g.SetFont(font);
    const int width = g.TextWidth(name) + kPlatePadding;
    const Rect plate(mPlayerButton->mX - width,
                     mPlayerButton->mY + mPlayerButton->mHeight / 2 - kPlateHeight / 2, width,
                     kPlateHeight);
    if (Image* border = ResCatalog::IMAGE_GUI_GBORDER) {
        g.DrawImageBox3x3(border, plate);
    }
    g.DrawStringColored(name, plate.mX + width / 2, plate.mY + 37, -1, 0);
}

// Only click codes 1 and 2 count. The backdrop's position matches Draw's bottom-right placement,
// so the click is turned into backdrop pixel coordinates.
void MainMenuScreen::MouseDown(int x, int y, int clickCode) {
    if ((clickCode != 1 && clickCode != 2) || !mWindowOpen) {
        return;
    }
    Image* backdrop = ResCatalog::drop_window;
    if (backdrop != nullptr) {
        const int left = mWidth - backdrop->GetWidth();
        const int top = mHeight - backdrop->GetHeight();
        if (Lumo::IsOpaqueAt(*backdrop, x - left, y - top)) {
            return;
        }
    }
    CloseWindows();
    mPending = PLAY;
}

void MainMenuScreen::ButtonReleased(int id) {
    // The sound plays even when the press is refused because the player window is open.
    PlaySound(ResCatalog::SOUND_button_press);
    const bool windowWasOpen = mWindowOpen;
    if (!CloseWindows()) {
        return;
    }
    // Every id except PLAY and QUIT marks a window as open, including OPTIONS, whose dialog is
    // opened by the application.
    mWindowOpen = true;
    switch (id) {
        case PLAY:
        case QUIT:
            mWindowOpen = false;
            break;
        case HOW_TO:
            AddChild(mHowTo.get());
            break;
        case OPTIONS:
            // Replace keeps a single options-closed handler even after repeated presses.
            mApp->GetOptionsClosedEvent().Replace(this, &MainMenuScreen::OnOptionsClosed);
            break;
        case SCORES:
            AddChild(mScores.get());
            break;
        case CREDITS:
            AddChild(mCredits.get());
            break;
        case CHANGE_PLAYER:
            AddChild(mChangePlayer.get());
            break;
        default:
            break;
    }
    mApp->OnMainMenuButton(id);
    if (id != CHANGE_PLAYER && id != QUIT) {
        mPending = id;
    } else if (mPending != -1 || windowWasOpen) {
        // The window the wheel was turning to, or stood at, has just been
        // closed: the wheel heads back to play, as whenever a window closes,
        // instead of keeping a chosen button's place without its window.
        mPending = PLAY;
    }
}

// A parent on the player window means it is shown. It then blocks every other button until it
// closes through CloseWindow.
bool MainMenuScreen::CloseWindows() {
    if (mChangePlayer->mParent != nullptr) {
        return false;
    }
    // Restores the wheel looks and clears mWindowOpen before the windows and options are closed.
    HighlightButton(-1);
    RemoveWindows();
    mApp->CloseOptions();
    return true;
}

void MainMenuScreen::CloseWindow(Widget* window) {
    if (HasChild(window)) {
        RemoveChild(window);
    }
    HighlightButton(-1);
    mPending = PLAY;
}

// A button counts as chosen when its picture is the chosen look, so a missing chosen look makes
// none count. A button that already has the look keeps it and leaves mWindowOpen false.
void MainMenuScreen::HighlightButton(int id) {
    mWindowOpen = false;
    Image* chosenLook = ResCatalog::button_08_norm;
    for (auto& button : mMovingButtons) {
        const bool chosen = chosenLook != nullptr && button->mButtonImage == chosenLook;
        if (button->mId == id) {
            if (!chosen) {
                button->mButtonImage = chosenLook;
                button->mOverImage = nullptr;
                button->mDownImage = nullptr;
                button->Resize(kChosenX, kChosenY, WidthOf(chosenLook), HeightOf(chosenLook));
                mWindowOpen = true;
            }
            continue;
        }
        if (chosen) {
            // Back to the slot it left for the chosen place.
            const size_t slot = static_cast<size_t>(std::max(button->mTargetSlot, 0));
            if (slot < mSlots.size()) {
                button->Move(mSlots[slot].first, mSlots[slot].second);
            }
        }
        // Every button except the highlighted one gets the wheel look again and keeps its
        // position.
        button->mButtonImage = ResCatalog::button_07_norm;
        button->mOverImage = ResCatalog::button_07_hl;
        button->mDownImage = ResCatalog::button_07_press;
        button->Resize(button->mX, button->mY, WidthOf(ResCatalog::button_07_norm),
                       HeightOf(ResCatalog::button_07_norm));
    }
    // Play never counts as having a window open.
    if (id == PLAY) {
        mWindowOpen = false;
    }
}

void MainMenuScreen::OnOptionsClosed(GameShell*, Ext::EventParams&) {
    HighlightButton(-1);
    mPending = PLAY;
}

void MainMenuScreen::OnPlayerButtonClicked(GUI::Control* sender, GUI::MouseEventParams&) {
    // Only clicks from the current player button open the player window.
    if (sender != nullptr && sender == mPlayerButton.get()) {
        ButtonReleased(CHANGE_PLAYER);
    }
}

}  // namespace Lumo
