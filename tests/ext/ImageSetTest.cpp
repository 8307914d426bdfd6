/*
 * Tests how an image set manager reads image sets from XML. It covers grids cut into cells
 * numbered down each column, single images whose rectangles default to or are clipped to the
 * picture, missing names and unreadable pictures, and limits on grid cells per grid and across all
 * grids one manager reads. It also checks the named colour presets, hit tests sampled through the
 * snap point, flipping and picture bounds, and that a missing picture is loaded and reported only
 * once. Pictures are written into a temporary folder, and errors go to the recording host's report
 * list rather than to dialogs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ExtTestSupport.h"
#include "TempDir.h"
#include "data/TiXmlDocument.h"
#include "ext/ImageSet.h"

namespace {

using namespace Lumo::Ext;

class ImageSetTest : public ::testing::Test {
protected:
    // Reads the set element from XML text; the picture names "$" stand for the
    // test's folder.
    std::unique_ptr<ImageSet> Read(std::string xml) {
        // Replaces every '$' with the folder path, searching again from the start after each
        // replacement.
        for (size_t at = xml.find('$'); at != std::string::npos; at = xml.find('$')) {
            xml.replace(at, 1, mFolder.Path().string());
        }
        Lumo::TiXmlDocument document(false);
        document.Parse(xml.c_str());
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        // The caller owns the returned set; a null result means the manager rejected the element.
        return std::unique_ptr<ImageSet>(mManager.ReadImageSet(*document.RootElement()));
    }

    LumoTest::RecordingExtHost mHost;
    LumoTest::TempDir mFolder;
    // Each test gets a fresh manager, so any totals it keeps across reads start from nothing.
    ImageSetManager mManager;
};

TEST_F(ImageSetTest, AGridIsNumberedDownEachColumn) {
    LumoTest::WritePicture(mFolder / "grid.png", 64, 96, [](int, int) { return 0xFF000000u; });
    // Two columns by three rows on a 64 by 96 picture make 32 by 32 cells. Numbering starts at 1
    // and runs down column 0 (cell1 to cell3) before column 1.
    auto set = Read(R"(<imageset name="g"><texture location="$/grid.png" format="plain"
        prefix="cell" cols="2" rows="3"/></imageset>)");
    ASSERT_NE(set, nullptr);
    const Lumo::Rect expected[] = {{0, 0, 32, 32},  {0, 32, 32, 32},  {0, 64, 32, 32},
                                   {32, 0, 32, 32}, {32, 32, 32, 32}, {32, 64, 32, 32}};
    for (int i = 0; i < 6; ++i) {
        ImageSetImage* image = set->FindImage("cell" + std::to_string(i + 1));
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(image->mRect, expected[i]) << i;
    }
    // Six cells give names up to cell6 only.
    EXPECT_EQ(set->FindImage("cell7"), nullptr);
}

TEST_F(ImageSetTest, ImagesWithoutAFullRectangleCoverThePicture) {
    LumoTest::WritePicture(mFolder / "p.png", 40, 30, [](int, int) { return 0xFF000000u; });
    // A plain texture with a prefix but no rows or cols becomes one image, whole1, that covers the
    // whole picture.
    auto set = Read(R"(<imageset name="s">
        <texture location="$/p.png" format="plain" prefix="whole"/>
        <texture location="$/p.png">
          <image name="partial" x="1" y="2" w="3"/>
          <image name="too_big" x="30" y="20" w="50" h="50" snap_x="4" flipped="true"/>
          <image name="partial" x="0" y="0" w="1" h="1"/>
          <image x="0" y="0" w="1" h="1"/>
        </texture></imageset>)");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FindImage("whole1")->mRect, Lumo::Rect(0, 0, 40, 30));
    // The first partial lacks h, so it falls back to the whole picture. The second partial is
    // still stored on the texture, but lookup by name returns the first.
    EXPECT_EQ(set->FindImage("partial")->mRect, Lumo::Rect(0, 0, 40, 30));  // first one read
    // too_big asks for 50 by 50 at (30, 20) in a 40 by 30 picture, which leaves 10 by 10; its snap
    // and flip attributes are kept as given.
    ImageSetImage* big = set->FindImage("too_big");
    EXPECT_EQ(big->mRect, Lumo::Rect(30, 20, 10, 10));  // clipped to the picture
    EXPECT_EQ(big->mSnapX, 4);
    EXPECT_TRUE(big->mFlipped);
    EXPECT_EQ(set->GetTextures()[1]->GetImages().size(), 3u);  // the nameless one is skipped
}

TEST_F(ImageSetTest, SetsWithoutNameAndGridsWithoutPrefix) {
    Lumo::TiXmlDocument document(false);
    document.Parse(R"(<imageset><texture location="x.png"/></imageset>)");
    // A set without a name is rejected without any report.
    EXPECT_EQ(mManager.ReadImageSet(*document.RootElement()), nullptr);
    EXPECT_TRUE(mHost.mReports.empty());

    // The first texture is plain with no prefix and is reported with an empty message. The second
    // names a picture that does not exist, so its size cannot be read. Both textures are left out,
    // but the set itself is still returned.
    auto set = Read(R"(<imageset name="s"><texture location="$/none.png" format="plain"/>
        <texture location="$/none.png" format="plain" prefix="p"/></imageset>)");
    ASSERT_EQ(mHost.mReports.size(), 2u);
    EXPECT_EQ(mHost.mReports[0], "Error: \nContinue?");
    EXPECT_NE(mHost.mReports[1].find("failed to get image dimensions: check if file '"),
              std::string::npos);
    EXPECT_TRUE(set->GetTextures().empty());
}

TEST_F(ImageSetTest, AGridOfTooManyCellsIsReportedAndLeftOut) {
    LumoTest::WritePicture(mFolder / "big.png", 300, 300, [](int, int) { return 0xFF000000u; });
    const struct {
        const char* rows;
        const char* cols;
        size_t images;                     // 0: reported and left out
    } cases[] = {{"100000", "100000", 0},  // the count overflows an int
                 {"2147483647", "2", 0},   // likewise
                 {"301", "1", 0},          // cells less than a pixel high
                 {"1", "301", 0},
                 {"300", "300", 0},  // one pixel each, but far more than any grid needs
                 {"16", "300", 4800}};
    for (const auto& c : cases) {
        // Reports are cleared for each case, so each case expects only its own.
        mHost.mReports.clear();
        auto set = Read(std::string(R"(<imageset name="g"><texture location="$/big.png"
            format="plain" prefix="c" rows=")") +
                        c.rows + "\" cols=\"" + c.cols + "\"/></imageset>");
        ASSERT_NE(set, nullptr);
        // A rejected grid adds no texture and one report naming the problem and the picture; 16
        // rows by 300 columns is accepted with all 4800 cells and no report.
        if (c.images == 0) {
            EXPECT_TRUE(set->GetTextures().empty()) << c.rows << " x " << c.cols;
            ASSERT_EQ(mHost.mReports.size(), 1u) << c.rows << " x " << c.cols;
            EXPECT_NE(mHost.mReports[0].find("too many grid cells"), std::string::npos);
            EXPECT_NE(mHost.mReports[0].find("big.png"), std::string::npos);
        } else {
            ASSERT_EQ(set->GetTextures().size(), 1u);
            EXPECT_EQ(set->GetTextures()[0]->GetImages().size(), c.images);
            EXPECT_TRUE(mHost.mReports.empty());
        }
    }
}

// Each grid cuts up to 65,536 images out of a few bytes of XML: what the
// grids of one reader cut is bounded in bytes, names included, so many grids
// cannot take memory far beyond the files' size. A grid past it is reported
// and left out; the sets read before keep theirs.
TEST_F(ImageSetTest, GridsAreBoundedInTheBytesTheyCutInAll) {
    LumoTest::WritePicture(mFolder / "big.png", 256, 256, [](int, int) { return 0xFF000000u; });
    // A 256 by 256 grid gives 65,536 one-pixel cells, each named by the 200-character prefix plus
    // its number.
    const std::string grid = R"(<imageset name="g"><texture location="$/big.png" format="plain"
        prefix=")" + std::string(200, 'p') +
                             R"(" rows="256" cols="256"/></imageset>)";
    auto first = Read(grid);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetTextures().size(), 1u);
    EXPECT_EQ(first->GetTextures()[0]->GetImages().size(), 65536u);
    EXPECT_TRUE(mHost.mReports.empty());

    // Reading the same grid again with the same manager pushes the total past the bound, so this
    // grid is rejected while the first set keeps its images, up to the one numbered 65536.
    auto second = Read(grid);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->GetTextures().empty());
    ASSERT_EQ(mHost.mReports.size(), 1u);
    EXPECT_NE(mHost.mReports[0].find("too many grid cells in all"), std::string::npos);
    EXPECT_NE(mHost.mReports[0].find("big.png"), std::string::npos);
    EXPECT_NE(first->FindImage(std::string(200, 'p') + "65536"), nullptr);
}

TEST(NamedColorizeTest, OnlyTheExactNamesRecolour) {
    // Only these exact lowercase names after '#' map to presets; a different case or an empty name
    // gives no colouring.
    EXPECT_EQ(NamedColorize("#pink").mHueShift, -28);
    EXPECT_EQ(NamedColorize("#purple").mContrast, 26);
    EXPECT_EQ(NamedColorize("#yellow").mBrightness, -10);
    EXPECT_TRUE(NamedColorize("#Pink").IsNone());
    EXPECT_TRUE(NamedColorize("").IsNone());
}

TEST_F(ImageSetTest, HitTestsSampleFromTheSnapPointAndStayOnThePicture) {
    // Opaque where x + y is even: every sample tells which pixel was read.
    LumoTest::WritePicture(mFolder / "hit.png", 24, 20, [](int x, int y) {
        return (x + y) % 2 == 0 ? 0xFF000000u : 0x00000000u;
    });
    ImageSet set("s");
    ImageSetTexture* texture = set.AddTexture((mFolder / "hit.png").string(), ColorizeParams{});
    // Image a has its snap point at (10, 10) within a rectangle starting at (4, 0), so a hit at
    // (x, y) samples picture pixel (4 + 10 + x, 10 + y). For example, (-10, -10) reads (4, 0),
    // where 4 + 0 is even and the pixel is opaque.
    ImageSetImage* image = texture->AddImage("a", 10, 10, Lumo::Rect(4, 0, 20, 20), false);
    EXPECT_TRUE(image->HitTest(-10, -10, 128));  // pixel (4, 0)
    EXPECT_FALSE(image->HitTest(-9, -10, 128));  // pixel (5, 0)
    EXPECT_TRUE(image->HitTest(9, 9, 128));      // pixel (23, 19)
    // x = -11 and x = 10 fall just left and just right of the 20-wide rectangle, and y = 10 falls
    // just below it; points outside miss even with a threshold of 0.
    EXPECT_FALSE(image->HitTest(-11, 0, 128));
    EXPECT_FALSE(image->HitTest(10, 0, 128));
    EXPECT_FALSE(image->HitTest(0, 10, 0));

    // A rectangle reaching past the picture never samples outside it.
    ImageSetImage* wide = texture->AddImage("wide", 0, 0, Lumo::Rect(20, 0, 40, 20), false);
    // (30, 0) would read picture column 50 of a 24-wide picture, so it misses even at threshold 0.
    EXPECT_FALSE(wide->HitTest(30, 0, 0));

    // When flipped, x is mirrored as width minus x: 0 maps to 20, which is outside, and 1 maps to
    // 19, so (1, 1) reads pixel (19, 1), where 19 + 1 is even.
    ImageSetImage* flipped = texture->AddImage("f", 0, 0, Lumo::Rect(0, 0, 20, 20), true);
    EXPECT_FALSE(flipped->HitTest(0, 0, 0));   // x becomes the width: outside
    EXPECT_TRUE(flipped->HitTest(1, 1, 128));  // pixel (19, 1)
}

TEST_F(ImageSetTest, AMissingPictureIsReportedOnceHoweverOftenItIsHitTested) {
    ImageSet set("s");
    ImageSetTexture* texture =
        set.AddTexture((mFolder / "missing.png").string(), ColorizeParams{});
    ImageSetImage* image = texture->AddImage("a", 0, 0, Lumo::Rect(0, 0, 8, 8), false);
    // The first hit test tries to load the missing picture and reports the failure, with however
    // many reports that takes.
    EXPECT_FALSE(image->HitTest(1, 1, 0));
    const size_t reportsOfOneFailure = mHost.mReports.size();
    EXPECT_GT(reportsOfOneFailure, 0u);
    for (int frame = 0; frame < 50; ++frame) {
        EXPECT_FALSE(image->HitTest(1, 1, 0));
    }
    // Fifty more hit tests neither load the picture again nor add reports.
    EXPECT_EQ(mHost.mLoads, 1);
    EXPECT_EQ(mHost.mReports.size(), reportsOfOneFailure);
}

}  // namespace
