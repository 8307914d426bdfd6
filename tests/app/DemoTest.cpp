#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DialogWindowEvents.h"
#include "InputLogTarget.h"
#include "TempDir.h"
#include "app/DemoStream.h"
#include "app/MarkerListDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/settings/SettingsStore.h"
#include "platform/window/WindowMessages.h"
#include "widgets/InputTarget.h"

namespace {

using Lumo::Buffer;
using Lumo::DemoStream;
namespace Msg = Lumo::Platform::Msg;
namespace DemoCode = Lumo::DemoCode;

Lumo::Platform::WindowMessage Pointer(uint32_t kind, int x, int y) {
    return {0, kind, 0, Lumo::Platform::MakeLParam(x, y)};
}

// The scripted session: per update, the input messages queued before it.
struct ScriptStep {
    int update;
    std::vector<Lumo::Platform::WindowMessage> messages;
};

const std::vector<ScriptStep>& Script() {
    static const std::vector<ScriptStep> script = {
        {1, {Pointer(Msg::MouseMove, 100, 100)}},
        {2, {Pointer(Msg::MouseMove, 131, 69), Pointer(Msg::LButtonDown, 131, 69)}},
        {2, {Pointer(Msg::LButtonUp, 131, 69)}},
        {45, {{0, Msg::KeyDown, 'A', 0}, {0, Msg::Char, 'a', 0}, {0, Msg::KeyUp, 'A', 0}}},
        {46, {Pointer(Msg::MouseMove, 99, 101), {0, Msg::MouseWheel, 0xFF880000, 0}}},
    };
    return script;
}

// Runs the updates up to each step and hands its messages to the input
// queue as the pump would, then five updates more.
void PlaySteps(LumoTest::TestApp& app, const std::vector<ScriptStep>& steps,
               const std::function<void()>& update) {
    for (const ScriptStep& step : steps) {
        while (app.mUpdateCount < step.update) {
            update();
        }
        for (const auto& message : step.messages) {
            app.mInputQueue.Append(message);
            app.ProcessQueuedInput();
            app.ReplayDemoRecords();
        }
    }
    for (int i = 0; i < 5; ++i) {
        update();
    }
}

// Runs the script against an application that records or plays; the widget
// calls go to the log, the settings accesses and the clipboard text (made
// inside update 45, as the game's update would) to the answers.
void RunScript(LumoTest::TestApp& app, std::vector<std::string>& answers) {
    auto update = [&app, &answers] {
        ++app.mUpdateCount;
        if (app.mUpdateCount == 45) {
            int volume = -1;
            const bool found = app.FetchSettingInt("Volume", volume);
            answers.push_back(std::to_string(found) + " " + std::to_string(volume));
            app.StoreSettingInt(77, "Volume");
            std::string clip = "clip text";
            app.DemoSyncString(clip);
            answers.push_back(clip);
        }
        app.ReplayDemoRecords();
    };
    PlaySteps(app, Script(), update);
}

std::vector<std::string> WithoutRepeatedMoves(const std::vector<std::string>& log) {
    std::vector<std::string> kept;
    std::string lastMove;
    for (const std::string& entry : log) {
        const size_t at = entry.find(": move ");
        if (at != std::string::npos) {
            if (entry.substr(at) == lastMove) {
                continue;
            }
            lastMove = entry.substr(at);
        }
        kept.push_back(entry);
    }
    return kept;
}

class DemoSessionTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }
    std::string DemoPath() const { return (mHome / "session.dmo").string(); }
    // Makes the application replay the session's demo; false with the reason
    // in error when the file does not read.
    bool StartReplay(LumoTest::TestApp& app, std::string& error) const {
        app.mProductVersion = "1.00";
        app.mDemoFilePath = DemoPath();
        app.mPlayingDemo = true;
        return app.ReadDemoFile(error);
    }

    LumoTest::TempDir mHome;
};

TEST_F(DemoSessionTest, RecordedSessionReplaysTheSameWidgetCallsAndAnswers) {
    Lumo::Platform::SettingsStore store = Lumo::Platform::SettingsStore::ForCurrentUser();
    store.WriteDWord("Test\\Demo", "Volume", 5);

    std::vector<std::string> recordedLog;
    std::vector<std::string> recordedAnswers;
    {
        LumoTest::TestApp app;
        app.mRegKey = "Test\\Demo";
        app.mProductVersion = "1.00";
        app.mDemoFilePath = DemoPath();
        app.mRecordingDemo = true;
        app.mRandSeed = 1234;
        LumoTest::InputLogTarget target(app.mUpdateCount);
        app.SetInputTarget(&target);
        RunScript(app, recordedAnswers);
        app.WriteDemoFile();
        app.mRecordingDemo = false;
        recordedLog = target.StampedLog();
        app.SetInputTarget(nullptr);
    }
    ASSERT_FALSE(recordedLog.empty());

    // The store changes before the replay; the replay must not see it nor
    // change it.
    store.WriteDWord("Test\\Demo", "Volume", 9);
    std::vector<std::string> replayedAnswers;
    LumoTest::TestApp app;
    app.mRegKey = "Test\\Demo";
    std::string error;
    ASSERT_TRUE(StartReplay(app, error)) << error;
    EXPECT_EQ(app.mRandSeed, 1234);
    LumoTest::InputLogTarget target(app.mUpdateCount);
    app.SetInputTarget(&target);
    RunScript(app, replayedAnswers);
    app.SetInputTarget(nullptr);
    app.mPlayingDemo = false;

    // The live dispatch also moves the pointer for each button message; the
    // recording keeps only moves that change the position.
    EXPECT_EQ(WithoutRepeatedMoves(target.StampedLog()), WithoutRepeatedMoves(recordedLog));
    EXPECT_EQ(replayedAnswers, recordedAnswers);
    EXPECT_EQ(recordedAnswers[0], "1 5");
    EXPECT_EQ(recordedAnswers[1], "clip text");
    uint32_t stored = 0;
    ASSERT_TRUE(store.ReadDWord("Test\\Demo", "Volume", stored));
    EXPECT_EQ(stored, 9u);
}

// A paste of 32 KiB or more replays whole; one past what a 16-bit length
// counts is cut alike in the recording run and in its replay.
TEST_F(DemoSessionTest, LongClipboardTextsReplayAsRecorded) {
    std::vector<std::string> pasted;
    for (size_t size : {size_t{0x8000}, size_t{40000}, size_t{0xFFFF}, size_t{70000}}) {
        std::string text(size, 'p');
        text.back() = 'e';
        pasted.push_back(text);
    }
    std::vector<std::string> recorded;
    {
        LumoTest::TestApp app;
        app.mProductVersion = "1.00";
        app.mDemoFilePath = DemoPath();
        app.mRecordingDemo = true;
        for (std::string text : pasted) {
            ++app.mUpdateCount;
            app.DemoSyncString(text);
            recorded.push_back(text);
        }
        app.WriteDemoFile();
        app.mRecordingDemo = false;
    }
    EXPECT_EQ(recorded[1], pasted[1]);
    EXPECT_EQ(recorded[2], pasted[2]);
    EXPECT_EQ(recorded[3], pasted[3].substr(0, 0xFFFF));

    LumoTest::TestApp app;
    std::string error;
    ASSERT_TRUE(StartReplay(app, error)) << error;
    std::vector<std::string> replayed;
    for (size_t i = 0; i < pasted.size(); ++i) {
        ++app.mUpdateCount;
        std::string text = "live clipboard";
        app.DemoSyncString(text);
        replayed.push_back(text);
    }
    app.mPlayingDemo = false;
    EXPECT_EQ(replayed, recorded);
}

// A logout or a termination signal ends a replay as a closed window does:
// the synchronisation points that still run on the way out read no more
// records (they are a later update's, or none), so the run ends as any
// other instead of taking the file for broken.
TEST_F(DemoSessionTest, AfterTheSessionsEndSynchronisationPointsReadNoMoreRecords) {
    {
        LumoTest::TestApp app;
        app.mProductVersion = "1.00";
        app.mDemoFilePath = DemoPath();
        app.mRecordingDemo = true;
        app.mUpdateCount = 2;
        std::string clip = "recorded";
        app.DemoSyncString(clip);
        app.WriteDemoFile();
        app.mRecordingDemo = false;
    }
    LumoTest::TestApp app;
    std::string error;
    ASSERT_TRUE(StartReplay(app, error)) << error;
    app.mUpdateCount = 1;
    app.WindowProc({0, Msg::EndSession, 1, 0});
    EXPECT_TRUE(app.mShutdown);
    app.mUpdateCount = 2;
    std::string clip = "live";
    app.DemoSyncString(clip);
    EXPECT_EQ(clip, "live");
    app.mPlayingDemo = false;
}

// What the synchronisation points of one update answer, in order: the tick
// count, a settings read and write, a clipboard text and a flag.
std::vector<std::string> SyncAnswers(LumoTest::TestApp& app) {
    int volume = -1;
    const bool found = app.FetchSettingInt("Volume", volume);
    const bool stored = app.StoreSettingInt(volume + 1, "Volume");
    std::string text = "live text";
    app.DemoSyncString(text);
    bool flag = true;
    app.DemoSyncBool(flag);
    return {std::to_string(app.ReadGameTickCount()),
            std::to_string(found) + " " + std::to_string(volume), std::to_string(stored), text,
            std::to_string(flag)};
}

// A replay that runs on past its demo's last record ends in no error: what
// the recording's end wrote after its last update (the settings its quit
// saved) is passed over whole, and from then on each synchronisation point
// finds no record and reads one of zeros (nothing found, nothing written,
// an empty text, a false flag), the tick count being the clock's own. The
// updates run on, but a loading the recording never handed over is not
// handed over: the replay stays where the recording was.
TEST_F(DemoSessionTest, AReplayGoesOnPastTheEndOfItsDemo) {
    Lumo::Platform::SettingsStore store = Lumo::Platform::SettingsStore::ForCurrentUser();
    store.WriteDWord("Test\\Demo", "Volume", 5);
    std::vector<std::vector<std::string>> recorded;
    {
        LumoTest::TestApp app;
        app.mRegKey = "Test\\Demo";
        app.mProductVersion = "1.00";
        app.mDemoFilePath = DemoPath();
        app.mRecordingDemo = true;
        for (app.mUpdateCount = 1; app.mUpdateCount <= 3; ++app.mUpdateCount) {
            recorded.push_back(SyncAnswers(app));
        }
        --app.mUpdateCount;
        // The end of the run saves after its last update.
        app.StoreSettingInt(1, "Saved");
        std::string text = "saved text";
        app.DemoSyncString(text);
        app.WriteDemoFile();
        app.mRecordingDemo = false;
    }

    LumoTest::TestApp app;
    app.mRegKey = "Test\\Demo";
    std::string error;
    ASSERT_TRUE(StartReplay(app, error)) << error;
    app.mClock.Advance(7000);
    std::vector<std::vector<std::string>> replayed;
    for (app.mUpdateCount = 1; app.mUpdateCount <= 3; ++app.mUpdateCount) {
        replayed.push_back(SyncAnswers(app));
    }
    EXPECT_EQ(replayed, recorded);
    --app.mUpdateCount;
    app.ReplayDemoRecords();
    EXPECT_TRUE(app.mDemo.Exhausted());
    for (int update = 4; update <= 6; ++update) {
        SCOPED_TRACE(update);
        app.mLoadingStarted = true;
        app.mLoadingCompleted = true;
        ASSERT_TRUE(app.UpdateIfAllowed()) << "the replay holds its updates";
        EXPECT_FALSE(app.mLoaded);
        EXPECT_EQ(app.mUpdateCount, update);
        app.mClock.Advance(10);
        EXPECT_EQ(SyncAnswers(app),
                  (std::vector<std::string>{std::to_string(app.mClock.GetTickCount()), "0 -1", "0",
                                            "", "0"}));
        app.ReplayDemoRecords();
    }
    EXPECT_TRUE(app.mPlayingDemo);
    app.mPlayingDemo = false;
    // The recording's own writes stand; the replay's never reached the store.
    uint32_t stored = 0;
    ASSERT_TRUE(store.ReadDWord("Test\\Demo", "Volume", stored));
    EXPECT_EQ(stored, 8u);
}

// A loading whose thread ends after the demo's last record, in a replay of
// a recording that handed it over and of one that ended before: only the
// replayed hand-over hands it over, waiting for the thread if need be (the
// updates held meanwhile); without it the updates run on, nothing handed
// over, and no error is met.
TEST_F(DemoSessionTest, PastTheEndALoadingIsHandedOverOnlyAsTheRecordingHandedItOver) {
    constexpr int kRecordedUpdates = 3;
    constexpr int kSteps = 12;
    constexpr int kLoadedFromStep = 6;
    for (const bool recordedHandOver : {true, false}) {
        SCOPED_TRACE(recordedHandOver ? "handed over in the recording" : "never handed over");
        {
            LumoTest::TestApp app;
            app.mProductVersion = "1.00";
            app.mDemoFilePath = DemoPath();
            app.mRecordingDemo = true;
            while (app.mUpdateCount < kRecordedUpdates) {
                app.mLoadingCompleted =
                    recordedHandOver && app.mUpdateCount == kRecordedUpdates - 1;
                ASSERT_TRUE(app.UpdateIfAllowed());
            }
            ASSERT_EQ(app.mLoaded, recordedHandOver);
            // What the run's end saves, which no point of the replay takes.
            std::string text = "saved text";
            app.DemoSyncString(text);
            app.WriteDemoFile();
            app.mRecordingDemo = false;
        }

        LumoTest::TestApp app;
        std::string error;
        ASSERT_TRUE(StartReplay(app, error)) << error;
        // Steps as the frame loop takes them: the due records, then an
        // update where the gate allows one.
        std::vector<int> handedOverAt;
        int updatesRun = 0;
        for (int step = 1; step <= kSteps; ++step) {
            app.mLoadingCompleted = step >= kLoadedFromStep;
            app.ReplayDemoRecords();
            const bool wasLoaded = app.mLoaded;
            updatesRun += app.UpdateIfAllowed() ? 1 : 0;
            if (app.mLoaded && !wasLoaded) {
                handedOverAt.push_back(step);
            }
        }
        EXPECT_TRUE(app.mDemo.Exhausted());
        EXPECT_FALSE(app.mDemo.IsCorrupt());
        EXPECT_TRUE(app.mPlayingDemo);
        EXPECT_EQ(app.mDemoLoadingFinished, recordedHandOver);
        if (recordedHandOver) {
            // Held at the recorded update until the thread was done.
            EXPECT_EQ(handedOverAt, std::vector<int>{kLoadedFromStep});
            EXPECT_EQ(updatesRun, kRecordedUpdates - 1 + kSteps - kLoadedFromStep + 1);
        } else {
            EXPECT_TRUE(handedOverAt.empty());
            EXPECT_FALSE(app.mLoaded);
            EXPECT_EQ(updatesRun, kSteps);
        }
        EXPECT_EQ(app.mUpdateCount, updatesRun);
        app.mPlayingDemo = false;
    }
}

// The replayed game's widgets as far as a held key and a drag go: the keys
// down and the buttons held, as a widget manager keeps them, written down
// with every call at each update.
class HoldingTarget : public LumoTest::InputLogTarget {
public:
    using InputLogTarget::InputLogTarget;
    void MouseDown(int x, int y, int code) override {
        mButtons |= 1 << (code + 2);
        InputLogTarget::MouseDown(x, y, code);
    }
    void MouseUp(int x, int y, int code) override {
        mButtons &= ~(1 << (code + 2));
        InputLogTarget::MouseUp(x, y, code);
    }
    void KeyDown(int key) override {
        mKeys.push_back(key);
        InputLogTarget::KeyDown(key);
    }
    void KeyUp(int key) override {
        mKeys.erase(std::remove(mKeys.begin(), mKeys.end(), key), mKeys.end());
        InputLogTarget::KeyUp(key);
    }
    void ClearKeyDownTable() override { mKeys.clear(); }
    void ReleaseCapture() override { mButtons = 0; }
    bool IsKeyDown(int key) const override {
        return std::find(mKeys.begin(), mKeys.end(), key) != mKeys.end();
    }
    int HeldButtons() const override { return mButtons; }

    // The held keys and buttons, once an update.
    void NoteState(int update) {
        std::string keys;
        for (int key : mKeys) {
            keys += " " + std::to_string(key);
        }
        mStates.push_back(std::to_string(update) + ": keys" + keys + ", buttons " +
                          std::to_string(mButtons));
    }

    std::vector<std::string> mStates;

private:
    std::vector<int> mKeys;
    int mButtons = 0;
};

// An application whose replay player cancels the Marker List with Escape as
// soon as a desktop shows it (headless it is cancelled by itself), within a
// bound in real time.
class CancellingMarkerApp : public LumoTest::TestApp {
public:
    void OnMarkerListDialogShown(Lumo::MarkerListDialog& dialog) override {
        mShownLines = dialog.List().mLines;
        mBound.Watch(dialog.Handle());
        LumoTest::DialogEvents::PushKey(dialog.Handle(), SDLK_ESCAPE);
    }

    std::vector<std::wstring> mShownLines;
    LumoTest::DialogEvents::DialogTimeBound mBound;
};

// A key held and a drag made across update 10; at it, the replay's player
// opens the Marker List and cancels it.
void RunHoldAndDrag(LumoTest::TestApp& app, HoldingTarget& target) {
    const std::vector<ScriptStep> script = {
        {5,
         {{0, Msg::KeyDown, 'A', 0},
          Pointer(Msg::MouseMove, 40, 40),
          Pointer(Msg::LButtonDown, 40, 40)}},
        {8, {Pointer(Msg::MouseMove, 60, 50)}},
        {13, {Pointer(Msg::MouseMove, 80, 60)}},
        {15, {Pointer(Msg::LButtonUp, 80, 60), {0, Msg::KeyUp, 'A', 0}}},
    };
    auto update = [&app, &target] {
        ++app.mUpdateCount;
        if (app.mPlayingDemo && app.mUpdateCount == 10) {
            EXPECT_TRUE(app.HandlePlaybackKey('L'));
        }
        // Before the update's records: what the update found held.
        target.NoteState(app.mUpdateCount);
        app.ReplayDemoRecords();
    };
    PlaySteps(app, script, update);
}

TEST_F(DemoSessionTest, TheMarkerListLeavesAHeldKeyAndADragAsRecorded) {
    std::vector<std::string> recordedLog;
    std::vector<std::string> recordedStates;
    {
        LumoTest::TestApp app;
        app.mProductVersion = "1.00";
        app.mDemoFilePath = DemoPath();
        app.mRecordingDemo = true;
        HoldingTarget target(app.mUpdateCount);
        app.SetInputTarget(&target);
        RunHoldAndDrag(app, target);
        app.WriteDemoFile();
        app.mRecordingDemo = false;
        recordedLog = target.StampedLog();
        recordedStates = target.mStates;
        app.SetInputTarget(nullptr);
    }
    ASSERT_EQ(recordedStates[9], "10: keys 65, buttons 8");
    ASSERT_EQ(recordedStates[15], "16: keys, buttons 0");

    CancellingMarkerApp app;
    std::string error;
    ASSERT_TRUE(StartReplay(app, error)) << error;
    app.mDemo.mMarkers = {{"late", 18}};
    HoldingTarget target(app.mUpdateCount);
    app.SetInputTarget(&target);
    ::testing::internal::CaptureStderr();
    RunHoldAndDrag(app, target);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    app.SetInputTarget(nullptr);
    app.mPlayingDemo = false;
    app.mBound.Disarm();
    EXPECT_FALSE(app.mBound.TimedOut());

    // Shown on a desktop, or headless printed as a message box is.
    if (Lumo::Platform::DialogsAreHeadless()) {
        EXPECT_NE(printed.find("Marker List: late"), std::string::npos) << printed;
    } else {
        ASSERT_EQ(app.mShownLines.size(), 1u);
        EXPECT_EQ(app.mShownLines[0].rfind(L"late (", 0), 0u);
    }
    EXPECT_EQ(target.mStates, recordedStates);
    EXPECT_EQ(WithoutRepeatedMoves(target.StampedLog()), WithoutRepeatedMoves(recordedLog));
    // Cancelled: no jump.
    EXPECT_EQ(app.mDemoJumpTarget, 0);
}

TEST(DemoStreamTest, FillerRecordsCoverLongGaps) {
    DemoStream demo;
    demo.WriteLongHeader(40, DemoCode::KeyDown);
    Buffer& stream = demo.Stream();
    stream.SeekFront();
    for (int filler = 0; filler < 2; ++filler) {
        EXPECT_EQ(stream.ReadBits(4), 15u);
        EXPECT_EQ(stream.ReadBits(1), 0u);
        EXPECT_EQ(stream.ReadBits(5), 31u);
    }
    EXPECT_EQ(stream.ReadBits(4), 10u);
    EXPECT_EQ(stream.ReadBits(1), 0u);
    EXPECT_EQ(stream.ReadBits(5), 3u);
    // A second record in the same update carries delta 0.
    demo.WriteLongHeader(40, DemoCode::KeyUp);
    EXPECT_EQ(stream.ReadBits(4), 0u);
}

TEST_F(DemoSessionTest, PointerMovesOfThirtyTwoAreAbsoluteAndShorterOnesShort) {
    struct Case {
        int dx;
        bool shortRecord;
    };
    for (const Case c : {Case{32, false}, Case{-32, false}, Case{31, true}, Case{-31, true}}) {
        LumoTest::TestApp app;
        app.mRecordingDemo = true;
        app.mPointerInside = true;
        app.mDemo.mLastX = 100;
        app.mDemo.mLastY = 100;
        app.RecordQueuedInput(Pointer(Msg::MouseMove, 100 + c.dx, 100), true);
        app.mRecordingDemo = false;
        Buffer& stream = app.mDemo.Stream();
        stream.SeekFront();
        EXPECT_EQ(stream.ReadBits(4), 0u);
        EXPECT_EQ(stream.ReadBits(1) == 1, c.shortRecord) << c.dx;
        if (c.shortRecord) {
            EXPECT_EQ(stream.ReadBits(1), 0u);
            EXPECT_EQ(static_cast<int32_t>(stream.ReadBits(6, true)), c.dx);
            EXPECT_EQ(static_cast<int32_t>(stream.ReadBits(6, true)), 0);
        } else {
            EXPECT_EQ(stream.ReadBits(5), 0u);
            EXPECT_EQ(static_cast<int>(stream.ReadBits(12)), 100 + c.dx);
            EXPECT_EQ(stream.ReadBits(12), 100u);
        }
    }
}

std::vector<uint8_t> DemoBytes(uint32_t version, const std::string& product,
                               const std::vector<uint8_t>& afterVersion) {
    std::vector<uint8_t> bytes = {0x78, 0xEF, 0xBE, 0x42};
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(version >> (8 * i)));
    }
    bytes.insert(bytes.end(), {7, 0, 0, 0});
    bytes.push_back(static_cast<uint8_t>(product.size()));
    bytes.push_back(0);
    bytes.insert(bytes.end(), product.begin(), product.end());
    bytes.insert(bytes.end(), afterVersion.begin(), afterVersion.end());
    return bytes;
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(DemoFileTest, ReaderRefusesBrokenFilesWithTheirTexts) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        std::string error;
    };
    const std::vector<uint8_t> version1Tail = {100, 0, 0, 0, 0xAB};
    const std::vector<uint8_t> version2Tail = {4, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0xAB};
    const Case cases[] = {
        {"version 1 has no marker table", DemoBytes(1, "1.00", version1Tail), true, ""},
        {"version 2", DemoBytes(2, "1.00", version2Tail), true, ""},
        {"other product version", DemoBytes(2, "0.9", version2Tail), false,
         "This demo file appears to be for '0.9'"},
        {"bad magic", {1, 2, 3, 4, 5, 6, 7, 8}, false, "Invalid demo file."},
        {"empty", {}, false, "Invalid demo file."},
        {"marker table reaching the end",
         DemoBytes(2, "1.00", {9, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5}), false,
         "Invalid demo file."},
        {"marker count beyond the table",
         DemoBytes(2, "1.00", {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 100, 0, 0, 0, 0xAB}), false,
         "Invalid demo file."},
        {"no records", DemoBytes(1, "1.00", {100, 0, 0, 0}), false, "Invalid demo file."},
        {"truncated header", Truncated(DemoBytes(1, "1.00", version1Tail), 14), false,
         "Invalid demo file."},
    };
    for (const Case& c : cases) {
        Lumo::DemoFileContents contents;
        std::string error;
        EXPECT_EQ(Lumo::ParseDemoFile(c.bytes, "1.00", contents, error), c.ok) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        if (c.ok) {
            EXPECT_EQ(contents.seed, 7u);
            EXPECT_EQ(contents.totalUpdates, 100);
            EXPECT_EQ(contents.recordBytes, std::vector<uint8_t>{0xAB});
        }
    }
    Lumo::DemoFileContents contents;
    std::string error;
    EXPECT_FALSE(Lumo::ReadDemoFileContents("/no/such/demo.dmo", "1.00", contents, error));
    EXPECT_EQ(error, "Demo file not found: /no/such/demo.dmo");
}

TEST(DemoFileTest, WrittenFileReadsBackWithItsMarkers) {
    Buffer stream;
    stream.WriteBits(0x2A5, 10);
    const std::string longName(0x8000, 'm');  // a length past 32767 is not negative
    const std::vector<Lumo::DemoMarker> markers = {{"start", 10}, {"boss", 900}, {longName, 950}};
    const std::vector<uint8_t> bytes = Lumo::SerializeDemoFile(99, "1.00", markers, 1000, stream);
    Lumo::DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(Lumo::ParseDemoFile(bytes, "1.00", contents, error)) << error;
    EXPECT_EQ(contents.version, 2u);
    EXPECT_EQ(contents.seed, 99u);
    ASSERT_EQ(contents.markers.size(), 3u);
    EXPECT_EQ(contents.markers[1].name, "boss");
    EXPECT_EQ(contents.markers[1].update, 900);
    EXPECT_EQ(contents.markers[2].name, longName);
    EXPECT_EQ(contents.markers[2].update, 950);
    EXPECT_EQ(contents.totalUpdates, 1000);
    EXPECT_EQ(contents.recordBytes.size(), 2u);
}

// A byte block that claims more bytes than the stream holds.
std::vector<uint8_t> OversizedByteBlockStream() {
    Buffer stream;
    stream.WriteBits(0, 4);
    stream.WriteBits(0, 1);
    stream.WriteBits(DemoCode::ByteBlock, 5);
    stream.WriteLong(1000000);
    stream.WriteByte(1);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetDataLen());
}

TEST(DemoDeathTest, OversizedRecordsMakeTheDemoInvalid) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LumoTest::TestApp app;
            app.mPlayingDemo = true;
            app.mDemo.Load(OversizedByteBlockStream());
            std::string text = "x";
            app.DemoSyncString(text);
        },
        ::testing::ExitedWithCode(1), "Invalid demo file.");
    // The same record met by the replay, which passes over a record no
    // synchronisation point took.
    EXPECT_EXIT(
        {
            LumoTest::TestApp app;
            app.mPlayingDemo = true;
            app.mDemo.Load(OversizedByteBlockStream());
            app.ReplayDemoRecords();
        },
        ::testing::ExitedWithCode(1), "Invalid demo file.");
    // A recorded settings answer longer than the reader's buffer.
    EXPECT_EXIT(
        {
            LumoTest::TestApp app;
            app.mRegKey = "Test\\Demo";
            Buffer stream;
            stream.WriteBits(0, 4);
            stream.WriteBits(0, 1);
            stream.WriteBits(DemoCode::SettingRead, 5);
            stream.WriteBits(1, 1);
            stream.WriteLong(1);
            stream.WriteLong(5000);
            for (int i = 0; i < 5000; ++i) {
                stream.WriteByte('x');
            }
            app.mPlayingDemo = true;
            app.mDemo.Load(
                std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetDataLen()));
            std::string text;
            app.FetchSettingString("Name", text);
        },
        ::testing::ExitedWithCode(1), "Invalid demo file.");
}

}  // namespace
