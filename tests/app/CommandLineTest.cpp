/*
 * Tests how a command line becomes switches and what each switch sets on the application.
 * SplitArguments breaks text into name/value pairs and passes each to ApplyArgument;
 * SwitchRecorder captures those pairs, while the plain TestApp acts on them. The numbered-demo
 * tests point the user data folder at a temporary home, lay out numbered demo files and check
 * which path -recnum, -playnum and -demofile choose and which files are deleted. Death tests and a
 * run of the built program check that an unknown switch ends the process with code 1 and a
 * message.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "TempDir.h"
#include "core/PathUtils.h"
#include "platform/files/UserFolders.h"

namespace {

using Switches = std::vector<std::pair<std::string, std::string>>;

// Records the switches instead of acting on them.
class SwitchRecorder : public LumoTest::TestApp {
public:
    // Overriding the hook that SplitArguments and ReadProgramArguments call once per switch keeps
    // each pair in order, so a test sees exactly how a line was split without any switch taking
    // effect.
    void ApplyArgument(const std::string& name, const std::string& value) override {
        mSwitches.emplace_back(name, value);
    }
    // Pairs in the order they were applied; a switch without "=" carries an empty value.
    Switches mSwitches;
};

struct SplitCase {
    std::string text;
    Switches expected;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsIntoNamesAndValues) {
    SwitchRecorder app;
    app.SplitArguments(GetParam().text);
    EXPECT_EQ(app.mSwitches, GetParam().expected);
}

// The cases cover a switch quoted whole, a value quoted after "=", a value with backslashes and
// blanks, a value without quotes, a doubled blank between switches (no empty switch appears) and
// an empty line (no switches at all).
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SplitTest,
    ::testing::Values(
        SplitCase{"-play", {{"-play", ""}}},
        SplitCase{"-record -demofile=run.dmo", {{"-record", ""}, {"-demofile", "run.dmo"}}},
        SplitCase{"\"-demofile=/tmp/my demos/a.dmo\"", {{"-demofile", "/tmp/my demos/a.dmo"}}},
        SplitCase{"-demofile=\"C:\\My Demos\\a.dmo\" -play",
                  {{"-demofile", "C:\\My Demos\\a.dmo"}, {"-play", ""}}},
        SplitCase{"-recnum=3", {{"-recnum", "3"}}}, SplitCase{"-a  -b", {{"-a", ""}, {"-b", ""}}},
        SplitCase{"", {}}));

class NumberedDemoTest : public ::testing::Test {
protected:
    // Demo paths are built from the user data folder, so it must point at the temporary home
    // before any SplitArguments call; the trailing "/" matches the way InHome joins names, so
    // expected and actual paths compare equal.
    void SetUp() override {
        mHome.UseAsHome();
        Lumo::SetUserDataFolder(mHome.Path().string() + "/");
    }
    // Resetting the folder keeps later tests in the same process from resolving names into a
    // removed directory.
    void TearDown() override { Lumo::SetUserDataFolder(""); }
    void MakeDemos(std::initializer_list<int> numbers) {
        for (int n : numbers) {
            LumoTest::WriteFile(mHome / (std::to_string(n) + ".dmo"), "demo");
        }
    }
    bool Exists(const std::string& name) { return std::ifstream(mHome / name).good(); }
    // Builds the expected path by plain joining, the same form the program produces, rather than
    // through filesystem::path, whose separators could differ.
    std::string InHome(const std::string& name) { return mHome.Path().string() + "/" + name; }

    LumoTest::TempDir mHome;
};

// With demos 3 to 7 and no count given, the oldest (3) goes and the next number after the highest
// (7 + 1 = 8) is recorded; "x3.dmo" is not a numbered demo, so it is neither counted nor deleted.
TEST_F(NumberedDemoTest, RecnumDeletesTheOldestAndRecordsTheNext) {
    MakeDemos({3, 4, 5, 6, 7});
    LumoTest::WriteFile(mHome / "x3.dmo", "not numbered");
    LumoTest::TestApp app;
    app.SplitArguments("-recnum");
    EXPECT_FALSE(Exists("3.dmo"));
    EXPECT_TRUE(Exists("4.dmo"));
    EXPECT_TRUE(Exists("x3.dmo"));
    EXPECT_EQ(app.mDemoFilePath, InHome("8.dmo"));
    EXPECT_TRUE(app.mRecordingDemo);
    EXPECT_FALSE(app.mPlayingDemo);
}

// Four demos plus the new 5.dmo make five, so even the oldest, 1.dmo, stays.
TEST_F(NumberedDemoTest, RecnumOfZeroKeepsFive) {
    MakeDemos({1, 2, 3, 4});
    LumoTest::TestApp app;
    app.SplitArguments("-recnum=0");
    EXPECT_TRUE(Exists("1.dmo"));  // only four: nothing deleted
    EXPECT_EQ(app.mDemoFilePath, InHome("5.dmo"));
}

// An empty folder has no highest number, so numbering starts at 1.
TEST_F(NumberedDemoTest, RecnumWithNoDemosStartsAtOne) {
    LumoTest::TestApp app;
    app.SplitArguments("-recnum=2");
    EXPECT_EQ(app.mDemoFilePath, InHome("1.dmo"));
}

// Only "<digits>.dmo" names whose number fits are numbered demos: a larger
// number, a sign or a blank makes the name some other file.
TEST_F(NumberedDemoTest, RecnumIgnoresNamesThatAreNotPlainFittingNumbers) {
    // Only 7.dmo is numbered among these names; 2147483648 is one past the largest int, so that
    // file neither sets the next number nor is deleted, even with room for 100 kept demos.
    MakeDemos({7});
    for (const char* name : {"99999999999999999999.dmo", "2147483648.dmo", "-9.dmo", "+9.dmo",
                             " 9.dmo", "9.dmo.bak", ".dmo"}) {
        LumoTest::WriteFile(mHome / name, "other");
    }
    LumoTest::TestApp app;
    app.SplitArguments("-recnum=100");
    EXPECT_EQ(app.mDemoFilePath, InHome("8.dmo"));
    EXPECT_TRUE(Exists("2147483648.dmo"));
}

// The largest int is still a valid demo number.
TEST_F(NumberedDemoTest, RecnumRecordsUpToTheLargestNumber) {
    MakeDemos({2147483646});
    LumoTest::TestApp app;
    app.SplitArguments("-recnum");
    EXPECT_EQ(app.mDemoFilePath, InHome("2147483647.dmo"));
}

// After 2147483647.dmo no next number fits: the program says so and ends
// rather than recording over a kept demo.
TEST_F(NumberedDemoTest, RecnumAfterTheLargestNumberEndsTheProgram) {
    // The threadsafe style runs the death-test body in a fresh copy of the test program, so the
    // child does not inherit threads started by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MakeDemos({5, 2147483647});
    EXPECT_EXIT(
        {
            LumoTest::TestApp app;
            app.SplitArguments("-recnum");
        },
        ::testing::ExitedWithCode(1), "No demo number is left after 2147483647.dmo");
}

// The count goes back by number, not by existing file: second from 5 is 4 even though 4.dmo is
// absent. Choosing a demo to play deletes nothing.
TEST_F(NumberedDemoTest, PlaynumCountsBackFromTheHighestWithoutSkippingGaps) {
    MakeDemos({1, 2, 5});
    LumoTest::TestApp latest;
    latest.SplitArguments("-playnum");
    EXPECT_EQ(latest.mDemoFilePath, InHome("5.dmo"));
    EXPECT_TRUE(latest.mPlayingDemo);
    LumoTest::TestApp second;
    second.SplitArguments("-playnum=2");
    EXPECT_EQ(second.mDemoFilePath, InHome("4.dmo"));
    EXPECT_TRUE(Exists("1.dmo"));
}

// A path starting with "/" or a drive letter is kept as given; a plain name goes into the user
// data folder. Naming a file sets neither playing nor recording.
TEST_F(NumberedDemoTest, DemofileKeepsAbsolutePathsAndPlacesPlainNames) {
    LumoTest::TestApp app;
    app.SplitArguments("\"-demofile=/tmp/my demos/a.dmo\"");
    EXPECT_EQ(app.mDemoFilePath, "/tmp/my demos/a.dmo");
    app.SplitArguments("-demofile=\"C:\\My Demos\\a.dmo\"");
    EXPECT_EQ(app.mDemoFilePath, "C:\\My Demos\\a.dmo");
    app.SplitArguments("-demofile=run.dmo");
    EXPECT_EQ(app.mDemoFilePath, InHome("run.dmo"));
    EXPECT_FALSE(app.mRecordingDemo);
    EXPECT_FALSE(app.mPlayingDemo);
}

// The same app takes several lines in turn: a later -play clears the recording set by an earlier
// -record.
TEST(CommandLineTest, SwitchesSetTheirFields) {
    LumoTest::TempDir data;
    LumoTest::TestApp app;
    app.SplitArguments("-screensaver -changedir=" + data.Path().string() + " -record");
    EXPECT_TRUE(app.mScreenSaverMode);
    EXPECT_EQ(app.mProgramFolder, data.Path().string());
    EXPECT_TRUE(app.mRecordingDemo);
    app.SplitArguments("-play");
    EXPECT_TRUE(app.mPlayingDemo);
    EXPECT_FALSE(app.mRecordingDemo);
}

// argv[0] is the program itself and is never applied as a switch; the read is still marked done.
TEST(CommandLineTest, OnlyTheProgramNameAppliesNothing) {
    const char* argv[] = {"/opt/fenwold/fenwold"};
    Lumo::SetProgramArguments(1, argv);
    SwitchRecorder app;
    app.ReadProgramArguments();
    EXPECT_TRUE(app.mArgumentsRead);
    EXPECT_TRUE(app.mSwitches.empty());
}

// Each argv entry is one switch, so blanks inside it do not split it as they would in
// SplitArguments text.
TEST(CommandLineTest, ProgramArgumentsWithBlanksStayWhole) {
    const char* argv[] = {"fenwold", "-demofile=/tmp/a b.dmo", "-play"};
    Lumo::SetProgramArguments(3, argv);
    SwitchRecorder app;
    app.ReadProgramArguments();
    // Clearing the stored arguments before the checks keeps them from reaching later tests even
    // when an expectation fails.
    Lumo::SetProgramArguments(0, nullptr);
    EXPECT_EQ(app.mSwitches, (Switches{{"-demofile", "/tmp/a b.dmo"}, {"-play", ""}}));
}

// Names are matched case-sensitively, so "-PLAY" fails just as an unknown name does.
TEST(CommandLineDeathTest, UnknownOrCapitalisedSwitchEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* name : {"-bogus", "-PLAY"}) {
        EXPECT_EXIT(
            {
                LumoTest::TestApp app;
                app.SplitArguments(name);
            },
            ::testing::ExitedWithCode(1), std::string("Invalid command line parameter: ") + name);
    }
}

// The built program itself, headless: an unknown switch is reported on
// standard error and the program ends.
TEST(CommandLineTest, ProgramReportsAnInvalidSwitch) {
    // The test needs the built program beside the test binary; without it the test is skipped
    // rather than failed.
    const std::string program = Lumo::Platform::ProgramFolder() + "fenwold";
    if (!std::ifstream(program).good()) {
        GTEST_SKIP() << "fenwold is not built beside the tests";
    }
    LumoTest::TempDir home;
    const std::string errors = (home / "stderr.txt").string();
    // Its own runtime folder: a copy of the program run by another test does
    // not count as this one's running copy.
    const std::string command = "cd '" + home.Path().string() + "' && mkdir -m 700 runtime && " +
                                "XDG_RUNTIME_DIR='" + home.Path().string() + "/runtime' HOME='" +
                                home.Path().string() + "' XDG_CONFIG_HOME='" +
                                home.Path().string() + "/config' XDG_DATA_HOME='" +
                                home.Path().string() + "/data' SDL_VIDEODRIVER=dummy " +
                                "SDL_AUDIODRIVER=dummy '" + program + "' -bogus 2>'" + errors + "'";
    // HOME and the XDG folders all point into the temporary home and SDL uses its dummy drivers,
    // so the run needs no display or sound and leaves nothing in the real user folders; standard
    // error is redirected to a file so the message can be checked.
    EXPECT_EQ(LumoTest::ExitCodeOf(LumoTest::RunCommand(command)), 1);
    EXPECT_NE(
        LumoTest::ReadFile(home / "stderr.txt").find("Invalid command line parameter: -bogus"),
        std::string::npos);
}

}  // namespace
