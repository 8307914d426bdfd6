/*
 * Exercises the resource manager end to end against a test host. Each test writes small
 * solid-colour PNGs and a stub WAV into a temporary folder, parses a manifest whose default path
 * is that folder, then loads or deletes groups. It checks what the host counted and which images,
 * sounds and fonts the manager still holds. Parse builds a new manager each time, so every parse
 * starts with no group loaded, while the host and its counters live as long as the test. Failures
 * are checked by the exact error text the manager keeps.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestResourceHost.h"
#include "assets/ResourceManager.h"
#include "render/CelAnimation.h"
#include "render/Font.h"
#include "render/imagelib/PictureWriter.h"

namespace {

using Lumo::ResourceManager;
using LumoTest::TempDir;

// A PNG of the given size whose every pixel is the colour.
void WritePicture(const std::filesystem::path& path, int width, int height, uint32_t color) {
    // The ASSERTs in this helper leave only the helper, so a failed write marks the test failed
    // and SetUp still goes on to the next file.
    ImageLib::Image picture;
    ASSERT_TRUE(picture.Allocate(width, height));
    for (int i = 0; i < width * height; ++i)
        picture.GetPixels()[i] = color;
    ASSERT_TRUE(ImageLib::SavePng(path.string(), picture));
}

class ResourceLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes are chosen to match or clash. mask.png fits apple.png's 4 x 2, so it can be
        // its alpha picture. small.png's 2 x 2 fits one cel of strip.png cut into 3 columns but
        // not apple. The alpha the tests expect is the blue byte: 0x80 from mask, 0x40 from small.
        WritePicture(dir / "apple.png", 4, 2, 0xFF102030);
        WritePicture(dir / "pear.png", 4, 2, 0xFF405060);
        WritePicture(dir / "mask.png", 4, 2, 0xFF000080);
        WritePicture(dir / "small.png", 2, 2, 0xFF000040);
        WritePicture(dir / "strip.png", 6, 2, 0xFFFFFFFF);
        // Manifests name this file "click" without its extension and it loads, while "silence",
        // which has no file, fails to load.
        LumoTest::WriteFile(dir / "click.wav", "RIFF");
    }

    // Parses a manifest whose paths lie in the test's folder.
    void Parse(const std::string& groups) {
        // The leading "Defaults" group's SetDefaults joins every later path to the temporary
        // folder. Defaults carry into the groups that follow it, which is what lets plain names
        // like "apple.png" resolve.
        LumoTest::WriteFile(dir / "manifest.xml",
                            "<ResourceManifest><Resources id=\"Defaults\"><SetDefaults path=\"" +
                                dir.Path().string() + "\"/></Resources>" + groups +
                                "</ResourceManifest>");
        // A fresh manager bound to the fixture's host, so the host's counters span every parse in
        // a test.
        manager = std::make_unique<ResourceManager>(&host);
        ASSERT_TRUE(manager->ParseResourcesFile((dir / "manifest.xml").string()))
            << manager->GetErrorText();
    }
    std::string Path(const std::string& name) { return (dir / name).string(); }
    // Answers null for an image whose group is not loaded; the tests use that to tell loaded from
    // unloaded.
    Lumo::DDImage* ImageOf(const std::string& id) { return manager->GetImageRef(id).GetDDImage(); }

    TempDir dir;
    LumoTest::TestResourceHost host;
    std::unique_ptr<ResourceManager> manager;
};

// Loading is idempotent per group. Deleting releases images, fonts, sounds and the host's use of
// the file. Loading again goes back to the host.
TEST_F(ResourceLoadingTest, LoadingTwiceLoadsNothingMoreAndAReloadAfterDeletionLoadsAgain) {
    Parse(
        "<Resources id=\"G\"><Image path=\"apple.png\"/><Sound path=\"click\"/>"
        "<Font id=\"f\" path=\"!sys:DejaVu Sans\" size=\"10\"/></Resources>");
    ASSERT_TRUE(manager->LoadResources("G")) << manager->GetErrorText();
    EXPECT_EQ(host.pictureLoads, 1);
    EXPECT_EQ(host.sounds.loads, 1);
    EXPECT_NE(manager->GetFont("f"), nullptr);

    // The group is already loaded, so the call succeeds without reaching the host: both counters
    // stay at 1.
    EXPECT_TRUE(manager->LoadResources("G"));
    EXPECT_EQ(host.pictureLoads, 1);
    EXPECT_EQ(host.sounds.loads, 1);

    manager->DeleteResources("G");
    EXPECT_EQ(ImageOf("apple"), nullptr);
    EXPECT_EQ(manager->GetFont("f"), nullptr);
    EXPECT_TRUE(host.sounds.files.empty());
    // The host has no use left of the picture file once the only group that held it is deleted.
    EXPECT_EQ(host.UsesOf(Path("apple.png")), 0);

    ASSERT_TRUE(manager->LoadResources("G"));
    // The sound goes back to the host, so the load count climbs to 2.
    EXPECT_EQ(host.sounds.loads, 2);
    EXPECT_NE(ImageOf("apple"), nullptr);
    EXPECT_NE(manager->GetFont("f"), nullptr);
}

// Incremental loading: each LoadNextResource loads one record and answers false once none are
// left. Records whose path is "!program" are neither counted nor loaded: three are listed but two
// are counted.
TEST_F(ResourceLoadingTest, OneResourcePerCallSkipsProgramPicturesAndLoadedOnes) {
    Parse(
        "<Resources id=\"G\"><Image path=\"apple.png\"/><Image id=\"own\" path=\"!program\"/>"
        "<Image path=\"pear.png\"/></Resources>");
    EXPECT_EQ(manager->GetNumResources("G"), 2);
    EXPECT_FALSE(manager->LoadNextResource());  // no group started yet
    manager->StartLoadResources("G");
    EXPECT_TRUE(manager->LoadNextResource());
    EXPECT_NE(ImageOf("apple"), nullptr);
    EXPECT_EQ(ImageOf("pear"), nullptr);
    EXPECT_TRUE(manager->LoadNextResource());
    EXPECT_NE(ImageOf("pear"), nullptr);
    EXPECT_FALSE(manager->LoadNextResource());
    EXPECT_FALSE(manager->HadError());
    EXPECT_EQ(ImageOf("own"), nullptr);
}

// An attribute takes effect by being present, even with an empty value. Apple has no nopal, so it
// keeps a colour table. rows and cols of 2 cut its 4 x 2 picture into 2 x 2 cels, and anim="loop"
// gives it animation info; pear, with no anim, gets none.
TEST_F(ResourceLoadingTest, PictureFlagsReachTheImage) {
    Parse(
        "<Resources id=\"G\"><Image path=\"apple.png\" a8r8g8b8=\"\" minsubdivide=\"\" "
        "ddsurface=\"\" rows=\"2\" cols=\"2\" anim=\"loop\" framedelay=\"40\"/>"
        "<Image path=\"pear.png\" nopal=\"\" a4r4g4b4=\"\"/></Resources>");
    ASSERT_TRUE(manager->LoadResources("G")) << manager->GetErrorText();
    Lumo::DDImage* apple = ImageOf("apple");
    EXPECT_EQ(apple->mD3DFlags, uint32_t(Lumo::MemoryImage::D3DFLAG_A8R8G8B8 |
                                         Lumo::MemoryImage::D3DFLAG_MINSUBDIVIDE));
    EXPECT_TRUE(apple->mWantDDSurface);
    EXPECT_TRUE(apple->mPurgeBits);
    EXPECT_NE(apple->mColorTable, nullptr);  // palettized: it has no surface
    EXPECT_EQ(apple->mNumRows, 2);
    EXPECT_EQ(apple->mNumCols, 2);
    ASSERT_NE(apple->mAnimInfo, nullptr);
    EXPECT_EQ(apple->mAnimInfo->mAnimType, Lumo::CelAnimation::AnimType_Loop);
    Lumo::DDImage* pear = ImageOf("pear");
    EXPECT_EQ(pear->mD3DFlags, uint32_t(Lumo::MemoryImage::D3DFLAG_A4R4G4B4));
    EXPECT_EQ(pear->mColorTable, nullptr);
    EXPECT_EQ(pear->mAnimInfo, nullptr);
}

// Both records name apple.png, so they share one image and one load. Only the record that loads
// the picture applies its alpha picture. mask's blue 0x80 over 0xFF102030 gives 0x80102030. The
// second record's wrong-size small.png is never checked, so no error arises.
TEST_F(ResourceLoadingTest, AlphaPictureGivesItsBlueAsAlphaOnlyWhenThisRecordLoadedThePicture) {
    Parse(
        "<Resources id=\"G\"><Image path=\"apple.png\" alphaimage=\"mask.png\"/>"
        "<Image id=\"again\" path=\"apple.png\" alphaimage=\"small.png\"/></Resources>");
    ASSERT_TRUE(manager->LoadResources("G")) << manager->GetErrorText();
    Lumo::DDImage* apple = ImageOf("apple");
    EXPECT_EQ(apple, ImageOf("again"));
    EXPECT_EQ(apple->AccessPixels()[0], 0x80102030u);
    EXPECT_EQ(host.pictureLoads, 1);
}

// strip.png is 6 x 2, so cols="3" gives 2 x 2 cels, the size of small.png. The grid's blue 0x40
// goes onto each cel, so all 12 pixels become 0x40FFFFFF.
TEST_F(ResourceLoadingTest, AlphaGridGivesEveryCelItsAlpha) {
    Parse(
        "<Resources id=\"G\"><Image path=\"strip.png\" cols=\"3\" alphagrid=\"small.png\"/>"
        "</Resources>");
    ASSERT_TRUE(manager->LoadResources("G")) << manager->GetErrorText();
    const uint32_t* pixels = ImageOf("strip")->AccessPixels();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(pixels[i], 0x40FFFFFFu) << i;
}

// Every case is followed by an image "after"; that it stays unloaded shows the first failure stops
// the group. The size cases are traced here. cols="2" makes 3 x 2 cels against small's 2 x 2.
// cols="7" and rows="3" exceed the 6 x 2 strip. The missing font picture is named as written,
// without the folder.
TEST_F(ResourceLoadingTest, LoadFailuresStopTheGroupWithTheirTexts) {
    struct Case {
        const char* what;
        std::string group;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"missing picture", "<Image path=\"none.png\"/>",
         "Failed to load image: " + Path("none.png")},
        {"alpha picture of the wrong size", "<Image path=\"apple.png\" alphaimage=\"small.png\"/>",
         "AlphaImage size mismatch between " + Path("apple.png") + " and " + Path("small.png")},
        {"missing alpha picture", "<Image path=\"apple.png\" alphaimage=\"gone.png\"/>",
         "Failed to load image: " + Path("gone.png")},
        {"alpha grid of the wrong size",
         "<Image path=\"strip.png\" cols=\"2\" alphagrid=\"small.png\"/>",
         "GridAlphaImage size mismatch between " + Path("strip.png") + " and " + Path("small.png")},
        {"more cel columns than the picture has pixels", "<Image path=\"strip.png\" cols=\"7\"/>",
         "Too many cels: " + Path("strip.png")},
        {"more cel rows than the picture has pixels",
         "<Image path=\"strip.png\" rows=\"3\" alphagrid=\"small.png\"/>",
         "Too many cels: " + Path("strip.png")},
        {"missing sound", "<Sound path=\"silence\"/>", "Failed to load sound: " + Path("silence")},
        {"reference to a font not loaded", "<Font id=\"b\" path=\"!ref:a\"/>",
         "Ref font not found: a"},
        {"missing font descriptor", "<Font id=\"d\" path=\"fonts/none.txt\"/>",
         "Failed to load font: " + Path("fonts/none.txt")},
        {"missing font picture", "<Font id=\"d\" path=\"w.txt\" image=\"nothing.png\"/>",
         "Failed to load image: nothing.png"},
    };
    for (const Case& c : cases) {
        // Each case loads its pictures afresh.
        manager.reset();
        // No case can find a picture an earlier case loaded. That matters because alpha checks run
        // only for the record that loads the picture.
        host.ForgetPictures();
        Parse("<Resources id=\"G\">" + c.group +
              "<Image id=\"after\" path=\"pear.png\"/></Resources>");
        EXPECT_FALSE(manager->LoadResources("G")) << c.what;
        EXPECT_EQ(manager->GetErrorText(), c.error) << c.what;
        EXPECT_EQ(ImageOf("after"), nullptr) << c.what;
    }
}

TEST_F(ResourceLoadingTest, OutOfSoundIds) {
    Parse("<Resources id=\"G\"><Sound path=\"click\"/></Resources>");
    // Set after parsing, so only loading sees the limit; the single sound then has no id to take.
    host.sounds.maxIds = 0;
    EXPECT_FALSE(manager->LoadResources("G"));
    EXPECT_EQ(manager->GetErrorText(), "Out of free sound ids");
}

// Volume and pan reach the host only when the record gives them. An explicit volume of 0 is passed
// on, unlike an absent one.
TEST_F(ResourceLoadingTest, SoundVolumeAndPanOnlyWhenGiven) {
    Parse(
        "<Resources id=\"G\"><Sound id=\"plain\" path=\"click\"/>"
        "<Sound id=\"mute\" path=\"click\" volume=\"0\" pan=\"250\"/></Resources>");
    ASSERT_TRUE(manager->LoadResources("G")) << manager->GetErrorText();
    const int plain = manager->GetSoundThrow("plain");
    const int mute = manager->GetSoundThrow("mute");
    EXPECT_NE(plain, mute);
    EXPECT_EQ(host.sounds.volumes.count(plain), 0u);
    EXPECT_EQ(host.sounds.pans.count(plain), 0u);
    EXPECT_EQ(host.sounds.volumes.at(mute), 0.0);
    EXPECT_EQ(host.sounds.pans.at(mute), 250);
}

// "!ref:a" makes a separate font object. It belongs to the group too, so deleting the group leaves
// no font "b".
TEST_F(ResourceLoadingTest, ReferencedFontIsAnIndependentCopy) {
    Parse(
        "<Resources id=\"G\"><Font id=\"a\" path=\"!sys:DejaVu Sans\" size=\"11\"/>"
        "<Font id=\"b\" path=\"!ref:a\"/></Resources>");
    ASSERT_TRUE(manager->LoadResources("G")) << manager->GetErrorText();
    ASSERT_NE(manager->GetFont("b"), nullptr);
    EXPECT_NE(manager->GetFont("b"), manager->GetFont("a"));
    manager->DeleteResources("G");
    EXPECT_EQ(manager->GetFont("b"), nullptr);
}

// A failed lookup throws and records an error. Until the next StartLoadResources, that error stops
// LoadNextResource. Lookups are per type: "apple" exists as an image but not as a sound.
TEST_F(ResourceLoadingTest, ThrowingLookupsRecordTheirErrorAndHoldBackLoading) {
    Parse(
        "<Resources id=\"G\"><Image path=\"apple.png\"/></Resources>"
        "<Resources id=\"H\"><Image path=\"pear.png\"/></Resources>");
    ASSERT_TRUE(manager->LoadResources("G"));
    EXPECT_NO_THROW(manager->GetImageThrow("apple"));
    struct Lookup {
        std::function<void()> call;
        std::string error;
    };
    const std::vector<Lookup> lookups = {
        {[&] { manager->GetImageThrow("pear"); }, "Image resource not found: pear"},
        {[&] { manager->GetSoundThrow("apple"); }, "Sound resource not found: apple"},
        {[&] { manager->GetFontThrow("x"); }, "Font resource not found: x"},
    };
    for (const Lookup& lookup : lookups) {
        // The manager's text after the loop is the last lookup's, which shows that each start
        // clears the earlier error before the lookup records its own.
        manager->StartLoadResources("H");
        try {
            lookup.call();
            ADD_FAILURE() << lookup.error << " did not throw";
        } catch (const Lumo::ResourceManagerException& e) {
            EXPECT_EQ(e.GetText(), lookup.error);
        }
        EXPECT_FALSE(manager->LoadNextResource()) << lookup.error;
        EXPECT_EQ(ImageOf("pear"), nullptr);
    }
    // A second failure keeps the first text.
    EXPECT_THROW(manager->GetFontThrow("y"), Lumo::ResourceManagerException);
    // With no start in between, "y"'s failure leaves "x"'s text in place.
    EXPECT_EQ(manager->GetErrorText(), "Font resource not found: x");
    manager->StartLoadResources("H");
    // A new start clears the recorded error, so pear loads.
    EXPECT_TRUE(manager->LoadNextResource());
}

// A name several groups list stays loaded while any of them is loaded.
TEST_F(ResourceLoadingTest, ANameListedByTwoGroupsStaysLoadedWhileEitherIsLoaded) {
    Parse(
        "<Resources id=\"Init\"><Image id=\"arbor\" path=\"apple.png\"/>"
        "<Sound id=\"tick\" path=\"click\"/></Resources>"
        "<Resources id=\"Levels\"><Image id=\"arbor\" path=\"apple.png\"/>"
        "<Image id=\"hill\" path=\"pear.png\"/></Resources>"
        "<Resources id=\"Game\"><Sound id=\"tick\" path=\"click\"/></Resources>");
    // arbor is one record listed by both groups. It takes one load and one use of apple.png; the
    // two loads counted are apple and pear.
    ASSERT_TRUE(manager->LoadResources("Init"));
    ASSERT_TRUE(manager->LoadResources("Levels"));
    EXPECT_EQ(host.pictureLoads, 2);
    EXPECT_EQ(host.UsesOf(Path("apple.png")), 1);

    manager->DeleteResources("Levels");
    EXPECT_NE(ImageOf("arbor"), nullptr);
    EXPECT_EQ(ImageOf("hill"), nullptr);
    EXPECT_FALSE(manager->IsGroupLoaded("Levels"));

    // With neither listing group loaded, arbor and tick both go.
    manager->DeleteResources("Init");
    EXPECT_EQ(ImageOf("arbor"), nullptr);
    EXPECT_THROW(manager->GetSoundThrow("tick"), Lumo::ResourceManagerException);

    // Loaded by "Game" alone, the sound goes when "Game" goes, though "Init" lists it.
    ASSERT_TRUE(manager->LoadResources("Game"));
    EXPECT_NO_THROW(manager->GetSoundThrow("tick"));
    manager->DeleteResources("Game");
    EXPECT_TRUE(host.sounds.files.empty());
}

// A font record whose descriptor scales a layer into a strip past what the
// group's load may make fails as a descriptor that cannot be read, before
// anything of the strip is made; the fonts before it pay for their strips
// and for each record's copy of them.
TEST_F(ResourceLoadingTest, AFontWhoseScaledStripPassesTheLoadsBoundFailsToLoad) {
    const std::string layer =
        "CreateLayer Main; LayerSetImage Main 'strip.png'; LayerSetPointSize Main 1;"
        "LayerSetImageMap Main ('A') ((0 0 6 2));";
    // Point size 2 over a layer point size of 1 doubles the 6 x 2 image map into the 12 x 4 strip.
    // Point size 10000000 scales the same map far past the load's bound.
    LumoTest::WriteFile(dir / "small.txt", "SetDefaultPointSize 2;" + layer);
    LumoTest::WriteFile(dir / "huge.txt", "SetDefaultPointSize 10000000;" + layer);
    Parse(
        "<Resources id=\"G\"><Font id=\"small\" path=\"small.txt\"/>"
        "<Font id=\"huge\" path=\"huge.txt\"/></Resources>");
    manager->StartLoadResources("G");
    // Holding the shared pointer keeps the load's counts readable even after the manager lets go
    // of it, which the last check shows it does once the group fails.
    const std::shared_ptr<const Lumo::DataLoad> load = manager->GroupLoad();
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(manager->LoadNextResource());
    EXPECT_FALSE(manager->LoadNextResource());
    EXPECT_EQ(manager->GetErrorText(), "Failed to load font: " + Path("huge.txt"));
    EXPECT_EQ(manager->GetFont("huge"), nullptr);
    // The small font's 12 x 4 strip, made once and copied for its record.
    EXPECT_EQ(load->MadeBytesPaid(Lumo::Made::FontStrips), 2u * 12 * 4 * 4);
    // One 6 x 2 picture at 4 bytes a pixel: 48 bytes.
    EXPECT_EQ(load->MadeBytesPaid(Lumo::Made::Pictures), 6u * 2 * 4);
    EXPECT_EQ(manager->GroupLoad(), nullptr);
}

}  // namespace
