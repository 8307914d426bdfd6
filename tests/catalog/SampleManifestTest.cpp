// The generated sample manifest beside the test programs (the build writes it
// into bin/ with every file it names) loads and binds as the game does it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "../assets/TestResourceHost.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "platform/files/UserFolders.h"
#include "render/Image.h"

namespace {

namespace RC = Lumo::ResCatalog;
using Lumo::ResourceManager;

class SampleManifestTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        manager = std::make_unique<ResourceManager>(&host);
    }
    void TearDown() override {
        for (const RC::GroupBinding& binding : RC::kGroupBindings)
            RC::DeleteGroupResources(manager.get(), binding.group);
        manager.reset();
        std::filesystem::current_path(previous);
    }
    bool LoadAndBind(const char* group) {
        return manager->LoadResources(group) && RC::FindBinder(group)(manager.get());
    }
    RC::ResourceValue Global(const char* name) {
        return RC::GetResourceById(RC::GetIdByName(name));
    }

    std::filesystem::path previous;
    LumoTest::TestResourceHost host;
    std::unique_ptr<ResourceManager> manager;
};

TEST_F(SampleManifestTest, LoadsAndBindsInTheGamesOrder) {
    ASSERT_TRUE(manager->ParseResourcesFile("properties\\resources.xml"))
        << manager->GetErrorText();
    EXPECT_EQ(manager->GetNumResources(""), 1386);

    // Start-up: three groups on the main thread.
    for (const char* group : {"Init", "LoadingScreen", "Particles"})
        ASSERT_TRUE(LoadAndBind(group)) << group << ": " << manager->GetErrorText();
    EXPECT_NE(RC::CUSTOM_POINTER.load(), nullptr);
    EXPECT_NE(RC::FONT_DEFAULT.load(), nullptr);

    // The batches on the loading thread, while the main thread looks up.
    std::atomic<bool> done{false};
    std::string failure;
    std::thread loader([&] {
        for (const char* group :
             {"MainMenuScreen", "MapScreen", "Levels", "Game", "Levels", "Animation"}) {
            if (!LoadAndBind(group)) {
                failure = std::string(group) + ": " + manager->GetErrorText();
                break;
            }
        }
        done = true;
    });
    while (!done) {
        EXPECT_EQ(RC::GetIdByResource(Global("FONT_DEFAULT")), 25);
        EXPECT_EQ(RC::GetIdByName("dog_head"), 448);
    }
    loader.join();
    ASSERT_EQ(failure, "");

    for (const RC::GroupBinding& binding : RC::kGroupBindings) {
        for (int i = 0; i < binding.count; ++i) {
            const int id = binding.ids[i];
            const char* name = RC::kNames[id];
            if (RC::kGlobals[id].kind == RC::ResKind::Sound)
                EXPECT_EQ(RC::GetResourceById(id), manager->GetSoundThrow(name)) << name;
            else
                EXPECT_NE(RC::GetResourceById(id), 0) << name;
        }
    }
    EXPECT_EQ(host.sounds.GetNumSounds(), 45);
    // Each picture file was decoded once, though many names are listed twice
    // (the image fonts' layer pictures come on top of the 1,335 images).
    EXPECT_EQ(host.pictureLoads, static_cast<int>(host.shared.size()));
    EXPECT_GE(host.pictureLoads, 1335);

    // Leaving the level: "Levels" goes, "arbor_1" stays while "Init" lists it.
    RC::DeleteGroupResources(manager.get(), "Levels");
    EXPECT_NE(Global("arbor_1"), 0);
    EXPECT_NE(manager->GetImageRef("arbor_1").GetImage(), nullptr);
}

}  // namespace
