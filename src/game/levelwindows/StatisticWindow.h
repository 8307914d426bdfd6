#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "game/toolkit/GameWindow.h"

namespace Lumo {

class GameShell;
class LevelWindowHost;
class NewUpgradeDialog;
class SoundInstance;
struct LevelStats;

namespace GUI {
class StaticImage;
struct MouseEventParams;
struct MouseMotionEventParams;
}  // namespace GUI

// The page that ends a level: won or lost, the level number, four framed
// boxes of figures and the ways on (map, next level or replay). Once the
// window has grown in, the figures are revealed one by one and the level's
// total is counted up with a ticking sound; a press on the window skips to
// the end. It reads the play screen's record of the level while it is open.
class StatisticWindow : public GameWindow {
public:
    static constexpr int kWidth = 430;
    static constexpr int kHeight = 560;
    // The pests row takes this much room; levels without pests do without.
    static constexpr int kPestsRowHeight = 32;

    StatisticWindow(GameShell& shell, LevelWindowHost& host);
    ~StatisticWindow() override;

    // Hides the figures, queues them for the reveal and dims the level.
    void Show() override;
    // Stops the reveal, the count-up and the ticking.
    void Hide() override;
    // Shows the boxes and starts the reveal half a second later.
    void OnEffectFinished() override;
    void Update() override;
    // A press completes the appearance and, while figures are still coming,
    // shows them all at once.
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    // Restores the brightness and gives the play screen the focus back.
    void Close() override;

    // Ends the reveal and the count-up at once with their final texts.
    void RefreshLabels();
    void OnNewUpgradeAnswered(bool open);

    // Minutes, the text of IDS_MINUTES, the seconds in two digits and the
    // text of IDS_SECONDS; a negative time counts as 0.
    static std::wstring FormatPlayTime(float seconds, GameShell& shell);

    GUI::Label* GetTotalLabel() const { return mTotal; }
    GUI::Label* GetFruitsLabel() const { return mFruits; }
    GUI::Label* GetSpeedLabel() const { return mSpeed; }
    GUI::Label* GetTendencyLabel() const { return mTendency; }
    GUI::Label* GetScoreLabel() const { return mScore; }
    GUI::Label* GetLeavesLabel() const { return mLeaves; }
    GUI::Label* GetPestsLabel() const { return mPests; }
    GUI::Label* GetTimeLabel() const { return mTime; }
    GUI::StaticImage* GetCollectorBox() const { return mCollectorBox; }
    GameButton* GetMapButton() const { return mMapButton; }
    GameButton* GetNextButton() const { return mNextButton; }
    GameButton* GetReplayButton() const { return mReplayButton; }
    NewUpgradeDialog* GetNotice() const { return mNotice.get(); }
    bool IsRevealing() const { return mRevealing; }
    bool IsCounting() const { return mCounting; }

private:
    GUI::StaticImage* AddBox(int y, int height);
    GUI::Label* CreateLabel(GUI::Control* parent, const std::string& textKey, int x, int y);
    void AddIcon(GUI::Control* parent, Image* image, int x, int y);
    GUI::Label* AddValue(GUI::Control* parent, int y);
    void ChooseButtons(bool won);
    GameButton* AddWayButton(const char* textKey, int x,
                             void (StatisticWindow::*handler)(GUI::Control*,
                                                              GUI::MouseEventParams&));
    void QueueReveal(GUI::Label* label, const std::wstring& text);
    void ShowFinal(GUI::Label* label, const std::wstring& text);
    void StepReveal();
    void StepCount();
    void StartCounting();
    void StopCounting();
    // Hiding and closing end the reveal, the count-up and the ticking.
    void StopFigures();
    int ComputeTotal();
    void SetFiguresVisible(bool visible);
    void OnMapScreen(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnNextLevel(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnReplay(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnButtonPointerEnter(GUI::Control* sender, GUI::MouseMotionEventParams& params);
    void ShowNewUpgradeNotice();
    // The new-upgrade notice stands on the screen in the window's place.
    bool IsNoticeUp() const;
    void PlaySound(int soundId);

    GameShell& mShell;
    LevelWindowHost& mHost;
    int mLevelGlobalId = 0;
    GUI::StaticImage* mFruitsBox = nullptr;
    GUI::StaticImage* mBonusBox = nullptr;
    GUI::StaticImage* mTotalBox = nullptr;
    GUI::StaticImage* mCollectorBox = nullptr;
    GUI::Label* mFruits = nullptr;
    GUI::Label* mSpeed = nullptr;
    GUI::Label* mTendency = nullptr;
    GUI::Label* mScore = nullptr;
    GUI::Label* mLeaves = nullptr;
    GUI::Label* mPests = nullptr;
    GUI::Label* mTime = nullptr;
    GUI::Label* mTotal = nullptr;
    GameButton* mMapButton = nullptr;
    GameButton* mNextButton = nullptr;
    GameButton* mReplayButton = nullptr;
    std::deque<std::pair<GUI::Label*, std::wstring>> mRevealQueue;
    float mRevealTimer = 0.0f;
    bool mRevealing = false;
    bool mCounting = false;
    float mCount = 0.0f;
    float mCountStep = 0.0f;
    int mLastShownCount = -1;
    SoundInstance* mCountingSound = nullptr;
    std::unique_ptr<NewUpgradeDialog> mNotice;
};

}  // namespace Lumo
