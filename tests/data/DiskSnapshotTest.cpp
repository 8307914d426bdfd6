// Folder listings taken during a resource group's load answer whether a data
// file can be on disk; a "no" must always mean that opening it fails.
#include <gtest/gtest.h>

#include "PakTestSupport.h"
#include "data/DiskSnapshot.h"

namespace {

class DiskSnapshot : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir / "Pics" / "Sub");
        LumoTest::WriteFile(mDir / "Pics" / "Leaf.png", "leaf");
        LumoTest::WriteFile(mDir / "top.png", "top");
        LumoTest::WriteArchive(mDir / "main.pak", {{"pics/packed.png", "packed"}});
        ASSERT_TRUE(mPak.Pak().AddPakFile("main.pak"));
    }

    static bool Opens(const std::string& name) {
        PFILE* file = Lumo::PakFOpen(name.c_str(), "rb");
        if (file != nullptr)
            Lumo::PakFClose(file);
        return file != nullptr;
    }

    LumoTest::TempDir mDir;
    LumoTest::ScopedCurrentDir mCwd{mDir.Path()};
    LumoTest::ScopedPakInterface mPak;
};

TEST_F(DiskSnapshot, AnswersAsAnOpenWouldInsideAScopeAndYesOutside) {
    struct Case {
        const char* name;
        bool onDisk;     // what the snapshot answers
        bool inArchive;  // whether main.pak holds it
        bool opens;
    } const cases[] = {
        {"Pics/Leaf.png", true, false, true},
        {"pics\\LEAF.PNG", true, false, true},  // any case, either separator
        {"Pics/_Leaf.png", false, false, false},
        {"Pics/Leaf.png_", false, false, false},
        {"PICS/packed.png", false, true, true},
        {"Pics/Sub", true, false, false},  // a folder: the open decides
        {"top.png", true, false, true},
        {"_top.png", false, false, false},
        {"Nowhere/x.png", true, false, false},  // an unreadable folder: cannot tell
        {"Pics/", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Lumo::DiskMayHoldDataFile(c.name));
        EXPECT_TRUE(Lumo::PakMayHoldFile(c.name));
    }
    Lumo::DiskSnapshotScope scope;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lumo::DiskMayHoldDataFile(c.name), c.onDisk);
        EXPECT_EQ(Lumo::PakMayHoldFile(c.name), c.onDisk || c.inArchive);
        EXPECT_EQ(Opens(c.name), c.opens);
    }
}

TEST_F(DiskSnapshot, AFolderIsListedOncePerLoadAndAnewAfterTheLastScope) {
    {
        Lumo::DiskSnapshotScope group;
        EXPECT_FALSE(Lumo::DiskMayHoldDataFile("Pics/_Leaf.png"));
        LumoTest::WriteFile(mDir / "Pics" / "_Leaf.png", "alpha");
        {
            Lumo::DiskSnapshotScope nested;
            EXPECT_FALSE(Lumo::DiskMayHoldDataFile("Pics/_Leaf.png"));
        }
        // The listing stands until the last scope ends.
        EXPECT_FALSE(Lumo::DiskMayHoldDataFile("Pics/_Leaf.png"));
    }
    Lumo::DiskSnapshotScope nextGroup;
    EXPECT_TRUE(Lumo::DiskMayHoldDataFile("Pics/_Leaf.png"));
    EXPECT_TRUE(Opens("Pics/_Leaf.png"));
}

}  // namespace
