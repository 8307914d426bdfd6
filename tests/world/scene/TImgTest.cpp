#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "render/CelAnimation.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/scene/NodeAffectors.h"
#include "world/scene/TImg.h"
#include "world/scene/TNode.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/visuals/ImageEntry.h"
#include "world/visuals/TImgMgr.h"

namespace {

using Lumo::Color;
using Lumo::ImageEntry;
using Lumo::LumoVector2;
using Lumo::MemoryImage;
using Lumo::tdraw_subst;
using Lumo::timg;
using Lumo::TImgMgr;

// A node that counts the animation events its images report.
class CountingNode : public Lumo::tnode<CountingNode> {
public:
    void draw(Lumo::Graphics& graphics) override { get_drawable().draw(graphics); }
    void update(float dt) override { get_drawable().update(dt); }
    void on_anim_event(timg*, int animIndex) override { events.push_back(animIndex); }
    std::vector<int> events;
};

// Cel c of the strip is filled with this colour.
uint32_t CelColour(int cel) {
    return 0xFF000000u | static_cast<uint32_t>(0x10 * (cel + 1)) << 16;
}

// The pictures the catalogue finds by name: an 8-cel strip of 4 x 6 cels
// stacked in rows, 50 ms a frame, whose pixel (0, 0) of every cel is
// transparent; a still white 10 x 20 picture and its selection picture; a
// still picture of two 5 x 7 cels.
class TImgTest : public ::testing::Test {
protected:
    TImgTest()
        : catalogue(
              [this](const std::string& name) -> Lumo::Image* {
                  auto found = images.find(name);
                  return found != images.end() ? found->second : nullptr;
              },
              [this](const Lumo::Image* image) -> std::string {
                  for (const auto& [name, picture] : images) {
                      if (picture == image) {
                          return name;
                      }
                  }
                  return std::string();
              }) {
        strip.SetSize(4, 48);
        uint32_t* pixels = strip.AccessPixels();
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 4; ++x) {
                pixels[y * 4 + x] = (x == 0 && y % 6 == 0) ? 0u : CelColour(y / 6);
            }
        }
        strip.FlagBitsChanged();
        strip.mNumRows = 8;
        strip.mAnimInfo = new Lumo::CelAnimation();
        strip.mAnimInfo->mAnimType = Lumo::CelAnimation::AnimType_Loop;
        strip.mAnimInfo->mFrameDelay = 50;
        strip.mAnimInfo->Compute(8, 0, 0);
        still.SetSize(10, 20);
        still.FillRect(Lumo::Rect(0, 0, 10, 20), Color(255, 255, 255, 255), 0);
        selection.SetSize(6, 6);
        oddCels.SetSize(5, 14);
        oddCels.mNumRows = 2;
        images = {{"IMAGE_STRIP", &strip},
                  {"IMAGE_STILL", &still},
                  {"IMAGE_SELECTION", &selection},
                  {"IMAGE_ODD_CELS", &oddCels}};
        catalogue.SetErrorReport([this](const std::string& text) { reports.push_back(text); });
    }

    // Shows an animation of the strip on the node at the position.
    timg* ShowStrip(int index, const LumoVector2& position = LumoVector2()) {
        node.set_position_2d(position);
        node.get_drawable().set_anim("IMAGE_STRIP", index, 0.0f);
        return node.get_drawable().get_current();
    }

    MemoryImage strip;
    MemoryImage still;
    MemoryImage selection;
    MemoryImage oddCels;  // two cels of 5 x 7
    std::map<std::string, Lumo::Image*> images;
    std::vector<std::string> reports;
    TImgMgr catalogue;
    CountingNode node;
};

TEST_F(TImgTest, TheFileGivesPivotsAnimationsAndSelectionPictures) {
    ASSERT_TRUE(catalogue.LoadFrom(LumoTest::FixturePath("world/images.xml")));
    // The picture that is not loaded is skipped.
    ASSERT_EQ(catalogue.GetNumEntries(), 2);
    const ImageEntry* strips = catalogue.GetEntry(0);
    EXPECT_EQ(strips->image, &strip);
    EXPECT_FLOAT_EQ(strips->offsetX, 2.0f);
    EXPECT_FLOAT_EQ(strips->offsetY, 3.0f);
    ASSERT_EQ(strips->animationCount, 3);
    EXPECT_EQ(strips->animations[1].mode, 1);
    EXPECT_EQ(strips->animations[1].firstFrame, 4);
    EXPECT_EQ(strips->animations[1].lastFrame, 7);
    EXPECT_FLOAT_EQ(strips->animations[1].duration, 0.2f);

    // Without offsets the pivot is the whole picture's centre; a still
    // picture gets no animation.
    const ImageEntry* stills = catalogue.GetEntry(1);
    EXPECT_FLOAT_EQ(stills->offsetX, 5.0f);
    EXPECT_FLOAT_EQ(stills->offsetY, 10.0f);
    EXPECT_EQ(stills->animationCount, 0);
    EXPECT_EQ(stills->selectionImage, &selection);
    EXPECT_FLOAT_EQ(stills->selectionOffsetX, 3.0f);
    EXPECT_EQ(catalogue.Find("IMAGE_STRIP"), strips);
}

TEST_F(TImgTest, AtMostThirtyAnimationsAreReadAndBrokenFilesAreReported) {
    LumoTest::TempDir dir;
    std::string anims;
    for (int i = 0; i < 35; ++i) {
        anims += "<Anim id=\"" + std::to_string(i) + "\" start=\"0\" end=\"1\"/>";
    }
    LumoTest::WriteFile(dir / "many.xml",
                        "<Images><Image image_id=\"IMAGE_STRIP\">" + anims + "</Image></Images>");
    ASSERT_TRUE(catalogue.LoadFrom((dir / "many.xml").string()));
    ASSERT_EQ(catalogue.GetNumEntries(), 1);
    EXPECT_EQ(catalogue.GetEntry(0)->animationCount, ImageEntry::kMaxAnimations);
    EXPECT_EQ(catalogue.GetEntry(0)->animations[29].id, 29);

    LumoTest::WriteFile(dir / "broken.xml", "<Images><Image image_id=\"IMAGE_STRIP\"");
    EXPECT_FALSE(catalogue.LoadFrom((dir / "broken.xml").string()));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(catalogue.GetNumEntries(), 1);
}

TEST_F(TImgTest, AMissingFileIsReportedAndKeepsTheEntries) {
    ImageEntry* made = catalogue.Find("IMAGE_STILL");
    EXPECT_FALSE(catalogue.LoadFrom(LumoTest::FixturePath("world/no_such_images.xml")));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Couldn't open \"" + LumoTest::FixturePath("world/no_such_images.xml") + "\".");
    EXPECT_EQ(catalogue.GetNumEntries(), 1);
    EXPECT_EQ(catalogue.Find("IMAGE_STILL"), made);
}

TEST_F(TImgTest, FindMakesAnEntryOnFirstUse) {
    ImageEntry* strips = catalogue.Find("IMAGE_STRIP");
    // The first cel's centre, and the strip's whole cel animation.
    EXPECT_FLOAT_EQ(strips->offsetX, 2.0f);
    EXPECT_FLOAT_EQ(strips->offsetY, 3.0f);
    ASSERT_EQ(strips->animationCount, 1);
    EXPECT_EQ(strips->animations[0].mode, Lumo::CelAnimation::AnimType_Loop);
    EXPECT_EQ(strips->animations[0].lastFrame, 7);
    EXPECT_FLOAT_EQ(strips->animations[0].duration, 0.4f);
    // An odd cel size keeps its half: the pivot is the cel's true centre.
    ImageEntry* odd = catalogue.Find("IMAGE_ODD_CELS");
    EXPECT_FLOAT_EQ(odd->offsetX, 2.5f);
    EXPECT_FLOAT_EQ(odd->offsetY, 3.5f);

    // A name that is no loaded picture gets one entry without a picture,
    // which is never drawn or hit.
    ImageEntry* missing = catalogue.Find("IMAGE_NOT_LOADED");
    EXPECT_EQ(missing->image, nullptr);
    EXPECT_EQ(catalogue.Find("IMAGE_NOT_LOADED"), missing);
    EXPECT_EQ(catalogue.GetNumEntries(), 3);
    node.get_drawable().set_anim("IMAGE_NOT_LOADED", -1, 0.0f);
    EXPECT_FALSE(node.get_drawable().get_current()->hit_test(LumoVector2()));

    catalogue.Clear();
    EXPECT_EQ(catalogue.GetNumEntries(), 0);
}

TEST_F(TImgTest, APlayedOnceAnimationHoldsItsLastFrameAndReportsOnce) {
    ASSERT_TRUE(catalogue.LoadFrom(LumoTest::FixturePath("world/images.xml")));
    timg* image = ShowStrip(1);
    node.update(0.1f);
    EXPECT_EQ(image->get_frame(), 6);
    node.update(0.15f);
    EXPECT_FLOAT_EQ(image->get_anim_time(), 0.2f);
    EXPECT_EQ(image->get_frame(), 7);
    node.update(0.5f);
    EXPECT_EQ(image->get_frame(), 7);
    EXPECT_EQ(node.events, std::vector<int>({1}));
}

TEST_F(TImgTest, ARepeatingAnimationRestartsAtZeroAndReportsEveryPass) {
    ASSERT_TRUE(catalogue.LoadFrom(LumoTest::FixturePath("world/images.xml")));
    timg* image = ShowStrip(0);
    node.update(0.12f);
    EXPECT_EQ(image->get_frame(), 2);
    node.update(0.1f);  // past 0.2 s: the overshoot is dropped
    EXPECT_FLOAT_EQ(image->get_anim_time(), 0.0f);
    EXPECT_EQ(image->get_frame(), 0);
    node.update(0.25f);
    EXPECT_EQ(node.events, std::vector<int>({0, 0}));
}

TEST_F(TImgTest, AFrameRangeWithoutFramesOrTimeShowsFrameZero) {
    ASSERT_TRUE(catalogue.LoadFrom(LumoTest::FixturePath("world/images.xml")));
    timg* image = ShowStrip(2);  // start 3, end 2: no frames
    image->set_anim_time(0.3f);
    EXPECT_EQ(image->get_frame(), 0);
    // A time beyond any integer still falls within the cycle.
    ShowStrip(0)->set_anim_time(1e30f);
    const int farFrame = node.get_drawable().get_current()->get_frame();
    EXPECT_GE(farFrame, 0);
    EXPECT_LE(farFrame, 3);
    strip.mAnimInfo->mFrameDelay = 0;
    ShowStrip(0)->set_anim_time(0.3f);
    EXPECT_EQ(node.get_drawable().get_current()->get_frame(), 0);
}

// Frame ranges that run past the strip's cels or start before it, as a
// broken catalogue file may give them: every frame shown, drawn and hit is a
// cel of the picture, the ones outside it being cel 0.
TEST_F(TImgTest, FramesOutsideThePictureShowItsFirstCel) {
    LumoTest::TempDir dir;
    LumoTest::WriteFile(dir / "outside.xml",
                        R"(<Images><Image image_id="IMAGE_STRIP" img_off_x="2" img_off_y="3">
        <Anim id="0" anim="3" start="6" end="11"/><Anim id="1" anim="0" start="-3" end="-1"/>
        <Anim id="2" anim="1" start="0" end="2000000000"/></Image></Images>)");
    ASSERT_TRUE(catalogue.LoadFrom((dir / "outside.xml").string()));
    MemoryImage canvas;
    canvas.SetSize(20, 20);
    Lumo::Graphics g(&canvas);
    for (int index = 0; index < 3; ++index) {
        timg* image = ShowStrip(index, LumoVector2(10.0f, 10.0f));
        image->set_hit_mode(2);
        for (float time = 0.0f; time < 0.4f; time += 0.05f) {
            image->set_anim_time(time);
            const int frame = image->get_frame();
            const Lumo::Rect rect = image->get_frame_rect();
            SCOPED_TRACE("animation " + std::to_string(index) + " frame " + std::to_string(frame));
            EXPECT_EQ(rect.mX, 0);
            EXPECT_EQ(rect.mY, (frame >= 0 && frame < 8 ? frame : 0) * 6);
            EXPECT_EQ(rect.mHeight, 6);
            image->draw(g);
            // The pivot is pixel (2, 3) of the frame, opaque in every cel;
            // the frame's pixel (0, 0) is transparent in every cel.
            EXPECT_TRUE(image->hit_test(LumoVector2(10.0f, 10.0f)));
            EXPECT_FALSE(image->hit_test(LumoVector2(8.0f, 7.0f)));
        }
    }
}

TEST_F(TImgTest, SwitchingKeepsAtMostTwoImages) {
    tdraw_subst& drawable = node.get_drawable();
    drawable.set_anim("IMAGE_STRIP", 0, 0.0f);
    drawable.set_anim("IMAGE_STILL", -1, 0.5f);
    ASSERT_NE(drawable.get_previous(), nullptr);
    EXPECT_EQ(drawable.get_previous()->get_anim_index(), 0);

    // A second switch within the fade drops the oldest image.
    drawable.set_anim("IMAGE_STRIP", 0, 0.5f);
    ASSERT_NE(drawable.get_previous(), nullptr);
    EXPECT_EQ(drawable.get_previous()->get_entry()->image, &still);

    // A fade of 0 drops both old images.
    drawable.set_anim("IMAGE_STILL", -1, 0.0f);
    EXPECT_EQ(drawable.get_previous(), nullptr);
    EXPECT_EQ(drawable.get_current()->get_entry()->image, &still);

    // An index the entry lacks changes nothing.
    timg* current = drawable.get_current();
    drawable.set_anim("IMAGE_STRIP", 5, 0.0f);
    EXPECT_EQ(drawable.get_current(), current);
}

TEST_F(TImgTest, ATransparentPixelMissesByAlphaAndHitsByRectangle) {
    // Cel 0's top-left pixel is transparent; with the pivot at (2, 3) it lies
    // at the node's position minus (2, 3).
    timg* image = ShowStrip(-1, LumoVector2(40.0f, 30.0f));
    const LumoVector2 transparent(38.2f, 27.2f);
    const LumoVector2 opaque(39.2f, 27.2f);
    struct Case {
        int mode;
        bool transparentHits;
        bool opaqueHits;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, false, true}}) {
        image->set_hit_mode(c.mode);
        EXPECT_EQ(image->hit_test(transparent), c.transparentHits) << "mode " << c.mode;
        EXPECT_EQ(image->hit_test(opaque), c.opaqueHits) << "mode " << c.mode;
        EXPECT_FALSE(image->hit_test(LumoVector2(42.0f, 30.0f))) << "mode " << c.mode;
    }
    image->set_hit_mode(4);
    EXPECT_FALSE(image->hit_test(opaque));
}

TEST_F(TImgTest, TheSelectionPictureDecidesHitsWhenTheEntryHasOne) {
    ASSERT_TRUE(catalogue.LoadFrom(LumoTest::FixturePath("world/images.xml")));
    // The 6 x 6 selection picture, pivot (3, 3), is opaque in its left half.
    uint32_t* pixels = selection.AccessPixels();
    for (int i = 0; i < 36; ++i) {
        pixels[i] = (i % 6) < 3 ? 0xFFFFFFFFu : 0u;
    }
    selection.FlagBitsChanged();
    node.set_position_2d(LumoVector2(50.0f, 50.0f));
    node.get_drawable().set_anim("IMAGE_STILL", -1, 0.0f);
    timg* image = node.get_drawable().get_current();
    struct Case {
        int mode;
        LumoVector2 point;
        bool hit;
    };
    const Case cases[] = {
        {0, LumoVector2(48.5f, 50.5f), true},   // opaque selection pixel
        {0, LumoVector2(51.5f, 50.5f), false},  // transparent selection pixel
        {3, LumoVector2(51.5f, 50.5f), false},
        {0, LumoVector2(54.0f, 50.0f), false},  // on the picture, off the selection
        {2, LumoVector2(54.0f, 50.0f), true},   // the white picture itself
        {2, LumoVector2(51.5f, 50.5f), true},
    };
    for (const Case& c : cases) {
        image->set_hit_mode(c.mode);
        EXPECT_EQ(image->hit_test(c.point), c.hit)
            << "mode " << c.mode << " at " << c.point.x << "," << c.point.y;
    }
}

TEST_F(TImgTest, AZeroScaleNodeIsNeverHit) {
    timg* image = ShowStrip(-1, LumoVector2(40.0f, 30.0f));
    image->set_hit_mode(1);
    node.set_scale_2d(LumoVector2(0.0f, 0.0f));
    EXPECT_FALSE(image->hit_test(LumoVector2(40.0f, 30.0f)));
    EXPECT_FALSE(image->hit_test(LumoVector2(39.0f, 27.0f)));
}

TEST_F(TImgTest, ADrawnFrameSitsOnItsPivotAndTheHitTestAgrees) {
    MemoryImage canvas;
    canvas.SetSize(40, 40);
    Lumo::Graphics g(&canvas);
    timg* image = ShowStrip(0, LumoVector2(20.0f, 20.0f));
    node.set_angle_2d(0.5f);
    node.set_scale_2d(LumoVector2(2.0f, 2.0f));
    image->set_anim_time(0.1f);  // cel 2
    node.draw(g);
    const uint32_t* pixels = canvas.AccessPixels();
    int covered = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const LumoVector2 centre(x + 0.5f, y + 0.5f);
            if (pixels[y * 40 + x] == CelColour(2)) {
                ++covered;
                image->set_hit_mode(1);
                EXPECT_TRUE(image->hit_test(centre)) << x << "," << y;
            }
        }
    }
    // Twice the 4 x 6 cel in each direction, give or take its edges.
    EXPECT_GT(covered, 70);
    EXPECT_LT(covered, 110);

    const Lumo::ImageBounds bounds = image->get_bounds();
    EXPECT_GT(bounds.width, 8.0f);
    EXPECT_FALSE(image->are_bounds_stale());
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (pixels[y * 40 + x] == CelColour(2)) {
                EXPECT_GE(x + 1.0f, bounds.x);
                EXPECT_LE(x, bounds.x + bounds.width);
                EXPECT_GE(y + 1.0f, bounds.y);
                EXPECT_LE(y, bounds.y + bounds.height);
            }
        }
    }
}

TEST_F(TImgTest, BoundsFollowTheNodeOnceMarkedStale) {
    timg* image = ShowStrip(-1, LumoVector2(100.0f, 50.0f));
    node.set_scale_2d(LumoVector2(2.0f, 1.0f));
    Lumo::ImageBounds bounds = image->get_bounds();
    // The cel's centre sits 2 - 2 = 0 and 3 - 3 = 0 away from the pivot.
    EXPECT_FLOAT_EQ(bounds.x, 96.0f);
    EXPECT_FLOAT_EQ(bounds.y, 47.0f);
    EXPECT_FLOAT_EQ(bounds.width, 8.0f);
    EXPECT_FLOAT_EQ(bounds.height, 6.0f);
    node.set_position_2d(LumoVector2(0.0f, 0.0f));
    EXPECT_TRUE(image->are_bounds_stale());
    EXPECT_FLOAT_EQ(image->get_bounds().x, -4.0f);
}

TEST_F(TImgTest, ACrossFadeDrawsBothPicturesByItsShare) {
    MemoryImage canvas;
    canvas.SetSize(20, 20);
    Lumo::Graphics g(&canvas);
    tdraw_subst& drawable = node.get_drawable();
    node.set_position_2d(LumoVector2(10.0f, 10.0f));
    // The white still picture (x 5..14, y 0..19) fades out under the strip's
    // cel 5 (x 8..11, y 7..12) a quarter of the way.
    drawable.set_anim("IMAGE_STILL", -1, 0.0f);
    drawable.set_anim("IMAGE_STRIP", 0, 1.0f);
    drawable.update(0.25f);

    struct Case {
        bool keepPrevious;
        int stillOnly;  // red where only the old picture shows
    };
    for (const Case& c : {Case{false, 191}, Case{true, 255}}) {
        canvas.FillRect(Lumo::Rect(0, 0, 20, 20), Color(0, 0, 0, 255), 0);
        drawable.set_keep_previous_opaque(c.keepPrevious);
        drawable.draw(g);
        const uint32_t* pixels = canvas.AccessPixels();
        EXPECT_NEAR(static_cast<int>((pixels[2 * 20 + 6] >> 16) & 0xFF), c.stillOnly, 2)
            << c.keepPrevious;
        // Where both show, a quarter of cel 5's red 0x60 lies over the rest.
        const int red = static_cast<int>((pixels[10 * 20 + 10] >> 16) & 0xFF);
        EXPECT_NEAR(red, c.stillOnly + (0x60 - c.stillOnly) / 4, 3) << c.keepPrevious;
    }
    drawable.update(1.0f);
    EXPECT_EQ(drawable.get_previous(), nullptr);
}

TEST_F(TImgTest, AnEchoDrawsATrailAroundThePicture) {
    MemoryImage plain;
    MemoryImage echoed;
    for (MemoryImage* canvas : {&plain, &echoed}) {
        canvas->SetSize(40, 40);
        Lumo::Graphics g(canvas);
        timg* image = ShowStrip(-1, LumoVector2(20.0f, 20.0f));
        image->set_echo(canvas == &echoed);
        image->set_echo_count(4);
        image->set_echo_scale(3.0f);
        node.draw(g);
    }
    // The plain picture covers 4 x 6 pixels but one; the echo adds copies up to three
    // times as large, and the last copy is the plain picture itself.
    int plainCovered = 0;
    int echoCovered = 0;
    for (int i = 0; i < 40 * 40; ++i) {
        plainCovered += plain.AccessPixels()[i] != 0 ? 1 : 0;
        echoCovered += echoed.AccessPixels()[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(plainCovered, 23);  // less the transparent corner
    EXPECT_GT(echoCovered, 100);
    EXPECT_EQ(echoed.AccessPixels()[20 * 40 + 20], plain.AccessPixels()[20 * 40 + 20]);
}

TEST_F(TImgTest, NodeAnimationsWorkOnCatalogueEntries) {
    ASSERT_TRUE(catalogue.LoadFrom(LumoTest::FixturePath("world/images.xml")));
    Lumo::TNodeAffMgr animations;

    // Colourise writes into the current image.
    timg* image = ShowStrip(0);
    animations.AddColorize(&node, Color(255, 255, 255, 255), Color(0, 0, 0, 255), 1.0f);
    animations.Update(0.5f);
    EXPECT_EQ(image->get_color(), Color(127, 127, 127, 255));

    // A synced jump drives the played-once animation along the arc.
    image = ShowStrip(1, LumoVector2(0.0f, 0.0f));
    animations.AddLocustJump(&node, LumoVector2(100.0f, 0.0f), 20.0f, 1.0f);
    animations.Update(0.5f);
    EXPECT_NEAR(image->get_anim_time(), 0.1f, 1e-5f);
    EXPECT_EQ(image->get_frame(), 6);

    // Glass rain fades the drop and runs its animation with it.
    image = ShowStrip(0, LumoVector2(0.0f, 0.0f));
    animations.AddRain(&node, LumoVector2(0.0f, 1.0f), 10.0f, true, 1.0f);
    animations.Update(0.25f);
    EXPECT_NEAR(image->get_anim_time(), 0.05f, 1e-5f);
    EXPECT_EQ(image->get_frame(), 1);
}

}  // namespace

// A catalogue that knows when the names change keeps an index of them; it
// must answer every search as the plain search over all entries does, also
// after pictures changed names, and without asking for names again while
// the version stands.
TEST(TImgMgrIndexTest, TheIndexAnswersAsThePlainSearchAndFollowsNewNames) {
    MemoryImage first;
    MemoryImage second;
    std::map<std::string, Lumo::Image*> byName = {{"A", &first}, {"B", &second}};
    std::map<const Lumo::Image*, std::string> names = {{&first, "A"}, {&second, "B"}};
    uint64_t version = 1;
    int nameLookups = 0;
    auto find = [&](const std::string& name) -> Lumo::Image* {
        auto found = byName.find(name);
        return found != byName.end() ? found->second : nullptr;
    };
    auto nameOf = [&](const Lumo::Image* image) -> std::string {
        ++nameLookups;
        return names[image];
    };
    TImgMgr indexed(find, nameOf, [&] { return version; });
    TImgMgr plain(find, nameOf);
    auto sameAnswer = [&](const std::string& name) {
        ImageEntry* fromIndex = indexed.Find(name);
        ImageEntry* fromPlain = plain.Find(name);
        ASSERT_EQ(indexed.GetNumEntries(), plain.GetNumEntries()) << name;
        for (int i = 0; i < indexed.GetNumEntries(); ++i) {
            if (indexed.GetEntry(i) == fromIndex) {
                EXPECT_EQ(plain.GetEntry(i), fromPlain) << name;
            }
        }
    };
    for (const char* name : {"A", "B", "A", "missing", "B", "missing"}) {
        sameAnswer(name);
    }
    const int lookups = nameLookups;
    for (int i = 0; i < 50; ++i) {
        indexed.Find("B");
    }
    EXPECT_EQ(nameLookups, lookups);

    // The first picture now answers to "C". The entry made for "A" shows that
    // picture and answers to "C" as well; a search for "A" finds it again.
    names[&first] = "C";
    ++version;
    for (const char* name : {"C", "A", "C", "A", "B"}) {
        sameAnswer(name);
    }
    EXPECT_EQ(indexed.Find("C"), indexed.GetEntry(0));
    EXPECT_EQ(indexed.Find("A"), indexed.GetEntry(0));
    EXPECT_EQ(indexed.GetNumEntries(), 3);
}

// Two names share one picture, which answers to the second name only. Every
// level load searches for the first name again; the catalogue must enter it
// once, as long as that name still shows the same picture, with and without
// the index.
TEST(TImgMgrIndexTest, ASecondNameOfASharedPictureIsEnteredOnce) {
    MemoryImage shared;
    MemoryImage reloaded;
    std::map<std::string, Lumo::Image*> byName = {{"FIRST", &shared}, {"SECOND", &shared}};
    auto find = [&](const std::string& name) -> Lumo::Image* {
        auto found = byName.find(name);
        return found != byName.end() ? found->second : nullptr;
    };
    auto nameOf = [&](const Lumo::Image* image) -> std::string {
        return image == &shared ? "SECOND" : "";
    };
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "indexed" : "plain");
        TImgMgr catalogue(find, nameOf,
                          withIndex ? TImgMgr::NamesVersion([] { return uint64_t{1}; }) : nullptr);
        ImageEntry* first = catalogue.Find("FIRST");
        for (int load = 0; load < 20; ++load) {
            EXPECT_EQ(catalogue.Find("FIRST"), first);
            EXPECT_EQ(catalogue.Find("SECOND"), first);
        }
        EXPECT_EQ(catalogue.GetNumEntries(), 1);

        // The name now shows another picture: its entry is made anew.
        byName["FIRST"] = &reloaded;
        ImageEntry* again = catalogue.Find("FIRST");
        EXPECT_NE(again, first);
        EXPECT_EQ(again->image, &reloaded);
        EXPECT_EQ(catalogue.Find("FIRST"), again);
        EXPECT_EQ(catalogue.GetNumEntries(), 2);
        byName["FIRST"] = &shared;
    }
}
