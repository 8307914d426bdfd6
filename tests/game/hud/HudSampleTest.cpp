/*
 * Tests the HUD against the sample resource set. The first test lays out a Hud at 800×600 and
 * checks that eight element boxes start at or below y 460, never overlap, and, except the hero,
 * end by x 720 and y 600. The second test checks combo tiers, the clock picture's frame count, and
 * that each text scene loads with bounds and two or three live particle systems. The fixture calls
 * the static Hud::ForgetLayout before and after every test so no layout state carries from one
 * test to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../world/support/SampleLevelHarness.h"
#include "HudTestSupport.h"
#include "game/hud/ComboMgr.h"
#include "game/hud/Hud.h"
#include "game/hud/TextSceneCmd.h"
#include "widgets/WidgetManager.h"
#include "world/items/TItem.h"
#include "world/visuals/CatalogImage.h"
#include "world/visuals/TImgMgr.h"

namespace {

using Lumo::Hud;
using Lumo::Rect;

// The box a HUD element covers on the screen.
struct Box {
    std::string name;
    Rect rect;
};

// The test treats a result of 0 as no overlap; for example 10×10 boxes at 0,0 and 5,5 share a 5×5
// region, giving 25.
int OverlapArea(const Rect& a, const Rect& b) {
    const Rect common = a.Intersection(b);
    return common.mWidth * common.mHeight;
}

class HudSampleTest : public ::testing::Test {
protected:
    HudSampleTest() { Hud::ForgetLayout(); }
    ~HudSampleTest() override { Hud::ForgetLayout(); }

    // Built fresh for each test; every test checks Ok() first and stops with Error() as the
    // message when loading failed.
    LevelTest::SampleResources mResources;
};

TEST_F(HudSampleTest, TheBottomBarHoldsEveryElementWithoutOverlaps) {
    ASSERT_TRUE(mResources.Ok()) << mResources.Error();
    HudTest::HostLog host;
    Lumo::WidgetManager manager(nullptr);
    Hud hud(&host);
    hud.Resize(0, 0, 800, 600);
    manager.AddChild(&hud);
    hud.UpdateSmooth(1.0f);

    // Used for an element that has a layout entry but no widget to ask: its position comes from
    // Hud::GetItem and its size from the named catalog picture.
    const auto pictureBox = [](const char* item, const char* picture) {
        const Lumo::HudItem place = Hud::GetItem(item);
        Lumo::Image* image = Lumo::CatalogImageByName(picture);
        return Box{item, Rect(place.x, place.y, image->GetWidth(), image->GetHeight())};
    };
    Lumo::ScoreBar* today = hud.GetTodayBar();
    const std::vector<Box> boxes = {
        {"menu", hud.GetMenuButton()->GetRect()},
        {"clock", hud.GetTimeBar()->GetRect()},
        {"anti-parasite", hud.GetAntiParasiteButton()->GetRect()},
        {"fertilizer", hud.GetFertilizerButton()->GetRect()},
        // The today bar draws 5, 38 off its place.
        {"today", Rect(today->mX + 5, today->mY + 38, today->mWidth, today->mHeight)},
        {"total", hud.GetTotalBar()->GetRect()},
        pictureBox("level_label", "button_yellow_norm"),
        // The hero looks through the porthole at the bar's right end.
        {"hero", Rect(hud.GetHeroFace().mX, hud.GetHeroFace().mY, 96, 96)},
    };
    // Every pair is checked in both orders, and a box is skipped against itself by comparing
    // addresses, not names.
    for (const Box& box : boxes) {
        EXPECT_GT(box.rect.mWidth, 0) << box.name;
        EXPECT_GE(box.rect.mX, 0) << box.name;
        EXPECT_GE(box.rect.mY, 460) << box.name;
        for (const Box& other : boxes) {
            if (&other != &box) {
                EXPECT_EQ(OverlapArea(box.rect, other.rect), 0) << box.name << " / " << other.name;
            }
        }
    }
    // Everything but the hero stays on the screen, left of the porthole.
    for (size_t i = 0; i + 1 < boxes.size(); ++i) {
        // The bound i + 1 < size leaves out the last box, so the hero must stay last in the list
        // for this check to exempt it.
        EXPECT_LE(boxes[i].rect.mX + boxes[i].rect.mWidth, 720) << boxes[i].name;
        EXPECT_LE(boxes[i].rect.mY + boxes[i].rect.mHeight, 600) << boxes[i].name;
    }
    // hud is declared after manager and so is destroyed first; detaching it here keeps the manager
    // from holding a widget that no longer exists.
    manager.RemoveChild(&hud);
}

TEST_F(HudSampleTest, CombosClockAndTextScenesComeFromTheSampleSet) {
    ASSERT_TRUE(mResources.Ok()) << mResources.Error();
    Lumo::ComboMgr combos(nullptr);
    EXPECT_TRUE(combos.GetConfigWarnings().empty());
    EXPECT_EQ(combos.GetHarvestTier(1).needed, 5);
    EXPECT_FLOAT_EQ(combos.GetPestTier(2).window, 8.0f);

    Lumo::TImgMgr images(mResources.Get());
    ASSERT_TRUE(images.Load());
    EXPECT_EQ(images.Find("time_circle")->animationCount, 12);

    Lumo::TLevelMgr levels(800, 600);
    Lumo::TParticleSystemMgr effects(mResources.Get());
    effects.LoadTemplates();
    for (const char* word :
         {"harvesting", "excellent", "yes", "great", "hurry_up", "level_complete", "time_out"}) {
        // Each word is turned into a scene file name by SceneFile, and the loaded item is owned by
        // the unique_ptr for this iteration only.
        std::unique_ptr<Lumo::titem> scene(
            levels.LoadShapeFile(Lumo::TextSceneCmd::SceneFile(word)));
        ASSERT_NE(scene, nullptr) << word;
        EXPECT_EQ(scene->get_str_id(), word);
        Lumo::FRect box;
        EXPECT_TRUE(scene->get_bounds(box)) << word;
        std::vector<Lumo::titem*> sparkles;
        Lumo::titem::collect_by_item_type(scene.get(), Lumo::titem_templ::kParticleSystem,
                                          sparkles);
        // Each scene must hold two or three particle-system items, and each of them must carry a
        // particle system.
        EXPECT_GE(sparkles.size(), 2u) << word;
        EXPECT_LE(sparkles.size(), 3u) << word;
        for (Lumo::titem* sparkle : sparkles) {
            EXPECT_NE(sparkle->get_particle_system(), nullptr) << word;
        }
    }
}

}  // namespace
