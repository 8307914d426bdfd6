#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "LevelMgrTestSupport.h"
#include "render/MemoryImage.h"
#include "world/level/TLevelMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/ImageEntry.h"
#include "world/visuals/TImgMgr.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace SceneItemsTest {

inline std::string WorldFixture(const std::string& name) {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/world/" + name;
}

// Reads the particle templates of a world fixture file; answers how many.
inline int LoadFixtureTemplates(Lumo::TParticleSystemMgr& effects, const std::string& file) {
    effects.LoadTemplatesFrom(WorldFixture(file));
    return effects.GetNumTemplates();
}

// An image catalogue of one still 10 x 20 picture and one strip of four 4 x 4
// cels with two animations, a particle catalogue read from a fixture (before
// the test moves into the scene folder), and a level manager with the scene
// fixture's four layers.
class SceneItemsFixture : public ::testing::Test {
protected:
    explicit SceneItemsFixture(const std::string& particles = "particles/templates.xml")
        : images([this](const std::string& name) { return Find(name); },
                 [](const Lumo::Image*) { return std::string(); }),
          effects([this](const std::string& name) { return Find(name); }),
          mTemplates(LoadFixtureTemplates(effects, particles)) {
        still.SetSize(10, 20);
        strip.SetSize(4, 16);
        strip.mNumRows = 4;
        pictures = {{"IMAGE_STILL", &still},
                    {"IMAGE_STRIP", &strip},
                    {"IMAGE_STAR", &still},
                    {"IMAGE_PARTICLE", &still}};
        Lumo::ImageEntry* entry = images.Find("IMAGE_STRIP");
        entry->animationCount = 2;
        for (int i = 0; i < 2; ++i) {
            entry->animations[i] = Lumo::ImageAnimation{i, 3, 2 * i, 2 * i + 1, 0.2f};
        }
        Lumo::RandomTable::Fill(7);
    }

    void SetUp() override {
        ASSERT_GT(mTemplates, 0);
        ASSERT_TRUE(mFolder.Ok());
        ASSERT_TRUE(mLevels.LoadLayersConfig(Lumo::TLevelMgr::GetLayersConfigPath()));
    }

    Lumo::Image* Find(const std::string& name) {
        auto found = pictures.find(name);
        return found != pictures.end() ? found->second : nullptr;
    }

    Lumo::MemoryImage still;
    Lumo::MemoryImage strip;
    std::map<std::string, Lumo::Image*> pictures;
    Lumo::TImgMgr images;
    Lumo::TParticleSystemMgr effects;
    int mTemplates;
    LevelMgrTest::InSceneFolder mFolder;
    Lumo::TLevelMgr mLevels{800, 600};
};

}  // namespace SceneItemsTest
