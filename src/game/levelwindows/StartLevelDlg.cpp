/*
 * The start-of-level window. The constructor lays out the centred description lines, then the OK
 * and shop buttons on one row below them. It also builds the game shop, the shop hints, the
 * pending hint queue and the new-upgrade notice, all owned here. The shop and the notice become
 * children of the current screen, not of the window, only while they are up. For that reason the
 * destructor and OnDetached take them off the screen, and their callbacks remove them and make the
 * window visible again. Show dims the level through the host's queue. Update shows the notice or
 * offers buying hints, and Close restores the brightness, returns the focus and moves the score
 * bar away.
 */
#include "game/levelwindows/StartLevelDlg.h"

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TextMgr.h"
#include "game/hints/BuyingHints.h"
#include "game/hints/TutorialShopHints.h"
#include "game/levelwindows/LevelWindowHost.h"
#include "game/levelwindows/NewUpgradeDialog.h"
#include "game/levelwindows/SetBrightnessFactorCmd.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameShell.h"
#include "game/shop/ShopScreen.h"
#include "game/toolkit/EmergeEffect.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "render/Image.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/ControlImage.h"

namespace Lumo {

namespace {

// The description lines start at y 75, 5 pixels apart. The window extends 120 pixels below the
// button row's top.
constexpr int kStartFirstLineY = 75;
constexpr int kStartLineGap = 5;
constexpr int kStartGapAboveButtons = 5;
constexpr int kHeightBelowButtons = 120;
constexpr int kOkButtonX = 260;
constexpr int kShopButtonX = 100;
constexpr int kStartButtonHeight = 50;
constexpr float kStartBright = 1.0f;
constexpr float kStartHintDelay = 0.5f;
constexpr float kStartSecondsPerUpdate = 0.01f;
constexpr const char* kGameShopLayout = "properties/gameshop.xml";
// Handed to DisplaceTodayScoreBar when the window closes.
const Point kScoreBarDisplaced(30, 8);

// A game button in the green look of the game's dialog buttons.
class GreenButton : public GameButton {
public:
    // The three images are members, so they live as long as the button; the renderer's state slots
    // point at them. The current state and the text alignment are applied again after the images
    // are set.
    explicit GreenButton(const std::wstring& text)
        : GameButton(text),
          mNormal(ResCatalog::button_green_norm, true),
          mPressed(ResCatalog::button_green_press, true),
          mHover(ResCatalog::button_green_glow, true) {
        mRenderer.mStateImages[NORMAL] = &mNormal;
        mRenderer.mStateImages[PRESSED] = &mPressed;
        mRenderer.mStateImages[HOVER] = &mHover;
        SetState(mState);
        SetTextOffset(Point(-2, -2));
        SetTextAlign(mTextAlign);
    }

private:
    GUI::ControlImage mNormal;
    GUI::ControlImage mPressed;
    GUI::ControlImage mHover;
};

// Without a host, the command is deleted here, so callers never free it themselves. With a host,
// it joins the interface queue, which runs while the level is paused.
void QueueOnHost(AbstractCommand* command) {
    if (LevelWindowHost* host = LevelWindowHost::GetInstance()) {
        host->GetInterfaceQueue().Add(command);
    } else {
        delete command;
    }
}

// Null without a window manager. Every caller treats that as nothing to do.
Widget* CurrentScreen() {
    WindowManager* manager = WindowManager::GetInstance();
    return manager != nullptr ? manager->GetCurrentScreen() : nullptr;
}

}  // namespace

// The window is first given height 0. AddCentredLines returns the y below the last line: if it
// returns 200, the button row sits at 205 and the window is 325 tall.
StartLevelDlg::StartLevelDlg(GameShell& shell, const std::vector<std::wstring>& lines)
    : mShell(shell) {
    GameWindow::Resize(mX, mY, kWidth, 0);
    mCloseMode = CLOSE_DELETE;
    SetTitle(mShell.GetText("IDS_INFO"));
    int y = AddCentredLines(lines, kStartFirstLineY, kStartLineGap);
    y += kStartGapAboveButtons;
    GameWindow::Resize(mX, mY, kWidth, y + kHeightBelowButtons);

    // Both buttons take the width of the green normal image.
    const int buttonWidth = WidthOf(ResCatalog::button_green_norm);
    mNextButtonX = kOkButtonX;
    mNextButtonY = y;
    mButtonWidth = buttonWidth;
    mButtonHeight = kStartButtonHeight;
    mOkButton = AddButton(mShell.GetText("IDS_OK"));
    mOkButton->Clicked.Connect(this, &StartLevelDlg::OnOkClicked);
    mOkButton->MouseEntered.Connect(this, &StartLevelDlg::OnButtonHover);

    // This button does not go through AddButton, so its place is set with SetBounds and it is
    // added as a child by hand.
    mShopButton = new GreenButton(mShell.GetText("IDS_GAME_SHOP"));
    mShopButton->SetBounds(kShopButtonX, y, buttonWidth, kStartButtonHeight);
    mShopButton->Clicked.Connect(this, &StartLevelDlg::OnShopButton);
    mShopButton->MouseEntered.Connect(this, &StartLevelDlg::OnButtonHover);
    GUI::Control::AddChild(mShopButton);
    mShopButton->Show();

    mGameShop = std::make_unique<ShopScreen>(ShopScreen::kGameShop);
    mGameShop->SetLayoutFile(kGameShopLayout);
    mGameShop->Bought.Connect(
        [this](ShopScreen*, ShopScreen::Purchase& bought) {
            OnGameItemBought(bought.pageIndex, bought.itemIndex);
        },
        this);
    mGameShop->Closed.Connect([this](ShopScreen*, Ext::EventParams&) { OnGameShopClosed(); }, this);
    mShopHints = std::make_unique<TutorialShopHints>(mShell);
    mGameShop->SetHints(mShopHints.get());
    mHints = MakePendingHints(mShell);
    // The notice's second button, which never shows, is labelled "IDS_GAME_SHOP".
    const TextMgr* texts = TextMgr::GetInstance();
    mNotice = std::make_unique<NewUpgradeDialog>(
        static_cast<int>(texts != nullptr ? texts->FindKey("IDS_GAME_SHOP") : TextMgr::kNoKey));
    mNotice->Answered.Connect([this](NewUpgradeDialog*, bool& open) { OnNoticeAnswered(open); },
                              this);
}

// The shop and the notice are owned here, so they are taken off the current screen before the
// unique_ptrs free them.
StartLevelDlg::~StartLevelDlg() {
    RemoveFromScreen(mGameShop.get());
    RemoveFromScreen(mNotice.get());
}

void StartLevelDlg::PlaySound(int soundId) {
    mShell.GetApp().PlaySoundId(soundId);
}

// The shop button is enabled again on every Show. It is disabled only when the shop's page 0 has
// no items.
void StartLevelDlg::Show() {
    GameWindow::Show();
    mShopButton->SetEnabled(true);
    if (const ShopCatalogue* shop = ConfigMgr::CurrentGameShop()) {
        if (shop->GetPageItemCount(0) == 0) {
            mShopButton->SetEnabled(false);
        }
        QueueOnHost(new SetBrightnessFactorCmd(kDimmed, kFadeSeconds));
    }
}

// A forced purchase opens the shop only while no new-items notice is pending. Otherwise the notice
// comes first, through Update.
void StartLevelDlg::OnEffectFinished() {
    const PlayerProfile& profile = PlayerProfile::GetInstance();
    if (!profile.mNewGameItems && profile.FindFirstForcedItem(ShopScreen::kGameShop) != nullptr) {
        OpenGameShop();
    }
}

// While the flag is set, each update calls ShowNewUpgradeNotice, which returns early once the
// notice is on the screen. The hints wait until the flag is cleared.
void StartLevelDlg::Update() {
    GameWindow::Update();
    if (PlayerProfile::GetInstance().mNewGameItems) {
        ShowNewUpgradeNotice();
        return;
    }
    OfferBuyingHints();
}

// The hints advance by 0.01 s per full update; a fraction of 0.5 gives 0.005 s.
void StartLevelDlg::UpdateSmooth(float fraction) {
    mHints->Tick(fraction * kStartSecondsPerUpdate);
}

bool StartLevelDlg::IsNoticeUp() const {
    Widget* screen = CurrentScreen();
    return screen != nullptr && screen->HasChild(mNotice.get());
}

bool StartLevelDlg::IsShopUp() const {
    Widget* screen = CurrentScreen();
    return screen != nullptr && screen->HasChild(mGameShop.get());
}

// Does nothing when the widget is not on the current screen.
void StartLevelDlg::RemoveFromScreen(Widget* widget) {
    Widget* screen = CurrentScreen();
    if (screen != nullptr && widget != nullptr && screen->HasChild(widget)) {
        screen->RemoveChild(widget);
    }
}

// The hints point at the shop button's centre in the window's parent coordinates. For a window at
// (150, 100) and a 160 by 50 button at (100, 205), that is (330, 330). Without a level target, the
// level id passed on is -1. isQueued lets ChooseBuyingHints see which hints are already pending in
// mHints.
void StartLevelDlg::OfferBuyingHints() {
    const bool effectRunning = GetEffect() != nullptr && GetEffect()->IsRunning();
    if (CurrentScreen() == nullptr || !mShopButton->mVisible || effectRunning || IsShopUp()) {
        return;
    }
    int levelGlobalId = -1;
    int target = 0;
    if (!mShell.GetCurrentLevelTarget(levelGlobalId, target)) {
        levelGlobalId = -1;
    }
    const auto isQueued = [this](int hint) { return mHints->IsHintQueued(hint); };
    const Point at(mX + mShopButton->mX + mShopButton->mWidth / 2,
                   mY + mShopButton->mY + mShopButton->mHeight / 2);
    for (int hint : ChooseBuyingHints(levelGlobalId, PlayerProfile::GetInstance(), isQueued)) {
        mHints->ShowHintAfter(kStartHintDelay, at, hint);
    }
}

// While the notice stands in for the window neither button acts, so the shop
// never opens behind the notice.
void StartLevelDlg::OnOkClicked(GUI::Control*, GUI::MouseEventParams&) {
    if (IsNoticeUp()) {
        return;
    }
    Close();
    PlaySound(ResCatalog::SOUND_button_press);
}

void StartLevelDlg::OnShopButton(GUI::Control*, GUI::MouseEventParams&) {
    if (IsNoticeUp()) {
        return;
    }
    PlaySound(ResCatalog::SOUND_button_press);
    // The shop opens only while the window is attached to a widget manager.
    if (mWidgetManager != nullptr) {
        OpenGameShop();
    }
}

void StartLevelDlg::OnButtonHover(GUI::Control*, GUI::MouseMotionEventParams&) {
    PlaySound(ResCatalog::SOUND_focus);
}

// The shop is sized to the whole app window. The appearance sound plays even when the shop was
// already up.
void StartLevelDlg::OpenGameShop() {
    Widget* screen = CurrentScreen();
    if (screen == nullptr) {
        return;
    }
    const LumoAppBase& app = mShell.GetApp();
    mGameShop->Resize(0, 0, app.mWidth, app.mHeight);
    if (!screen->HasChild(mGameShop.get())) {
        screen->AddChild(mGameShop.get());
    }
    PlaySound(ResCatalog::SOUND_magazine_appearance);
}

// The shop goes away and the window reappears before the purchase is checked. An invalid page or
// item returns before anything is bought or saved.
void StartLevelDlg::OnGameItemBought(int page, int item) {
    if (CurrentScreen() != nullptr) {
        RemoveFromScreen(mGameShop.get());
        SetVisible(true);
    }
    ShopCatalogue* shop = ConfigMgr::CurrentGameShop();
    const ShopItem* bought = shop != nullptr ? shop->GetItem(page, item) : nullptr;
    if (bought == nullptr) {
        return;
    }
    shop->ClearNewNames();
    // Refused for too little money; the level's devices are put in all the same.
    PlayerProfile::GetInstance().BuyGameItem(*bought);
    mShell.SaveProfile();
    if (LevelWindowHost* host = LevelWindowHost::GetInstance()) {
        host->ApplyGardenUpgrades();
    }
}

// Closed without a purchase: only the shop's new-item marks are cleared.
void StartLevelDlg::OnGameShopClosed() {
    if (CurrentScreen() != nullptr) {
        RemoveFromScreen(mGameShop.get());
        SetVisible(true);
    }
    if (ShopCatalogue* shop = ConfigMgr::CurrentGameShop()) {
        shop->ClearNewNames();
    }
}

// The notice is centred on (400, 300): a 300 by 200 letter lands at (250, 200). The window hides
// behind it, but IsShown still reports true.
void StartLevelDlg::ShowNewUpgradeNotice() {
    Widget* screen = CurrentScreen();
    if (screen == nullptr || screen->HasChild(mNotice.get())) {
        return;
    }
    const int width = WidthOf(ResCatalog::new_mail);
    const int height = HeightOf(ResCatalog::new_mail);
    mNotice->Resize(400 - width / 2, 300 - height / 2, width, height);
    screen->AddChild(mNotice.get());
    SetVisible(false);
}

// The flag is cleared whatever the answer, so Update will not raise the notice again.
void StartLevelDlg::OnNoticeAnswered(bool open) {
    if (CurrentScreen() != nullptr) {
        RemoveFromScreen(mNotice.get());
        SetVisible(true);
    }
    PlayerProfile::GetInstance().mNewGameItems = false;
    if (open) {
        OpenGameShop();
    }
}

// The brightness goes back to full through the host queue, and the score bar is displaced so it
// can glide back to its place.
void StartLevelDlg::Close() {
    GameWindow::Close();
    if (WidgetManager* root = mShell.GetApp().mWidgetManager) {
        root->SetFocus(mShell.GetPlayScreen());
    }
    QueueOnHost(new SetBrightnessFactorCmd(kStartBright, kFadeSeconds));
    if (LevelWindowHost* host = LevelWindowHost::GetInstance()) {
        host->DisplaceTodayScoreBar(kScoreBarDisplaced);
    }
}

// The pending hints are cleared, so none of them fires after the window leaves the screen.
void StartLevelDlg::OnDetached(WidgetManager* manager) {
    RemoveFromScreen(mGameShop.get());
    RemoveFromScreen(mNotice.get());
    GameWindow::OnDetached(manager);
    mHints->Clear();
}

bool StartLevelDlg::IsShown() const {
    return IsNoticeUp() || mVisible;
}

}  // namespace Lumo
