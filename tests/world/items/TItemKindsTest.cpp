// The image, animation, particle and bush items of a level scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CatalogTestSupport.h"
#include "SceneItemsTestSupport.h"
#include "catalog/ResCatalog.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/items/TItemBush.h"
#include "world/items/TItemKinds.h"
#include "world/level/TLevelMgr.h"

namespace {

using Lumo::FRect;
using Lumo::LumoVector2;
using Lumo::MemoryImage;
using Lumo::titem_templ;

// The item kinds over the shared catalogues and level manager.
class TItemKindsTest : public SceneItemsTest::SceneItemsFixture {};

// Each case is built by the level manager's factory with false, so the item is not put among the
// roots and the unique_ptr deletes it. Image, animation and particle kinds each give an item of
// that type on layer 3. kNone, 9 and -1 give null, and the loop skips the checks for a null item.
TEST_F(TItemKindsTest, TheFactoryMakesTheSimpleKindsAndNoneForUnknownOnes) {
    struct Case {
        int type;
        const char* name;
        bool made;
    } cases[] = {{titem_templ::kImage, "IMAGE_STILL", true},
                 {titem_templ::kAnimation, "IMAGE_STRIP", true},
                 {titem_templ::kParticleSystem, "Sparkle", true},
                 {titem_templ::kNone, "IMAGE_STILL", false},
                 {9, "IMAGE_STILL", false},
                 {-1, "IMAGE_STILL", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<Lumo::titem> item(mLevels.CreateItem(titem_templ(c.type, c.name), false));
        EXPECT_EQ(item != nullptr, c.made);
        if (item) {
            EXPECT_EQ(item->get_item_type(), c.type);
            EXPECT_EQ(item->get_layer(), 3);
        }
    }
    // Built with true, this item joins the manager's roots and is not deleted here. The
    // dynamic_cast checks that the animation kind yields a titem_anim.
    EXPECT_NE(dynamic_cast<Lumo::titem_anim*>(
                  mLevels.CreateItem(titem_templ(titem_templ::kAnimation, "IMAGE_STRIP"), true)),
              nullptr);
}

// A picture with animations starts by fading from its still picture (index -1, kept as the
// previous one) into animation 0 over 1.0. A still picture has index -1 as its current one and
// nothing to fade from.
TEST_F(TItemKindsTest, AnImageItemBlendsFromItsStillPictureIntoItsFirstAnimation) {
    Lumo::titem_img animated(titem_templ(titem_templ::kImage, "IMAGE_STRIP"));
    Lumo::tdraw_subst& drawable = animated.get_drawable();
    ASSERT_NE(drawable.get_current(), nullptr);
    EXPECT_EQ(drawable.get_current()->get_anim_index(), 0);
    ASSERT_NE(drawable.get_previous(), nullptr);
    EXPECT_EQ(drawable.get_previous()->get_anim_index(), -1);
    EXPECT_FLOAT_EQ(drawable.get_fade_duration(), 1.0f);

    Lumo::titem_img picture(titem_templ(titem_templ::kImage, "IMAGE_STILL"));
    EXPECT_EQ(picture.get_drawable().get_current()->get_anim_index(), -1);
    EXPECT_EQ(picture.get_drawable().get_previous(), nullptr);
}

// The 10 by 20 picture centred on (100, 50) spans x 95 to 105 and y 40 to 60. A rect starting at x
// 105 only touches the right edge and misses. One starting at 104.5 overlaps by half a pixel and
// hits.
TEST_F(TItemKindsTest, TheBoundsAreThoseOfTheCurrentPicture) {
    Lumo::titem_img picture(titem_templ(titem_templ::kImage, "IMAGE_STILL"));
    picture.set_position_2d(LumoVector2(100.0f, 50.0f));
    FRect bounds;
    ASSERT_TRUE(picture.get_bounds(bounds));
    // The pivot is the picture's centre.
    EXPECT_FLOAT_EQ(bounds.x, 95.0f);
    EXPECT_FLOAT_EQ(bounds.y, 40.0f);
    EXPECT_FLOAT_EQ(bounds.width, 10.0f);
    EXPECT_FLOAT_EQ(bounds.height, 20.0f);
    EXPECT_FALSE(picture.intersects_rect(FRect{105.0f, 40.0f, 10.0f, 10.0f}));
    EXPECT_TRUE(picture.intersects_rect(FRect{104.5f, 40.0f, 10.0f, 10.0f}));
}

// IMAGE_STILL has no animations. The timer starts between 4 and 10 and counts up. The inner loop
// steps by 0.5 while a step stays within kInterval, and one more step then passes it. Each round
// ends with the timer at 0 and the picture still at index -1.
TEST_F(TItemKindsTest, AnAnimationItemWithoutAnimationsOnlyRestartsItsInterval) {
    Lumo::titem_anim item(titem_templ(titem_templ::kAnimation, "IMAGE_STILL"));
    const float start = item.get_anim_timer();
    EXPECT_GE(start, 4.0f);
    EXPECT_LT(start, 10.0f);
    for (int round = 0; round < 3; ++round) {
        float before = item.get_anim_timer();
        while (before + 0.5f <= Lumo::titem_anim::kInterval) {
            item.update(0.5f);
            before = item.get_anim_timer();
        }
        item.update(0.5f);
        EXPECT_FLOAT_EQ(item.get_anim_timer(), 0.0f);
        EXPECT_EQ(item.get_drawable().get_current()->get_anim_index(), -1);
    }
}

TEST_F(TItemKindsTest, AnAnimationItemSwitchesToTheAnimationTheRandomTableDraws) {
    // Filling the table with seed 11 fixes the values the item draws, so the test can read the
    // expected one back with IntAt.
    Lumo::RandomTable::Fill(11);
    Lumo::titem_anim item(titem_templ(titem_templ::kAnimation, "IMAGE_STRIP"));
    const float wait = Lumo::titem_anim::kInterval - item.get_anim_timer();
    item.update(wait);  // not strictly greater yet
    EXPECT_GT(item.get_anim_timer(), 0.0f);
    // The switch is the first integer read since the fill.
    const int drawn = Lumo::RandomTable::IntAt(1) % 2;
    // Only this step passes kInterval: the timer resets and the current animation becomes the
    // table's value modulo 2, so 0 or 1.
    item.update(0.01f);
    EXPECT_FLOAT_EQ(item.get_anim_timer(), 0.0f);
    EXPECT_EQ(item.get_drawable().get_current()->get_anim_index(), drawn);
}

// At (200, 100) the hit area's right edge lies past 239 but not past 240. A rect from 239 overlaps
// it, one from 240 only touches, and a rect ending at x 160 misses on the left.
TEST_F(TItemKindsTest, AParticleItemIsHitAroundItsPositionAndEmptyWithoutATemplate) {
    Lumo::titem_ps sparkle(titem_templ(titem_templ::kParticleSystem, "Sparkle"));
    ASSERT_NE(sparkle.get_particle_system(), nullptr);
    sparkle.set_position_2d(LumoVector2(200.0f, 100.0f));
    EXPECT_TRUE(sparkle.intersects_rect(FRect{239.0f, 139.0f, 5.0f, 5.0f}));
    EXPECT_FALSE(sparkle.intersects_rect(FRect{240.0f, 100.0f, 5.0f, 5.0f}));
    EXPECT_FALSE(sparkle.intersects_rect(FRect{155.0f, 100.0f, 5.0f, 5.0f}));
    sparkle.update(0.5f);
    float x = 0.0f, y = 0.0f;
    sparkle.get_particle_system()->GetPosition(x, y);
    EXPECT_FLOAT_EQ(x, 200.0f);
    EXPECT_FLOAT_EQ(y, 100.0f);

    // An unknown template name leaves the particle system null. Update and draw must still run,
    // which is all the last lines check.
    Lumo::titem_ps empty(titem_templ(titem_templ::kParticleSystem, "NoSuchEffect"));
    EXPECT_EQ(empty.get_particle_system(), nullptr);
    MemoryImage canvas;
    canvas.SetSize(4, 4);
    Lumo::Graphics graphics(&canvas);
    empty.update(0.01f);
    empty.draw(graphics);
}

// Binding the green picture under b5_bush_05 lets the bush's background id resolve to that
// catalogue entry.
TEST_F(TItemKindsTest, ABushReadsTheFileAndBackgroundOfItsLastCharacter) {
    // The catalog's background of bush 5 is a green picture.
    MemoryImage green;
    green.SetSize(8, 8);
    green.FillRect(Lumo::Rect(0, 0, 8, 8), Lumo::Color(0, 200, 0, 255), 0);
    CatalogTest::BoundCatalogImage background("b5_bush_05", &green);
    Lumo::titem_img_fon_anim bush(titem_templ(titem_templ::kImage, "garden_bush5"));
    EXPECT_EQ(bush.get_animation_file(), "properties/bush5.xml");
    EXPECT_EQ(bush.get_background_id(), Lumo::ResCatalog::GetIdByName("b5_bush_05"));
    EXPECT_EQ(bush.get_animation_count(), 2);

    // Position (3.7, 2.2) is cut to pixel (3, 2), not rounded. On the 16-wide canvas, index 2 × 16
    // + 3 is that pixel and holds the fill's 200 in the byte read by >> 8. Pixel (3, 1) above it
    // and pixel (2, 2) to its left keep a zero top byte.
    bush.set_position_2d(LumoVector2(3.7f, 2.2f));
    MemoryImage canvas;
    canvas.SetSize(16, 16);
    Lumo::Graphics graphics(&canvas);
    bush.update(0.01f);
    bush.draw(graphics);
    // The background's top-left corner lands on the whole-pixel position.
    EXPECT_NEAR(static_cast<int>((canvas.AccessPixels()[2 * 16 + 3] >> 8) & 0xFF), 200, 1);
    EXPECT_EQ(canvas.AccessPixels()[1 * 16 + 3] >> 24, 0u);
    EXPECT_EQ(canvas.AccessPixels()[2 * 16 + 2] >> 24, 0u);
}

// With no file or background, the id comes back as kNumResources rather than a catalogue entry.
// There are no animations, and a draw leaves the first pixel's top byte at zero.
TEST_F(TItemKindsTest, ABushWithoutFileOrBackgroundDrawsNothing) {
    Lumo::titem_img_fon_anim bush(titem_templ(titem_templ::kImage, "bush9"));
    EXPECT_EQ(bush.get_background_id(), Lumo::ResCatalog::kNumResources);
    EXPECT_EQ(bush.get_animation_count(), 0);
    MemoryImage canvas;
    canvas.SetSize(4, 4);
    Lumo::Graphics graphics(&canvas);
    bush.draw(graphics);
    EXPECT_EQ(canvas.AccessPixels()[0] >> 24, 0u);
}

}  // namespace
