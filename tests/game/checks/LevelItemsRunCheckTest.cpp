// The falling leaves of a level played headless through the real screens,
// with a leaf file crafted to cost: the application on a fake clock goes
// from the logo through the main menu and the map into the first level,
// whose leaf generator is made to fire every 0.1 s, and the scripted player
// tends the level for 8 s of its clock. Whatever the leaf file holds, the
// level's falling items stay within the budget of the level's items, the
// file is read once, and a file that does not fit is reported with one box.
//
// Each case is a test of its own, so that the processor time and memory of
// one can be measured from outside (docs/data-file-costs.md):
//   /usr/bin/time -v build/bin/test_game --gtest_filter='LevelItemsRunCheckTest.*Plain*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FileOpenCounter.h"
#include "GameRunSupport.h"
#include "RecordedBoxes.h"
#include "data/DataLoad.h"
#include "game/play/FallingItems.h"
#include "game/play/GameScreen.h"
#include "platform/files/UserFolders.h"
#include "world/items/TFallItem.h"
#include "world/level/TLevelMgr.h"

namespace {

namespace fs = std::filesystem;

constexpr float kPlaySeconds = 8.0f;

// The real game, recording its message boxes instead of showing them.
using BoxedGame = GameTest::RecordedBoxes<LumoTest::ObservedGame>;

// A copy of the sample set whose level scenes are copied too (the other
// data is shared with the built set), with the first level's leaves falling
// every 0.1 s and, when leafShapes is not 0, the leaf's file holding that
// many pictures.
class CraftedLeafSet {
public:
    CraftedLeafSet(const fs::path& folder, int leafShapes) : mCopy(folder), mFolder(folder) {
        const fs::path built = Lumo::Platform::ProgramFolder();
        fs::remove(folder / "data");
        fs::create_directory(folder / "data");
        for (const fs::directory_entry& entry : fs::directory_iterator(built / "data")) {
            if (entry.path().filename() == "levels") {
                fs::copy(entry.path(), folder / "data/levels", fs::copy_options::recursive);
            } else {
                fs::create_directory_symlink(entry.path(),
                                             folder / "data" / entry.path().filename());
            }
        }
        const fs::path levels = folder / "properties/levels.xml";
        std::string text = LumoTest::ReadFile(levels);
        const std::string generator = "<Item name=\"leaf\" generate_period=\"";
        const size_t at = text.find(generator) + generator.size();
        text.replace(at, text.find('"', at) - at, "0.1");
        LumoTest::WriteFile(levels, text);
        if (leafShapes > 0) {
            std::string shapes;
            for (int i = 1; i < leafShapes; ++i) {
                shapes +=
                    "<Shape str_id=\"leaf_down_apple\" x=\"" + std::to_string(i % 40) + "\"/>";
            }
            LumoTest::WriteFile(LeafFile(),
                                "<Shapes><Shape str_id=\"leaf_down_apple\"><SubShapes>" + shapes +
                                    "</SubShapes></Shape></Shapes>");
        }
    }

    std::string Switch() const { return mCopy.Switch(); }
    fs::path LeafFile() const { return mFolder / "data/levels/fall_leaf.lvl"; }

private:
    LumoTest::SampleSetCopy mCopy;
    fs::path mFolder;
};

// What the first kPlaySeconds of the level's clock made and held.
struct LevelItems {
    std::vector<std::string> boxes;
    int made = 0;
    size_t mostAlive = 0;
    uint64_t mostNodesPaid = 0;
    int leafFileOpens = -1;
    bool played = false;
};

LevelItems PlayTheFirstLevel(const CraftedLeafSet& set) {
    LumoTest::FileOpenCounter opens(set.LeafFile());
    BoxedGame app({set.Switch()});
    app.StartUp();
    LumoTest::GardenPlayer player(app);
    LumoTest::WayToLevel way(app, 0);
    LevelItems seen;
    std::vector<Lumo::tfall_itm*> before;
    for (int step = 0; step < 200000 && app.Step(); ++step) {
        way.Look();
        Lumo::GameScreen* screen = app.GetGameScreen();
        if (!app.Shows(screen) || screen->GetFallingItems() == nullptr) {
            continue;
        }
        player.AnswerStartPageNotice();
        player.Garden();
        const std::vector<Lumo::tfall_itm*>& items = screen->GetFallingItems()->GetItems();
        for (Lumo::tfall_itm* item : items) {
            seen.made += std::find(before.begin(), before.end(), item) == before.end() ? 1 : 0;
        }
        before = items;
        seen.mostAlive = std::max(seen.mostAlive, items.size());
        seen.mostNodesPaid =
            std::max(seen.mostNodesPaid, screen->GetLevelMgr()->GetItemsLoad().NodesPaid());
        if (screen->GetFallingItems()->GetClock() >= kPlaySeconds) {
            seen.played = true;
            break;
        }
    }
    app.Finish();
    seen.boxes = app.boxes;
    seen.leafFileOpens = opens.Opens();
    std::printf("%d leaves made, at most %zu at once, at most %llu nodes paid, %zu boxes\n",
                seen.made, seen.mostAlive, static_cast<unsigned long long>(seen.mostNodesPaid),
                seen.boxes.size());
    return seen;
}

// The sample level as it is, with leaves every 0.1 s: each leaf is a node,
// no box shows.
TEST(LevelItemsRunCheckTest, PlainLeavesFallEveryTenthOfASecond) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    const CraftedLeafSet set(home / "set", 0);
    const LevelItems level = PlayTheFirstLevel(set);
    ASSERT_TRUE(level.played);
    EXPECT_GT(level.made, 10);
    EXPECT_EQ(level.mostNodesPaid, level.mostAlive);
    EXPECT_EQ(level.leafFileOpens, 1);
    EXPECT_TRUE(level.boxes.empty()) << level.boxes.front();
}

// A leaf file of 60,000 pictures (2.4 MB): every spawn read the file again
// and copied it, and after 17 minutes of processor time the level had not
// played its 8 s and held 1.6 GB. No such leaf fits the level's items: none
// is made, one box says so, the file is read once.
TEST(LevelItemsRunCheckTest, LeavesOfSixtyThousandPicturesAreRefusedWithOneBox) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    const CraftedLeafSet set(home / "set", 60000);
    const LevelItems level = PlayTheFirstLevel(set);
    ASSERT_TRUE(level.played);
    EXPECT_EQ(level.made, 0);
    EXPECT_EQ(level.mostNodesPaid, 0u);
    EXPECT_EQ(level.leafFileOpens, 1);
    ASSERT_EQ(level.boxes.size(), 1u);
    EXPECT_NE(level.boxes[0].find("fall_leaf.lvl\" is left out"), std::string::npos)
        << level.boxes[0];
}

// A leaf file of 1,500 pictures: 56 leaves fell at once, 84,000 nodes. Two
// such leaves fit the level's items at once, and a leaf that has fallen
// gives its room to the next one.
TEST(LevelItemsRunCheckTest, LeavesOfFifteenHundredPicturesFallTwoAtATime) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    const CraftedLeafSet set(home / "set", 1500);
    const LevelItems level = PlayTheFirstLevel(set);
    ASSERT_TRUE(level.played);
    EXPECT_EQ(level.mostAlive, 2u);
    EXPECT_GT(level.made, 2);
    EXPECT_EQ(level.mostNodesPaid, 3000u);
    EXPECT_EQ(level.leafFileOpens, 1);
    ASSERT_EQ(level.boxes.size(), 1u);
    EXPECT_NE(level.boxes[0].find("fall_leaf.lvl\" is left out"), std::string::npos)
        << level.boxes[0];
}

}  // namespace
