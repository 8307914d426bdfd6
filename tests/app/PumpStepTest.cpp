// The frame loop's pump step drains the input queue: everything the window
// system delivered is handed to the widgets before the next update, in the
// order it arrived, and a recording of such a burst replays identically, step
// for step, however much time each step takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "InputLogTarget.h"
#include "TempDir.h"
#include "app/WindowSystem.h"
#include "platform/window/WindowMessages.h"
#include "widgets/InputTarget.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::Platform::WindowMessage;

// A window system that delivers a scripted burst of messages through the
// application's window procedure when the pump runs after a given update.
class BurstWindowSystem : public Lumo::WindowSystem {
public:
    explicit BurstWindowSystem(Lumo::LumoAppBase& app) : mApp(app) {}
    void PumpMessages() override {
        auto burst = mBursts.find(mApp.mUpdateCount);
        if (burst == mBursts.end()) {
            return;
        }
        const std::vector<WindowMessage> messages = burst->second;
        mBursts.erase(burst);
        for (const WindowMessage& message : messages) {
            mApp.WindowProc(message);
        }
    }
    int ShowMessageBox(const std::wstring&, const std::wstring&, unsigned) override { return 0; }

    std::map<int, std::vector<WindowMessage>> mBursts;

private:
    Lumo::LumoAppBase& mApp;
};

WindowMessage PointerAt(uint32_t kind, int x, int y) {
    return {0, kind, 0, Lumo::Platform::MakeLParam(x, y)};
}

// 100 key messages (down and up of 50 keys) and 1,000 pointer moves on a
// path with steps short and long enough for both kinds of move record.
std::vector<WindowMessage> KeysAndMoves() {
    std::vector<WindowMessage> messages;
    for (int i = 0; i < 50; ++i) {
        const uint64_t key = 'A' + static_cast<uint64_t>(i % 26);
        messages.push_back({0, Msg::KeyDown, key, 0});
        messages.push_back({0, Msg::KeyUp, key, 0});
    }
    for (int i = 0; i < 1000; ++i) {
        const int x = (i * 7) % 790 + (i % 10 == 0 ? 5 : 0);
        const int y = (i * 3) % 590;
        messages.push_back(PointerAt(Msg::MouseMove, x, y));
    }
    return messages;
}

std::vector<std::string> ExpectedLog(const std::vector<WindowMessage>& messages) {
    std::vector<std::string> log;
    for (const WindowMessage& m : messages) {
        if (m.message == Msg::KeyDown) {
            log.push_back("keydown " + std::to_string(m.wparam));
        } else if (m.message == Msg::KeyUp) {
            log.push_back("keyup " + std::to_string(m.wparam));
        } else {
            log.push_back("move " + std::to_string(Lumo::Platform::LowWordSigned(m.lparam)) + "," +
                          std::to_string(Lumo::Platform::HighWordSigned(m.lparam)));
        }
    }
    return log;
}

// Steps the loop until the update count has reached the target.
void StepToUpdate(LumoTest::TestApp& app, int update) {
    for (int step = 0; step < 100000 && app.mUpdateCount < update; ++step) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    ASSERT_EQ(app.mUpdateCount, update);
}

TEST(PumpStepTest, AWholeBurstOfInputIsDeliveredBeforeTheNextUpdateInOrder) {
    LumoTest::TestApp app;
    BurstWindowSystem windows(app);
    app.SetWindowSystem(&windows);
    LumoTest::InputLogTarget target(app.mUpdateCount);
    app.SetInputTarget(&target);
    app.mLoaded = true;
    app.ResetUpdateTimer();

    StepToUpdate(app, 3);
    const std::vector<WindowMessage> burst = KeysAndMoves();
    windows.mBursts[3] = burst;
    StepToUpdate(app, 4);

    EXPECT_EQ(target.mLog, ExpectedLog(burst));
    EXPECT_EQ(target.mUpdates, std::vector<int>(burst.size(), 3));
    EXPECT_TRUE(app.mInputQueue.Empty());
    app.SetInputTarget(nullptr);
    app.SetWindowSystem(nullptr);
}

// Puts an application into recording or replaying a demo file whose input
// comes in scripted bursts, with the loading batch handed over at the first
// update as in a real run; at its end a recording is written and the
// application let go.
class DemoSession {
public:
    DemoSession(LumoTest::TestApp& app, LumoTest::InputLogTarget& target, const std::string& path,
                bool playing)
        : mApp(app), mWindows(app), mPlaying(playing) {
        app.SetWindowSystem(&mWindows);
        app.SetInputTarget(&target);
        app.mProductVersion = "1.00";
        app.mDemoFilePath = path;
        if (playing) {
            app.mPlayingDemo = true;
            std::string error;
            EXPECT_TRUE(app.ReadDemoFile(error)) << error;
        } else {
            app.mRecordingDemo = true;
        }
        app.mLoadingStarted = true;
        app.mLoadingCompleted = true;
        app.ResetUpdateTimer();
    }
    ~DemoSession() {
        if (!mPlaying) {
            mApp.WriteDemoFile();
        }
        mApp.mRecordingDemo = false;
        mApp.mPlayingDemo = false;
        mApp.SetInputTarget(nullptr);
        mApp.SetWindowSystem(nullptr);
    }
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    BurstWindowSystem& Windows() { return mWindows; }

private:
    LumoTest::TestApp& mApp;
    BurstWindowSystem mWindows;
    const bool mPlaying;
};

class PumpStepDemoTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }

    // Runs 40 updates of a session whose input arrives in bursts; the
    // loading batch is handed over at the first update, as in a real run.
    void RunSession(LumoTest::TestApp& app, LumoTest::InputLogTarget& target, bool playing) {
        DemoSession session(app, target, (mHome / "burst.dmo").string(), playing);
        BurstWindowSystem& windows = session.Windows();
        // The same live input reaches the replay too, which must ignore it.
        windows.mBursts[2] = KeysAndMoves();
        windows.mBursts[9] = {PointerAt(Msg::LButtonDown, 400, 300),
                              PointerAt(Msg::LButtonUp, 430, 310),
                              {0, Msg::Char, 'q', 0},
                              {0, Msg::MouseWheel, 0xFF880000, 0}};
        StepToUpdate(app, 40);
    }

    LumoTest::TempDir mHome;
};

TEST_F(PumpStepDemoTest, RecordedBurstReplaysIdentically) {
    std::vector<std::string> recordedLog;
    std::vector<int> recordedUpdates;
    {
        LumoTest::TestApp app;
        LumoTest::InputLogTarget target(app.mUpdateCount);
        RunSession(app, target, false);
        recordedLog = target.mLog;
        recordedUpdates = target.mUpdates;
    }
    ASSERT_EQ(recordedLog.size(), 1100u + 6u);

    LumoTest::TestApp app;
    LumoTest::InputLogTarget target(app.mUpdateCount);
    RunSession(app, target, true);
    EXPECT_EQ(target.mLog, recordedLog);
    EXPECT_EQ(target.mUpdates, recordedUpdates);
}

// A name typed and confirmed, after a click that brings the pointer into the
// window: eleven messages, taken from the queue one per pump.
std::vector<WindowMessage> ClickAndTypedName() {
    std::vector<WindowMessage> messages = {PointerAt(Msg::MouseMove, 300, 200),
                                           PointerAt(Msg::LButtonDown, 300, 200),
                                           PointerAt(Msg::LButtonUp, 300, 200)};
    for (const char c : std::string("Tester")) {
        messages.push_back({0, Msg::Char, static_cast<uint64_t>(c), 0});
    }
    messages.push_back({0, Msg::KeyDown, 13, 0});
    messages.push_back({0, Msg::KeyUp, 13, 0});
    return messages;
}

// Each step takes 10 ms of the fake clock, as on a machine that needs that
// long per pass, and the onlooker notes after every step the update count and
// what reached the widgets during the step. The replay gets no live input.
std::vector<std::string> StepsOfASlowSession(const LumoTest::TempDir& home, bool playing) {
    LumoTest::TestApp app;
    LumoTest::InputLogTarget target(app.mUpdateCount);
    DemoSession session(app, target, (home / "slow.dmo").string(), playing);
    if (!playing) {
        session.Windows().mBursts[20] = ClickAndTypedName();
        session.Windows().mBursts[41] = {{0, Msg::Char, 'x', 0}};
    }
    std::vector<std::string> steps;
    size_t seen = 0;
    std::string lastMove;
    for (int step = 0; step < 1000 && app.mUpdateCount < 60; ++step) {
        app.mClock.Advance(10);
        EXPECT_TRUE(app.ProcessStep(nullptr));
        std::string line = std::to_string(app.mUpdateCount);
        for (; seen < target.mLog.size(); ++seen) {
            // The live dispatch also moves the pointer for each button
            // message; the recording keeps only moves that change the place.
            const std::string& call = target.mLog[seen];
            if (call.rfind("move ", 0) == 0) {
                if (call == lastMove) {
                    continue;
                }
                lastMove = call;
            }
            line += " | " + call;
        }
        steps.push_back(line);
    }
    return steps;
}

TEST(PumpStepSlowDemoTest, AReplayTakesABurstAtTheRecordingsPaceAndRunsTheSameSteps) {
    LumoTest::TempDir home;
    home.UseAsHome();
    const std::vector<std::string> recorded = StepsOfASlowSession(home, false);
    // While recording, the last message of the burst shares its step with
    // the next update; the others are seen before it.
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "20 | char 116"), recorded.end());
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "21 | keyup 13"), recorded.end());

    const std::vector<std::string> replayed = StepsOfASlowSession(home, true);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t step = 0; step < recorded.size(); ++step) {
        ASSERT_EQ(replayed[step], recorded[step]) << "first differing step: " << step;
    }
}

}  // namespace
