// The end of a level: result, bonuses, the next task, the profile, and the
// two ways on from the statistics window.
#include "catalog/ResCatalog.h"
#include "game/play/GameScreen.h"
#include "game/play/PlayScreenCommands.h"
#include "game/profile/LevelTasks.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace Lumo {

namespace {
// Id of the hint shown from the statistics window's tendency display; ShowTendencyHint passes it
// to ShowStatisticHint.
constexpr int kTendencyHint = 226;
constexpr int kSpeedHint = 227;
}  // namespace

// Returns kLevelRunning while the current task's time and score leave the level open. AdvanceClock
// calls it every unpaused frame, and ScoreHarvest calls it so that fruit taken after the end
// scores nothing.
int GameScreen::CheckLevelEnd() const {
    return LevelTasks::CheckResult(CurrentTask(), mStats.elapsed, mStats.todayScore);
}

void GameScreen::OnGoalReached() {
    // Keeps the clock reading at the moment the goal was reached, so it is known at the end of the
    // level.
    mStats.goalTime = mStats.elapsed;
    if (mApp != nullptr) {
        mApp->PlaySoundId(ResCatalog::SOUND_goal_reach);
    }
    if (mHud != nullptr) {
        mHud->SetHeroFace(PlayHud::kHappy);
    }
}

// Order matters here: mLevelState leaves kLevelRunning first, so AdvanceClock stops calling back
// in. The total is computed before AdaptTask, which reads mStats.total. The profile is written
// last, once the result, total and trees are all set.
void GameScreen::EndLevel(int result) {
    StopTickingSound();
    // The level's pending hints would open over the statistics and talk
    // about a garden that no longer runs: they go unshown, so unseen.
    if (mTutorial != nullptr) {
        mTutorial->Clear();
    }
    mLevelState = result;
    mStats.result = result;
    // The total holds the bonuses known now; StoreLateBonuses stores it again if it changes later.
    mStats.total = LevelTasks::Total(mStats);
    if (mHud != nullptr) {
        mHud->EnableMenuButton(false);
    }
    const bool won = result == kLevelWon;
    // The trees of a won level; a lost one keeps none.
    mStats.trees.clear();
    if (won) {
        tworld& world = mLevels->GetWorld();
        for (int i = 0; i < world.get_tree_item_count(); ++i) {
            tree& grown = world.get_tree_item(i)->get_tree();
            tshape* trunk = grown.get_trunk();
            if (trunk == nullptr || trunk->get_kind() != tshape::kTrunk) {
                continue;
            }
            // A tree counts as full once its trunk has reached the last growth phase: with 4
            // phases, phase 3 or more gives 1.
            const int full = trunk->get_phase() >= grown.get_phase_count() - 1 ? 1 : 0;
            mStats.trees.emplace_back(LevelStats::TreeKindCode(grown.get_kind().name), full);
        }
    }
    if (mApp != nullptr) {
        mApp->StopMusic();
        mApp->PlaySoundId(won ? ResCatalog::SOUND_level_won : ResCatalog::SOUND_level_lost);
    }
    if (mCombos != nullptr) {
        mCombos->EncourageFirst(won ? "level_complete" : "time_out", 400, 300);
    }
    // The two commands run in turn, so the statistics dialog only opens after the encouragement
    // combo has finished.
    mMainQueue.Add(new WaitForComboFinishedCmd());
    mMainQueue.Add(new ShowStatisticsDialogCmd());
    if (mHud != nullptr) {
        mHud->SetHeroFace(won ? PlayHud::kHappy : PlayHud::kWorried);
    }
    AdaptTask(result);
    if (mPests != nullptr) {
        mPests->KillAll();
    }
    PlayerProfile::GetInstance().StoreLevelResult(mStats);
}

// Bonuses that change the total after the level ended are stored again. Nothing is stored while
// the level still runs, or when the total is unchanged.
void GameScreen::StoreLateBonuses() {
    if (mLevelState == kLevelRunning) {
        return;
    }
    const int total = LevelTasks::Total(mStats);
    if (total == mStats.total) {
        return;
    }
    mStats.total = total;
    PlayerProfile::GetInstance().StoreLevelResult(mStats);
}

// A lost level always takes the adapted task index. A won one takes it only while the level has
// tasks and the index stays in range; otherwise the profile keeps its index.
void GameScreen::AdaptTask(int result) {
    PlayerProfile& profile = PlayerProfile::GetInstance();
    const LevelDesc& level = mLevels->GetWorld().level;
    const int index = LevelTasks::AdaptedTaskIndex(level, profile.mTaskIndex, result, mStats.total);
    // The index never points past the level's tasks.
    if (result != kLevelWon || (level.GetTaskCount() > 0 && index < level.GetTaskCount())) {
        profile.mTaskIndex = index;
    }
}

// The statistics are stored even when the level id turns out to be invalid and no restart follows.
// Teardown, start and setup must run in this order for a fresh level.
void GameScreen::RestartLevel(const LevelStats& stats) {
    PlayerProfile::GetInstance().StoreLevelResult(stats);
    const int id = stats.levelGlobalId;
    if (id < 0 || mLevels->GetLevelByGlobalId(id).global_id < 0) {
        return;
    }
    TeardownLevel();
    StartLevel(id);
    SetupLevel();
}

void GameScreen::StartNextLevel(const LevelStats& stats) {
    if (mHud != nullptr) {
        // The menu button, disabled by EndLevel, comes back even when no next level starts.
        mHud->EnableMenuButton(true);
    }
    if (stats.result != kLevelWon || stats.levelGlobalId < 0) {
        return;
    }
    const LevelDesc level = mLevels->GetLevelByGlobalId(stats.levelGlobalId);
    if (level.global_id < 0) {
        return;
    }
    PlayerProfile::GetInstance().StoreLevelResult(stats);
    // The next level is the one after this level's id within its group.
    StartLevelInGroup(level.id + 1, true);
}

void GameScreen::ShowTendencyHint(const LumoVector2& point) {
    ShowStatisticHint(kTendencyHint, point);
}

void GameScreen::ShowSpeedHint(const LumoVector2& point) {
    // No speed hint for the level with global id 0.
    if (mStats.levelGlobalId > 0) {
        ShowStatisticHint(kSpeedHint, point);
    }
}

void GameScreen::ShowStatisticHint(int hint, const LumoVector2& point) {
    // The hint's point comes in screen coordinates and is turned into default-layer coordinates.
    // The hint opens after a 0.2 s delay.
    if (!MayShowHint(hint)) {
        return;
    }
    mTutorial->AddDelay(0.2f);
    mTutorial->ShowHintAt(
        hint, mLevels->ScreenToLayer(mLevels->GetCamera(), point, mLevels->GetDefaultLayerIdx()),
        true, false);
}

}  // namespace Lumo
