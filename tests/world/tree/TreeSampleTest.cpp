#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "../../assets/TestResourceHost.h"
#include "TempDir.h"
#include "TreeOrchard.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "platform/files/UserFolders.h"
#include "render/MemoryImage.h"
#include "world/tree/TFruit.h"

// The generated sample set beside the test programs: its tree kinds, shape
// templates, phase files and pictures grow real trees.
namespace {

using TreeTest::CountBetween;
using TreeTest::FirstAfter;
using TreeTest::OrchardPlan;
using TreeTest::OrchardRun;

// The sample set's trees with the pictures of the "Game" group, working in
// the program folder where the build writes the set.
class SampleTreeWorld {
public:
    SampleTreeWorld() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        resources = std::make_unique<Lumo::ResourceManager>(&host);
        ok = resources->ParseResourcesFile("properties\\resources.xml") &&
             resources->LoadResources("Game");
        catalogue = std::make_unique<Lumo::TImgMgr>(resources.get());
        ok = ok && catalogue->Load() && shapes.LoadTreeShapes() &&
             shapes.LoadTrees(Lumo::TShapeMgr::GetTreesXmlPath());
    }
    ~SampleTreeWorld() {
        shapes.DeleteRoots();
        catalogue.reset();
        Lumo::ResCatalog::DeleteGroupResources(resources.get(), "Game");
        std::filesystem::current_path(previous);
    }

    std::filesystem::path previous;
    LumoTest::TestResourceHost host;
    std::unique_ptr<Lumo::ResourceManager> resources;
    std::unique_ptr<Lumo::TImgMgr> catalogue;
    Lumo::TNodeAffMgr affectors;
    Lumo::TShapeMgr shapes;
    bool ok = false;
};

// The names of the sample set's tree kinds; none when the set cannot be read.
std::vector<std::string> SampleKindNames() {
    std::vector<std::string> kinds;
    SampleTreeWorld world;
    EXPECT_TRUE(world.ok);
    for (const Lumo::TreeDesc& kind : world.shapes.GetTreeKinds()) {
        kinds.push_back(kind.name);
    }
    return kinds;
}

TEST(TreeSampleTest, EverySampleKindFruitsWithinTwoMinutesUnderTheGardener) {
    const std::vector<std::string> kinds = SampleKindNames();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.size(), 6u);
    OrchardPlan plan;
    plan.drySeconds = 0;
    plan.pictureSecond = 0;
    for (const std::string& kind : kinds) {
        const OrchardRun run = TreeTest::RunOrchard<SampleTreeWorld>(kind.c_str(), plan);
        for (const char* event : {"flower_appeared", "fruit_appeared", "fruit_ripe"}) {
            EXPECT_GT(CountBetween(run.events, event, 0.0, plan.goodSeconds), 0)
                << kind << " " << event;
        }
    }
}

// How far a picture's cel 1 lies from its cel 0 to the eye: the mean
// difference (0..255) of their pixels' red, green and blue, blitted over
// black, over the pixels either cel covers.
double CelDifference(Lumo::Image& picture) {
    const int w = picture.GetCelWidth(), h = picture.GetCelHeight();
    Lumo::MemoryImage canvas;
    canvas.SetSize(2 * w, h);
    canvas.FillRect(Lumo::Rect(0, 0, 2 * w, h), Lumo::Color(0, 0, 0, 255), 0);
    canvas.Blit(&picture, 0, 0, Lumo::Rect(0, 0, 2 * w, h), Lumo::Color::White, 0);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t a = canvas.AccessPixels()[y * 2 * w + x] & 0xFFFFFFu;
            const uint32_t b = canvas.AccessPixels()[y * 2 * w + w + x] & 0xFFFFFFu;
            if (a == 0 && b == 0) {
                continue;
            }
            for (int shift : {0, 8, 16}) {
                sum += std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                static_cast<int>((b >> shift) & 0xFF)) /
                       3.0;
            }
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

TEST(TreeSampleTest, ARipeFruitShowsItIsAboutToFallBeforeItFalls) {
    const std::vector<std::string> kinds = SampleKindNames();
    ASSERT_FALSE(kinds.empty());
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        // Per fruit on a branch: its step at the last update and since when
        // it has shown its overripe look.
        std::map<const Lumo::tfruit*, int> lastStep;
        std::map<const Lumo::tfruit*, double> overripeSince;
        std::set<const Lumo::tshape*> copiesSeen;
        std::set<const Lumo::Image*> pictures;
        int falls = 0, freshCopies = 0;
        // The least an overripe cel differs from its ripe one.
        double smallestChange = 255;
        double shortestWarning = 1e9;
        OrchardPlan plan;
        plan.drySeconds = 0;
        plan.pictureSecond = 0;
        plan.watch = [&](Lumo::tree& owner, double now) {
            std::vector<Lumo::tshape*> shapes;
            Lumo::tshape::collect_all(owner.get_trunk(), shapes);
            for (int phase = 0; phase < owner.get_phase_count(); ++phase) {
                Lumo::tshape::collect_all(owner.get_phase_root(phase), shapes);
            }
            for (Lumo::tshape* shape : shapes) {
                if (shape->get_kind() != Lumo::tshape::kFruit) {
                    continue;
                }
                auto* fruit = static_cast<Lumo::tfruit*>(shape);
                if (fruit->Has(Lumo::tshape::kDetached)) {
                    // A fallen fruit keeps the look it fell with.
                    if (copiesSeen.insert(fruit).second && !fruit->is_overripe()) {
                        ++freshCopies;
                    }
                    continue;
                }
                const int step = fruit->get_step();
                if (step == Lumo::tfruit::kStepCount - 1 && fruit->is_overripe() &&
                    overripeSince.count(fruit) == 0) {
                    overripeSince[fruit] = now;
                    Lumo::Image* picture = fruit->get_drawable().get_current()->get_entry()->image;
                    if (picture != nullptr && pictures.insert(picture).second) {
                        smallestChange = std::min(smallestChange, CelDifference(*picture));
                    }
                }
                if (lastStep[fruit] == Lumo::tfruit::kStepCount - 1 && step < 0) {
                    ++falls;
                    const auto since = overripeSince.find(fruit);
                    shortestWarning = std::min(
                        shortestWarning, since != overripeSince.end() ? now - since->second : 0.0);
                }
                if (step < 0) {
                    overripeSince.erase(fruit);
                }
                lastStep[fruit] = step;
            }
        };
        TreeTest::RunOrchard<SampleTreeWorld>(kind.c_str(), plan);
        ASSERT_GT(falls, 0);
        // The sample fruit hangs ripe for 4 s and turns over its last 2 s.
        EXPECT_GE(shortestWarning, 1.9);
        EXPECT_EQ(freshCopies, 0);
        // Each overripe cel differs plainly from its ripe one (over the
        // whole picture: stalks stay as they were).
        EXPECT_FALSE(pictures.empty());
        EXPECT_GE(smallestChange, 12.0);
    }
}

TEST(TreeSampleTest, TheSampleAppleTreeTellsTheWholeStoryTwiceTheSame) {
    // The golden picture is found from the source tree, not the program folder.
    const std::string golden = std::filesystem::absolute(LumoTest::FixturePath("world/apple_tree_60s.png")).string();
    const OrchardRun first = TreeTest::RunOrchard<SampleTreeWorld>("Apple-tree");
    const OrchardRun second = TreeTest::RunOrchard<SampleTreeWorld>("Apple-tree");
    TreeTest::ExpectOrchardStory(first, second, golden);
}

}  // namespace
