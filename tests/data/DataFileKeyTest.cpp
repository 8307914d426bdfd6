// A data file has one key, the file the opener opens for a name: every
// spelling of one file gives it, on disk and in the archive alike, and two
// files never share one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PakTestSupport.h"
#include "data/DataFileKey.h"
#include "data/DataLoad.h"

namespace {

namespace fs = std::filesystem;

class DataFileKeyTest : public testing::Test {
protected:
    void SetUp() override {
        LumoTest::WriteFile(mTop / "root/Data/Pics/Leaf.png", "leaf on disk");
        LumoTest::WriteFile(mTop / "root/data2/a.png", "small a");
        LumoTest::WriteFile(mTop / "root/data2/A.png", "capital A");
        LumoTest::WriteFile(mTop / "outside.txt", "beside the data folder");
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

TEST_F(DataFileKeyTest, EverySpellingOfOneFileGivesItsKeyAndOpensIt) {
    const std::string root = fs::current_path().generic_string();
    const std::string outside = fs::path(root).parent_path().generic_string() + "/outside.txt";
    struct Group {
        std::string key;
        std::string contents;
        std::vector<std::string> spellings;
    };
    const std::vector<Group> groups = {
        {"Data/Pics/Leaf.png",
         "leaf on disk",
         {"Data/Pics/Leaf.png", "data/pics/leaf.png", "DATA\\PICS\\LEAF.PNG",
          "Data//Pics/./Leaf.png", "./Data/Pics/Leaf.png", "Data/Other/../Pics/Leaf.png",
          "data\\x\\y\\..\\..\\pics\\leaf.png", root + "/Data/Pics/Leaf.png",
          "../" + fs::path(root).filename().string() + "/data/pics/Leaf.png"}},
        // Two files whose names differ in case alone are two files.
        {"data2/a.png", "small a", {"data2/a.png", "DATA2/a.png", "data2/./a.png"}},
        {"data2/A.png", "capital A", {"data2/A.png", "Data2\\A.png", "data2//A.png"}},
        // An archive entry: the archive's lower-case name, whatever the spelling.
        {"arch/packed.png",
         "packed",
         {"arch/packed.png", "ARCH\\Packed.PNG", "./arch/packed.png", "arch/./x/../packed.png",
          "arch//PACKED.png"}},
        // Nowhere: still one key, so that its absence is remembered once.
        {"nothere/gone.png",
         "<missing>",
         {"nothere/gone.png", "NOTHERE\\Gone.png", "./nothere//gone.png", "x/../nothere/gone.png"}},
        // Above the data folder: its absolute name.
        {outside, "beside the data folder", {"../outside.txt", "Data/../../outside.txt", outside}},
    };
    std::set<std::string> keys;
    for (const Group& group : groups) {
        for (const std::string& spelling : group.spellings) {
            EXPECT_EQ(Lumo::DataFileKey(spelling), group.key) << spelling;
            EXPECT_EQ(Contents(spelling), group.contents) << spelling;
        }
        EXPECT_EQ(Contents(group.key), group.contents) << "the key opens its file: " << group.key;
        keys.insert(group.key);
    }
    EXPECT_EQ(keys.size(), groups.size());

    // Within a load the same keys come from the load's memo.
    Lumo::DataLoadScope load;
    for (const Group& group : groups) {
        for (const std::string& spelling : group.spellings)
            EXPECT_EQ(Lumo::DataFileKey(spelling), group.key) << spelling;
    }
}

TEST_F(DataFileKeyTest, TheDiskCopyOwnsTheKeyUntilItGoes) {
    // The archive holds data/pics/leaf.png too; the disk file wins, and once it
    // is gone the same spellings key and open the archive's entry.
    EXPECT_EQ(Lumo::DataFileKey("DATA/PICS/LEAF.PNG"), "Data/Pics/Leaf.png");
    fs::remove(mTop / "root/Data/Pics/Leaf.png");
    EXPECT_EQ(Lumo::DataFileKey("DATA/PICS/LEAF.PNG"), "data/pics/leaf.png");
    EXPECT_EQ(Contents("Data/./Pics/Leaf.png"), "leaf in archive");
}

TEST(FoldDataFileName, FoldsAndRebasesOnTheWorkingFolder) {
    LumoTest::TempDir top;
    std::filesystem::create_directories(top / "root");
    LumoTest::ScopedCurrentDir cwd(top.Path() / "root");
    const std::string root = fs::current_path().generic_string();
    const std::string parent = fs::path(root).parent_path().generic_string();
    const std::map<std::string, std::string> cases = {
        {"a\\b/./c//d", "a/b/c/d"},
        {"a/../..", parent},
        {"../root/a", "a"},
        {"../other/a", parent + "/other/a"},
        {root + "/x/../y", "y"},
        {root, ""},
        {"/", "/"},
        {".", ""},
    };
    for (const auto& [name, folded] : cases)
        EXPECT_EQ(Lumo::FoldDataFileName(name), folded) << name;
}

}  // namespace
