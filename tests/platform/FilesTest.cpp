/*
 * Checks that an atomic write replaces a file and leaves no temporary behind, even when it fails,
 * and that the per-user folders follow the XDG variables and the home folder, with the program
 * folder being the test program's own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempDir.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/UserFolders.h"

namespace {

namespace fs = std::filesystem;
using namespace Lumo::Platform;

TEST(AtomicFile, ReplacesTheFileAndLeavesNoTemporary) {
    LumoTest::TempDir temp;
    std::string path = (temp / "top.hs").string();
    ASSERT_TRUE(WriteFileAtomically(path, std::string("first")));
    ASSERT_TRUE(WriteFileAtomically(path, std::string("second")));
    EXPECT_EQ(LumoTest::ReadFile(path), "second");
    // Only top.hs is left in the folder after two writes, so no temporary file remains beside it.
    EXPECT_EQ(LumoTest::EntriesIn(temp.Path()), 1u);
}

TEST(AtomicFile, FailureLeavesThePreviousFile) {
    LumoTest::TempDir temp;
    EXPECT_FALSE(WriteFileAtomically((temp / "no-folder" / "f").string(), std::string("x")));
    fs::create_directory(temp / "target");  // a folder cannot be replaced by a file
    EXPECT_FALSE(WriteFileAtomically((temp / "target").string(), std::string("x")));
    EXPECT_TRUE(fs::is_directory(temp / "target"));
    // The one entry is the target folder itself: neither failed write left a temporary file
    // behind.
    EXPECT_EQ(LumoTest::EntriesIn(temp.Path()), 1u);
}

TEST(UserFolders, FollowTheXdgVariables) {
    LumoTest::TempDir temp;
    // As the expectations show, the temporary folder becomes home, with its data and config
    // subfolders as the XDG data and config folders.
    temp.UseAsHome();
    std::string data = PerUserDataFolder();
    EXPECT_EQ(data, (temp / "data").string() + "/Omberlu/Fenwold/");
    // Asking for the per-user data folder also creates it on disk.
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(DataHomeFolder(), (temp / "data").string() + "/");
    EXPECT_EQ(ConfigFolder(), (temp / "config").string() + "/");

    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PerUserDataFolder(), temp.Path().string() + "/.local/share/Omberlu/Fenwold/");
    EXPECT_EQ(DataHomeFolder(), temp.Path().string() + "/.local/share/");
    EXPECT_EQ(ConfigFolder(), temp.Path().string() + "/.config/");
    // A relative XDG_CONFIG_HOME is ignored, and the folder falls back to .config under home.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(ConfigFolder(), temp.Path().string() + "/.config/");
}

TEST(UserFolders, ProgramFolderHoldsTheTestProgram) {
    std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The program folder ends in a slash, and the running test program, test_platform, lies in it.
    EXPECT_TRUE(fs::exists(folder + "test_platform"));
}

}  // namespace
