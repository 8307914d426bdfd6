// The main menu's scene counts its updates: the glint over the logo and the
// star start at fixed periods whenever they are idle then.
#include <gtest/gtest.h>

#include <vector>

#include "DrawLog.h"
#include "catalog/ResCatalog.h"
#include "game/menu/MainMenuScene.h"

namespace {

using Lumo::MainMenuScene;

class MainMenuSceneTest : public ::testing::Test {
protected:
    void TearDown() override { Lumo::ResCatalog::menu_logo = nullptr; }

    // A logo of the width: the glint crosses it in (width - 22) / 2 updates.
    void UseLogo(int width) { Lumo::ResCatalog::menu_logo = mLog.MakePicture("menu_logo", width, 60); }
    // The updates from..to (inclusive) at which the glint starts.
    static std::vector<int> GlintStarts(MainMenuScene& scene, int from, int to) {
        std::vector<int> starts;
        for (int n = from; n <= to; ++n) {
            const bool before = scene.IsGlintRunning();
            scene.Update(n);
            if (!before && scene.IsGlintRunning()) {
                starts.push_back(n);
            }
        }
        return starts;
    }

    LumoTest::DrawLog mLog{800, 600};
};

TEST_F(MainMenuSceneTest, TheGlintStartsEvery700UpdatesWhenItIsIdleThen) {
    const struct {
        int logoWidth;
        std::vector<int> starts;
    } cases[] = {
        // Across in 39 updates: it starts at every multiple of 700.
        {100, {700, 1400, 2100}},
        // Across in 989 updates: still running at 1400, it next starts at 2100.
        {2000, {700, 2100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logoWidth);
        UseLogo(c.logoWidth);
        MainMenuScene scene;
        EXPECT_EQ(GlintStarts(scene, 1, 2200), c.starts);
    }
    // It runs two pixels an update from 14 and is over past the logo's
    // width less 8.
    UseLogo(100);
    MainMenuScene scene;
    GlintStarts(scene, 1, 700);
    EXPECT_EQ(scene.GetGlintX(), 16);
    GlintStarts(scene, 701, 738);
    EXPECT_EQ(scene.GetGlintX(), 92);
    EXPECT_TRUE(scene.IsGlintRunning());
    GlintStarts(scene, 739, 739);
    EXPECT_FALSE(scene.IsGlintRunning());
    EXPECT_EQ(scene.GetGlintX(), 14);
}

TEST_F(MainMenuSceneTest, TheStarTwinklesEvery500UpdatesFadingInAndOutByTwo) {
    MainMenuScene scene;
    const struct {
        int update;
        int alpha;
    } checks[] = {
        {499, 0},  {500, 2},   {501, 4},   {627, 255}, {628, 253},
        {755, 0},  {999, 0},   {1000, 2},  {1127, 255}, {1255, 0},
    };
    int n = 1;
    for (const auto& check : checks) {
        for (; n <= check.update; ++n) {
            scene.Update(n);
        }
        EXPECT_EQ(scene.GetStarAlpha(), check.alpha) << check.update;
    }
}

}  // namespace
