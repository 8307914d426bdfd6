// The real program on a desktop (an X server) showing a system box: a
// termination signal (a kill, a logout) while the box waits for the player
// ends the box and then the run, as it does at any other time, instead of
// leaving the program waiting for an answer nobody gives; no box is left on
// the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ProgramRunner.h"
#include "TempDir.h"
#include "X11Tests.h"
#include "platform/files/UserFolders.h"
#include "platform/settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using LumoTest::ExitCodeOf;
using LumoTest::ProgramRunner;
using LumoTest::RunCommand;

constexpr char kGameKey[] = "Vantok\\LumoAppFramework\\FenwoldGame";
// What a slow machine may need to start the program up to its box (past
// the logo, for the main menu's), and the bound of each run.
constexpr auto kBoxBound = std::chrono::seconds(90);
constexpr auto kRunBound = std::chrono::minutes(3);

// The ids of the mapped top-level windows with exactly this caption. The
// box names itself in UTF-8 only, which xdotool's name search does not read.
std::string MappedWindowsNamed(const std::string& caption) {
    std::string ids;
    RunCommand("for w in $(xwininfo -root -children | sed -n 's/^ *\\(0x[0-9a-f]*\\) \"" + caption +
                   "\": .*/\\1/p'); do "
                   "xwininfo -id $w | grep -q 'Map State: IsViewable' && echo $w; done",
               &ids);
    return ids;
}

// Waits within the stretched bound until the windows with the caption are
// mapped (or, with shown false, none is); false when the bound passed first
// or the program ended before its box showed.
bool WaitForBox(ProgramRunner& program, const std::string& caption, bool shown) {
    const auto deadline = std::chrono::steady_clock::now() + LumoTest::StretchedBound(kBoxBound);
    while (std::chrono::steady_clock::now() < deadline) {
        if (MappedWindowsNamed(caption).empty() != shown) {
            return true;
        }
        if (shown && !program.IsRunning()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A data folder of the sample set built beside the program, with the
// properties copied for the case to change.
fs::path CopySampleSet(const fs::path& folder) {
    const fs::path built = Lumo::Platform::ProgramFolder();
    fs::create_directories(folder);
    fs::copy(built / "properties", folder / "properties", fs::copy_options::recursive);
    fs::create_directory_symlink(built / "data", folder / "data");
    fs::copy_file(built / "top.hs", folder / "top.hs");
    return folder;
}

struct BoxCase {
    const char* what;
    // Prepares the home folder and answers the program's switches.
    std::vector<std::string> (*prepare)(const LumoTest::TempDir& home);
    // The box's caption (exactly) and what it says, which goes to standard error once
    // the signal has ended it.
    const char* caption;
    const char* text;
    int exitCode;
    // The run ended through its quit, which marks it finished in the settings.
    bool endsThroughQuit;
};

// The resource manifest cannot be read: the fatal-error box, then the end.
std::vector<std::string> BrokenManifest(const LumoTest::TempDir& home) {
    LumoTest::WriteFile(home / "manifest-folder" / "properties" / "resources.xml",
                        "<ResourceManifest><Resources");
    return {"-changedir=" + (home / "manifest-folder").string()};
}

// The player's shops cannot be read when the main menu loads the last
// player: an error box, after which the game would go on.
std::vector<std::string> BrokenShops(const LumoTest::TempDir& home) {
    const fs::path folder = CopySampleSet(home / "sample-copy");
    LumoTest::WriteFile(folder / "properties" / "all.xml", "<root/>");
    LumoTest::WriteFile(home / "data" / "Omberlu" / "Fenwold" / "Ann.pfl", "");
    Lumo::Platform::SettingsStore((home / "config").string())
        .WriteString(kGameKey, "LastPlayer", "Ann");
    return {"-changedir=" + folder.string()};
}

TEST(SystemBoxProgramTest, ATerminationSignalWhileABoxWaitsEndsTheRun) {
    if (!LumoTest::X11TestWanted()) {
        GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
    }
    if (!ProgramRunner::ProgramExists()) {
        GTEST_SKIP() << "the program is not built";
    }
    ASSERT_EQ(RunCommand("command -v xdotool >/dev/null"), 0) << "xdotool is needed";
    const BoxCase cases[] = {
        {"the fatal-error box", BrokenManifest, "FATAL ERROR", "FATAL ERROR: ", 1, false},
        {"an error box the game goes on after", BrokenShops, "Error",
         "Error: Can't load map_shop description", 0, true},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        LumoTest::TempDir home;
        ProgramRunner program(home, kRunBound);
        program.SetEnvironment("SDL_VIDEODRIVER", "x11");
        program.Start(c.prepare(home), "box.txt");
        ASSERT_TRUE(WaitForBox(program, c.caption, true))
            << "the box never showed; the program said: " << program.Errors("box.txt");
        // The program's own bound fails the test when the signal leaves it
        // waiting.
        const int status = program.Stop();
        const std::string errors = program.Errors("box.txt");
        EXPECT_EQ(ExitCodeOf(status), c.exitCode) << errors;
        EXPECT_NE(errors.find(c.text), std::string::npos) << errors;
        EXPECT_TRUE(WaitForBox(program, c.caption, false)) << "the box is still on the screen";
        uint32_t inProgress = 2;
        EXPECT_TRUE(Lumo::Platform::SettingsStore((home / "config").string())
                        .ReadDWord(kGameKey, "InProgress", inProgress));
        EXPECT_EQ(inProgress, c.endsThroughQuit ? 0u : 1u);
    }
}

}  // namespace
