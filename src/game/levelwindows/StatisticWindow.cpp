/*
 * The end-of-level results window. The constructor reads the host's level record and stacks four
 * bordered boxes, each with labels, icons and value labels that start as "..". It also chooses the
 * way buttons from the result and the level. Show queues every figure's final text and dims the
 * level, and OnEffectFinished starts the reveal. Update then shows one queued figure at a time and
 * afterwards counts the total up, with an accelerating step and a looping sound. A mouse press
 * during either phase jumps straight to the final values. The map button may first raise the
 * new-upgrade notice, and Close restores the brightness and the focus.
 */
#include "game/levelwindows/StatisticWindow.h"

#include <cmath>

#include "app/LumoAppBase.h"
#include "assets/SoundInstance.h"
#include "assets/SoundManager.h"
#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "game/config/TextMgr.h"
#include "game/levelwindows/LevelWindowHost.h"
#include "game/levelwindows/NewUpgradeDialog.h"
#include "game/levelwindows/SetBrightnessFactorCmd.h"
#include "game/profile/LevelTasks.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameShell.h"
#include "game/shop/ShopScreen.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "render/Image.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/Label.h"
#include "widgets/gui/StaticImage.h"
#include "world/level/TLevelMgr.h"
#include "world/toolkit/CmdQueue.h"
#include "world/toolkit/WorldText.h"

namespace Lumo {

namespace {

const Color kValueColor(179, 1, 1, 255);
// Values are right-aligned so their right edge sits at x 280 inside the box.
constexpr int kValueRight = 280;
constexpr int kLevelLabelY = 70;
constexpr int kBoxX = 60;
constexpr int kBoxWidth = 300;
constexpr int kBoxGap = 2;
constexpr int kFruitsBoxHeight = 40;
constexpr int kBonusBoxHeight = 120;
constexpr int kTotalBoxHeight = 40;
constexpr int kCollectorBoxHeight = 126;
constexpr int kStatButtonY = 440;
constexpr int kStatButtonWidth = 140;
constexpr int kStatButtonHeight = 64;
constexpr int kLeftButtonX = 65;
constexpr int kRightButtonX = 215;
constexpr int kSingleButtonX = 150;
constexpr float kDimmed = 0.7f;
constexpr float kStatBright = 1.0f;
constexpr float kFadeSeconds = 0.3f;
constexpr float kStatSecondsPerUpdate = 0.01f;
// The first figure appears 0.5 s after the opening effect, the rest 0.3 s apart. The count grows
// by 0.5 at first, and the step grows by 0.05 on each update.
constexpr float kFirstRevealDelay = 0.5f;
constexpr float kRevealInterval = 0.3f;
constexpr float kFirstCountStep = 0.5f;
constexpr float kCountStepGrowth = 0.05f;
const Point kHintOffset(8, 16);
const Point kScoreTextPos(5, 38);
const wchar_t* const kPending = L"..";

std::wstring Dollars(int value) {
    return L"$" + std::to_wstring(value);
}

std::wstring GroupedDollars(int value) {
    return L"$" + WidenText(IntToGroupedString(value));
}

// A 40-pixel-wide label moves to x 240 and keeps its y. Callers run this after every SetText, so
// the edge stays at 280 whatever the text's width.
void AlignRight(GUI::Label* label) {
    label->Move(kValueRight - label->mWidth, label->mY);
}

Widget* CurrentScreenOfManager() {
    WindowManager* manager = WindowManager::GetInstance();
    return manager != nullptr ? manager->GetCurrentScreen() : nullptr;
}

// The fade goes on the host's interface queue, which runs while the level is paused.
void QueueBrightness(LevelWindowHost& host, float target) {
    host.GetInterfaceQueue().Add(new SetBrightnessFactorCmd(target, kFadeSeconds));
}

}  // namespace

// Without pest events, e is the pest row's height: the window and the collector box shrink by it,
// and the time row moves up by it. The level label shows the global id plus 1.
StatisticWindow::StatisticWindow(GameShell& shell, LevelWindowHost& host)
    : mShell(shell), mHost(host) {
    const LevelStats& stats = mHost.GetLevelStats();
    mLevelGlobalId = stats.levelGlobalId;
    const TLevelMgr* levels = TLevelMgr::GetInstance();
    const LevelDesc level =
        levels != nullptr ? levels->GetLevelByGlobalId(mLevelGlobalId) : LevelDesc();
    const bool hasPests = !level.pest_events.empty();
    const int e = hasPests ? 0 : kPestsRowHeight;
    const bool won = stats.result == LevelStats::kWon;

    GameWindow::Resize(mX, mY, kWidth, kHeight - e);
    mCloseMode = CLOSE_DELETE;
    SetTitle(mShell.GetText(won ? "IDS_WON" : "IDS_LOSE"));

    auto* levelLabel =
        new GUI::Label(mShell.GetText("IDS_LEVEL") + L": " + std::to_wstring(mLevelGlobalId + 1));
    levelLabel->SetFont(ResCatalog::FONT_HOBOSTD14);
    levelLabel->SetTextColor(kTextColor);
    levelLabel->Move((mWidth - levelLabel->mWidth) / 2, kLevelLabelY);
    GUI::Control::AddChild(levelLabel);

    // Each box starts 2 pixels below the bottom of the one above it.
    mFruitsBox = AddBox(levelLabel->mY + levelLabel->mHeight + kBoxGap, kFruitsBoxHeight);
    CreateLabel(mFruitsBox, "IDS_FRUITS", 65, 8);
    AddIcon(mFruitsBox, ResCatalog::IMAGE_GUI_ICON_FRUITS, 25, 8);
    mFruits = AddValue(mFruitsBox, 8);

    mBonusBox = AddBox(mFruitsBox->mY + mFruitsBox->mHeight + kBoxGap, kBonusBoxHeight);
    CreateLabel(mBonusBox, "IDS_BONUS_SCORES", 16, 12);
    mScore = AddValue(mBonusBox, 14);
    // Global level 0 has no speed row, so mSpeed stays null and the tendency row is centred at y
    // 60.
    if (mLevelGlobalId != 0) {
        CreateLabel(mBonusBox, "IDS_SPEED", 65, 45);
        AddIcon(mBonusBox, ResCatalog::IMAGE_GUI_ICON_SPEED, 25, 38);
        mSpeed = AddValue(mBonusBox, 45);
        CreateLabel(mBonusBox, "IDS_TENDANCE", 65, 80);
        AddIcon(mBonusBox, ResCatalog::IMAGE_GUI_ICON_TENDANCE, 25, 80);
        mTendency = AddValue(mBonusBox, 80);
    } else {
        CreateLabel(mBonusBox, "IDS_TENDANCE", 65, 60);
        AddIcon(mBonusBox, ResCatalog::IMAGE_GUI_ICON_TENDANCE, 25, 60);
        mTendency = AddValue(mBonusBox, 60);
    }

    mTotalBox = AddBox(mBonusBox->mY + mBonusBox->mHeight + kBoxGap, kTotalBoxHeight);
    CreateLabel(mTotalBox, "IDS_TOTAL_SCORES", 25, 8);
    mTotal = AddValue(mTotalBox, 8);

    mCollectorBox = AddBox(mTotalBox->mY + mTotalBox->mHeight + kBoxGap, kCollectorBoxHeight - e);
    CreateLabel(mCollectorBox, "IDS_LEAF_PLANTED", 64, 18);
    AddIcon(mCollectorBox, ResCatalog::IMAGE_GUI_ICON_LEAFS_PLANTED, 25, 18);
    mLeaves = AddValue(mCollectorBox, 18);
    if (hasPests) {
        CreateLabel(mCollectorBox, "IDS_PESTS_KILLED", 64, 52);
        AddIcon(mCollectorBox, ResCatalog::IMAGE_GUI_ICON_PESTS_KILLED, 17, 45);
        mPests = AddValue(mCollectorBox, 52);
    }
    CreateLabel(mCollectorBox, "IDS_TIME", 64, 86 - e);
    AddIcon(mCollectorBox, ResCatalog::IMAGE_GUI_ICON_TIME, 25, 82 - e);
    mTime = AddValue(mCollectorBox, 86 - e);

    // A won level that is the last of its file gets no next button. A won level whose force_exit
    // is 1 loses the next button and skips the forced-item check. If the next or replay button
    // stays and a forced game-shop item is pending, the map button is dropped. For example, a lost
    // level with a forced item shows only the replay button, at x 150.
    bool withNext = true;
    bool withMap = true;
    bool askForcedItem = true;
    if (!level.filename.empty() && won) {
        if (level.id == (levels != nullptr ? levels->GetLevelCount(level.filename) : 0) - 1) {
            withNext = false;
        }
        if (level.force_exit == 1) {
            withNext = false;
            askForcedItem = false;
        }
    }
    if (withNext && askForcedItem &&
        PlayerProfile::GetInstance().FindFirstForcedItem(ShopScreen::kGameShop) != nullptr) {
        withMap = false;
    }
    // With two buttons, map sits at x 65 and next or replay at x 215; a lone button sits at x 150.
    const bool both = withNext && withMap;
    if (withMap) {
        mMapButton = AddWayButton("IDS_MAP_SCREEN", both ? kLeftButtonX : kSingleButtonX,
                                  &StatisticWindow::OnMapScreen);
    }
    if (withNext) {
        const int x = both ? kRightButtonX : kSingleButtonX;
        if (won) {
            mNextButton = AddWayButton("IDS_NEXT_LEVEL", x, &StatisticWindow::OnNextLevel);
        } else {
            mReplayButton = AddWayButton("IDS_REPLAY", x, &StatisticWindow::OnReplay);
        }
    }

    // The instance is released in the destructor.
    if (SoundManager* sounds = mShell.GetApp().mSoundManager) {
        mCountingSound = sounds->GetSoundInstance(ResCatalog::SOUND_points_count);
    }
    // The notice's second button, which never shows, is labelled "IDS_MAP_SCREEN".
    const TextMgr* texts = TextMgr::GetInstance();
    mNotice = std::make_unique<NewUpgradeDialog>(
        static_cast<int>(texts != nullptr ? texts->FindKey("IDS_MAP_SCREEN") : TextMgr::kNoKey));
    mNotice->Answered.Connect([this](NewUpgradeDialog*, bool& open) { OnNewUpgradeAnswered(open); },
                              this);
}

// The notice is owned here, so it is taken off the current screen before the unique_ptr frees it.
StatisticWindow::~StatisticWindow() {
    if (mCountingSound != nullptr) {
        mCountingSound->Release();
    }
    Widget* screen = CurrentScreenOfManager();
    if (screen != nullptr && screen->HasChild(mNotice.get())) {
        screen->RemoveChild(mNotice.get());
    }
}

// Every box is 300 wide at x 60, with the bordered image.
GUI::StaticImage* StatisticWindow::AddBox(int y, int height) {
    auto* box = new GUI::StaticImage(ResCatalog::IMAGE_GUI_GBORDER);
    box->mBoxed = true;
    box->Resize(kBoxX, y, kBoxWidth, height);
    GUI::Control::AddChild(box);
    return box;
}

// The label becomes a child of the given parent, so x and y are relative to that box.
GUI::Label* StatisticWindow::CreateLabel(GUI::Control* parent, const std::string& textKey, int x,
                                         int y) {
    auto* label = new GUI::Label(mShell.GetText(textKey));
    label->SetTextColor(kTextColor);
    label->Move(x, y);
    parent->AddChild(label);
    return label;
}

void StatisticWindow::AddIcon(GUI::Control* parent, Image* image, int x, int y) {
    auto* icon = new GUI::StaticImage(image);
    icon->Move(x, y);
    parent->AddChild(icon);
}

GUI::Label* StatisticWindow::AddValue(GUI::Control* parent, int y) {
    auto* label = new GUI::Label(kPending);
    label->SetTextColor(kValueColor);
    label->Move(0, y);
    AlignRight(label);
    parent->AddChild(label);
    return label;
}

// The layout fields are set before each AddButton, so each button gets its own x on the row at y
// 440.
GameButton* StatisticWindow::AddWayButton(
    const char* textKey, int x,
    void (StatisticWindow::*handler)(GUI::Control*, GUI::MouseEventParams&)) {
    mNextButtonX = x;
    mNextButtonY = kStatButtonY;
    mButtonWidth = kStatButtonWidth;
    mButtonHeight = kStatButtonHeight;
    GameButton* button = AddButton(mShell.GetText(textKey));
    button->Clicked.Connect(this, handler);
    button->MouseEntered.Connect(this, &StatisticWindow::OnButtonPointerEnter);
    return button;
}

void StatisticWindow::PlaySound(int soundId) {
    mShell.GetApp().PlaySoundId(soundId);
}

// Negative times count as 0. For 125.7 s, minutes is 2 and the seconds are 125 % 60 = 5, padded to
// "05".
std::wstring StatisticWindow::FormatPlayTime(float seconds, GameShell& shell) {
    const float t = seconds < 0.0f ? 0.0f : seconds;
    const int minutes = static_cast<int>(std::floor(t / 60.0f));
    const int wholeSeconds = static_cast<int>(t) % 60;
    const std::wstring twoDigits = (wholeSeconds < 10 ? L"0" : L"") + std::to_wstring(wholeSeconds);
    return std::to_wstring(minutes) + shell.GetText("IDS_MINUTES") + twoDigits +
           shell.GetText("IDS_SECONDS");
}

// Covers the title and the four boxes; the way buttons are not affected.
void StatisticWindow::SetFiguresVisible(bool visible) {
    if (GetTitle() != nullptr) {
        GetTitle()->SetVisible(visible);
    }
    for (GUI::StaticImage* box : {mFruitsBox, mBonusBox, mTotalBox, mCollectorBox}) {
        box->SetVisible(visible);
    }
}

// The queue is cleared first, so a repeated Show never reveals a figure twice. Figures reveal in
// this order: fruits, speed, tendency, score, leaves, pests, time. The total is not queued; it is
// counted up afterwards.
void StatisticWindow::Show() {
    GameWindow::Show();
    SetFiguresVisible(false);
    const LevelStats& stats = mHost.GetLevelStats();
    mRevealQueue.clear();
    QueueReveal(mFruits, std::to_wstring(stats.fruitsHarvested));
    if (mSpeed != nullptr) {
        QueueReveal(mSpeed, Dollars(stats.GetRatioBonus()));
    }
    QueueReveal(mTendency, Dollars(stats.GetFlagBonus()));
    QueueReveal(mScore, GroupedDollars(stats.todayScore));
    QueueReveal(mLeaves, std::to_wstring(stats.leavesPlanted));
    if (mPests != nullptr) {
        QueueReveal(mPests, std::to_wstring(stats.pestsKilled));
    }
    QueueReveal(mTime, FormatPlayTime(stats.elapsed, mShell));
    mTotal->SetText(kPending);
    AlignRight(mTotal);
    QueueBrightness(mHost, kDimmed);
    // The level's music stopped when it ended; its tune plays until the
    // player goes on, so the page is never silent.
    mShell.PlayMusic(stats.result == LevelStats::kWon ? GameShell::kLevelWonTrack
                                                      : GameShell::kLevelLostTrack);
}

// The label shows ".." until its entry is popped.
void StatisticWindow::QueueReveal(GUI::Label* label, const std::wstring& text) {
    mRevealQueue.emplace_back(label, text);
    label->SetText(kPending);
    AlignRight(label);
}

void StatisticWindow::ShowFinal(GUI::Label* label, const std::wstring& text) {
    label->SetText(text);
    AlignRight(label);
}

// Hiding also stops the reveal, the count and the counting sound.
void StatisticWindow::Hide() {
    GameWindow::Hide();
    StopFigures();
}

void StatisticWindow::StopFigures() {
    mRevealing = false;
    StopCounting();
    mRevealQueue.clear();
}

// Each hint points 8 pixels right of and 16 pixels below its value label's screen position. Labels
// that are absent or hidden get no hint.
void StatisticWindow::OnEffectFinished() {
    SetFiguresVisible(true);
    mRevealTimer = kFirstRevealDelay;
    mRevealing = true;
    if (mSpeed != nullptr && mSpeed->mVisible) {
        const Point at = mSpeed->GetAbsolutePos();
        mHost.ShowSpeedHint(Point(at.mX + kHintOffset.mX, at.mY + kHintOffset.mY));
    }
    if (mTendency->mVisible) {
        const Point at = mTendency->GetAbsolutePos();
        mHost.ShowTendencyHint(Point(at.mX + kHintOffset.mX, at.mY + kHintOffset.mY));
    }
}

// The tutorial ticks before the notice check, so hints keep advancing while the notice is up. The
// notice stops all sounds on every update and freezes the figures; a hidden window does nothing
// either.
void StatisticWindow::Update() {
    mHost.TickTutorial(kStatSecondsPerUpdate);
    GameWindow::Update();
    if (IsNoticeUp()) {
        // The notice stands in for the window: nothing ticks behind it.
        if (SoundManager* sounds = mShell.GetApp().mSoundManager) {
            sounds->StopAllSounds();
        }
        return;
    }
    if (!mVisible) {
        return;
    }
    if (mRevealing) {
        StepReveal();
    }
    if (mCounting) {
        StepCount();
    }
}

// The notice counts as up whenever it has any parent.
bool StatisticWindow::IsNoticeUp() const {
    return mNotice->mParent != nullptr;
}

// At 0.01 s per update, the first figure shows after about 50 updates and each later one about 30
// updates on. About 30 updates after the last figure, counting starts.
void StatisticWindow::StepReveal() {
    mRevealTimer -= kStatSecondsPerUpdate;
    if (mRevealTimer > 0.0f) {
        return;
    }
    if (!mRevealQueue.empty()) {
        ShowFinal(mRevealQueue.front().first, mRevealQueue.front().second);
        mRevealQueue.pop_front();
        PlaySound(ResCatalog::SOUND_points_count_stop);
        mRevealTimer = kRevealInterval;
        return;
    }
    StartCounting();
}

// mLastShownCount of -1 makes the first StepCount always write the label. Setting mRevealing to
// false ends the reveal phase.
void StatisticWindow::StartCounting() {
    mCount = 0.0f;
    mCountStep = kFirstCountStep;
    mLastShownCount = -1;
    mCounting = true;
    mRevealing = false;
    if (mCountingSound != nullptr) {
        mCountingSound->Play(true, false);
    }
    mRevealTimer = kRevealInterval;
}

void StatisticWindow::StopCounting() {
    mCounting = false;
    if (mCountingSound != nullptr) {
        mCountingSound->Stop();
    }
}

// Writes the total back into the host's record on every call.
int StatisticWindow::ComputeTotal() {
    LevelStats& stats = mHost.GetLevelStats();
    stats.total = LevelTasks::Total(stats);
    return stats.total;
}

// The count runs 0.5, 1.05, 1.65, 2.3, so it shows 0, 1, 1, 2, and the label is rewritten only
// when the whole number changes. Once it reaches the total, the count is clamped and stopped; a
// total of 0 stops on the first step.
void StatisticWindow::StepCount() {
    mCount += mCountStep;
    mCountStep += kCountStepGrowth;
    int shown = static_cast<int>(mCount);
    const int total = ComputeTotal();
    if (shown >= total) {
        StopCounting();
        shown = total;
        PlaySound(ResCatalog::SOUND_points_count_stop);
    }
    if (shown != mLastShownCount) {
        ShowFinal(mTotal, GroupedDollars(shown));
        mLastShownCount = shown;
    }
}

// Writes every still-queued figure and the full total at once, then ends both phases.
void StatisticWindow::RefreshLabels() {
    mRevealing = false;
    StopCounting();
    for (const auto& entry : mRevealQueue) {
        ShowFinal(entry.first, entry.second);
    }
    mRevealQueue.clear();
    const int total = ComputeTotal();
    ShowFinal(mTotal, GroupedDollars(total));
    mLastShownCount = total;
}

// alive expires if the window is destroyed during the base call, for example when a way button's
// handler runs; the window's members are then left untouched.
void StatisticWindow::MouseDownButton(int x, int y, int button, int clickCode) {
    const std::weak_ptr<void> alive = Watch();
    GameWindow::MouseDownButton(x, y, button, clickCode);
    if (!alive.expired() && (mRevealing || mCounting)) {
        RefreshLabels();
    }
}

// The score text is moved to (5, 38) after the brightness fade is queued.
void StatisticWindow::Close() {
    GameWindow::Close();
    StopFigures();
    if (WidgetManager* root = mShell.GetApp().mWidgetManager) {
        root->SetFocus(mShell.GetPlayScreen());
    }
    QueueBrightness(mHost, kStatBright);
    mHost.SetTodayScoreTextPos(kScoreTextPos);
}

// With new map items waiting, the first press only shows the notice and clears the flag. The
// window stays, hidden, until the notice is answered.
void StatisticWindow::OnMapScreen(GUI::Control*, GUI::MouseEventParams&) {
    if (PlayerProfile::GetInstance().mNewMapItems) {
        ShowNewUpgradeNotice();
        return;
    }
    Close();
    mShell.EndScreen(GameShell::kPlayScreen);
    PlaySound(ResCatalog::SOUND_button_press);
}

// The window closes before the host starts the next level from the same record.
void StatisticWindow::OnNextLevel(GUI::Control*, GUI::MouseEventParams&) {
    Close();
    mHost.StartNextLevel(mHost.GetLevelStats());
    PlaySound(ResCatalog::SOUND_button_press);
}

void StatisticWindow::OnReplay(GUI::Control*, GUI::MouseEventParams&) {
    Close();
    mHost.RestartLevel(mHost.GetLevelStats());
    PlaySound(ResCatalog::SOUND_button_press);
}

void StatisticWindow::OnButtonPointerEnter(GUI::Control*, GUI::MouseMotionEventParams&) {
    PlaySound(ResCatalog::SOUND_focus);
}

// The notice is centred on (400, 300). Without a current screen it is not added, but the flag is
// cleared anyway.
void StatisticWindow::ShowNewUpgradeNotice() {
    SetVisible(false);
    Image* mail = ResCatalog::new_mail;
    const int width = mail != nullptr ? mail->GetWidth() : 0;
    const int height = mail != nullptr ? mail->GetHeight() : 0;
    mNotice->Resize(400 - width / 2, 300 - height / 2, width, height);
    if (Widget* screen = CurrentScreenOfManager()) {
        screen->AddChild(mNotice.get());
    }
    PlayerProfile::GetInstance().mNewMapItems = false;
}

// A true answer takes the same way as the map button: close, then end the play screen.
void StatisticWindow::OnNewUpgradeAnswered(bool open) {
    Widget* screen = CurrentScreenOfManager();
    if (screen != nullptr && screen->HasChild(mNotice.get())) {
        screen->RemoveChild(mNotice.get());
    }
    if (open) {
        Close();
        mShell.EndScreen(GameShell::kPlayScreen);
        PlaySound(ResCatalog::SOUND_button_press);
    }
}

}  // namespace Lumo
