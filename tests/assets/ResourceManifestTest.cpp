/*
 * Checks how the resource manager parses manifest files, without loading any resource. Each Parse
 * writes the text to a new numbered file and builds a fresh manager on the shared test host. It
 * answers the manager's error text, empty when the parse succeeded. Error cases compare the
 * message followed by the line-and-file suffix the manager appends. Other tests read the parsed
 * records through FindResource, cast to their type's record. They check defaults, attributes and
 * group membership, and that a name listed by several groups is one record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "TempDir.h"
#include "TestResourceHost.h"
#include "assets/ResourceManager.h"
#include "core/TextUtils.h"

namespace {

using Lumo::ResourceManager;
using LumoTest::TempDir;

class ResourceManifestTest : public ::testing::Test {
protected:
    // Parses the text as a manifest file; answers the manager's error text
    // ("" when it parsed).
    std::string Parse(const std::string& text) {
        // The counter rises before use, so the first file is manifest1.xml. Each parse gets its
        // own file name, which the error suffix then names.
        path = (dir / ("manifest" + std::to_string(++count) + ".xml")).string();
        LumoTest::WriteFile(path, text);
        manager = std::make_unique<ResourceManager>(&host);
        manager->ParseResourcesFile(path);
        return manager->GetErrorText();
    }
    std::string Suffix(int line) {
        return " on Line " + std::to_string(line) + " in File '" + path + "'";
    }

    // Tests call this only for ids their manifest defines. The static_cast assumes the record
    // FindResource returns for ResType_Image is an ImageRes.
    const ResourceManager::ImageRes& Image(const std::string& id) {
        return *static_cast<const ResourceManager::ImageRes*>(
            manager->FindResource(ResourceManager::ResType_Image, id));
    }

    TempDir dir;
    int count = 0;
    std::string path;
    LumoTest::TestResourceHost host;
    std::unique_ptr<ResourceManager> manager;
};

struct ErrorCase {
    const char* what;
    std::string manifest;
    std::string error;  // the text before the line and file
    // The line the suffix names, counted from 1 by newlines in the manifest text.
    int line;
};

// The pieces one after another on one line.
std::string Records(int count, const std::function<std::string(int)>& piece) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece(i);
    }
    return text;
}

TEST_F(ResourceManifestTest, ErrorsNameTheirLineAndFile) {
    const std::vector<ErrorCase> cases = {
        {"group without an id",
         "<ResourceManifest>\n<Resources>\n</Resources>\n</ResourceManifest>", "No id specified.",
         2},
        {"two images with one id",
         "<ResourceManifest><Resources id=\"G\">\n<Image id=\"a\" path=\"x\"/>\n"
         "<Image id=\"a\" path=\"y\"/>\n</Resources></ResourceManifest>",
         "Resource already defined.", 3},
        {"one group listing a name twice",
         "<ResourceManifest><Resources id=\"G\">\n<Image id=\"a\" path=\"x\"/>\n"
         "<Image id=\"a\" path=\"x\"/>\n</Resources></ResourceManifest>",
         "Resource already defined.", 3},
        {"unknown animation type",
         "<ResourceManifest><Resources id=\"G\">\n\n<Image path=\"x\" anim=\"bounce\"/>"
         "</Resources></ResourceManifest>",
         "Invalid animation type.", 3},
        {"system font without a size",
         "<ResourceManifest><Resources id=\"G\">\n<Font id=\"f\" path=\"!sys:Serif\"/>"
         "</Resources></ResourceManifest>",
         "SysFont needs point size", 2},
        {"system font of size 0",
         "<ResourceManifest><Resources id=\"G\"><Font id=\"f\" path=\"!sys:Serif\" size=\"0\"/>"
         "</Resources></ResourceManifest>",
         "SysFont needs point size", 1},
        {"no start tag at all", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n",
         "Expecting ResourceManifest tag", 3},
        {"another root", "<Manifest/>", "Expecting ResourceManifest tag", 1},
        {"another section", "<ResourceManifest>\n<Pictures/></ResourceManifest>",
         "Invalid Section 'Pictures'", 2},
        {"another element in a group",
         "<ResourceManifest><Resources id=\"G\"><Music path=\"m\"/></Resources></ResourceManifest>",
         "Invalid Section 'Music'", 1},
        {"text in the root", "<ResourceManifest>hello</ResourceManifest>",
         "Element Not Expected 'hello'", 1},
        {"text in a group",
         "<ResourceManifest><Resources id=\"G\">hi</Resources></ResourceManifest>",
         "Element Not Expected 'hi'", 1},
        {"child inside a resource",
         "<ResourceManifest><Resources id=\"G\"><Image path=\"x\"><Image path=\"y\"/></Image>"
         "</Resources></ResourceManifest>",
         "Unexpected element found.", 1},
        {"resource without a path",
         "<ResourceManifest><Resources id=\"G\"><Sound id=\"s\"/></Resources></ResourceManifest>",
         "No path specified.", 1},
        {"the reader's own error", "<ResourceManifest>\n<Resources id=\"G\"></Resource>",
         "End 'Resource' Doesn't Match Start 'Resources'", 2},
        // A ceiling before any picture is read: none holds more cels a side.
        {"rows past what any picture holds",
         "<ResourceManifest><Resources id=\"G\">\n<Image path=\"x\" "
         "rows=\"23333333333333333333333333333333333\" cols=\"6\" anim=\"PingPong\"/>"
         "</Resources></ResourceManifest>",
         "Too many cels.", 2},
        {"columns past what any picture holds",
         "<ResourceManifest><Resources id=\"G\"><Image path=\"x\" cols=\"32769\"/>"
         "</Resources></ResourceManifest>",
         "Too many cels.", 1},
        // What the records keep is counted byte by byte: frame tables that
        // a few bytes of cel attributes make, a long default path copied
        // into every record after it.
        {"records whose cels ping-pong through 32,768 frames",
         "<ResourceManifest><Resources id=\"G\">\n" +
             Records(400,
                     [](int i) {
                         return "<Image path=\"a" + std::to_string(i) +
                                "\" rows=\"32768\" anim=\"pingpong\"/>";
                     }) +
             "</Resources></ResourceManifest>",
         "Resource manifest too large.", 2},
        {"records after a long default path",
         "<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"" + std::string(8192, 'd') +
             "\"/>\n" +
             Records(10000, [](int i) { return "<Sound path=\"s" + std::to_string(i) + "\"/>"; }) +
             "</Resources></ResourceManifest>",
         "Resource manifest too large.", 2},
        {"only the first error is kept",
         "<ResourceManifest><Resources id=\"G\">\n<Image path=\"x\" anim=\"no\"/>\n"
         "<Image path=\"x\"/>\n</Resources><Bad/></ResourceManifest>",
         "Invalid animation type.", 2},
    };
    // Every case must both leave its text and set HadError; the text alone would not show the
    // parse failed.
    for (const ErrorCase& c : cases) {
        const std::string error = Parse(c.manifest);
        EXPECT_EQ(error, c.error + Suffix(c.line)) << c.what;
        EXPECT_TRUE(manager->HadError()) << c.what;
    }
}

// A file that cannot be opened gets the path alone, with no line suffix, and the parse answers
// false.
TEST_F(ResourceManifestTest, MissingFileIsNamedWithoutALine) {
    manager = std::make_unique<ResourceManager>(&host);
    EXPECT_FALSE(manager->ParseResourcesFile((dir / "none.xml").string()));
    EXPECT_EQ(manager->GetErrorText(), "Resource file not found: " + (dir / "none.xml").string());
}

// An id made from a path drops the folders and the last extension, then takes the prefix:
// "sub/apple.core.png" becomes "IMAGE_apple.core". Paths starting with "!" are kept as written.
// Defaults set in group A carry into group B, as "IMAGE_plum" shows.
TEST_F(ResourceManifestTest, DefaultsPrefixPathsAndIds) {
    ASSERT_EQ(Parse("<ResourceManifest>\n"
                    "<Resources id=\"A\">\n"
                    "  <SetDefaults path=\"images/\" idprefix=\"IMAGE_\"/>\n"
                    "  <Image path=\"sub/apple.core.png\"/>\n"
                    "  <Image id=\"pear\" path=\"pear\"/>\n"
                    "  <Image id=\"own\" path=\"!program\"/>\n"
                    "</Resources>\n"
                    "<Resources id=\"B\">\n"
                    "  <Image path=\"plum\"/>\n"
                    "  <SetDefaults path=\"sounds\" idprefix=\"SOUND_\\\"/>\n"
                    "  <Sound path=\"click\" volume=\"0.25\" pan=\"-300\"/>\n"
                    "  <Sound id=\"quiet\" path=\"!sounds/quiet\"/>\n"
                    "  <SetDefaults path=\"\"/>\n"
                    "  <Image id=\"root\" path=\"root\"/>\n"
                    "</Resources>\n"
                    "<Resources id=\"A\"><Image id=\"late\" path=\"late\"/></Resources>\n"
                    "<Resources id=\"Empty\"/>\n"
                    "</ResourceManifest>"),
              "");
    EXPECT_EQ(Image("IMAGE_apple.core").mPath, "images/sub/apple.core.png");
    EXPECT_EQ(Image("IMAGE_pear").mPath, "images/pear");
    EXPECT_TRUE(Image("IMAGE_own").mFromProgram);
    EXPECT_EQ(Image("IMAGE_own").mPath, "!program");
    EXPECT_EQ(Image("IMAGE_plum").mResGroup, "B");
    // An empty default path still joins with "/", so "root" becomes "/root".
    EXPECT_EQ(Image("SOUND_root").mPath, "/root");

    auto* click = static_cast<const ResourceManager::SoundRes*>(
        manager->FindResource(ResourceManager::ResType_Sound, "SOUND_click"));
    ASSERT_NE(click, nullptr);
    // "sounds" has no trailing slash, yet the join gives "sounds/click".
    EXPECT_EQ(click->mPath, "sounds/click");
    EXPECT_DOUBLE_EQ(click->mVolume, 0.25);
    EXPECT_EQ(click->mPanning, -300);
    auto* quiet = static_cast<const ResourceManager::SoundRes*>(
        manager->FindResource(ResourceManager::ResType_Sound, "SOUND_quiet"));
    EXPECT_EQ(quiet->mPath, "!sounds/quiet");
    // With no volume attribute, the record's volume is negative.
    EXPECT_LT(quiet->mVolume, 0.0);

    // A group named twice is one group; groups keep their first order.
    EXPECT_EQ(manager->GetGroupIds(), (std::vector<std::string>{"A", "B", "Empty"}));
    std::vector<std::string> idsOfA;
    for (const ResourceManager::BaseRes* res : manager->GetGroupResources("A"))
        idsOfA.push_back(res->mId);
    EXPECT_EQ(idsOfA, (std::vector<std::string>{"IMAGE_apple.core", "IMAGE_pear", "IMAGE_own",
                                                "SOUND_late"}));
    // "A" lists four records, its second section included, but its count leaves out the program
    // picture.
    EXPECT_EQ(manager->GetNumResources("A"), 3);
    EXPECT_EQ(manager->GetNumResources("Empty"), 0);
    // An empty id counts all eight records, the program picture included.
    EXPECT_EQ(manager->GetNumResources(""), 8);
}

// A flag is set by the attribute being there, whatever its value, so a4r4g4b4="0" and
// a8r8g8b8="no" still set it. nopal clears palettizing. Omitted values default to alpha colour
// 0xFFFFFF and one row and column. Numbers read their leading digits, so cols="3x" gives 3. The
// anim type ignores case, and "NONE" stays no animation even with a frame delay.
TEST_F(ResourceManifestTest, ImageAttributes) {
    ASSERT_EQ(Parse("<ResourceManifest><Resources id=\"G\">"
                    "<Image id=\"plain\" path=\"p\"/>"
                    "<Image id=\"flags\" path=\"f\" nopal=\"\" a4r4g4b4=\"0\" a8r8g8b8=\"no\" "
                    "ddsurface=\"x\" minsubdivide=\"1\" nobits=\"\" alphaimage=\"f_a\" "
                    "alphagrid=\"g\" alphacolor=\"ff8000\" variant=\"red\" rows=\"2\" cols=\"3x\"/>"
                    "<Image id=\"anim\" path=\"a\" cols=\"4\" anim=\"LoOp\" framedelay=\"50\" "
                    "perframedelay=\"10,20, 30,x\" framemap=\"3,2,1\" begindelay=\"7\"/>"
                    "<Image id=\"none\" path=\"n\" anim=\"NONE\" framedelay=\"50\"/>"
                    "</Resources></ResourceManifest>"),
              "");
    const ResourceManager::ImageRes& plain = Image("plain");
    EXPECT_TRUE(plain.mPalletize);
    EXPECT_FALSE(plain.mDDSurface || plain.mA4R4G4B4 || plain.mA8R8G8B8 || plain.mPurgeBits);
    EXPECT_EQ(plain.mAlphaColor, 0xFFFFFFu);
    EXPECT_EQ(plain.mRows, 1);
    EXPECT_EQ(plain.mCols, 1);

    const ResourceManager::ImageRes& flags = Image("flags");
    EXPECT_FALSE(flags.mPalletize);
    EXPECT_TRUE(flags.mA4R4G4B4 && flags.mA8R8G8B8 && flags.mDDSurface &&
                flags.mMinimizeSubdivisions && flags.mPurgeBits);
    EXPECT_EQ(flags.mAlphaImage, "f_a");
    EXPECT_EQ(flags.mAlphaGridImage, "g");
    EXPECT_EQ(flags.mAlphaColor, 0xFF8000u);
    EXPECT_EQ(flags.mVariant, "red");
    EXPECT_EQ(flags.mRows, 2);
    EXPECT_EQ(flags.mCols, 3);

    const ResourceManager::ImageRes& anim = Image("anim");
    EXPECT_EQ(anim.mAnimInfo.mAnimType, Lumo::CelAnimation::AnimType_Loop);
    EXPECT_EQ(anim.mAnimInfo.mFrameMap, (std::vector<int>{3, 2, 1}));
    EXPECT_GT(anim.mAnimInfo.mTotalAnimTime, 0);
    EXPECT_EQ(Image("none").mAnimInfo.mAnimType, Lumo::CelAnimation::AnimType_None);
}

// host.is3D is read while parsing, so the same manifest gives opposite results. nobits3d purges
// bits only in 3D mode and nobits2d only in 2D.
TEST_F(ResourceManifestTest, NoBitsFlagsFollowTheDisplayMode) {
    const std::string manifest =
        "<ResourceManifest><Resources id=\"G\"><Image id=\"a\" path=\"a\" nobits3d=\"\"/>"
        "<Image id=\"b\" path=\"b\" nobits2d=\"\"/></Resources></ResourceManifest>";
    host.is3D = false;
    ASSERT_EQ(Parse(manifest), "");
    EXPECT_FALSE(Image("a").mPurgeBits);
    EXPECT_TRUE(Image("b").mPurgeBits);
    host.is3D = true;
    ASSERT_EQ(Parse(manifest), "");
    EXPECT_TRUE(Image("a").mPurgeBits);
    EXPECT_FALSE(Image("b").mPurgeBits);
}

// "!sys:" sets the system-font flag and is stripped from the path. "!ref:" is kept whole as the
// path and is not a system font.
TEST_F(ResourceManifestTest, FontAttributes) {
    ASSERT_EQ(Parse("<ResourceManifest><Resources id=\"G\">"
                    "<Font id=\"sys\" path=\"!sys:DejaVu Sans\" size=\"12\" bold=\"\" shadow=\"\"/>"
                    "<Font id=\"img\" path=\"fonts/a.txt\" image=\"fonts/a.png\" tags=\"x, y\"/>"
                    "<Font id=\"copy\" path=\"!ref:sys\"/>"
                    "</Resources></ResourceManifest>"),
              "");
    auto font = [&](const char* id) {
        return static_cast<const ResourceManager::FontRes*>(
            manager->FindResource(ResourceManager::ResType_Font, id));
    };
    EXPECT_TRUE(font("sys")->mSysFont);
    EXPECT_EQ(font("sys")->mPath, "DejaVu Sans");
    EXPECT_EQ(font("sys")->mSize, 12);
    EXPECT_TRUE(font("sys")->mBold && font("sys")->mShadow);
    EXPECT_FALSE(font("sys")->mItalic || font("sys")->mUnderline);
    EXPECT_EQ(font("img")->mImagePath, "fonts/a.png");
    EXPECT_EQ(font("img")->mTags, "x, y");
    EXPECT_EQ(font("copy")->mPath, "!ref:sys");
    EXPECT_FALSE(font("copy")->mSysFont);
}

// A name that several groups list is one record, listed by each of them.
TEST_F(ResourceManifestTest, ANameListedByTwoGroupsIsOneRecord) {
    ASSERT_EQ(Parse("<ResourceManifest>"
                    "<Resources id=\"Init\"><Image id=\"arbor\" path=\"arbor\" rows=\"2\"/>"
                    "<Image id=\"dog\" path=\"dog\"/></Resources>"
                    "<Resources id=\"Levels\"><Image id=\"arbor\" path=\"arbor\"/></Resources>"
                    "<Resources id=\"Game\"><Image id=\"arbor\" path=\"arbor\"/>"
                    "<Font id=\"f\" path=\"!sys:Serif\" size=\"9\"/></Resources>"
                    "<Resources id=\"More\"><Font id=\"f\" path=\"!sys:Serif\" size=\"9\"/>"
                    "</Resources></ResourceManifest>"),
              "");
    // The record keeps the first group as its own and lists the groups in order of appearance. A
    // later listing without rows is accepted and leaves the first listing's rows of 2 in place.
    // The total of 3 counts arbor, dog and f once each.
    const ResourceManager::ImageRes& arbor = Image("arbor");
    EXPECT_EQ(arbor.mResGroup, "Init");
    EXPECT_EQ(arbor.mListedBy, (std::vector<std::string>{"Init", "Levels", "Game"}));
    EXPECT_EQ(arbor.mRows, 2);
    ASSERT_EQ(manager->GetGroupResources("Levels").size(), 1u);
    EXPECT_EQ(manager->GetGroupResources("Levels")[0], &arbor);
    EXPECT_EQ(manager->GetNumResources(""), 3);
    EXPECT_EQ(manager->FindResource(ResourceManager::ResType_Font, "f")->mListedBy.size(), 2u);

    // Group sections of one name may alternate with others: a record listed
    // twice by one group is found however many groups came between.
    const std::string twice = Parse(
        "<ResourceManifest><Resources id=\"A\"><Image id=\"x\" path=\"x\"/>"
        "</Resources><Resources id=\"B\"><Image id=\"x\" path=\"x\"/></Resources>\n"
        "<Resources id=\"A\"><Image id=\"x\" path=\"x\"/></Resources>"
        "</ResourceManifest>");
    EXPECT_EQ(twice, "Resource already defined." + Suffix(2));

    // Listed again under another path it is a different resource: an error.
    const std::string error = Parse(
        "<ResourceManifest><Resources id=\"A\"><Image id=\"x\" path=\"one\"/></Resources>\n"
        "<Resources id=\"B\"><Image id=\"x\" path=\"two\"/></Resources></ResourceManifest>");
    // Only the path here differs from the first listing, and that alone makes it a different
    // resource.
    EXPECT_EQ(error, "Resource already defined." + Suffix(2));
    // An image and a sound may share an id.
    EXPECT_EQ(Parse("<ResourceManifest><Resources id=\"A\"><Image id=\"x\" path=\"x\"/>"
                    "<Sound id=\"x\" path=\"x\"/></Resources></ResourceManifest>"),
              "");
}

// A picture listed by group after group is checked against its earlier
// listings in one look each, not by walking them all.
TEST_F(ResourceManifestTest, ListingsAreCheckedOneLookEach) {
    const int groups = 5000;
    ASSERT_EQ(Parse("<ResourceManifest>" +
                    Records(groups,
                            [](int i) {
                                return "<Resources id=\"g" + std::to_string(i) +
                                       "\"><Image id=\"p\" path=\"p\"/>"
                                       "</Resources>";
                            }) +
                    "</ResourceManifest>"),
              "");
    EXPECT_EQ(Image("p").mListedBy.size(), static_cast<size_t>(groups));
    // 5000 listings of one name: each listing after the first is checked once, so 4999 checks in
    // all.
    EXPECT_EQ(manager->CountListingsChecked(), static_cast<size_t>(groups - 1));
}

// The path a manifest names is entity-decoded as it is read, each character
// read at most twice: "&" with no ";" after them were searched from each "&"
// to the end of the path, which held start-up for half a minute for a
// megabyte of them.
TEST_F(ResourceManifestTest, APathOfManyAmpersandsDecodesReadingEachCharacterAtMostTwice) {
    // 65536 ampersands, none followed by ";". They stay as they are, so the decoded path keeps its
    // length.
    const std::string ampersands(1 << 16, '&');
    const std::string text = "<ResourceManifest><Resources id=\"A\"><Image id=\"x\" path=\"" +
                             ampersands + "\"/></Resources></ResourceManifest>";
    const uint64_t readBefore = Lumo::XmlEntityCharactersRead();
    EXPECT_EQ(Parse(text), "");
    EXPECT_EQ(Image("x").mPath.size(), ampersands.size());
    // XmlEntityCharactersRead is a running total, so only the growth over this parse is bounded,
    // by twice the manifest's length.
    EXPECT_LE(Lumo::XmlEntityCharactersRead() - readBefore, 2 * text.size());
}

}  // namespace
