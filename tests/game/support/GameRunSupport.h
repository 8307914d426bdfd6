#pragma once

// What the whole-game checks share: a fresh home, the real game on a fake
// clock with one observer log, a scripted player and the demo switches.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../app/AppTestSupport.h"
#include "TempDir.h"
#include "game/app/GameApp.h"
#include "game/profile/PlayerProfile.h"
#include "render/Rect.h"

namespace Lumo {
class GameScreen;
class InGameMenu;
class MapScreen;
class ShopScreen;
class StatisticWindow;
class Widget;
class titem;
class tshape;
}  // namespace Lumo

namespace LumoTest {

// The sample data was built beside the test program.
bool SampleDataBuilt();

#define FENWOLD_SKIP_WITHOUT_SAMPLE_DATA()                                   \
    do {                                                                     \
        if (!LumoTest::SampleDataBuilt()) {                                  \
            GTEST_SKIP() << "the sample data is not built beside the tests"; \
        }                                                                    \
    } while (false)

// The player profile as a program that just started has it.
void ResetProfile();

// A copy of the sample set in the folder, for a test to change: the
// properties and the score table are copied, the pictures and sounds are
// shared with the built set. A game started with its switch works in the
// copy; the working folder that game changes to is put back when the copy
// goes, even after a failed assertion.
class SampleSetCopy {
public:
    explicit SampleSetCopy(const std::filesystem::path& folder);
    ~SampleSetCopy();
    SampleSetCopy(const SampleSetCopy&) = delete;
    SampleSetCopy& operator=(const SampleSetCopy&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return mFolder / name; }
    // The program switch that makes a game read this copy.
    std::string Switch() const { return "-changedir=" + mFolder.string(); }

private:
    std::filesystem::path mFolder;
    std::filesystem::path mWorkingFolder;
};

// A fresh temporary home (HOME and the XDG folders point into it) and a
// player profile back at its defaults; both are undone when it goes.
class FreshHome {
public:
    FreshHome();
    ~FreshHome();
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    const std::filesystem::path& Path() const { return mDir.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return mDir / name; }
    // Where the game keeps profiles and "top.hs".
    std::filesystem::path GameFolder() const { return mDir / "data/Omberlu/Fenwold"; }
    std::filesystem::path ProfileFile(const std::string& name) const {
        return GameFolder() / (name + ".pfl");
    }
    // A player who has been here before (an empty profile file) and is the
    // current profile: the first start of all would switch to full screen.
    void AddPlayer(const std::string& name) const;
    // Back to a home nobody has played in: no data, no settings.
    void Clear() const;

private:
    TempDir mDir;
};

// The demo switches of a run: record into the file, play it back, or neither.
enum class DemoMode { kNone, kRecord, kPlay };
std::vector<std::string> DemoSwitches(DemoMode mode, const std::filesystem::path& demoFile);

// The two logs are equal; otherwise names the first line that differs.
::testing::AssertionResult SameLog(const std::vector<std::string>& expected,
                                   const std::vector<std::string>& got);
std::string Joined(const std::vector<std::string>& lines);
// Lines holding the text.
int CountLines(const std::vector<std::string>& log, const std::string& part);
// The text after the update count of each line.
std::string WhatOf(const std::string& line);
// The texts of the lines whose text begins with the prefix, in order.
std::vector<std::string> WhatsOf(const std::vector<std::string>& log, const std::string& prefix);
// The update of the first line at or after the update whose text begins
// with the prefix, its text put in what; -1 when there is none.
int FindLine(const std::vector<std::string>& log, const std::string& prefix, int fromUpdate = 0,
             std::string* what = nullptr);
// The text after the prefix of that line; empty when there is none.
std::string TextAfter(const std::vector<std::string>& log, const std::string& prefix,
                      int fromUpdate = 0);
// The update of the last line whose text begins with the prefix, its text
// put in what; -1 when there is none.
int LastLine(const std::vector<std::string>& log, const std::string& prefix,
             std::string* what = nullptr);

// The real game on a fake clock with one observer log. Each line starts with
// the update count and says one thing: "start N" / "end N" of a screen (the
// game's screen numbers), "window NAME" / "window NAME closed", "sound NAME"
// (with " pan P" where panned, " volume V" at a volume of its own), "music N", "hint N", "text
// NAME" (a text flying over the play screen), "score N", "money N", "file PATH" (a profile or
// "top.hs" written, below the home; not the settings, which a demo's playback takes from the demo
// and never writes), "fatal TEXT". Tests add their own lines with Log.
class ObservedGame : public Lumo::GameApp {
public:
    // The program's switches after its name (see DemoSwitches).
    explicit ObservedGame(const std::vector<std::string>& switches = {});
    ~ObservedGame() override;

    // A test's run draws the same every time: its seed is its clock's time.
    uint32_t ChooseRunSeed() override { return mClock.GetTickCount(); }

    void PlaySoundId(int soundId) override;
    void PlaySoundIdPan(int soundId, int pan) override;
    void PlaySoundIdVolume(int soundId, double volume) override;
    void ShowFatalError(const std::string& text) override;
    // Draws one frame in mDrawOneIn of those the game would draw.
    bool DrawFrame() override;

    // One step: the fake clock moves mStepMs, the loading thread finishes,
    // the frame loop runs once and the observer looks. False once the game
    // has ended.
    bool Step();
    // Steps until the condition holds (true) or the game ends or the steps
    // run out (false).
    template <typename Condition>
    bool StepUntil(Condition done, int maxSteps = 2000000) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) {
                return true;
            }
            if (!Step()) {
                return done();
            }
        }
        return done();
    }
    // Lets the number of updates pass.
    bool StepUpdates(int updates);
    // Whether the game holds presses and keys back for a frame the loop
    // will not find due: the hold has waited two updates or more for the
    // frame that lets them through, while the loading is not handed over. A
    // player's loop keeps pace with its clock and finds that frame due right
    // after the update that revealed the screen; at a step too long to keep
    // pace (the default 10 ms is one) the loop owes an update at every step
    // and finds a frame due only after ten updates in a row, and never before
    // the loading is handed over (on the logo, for one). A press given then
    // would be dropped where a player's acts: the scripted player fails on
    // it.
    bool HoldsInputForAFrameItWillNotDraw() const;
    bool Shows(const Lumo::Widget* widget) const;
    // The statistic window and the in-game menu while they are open; null
    // otherwise.
    Lumo::StatisticWindow* OpenStatistic();
    Lumo::InGameMenu* OpenInGameMenu();
    void Log(const std::string& line);
    // Quits, looks a last time (settings are written at the end) and
    // answers the log with a last line "done".
    std::vector<std::string> Finish();

    static std::string SoundName(int soundId);

    FakeClock mClock;
    int mStepMs = 10;
    // A long run that looks at the game's state, not at its pictures, draws
    // fewer frames: the game's state never depends on its drawing.
    int mDrawOneIn = 1;
    std::vector<std::string> mLog;

private:
    void Observe();
    void ObserveScreens();
    void ObserveWindows();
    void ObserveHints();
    void ObserveTexts();
    // Every file the game writes goes through the atomic writer, which
    // names it here.
    static void OnFileWritten(const std::string& path);
    // Notes the update at which the input hold began to wait for a frame.
    void NoteFrameWait();
    static ObservedGame* sWatching;

    std::vector<std::string> mArguments;
    std::vector<const char*> mArgv;
    std::array<bool, 5> mShown{};
    std::map<std::string, bool> mOpenWindows;
    int mMusic = -1;
    const void* mFrontText = nullptr;
    int mScore = -1;
    int mMoney = -1;
    // The profile's flags as the last look found them.
    std::array<int, Lumo::PlayerProfile::kHintFlagCount> mHintFlagsSeen{};
    std::filesystem::path mHome;
    bool mFinished = false;
    int mDrawsLeftOut = 0;
    // The update at which the input hold began to wait for a frame; -1
    // while it does not wait.
    int mFrameWaitSince = -1;
};

// The way from the main menu through the map to a level, looked for after
// every step of a run: the main menu's play button the first time the menu
// shows, and the level chosen and the map left the first time the map shows.
class WayToLevel {
public:
    WayToLevel(ObservedGame& game, int level) : mGame(game), mLevel(level) {}

    // Takes the next turn where it shows; atMainMenu runs just before the
    // main menu's button is pressed.
    void Look(const std::function<void()>& atMainMenu = nullptr);

private:
    ObservedGame& mGame;
    int mLevel;
    bool mLeftMainMenu = false;
    bool mChoseLevel = false;
};

// A fully opaque point of the land of the level index on the map, on the
// screen; false when the land's picture is not opaque in its middle.
bool OpaquePointOf(const Lumo::MapScreen& map, int levelIndex, int& x, int& y);

// A point on the screen where the pointer picks the shape of a tree, as the
// play screen picks (leaf buds only while an item is held), in the body of
// its picture as the casual player aims (CasualAimPoint); false when no
// point of its picture does.
bool AimAtShape(Lumo::GameScreen& screen, Lumo::tshape& shape, bool holding, Lumo::Point& at);
// A point on the screen over the body of the item's picture (a falling
// leaf, a pest), as the casual player aims (CasualAimPoint); false when none
// of the points tried is on it.
bool AimAtItem(Lumo::GameScreen& screen, Lumo::titem& item, Lumo::Point& at);

// The scripted player. Input verbs queue their events at once; Garden acts
// on the play screen once per update, planning a pointer move and clicking
// two updates later, so that the screen has seen the pointer over its target
// first. Nothing depends on timing luck: every act is tied to update counts.
class GardenPlayer {
public:
    // What the thorough gardener clicks on a tree: a ripe fruit, or a
    // withered leaf or branch to clear it.
    static constexpr int kRipeFruitRank = 2;
    static constexpr int kWitheredRank = 1;

    explicit GardenPlayer(ObservedGame& game) : mGame(game) {}

    void Key(uint32_t code);
    void Type(const std::string& text);
    // Types the name and presses Enter.
    void EnterName(const std::string& name);
    void MoveTo(int x, int y);
    void Click(int x, int y, int clicks = 1);
    // The left button alone going down, or up, at the point.
    void Press(int x, int y);
    void Release(int x, int y);
    // A click on the middle of the widget.
    void ClickOn(const Lumo::Widget& widget);
    // The buttons of the open windows; false while the window is not open
    // (or not grown in).
    bool PressStartPageOk();
    bool ClickStatisticMapButton();
    // The OK of the statistic window's notice of new garden items, once it
    // shows; false while there is none to press.
    bool ClickStatisticNoticeOk();
    bool ClickInGameMenuMapButton();
    bool ClickStartPageShopButton();
    // One click toward buying the item of the start page's game shop: the
    // page's bookmark, then the item's entry, then the buy button. False
    // while the shop is not open.
    bool BuyInGameShop(int page, int item);
    // Answers the open yes/no question of the name with Enter or Escape.
    bool AnswerMessage(const std::string& window, bool yes);
    // The start page's notice of a new device: taken, and the game shop it
    // opens closed again.
    bool AnswerStartPageNotice();
    // Clicks a fully opaque point of the land of the level index on the map.
    bool PickLand(int levelIndex);
    // Closes an open tutorial hint with Enter; true when one was open.
    bool CloseHint();

    // Tends the level, once per update: closes hints (every 50 updates),
    // presses the start page's OK, clicks ripe fruit, double-clicks falling
    // leaves (they fly to waiting buds) and clicks pests in view. The
    // thorough gardener looks on every update, aims at the point of a
    // shape's picture the pointer really picks, goes for pests first and
    // clears withered leaves and branches when nothing else waits.
    void Garden(bool thorough = false);

    // The campaign's verbs. The map's comic is clicked on: its next or end
    // button, or the picture.
    bool ClickThroughMapComic();
    // From the main menu, once it shows, through the map's start comic into
    // level 0 with the start page's OK pressed; false where a screen does
    // not come within its bound.
    bool EnterFirstLevel();
    // In an open shop the forced item is chosen and bought; without one
    // the shop is closed.
    bool TendShop(const Lumo::ShopScreen& shop);
    // A bought map item waiting for its slot goes where an item of its
    // purpose stands.
    bool PlaceWaitingItem();
    // The statistics' way on: their notice of new garden items taken, else
    // the map, else the next level (while a forced item waits), else the
    // replay.
    bool ClickStatisticWayOn();
    // Where Garden clicked last.
    Lumo::Point LastClick() const { return Lumo::Point(mX, mY); }

private:
    void Append(uint32_t kind, int x, int y);
    // Fails the test when a press, key or character given now could only be
    // dropped for a frame the loop draws late at this step length
    // (ObservedGame::HoldsInputForAFrameItWillNotDraw), where a player's
    // game takes it.
    void ExpectTheGameCanTakeIt(const char* what) const;
    void Plan(int x, int y, int clicks);
    bool FindRipeFruit(Lumo::GameScreen& screen, int& x, int& y);
    bool FindLeaf(Lumo::GameScreen& screen, int& x, int& y);
    bool FindPest(Lumo::GameScreen& screen, int& x, int& y);
    // Of the clickable shapes of at least the rank (see RankOf), the first
    // not clicked lately that can be aimed at.
    bool FindShape(Lumo::GameScreen& screen, int minRank, int& x, int& y);

    ObservedGame& mGame;
    int mLastUpdate = -1;
    int mClickAt = -1;
    int mX = 0;
    int mY = 0;
    int mClicks = 0;
    // The update each shape was last clicked at by the thorough gardener:
    // a shape the click does not clear is left alone a while.
    std::map<const void*, int> mTried;
};

}  // namespace LumoTest
