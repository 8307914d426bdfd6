// Which level items the opaque pictures drawn after them paint over: the
// covered spans of the screen, and the parts of the clip each item still
// needs, checked against drawing every item whole.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "SceneItemsTestSupport.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/items/HiddenItems.h"
#include "world/items/TItemKinds.h"

namespace {

using Lumo::FRect;
using Lumo::LumoVector2;
using Lumo::OpaqueCover;
using Lumo::Rect;
using Lumo::titem_templ;

bool SameRect(const Rect& a, const Rect& b) {
    return a.mX == b.mX && a.mY == b.mY && a.mWidth == b.mWidth && a.mHeight == b.mHeight;
}

TEST(OpaqueCoverTest, TheUncoveredPartOfABoxWidenedByAPixel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<FRect> covers;
        FRect box;
        bool touched;
        bool uncovered;
        Rect bounds;
    } cases[] = {
        {"nothing covered", {}, {10, 10, 5, 5}, true, true, Rect(9, 9, 7, 7)},
        {"two boxes that meet cover as one",
         {{0, 0, 60, 50}, {60, 0, 40, 50}},
         {50, 10, 20, 20},
         true,
         false,
         Rect()},
        {"the clip bounds what a box touches",
         {{0, 0, 100, 50}},
         {-30, -5, 200, 70},
         true,
         false,
         Rect()},
        {"a box off whole pixels covers nothing",
         {{0.5f, 0, 50, 50}},
         {10, 10, 5, 5},
         true,
         true,
         Rect(9, 9, 7, 7)},
        {"the margin reaches past an equal cover",
         {{10, 10, 5, 5}},
         {10, 10, 5, 5},
         true,
         true,
         Rect(9, 9, 7, 7)},
        {"a box partly covered keeps its uncovered columns",
         {{0, 0, 50, 50}},
         {40, 10, 20, 10},
         true,
         true,
         Rect(50, 9, 11, 12)},
        {"a gap between covers stays",
         {{0, 0, 20, 50}, {30, 0, 70, 50}},
         {5, 5, 40, 5},
         true,
         true,
         Rect(20, 4, 10, 7)},
        {"a box outside the clip touches nothing", {}, {200, 10, 5, 5}, false, false, Rect()},
        {"a box without a size touches nothing", {}, {nan, 10, 5, 5}, false, false, Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpaqueCover cover(Rect(0, 0, 100, 50));
        for (const FRect& box : c.covers) {
            cover.Add(box);
        }
        Rect touched;
        EXPECT_EQ(cover.Touched(c.box, touched), c.touched);
        Rect bounds;
        ASSERT_EQ(cover.UncoveredBounds(c.box, bounds), c.uncovered);
        if (c.uncovered) {
            EXPECT_TRUE(SameRect(bounds, c.bounds))
                << bounds.mX << "," << bounds.mY << " " << bounds.mWidth << "x" << bounds.mHeight;
        }
    }
}

// Picture items over the scene fixture's 10 x 20 picture, made opaque here.
class VisiblePartsTest : public SceneItemsTest::SceneItemsFixture {
protected:
    void SetUp() override {
        SceneItemsFixture::SetUp();
        std::vector<uint32_t> pixels(10 * 20);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = 0xFF000000 | static_cast<uint32_t>(i * 2654435761u >> 8);
        }
        still.SetBits(pixels.data(), 10, 20, true);
    }

    Lumo::titem* Add(float x, float y, float angle = 0.0f) {
        mItems.push_back(
            std::make_unique<Lumo::titem_img>(titem_templ(titem_templ::kImage, "IMAGE_STILL")));
        mItems.back()->set_position_2d(LumoVector2(x, y));
        mItems.back()->set_angle_2d(angle);
        return mItems.back().get();
    }
    std::vector<Lumo::titem*> Items() const {
        std::vector<Lumo::titem*> items;
        for (const auto& item : mItems) {
            items.push_back(item.get());
        }
        return items;
    }
    // The items drawn in order, each whole or only into its part.
    std::vector<uint32_t> Draw(const std::vector<Rect>* parts) {
        Lumo::MemoryImage screen;
        screen.SetSize(60, 50);
        Lumo::Graphics graphics(&screen);
        for (size_t i = 0; i < mItems.size(); ++i) {
            graphics.PushState();
            if (parts != nullptr) {
                graphics.mClipRect = (*parts)[i];
            }
            mItems[i]->draw(graphics);
            graphics.PopState();
        }
        const uint32_t* bits = screen.AccessPixels();
        return std::vector<uint32_t>(bits, bits + 60 * 50);
    }

    std::vector<std::unique_ptr<Lumo::titem>> mItems;
};

TEST_F(VisiblePartsTest, PicturesPaintedOverAreLeftOutOrClippedAndThePictureStaysTheSame) {
    Lumo::titem* hidden = Add(20, 25);
    Lumo::titem* turned = Add(25, 20, 0.4f);
    Lumo::titem* partly = Add(36, 25);
    Lumo::titem* between = Add(20, 22.5f);
    // A wall of opaque pictures over x 5..35, y 5..45, on whole pixels.
    for (float x = 10; x <= 30; x += 10) {
        for (float y = 15; y <= 35; y += 20) {
            Add(x, y);
        }
    }
    // An opaque picture off whole pixels, and a turned one, on top: neither
    // hides what lies under it.
    Add(45.5f, 25);
    Add(50, 25, 0.3f);

    const std::vector<LumoVector2> offsets(mItems.size(), LumoVector2(0, 0));
    const std::vector<Rect> parts = Lumo::FindVisibleParts(Items(), offsets, Rect(0, 0, 60, 50));
    const auto indexOf = [&](Lumo::titem* item) {
        for (size_t i = 0; i < mItems.size(); ++i) {
            if (mItems[i].get() == item) {
                return i;
            }
        }
        return mItems.size();
    };
    EXPECT_EQ(parts[indexOf(hidden)].mWidth, 0);
    EXPECT_EQ(parts[indexOf(turned)].mWidth, 0);
    EXPECT_EQ(parts[indexOf(between)].mWidth, 0);
    // Its box 31..41 widened to 30..42: the wall ends at 35.
    EXPECT_TRUE(SameRect(parts[indexOf(partly)], Rect(35, 14, 7, 22)));
    // The one off whole pixels covers nothing: the item below it keeps its
    // whole box 40.5..50.5 x 15..35, widened to 39..52 x 14..36.
    EXPECT_TRUE(SameRect(parts[parts.size() - 2], Rect(39, 14, 13, 22)));

    EXPECT_EQ(Draw(&parts), Draw(nullptr));
}

// What is drawn before every item (the screen's background) is left out where
// the cover the items leave behind holds its pixels.
TEST_F(VisiblePartsTest, TheCoverLeftBehindHoldsWhatTheOpaquePicturesPaintOver) {
    // A wall of opaque pictures over x 5..35, y 5..45, on whole pixels, under
    // a turned one that covers nothing.
    for (float x = 10; x <= 30; x += 10) {
        for (float y = 15; y <= 35; y += 20) {
            Add(x, y);
        }
    }
    Add(50, 25, 0.3f);
    const std::vector<LumoVector2> offsets(mItems.size(), LumoVector2(0, 0));
    OpaqueCover cover(Rect(0, 0, 60, 50));
    const std::vector<Rect> parts = Lumo::FindVisibleParts(Items(), offsets, cover);
    EXPECT_EQ(parts, Lumo::FindVisibleParts(Items(), offsets, Rect(0, 0, 60, 50)));

    Rect uncovered;
    EXPECT_FALSE(cover.UncoveredBounds(FRect{6, 6, 28, 38}, uncovered));
    ASSERT_TRUE(cover.UncoveredBounds(FRect{0, 0, 60, 50}, uncovered));
    EXPECT_TRUE(SameRect(uncovered, Rect(0, 0, 60, 50)));
    ASSERT_TRUE(cover.UncoveredBounds(FRect{6, 6, 40, 10}, uncovered));
    EXPECT_TRUE(SameRect(uncovered, Rect(35, 5, 12, 12)));
}

}  // namespace
