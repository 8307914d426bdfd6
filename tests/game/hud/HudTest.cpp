/*
 * Unit tests for the ScoreBar, TimeBar and TimerButton widgets and for the Hud's layout and
 * buttons. They run on fake catalog pictures whose draws are written to a log, and on a HostLog
 * host that records callbacks and supplies the elapsed time, task time and score. The fixture
 * registers the pictures before loading HudWorld. DrawOf clears the log, draws one widget and
 * returns what was logged, so tests compare draw lines. Each widget is added to mManager before it
 * is used and removed before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HudTestSupport.h"
#include "game/hud/Hud.h"
#include "render/Graphics.h"
#include "widgets/WidgetManager.h"
#include "world/items/TItem.h"

namespace {

using HudTest::CatalogPictures;
using HudTest::HostLog;
using HudTest::HudWorld;
using Lumo::Hud;
using Lumo::ScoreBar;
using Lumo::TimeBar;
using Lumo::TimerButton;

class HudTestBase : public ::testing::Test {
protected:
    // The pictures must be registered before mWorld.Load() runs; time_circle is given 12 frames,
    // which the clock test's face indices 0 to 11 rely on.
    HudTestBase() {
        Hud::ForgetLayout();
        mPictures.Add("scores_bar", 240, 24);
        mPictures.Add("scores_bar_glow", 240, 24);
        mPictures.Add("total_bar", 200, 30);
        mPictures.Add("timer_glass", 80, 80);
        mPictures.Add("timer_glass_1", 80, 80);
        mPictures.Add("timer_glass_2", 80, 80);
        mPictures.Add("time_circle", 60, 60, 12);
        mPictures.Add("button_manure_norm", 68, 68);
        mPictures.Add("button_manure_reload", 68, 68);
        mPictures.Add("manure", 40, 40);
        mPictures.Add("button_manure_norm2", 70, 70);
        mPictures.Add("button_spirit_norm", 66, 66);
        mPictures.Add("button_green_norm", 120, 40);
        mWorld.Load();
    }
    ~HudTestBase() override { Hud::ForgetLayout(); }

    // Draws the widget alone, at its own origin, into a fresh log.
    std::vector<std::string> DrawOf(Lumo::Widget& widget) {
        // Cleared first so the log holds only this draw; tests query mPictures.mLog after the
        // call.
        mPictures.mLog.mLines.clear();
        Lumo::Graphics g(&mPictures.mLog);
        widget.Draw(g);
        return mPictures.mLog.mLines;
    }

    CatalogPictures mPictures;
    // Built from mPictures, so it must stay declared after that member.
    HudWorld mWorld{mPictures};
    HostLog mHost;
    Lumo::WidgetManager mManager{nullptr};
};

using ScoreBarTest = HudTestBase;

TEST_F(ScoreBarTest, TheTextShowsTheTargetUntilItIsMet) {
    struct Case {
        int value;
        float target;
        bool fills;
        const wchar_t* text;
    };
    // A value past its target drops the "/target" part, kNoTarget shows the value alone, and 0 of
    // 0 still shows both.
    const Case cases[] = {{1250, 2000, true, L"$1,250/2,000"},
                          {2050, 2000, true, L"$2,050"},
                          {12300, ScoreBar::kNoTarget, false, L"$12,300"},
                          {0, 0, false, L"$0/0"}};
    for (const Case& c : cases) {
        ScoreBar bar(&mHost, "scores_bar", "scores_bar_glow", Lumo::ResCatalog::FONT_HOBOSTD12,
                     c.fills, Lumo::LumoVector2(5, 38));
        bar.SetValue(c.value);
        bar.SetTarget(c.target);
        EXPECT_EQ(bar.GetText(), c.text) << c.value;
    }
}

TEST_F(ScoreBarTest, TheFillEasesTowardTheTargetAndTheGoalIsHeardOnce) {
    ScoreBar bar(&mHost, "scores_bar", "scores_bar_glow", Lumo::ResCatalog::FONT_HOBOSTD12, true,
                 Lumo::LumoVector2(5, 38));
    mManager.AddChild(&bar);
    ASSERT_NE(bar.GetParticles(), nullptr);
    EXPECT_EQ(bar.mWidth, 240);
    bar.SetValue(1);
    bar.SetTarget(1);
    bar.UpdateSmooth(1.0f);
    // Each update closes 30% of the gap to the target fill of 1: 0.3 first, then 0.3 + 0.3 × 0.7 =
    // 0.51.
    EXPECT_NEAR(bar.GetShownFill(), 0.3f, 1e-6f);
    bar.UpdateSmooth(1.0f);
    EXPECT_NEAR(bar.GetShownFill(), 0.51f, 1e-6f);
    int heardAt = 0;
    for (int update = 3; update <= 60; ++update) {
        bar.UpdateSmooth(1.0f);
        if (!mHost.mLog.empty() && heardAt == 0) {
            heardAt = update;
        }
    }
    // 0.7^39 < 1e-6 < 0.7^38.
    EXPECT_EQ(heardAt, 39);
    // The callback is logged only once, although the fill stays full for the updates after 39 up
    // to 60.
    EXPECT_EQ(mHost.mLog, std::vector<std::string>{"OnGoalReached"});
    EXPECT_TRUE(bar.GetParticles()->IsActive());

    // Below full the sparkles stop.
    bar.SetValue(0);
    for (int update = 0; update < 200; ++update) {
        bar.UpdateSmooth(1.0f);
    }
    EXPECT_FALSE(bar.GetParticles()->IsActive());
    mManager.RemoveChild(&bar);
}

TEST_F(ScoreBarTest, ANothingOfNothingTargetShowsAFullBar) {
    ScoreBar bar(&mHost, "scores_bar", "scores_bar_glow", Lumo::ResCatalog::FONT_HOBOSTD12, true,
                 Lumo::LumoVector2(5, 38));
    mManager.AddChild(&bar);
    bar.SetValue(0);
    bar.SetTarget(0);
    for (int update = 0; update < 40; ++update) {
        bar.UpdateSmooth(1.0f);
    }
    // A 0 target with a 0 value counts as a met goal, so the fill reaches kFull.
    EXPECT_GE(bar.GetShownFill(), ScoreBar::kFull);
    DrawOf(bar);
    // The glow is drawn at the drawing offset 5, 38 passed to the constructor.
    EXPECT_EQ(mPictures.mLog.Of("scores_bar_glow"),
              std::vector<std::string>{"scores_bar_glow 5 38"});
    mManager.RemoveChild(&bar);
}

TEST_F(ScoreBarTest, ADisplacedDrawingGlidesBackToItsPlace) {
    ScoreBar bar(&mHost, "scores_bar", "scores_bar_glow", Lumo::ResCatalog::FONT_HOBOSTD12, true,
                 Lumo::LumoVector2(5, 38));
    mManager.AddChild(&bar);
    bar.Displace(Lumo::LumoVector2(30, 8));
    DrawOf(bar);
    EXPECT_EQ(mPictures.mLog.Of("scores_bar"), std::vector<std::string>{"scores_bar 30 8"});
    // A tenth of the way per update.
    bar.UpdateSmooth(1.0f);
    // One tenth of the gap toward 5, 38 per update: 30 − 0.1 × 25 = 27.5 and 8 + 0.1 × 30 = 11.
    EXPECT_FLOAT_EQ(bar.GetDrawingOffset().x, 27.5f);
    EXPECT_FLOAT_EQ(bar.GetDrawingOffset().y, 11.0f);
    int home = 0;
    for (int update = 2; update <= 100 && home == 0; ++update) {
        bar.UpdateSmooth(1.0f);
        // Exact equality is checked, so the offset has to land exactly on 5, 38 rather than only
        // approach it.
        if (bar.GetDrawingOffset().x == 5.0f && bar.GetDrawingOffset().y == 38.0f) {
            home = update;
        }
    }
    // 30 x 0.9^n < 0.5 from n = 39 on.
    EXPECT_EQ(home, 39);
    DrawOf(bar);
    EXPECT_EQ(mPictures.mLog.Of("scores_bar"), std::vector<std::string>{"scores_bar 5 38"});

    // A drawing offset set outright is the new place.
    bar.SetDrawingOffset(Lumo::LumoVector2(12, 20));
    // One update is enough here: the newly set offset draws in place with no glide.
    bar.UpdateSmooth(1.0f);
    DrawOf(bar);
    EXPECT_EQ(mPictures.mLog.Of("scores_bar"), std::vector<std::string>{"scores_bar 12 20"});
    mManager.RemoveChild(&bar);
}

using TimeBarTest = HudTestBase;

TEST_F(TimeBarTest, TheFaceFollowsTheShareOfTimeGoneAndStopsAtTheLast) {
    TimeBar clock(&mHost);
    mManager.AddChild(&clock);
    ASSERT_NE(clock.GetClockItem(), nullptr);
    // The clock takes its width, 80, from the timer_glass picture.
    EXPECT_EQ(clock.mWidth, 80);
    struct Case {
        float elapsed;
        float time;
        int face;
    };
    // The face is the elapsed share of the time × 11, rounded down and clamped to 0 to 11: 30/60 ×
    // 11 = 5.5 gives 5, and 59.9/60 × 11 ≈ 10.98 gives 10. Negative time elapsed gives face 0, and
    // a zero or negative task time gives the last face.
    const Case cases[] = {{0, 60, 0},   {30, 60, 5}, {59.9f, 60, 10}, {60, 60, 11},
                          {95, 60, 11}, {-3, 60, 0}, {10, 0, 11},     {10, -5, 11}};
    for (const Case& c : cases) {
        mHost.mElapsed = c.elapsed;
        mHost.mTaskTime = c.time;
        DrawOf(clock);
        const Lumo::timg* face = clock.GetClockItem()->get_drawable().get_current();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->get_anim_index(), c.face) << c.elapsed << " of " << c.time;
    }
    mManager.RemoveChild(&clock);
}

TEST_F(TimeBarTest, InTheLastEighthTheClockPulsesAndBlinksOnlyWhenLarge) {
    struct Case {
        float elapsed;
        int todayScore;
        bool pulses;
    };
    // 60 s with target 2000: the last eighth begins after 52.5 s.
    const Case cases[] = {{53, 100, true}, {52, 100, false}, {53, 2000, false}};
    for (const Case& c : cases) {
        mHost.mElapsed = c.elapsed;
        mHost.mTodayScore = c.todayScore;
        // A fresh TimeBar for each case, so the pulse count starts again at update 1.
        TimeBar fresh(&mHost);
        mManager.AddChild(&fresh);
        for (int update = 1; update <= 200; ++update) {
            fresh.Update();
            // The clock is large for updates 50 to 99 and 150 to 199, which is when update / 50 is
            // odd.
            const bool large = c.pulses && (update / 50) % 2 == 1;
            DrawOf(fresh);
            const std::vector<std::string> glass = mPictures.mLog.Of("timer_glass_1");
            ASSERT_EQ(glass.size(), 1u);
            // Large means grown by 2 pixels on each side, 84×84 at −2, −2, and only then is
            // timer_glass_2 drawn over it.
            EXPECT_EQ(glass[0], large ? "timer_glass_1 -2 -2 84 84" : "timer_glass_1 0 0 80 80")
                << update;
            EXPECT_EQ(mPictures.mLog.Of("timer_glass_2").size(), large ? 1u : 0u) << update;
        }
        mManager.RemoveChild(&fresh);
    }
}

using TimerButtonTest = HudTestBase;

TEST_F(TimerButtonTest, FertilizerRefillsAfterItsEffectEndsAndSparklesWhenReady) {
    TimerButton button(Hud::kFertilizerId, nullptr, &mHost, TimerButton::kFertilizer);
    mManager.AddChild(&button);
    button.SetReloadImages("button_manure_reload", "manure");
    // Cool-down of 10 s and effect time of 4 s; Use then disables the button and logs the
    // activation at once.
    button.SetTimes(10.0f, 4.0f);
    button.Use();
    EXPECT_TRUE(button.mDisabled);
    EXPECT_FALSE(button.GetParticles()->IsActive());
    EXPECT_EQ(mHost.mLog, std::vector<std::string>{"ActivateManure"});
    // Steps of 1/128 s add up exactly.
    constexpr float kTick = 1.0f / 128.0f;
    float effectEnd = 0.0f;
    float ready = 0.0f;
    for (int step = 1; step <= 1400; ++step) {
        const size_t heard = mHost.mLog.size();
        button.Tick(kTick);
        const float now = step * kTick;
        // The first new log entry after Use marks the end of the effect, and the next new entry
        // marks when the button is ready.
        if (mHost.mLog.size() > heard && effectEnd == 0.0f) {
            effectEnd = now;
            EXPECT_TRUE(button.mDisabled);
            EXPECT_FALSE(button.IsEffectRunning());
        } else if (mHost.mLog.size() > heard && ready == 0.0f) {
            ready = now;
        }
        // Step 640 × 1/128 s = 5 s, half of the 10 s cool-down.
        if (step == 640) {
            // Half the cool-down: the lower half of the icon over the reload
            // picture.
            DrawOf(button);
            EXPECT_EQ(mPictures.mLog.Of("button_manure_reload"),
                      std::vector<std::string>{"button_manure_reload 0 0"});
            EXPECT_EQ(mPictures.mLog.Of("manure"),
                      std::vector<std::string>{"manure 14 45 from 0 20"});
        }
    }
    // Each change is heard one tick after its time: at 4 s + 1/128 and at 10 s + 1/128.
    EXPECT_FLOAT_EQ(effectEnd, 4.0f + kTick);
    EXPECT_FLOAT_EQ(ready, 10.0f + kTick);
    EXPECT_EQ(mHost.mLog, (std::vector<std::string>{"ActivateManure", "EndManure", "EndManure",
                                                    "SOUND_spray_or_manure_full"}));
    EXPECT_FALSE(button.mDisabled);
    // Once ready, elapsed goes back to 0 while the cool-down keeps its 10 s.
    EXPECT_FLOAT_EQ(button.GetElapsed(), 0.0f);
    EXPECT_FLOAT_EQ(button.GetCoolDown(), 10.0f);
    EXPECT_TRUE(button.GetParticles()->IsActive());
    mManager.RemoveChild(&button);
}

using HudLayoutTest = HudTestBase;

TEST_F(HudLayoutTest, ChildrenStandWhereTheLayoutSaysAndAtTheOriginWithoutIt) {
    struct Case {
        bool withFile;
        Lumo::Rect menu, clock, fertilizer, today;
    };
    const Case cases[] = {
        {true, {10, 540, 120, 40}, {150, 520, 80, 80}, {320, 530, 68, 68}, {400, 530, 300, 24}},
        {false, {0, 0, 120, 40}, {0, 0, 80, 80}, {0, 0, 68, 68}, {0, 0, 240, 24}}};
    for (const Case& c : cases) {
        // Called for each case so the new Hud uses the layout file written or removed just before
        // it.
        Hud::ForgetLayout();
        if (c.withFile) {
            LumoTest::WriteFile(mWorld.mFolder / "properties/hud.xml",
                                "<HudItems><Item id=\"MenuButton\" x=\"10\" y=\"540\"/>"
                                "<Item id=\"TimeBar\" x=\"150\" y=\"520\" w=\"0\"/>"
                                "<Item id=\"FertilizerButton\" x=\"320\" y=\"530\"/>"
                                "<Item id=\"TodayScoreBar\" x=\"400\" y=\"530\" w=\"300\"/>"
                                "</HudItems>");
        } else {
            std::filesystem::remove(mWorld.mFolder / "properties/hud.xml");
        }
        Hud hud(&mHost);
        hud.Resize(0, 0, 800, 600);
        mManager.AddChild(&hud);
        EXPECT_EQ(hud.GetMenuButton()->GetRect(), c.menu) << c.withFile;
        EXPECT_EQ(hud.GetTimeBar()->GetRect(), c.clock) << c.withFile;
        EXPECT_EQ(hud.GetFertilizerButton()->GetRect(), c.fertilizer) << c.withFile;
        EXPECT_EQ(hud.GetTodayBar()->GetRect(), c.today) << c.withFile;
        // An id with no layout entry gives x 0.
        EXPECT_EQ(Hud::GetItem("NoSuchItem").x, 0);
        mManager.RemoveChild(&hud);
    }
}

TEST_F(HudLayoutTest, ToolLevelsHideOrDressTheButtonsAndTheLabelIsNoFormat) {
    Hud hud(&mHost);
    mManager.AddChild(&hud);
    // A level of -1 hides the anti-parasite button.
    hud.ConfigureAntiParasiteButton(-1, 10.0f, 4.0f);
    EXPECT_FALSE(hud.GetAntiParasiteButton()->mVisible);
    hud.ConfigureFertilizerButton(1, 12.0f, 5.0f);
    // This second call, with 1.0 s times, leaves the 12 s and 5 s from the first call in place,
    // and the hint is logged only once.
    hud.ConfigureFertilizerButton(7, 1.0f, 1.0f);
    TimerButton* fertilizer = hud.GetFertilizerButton();
    EXPECT_TRUE(fertilizer->mVisible);
    EXPECT_EQ(fertilizer->mButtonImage, mPictures.Find("button_manure_norm2"));
    EXPECT_FLOAT_EQ(fertilizer->GetCoolDown(), 12.0f);
    EXPECT_FLOAT_EQ(fertilizer->GetEffectTime(), 5.0f);
    EXPECT_EQ(mHost.mLog, std::vector<std::string>{"ShowManureHint"});

    // Releasing the fertilizer id activates the button, and the menu id opens the in-game menu.
    hud.ButtonReleased(Hud::kFertilizerId);
    hud.ButtonReleased(Hud::kMenuButtonId);
    EXPECT_TRUE(fertilizer->mDisabled);
    // Re-enables the button and ends both effects, logging EndAntiPest although that button is
    // hidden.
    hud.ResetTimerButtons();
    EXPECT_FALSE(fertilizer->mDisabled);
    EXPECT_FALSE(fertilizer->IsEffectRunning());
    EXPECT_EQ(mHost.mLog, (std::vector<std::string>{"ShowManureHint", "ActivateManure",
                                                    "OpenInGameMenu", "EndAntiPest", "EndManure"}));

    mHost.mLevelWord = L"Level %s%n";
    mHost.mGlobalId = 2;
    // The level word is used as plain text, so %s%n pass through unchanged; the number shown is
    // the global id + 1, so 2 gives 3.
    EXPECT_EQ(hud.GetLevelLabel(), L"Level %s%n: 3");
    mManager.RemoveChild(&hud);
}

}  // namespace
