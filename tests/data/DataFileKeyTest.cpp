// A data file has one key, the file the opener opens for a name: on disk the
// file itself, whatever reaches it (letter case, either separator, links,
// hard links, "/proc/self/cwd"); in the archive what the archive's name
// matching folds; two files never share one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PakTestSupport.h"
#include "data/DataFileKey.h"
#include "data/DataLoad.h"
#include "platform/system/WorkCounts.h"

namespace {

namespace fs = std::filesystem;

class DataFileKeyTest : public testing::Test {
protected:
    void SetUp() override {
        LumoTest::WriteFile(mTop / "root/Data/Pics/Leaf.png", "leaf on disk");
        LumoTest::WriteFile(mTop / "root/data2/a.png", "small a");
        LumoTest::WriteFile(mTop / "root/data2/A.png", "capital A");
        LumoTest::WriteFile(mTop / "outside.txt", "beside the data folder");
        // A folder that holds a link to itself, and a second name of a file.
        fs::create_directory_symlink(".", mTop / "root/Data/Pics/again");
        fs::create_hard_link(mTop / "root/Data/Pics/Leaf.png", mTop / "root/Data/hard.png");
        fs::create_symlink("Pics/Leaf.png", mTop / "root/Data/soft.png");
        LumoTest::WriteArchive(mTop / "root/main.pak", {{"ARCH\\Packed.PNG", "packed"},
                                                        {"data/pics/leaf.png", "leaf in archive"}});
        mCwd = std::make_unique<LumoTest::ScopedCurrentDir>(mTop.Path() / "root");
        ASSERT_TRUE(mPak.Pak().AddPakFile("main.pak"));
    }

    static std::string Contents(const std::string& name) {
        LumoTest::PakFileHandle file(Lumo::PakFOpen(name.c_str(), "rb"));
        return file ? LumoTest::ReadAll(file.get()) : std::string("<missing>");
    }

    LumoTest::TempDir mTop;
    std::unique_ptr<LumoTest::ScopedCurrentDir> mCwd;
    LumoTest::ScopedPakInterface mPak;
};

TEST_F(DataFileKeyTest, EveryNameThatReachesOneFileGivesItsKeyAndOpensIt) {
    const std::string root = fs::current_path().generic_string();
    const std::string outside = fs::path(root).parent_path().generic_string() + "/outside.txt";
    struct Group {
        std::string contents;
        std::vector<std::string> spellings;
    };
    const std::vector<Group> groups = {
        {"leaf on disk",
         {"Data/Pics/Leaf.png", "data/pics/leaf.png", "DATA\\PICS\\LEAF.PNG",
          "Data//Pics/./Leaf.png", "./Data/Pics/Leaf.png", "Data/Pics/../Pics/Leaf.png",
          "Data/Pics/again/again/Leaf.png", "data/PICS/Again/AGAIN/again/leaf.png",
          "/proc/self/cwd/Data/Pics/Leaf.png", "/PROC/self/CWD/data/pics/LEAF.png",
          root + "/Data/Pics/Leaf.png",
          "../" + fs::path(root).filename().string() + "/data/pics/Leaf.png", "Data/hard.png",
          "data\\SOFT.png"}},
        // Two files whose names differ in case alone are two files.
        {"small a", {"data2/a.png", "DATA2/a.png", "data2/./a.png"}},
        {"capital A", {"data2/A.png", "Data2\\A.png", "data2//A.png"}},
        // An archive entry: its name with "\" as "/" and in lower case.
        {"packed", {"arch/packed.png", "ARCH\\Packed.PNG", "Arch/PACKED.png"}},
        // Names the archive does not fold are other names.
        {"<missing>", {"./arch/packed.png", "./ARCH\\PACKED.PNG"}},
        {"<missing>", {"arch//packed.png"}},
        // Nowhere: still one key, so that its absence is remembered once.
        {"<missing>", {"nothere/gone.png", "NOTHERE\\Gone.png", "nothere/GONE.PNG"}},
        // A ".." after a folder that is not there reaches nothing on disk.
        {"<missing>", {"Data/Other/../Pics/Leaf.png", "data/other/../pics/leaf.png"}},
        // Above the data folder.
        {"beside the data folder", {"../outside.txt", "Data/../../outside.txt", outside}},
    };
    std::set<std::string> keys;
    for (const Group& group : groups) {
        const std::string key = Lumo::DataFileKey(group.spellings.front());
        for (const std::string& spelling : group.spellings) {
            EXPECT_EQ(Lumo::DataFileKey(spelling), key) << spelling;
            EXPECT_EQ(Contents(spelling), group.contents) << spelling;
        }
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), groups.size()) << "two files or names share a key";

    // Within a load the same keys come from the load's memory.
    Lumo::DataLoadScope load;
    for (const Group& group : groups) {
        const std::string key = Lumo::ResolveDataFile(group.spellings.front()).key;
        for (const std::string& spelling : group.spellings)
            EXPECT_EQ(Lumo::DataFileKey(spelling), key) << spelling;
    }
}

TEST_F(DataFileKeyTest, TheDiskCopyOwnsTheKeyUntilItGoes) {
    // The archive holds data/pics/leaf.png too; the disk file wins, and once it
    // is gone the names the archive folds key and open the archive's entry.
    const std::string onDisk = Lumo::DataFileKey("DATA/PICS/LEAF.PNG");
    EXPECT_EQ(Lumo::DataFileKey("Data/hard.png"), onDisk);
    fs::remove(mTop / "root/Data/Pics/Leaf.png");
    const std::string inArchive = Lumo::DataFileKey("DATA/PICS/LEAF.PNG");
    EXPECT_NE(inArchive, onDisk);
    EXPECT_EQ(Lumo::DataFileKey("data\\pics\\leaf.png"), inArchive);
    EXPECT_EQ(Contents("Data/Pics/Leaf.png"), "leaf in archive");
    // The hard link still reaches the disk file.
    EXPECT_EQ(Lumo::DataFileKey("Data/hard.png"), onDisk);
    EXPECT_EQ(Contents("Data/hard.png"), "leaf on disk");
}

TEST_F(DataFileKeyTest, AVersionChangesWhenTheFileIsRewrittenInPlace) {
    const std::string before = Lumo::DataFileVersion("data/pics/leaf.png");
    EXPECT_EQ(Lumo::DataFileVersion("Data/hard.png"), before);
    LumoTest::WriteFile(mTop / "root/Data/Pics/Leaf.png", "a longer leaf on disk");
    EXPECT_EQ(Lumo::DataFileKey("data/pics/leaf.png"), Lumo::DataFileKey("Data/hard.png"));
    EXPECT_NE(Lumo::DataFileVersion("data/pics/leaf.png"), before);
    // An archive entry never changes: its version is its key.
    EXPECT_EQ(Lumo::DataFileVersion("arch/packed.png"), Lumo::DataFileKey("ARCH/PACKED.PNG"));
}

// Within a load a folder is listed once and each path reached is looked at
// once: a name in a letter case not seen yet, or a candidate that is not
// there, costs no call to the file system once its folders are known.
TEST_F(DataFileKeyTest, ALoadAnswersNewSpellingsFromWhatItHasAskedTheDisk) {
    Lumo::DataLoadScope load(std::make_shared<Lumo::DataLoad>());
    ASSERT_TRUE(Lumo::DataFileExists("Data/Pics/Leaf.png"));
    ASSERT_FALSE(Lumo::DataFileExists("Data/Pics/_Leaf.png"));
    ASSERT_TRUE(Lumo::DataFileExists("Data/Pics/again/Leaf.png"));
    const uint64_t callsBefore = Lumo::Platform::FileSystemCalls();
    const std::string key = Lumo::DataFileKey("Data/Pics/Leaf.png");
    for (const char* spelling : {"DATA/PICS/LEAF.PNG", "data\\pics\\leaf.png", "dAtA/pIcS/lEaF.pNg",
                                 "Data/Pics/AGAIN/Leaf.png", "data/pics/again/LEAF.png"})
        EXPECT_EQ(Lumo::DataFileKey(spelling), key) << spelling;
    for (const char* absent : {"Data/Pics/Leaf.tga", "DATA/PICS/_LEAF.JPG", "data/pics/leaf.png_"})
        EXPECT_FALSE(Lumo::DataFileExists(absent)) << absent;
    EXPECT_EQ(Lumo::Platform::FileSystemCalls(), callsBefore);
    // A link reached at a depth not seen yet is looked at once; its folder is
    // the one listed already.
    const uint64_t listingsBefore = Lumo::Platform::WorkDone(Lumo::Platform::Work::FolderListing);
    EXPECT_EQ(Lumo::DataFileKey("Data/Pics/again/again/again/LEAF.png"), key);
    EXPECT_EQ(Lumo::Platform::WorkDone(Lumo::Platform::Work::FolderListing), listingsBefore);
    EXPECT_LE(Lumo::Platform::FileSystemCalls() - callsBefore, 3u);
}

}  // namespace
