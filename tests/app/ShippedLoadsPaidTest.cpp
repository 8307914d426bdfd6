// The sample data beside the test programs makes far less in any one load
// than a load may make: each resource group, loaded through the application
// as the game loads it, pays a small part of its load's bounds. The figures
// of each group are printed (docs/data-file-costs.md quotes the largest).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "AppLoads.h"
#include "TempDir.h"
#include "assets/ResourceManager.h"
#include "data/DataLoad.h"
#include "platform/files/UserFolders.h"

namespace {

double Megabytes(uint64_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

class ShippedLoadsPaidTest : public testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
    }
    void TearDown() override { std::filesystem::current_path(mPrevious); }

    LumoTest::TempDir mHome;
    std::filesystem::path mPrevious;
};

TEST_F(ShippedLoadsPaidTest, EveryGroupMakesAQuarterOfWhatALoadMayAtMost) {
    // The groups' sounds are decoded as the game decodes them.
    LumoTest::SoundApp app;
    Lumo::ResourceManager& manager = *app.mResourceManager;
    ASSERT_TRUE(manager.ParseResourcesFile("properties\\resources.xml")) << manager.GetErrorText();
    const Lumo::LoadBounds bounds = Lumo::LoadBounds::Default();
    for (const char* group : {"Init", "LoadingScreen", "Particles", "MainMenuScreen", "MapScreen",
                              "Levels", "Game", "Animation"}) {
        SCOPED_TRACE(group);
        manager.StartLoadResources(group);
        const std::shared_ptr<const Lumo::DataLoad> load = manager.GroupLoad();
        ASSERT_NE(load, nullptr);
        while (manager.LoadNextResource()) {
        }
        ASSERT_FALSE(manager.HadError()) << manager.GetErrorText();
        std::printf(
            "%s: %llu nodes and %.2f MB copied; %.2f MB of pictures, %.2f MB of font strips, "
            "%.2f MB of samples\n",
            group, static_cast<unsigned long long>(load->NodesPaid()), Megabytes(load->BytesPaid()),
            Megabytes(load->MadeBytesPaid(Lumo::Made::Pictures)),
            Megabytes(load->MadeBytesPaid(Lumo::Made::FontStrips)),
            Megabytes(load->MadeBytesPaid(Lumo::Made::Samples)));
        EXPECT_LE(load->MadeBytesPaid(), bounds.madeBytes / 4);
        EXPECT_LE(load->NodesPaid(), bounds.nodes / 4);
        EXPECT_LE(load->BytesPaid(), bounds.bytes / 4);
    }
}

}  // namespace
