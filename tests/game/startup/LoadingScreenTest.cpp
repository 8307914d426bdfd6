/*
 * Tests the loading screen with a fake app and a drawing log. Each Update advances the app clock
 * by 10 ms, and the log records each drawn picture's name and position. Five fruits appear when
 * OnGroupsLoaded hands over. Clicking a fruit (not a blossom) picks it, plays the worm sound and
 * starts a timed mini-game. The tests check the game's result, record and sounds before the screen
 * queues its end command. SetUp resets the shared player profile and fills the catalog globals,
 * and TearDown nulls the pictures again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DrawLog.h"
#include "GameTestSupport.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "game/profile/PlayerProfile.h"
#include "render/Graphics.h"

namespace {

using Lumo::GameApp;
using Lumo::LoadingScreen;
using Lumo::PlayerProfile;
namespace Cat = Lumo::ResCatalog;

// Sound ids put into the catalog in SetUp, so mApp.mSounds can be compared against them.
constexpr int kWormSound = 11;
constexpr int kWonSound = 12;
constexpr int kLostSound = 13;

class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        PlayerProfile::GetInstance().Reset();
        // A non-empty name is needed for picking; one test clears it to show that.
        PlayerProfile::GetInstance().SetName(L"Ann");
        Cat::apple = mLog.MakePicture("apple", 48, 48);
        Cat::flower = mLog.MakePicture("flower", 48, 48);
        Cat::record = mLog.MakePicture("record", 120, 40);
        Cat::incomplete = mLog.MakePicture("incomplete", 180, 40);
        Cat::dot = mLog.MakePicture("dot", 4, 5);
        // Pointers to the ten digit globals, so one loop fills them in order with 10 x 20
        // pictures.
        std::atomic<Lumo::Image*>* digits[] = {&Cat::num0, &Cat::num1, &Cat::num2, &Cat::num3,
                                               &Cat::num4, &Cat::num5, &Cat::num6, &Cat::num7,
                                               &Cat::num8, &Cat::num9};
        for (int d = 0; d < 10; ++d) {
            *digits[d] = mLog.MakePicture("num" + std::to_string(d), 10, 20);
        }
        Cat::SOUND_worm_eating_fruit = kWormSound;
        Cat::SOUND_level_won = kWonSound;
        Cat::SOUND_level_lost = kLostSound;
    }
    void TearDown() override {
        // Pictures made by mLog must not stay in the global catalog after this fixture is gone.
        for (std::atomic<Lumo::Image*>* global :
             {&Cat::apple, &Cat::flower, &Cat::record, &Cat::incomplete, &Cat::dot, &Cat::num0,
              &Cat::num1, &Cat::num2, &Cat::num3, &Cat::num4, &Cat::num5, &Cat::num6, &Cat::num7,
              &Cat::num8, &Cat::num9}) {
            *global = nullptr;
        }
        PlayerProfile::GetInstance().Reset();
    }

    // The clock moves 10 ms before each update, so Update(250) covers 2500 ms.
    void Update(int times) {
        for (int i = 0; i < times; ++i) {
            mApp.mClock.Advance(10);
            Screen().Update();
        }
    }
    LoadingScreen& Screen() { return *mApp.GetLoadingScreen(); }
    // By default clicks one pixel below the fruit. A riper fruit's box takes that point, but a
    // fruit of ripeness 1 takes only its exact point.
    void Click(const LoadingScreen::Fruit& fruit, int dx = 0, int dy = 1) {
        Screen().MouseDown(fruit.x + dx, fruit.y + dy, 1);
    }
    void Draw() {
        // Cleared first, so the lines hold only this draw.
        mLog.mLines.clear();
        Lumo::Graphics g(&mLog);
        Screen().Draw(g);
    }

    LumoTest::TempDir mHome;
    LumoTest::FlowApp mApp;
    LumoTest::DrawLog mLog{800, 600};
};

TEST_F(LoadingScreenTest, FruitsAppearAtTheHandOverAndTheScreenEndsOnceAllAreRipe) {
    Screen().OnGroupsLoaded();
    std::vector<int> ripeness;
    for (const LoadingScreen::Fruit& fruit : Screen().GetFruits()) {
        ripeness.push_back(fruit.ripeness);
        EXPECT_EQ(fruit.stage, LoadingScreen::kBlossom);
    }
    // The five fruits start 20 ripeness apart, from 0 to 80.
    EXPECT_EQ(ripeness, (std::vector<int>{0, 20, 40, 60, 80}));
    // The end command appears on exactly the 160th update, 1600 ms of clock after the hand-over.
    Update(159);
    EXPECT_EQ(mApp.CountCommands("ScreenEndCmd"), 0);
    Update(1);
    EXPECT_EQ(mApp.CountCommands("ScreenEndCmd"), 1);
}

TEST_F(LoadingScreenTest, OnlyAFruitIsPickedAndOnlyInsideItsRipenessBox) {
    Cat::apple = mLog.MakePicture("apple", 80, 80);
    Screen().OnGroupsLoaded();
    Update(1);  // the last fruit is a fruit of ripeness 0 now, the first a blossom
    const LoadingScreen::Fruit first = Screen().GetFruits()[0];
    // A blossom does not react even to a click exactly at its point.
    Click(first, 0, 0);
    EXPECT_EQ(Screen().GetFruits()[0].stage, LoadingScreen::kBlossom);
    Update(1);
    const LoadingScreen::Fruit last = Screen().GetFruits()[4];
    ASSERT_EQ(last.stage, LoadingScreen::kFruit);
    ASSERT_EQ(last.ripeness, 1);
    // At ripeness 1 a pixel off in either direction misses; only the exact point picks.
    Click(last, 1, 0);
    Click(last, 0, 1);
    Click(last, -1, 0);
    EXPECT_EQ(Screen().GetFruits()[4].stage, LoadingScreen::kFruit);
    EXPECT_FALSE(Screen().IsMiniGameRunning());
    Click(last, 0, 0);
    EXPECT_EQ(Screen().GetFruits()[4].stage, LoadingScreen::kPicked);
    EXPECT_TRUE(Screen().IsMiniGameRunning());
    EXPECT_EQ(mApp.mSounds, (std::vector<int>{kWormSound}));
}

TEST_F(LoadingScreenTest, WithoutAPlayerNothingIsPicked) {
    PlayerProfile::GetInstance().SetName(L"");
    Screen().OnGroupsLoaded();
    Update(100);
    for (const LoadingScreen::Fruit& fruit : Screen().GetFruits()) {
        Click(fruit);
    }
    EXPECT_FALSE(Screen().IsMiniGameRunning());
    EXPECT_TRUE(mApp.mSounds.empty());
}

// Whether a screen point lies in one of the sweep's triangles.
bool InSweep(double progress, float x, float y) {
    Lumo::TexVertex triangles[2][3];
    LoadingScreen::MakeSweepTriangles(progress, triangles);
    for (const auto& t : triangles) {
        auto side = [x, y](const Lumo::TexVertex& a, const Lumo::TexVertex& b) {
            // The sign of this cross product tells which side of edge a-b the point lies on.
            return (b.mX - a.mX) * (y - a.mY) - (b.mY - a.mY) * (x - a.mX);
        };
        const float s0 = side(t[0], t[1]);
        const float s1 = side(t[1], t[2]);
        const float s2 = side(t[2], t[0]);
        // The signs must be strictly equal, so a point on an edge counts as outside. The sample
        // grid starts at 5 to stay off edges.
        if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0)) {
            return true;
        }
    }
    return false;
}

TEST_F(LoadingScreenTest, TheSweepTurnsLikeAClockHandAroundTheScreensMiddle) {
    struct Case {
        double progress;
        bool (*expected)(float x, float y);
    };
    // At 0.5 the sweep covers the top-left quarter, and at 1.0 the top half: it starts at the
    // middle's left and turns clockwise over the top.
    const Case cases[] = {
        {0.0, [](float, float) { return false; }},
        {0.5, [](float x, float y) { return x < 400 && y < 300; }},
        {1.0, [](float, float y) { return y < 300; }},
    };
    for (const Case& c : cases) {
        // Samples every 10 pixels of the 800 x 600 screen.
        for (float y = 5; y < 600; y += 10) {
            for (float x = 5; x < 800; x += 10) {
                ASSERT_EQ(InSweep(c.progress, x, y), c.expected(x, y))
                    << "p " << c.progress << " at " << x << ", " << y;
            }
        }
    }
    Lumo::TexVertex triangles[2][3];
    LoadingScreen::MakeSweepTriangles(0.75, triangles);
    EXPECT_EQ(triangles[1][2].mU, 1.0f);
    // A v below 0 shows that texture coordinates follow the vertex past the texture's edge.
    EXPECT_EQ(triangles[1][2].mV, -100.0f / 300.0f);
    EXPECT_EQ(triangles[1][2].mColor, 0xFFFFFFFFu);
}

TEST_F(LoadingScreenTest, TimesAreDrawnInDigitPictures) {
    Lumo::Graphics g(&mLog);
    Screen().DrawTime(g, 100, 50, 1.234);
    // Digits are 10 wide. The 4 x 5 dot sits at y 65, the bottom of the 20-high digits, and is 4
    // wide, so num2 starts at 110 + 4 = 114.
    EXPECT_EQ(mLog.mLines, (std::vector<std::string>{"num1 100 50", "dot 110 65", "num2 114 50",
                                                     "num3 124 50", "num4 134 50"}));
}

struct MiniGameCase {
    const char* name;
    int record;
    int lastPickMs;  // -1: the last fruits are never picked
    // The result expected once the game stops.
    int result;
    const char* picture;  // "" for none
    // The record stored in the profile after the result closes.
    int recordAfter;
    std::vector<int> sounds;
};

TEST_F(LoadingScreenTest, MiniGameResultsAndRecords) {
    // The pictures are centred across 800: (800 - 120) / 2 = 340 and (800 - 180) / 2 = 310.
    const MiniGameCase cases[] = {
        {"new record",
         6000,
         2500,
         LoadingScreen::kNewRecord,
         "record 340 180 120 40",
         2500,
         {kWormSound, kWormSound, kWormSound, kWormSound, kWormSound, kWonSound, kWonSound}},
        {"slower than the record",
         2000,
         2500,
         LoadingScreen::kNoRecord,
         "",
         2000,
         {kWormSound, kWormSound, kWormSound, kWormSound, kWormSound, kLostSound}},
        {"time ran out",
         6000,
         -1,
         LoadingScreen::kNoRecord,
         "incomplete 310 180 180 40",
         6000,
         {kWormSound, kLostSound}},
    };
    for (const MiniGameCase& c : cases) {
        SCOPED_TRACE(c.name);
        mApp.mSounds.clear();
        // Fruits and attachment are reset, so each case starts a fresh loading screen.
        Screen().ClearFruits();
        Screen().OnAttached(nullptr);
        PlayerProfile::GetInstance().SetMiniGameRecord(c.record);
        Screen().OnGroupsLoaded();
        Update(100);
        // The first pick starts the game's clock.
        Click(Screen().GetFruits()[0]);
        ASSERT_TRUE(Screen().IsMiniGameRunning());
        if (c.lastPickMs >= 0) {
            // Elapsed is exactly 2500 after 250 updates and one more, so the time stops at the
            // last pick.
            Update(c.lastPickMs / 10);
            for (int i = 1; i < LoadingScreen::kNumFruits; ++i) {
                Click(Screen().GetFruits()[i]);
            }
            Update(1);
            EXPECT_EQ(Screen().GetElapsedMs(), static_cast<uint32_t>(c.lastPickMs));
        } else {
            // 310 updates (3100 ms) run past the limit, and the elapsed time stops at it.
            Update(310);
            EXPECT_EQ(Screen().GetElapsedMs(), LoadingScreen::kMiniGameLimitMs);
        }
        EXPECT_EQ(Screen().GetResult(), c.result);
        Update(30);
        Draw();
        std::vector<std::string> pictures = mLog.Of("record");
        for (const std::string& line : mLog.Of("incomplete")) {
            pictures.push_back(line);
        }
        EXPECT_EQ(pictures, c.picture[0] == '\0' ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.picture});
        // The screen waits for the mini-game before it ends.
        EXPECT_EQ(mApp.CountCommands("ScreenEndCmd"), 0);
        // The result shows for 200 updates; only then is the record saved and the end command
        // queued.
        Update(200);
        EXPECT_FALSE(Screen().IsMiniGameRunning());
        EXPECT_EQ(PlayerProfile::GetInstance().GetMiniGameRecord(), c.recordAfter);
        EXPECT_EQ(mApp.mSounds, c.sounds);
        EXPECT_EQ(mApp.CountCommands("ScreenEndCmd"), 1);
        mApp.GetCommandQueue().DiscardAll();
    }
}

TEST_F(LoadingScreenTest, TheResultShowsForTwoHundredUpdates) {
    PlayerProfile::GetInstance().SetMiniGameRecord(6000);
    Screen().OnGroupsLoaded();
    Update(100);
    Click(Screen().GetFruits()[0]);
    // The remaining picks come 50 updates (500 ms) after the first, giving 500, which beats the
    // record of 6000.
    Update(50);
    for (const LoadingScreen::Fruit& fruit : Screen().GetFruits()) {
        Click(fruit);
    }
    Update(199);
    EXPECT_TRUE(Screen().IsMiniGameRunning());
    // The new record is not saved while the result still shows.
    EXPECT_EQ(PlayerProfile::GetInstance().GetMiniGameRecord(), 6000);
    Update(1);
    EXPECT_FALSE(Screen().IsMiniGameRunning());
    EXPECT_EQ(PlayerProfile::GetInstance().GetMiniGameRecord(), 500);
}

}  // namespace
