#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "ExtTestSupport.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "data/DataLoad.h"
#include "ext/AnimationManager.h"
#include "ext/AnimationTemplate.h"
#include "ext/IOSystem.h"

namespace {

using namespace Lumo::Ext;

// A normal animation of n frames cut as a grid from the test's picture.
std::string NormalAnimation(const std::string& name, const std::string& picture, int frames,
                            const std::string& extra = "") {
    std::string xml = "<animation name=\"" + name + "\" " + extra + "><imageset name=\"" + name +
                      "_set\"><texture location=\"" + picture +
                      "\" format=\"plain\" prefix=\"f\" cols=\"" + std::to_string(frames) +
                      "\"/></imageset>";
    for (int i = 1; i <= frames; ++i) {
        xml += "<frame image=\"f" + std::to_string(i) + "\"/>";
    }
    return xml + "</animation>";
}

std::string Composite(const std::string& name, const std::string& parts) {
    return "<animation name=\"" + name + "\" type=\"composite\"><animations>" + parts +
           "</animations></animation>";
}

// A chain of composites, each listed before the one it waits for: link0 waits
// for link1 and so on, and the last link waits for the leaf.
std::string CompositeChain(int links) {
    std::string xml;
    for (int i = 0; i < links; ++i) {
        const std::string next = i + 1 < links ? "link" + std::to_string(i + 1) : "leaf";
        xml += Composite("link" + std::to_string(i), "<animation name=\"" + next + "\"/>");
    }
    return xml;
}

// Runs work on a thread with a stack of the given size: a fault that grows
// the stack with the input shows at a small input, fast.
void RunWithStack(size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

class AnimationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPicture = (mFolder / "strip.png").string();
        LumoTest::WritePicture(mFolder / "strip.png", 40, 10, [](int, int) { return 0xFF336699u; });
    }

    void WriteAnimations(const std::string& file, const std::string& body) {
        LumoTest::WriteFile(mFolder / "data/animations" / file, body);
    }

    std::unique_ptr<AnimationManager> Load() { return std::make_unique<AnimationManager>(mIO); }

    LumoTest::RecordingExtHost mHost;
    LumoTest::TempDir mFolder;
    IOManager mIO{mFolder.Path().string()};
    std::string mPicture;
};

TEST_F(AnimationManagerTest, ACompositeListedBeforeItsPartsRegistersAfterThem) {
    WriteAnimations("garden.xml", "<animations>" +
                                      Composite("outer", R"(<animation name="scene"/>)") +
                                      Composite("scene", R"(<animation name="wing"/>
                                          <animation name="wing" snapX="5" snapY="7"
                                           startframe="10"/>)") +
                                      NormalAnimation("wing", mPicture, 4) + "</animations>");
    auto manager = Load();
    EXPECT_TRUE(mHost.mReports.empty());
    ASSERT_NE(manager->FindTemplate("wing"), nullptr);
    auto* scene = dynamic_cast<CompositeAnimationTemplate*>(manager->FindTemplate("scene"));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetParts().size(), 2u);
    EXPECT_EQ(scene->GetParts()[1].mOffsetY, 7);
    EXPECT_FLOAT_EQ(scene->GetDuration(), 10.0f + 4 * 100.0f / 12.0f);
    EXPECT_NE(manager->FindTemplate("outer"), nullptr);  // waited for "scene"
    EXPECT_EQ(manager->CountWaitingFor("wing"), 0u);
}

TEST_F(AnimationManagerTest, SubFoldersLoadBeforeTheFilesBesideThem) {
    // Both files define "bird"; the one read first keeps the name.
    WriteAnimations("bird.xml", NormalAnimation("bird", mPicture, 2));
    WriteAnimations("flock/bird.xml", NormalAnimation("bird", mPicture, 4));
    WriteAnimations("notes.lua-xml", "this is no XML at all <");
    auto manager = Load();
    auto* bird = dynamic_cast<ImageAnimationTemplate*>(manager->FindTemplate("bird"));
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->GetFrameCount(), 4);
    EXPECT_TRUE(mHost.mReports.empty());  // the script file is never read
}

TEST_F(AnimationManagerTest, FpsSetsTheFrameTimeAndUnknownFramesAreDropped) {
    WriteAnimations("a.xml", "<animations>" + NormalAnimation("fast", mPicture, 2, "fps=\"25\"") +
                                 "</animations>");
    WriteAnimations("b.xml", R"(<animation name="gappy"><imageset name="s"><texture location=")" +
                                 mPicture + R"(" format="plain" prefix="f" cols="2"/></imageset>
        <frame image="f1"/><frame image="nope"/><frame image="f2"/></animation>)");
    auto manager = Load();
    auto* fast = dynamic_cast<ImageAnimationTemplate*>(manager->FindTemplate("fast"));
    ASSERT_NE(fast, nullptr);
    EXPECT_FLOAT_EQ(fast->GetFrameEndTimes()[0], 4.0f);
    auto* gappy = dynamic_cast<ImageAnimationTemplate*>(manager->FindTemplate("gappy"));
    ASSERT_NE(gappy, nullptr);  // a single "animation" root
    EXPECT_EQ(gappy->GetFrameCount(), 2);
}

TEST_F(AnimationManagerTest, BrokenDescriptionsAreReportedAndSkipped) {
    WriteAnimations("broken.xml", "<animations><animation name=");
    WriteAnimations("set.xml", "<imageset name=\"x\"/>");
    WriteAnimations("parts.xml", "<animations>" + Composite("c", R"(<animation snapX="1"/>)") +
                                     R"(<animation name="n"/><animation name="odd" type="other"/>
                                     <animation name="k" type="composite"/></animations>)");
    auto manager = Load();
    std::string all;
    for (const std::string& report : mHost.mReports) {
        all += report + "|";
    }
    EXPECT_NE(all.find("LoadAnimationTemplateFromStream failed: your advertisement here && "),
              std::string::npos);
    EXPECT_NE(all.find("LoadAnimationTemplateFromNode failed: your advertisement here"),
              std::string::npos);
    EXPECT_NE(all.find("sub-animation node doesn't have required 'name' field"), std::string::npos);
    EXPECT_NE(all.find("no internal imageset found"), std::string::npos);
    EXPECT_NE(all.find("animations node is not defined"), std::string::npos);
    EXPECT_EQ(mHost.mReports.size(), 5u);
    EXPECT_NE(manager->FindTemplate("c"), nullptr);  // with no parts left
    EXPECT_EQ(manager->FindTemplate("odd"), nullptr);
}

TEST_F(AnimationManagerTest, EachFileFailureIsReportedInItsOwnWords) {
    const struct {
        const char* file;
        std::string body;
        std::string report;
    } cases[] = {
        {"empty.xml", "",
         "Error: LoadAnimationTemplateFromStream failed: your advertisement here && Error "
         "document empty.\nContinue?"},
        {"nameless_set.xml",
         R"(<animation name="a"><imageset><texture location="strip.png"/></imageset></animation>)",
         "Error: failed to load animation 'data/animations/nameless_set.xml':\t\ncould not "
         "load internal imageset\nContinue?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LumoTest::TempDir folder;
        LumoTest::WriteFile(folder / "data/animations" / c.file, c.body);
        mHost.mReports.clear();
        IOManager io(folder.Path().string());
        AnimationManager manager(io);
        ASSERT_EQ(mHost.mReports.size(), 1u);
        EXPECT_EQ(mHost.mReports[0], c.report);
    }
}

// Twenty thousand links need far more stack than 512 KB when each registration
// resolves the next one by calling itself; the chain is resolved from a work
// list, and only as deep as a composite may nest.
TEST_F(AnimationManagerTest, ALongChainOfWaitingCompositesResolvesWithoutDeepCalls) {
    const int links = 20000;
    WriteAnimations("chain.xml", "<animations>" + CompositeChain(links) +
                                     NormalAnimation("leaf", mPicture, 2) + "</animations>");
    std::unique_ptr<AnimationManager> manager;
    RunWithStack(512 * 1024, [&] { manager = Load(); });
    ASSERT_NE(manager, nullptr);
    const int deepest = links - (AnimationManager::MAX_COMPOSITE_DEPTH - 1);
    ASSERT_NE(manager->FindTemplate("link" + std::to_string(deepest)), nullptr);
    EXPECT_EQ(manager->FindTemplate("link" + std::to_string(deepest))->GetNestingDepth(),
              AnimationManager::MAX_COMPOSITE_DEPTH);
    EXPECT_EQ(manager->FindTemplate("link" + std::to_string(deepest - 1)), nullptr);
    EXPECT_EQ(manager->CountTemplates(),
              static_cast<size_t>(AnimationManager::MAX_COMPOSITE_DEPTH));
    ASSERT_EQ(mHost.mReports.size(), 1u);
    EXPECT_NE(mHost.mReports[0].find("composite 'link" + std::to_string(deepest - 1) +
                                     "' nests its animations too deeply or too often"),
              std::string::npos)
        << mHost.mReports[0];
}

// A composite listed before its many parts is filled part by part as each
// registers: a registration looks at the parts of its own name only, so the
// work grows with the parts, not with their square.
TEST_F(AnimationManagerTest, ACompositeWaitingForManyPartsLooksAtEachPartOnce) {
    const int partCount = 4000;
    std::string parts;
    std::string partAnimations;
    for (int i = 0; i < partCount; ++i) {
        const std::string name = "p" + std::to_string(i);
        parts += "<animation name=\"" + name + "\"/>";
        partAnimations += Composite(name, "");
    }
    // One name twice: both parts are filled by its one registration.
    parts += R"(<animation name="p7" snapX="3"/>)";
    WriteAnimations("many.xml",
                    "<animations>" + Composite("many", parts) + partAnimations + "</animations>");
    auto manager = Load();
    EXPECT_TRUE(mHost.mReports.empty());
    auto* many = dynamic_cast<CompositeAnimationTemplate*>(manager->FindTemplate("many"));
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->GetParts().size(), static_cast<size_t>(partCount + 1));
    EXPECT_EQ(many->GetParts()[partCount].mOffsetX, 3);
    EXPECT_EQ(manager->CountWaitingFor("p7"), 0u);
    EXPECT_EQ(manager->CountPartsExamined(), static_cast<size_t>(partCount + 1));
}

// A registration completes the composites waiting for it in the order they
// started waiting, and registers what each one completes in turn before the
// next: the first "dup" to complete is the one that waits for "b2".
TEST_F(AnimationManagerTest, CompletedCompositesRegisterDepthFirst) {
    WriteAnimations("order.xml", "<animations>" + Composite("b2", R"(<animation name="a"/>)") +
                                     Composite("dup", R"(<animation name="b2"/>)") +
                                     Composite("dup", R"(<animation name="a"/>)") +
                                     NormalAnimation("a", mPicture, 2) + "</animations>");
    auto manager = Load();
    auto* dup = dynamic_cast<CompositeAnimationTemplate*>(manager->FindTemplate("dup"));
    ASSERT_NE(dup, nullptr);
    ASSERT_EQ(dup->GetParts().size(), 1u);
    EXPECT_EQ(dup->GetNestingDepth(), 3);
    EXPECT_EQ(manager->CountWaitingFor("a"), 0u);
    EXPECT_TRUE(mHost.mReports.empty());
}

// Playing a composite walks its parts: composites nested too deeply, or
// sharing parts so often that one play would visit thousands of templates,
// are refused whether their parts came before or after them.
TEST_F(AnimationManagerTest, CompositesThatNestTooDeeplyOrTooOftenAreRefused) {
    // d(n) holds d(n-1) twice: one play of it visits 2^(n+1) - 1 templates.
    std::string doubling = NormalAnimation("d0", mPicture, 2);
    for (int i = 1; i <= 12; ++i) {
        const std::string part = "<animation name=\"d" + std::to_string(i - 1) + "\"/>";
        doubling += Composite("d" + std::to_string(i), part + part);
    }
    std::string deepAfter = NormalAnimation("leaf", mPicture, 2);
    for (int i = 39; i >= 0; --i) {
        deepAfter += Composite(
            "link" + std::to_string(i),
            "<animation name=\"" +
                (i == 39 ? std::string("leaf") : "link" + std::to_string(i + 1)) + "\"/>");
    }
    const struct {
        const char* shape;
        std::string body;
        std::string lastKept;
        std::string refused;
    } cases[] = {
        {"shared parts", doubling, "d11", "d12"},
        {"a chain listed after its parts", deepAfter, "link9", "link8"},
        {"a chain listed before its parts",
         CompositeChain(40) + NormalAnimation("leaf", mPicture, 2), "link9", "link8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        LumoTest::TempDir folder;
        LumoTest::WritePicture(folder / "strip.png", 40, 10, [](int, int) { return 0xFF336699u; });
        LumoTest::WriteFile(folder / "data/animations/nest.xml",
                            "<animations>" + c.body + "</animations>");
        mHost.mReports.clear();
        IOManager io(folder.Path().string());
        AnimationManager manager(io);
        ASSERT_NE(manager.FindTemplate(c.lastKept), nullptr);
        EXPECT_EQ(manager.FindTemplate(c.refused), nullptr);
        ASSERT_EQ(mHost.mReports.size(), 1u);
        EXPECT_NE(mHost.mReports[0].find("failed to load animation from file "
                                         "'data/animations/nest.xml':\n\tcomposite '" +
                                         c.refused + "' nests"),
                  std::string::npos)
            << mHost.mReports[0];
    }
}

// Each part of a composite makes an animation: the parts are paid for from
// the load's bound before they are made, and past it the composite and every
// later one are left out with one report.
TEST_F(AnimationManagerTest, CompositePartsArePaidForFromTheLoadsBound) {
    std::string parts;
    for (int i = 0; i < 100; ++i)
        parts += "<animation name=\"leaf\"/>";
    std::string body = NormalAnimation("leaf", mPicture, 2);
    for (int i = 0; i < 10; ++i)
        body += Composite("c" + std::to_string(i), parts);
    WriteAnimations("parts.xml", "<animations>" + body + "</animations>");
    Lumo::DataLoadScope load(Lumo::LoadBounds{450, uint64_t{1} << 30});
    std::unique_ptr<AnimationManager> manager = Load();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(manager->FindTemplate("c" + std::to_string(i)) != nullptr, i < 4) << i;
    EXPECT_EQ(load.Load().NodesPaid(), 400u);
    ASSERT_EQ(mHost.mReports.size(), 1u);
    EXPECT_NE(mHost.mReports[0].find("composite 'c4' and the composites after it left out"),
              std::string::npos)
        << mHost.mReports[0];
}

// A composite's part is a few bytes of file; what it makes is a record and an
// animation whose events cost nothing until connected, about 8 bytes per byte
// of file, besides what the parsed document holds while it is read (about
// 15). Each part made two event sources with their signals and the load took
// about 76 bytes per byte of file.
TEST_F(AnimationManagerTest, ACompositesPartsTakeMemoryInProportionToTheirText) {
    std::string parts;
    for (int i = 0; i < 4000; ++i)
        parts += "<animation name=\"leaf\"/>";
    std::string body = NormalAnimation("leaf", mPicture, 2);
    for (int i = 0; i < 20; ++i)
        body += Composite("c" + std::to_string(i), parts);
    WriteAnimations("parts.xml", "<animations>" + body + "</animations>");
    const size_t fileBytes = body.size();
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
        [this] {
            std::unique_ptr<AnimationManager> manager = Load();
            return manager->FindTemplate("c19") != nullptr;
        },
        std::chrono::seconds(10));
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.result);
    EXPECT_LT(run.peakBytes, 32 * fileBytes) << run.peakBytes << " bytes for " << fileBytes;
}

}  // namespace
