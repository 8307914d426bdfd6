// The world's moving pictures drawn from the generated sample set (pictures,
// images.xml, particles.xml beside the test programs) on the memory road, an
// 800 x 600 memory image drawn by the software renderer: particle effects
// after 50 steps, a keyframe sprite at tick 37, clouds fair, half-faded to
// rainy and rainy, and a state animation in its one-shot and its loop state.
// The software road is exact integer arithmetic, so the picture must match
// tests/fixtures/world/primitives.png to the bit (FENWOLD_UPDATE_GOLDEN=1
// rewrites it).
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../assets/TestResourceHost.h"
#include "../../render/display/GoldenCompare.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "game/toolkit/StateAnim.h"
#include "platform/files/UserFolders.h"
#include "render/DDImage.h"
#include "render/Graphics.h"
#include "world/scene/TImg.h"
#include "world/scene/TNode.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/KeyframeAnimation.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TImgMgr.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

namespace RC = Lumo::ResCatalog;
using Lumo::LumoVector2;

constexpr int kPrimitivesWidth = LumoTest::kGoldenWidth;
constexpr int kPrimitivesHeight = LumoTest::kGoldenHeight;
const char* const kGroups[] = {"Init", "Particles", "Levels", "Game"};

// A scene node that shows its drawable and nothing else.
class PictureNode : public Lumo::tnode<PictureNode> {
public:
    void draw(Lumo::Graphics& graphics) override { get_drawable().draw(graphics); }
    void update(float dt) override { get_drawable().update(dt); }
};

// A raven flying right and down across 100 ticks, flapping through its four
// cels, four ticks each.
constexpr const char* kRavenFlight =
    "<animation><pos>0,480,360,100,780,460</pos><z>0,0</z><size>0,1,1</size><rot>0,0</rot>"
    "<img>0,raven_fly,1,4</img><frames>0,0,1,2,3</frames><delay>0,4</delay></animation>";

// The sample set's groups loaded and bound as the game does it, from the
// program folder the build writes the set into.
class PrimitivesGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        mResources = std::make_unique<Lumo::ResourceManager>(&mHost);
        ASSERT_TRUE(mResources->ParseResourcesFile("properties\\resources.xml"))
            << mResources->GetErrorText();
        for (const char* group : kGroups) {
            ASSERT_TRUE(mResources->LoadResources(group) && RC::FindBinder(group)(mResources.get()))
                << group << ": " << mResources->GetErrorText();
        }
    }
    void TearDown() override {
        for (const char* group : kGroups) {
            RC::DeleteGroupResources(mResources.get(), group);
        }
        mResources.reset();
        std::filesystem::current_path(mPrevious);
    }

    Lumo::Image* Picture(const char* name) { return mResources->GetImageRef(name).GetImage(); }

    std::filesystem::path mPrevious;
    LumoTest::TestResourceHost mHost;
    std::unique_ptr<Lumo::ResourceManager> mResources;
};

TEST_F(PrimitivesGoldenTest, TheMovingPicturesMatchTheirPictureToTheBit) {
    Lumo::RandomTable::Fill(7);
    Lumo::DDImage canvas(nullptr);
    const std::vector<uint32_t> black(static_cast<size_t>(kPrimitivesWidth) * kPrimitivesHeight, 0xFF000000u);
    canvas.SetBits(black.data(), kPrimitivesWidth, kPrimitivesHeight, true);
    Lumo::Graphics g(&canvas);

    // The sky, and three clouds of the catalogue: fair, half-way through a
    // one-second cross-fade to rainy, and rainy.
    Lumo::TImgMgr catalogue(mResources.get());
    ASSERT_TRUE(catalogue.Load());
    PictureNode sky;
    sky.get_drawable().set_anim("nebo", 0, 0.0f);
    sky.set_position_2d(LumoVector2(400.0f, 150.0f));
    ASSERT_NE(sky.get_drawable().get_current(), nullptr);
    PictureNode clouds[3];
    for (int i = 0; i < 3; ++i) {
        clouds[i].set_position_2d(LumoVector2(150.0f + 250.0f * i, 215.0f));
        clouds[i].get_drawable().set_anim("oblako_01", i == 2 ? 1 : 0, 0.0f);
    }
    clouds[1].get_drawable().change_anim(1, 1.0f);
    for (PictureNode* node : {&sky, &clouds[0], &clouds[1], &clouds[2]}) {
        node->update(0.5f);
    }
    ASSERT_NE(clouds[1].get_drawable().get_previous(), nullptr);  // still fading
    EXPECT_EQ(clouds[0].get_drawable().get_current()->get_frame(), 0);
    EXPECT_EQ(clouds[2].get_drawable().get_current()->get_frame(), 1);
    for (PictureNode* node : {&sky, &clouds[0], &clouds[1], &clouds[2]}) {
        node->draw(g);
    }

    // Three effects by name, run for 50 steps: a steady sparkle, a burst of
    // 30 and the map's hearts.
    Lumo::TParticleSystemMgr effects(mResources.get());
    effects.LoadTemplates();
    struct Effect {
        const char* name;
        LumoVector2 at;
        int burst;
    };
    const Effect placed[] = {{"hilite", {120.0f, 450.0f}, 0},
                             {"FruitGather", {300.0f, 420.0f}, 30},
                             {"Hearts", {120.0f, 540.0f}, 0}};
    std::vector<std::unique_ptr<Lumo::ParticleSystem>> systems;
    for (const Effect& effect : placed) {
        systems.push_back(effects.CreateSystem(effect.name));
        ASSERT_NE(systems.back(), nullptr) << effect.name;
        systems.back()->SetPosition(effect.at.x, effect.at.y);
        systems.back()->Emit(effect.burst);
    }
    for (int step = 0; step < 50; ++step) {
        for (auto& system : systems) {
            system->Update(0.01f);
        }
    }
    for (auto& system : systems) {
        EXPECT_FALSE(system->GetEmitter(0)->GetParticles().empty());
        system->Draw(g);
    }

    // The raven on its keyframe path at tick 37: 37 ticks of 3 px right and
    // 1 px down, showing cel 1 (ticks 5..8 of every 16).
    TiXmlDocument flight;
    flight.Parse(kRavenFlight);
    Lumo::KeyframeAnimation raven;
    ASSERT_TRUE(raven.LoadFromXml(flight.RootElement())) << raven.GetLoadError();
    ASSERT_EQ(raven.GetImage(), Picture("raven_fly"));
    raven.Play();
    for (int tick = 0; tick < 37; ++tick) {
        raven.Update();
    }
    EXPECT_FLOAT_EQ(raven.GetX(), 480.0f + 3.0f * 37);
    EXPECT_FLOAT_EQ(raven.GetY(), 360.0f + 37);
    EXPECT_EQ(raven.GetCel(), 1);
    raven.Draw(g);

    // A cocoon that turns into a butterfly once, then flies on in a loop:
    // one half-way through the cocoon, one back in the loop.
    const int updates[] = {300, 700};
    for (int i = 0; i < 2; ++i) {
        Lumo::StateAnim hatch;
        hatch.mImages = {{0, Picture("butterfly_fly")}, {1, Picture("kell_to_butterfly")}};
        hatch.mLoopState = 0;
        hatch.mX = 560 + 110 * i;
        hatch.mY = 500;
        hatch.SetState(1);
        for (int update = 0; update < updates[i]; ++update) {
            hatch.Update();
        }
        EXPECT_EQ(hatch.mCurrentState, i == 0 ? 1 : 0);
        hatch.Draw(g);
    }

    const uint32_t* drawn = canvas.AccessPixels();
    const std::vector<uint32_t> pixels(drawn, drawn + kPrimitivesWidth * kPrimitivesHeight);
    const std::vector<uint32_t> golden =
        LumoTest::LoadGolden(LumoTest::GoldenPath("primitives.png", "world"), pixels);
    ASSERT_EQ(golden.size(), pixels.size());
    EXPECT_EQ(LumoTest::Compare(pixels, golden).worst, 0);
}

// The node animations on the sample set's own catalogue entries: a jump
// drives the locust's played-once cels along its arc, a colourising tints a
// cloud, and glass rain fades a drop as it runs down.
TEST_F(PrimitivesGoldenTest, NodeAnimationsDriveTheSampleSetsPictures) {
    Lumo::TImgMgr catalogue(mResources.get());
    ASSERT_TRUE(catalogue.Load());
    Lumo::TNodeAffMgr animations;

    PictureNode locust;
    locust.set_position_2d(LumoVector2(100.0f, 300.0f));
    locust.get_drawable().set_anim("locust_jump", 0, 0.0f);
    Lumo::timg* jump = locust.get_drawable().get_current();
    ASSERT_NE(jump, nullptr);
    ASSERT_FLOAT_EQ(jump->get_anim_duration(), 0.36f);  // six cels of 60 ms
    animations.AddLocustJump(&locust, LumoVector2(300.0f, 300.0f), 50.0f, 1.0f);
    animations.Update(0.5f);
    EXPECT_EQ(jump->get_frame(), 3);
    EXPECT_LT(locust.get_position_2d().y, 300.0f);  // over the arc
    animations.Update(0.5f);
    EXPECT_EQ(jump->get_frame(), 5);
    EXPECT_NEAR(locust.get_position_2d().x, 300.0f, 0.01f);  // the arc's end

    PictureNode cloud;
    cloud.get_drawable().set_anim("oblako_01", 1, 0.0f);
    animations.AddColorize(&cloud, Lumo::Color(255, 255, 255, 255), Lumo::Color(0, 0, 0, 255),
                           1.0f);
    animations.Update(0.5f);
    EXPECT_EQ(cloud.get_drawable().get_current()->get_color(), Lumo::Color(127, 127, 127, 255));

    PictureNode drop;
    drop.set_position_2d(LumoVector2(400.0f, 100.0f));
    drop.get_drawable().set_anim("rain_glass", -1, 0.0f);
    ASSERT_NE(drop.get_drawable().get_current()->get_entry()->image, nullptr);
    animations.AddRain(&drop, LumoVector2(0.0f, 1.0f), 40.0f, true, 1.0f);
    animations.Update(0.25f);
    EXPECT_FLOAT_EQ(drop.get_alpha(), 0.75f);
    EXPECT_FLOAT_EQ(drop.get_position_2d().y, 110.0f);
}

}  // namespace
