/*
 * Checks the catalog's fixed tables of names, ids, kinds and group bindings, then loads a written
 * manifest through a ResourceManager backed by TestResourceHost and runs each group's binder to
 * fill the catalog's globals. The fixture's Load parses the manifest. LoadAndBind loads a group
 * into the manager and only then runs its binder. TearDown deletes every group, so the
 * process-wide globals start cleared for the next test. Lookups by id, name and bound value are
 * checked before binding, after a binder fails partway, while another thread binds, and after
 * groups are deleted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "CatalogTestSupport.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "render/Image.h"

namespace {

namespace RC = Lumo::ResCatalog;
using Lumo::ResourceManager;

TEST(ResCatalogNamesTest, NamesAndIds) {
    struct Row {
        int id;
        const char* name;
    };
    const std::vector<Row> rows = {
        {0, "IMAGE_GUI_PLUS"},
        {24, "IMAGE_GUI_COMBOBOX_BTN"},
        {25, "FONT_DEFAULT"},
        {31, "CUSTOM_POINTER"},
        {34, "CUSTOM_TEXT"},
        {90, "SOUND_button_press"},
        {122, "load_background"},
        {155, "SOUND_new_map_level"},
        {448, "dog_head"},
        {537, "back_level1_trees_river_1"},
        {1376, "SOUND_bonus_leaf_put"},
        {1410, "SOUND_ticking"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RC::GetIdByName(row.name), row.id) << row.name;
        EXPECT_STREQ(RC::GetNameById(row.id), row.name);
    }
    // kNumResources, 1411, is also the answer for any unknown name. Names match exactly, so a
    // change of case or a trailing space misses.
    EXPECT_EQ(RC::kNumResources, 1411);
    for (const char* unknown : {"font_default", "", "FONT_DEFAULT ", "nothing"})
        EXPECT_EQ(RC::GetIdByName(unknown), 1411) << unknown;
    EXPECT_EQ(RC::GetIdByName(nullptr), 1411);
    // Ids outside 0..1410, including the count itself, give an empty name, and id 1411 holds the
    // value 0.
    for (int id : {1411, -1, 5000})
        EXPECT_STREQ(RC::GetNameById(id), "") << id;
    EXPECT_EQ(RC::GetResourceById(1411), 0);
}

TEST(ResCatalogNamesTest, KindsAndGroups) {
    int images = 0, sounds = 0, fonts = 0;
    for (const RC::GlobalEntry& entry : RC::kGlobals) {
        images += entry.kind == RC::ResKind::Image;
        sounds += entry.kind == RC::ResKind::Sound;
        fonts += entry.kind == RC::ResKind::Font;
    }
    // The three kinds add up to 1411, so every id is one of them.
    EXPECT_EQ(images, 1360);
    EXPECT_EQ(sounds, 45);
    EXPECT_EQ(fonts, 6);

    // "Animation" has a binding with no entries but still has a binder, while an unknown group has
    // neither.
    const std::vector<std::pair<std::string, int>> sizes = {
        {"Init", 104},          {"LoadingScreen", 21}, {"Particles", 13}, {"MapScreen", 305},
        {"MainMenuScreen", 59}, {"Levels", 137},       {"Game", 892},     {"Animation", 0}};
    for (const auto& [group, size] : sizes) {
        const RC::GroupBinding* binding = RC::FindGroupBinding(group);
        ASSERT_NE(binding, nullptr) << group;
        EXPECT_EQ(binding->count, size) << group;
        EXPECT_NE(RC::FindBinder(group), nullptr) << group;
    }
    EXPECT_EQ(RC::FindBinder("Nothing"), nullptr);
    // No group binds the GUI skin's 25 pictures.
    for (const RC::GroupBinding& binding : RC::kGroupBindings)
        for (int i = 0; i < binding.count; ++i)
            EXPECT_GE(binding.ids[i], 25) << binding.group;
}

// A binder visits its home names in byte order, then each other home group's
// names it lists, the home groups in the order of their ranges.
TEST(ResCatalogNamesTest, BindersVisitInByteOrderHomeGroupFirst) {
    const RC::GroupBinding* loading = RC::FindGroupBinding("LoadingScreen");
    std::vector<std::string> order;
    for (int i = 0; i < loading->count; ++i)
        order.push_back(RC::kNames[loading->ids[i]]);
    EXPECT_EQ(order,
              (std::vector<std::string>{
                  "apple", "best_record", "dot",     "flower", "incomplete",   "load_background",
                  "num0",  "num1",        "num2",    "num3",   "num4",         "num5",
                  "num6",  "num7",        "num8",    "num9",   "progress_bar", "record",
                  "sec",   "sky",         "dog_head"}));

    const RC::GroupBinding* particles = RC::FindGroupBinding("Particles");
    // In byte order uppercase letters sort before lowercase, so IMAGE_STAR comes before
    // IMAGE_antipest1_part.
    EXPECT_STREQ(RC::kNames[particles->ids[2]], "IMAGE_STAR");
    EXPECT_STREQ(RC::kNames[particles->ids[3]], "IMAGE_antipest1_part");

    const RC::GroupBinding* game = RC::FindGroupBinding("Game");
    // Game lists 892 ids in three runs: 782 of its own from 629 up, then 97 from 25..121, then 13
    // from 502..628.
    EXPECT_TRUE(std::all_of(game->ids, game->ids + 782, [](int id) { return id >= 629; }));
    EXPECT_TRUE(std::all_of(game->ids + 782, game->ids + 879,
                            [](int id) { return id >= 25 && id <= 121; }));
    EXPECT_TRUE(std::all_of(game->ids + 879, game->ids + 892,
                            [](int id) { return id >= 502 && id <= 628; }));
}

class ResCatalogBindingTest : public ::testing::Test {
protected:
    void Load(const std::string& manifestPath) {
        // Each call makes a fresh manager bound to the fixture's host, so bindings made through an
        // earlier manager are not reused.
        manager = std::make_unique<ResourceManager>(&host);
        ASSERT_TRUE(manager->ParseResourcesFile(manifestPath)) << manager->GetErrorText();
    }
    bool LoadAndBind(const std::string& group) {
        // The && short-circuits, so a group that fails to load is never bound.
        return manager->LoadResources(group) && RC::FindBinder(group)(manager.get());
    }
    // Leaves every global cleared for the next test of the same process.
    void TearDown() override {
        // Deleting every group resets the process-wide globals. This is skipped when no manager
        // was ever made.
        if (manager != nullptr)
            for (const RC::GroupBinding& binding : RC::kGroupBindings)
                RC::DeleteGroupResources(manager.get(), binding.group);
    }
    RC::ResourceValue Global(const char* name) {
        return RC::GetResourceById(RC::GetIdByName(name));
    }

    LumoTest::TempDir dir;
    LumoTest::TestResourceHost host;
    std::unique_ptr<ResourceManager> manager;
};

TEST_F(ResCatalogBindingTest, BindingFillsGlobalsAndTheValueLookups) {
    Load(LumoTest::WriteCatalogManifest(dir.Path()));
    // Before anything is bound, an arbitrary value maps to no id.
    EXPECT_EQ(RC::GetIdByResource(RC::ResourceValue(12345)), 1411);
    ASSERT_TRUE(LoadAndBind("Particles")) << manager->GetErrorText();

    Lumo::Image* star = RC::IMAGE_STAR;
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star, manager->GetImageRef("IMAGE_STAR").GetImage());
    // The global's value is the picture pointer itself, so id 143, the name and the pointer all
    // resolve to each other.
    EXPECT_EQ(RC::GetResourceById(143), reinterpret_cast<RC::ResourceValue>(star));
    EXPECT_EQ(RC::GetIdByResource(star), 143);
    EXPECT_STREQ(RC::GetNameByResource(star), "IMAGE_STAR");
    // Null names no resource, bound or not.
    EXPECT_EQ(RC::GetIdByResource(nullptr), 1411);
    EXPECT_STREQ(RC::GetNameByResource(nullptr), "");

    // Fonts and sounds of "Init".
    ASSERT_TRUE(LoadAndBind("Init")) << manager->GetErrorText();
    Lumo::Font* font = RC::FONT_DEFAULT;
    EXPECT_EQ(font, manager->GetFont("FONT_DEFAULT"));
    EXPECT_EQ(RC::GetIdByResource(font), 25);
    int press = RC::SOUND_button_press;
    EXPECT_EQ(press, manager->GetSoundThrow("SOUND_button_press"));

    // The "Animation" binder binds nothing but still answers true.
    EXPECT_TRUE(RC::ExtractAnimationResources(manager.get()));
    // Binding the empty group leaves the earlier bindings in place.
    EXPECT_EQ(RC::GetIdByResource(star), 143);
}

TEST_F(ResCatalogBindingTest, ABinderMissingItsThirdNameStopsThere) {
    // "Particles" binds IMAGE_HEART, IMAGE_PARTICLE, IMAGE_STAR, ... first.
    Load(LumoTest::WriteCatalogManifest(dir.Path(), "IMAGE_STAR"));
    ASSERT_TRUE(manager->LoadResources("Particles"));
    // The manifest leaves IMAGE_STAR out, so LoadResources still succeeds and only the binder
    // fails, at its third name.
    EXPECT_FALSE(RC::ExtractParticlesResources(manager.get()));
    EXPECT_EQ(manager->GetErrorText(), "Image resource not found: IMAGE_STAR");
    // Names bound before the failure keep their values. The missing name and every name after it
    // stay zero.
    EXPECT_NE(Global("IMAGE_HEART"), 0);
    EXPECT_NE(Global("IMAGE_PARTICLE"), 0);
    EXPECT_EQ(Global("IMAGE_STAR"), 0);
    EXPECT_EQ(Global("IMAGE_antipest1_part"), 0);
}

// The game's order: three groups on the main thread, then the batches on a
// loading thread while the main thread keeps looking resources up.
TEST_F(ResCatalogBindingTest, GroupsBindInTheGamesOrderWhileLookupsRun) {
    Load(LumoTest::WriteCatalogManifest(dir.Path()));
    for (const char* group : {"Init", "LoadingScreen", "Particles"})
        ASSERT_TRUE(LoadAndBind(group)) << group << ": " << manager->GetErrorText();

    std::atomic<bool> done{false};
    // This flag is written by the loader thread and read only after join, which orders the two
    // accesses.
    bool loaded = true;
    std::thread loader([&] {
        for (const char* group :
             {"MainMenuScreen", "MapScreen", "Levels", "Game", "Levels", "Animation"})
            loaded = loaded && LoadAndBind(group);
        done = true;
    });
    int lookups = 0;
    // IMAGE_HEART was bound before the thread began, so each lookup must keep finding id 142 while
    // other groups are being bound.
    while (!done) {
        const RC::ResourceValue heart = Global("IMAGE_HEART");
        EXPECT_EQ(RC::GetIdByResource(heart), 142);
        ++lookups;
    }
    loader.join();
    ASSERT_TRUE(loaded) << manager->GetErrorText();
    EXPECT_GT(lookups, 0);

    for (const RC::GroupBinding& binding : RC::kGroupBindings) {
        for (int i = 0; i < binding.count; ++i) {
            const int id = binding.ids[i];
            // Sound globals hold the manager's sound id, which may be 0, so they are compared with
            // it instead of being tested against 0.
            if (RC::kGlobals[id].kind == RC::ResKind::Sound)
                EXPECT_EQ(RC::GetResourceById(id), manager->GetSoundThrow(RC::kNames[id]));
            else
                EXPECT_NE(RC::GetResourceById(id), 0) << RC::kNames[id];
        }
    }
    // Every bound picture answers its own id, the ones "Game" binds twice too.
    for (const char* name : {"FONT_DEFAULT", "dog_head", "arbor_1", "IMAGE_star2"})
        EXPECT_EQ(RC::GetIdByResource(Global(name)), RC::GetIdByName(name)) << name;

    // "Levels" goes: what "Init" or "Game" also binds stays, the rest is cleared.
    RC::DeleteGroupResources(manager.get(), "Levels");
    EXPECT_NE(Global("arbor_1"), 0);
    EXPECT_NE(manager->GetImageRef("arbor_1").GetImage(), nullptr);
    EXPECT_NE(Global("back_level_4_city_1"), 0);  // "Game" lists it
    EXPECT_NE(Global("load_background"), 0);      // its home "LoadingScreen" is loaded
    auto bindsId = [](const char* group, int id) {
        const RC::GroupBinding* binding = RC::FindGroupBinding(group);
        return std::find(binding->ids, binding->ids + binding->count, id) !=
               binding->ids + binding->count;
    };
    // Scans up from id 502 for the first id that neither Init nor Game binds. Nothing else keeps
    // that one, so deleting Levels must clear both its global and the manager's image.
    int onlyLevels = 502;
    while (bindsId("Init", onlyLevels) || bindsId("Game", onlyLevels))
        ++onlyLevels;
    EXPECT_EQ(RC::GetResourceById(onlyLevels), 0) << RC::kNames[onlyLevels];
    EXPECT_EQ(manager->GetImageRef(RC::kNames[onlyLevels]).GetImage(), nullptr);
    // Deleting a group must not make a null value resolve to an id.
    EXPECT_EQ(RC::GetIdByResource(nullptr), 1411);

    RC::DeleteGroupResources(manager.get(), "Game");
    RC::DeleteGroupResources(manager.get(), "Init");
    // Once Game and Init are gone too, the names that they alone kept are cleared.
    EXPECT_EQ(Global("arbor_1"), 0);
    EXPECT_EQ(Global("FONT_DEFAULT"), 0);
}

// The sound manager hands out the lowest free id first, so the first sound
// loaded is sound 0: a real sound, which the value lookup finds. A sound
// global bound to nothing holds kNoSound.
TEST_F(ResCatalogBindingTest, SoundIdZeroIsASoundAndUnboundSoundsHoldNone) {
    // Before any binding, a sound global holds kNoSound and the value 0 belongs to no sound.
    const int press = RC::GetIdByName("SOUND_button_press");
    EXPECT_EQ(RC::GetResourceById(press), RC::kNoSound);
    EXPECT_EQ(RC::GetIdByResource(RC::ResourceValue(0)), 1411);

    Load(LumoTest::WriteCatalogManifest(dir.Path()));
    ASSERT_TRUE(LoadAndBind("Init")) << manager->GetErrorText();
    int first = 1411;
    // Finds the sound global that holds the value 0. The loop keeps the last match and leaves 1411
    // when there is none.
    for (int id = 0; id < RC::kNumResources; ++id)
        if (RC::kGlobals[id].kind == RC::ResKind::Sound && RC::GetResourceById(id) == 0)
            first = id;
    ASSERT_LT(first, 1411) << "no sound got id 0";
    EXPECT_EQ(RC::GetIdByResource(RC::ResourceValue(0)), first);
    EXPECT_STREQ(RC::GetNameByResource(RC::ResourceValue(0)), RC::kNames[first]);
    EXPECT_EQ(RC::GetIdByResource(nullptr), 1411);  // a null picture is still nothing

    RC::DeleteGroupResources(manager.get(), "Init");
    // Deleting Init puts its sound globals back to kNoSound. After that, neither 0 nor kNoSound
    // maps to an id.
    EXPECT_EQ(RC::GetResourceById(first), RC::kNoSound);
    EXPECT_EQ(RC::GetResourceById(press), RC::kNoSound);
    EXPECT_EQ(RC::GetIdByResource(RC::ResourceValue(0)), 1411);
    EXPECT_EQ(RC::GetIdByResource(RC::ResourceValue(RC::kNoSound)), 1411);
}

}  // namespace
