/*
 * Runs the real game on a fake clock for tests. ObservedGame is a GameApp whose Step advances the
 * clock and runs one step; after it, the game compares screens, windows, music, hints, flying
 * texts, score and money with what it saw before and adds a line "update what" to its log for each
 * change, and files written under the home's data folder are logged through the write observer.
 * Finish quits once and returns that log, which the free functions compare and search by update
 * and by prefix. SampleSetCopy, FreshHome and ResetProfile prepare the folders and profile for a
 * run, DemoSwitches builds the demo switches, and WayToLevel walks from the main menu through the
 * map into a chosen level.
 */
#include "GameRunSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <utility>

#include "catalog/ResCatalog.h"
#include "game/hints/HintDlg.h"
#include "game/hud/TextSceneCmd.h"
#include "game/levelwindows/InGameMenu.h"
#include "game/levelwindows/StatisticWindow.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/play/ScreenHud.h"
#include "game/startup/LoadingScreen.h"
#include "game/startup/LogoScreen.h"
#include "game/toolkit/WindowManager.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/UserFolders.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"

namespace LumoTest {

namespace fs = std::filesystem;
namespace Msg = Lumo::Platform::Msg;

// The write observer is a plain function, so it reaches the game only through this pointer, which
// is set by the constructor and cleared by the destructor.
ObservedGame* ObservedGame::sWatching = nullptr;

bool SampleDataBuilt() {
    // The sample data counts as built when its resource list can be opened.
    return std::ifstream(Lumo::Platform::ProgramFolder() + "properties/resources.xml").good();
}

SampleSetCopy::SampleSetCopy(const std::filesystem::path& folder)
    : mFolder(folder), mWorkingFolder(fs::current_path()) {
    const fs::path built = Lumo::Platform::ProgramFolder();
    fs::create_directories(folder);
    fs::copy(built / "properties", folder / "properties", fs::copy_options::recursive);
    // Properties are copied, while data is only linked to the built folder.
    fs::create_directory_symlink(built / "data", folder / "data");
    fs::copy_file(built / "top.hs", folder / "top.hs");
}

SampleSetCopy::~SampleSetCopy() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the saved folder cannot be
    // entered.
    fs::current_path(mWorkingFolder, ignored);
}

void ResetProfile() {
    // A reset keeps the show-hints option; a program that just started has
    // it off.
    Lumo::PlayerProfile::GetInstance().Reset();
    Lumo::PlayerProfile::GetInstance().mShowHints = false;
}

FreshHome::FreshHome() {
    mDir.UseAsHome();
    ResetProfile();
}

FreshHome::~FreshHome() {
    ResetProfile();
}

void FreshHome::AddPlayer(const std::string& name) const {
    // An empty profile file is written for the player, and then the profile is reset and given the
    // name.
    WriteFile(ProfileFile(name), "");
    ResetProfile();
    Lumo::PlayerProfile::GetInstance().SetName(std::wstring(name.begin(), name.end()));
}

void FreshHome::Clear() const {
    for (const char* folder : {"data", "config"}) {
        fs::remove_all(mDir / folder);
        fs::create_directories(mDir / folder);
    }
    ResetProfile();
}

std::vector<std::string> DemoSwitches(DemoMode mode, const fs::path& demoFile) {
    if (mode == DemoMode::kNone) {
        return {};
    }
    // For example, kRecord with "a/d.dem" gives {"-record", "-demofile=a/d.dem"}; kNone gives no
    // switches.
    return {mode == DemoMode::kRecord ? "-record" : "-play", "-demofile=" + demoFile.string()};
}

::testing::AssertionResult SameLog(const std::vector<std::string>& expected,
                                   const std::vector<std::string>& got) {
    // Lines are compared up to the shorter log, so the first differing line is the one reported.
    const size_t common = std::min(expected.size(), got.size());
    for (size_t i = 0; i < common; ++i) {
        if (expected[i] != got[i]) {
            return ::testing::AssertionFailure()
                   << "the logs differ first at line " << i << ": expected \"" << expected[i]
                   << "\", got \"" << got[i] << "\"";
        }
    }
    if (expected.size() != got.size()) {
        return ::testing::AssertionFailure()
               << "the logs differ first at line " << common << ": expected \""
               << (common < expected.size() ? expected[common] : "(end)") << "\", got \""
               << (common < got.size() ? got[common] : "(end)") << "\"";
    }
    return ::testing::AssertionSuccess();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

int CountLines(const std::vector<std::string>& log, const std::string& part) {
    int count = 0;
    for (const std::string& line : log) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::string WhatOf(const std::string& line) {
    // For example, "12 sound click" gives "sound click"; a line with no space is answered whole.
    const size_t space = line.find(' ');
    return space == std::string::npos ? line : line.substr(space + 1);
}

std::vector<std::string> WhatsOf(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> whats;
    for (const std::string& line : log) {
        std::string what = WhatOf(line);
        if (what.rfind(prefix, 0) == 0) {
            whats.push_back(std::move(what));
        }
    }
    return whats;
}

int FindLine(const std::vector<std::string>& log, const std::string& prefix, int fromUpdate,
             std::string* what) {
    for (const std::string& line : log) {
        // The line's leading update number is read back as Log wrote it; because lines are added
        // in update order, the first match is the earliest one.
        const int update = std::stoi(line);
        if (update >= fromUpdate && WhatOf(line).rfind(prefix, 0) == 0) {
            if (what != nullptr) {
                *what = WhatOf(line);
            }
            return update;
        }
    }
    return -1;
}

std::string TextAfter(const std::vector<std::string>& log, const std::string& prefix,
                      int fromUpdate) {
    std::string what;
    // For example, the prefix "text " on a line "40 text combo_3" gives "combo_3"; with no match
    // the answer is empty.
    return FindLine(log, prefix, fromUpdate, &what) >= 0 ? what.substr(prefix.size())
                                                         : std::string();
}

int LastLine(const std::vector<std::string>& log, const std::string& prefix, std::string* what) {
    // Searching from the back finds the latest match.
    for (auto line = log.rbegin(); line != log.rend(); ++line) {
        if (WhatOf(*line).rfind(prefix, 0) == 0) {
            if (what != nullptr) {
                *what = WhatOf(*line);
            }
            return std::stoi(*line);
        }
    }
    return -1;
}

// ---- ObservedGame ----

ObservedGame::ObservedGame(const std::vector<std::string>& switches)
    : mArguments(switches), mHome(std::getenv("HOME") != nullptr ? std::getenv("HOME") : "") {
    // The program name goes first as argv[0]; mArgv points into these strings, so mArguments must
    // stay unchanged after this loop.
    mArguments.insert(mArguments.begin(), "fenwold");
    for (const std::string& argument : mArguments) {
        mArgv.push_back(argument.c_str());
    }
    Lumo::SetProgramArguments(static_cast<int>(mArgv.size()), mArgv.data());
    SetClock(&mClock);
    sWatching = this;
    Lumo::Platform::SetAtomicWriteObserver(&ObservedGame::OnFileWritten);
}

ObservedGame::~ObservedGame() {
    // The loading thread reads this game's clock, which goes before GameApp's
    // own wait for the thread.
    WaitForLoadingThread();
    // Quits only if Finish has not already done so.
    if (!mFinished) {
        Quit();
    }
    // The registrations are undone, so a later game starts without this one's observer, pointer or
    // arguments.
    Lumo::Platform::SetAtomicWriteObserver(nullptr);
    sWatching = nullptr;
    Lumo::SetProgramArguments(0, nullptr);
}

void ObservedGame::PlaySoundId(int soundId) {
    Log("sound " + SoundName(soundId));
    GameApp::PlaySoundId(soundId);
}

void ObservedGame::PlaySoundIdPan(int soundId, int pan) {
    Log("sound " + SoundName(soundId) + " pan " + std::to_string(pan));
    GameApp::PlaySoundIdPan(soundId, pan);
}

void ObservedGame::PlaySoundIdVolume(int soundId, double volume) {
    Log("sound " + SoundName(soundId) + " volume " + std::to_string(volume));
    GameApp::PlaySoundIdVolume(soundId, volume);
}

void ObservedGame::ShowFatalError(const std::string& text) {
    Log("fatal " + text);
    GameApp::ShowFatalError(text);
}

std::string ObservedGame::SoundName(int soundId) {
    const int id = Lumo::ResCatalog::GetIdByResource(Lumo::ResCatalog::ResourceValue{soundId});
    const char* name = id >= 0 ? Lumo::ResCatalog::GetNameById(id) : nullptr;
    // The number itself stands in the log when the sound has no catalog entry or an empty name.
    return name != nullptr && *name != '\0' ? std::string(name) : std::to_string(soundId);
}

bool ObservedGame::Step() {
    if (mShutdown) {
        return false;
    }
    // Every step moves the fake clock by mStepMs, then waits for the loading thread so that its
    // work falls at the same point of every step.
    mClock.Advance(static_cast<uint32_t>(mStepMs));
    WaitForLoadingThread();
    // A step reports false once the game stops running or has shut down, which ends StepUntil
    // loops.
    const bool running = ProcessStep(nullptr);
    NoteFrameWait();
    Observe();
    return running && !mShutdown;
}

void ObservedGame::NoteFrameWait() {
    if (!mInputHold.IsWaitingForFrame()) {
        mFrameWaitSince = -1;
    } else if (mFrameWaitSince < 0) {
        // The update at which the input hold began waiting for a frame is kept until the wait
        // ends.
        mFrameWaitSince = mUpdateCount;
    }
}

bool ObservedGame::HoldsInputForAFrameItWillNotDraw() const {
    // For example, a wait that began at update 10 counts from update 12 on, but only while the
    // game is not loaded.
    return !mLoaded && mFrameWaitSince >= 0 && mUpdateCount - mFrameWaitSince >= 2;
}

bool ObservedGame::DrawFrame() {
    // With mDrawOneIn 3, the first two calls are skipped and the third one draws and resets the
    // count.
    if (mDrawOneIn > 1 && ++mDrawsLeftOut < mDrawOneIn) {
        return false;
    }
    mDrawsLeftOut = 0;
    return GameApp::DrawFrame();
}

bool ObservedGame::StepUpdates(int updates) {
    const int until = mUpdateCount + updates;
    return StepUntil([&] { return mUpdateCount >= until; });
}

bool ObservedGame::Shows(const Lumo::Widget* widget) const {
    return widget != nullptr && mWidgetManager->HasChild(widget);
}

Lumo::StatisticWindow* ObservedGame::OpenStatistic() {
    return dynamic_cast<Lumo::StatisticWindow*>(GetWindowManager()->FindOpenWindow("Statistic"));
}

Lumo::InGameMenu* ObservedGame::OpenInGameMenu() {
    return dynamic_cast<Lumo::InGameMenu*>(GetWindowManager()->FindOpenWindow("InGameMenu"));
}

void ObservedGame::Log(const std::string& line) {
    // Every line begins with the update number, which FindLine and LastLine read back.
    mLog.push_back(std::to_string(mUpdateCount) + " " + line);
}

std::vector<std::string> ObservedGame::Finish() {
    if (!mFinished) {
        // Quits and writes "done" only once; later calls answer the same log.
        mFinished = true;
        Quit();
        Log("done");
    }
    return mLog;
}

void ObservedGame::Observe() {
    // Nothing is observed before the window manager exists.
    if (GetWindowManager() == nullptr) {
        return;
    }
    ObserveScreens();
    ObserveWindows();
    if (GetCurrentMusicTrack() != mMusic) {
        mMusic = GetCurrentMusicTrack();
        Log("music " + std::to_string(mMusic));
    }
    ObserveHints();
    ObserveTexts();
    const int score = GetGameScreen()->GetStats().todayScore;
    if (score != mScore) {
        // -1 marks a value not seen yet: the first value is taken silently, and only changes after
        // it are logged.
        if (mScore != -1) {
            Log("score " + std::to_string(score));
        }
        mScore = score;
    }
    const int money = Lumo::PlayerProfile::GetInstance().mMoney;
    if (money != mMoney) {
        if (mMoney != -1) {
            Log("money " + std::to_string(money));
        }
        mMoney = money;
    }
}

void ObservedGame::ObserveScreens() {
    // In the game's numbering: loading 1, main menu 2, map 3, play 4, logo 5.
    const Lumo::Widget* screens[] = {GetLoadingScreen(), GetMainMenuScreen(), GetMapScreen(),
                                     GetGameScreen(), GetLogoScreen()};
    // Two passes log every end before any start, so a switch from the menu to the map reads "end
    // 2" then "start 3".
    for (bool starts : {false, true}) {
        for (size_t i = 0; i < mShown.size(); ++i) {
            const bool now = Shows(screens[i]);
            if (now != mShown[i] && now == starts) {
                Log((now ? "start " : "end ") + std::to_string(i + 1));
                mShown[i] = now;
            }
        }
    }
}

void ObservedGame::ObserveWindows() {
    Lumo::WindowManager* windows = GetWindowManager();
    for (const std::string& name : windows->GetNames()) {
        const bool open = windows->FindOpenWindow(name) != nullptr;
        // The map's operator[] enters an unseen name as closed, so a window already open when
        // first seen is logged as opening.
        bool& was = mOpenWindows[name];
        if (open != was) {
            Log("window " + name + (open ? "" : " closed"));
            was = open;
        }
    }
}

void ObservedGame::ObserveTexts() {
    // The texts that fly over the play screen (combos, "level_complete"),
    // each when it comes to the front of its queue.
    auto* combos = dynamic_cast<Lumo::ScreenCombos*>(GetGameScreen()->GetCombos());
    // The front command is compared by pointer, and a line is written only when a new front is a
    // TextSceneCmd.
    const auto* front = combos != nullptr ? combos->GetComboMgr().Front() : nullptr;
    if (front != mFrontText) {
        mFrontText = front;
        if (const auto* text = dynamic_cast<const Lumo::TextSceneCmd*>(front)) {
            Log("text " + text->GetTextName());
        }
    }
}

void ObservedGame::ObserveHints() {
    // The flags seldom change: one comparison of them all skips the step.
    const auto& flags = Lumo::PlayerProfile::GetInstance().GetHintFlags();
    if (flags == mHintFlagsSeen) {
        return;
    }
    // A hint marks itself shown as it opens; a profile that loads marks
    // many at once, with no hint open.
    const bool hintOpen = FindDialog(Lumo::HintDlg::kDialogId) != nullptr;
    for (size_t i = 0; i < flags.size(); ++i) {
        // Flags set while no hint is open are taken as seen without writing a line.
        if (flags[i] != 0 && mHintFlagsSeen[i] == 0 && hintOpen) {
            Log("hint " + std::to_string(i));
        }
    }
    mHintFlagsSeen = flags;
}

void ObservedGame::OnFileWritten(const std::string& path) {
    ObservedGame* game = sWatching;
    if (game == nullptr || game->mHome.empty()) {
        return;
    }
    // Only the game's own files: the settings a demo's playback takes from
    // the demo and writes none, so a replay could never match a recording
    // there.
    const std::string name = fs::path(path).lexically_relative(game->mHome).generic_string();
    if (name.rfind("data/", 0) == 0) {
        game->Log("file " + name);
    }
}

// ---- WayToLevel ----

void WayToLevel::Look(const std::function<void()>& atMainMenu) {
    // Each move is made once: on the first sight of the main menu its button 0 is pressed, and on
    // the first sight of the map the level is chosen and the map screen ended.
    if (!mLeftMainMenu && mGame.Shows(mGame.GetMainMenuScreen())) {
        mLeftMainMenu = true;
        if (atMainMenu) {
            atMainMenu();
        }
        mGame.OnMainMenuButton(0);
    }
    if (!mChoseLevel && mGame.Shows(mGame.GetMapScreen())) {
        mChoseLevel = true;
        mGame.GetMapScreen()->SetChosenLevel(mLevel);
        mGame.EndScreen(Lumo::GameApp::kMapScreen);
    }
}

}  // namespace LumoTest
