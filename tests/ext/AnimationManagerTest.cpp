#include <gtest/gtest.h>

#include <string>

#include "ExtTestSupport.h"
#include "TempDir.h"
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

}  // namespace
