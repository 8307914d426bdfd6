// The world's rows of the table of files that name files
// (tests/support/NamingTable.h): trees.xml naming a phase file (also through
// links), levels.xml naming a group scene (also in every letter case), a
// level scene naming a falling item's file, a level scene naming tree kinds
// (through trees.xml), levels.xml naming pest and falling item kinds
// (through pests.xml and falling_items.xml) and a level's falling item spawns
// naming an item file. Each is loaded by the play
// screen on the real application and file layer, in a copy of the sample
// set's world files with the crafted ones in place: the named file is opened
// once, and the namings more ask the file system and the decoders nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "GameScreenTestSupport.h"
#include "NamingTable.h"
#include "TempDir.h"
#include "WaitingBud.h"
#include "data/DataLoad.h"
#include "game/play/FallingItems.h"
#include "game/play/GameScreen.h"
#include "platform/files/UserFolders.h"
#include "world/items/TFallItem.h"
#include "world/level/TLevelMgr.h"

namespace {

namespace fs = std::filesystem;

using PlayScreenTest::AddToFallingItems;
using PlayScreenTest::AddToFirstScene;
using PlayScreenTest::RootsOfType;
using PlayScreenTest::WaitingBud;

// The sample set's resources lent to the application; each row's load makes
// a play screen in the row's folder.
class WorldFilesThatNameFilesTest
    : public GameTest::SamplePlayScreenFixture<PlayScreenTest::SoundLog> {
protected:
    void SetUp() override {
        SamplePlayScreenFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        mScreen.reset();
        mProgram = Lumo::Platform::ProgramFolder();
    }

    // Copies the sample set's world files into the folder.
    void CopyWorld(const fs::path& folder) const {
        PlayScreenTest::CopySampleWorld(mProgram, folder);
    }
    // The same, with a file of the set copied to a name of its own.
    void CopyWorld(const fs::path& folder, const std::string& from, const std::string& to) const {
        CopyWorld(folder);
        fs::create_directories((folder / to).parent_path());
        fs::copy_file(mProgram / from, folder / to);
    }

    // The play screen made in the working folder, and the level started when
    // asked; none when the level does not start.
    std::unique_ptr<Lumo::GameScreen> PlayScreen(bool startLevel) {
        auto screen = std::make_unique<Lumo::GameScreen>(&mApp);
        if (startLevel && !screen->StartLevel(0)) {
            return nullptr;
        }
        return screen;
    }

    fs::path mProgram;
};

// The first level's events with the events added after its own.
void AddToFirstLevelsEvents(const fs::path& folder, const std::string& events) {
    const fs::path levels = folder / "properties/levels.xml";
    std::string text = LumoTest::ReadFile(levels);
    const std::string open = "<Events>";
    text.insert(text.find(open) + open.size(), events);
    LumoTest::WriteFile(levels, text);
}

// Adds a falling item kind "leaf_<i>" for each naming to falling_items.xml,
// each naming the item file under a spelling of its own.
void AddFallingItemKinds(const fs::path& folder, const std::string& itemFile, int namings) {
    std::string kinds;
    for (int i = 0; i < namings; ++i) {
        kinds += "<Item name=\"leaf_" + std::to_string(i) + "\" type=\"0\" item_filename=\"" +
                 LumoTest::VariedSpelling(itemFile, i) + "\"/>";
    }
    AddToFallingItems(folder, kinds);
}

// Spawns one falling item of each kind "leaf_<i>" in the started level, as
// its generators do, then lets them all go: true when every one was made,
// the budget of the level's items was paid the one-shape item file's copy
// for each (within its bound) and was given all back when they went.
bool SpawnEachKindOnce(Lumo::GameScreen& screen, int kinds) {
    Lumo::TLevelMgr& levels = *screen.GetLevelMgr();
    WaitingBud host;
    Lumo::FallingItems falling(&host, &levels, screen.GetAnimations());
    for (int i = 0; i < kinds; ++i) {
        if (falling.Spawn("leaf_" + std::to_string(i)) == nullptr) {
            return false;
        }
    }
    const uint64_t paid = levels.GetItemsLoad().NodesPaid();
    for (Lumo::tfall_itm* item : falling.GetItems()) {
        item->set_alive(false);
    }
    falling.Update(0.0f);
    return paid == static_cast<uint64_t>(kinds) && paid <= Lumo::TLevelMgr::kItemsMostNodes &&
           falling.GetItems().empty() && levels.GetItemsLoad().NodesPaid() == 0;
}

TEST_F(WorldFilesThatNameFilesTest, EachRowReadsItsNamedFileOnceAtAnEvenCost) {
    const LumoTest::NamingRow rows[] = {
        // The apple tree's kind with one phase file as every phase: each of
        // the level's eight apple trees copies every phase.
        {"trees.xml naming a phase file", 100,
         [this](const fs::path& folder, int namings) {
             CopyWorld(folder, "data/trees/Apple-tree_0.xml", "data/trees/phases/apple.xml");
             std::string phases;
             for (int i = 0; i < namings; ++i) {
                 phases += "<Phase filename=\"" + LumoTest::VariedSpelling("phases/apple.xml", i) +
                           "\"/>";
             }
             LumoTest::WriteFile(folder / "properties/trees.xml",
                                 "<Trees><Tree name=\"Apple-tree\" tree_templ=\"Apple-tree\">" +
                                     phases + "</Tree></Trees>");
             return std::string("data/trees/phases/apple.xml");
         },
         [this](int) {
             const auto screen = PlayScreen(true);
             return screen != nullptr && RootsOfType(*screen, Lumo::titem_templ::kTree) == 8;
         }},
        // The same phase file reached through a link of its folder to itself.
        {"trees.xml naming a phase file through links", 64,
         [this](const fs::path& folder, int namings) {
             CopyWorld(folder, "data/trees/Apple-tree_0.xml", "data/trees/phases/apple.xml");
             LumoTest::LinkToItself(folder / "data/trees/phases");
             std::string phases;
             for (int i = 0; i < namings; ++i) {
                 phases += "<Phase filename=\"" +
                           LumoTest::LinkedSpelling("phases", "apple.xml", i, false) + "\"/>";
             }
             LumoTest::WriteFile(folder / "properties/trees.xml",
                                 "<Trees><Tree name=\"Apple-tree\" tree_templ=\"Apple-tree\">" +
                                     phases + "</Tree></Trees>");
             return std::string("data/trees/phases/apple.xml");
         },
         [this](int) {
             const auto screen = PlayScreen(true);
             return screen != nullptr && RootsOfType(*screen, Lumo::titem_templ::kTree) == 8;
         }},
        // A group of one level for each naming, every group's scene the
        // first sample group's.
        {"levels.xml naming a group scene", 250,
         [this](const fs::path& folder, int namings) {
             CopyWorld(folder, "data/levels/garden_1.xml", "data/levels/scenes/garden.xml");
             std::string levels;
             for (int i = 0; i < namings; ++i) {
                 levels += "<Levels filename=\"" +
                           LumoTest::VariedSpelling("scenes/garden.xml", i) +
                           "\"><Level id=\"0\" global_id=\"" + std::to_string(i) + "\"/></Levels>";
             }
             LumoTest::WriteFile(folder / "properties/levels.xml", levels);
             return std::string("data/levels/scenes/garden.xml");
         },
         [this](int namings) {
             const auto screen = PlayScreen(false);
             const Lumo::LevelDesc last = screen->GetLevelMgr()->GetLevelByGlobalId(namings - 1);
             return last.trees.size() == 1;
         }},
        // The same, the scene's name in a letter case of its own each time.
        {"levels.xml naming a group scene in every letter case", 250,
         [this](const fs::path& folder, int namings) {
             CopyWorld(folder, "data/levels/garden_1.xml", "data/levels/scenes/garden.xml");
             std::string levels;
             for (int i = 0; i < namings; ++i) {
                 levels += "<Levels filename=\"" +
                           LumoTest::VariedCase("scenes/garden_scene.xml", i) +
                           "\"><Level id=\"0\" global_id=\"" + std::to_string(i) + "\"/></Levels>";
             }
             LumoTest::WriteFile(folder / "properties/levels.xml", levels);
             fs::rename(folder / "data/levels/scenes/garden.xml",
                        folder / "data/levels/scenes/garden_scene.xml");
             return std::string("data/levels/scenes/garden_scene.xml");
         },
         [this](int namings) {
             const auto screen = PlayScreen(false);
             const Lumo::LevelDesc last = screen->GetLevelMgr()->GetLevelByGlobalId(namings - 1);
             return last.trees.size() == 1;
         }},
        // A falling item kind for each naming, each with its own spelling of
        // one item file, and a falling item of each kind in the level.
        {"a level scene naming a falling item's file", 250,
         [this](const fs::path& folder, int namings) {
             CopyWorld(folder, "data/levels/fall_leaf.lvl", "data/levels/items/leaf.lvl");
             AddFallingItemKinds(folder, "items/leaf.lvl", namings);
             std::string leaves;
             for (int i = 0; i < namings; ++i) {
                 leaves += "<Shape str_id=\"leaf_" + std::to_string(i) +
                           "\" item_type=\"6\" layer_idx=\"3\" x=\"400\" y=\"100\"/>";
             }
             AddToFirstScene(folder, leaves);
             return std::string("data/levels/items/leaf.lvl");
         },
         [this](int namings) {
             const auto screen = PlayScreen(true);
             return screen != nullptr &&
                    RootsOfType(*screen, Lumo::titem_templ::kFallingItem) == namings;
         }},
        // A falling item kind for each naming, each with its own spelling of
        // one item file, each spawned once while the level runs: the level's
        // items read the file once, pay each copy and give it back.
        {"a level's falling item spawns naming an item file", 250,
         [this](const fs::path& folder, int namings) {
             CopyWorld(folder, "data/levels/fall_leaf.lvl", "data/levels/items/leaf.lvl");
             AddFallingItemKinds(folder, "items/leaf.lvl", namings);
             return std::string("data/levels/items/leaf.lvl");
         },
         [this](int namings) {
             const auto screen = PlayScreen(true);
             return screen != nullptr && SpawnEachKindOnce(*screen, namings);
         }},
        // Tree items of kinds a trees.xml without kinds lacks: each looks
        // its kind up.
        {"a level scene naming tree kinds", 250,
         [this](const fs::path& folder, int namings) {
             CopyWorld(folder);
             LumoTest::WriteFile(folder / "properties/trees.xml", "<Trees/>");
             std::string trees;
             for (int i = 0; i < namings; ++i) {
                 trees += "<Shape str_id=\"Tree-" + std::to_string(i) +
                          "\" item_type=\"2\" layer_idx=\"3\" x=\"" + std::to_string(i % 800) +
                          "\" y=\"420\"/>";
             }
             AddToFirstScene(folder, trees);
             return std::string("properties/trees.xml");
         },
         [this](int) {
             const auto screen = PlayScreen(false);
             return screen->GetLevelMgr()->GetLevelByGlobalId(0).trees.size() > 1;
         }},
        // Pest events of kinds that a pests.xml without kinds lacks: each
        // looks its kind up.
        {"levels.xml naming pest kinds", 250,
         [this](const fs::path& folder, int namings) {
             CopyWorld(folder);
             LumoTest::WriteFile(folder / "properties/pests.xml", "<Pests/>");
             std::string events;
             for (int i = 0; i < namings; ++i) {
                 events += "<Event time=\"1\" pest=\"pest_" + std::to_string(i) + "\"/>";
             }
             AddToFirstLevelsEvents(folder, events);
             return std::string("properties/pests.xml");
         },
         [this](int) {
             const auto screen = PlayScreen(false);
             const Lumo::LevelDesc first = screen->GetLevelMgr()->GetLevelByGlobalId(0);
             return !first.IsEmpty() && first.pest_events.empty();
         }},
        // The same for falling item events and a falling_items.xml without
        // kinds.
        {"levels.xml naming falling item kinds", 250,
         [this](const fs::path& folder, int namings) {
             CopyWorld(folder);
             LumoTest::WriteFile(folder / "properties/falling_items.xml", "<FallingItems/>");
             std::string events;
             for (int i = 0; i < namings; ++i) {
                 events += "<Event time=\"1\" itm=\"item_" + std::to_string(i) + "\"/>";
             }
             AddToFirstLevelsEvents(folder, events);
             return std::string("properties/falling_items.xml");
         },
         [this](int) {
             const auto screen = PlayScreen(false);
             const Lumo::LevelDesc first = screen->GetLevelMgr()->GetLevelByGlobalId(0);
             return !first.IsEmpty() && first.item_events.empty();
         }},
    };
    for (const LumoTest::NamingRow& row : rows) {
        LumoTest::ExpectNamingCostsFlat(row);
    }
}

}  // namespace
