#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CatalogTestSupport.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/SysFont.h"
#include "world/visuals/KeyframeAnimation.h"

namespace {

using Lumo::KeyframeAnimation;

// An animation element with one key per track unless given.
std::string AnimationText(const std::string& pos, const std::string& rot = "0,0",
                          const std::string& size = "0,1,1",
                          const std::string& img = "0,no_such_image,1,1",
                          const std::string& frames = "0,0", const std::string& delay = "0,1") {
    return "<animation><pos>" + pos + "</pos><z>0,0</z><size>" + size + "</size><rot>" + rot +
           "</rot><img>" + img + "</img><frames>" + frames + "</frames><delay>" + delay +
           "</delay></animation>";
}

// The colour a drawn pixel mostly is; the sprite is drawn at float positions,
// so its pixels may be filtered a little.
std::string Channels(uint32_t pixel) {
    const int red = (pixel >> 16) & 255;
    const int green = (pixel >> 8) & 255;
    const int blue = pixel & 255;
    if (red > 200 && green < 50 && blue < 50)
        return "red";
    if (green > 200 && red < 50 && blue < 50)
        return "green";
    if (blue > 200 && red < 50 && green < 50)
        return "blue";
    return "mixed";
}

bool LoadText(KeyframeAnimation& animation, const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    return animation.LoadFromXml(document.RootElement());
}

// A catalog image whose global points at a picture of three 10 x 10 cels in
// red, green and blue; the global is cleared again at the end.
class CatalogSprite {
public:
    CatalogSprite() {
        mImage.SetSize(30, 10);
        uint32_t* pixels = mImage.AccessPixels();
        const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 30; ++x) {
                pixels[y * 30 + x] = colours[x / 10];
            }
        }
        mImage.FlagBitsChanged();
    }

    Lumo::MemoryImage mImage;
    CatalogTest::BoundCatalogImage mBinding{"hero_state", &mImage};
};

TEST(KeyframeAnimationTest, WalksShowsItsCelsInTurnAndJumpsBack) {
    TiXmlDocument document(LumoTest::FixturePath("world/keyframes.xml").c_str());
    ASSERT_TRUE(document.LoadFile());
    KeyframeAnimation walk;
    ASSERT_TRUE(walk.LoadFromXml(document.RootElement()->FirstChildElement("animation")))
        << walk.GetLoadError();
    EXPECT_EQ(walk.GetLength(), 100);
    EXPECT_EQ(walk.GetZ(), 3);
    walk.Play();
    EXPECT_EQ(walk.GetCel(), 0);

    std::vector<int> cels;
    for (int tick = 1; tick <= 100; ++tick) {
        walk.Update();
        ASSERT_FLOAT_EQ(walk.GetX(), static_cast<float>(tick)) << "tick " << tick;
        ASSERT_FLOAT_EQ(walk.GetY(), 0.0f);
        cels.push_back(walk.GetCel());
    }
    const std::vector<int> firstCels = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0};
    EXPECT_EQ(std::vector<int>(cels.begin(), cels.begin() + 16), firstCels);

    walk.Update();  // the tick of frame 100 closes the round
    EXPECT_EQ(walk.GetFrameCounter(), 0);
    walk.Update();  // back at key 0: a jump to (0, 0), then the first step
    EXPECT_FLOAT_EQ(walk.GetX(), 1.0f);
    EXPECT_EQ(walk.GetFrameCounter(), 1);
}

TEST(KeyframeAnimationTest, BrokenTracksFailToLoadWithAReason) {
    const std::string noImage = "0,no_such_image,1,1";
    const std::vector<std::string> broken = {
        "<animation><pos>0,0,0</pos></animation>",             // tracks without keys
        AnimationText(""),                                     // an empty position track
        AnimationText("0,0,x"),                                // a token that is no number
        AnimationText("0,1.5e,0"),                             // a token that is half a number
        AnimationText("0.5,0,0"),                              // a frame that is no integer
        AnimationText("0,0,0,10"),                             // a key cut short
        AnimationText("0,0,0", "0,0", "0,1,1", "0,x,0,1"),     // no cel rows
        AnimationText("0,0,0", "0,0", "0,1,1", noImage, "0"),  // a cel group without cels
    };
    for (const std::string& text : broken) {
        KeyframeAnimation animation;
        EXPECT_FALSE(LoadText(animation, text)) << text;
        EXPECT_FALSE(animation.GetLoadError().empty()) << text;
        animation.Play();
        EXPECT_FALSE(animation.IsPlaying()) << text;
    }
}

TEST(KeyframeAnimationTest, KeysOnOneFrameAreAJumpWithoutStep) {
    KeyframeAnimation animation;
    ASSERT_TRUE(LoadText(animation, AnimationText("0,0,0,0,40,0,10,40,20", "0,0,0,1.5")))
        << animation.GetLoadError();
    animation.Play();
    animation.Update();
    // Keys 0 and 1 share frame 0: the sprite stands at key 1, then moves 2 px
    // per tick toward key 2; the rotation jumps to its second key's angle.
    EXPECT_FLOAT_EQ(animation.GetX(), 40.0f);
    EXPECT_FLOAT_EQ(animation.GetY(), 2.0f);
    EXPECT_TRUE(std::isfinite(animation.GetTransform().mRot));
    EXPECT_FLOAT_EQ(animation.GetTransform().mRot, 1.5f);
}

TEST(KeyframeAnimationTest, ASizeKeyRebuildsTheTransform) {
    KeyframeAnimation animation;
    ASSERT_TRUE(LoadText(animation, AnimationText("0,0,0", "0,0,10,1", "0,1,1,5,1,1")));
    animation.Play();
    for (int tick = 0; tick < 5; ++tick) {
        animation.Update();
    }
    EXPECT_NEAR(animation.GetTransform().mRot, 0.5f, 1e-5);
    animation.Update();  // the size key at frame 5 drops the rotation turned so far
    EXPECT_NEAR(animation.GetTransform().mRot, 0.1f, 1e-5);
}

TEST(KeyframeAnimationTest, RotationKeyZeroComingRoundClearsTheTurnAndKeepsTheScale) {
    KeyframeAnimation animation;
    // Twenty frames a round; the turn runs 0.1 a tick to frame 10, the size
    // key at frame 5 doubles the sprite.
    ASSERT_TRUE(LoadText(animation, AnimationText("0,0,0,20,0,0", "0,0,10,1", "5,2,2")))
        << animation.GetLoadError();
    animation.Play();
    struct Expected {
        int ticks;  // counted from Play
        float scale;
        float angle;
    };
    // The size key drops the 0.5 turned so far; key 0 coming round at tick
    // 22 starts the turn afresh and the sprite stays doubled.
    const Expected expected[] = {{5, 1.0f, 0.5f}, {6, 2.0f, 0.1f}, {21, 2.0f, 0.5f},
                                 {22, 2.0f, 0.1f}, {25, 2.0f, 0.4f}};
    int ticks = 0;
    for (const Expected& e : expected) {
        while (ticks < e.ticks) {
            animation.Update();
            ++ticks;
        }
        Lumo::Transform2D transform = animation.GetTransform();
        const Lumo::Matrix3& m = transform.GetMatrix();
        // The matrix is a turn times a uniform scale: its first column gives both.
        EXPECT_NEAR(std::hypot(m.m[0][0], m.m[1][0]), e.scale, 1e-4) << "tick " << ticks;
        EXPECT_NEAR(std::atan2(-m.m[1][0], m.m[0][0]), e.angle, 1e-4) << "tick " << ticks;
    }
}

TEST(KeyframeAnimationTest, TwoKeysAtOnePlaceStandStill) {
    KeyframeAnimation animation;
    ASSERT_TRUE(LoadText(animation, AnimationText("0,7,8,50,7,8")));
    animation.Play();
    for (int tick = 0; tick < 20; ++tick) {
        animation.Update();
    }
    EXPECT_FLOAT_EQ(animation.GetX(), 7.0f);
    EXPECT_FLOAT_EQ(animation.GetY(), 8.0f);
}

TEST(KeyframeAnimationTest, DrawsTheCurrentCelOfTheCatalogImage) {
    CatalogSprite sprite;
    KeyframeAnimation animation;
    ASSERT_TRUE(LoadText(
        animation, AnimationText("0,5,5", "0,0", "0,1,1", "0,hero_state,1,3", "0,2,1", "0,1")));
    EXPECT_EQ(sprite.mImage.mNumCols, 3);
    EXPECT_EQ(animation.GetImage(), &sprite.mImage);
    animation.Play();

    Lumo::MemoryImage canvas;
    canvas.SetSize(40, 40);
    Lumo::Graphics g(&canvas);
    animation.Draw(g);
    EXPECT_NE(g.GetFont(), nullptr);
    EXPECT_EQ(Channels(canvas.AccessPixels()[7 * 40 + 7]), "blue");  // cel 2
    EXPECT_EQ(canvas.AccessPixels()[2 * 40 + 2], 0u);                // outside the sprite

    animation.Update();
    animation.Update();  // delay 1: the next cel of the list
    animation.Draw(g);
    EXPECT_EQ(Channels(canvas.AccessPixels()[7 * 40 + 7]), "green");  // cel 1
}

TEST(KeyframeAnimationTest, AReloadPlaysOnlyTheNewKeys) {
    KeyframeAnimation animation;
    ASSERT_TRUE(LoadText(animation, AnimationText("0,0,0,5,10,0,9,20,0,12,30,0", "0,0", "0,1,1",
                                                  "0,none,1,1", "0,0,1,2,3")));
    animation.Play();
    for (int tick = 0; tick < 11; ++tick) {
        animation.Update();
    }
    ASSERT_TRUE(LoadText(animation, AnimationText("0,3,4", "0,0", "0,1,1", "0,none,1,1", "0,6")));
    EXPECT_FALSE(animation.IsPlaying());
    animation.Play();
    for (int tick = 0; tick < 3; ++tick) {
        animation.Update();
        EXPECT_FLOAT_EQ(animation.GetX(), 3.0f);
        EXPECT_EQ(animation.GetCel(), 6);
    }
}

TEST(KeyframeAnimationTest, WithoutAnImageDrawOnlySetsTheFont) {
    KeyframeAnimation animation;
    ASSERT_TRUE(LoadText(animation, AnimationText("0,0,0")));
    animation.Play();
    Lumo::MemoryImage canvas;
    canvas.SetSize(8, 8);
    Lumo::Graphics g(&canvas);
    animation.Draw(g);
    EXPECT_NE(g.GetFont(), nullptr);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(canvas.AccessPixels()[i], 0u);
    }
}

}  // namespace

// A level's bushes make dozens of animations: they share one font, which
// stays usable while any of them lives.
TEST(KeyframeAnimationTest, AnimationsShareOneFontThatOutlivesTheFirstOwner) {
    Lumo::MemoryImage canvas;
    canvas.SetSize(8, 8);
    Lumo::Graphics g(&canvas);
    auto first = std::make_unique<KeyframeAnimation>();
    KeyframeAnimation second;
    first->Draw(g);
    Lumo::Font* firstFont = g.GetFont();
    second.Draw(g);
    EXPECT_EQ(g.GetFont(), firstFont);

    first.reset();
    second.Draw(g);
    ASSERT_EQ(g.GetFont(), firstFont);
    EXPECT_EQ(g.GetFont()->GetHeight(), Lumo::SysFont("Arial", 12).GetHeight());
}
