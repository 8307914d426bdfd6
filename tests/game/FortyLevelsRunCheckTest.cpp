// All forty levels of the sample set won in order through the real game,
// headless on a fake clock: a scripted player goes from the main menu to the
// map, wins each level (harvesting ripe fruit, planting falling leaves,
// closing hints), buys what a level forces in the map and game shops, places
// it, answers the notices of new upgrades and clicks through every comic.
// After the fortieth win the final comic shows once and the game returns to
// the main menu, the player holding forty records and four full chapter
// hearts. The clock moves one update per step, so the frame is drawn only
// after every tenth update. The player also clicks pests and clears withered
// leaves and branches; a lost level is played again at its easier task, up to
// three times. A failure names the level and what happened last.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "StartPageSupport.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "game/Comix.h"
#include "game/ConfigMgr.h"
#include "game/DynamicComix.h"
#include "game/FallingItems.h"
#include "game/GameApp.h"
#include "game/GameButton.h"
#include "game/GameScreen.h"
#include "game/HintDlg.h"
#include "game/LoadingScreen.h"
#include "game/LogoScreen.h"
#include "game/MainMenuScreen.h"
#include "game/MapScreen.h"
#include "game/NewUpgradeDialog.h"
#include "game/PestsInfest.h"
#include "game/PlayerProfile.h"
#include "game/ShopCatalogue.h"
#include "game/ShopScreen.h"
#include "game/StartLevelDlg.h"
#include "game/StatisticWindow.h"
#include "game/WindowManager.h"
#include "platform/files/UserFolders.h"
#include "platform/window/WindowMessages.h"
#include "render/Image.h"
#include "render/MemoryImage.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/DefaultGUIResourceSet.h"
#include "widgets/gui/GUIResourceSet.h"
#include "world/TFallItem.h"
#include "world/TFruit.h"
#include "world/TItemTree.h"
#include "world/TLevelMgr.h"
#include "world/TPest.h"
#include "world/TShape.h"
#include "world/TTree.h"
#include "world/TTreeShapes.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::GameApp;
using Lumo::PlayerProfile;

constexpr int kLevels = 40;

class FortyGame : public GameApp {
public:
    FortyGame() { SetClock(&mClock); }

    void PlaySoundId(int soundId) override {
        const int id = Lumo::ResCatalog::GetIdByResource(Lumo::ResCatalog::ResourceValue{soundId});
        Log(std::string("sound ") + Lumo::ResCatalog::GetNameById(id));
        GameApp::PlaySoundId(soundId);
    }
    void Log(const std::string& line) { mLog.push_back(std::to_string(mUpdateCount) + " " + line); }
    // The last lines of the log, for a failure message.
    std::string Tail(size_t lines = 40) const {
        std::string text;
        for (size_t i = mLog.size() > lines ? mLog.size() - lines : 0; i < mLog.size(); ++i) {
            text += mLog[i] + "\n";
        }
        return text;
    }
    bool Shown(Lumo::Widget* widget) { return mWidgetManager->HasChild(widget); }

    LumoTest::FakeClock mClock;
    std::vector<std::string> mLog;
};

// Where a node of the play screen stands on the screen.
Lumo::Point OnScreen(Lumo::GameScreen& screen, Lumo::tnode_* node, int layer) {
    Lumo::TLevelMgr* levels = screen.GetLevelMgr();
    const Lumo::LumoVector2 at =
        levels->LayerToScreen(levels->GetCamera(), node->get_world_position_2d(), layer);
    return Lumo::Point(static_cast<int>(at.x), static_cast<int>(at.y));
}

Lumo::Point CentreOf(const Lumo::Widget& widget) {
    const Lumo::Point at = widget.GetAbsolutePos();
    return Lumo::Point(at.mX + widget.mWidth / 2, at.mY + widget.mHeight / 2);
}

// The scripted player. Every few updates it looks at the screen and plans
// one action: the pointer moves to the target at once and the click follows
// two updates later, so the screen has seen the pointer over it.
class FortyPlayer {
public:
    explicit FortyPlayer(FortyGame& app) : mApp(app) {}

    void Act() {
        const int update = mApp.mUpdateCount;
        if (update == mLastUpdate) {
            return;
        }
        mLastUpdate = update;
        if (mClickAt == update) {
            for (int i = 0; i < mClicks; ++i) {
                Append(Msg::LButtonDown, mTarget);
                Append(Msg::LButtonUp, mTarget);
            }
            mClickAt = -1;
            return;
        }
        if (mClickAt >= 0 || update % kLookEvery != 0) {
            return;
        }
        if (mApp.FindDialog(Lumo::HintDlg::kDialogId) != nullptr) {
            mApp.mInputQueue.Append({0, Msg::KeyDown, 13, 0});
            mApp.mInputQueue.Append({0, Msg::KeyUp, 13, 0});
            return;
        }
        if (mApp.Shown(mApp.GetMapScreen())) {
            ActOnMap(*mApp.GetMapScreen());
        } else if (mApp.Shown(mApp.GetGameScreen())) {
            ActOnPlayScreen(*mApp.GetGameScreen());
        }
    }

    // The level the player is at: the first one not won yet.
    static int CurrentLevel() { return PlayerProfile::GetInstance().CountWonLevels(); }

private:
    static constexpr int kLookEvery = 1;
    static constexpr int kRipeFruit = 3;
    static constexpr int kWithered = 1;
    static constexpr int kRetryAfter = 150;

    void Plan(const Lumo::Point& at, int clicks = 1) {
        mTarget = at;
        mClicks = clicks;
        Append(Msg::MouseMove, at);
        mClickAt = mApp.mUpdateCount + 2;
    }
    void Append(uint32_t kind, const Lumo::Point& at) {
        mApp.mInputQueue.Append({0, kind, 0, Lumo::Platform::MakeLParam(at.mX, at.mY)});
    }

    void ActOnMap(Lumo::MapScreen& map) {
        PlayerProfile& profile = PlayerProfile::GetInstance();
        if (Lumo::Comix* comix = map.GetComix(); map.HasChild(comix)) {
            for (const Lumo::ButtonWidget* button :
                 {comix->GetNextButton(), comix->GetEndButton()}) {
                if (comix->HasChild(button) && button->mVisible) {
                    Plan(CentreOf(*button));
                    return;
                }
            }
            Plan(Lumo::Point(400, 300));
            return;
        }
        if (map.HasChild(map.GetDynamicComix())) {
            Plan(Lumo::Point(400, 300));
            return;
        }
        if (map.IsShopShown()) {
            ActInShop(*map.GetShop(), profile.FindFirstForcedItem(Lumo::ShopScreen::kMapShop));
            return;
        }
        if (map.GetPlacingItem() != nullptr) {
            PlaceItem(map, *map.GetPlacingItem());
            return;
        }
        if (map.IsHeartsFlying() || CurrentLevel() >= kLevels) {
            return;
        }
        Lumo::Point land;
        if (PointOfLand(map, CurrentLevel(), land)) {
            Plan(land);
        }
    }

    // A fully opaque pixel of the land of the level, on the screen.
    static bool PointOfLand(const Lumo::MapScreen& map, int levelIndex, Lumo::Point& at) {
        const auto& lands = map.GetLands();
        for (size_t i = 0; i < lands.size(); ++i) {
            if (lands[i].levelIndex != levelIndex) {
                continue;
            }
            auto* memory = dynamic_cast<Lumo::MemoryImage*>(map.GetLandPictures()[i].image);
            if (memory == nullptr) {
                return false;
            }
            const int width = memory->GetWidth();
            const int height = memory->GetHeight();
            // From the middle outwards along the middle row and column.
            for (int step = 0; step < width / 2; ++step) {
                for (const auto& [px, py] : {std::make_pair(width / 2 + step, height / 2),
                                             std::make_pair(width / 2 - step, height / 2),
                                             std::make_pair(width / 2, height / 2 + step),
                                             std::make_pair(width / 2, height / 2 - step)}) {
                    if (px >= 0 && px < width && py >= 0 && py < height &&
                        (memory->AccessPixels()[py * width + px] >> 24) == 255 &&
                        map.LandAt(lands[i].x + px, lands[i].y + py) >= 0) {
                        at = Lumo::Point(lands[i].x + px, lands[i].y + py);
                        return true;
                    }
                }
            }
            return false;
        }
        return false;
    }

    // The item waits for a slot: the slot of an item of the same purpose.
    void PlaceItem(const Lumo::MapScreen& map, const Lumo::ShopItem& item) {
        const PlayerProfile& profile = PlayerProfile::GetInstance();
        for (const Lumo::MapLayout::SlotPos& slot : map.GetSlots()) {
            const Lumo::ShopItem* there = profile.FindGardenItem(slot.id);
            if (there != nullptr && there->purp == item.purp) {
                Plan(Lumo::Point(slot.x, slot.y));
                return;
            }
        }
        ADD_FAILURE() << "no slot for " << item.name;
    }

    // A forced item is chosen and bought; otherwise the shop is closed.
    void ActInShop(Lumo::ShopScreen& shop, const Lumo::ShopItem* forced) {
        const Lumo::ShopItem* selected = shop.GetSelectedShopItem();
        if (forced == nullptr) {
            Plan(CentreOf(*shop.GetCloseButton()));
            return;
        }
        if (selected != nullptr && selected->name == forced->name) {
            if (shop.GetBuyButton()->mDisabled) {
                ADD_FAILURE() << "the forced " << forced->name << " cannot be bought with "
                              << PlayerProfile::GetInstance().mMoney;
                return;
            }
            Plan(CentreOf(*shop.GetBuyButton()));
            return;
        }
        const Lumo::ShopCatalogue* catalogue = shop.GetKind() == Lumo::ShopScreen::kMapShop
                                                   ? Lumo::ConfigMgr::CurrentMapShop()
                                                   : Lumo::ConfigMgr::CurrentGameShop();
        const int page = catalogue->FindPageOfType(*forced);
        const Lumo::Point origin = shop.GetAbsolutePos();
        if (page != shop.GetCurrentPage()) {
            const Lumo::ShopBookmark& mark = shop.GetBookmarks()[page];
            Plan(Lumo::Point(origin.mX + mark.x + 4, origin.mY + mark.y + 4));
            return;
        }
        for (int i = 0; i < static_cast<int>(shop.GetSlots().size()); ++i) {
            const Lumo::ShopItem* item = catalogue->GetItem(page, i);
            if (item != nullptr && item->name == forced->name) {
                const Lumo::ShopListSlot& slot = shop.GetSlots()[i];
                Plan(Lumo::Point(origin.mX + slot.x + 4, origin.mY + slot.y + 4));
                return;
            }
        }
        ADD_FAILURE() << "the forced " << forced->name << " is not in its shop";
    }

    void ActOnPlayScreen(Lumo::GameScreen& screen) {
        if (Lumo::StartLevelDlg* start = LumoTest::OpenStartPage()) {
            if (screen.HasChild(start->GetNotice())) {
                Plan(CentreOf(*start->GetNotice()->GetOkButton()));
            } else if (screen.HasChild(start->GetGameShop())) {
                ActInShop(*start->GetGameShop(), PlayerProfile::GetInstance().FindFirstForcedItem(
                                                     Lumo::ShopScreen::kGameShop));
            } else if (start->mVisible && start->IsAppearComplete()) {
                Plan(LumoTest::StartPageOkCentre(*start));
            }
            return;
        }
        Lumo::WindowManager* windows = mApp.GetWindowManager();
        // The statistics lead back to the map; while a forced item waits they
        // offer only the next level, whose start page opens the game shop.
        if (auto* statistic =
                dynamic_cast<Lumo::StatisticWindow*>(windows->FindOpenWindow("Statistic"))) {
            for (const Lumo::GameButton* way :
                 {statistic->GetMapButton(), statistic->GetNextButton(),
                  statistic->GetReplayButton()}) {
                if (way != nullptr) {
                    if (statistic->mVisible && way->mVisible) {
                        Plan(CentreOf(*way));
                    }
                    break;
                }
            }
            return;
        }
        if (screen.GetLevelState() != Lumo::GameScreen::kLevelRunning) {
            return;
        }
        Lumo::Point at;
        // Pests first, then ripe fruit, falling leaves and withered parts.
        if (FindPest(screen, at)) {
            Plan(at);
        } else if (FindShape(screen, at, kRipeFruit)) {
            Plan(at);
        } else if (FindLeaf(screen, at)) {
            Plan(at, 2);
        } else if (FindShape(screen, at, kWithered)) {
            Plan(at);
        }
    }

    // An active pest, aimed at the middle of its picture.
    static bool FindPest(Lumo::GameScreen& screen, Lumo::Point& at) {
        auto* pests = dynamic_cast<Lumo::PestsInfest*>(screen.GetPests());
        if (pests == nullptr) {
            return false;
        }
        Lumo::TLevelMgr* levels = screen.GetLevelMgr();
        for (Lumo::tpest* pest : pests->GetPests()) {
            Lumo::timg* image = pest->get_current_image();
            if (!pest->is_active() || image == nullptr) {
                continue;
            }
            const Lumo::ImageBounds bounds = image->get_bounds();
            const Lumo::LumoVector2 middle(bounds.x + bounds.width / 2,
                                           bounds.y + bounds.height / 2);
            if (!image->hit_test(middle)) {
                continue;
            }
            const Lumo::LumoVector2 onScreen =
                levels->LayerToScreen(levels->GetCamera(), middle, pest->get_layer());
            at = Lumo::Point(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y));
            return true;
        }
        return false;
    }

    static bool FindLeaf(Lumo::GameScreen& screen, Lumo::Point& at) {
        if (screen.GetFallingItems() == nullptr) {
            return false;
        }
        for (Lumo::tfall_itm* item : screen.GetFallingItems()->GetItems()) {
            at = OnScreen(screen, item, item->get_layer());
            if (item != screen.GetHeldItem() && item->get_alpha() > 0.5f && at.mY > 40 &&
                at.mY < 400) {
                return true;
            }
        }
        return false;
    }

    // What the gardener clicks on the trees: a ripe fruit first, then a
    // withered leaf or branch to clear it. A shape clicked lately is left
    // alone a while, so that one the click does not clear blocks nothing.
    bool FindShape(Lumo::GameScreen& screen, Lumo::Point& at, int minRank) {
        Lumo::TLevelMgr* levels = screen.GetLevelMgr();
        Lumo::tworld& world = levels->GetWorld();
        for (auto it = mTried.begin(); it != mTried.end();) {
            it = mApp.mUpdateCount - it->second >= kRetryAfter ? mTried.erase(it) : std::next(it);
        }
        std::vector<Lumo::tshape*> clickable;
        std::vector<std::pair<int, Lumo::tshape*>> ranked;
        for (int i = 0; i < world.get_tree_item_count(); ++i) {
            Lumo::tshape* trunk = world.get_tree_item(i)->get_tree().get_trunk();
            Lumo::tshape::collect_clickable(trunk, clickable);
            std::vector<Lumo::tshape*> shapes;
            Lumo::tshape::collect_all(trunk, shapes);
            for (Lumo::tshape* shape : shapes) {
                if (const int rank = RankOf(*shape); rank >= minRank && mTried.count(shape) == 0) {
                    ranked.emplace_back(rank, shape);
                }
            }
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [rank, shape] : ranked) {
            Lumo::LumoVector2 point;
            if (AimAt(*shape, clickable, point)) {
                mTried[shape] = mApp.mUpdateCount;
                const Lumo::LumoVector2 onScreen =
                    levels->LayerToScreen(levels->GetCamera(), point, levels->GetDefaultLayerIdx());
                at = Lumo::Point(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y));
                return true;
            }
        }
        return false;
    }

    // A point of the level where the pointer picks the shape: on its picture
    // and nearer its place than any other clickable shape there.
    static bool AimAt(Lumo::tshape& shape, const std::vector<Lumo::tshape*>& clickable,
                      Lumo::LumoVector2& point) {
        Lumo::timg* image = shape.get_drawable().get_current();
        if (image == nullptr) {
            return false;
        }
        const Lumo::ImageBounds bounds = image->get_bounds();
        constexpr int kGrid = 5;
        for (int i = 0; i < kGrid * kGrid; ++i) {
            // From the middle of the picture outwards.
            const int gx = (i % kGrid + kGrid / 2) % kGrid;
            const int gy = (i / kGrid + kGrid / 2) % kGrid;
            point = Lumo::LumoVector2(bounds.x + bounds.width * (gx + 0.5f) / kGrid,
                                      bounds.y + bounds.height * (gy + 0.5f) / kGrid);
            if (PickedAt(point, clickable) == &shape) {
                return true;
            }
        }
        return false;
    }

    // The shape a pointer at the point picks, as the play screen does.
    static Lumo::tshape* PickedAt(const Lumo::LumoVector2& point,
                                  const std::vector<Lumo::tshape*>& clickable) {
        Lumo::tshape* picked = nullptr;
        float best = 0.0f;
        for (Lumo::tshape* candidate : clickable) {
            Lumo::timg* image = candidate->get_drawable().get_current();
            if (candidate->get_kind() == Lumo::tshape::kLeafBud || image == nullptr ||
                !image->hit_test(point)) {
                continue;
            }
            const Lumo::LumoVector2 place = candidate->get_world_position_2d();
            const float distance = (place.x - point.x) * (place.x - point.x) +
                                   (place.y - point.y) * (place.y - point.y);
            if (picked == nullptr || distance < best) {
                picked = candidate;
                best = distance;
            }
        }
        return picked;
    }

    static int RankOf(Lumo::tshape& shape) {
        if (!shape.is_clickable()) {
            return 0;
        }
        if (shape.get_kind() == Lumo::tshape::kFruit) {
            auto* fruit = dynamic_cast<Lumo::tfruit*>(&shape);
            return fruit != nullptr && fruit->get_step() == Lumo::tfruit::kStepCount - 1 ? 3 : 0;
        }
        if (shape.get_kind() == Lumo::tshape::kLeaf && shape.is_withered() &&
            !shape.Has(Lumo::tshape::kDetached)) {
            return 2;
        }
        if (shape.get_kind() == Lumo::tshape::kBranch && shape.is_withered() &&
            !shape.Has(Lumo::tshape::kStopped)) {
            return 1;
        }
        return 0;
    }

    FortyGame& mApp;
    // The update each shape was last clicked at.
    std::map<Lumo::tshape*, int> mTried;
    int mLastUpdate = -1;
    int mClickAt = -1;
    Lumo::Point mTarget;
    int mClicks = 0;
};

// Logs what the run goes through: screens coming and going, the level's
// state with its total, the money on the map.
class RunObserver {
public:
    explicit RunObserver(FortyGame& app)
        : mApp(app),
          mScreens{app.GetLoadingScreen(), app.GetMainMenuScreen(), app.GetMapScreen(),
                   app.GetGameScreen(), app.GetLogoScreen()} {}

    void Observe() {
        for (bool starts : {false, true}) {
            for (int i = 0; i < 5; ++i) {
                const bool now = mApp.Shown(mScreens[i]);
                if (now != mShown[i] && now == starts) {
                    mApp.Log((now ? "start " : "end ") + std::to_string(i + 1));
                    mShown[i] = now;
                    if (now && i == 2) {
                        mApp.Log("money " + std::to_string(PlayerProfile::GetInstance().mMoney));
                    }
                }
            }
        }
        if (!mShown[3]) {
            mState = -1;
            return;
        }
        Lumo::GameScreen* play = mApp.GetGameScreen();
        if (play->GetLevelState() != mState) {
            mState = play->GetLevelState();
            const Lumo::LevelStats& stats = play->GetStats();
            mApp.Log("level " + std::to_string(play->GetLevel()) + " state " +
                     std::to_string(mState) + " score " + std::to_string(stats.todayScore) +
                     " total " + std::to_string(stats.total) + " fruits " +
                     std::to_string(stats.fruitsHarvested) + " leaves " +
                     std::to_string(stats.leavesPlanted) + " task " +
                     std::to_string(PlayerProfile::GetInstance().mTaskIndex));
        }
    }

private:
    FortyGame& mApp;
    Lumo::Widget* mScreens[5];
    bool mShown[5] = {};
    int mState = -1;
};

// Ends the game however the test ends, and leaves the process as it was.
class RunEnd {
public:
    explicit RunEnd(std::unique_ptr<FortyGame>& app) : mApp(app) {}
    ~RunEnd() {
        mApp->Quit();
        mApp.reset();
        // The game's control skin borrows the fonts of the application just
        // gone: later tests get the plain skin.
        Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(
            new Lumo::GUI::DefaultGUIResourceSet());
        Lumo::SetProgramArguments(0, nullptr);
        // A reset keeps the hints option; later tests expect the first one.
        PlayerProfile::GetInstance().Reset();
        PlayerProfile::GetInstance().mShowHints = false;
    }

private:
    std::unique_ptr<FortyGame>& mApp;
};

TEST(FortyLevelsRunCheckTest, AllFortyLevelsAreWonInOrderAndTheFinalComicLeadsToTheMainMenu) {
    if (!std::ifstream(Lumo::Platform::ProgramFolder() + "properties/resources.xml").good()) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    // Some six minutes of one core, and the sample set's targets are not yet
    // all within a player's reach: run on demand only.
    if (std::getenv("FENWOLD_FORTY_LEVELS") == nullptr) {
        GTEST_SKIP() << "set FENWOLD_FORTY_LEVELS=1 to play all forty levels";
    }
    LumoTest::TempDir home;
    home.UseAsHome();
    // Some player exists: the very first start would switch to full screen.
    LumoTest::WriteFile(home / "data/Omberlu/Fenwold/Ann.pfl", "");
    PlayerProfile& profile = PlayerProfile::GetInstance();
    profile.Reset();
    const char* argv[] = {"fenwold"};
    Lumo::SetProgramArguments(1, argv);
    auto app = std::make_unique<FortyGame>();
    const RunEnd end(app);
    app->StartUp();
    FortyPlayer player(*app);
    RunObserver observer(*app);

    bool playing = false;
    bool finalComicSeen = false;
    int comicsOfTheEnd = 0;
    // A lost level gets an easier task and is played again; a level lost
    // this often is one the player cannot win.
    constexpr int kMaxLosses = 3;
    std::map<int, int> losses;
    int lostLevel = -1;
    int lastState = Lumo::GameScreen::kLevelRunning;
    bool backAtMenu = false;
    // Forty levels of two minutes each, each played at most three times.
    constexpr int kMaxUpdates = kLevels * kMaxLosses * 13000;
    while (app->mUpdateCount < kMaxUpdates && !app->mShutdown && !backAtMenu && lostLevel < 0 &&
           !testing::Test::HasFailure()) {
        app->mClock.Advance(10);
        app->WaitForLoadingThread();
        if (!app->ProcessStep(nullptr)) {
            break;
        }
        observer.Observe();
        if (app->Shown(app->GetMainMenuScreen())) {
            if (!playing) {
                playing = true;
                ASSERT_TRUE(profile.Load(L"Tester"));
                // The surface road: headless, the 3D road draws in software
                // at about four times the cost of a frame.
                app->ChangeScreenMode(false, false, false);
                app->OnMainMenuButton(0);
            } else if (profile.CountWonLevels() == kLevels) {
                backAtMenu = true;
            }
            continue;
        }
        Lumo::MapScreen* map = app->GetMapScreen();
        const bool finalComic = app->Shown(map) && map->HasChild(map->GetComix()) &&
                                map->GetComix()->GetVariant() == Lumo::Comix::kFinal;
        if (finalComic && !finalComicSeen) {
            ++comicsOfTheEnd;
        }
        finalComicSeen = finalComic;
        Lumo::GameScreen* play = app->GetGameScreen();
        const int state = app->Shown(play) ? play->GetLevelState() : -1;
        if (state == Lumo::GameScreen::kLevelLost && lastState != state &&
            ++losses[play->GetLevel()] == kMaxLosses) {
            lostLevel = play->GetLevel();
        }
        lastState = state;
        player.Act();
    }
    const int reached = FortyPlayer::CurrentLevel();
    EXPECT_EQ(lostLevel, -1) << "level " << lostLevel << " was lost " << kMaxLosses << " times:\n"
                             << app->Tail();
    ASSERT_TRUE(backAtMenu) << "stopped at level " << reached << " after " << app->mUpdateCount
                            << " updates:\n"
                            << app->Tail();
    EXPECT_EQ(comicsOfTheEnd, 1) << app->Tail();
    EXPECT_EQ(profile.CountWonLevels(), kLevels);
    for (int chapter = 1; chapter <= 4; ++chapter) {
        EXPECT_EQ(profile.GetChapterProgress(chapter), 100) << "chapter " << chapter;
    }
    testing::Test::RecordProperty("updates", app->mUpdateCount);
    testing::Test::RecordProperty("draws", app->mDrawCount.load());
}

}  // namespace
