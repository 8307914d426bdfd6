#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "render/DDImage.h"
#include "render/FontData.h"

namespace {

class FontDataTest : public ::testing::Test {
protected:
    // Loads a descriptor through the application; true when it loaded cleanly.
    bool Load(const std::string& text) {
        std::string path = (mDir / "fonts" / "font.txt").string();
        LumoTest::WriteFile(path, text);
        if (mData != nullptr)
            mData->Release();
        mData = new Lumo::FontData();
        mData->AddRef();
        mData->Load(&mApp, path);
        return mData->mInitialized;
    }
    void TearDown() override {
        if (mData != nullptr)
            mData->Release();
    }
    Lumo::FontLayer& Layer(const std::string& name) { return *mData->mFontLayerMap.at(name); }
    // The descriptor does not load, and its first error names the file and
    // the reason; a command whose parameter fails adds "Invalid Paramater
    // Type" as a second report.
    void ExpectRefused(const std::string& text, const char* reason, size_t reports = 1) {
        mApp.mFatalErrors.clear();
        EXPECT_FALSE(Load(text));
        ASSERT_EQ(mApp.mFatalErrors.size(), reports);
        const std::string& error = mApp.mFatalErrors[0];
        EXPECT_EQ(
            error.rfind("Font Descriptor Error in " + (mDir / "fonts" / "font.txt").string(), 0),
            0u)
            << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }

    LumoTest::TempDir mDir;
    LumoTest::FatalBoxApp mApp;
    Lumo::FontData* mData = nullptr;
};

TEST_F(FontDataTest, CommandNamesIgnoreCase) {
    ASSERT_TRUE(Load("createlayer Main; LAYERSETASCENT main 7; LayerSetSpacing MAIN 2"));
    EXPECT_EQ(Layer("MAIN").mAscent, 7);
    EXPECT_EQ(Layer("MAIN").mSpacing, 2);
}

TEST_F(FontDataTest, HorizontalSpanRectangles) {
    ASSERT_TRUE(Load("CreateHorzSpanRectList Digits (0 0 100 20) (10 12 10)"));
    EXPECT_EQ(Lumo::DescParser::ElementText(*mData->LookupDefine("digits")),
              "((0, 0, 10, 20), (10, 0, 12, 20), (22, 0, 10, 20))");
}

TEST_F(FontDataTest, DefineRefusesLiteralNamesAndKeepsTheLastValue) {
    EXPECT_FALSE(Load("Define 12 (1)"));
    EXPECT_FALSE(Load("Define 'x' (1)"));
    ASSERT_TRUE(Load("Define Size 1; Define size 2; Define Copy SIZE"));
    EXPECT_EQ(Lumo::DescParser::ElementText(*mData->LookupDefine("SIZE")), "2");
    EXPECT_EQ(Lumo::DescParser::ElementText(*mData->LookupDefine("copy")), "2");
}

TEST_F(FontDataTest, CharWidthsApplyGoodEntriesAndRefuseMismatchedLists) {
    EXPECT_FALSE(Load("CreateLayer M; LayerSetCharWidths M ('a' 'b' 'c') (1 2)"));
    EXPECT_EQ(Layer("M").mGlyphs['a'].mWidth, 0);
    EXPECT_NE(mApp.mFatalErrors.back().find("List Size Mismatch"), std::string::npos);

    EXPECT_FALSE(Load("CreateLayer M; LayerSetCharWidths M ('a' 'ab' 'c') (1 2 3)"));
    EXPECT_EQ(Layer("M").mGlyphs['a'].mWidth, 1);
    EXPECT_EQ(Layer("M").mGlyphs['c'].mWidth, 3);
    EXPECT_NE(mApp.mFatalErrors.back().find("Invalid Paramater Type"), std::string::npos);
}

TEST_F(FontDataTest, IntegersAreNotResolvedThroughDefines) {
    EXPECT_FALSE(Load("Define H 5; CreateLayer M; LayerSetHeight M H"));
}

TEST_F(FontDataTest, DrawModeIsZeroOrOne) {
    ASSERT_TRUE(Load("CreateLayer M; LayerSetDrawMode M 1"));
    EXPECT_EQ(Layer("M").mDrawMode, 1);
    ASSERT_TRUE(Load("CreateLayer M; LayerSetDrawMode M 0"));
    EXPECT_FALSE(Load("CreateLayer M; LayerSetDrawMode M 2"));
}

TEST_F(FontDataTest, Colours) {
    ASSERT_TRUE(
        Load("CreateLayer M; LayerSetColorMult M (1 0.5 0 1); LayerSetColorAdd M 16711680"));
    EXPECT_EQ(Layer("M").mColorMult, Lumo::Color(255, 127, 0, 255));
    EXPECT_EQ(Layer("M").mColorAdd, Lumo::Color(255, 0, 0, 255));
    EXPECT_FALSE(Load("CreateLayer M; LayerSetColorMult M (1 0.5 0)"));
}

TEST_F(FontDataTest, KerningKeepsTheLowByteSigned) {
    ASSERT_TRUE(Load("CreateLayer M; LayerSetKerningPairs M ('AV' 'To') (-3 300)"));
    EXPECT_EQ(Layer("M").mGlyphs['A'].mKerningOffsets['V'], -3);
    EXPECT_EQ(Layer("M").mGlyphs['T'].mKerningOffsets['o'], 44);
}

TEST_F(FontDataTest, ImageMapNeedsTheLayerImage) {
    EXPECT_FALSE(Load("CreateLayer M; LayerSetImageMap M ('a') ((0 0 1 1))"));
    ASSERT_EQ(mApp.mFatalErrors.size(), 1u);
    EXPECT_EQ(mApp.mFatalErrors[0],
              "Font Descriptor Error in " + (mDir / "fonts" / "font.txt").string() +
                  "\r\nLayer image not set on Line 1:\r\n\r\nLayerSetImageMap M ('a') ((0 0 1 1))");
}

TEST_F(FontDataTest, ImageMapRectanglesStayInsideTheImage) {
    std::filesystem::create_directories(mDir / "fonts");
    LumoTest::WriteWhiteStrip(mDir / "fonts" / "strip.png", 20, 10);
    ASSERT_TRUE(
        Load("CreateLayer M; LayerSetImage M 'strip.png';\n"
             "LayerSetImageMap M ('a' 'b') ((0 0 10 10) (10 0 10 8))"));
    EXPECT_EQ(Layer("M").mGlyphs['b'].mImageRect, Lumo::Rect(10, 0, 10, 8));
    EXPECT_EQ(Layer("M").mDefaultHeight, 10);
    EXPECT_FALSE(
        Load("CreateLayer M; LayerSetImage M 'strip.png';\n"
             "LayerSetImageMap M ('a' 'b') ((0 0 10 10) (11 0 10 8))"));
    EXPECT_EQ(Layer("M").mGlyphs['a'].mImageRect, Lumo::Rect(0, 0, 10, 10));
    EXPECT_NE(mApp.mFatalErrors.back().find("Image rectangle out of bounds on Line 2:"),
              std::string::npos);
    EXPECT_FALSE(Load("CreateLayer M; LayerSetImage M 'missing.png'"));
    EXPECT_NE(mApp.mFatalErrors.back().find("Failed to Load Image"), std::string::npos);
}

TEST_F(FontDataTest, ErrorsOfTheDescriptorLanguageReachTheFatalBox) {
    EXPECT_FALSE(Load("CreateLayer M;\n\nLayerSetAscent M (1"));
    ASSERT_EQ(mApp.mFatalErrors.size(), 1u);
    EXPECT_NE(mApp.mFatalErrors[0].find("\r\nUnterminated List on Line 3:\r\n\r\n"),
              std::string::npos);
}

TEST_F(FontDataTest, ASecondLayerOfTheSameNameIsReportedAndReadingGoesOn) {
    EXPECT_FALSE(Load("CreateLayer M; CreateLayer m; LayerSetAscent M 3; NoSuchCommand"));
    EXPECT_EQ(mData->mFontLayerList.size(), 2u);
    EXPECT_EQ(mData->mFontLayerList.front().mAscent, 3);
    ASSERT_EQ(mApp.mFatalErrors.size(), 2u);
    EXPECT_NE(mApp.mFatalErrors[0].find("Layer Already Exists"), std::string::npos);
    EXPECT_NE(mApp.mFatalErrors[1].find("Unknown Command"), std::string::npos);
}

TEST_F(FontDataTest, UndefinedLayerIsReportedTwice) {
    EXPECT_FALSE(Load("LayerSetAscent Nope 3"));
    ASSERT_EQ(mApp.mFatalErrors.size(), 2u);
    EXPECT_NE(mApp.mFatalErrors[0].find("Undefined Layer"), std::string::npos);
    EXPECT_NE(mApp.mFatalErrors[1].find("Invalid Paramater Type"), std::string::npos);
}

TEST_F(FontDataTest, LoadsOnlyOnce) {
    ASSERT_TRUE(Load("SetDefaultPointSize 12"));
    EXPECT_FALSE(mData->Load(&mApp, "other.txt"));
    EXPECT_EQ(mData->mDefaultPointSize, 12);
}

// Definitions that name definitions are bounded in size and in depth: a few
// hundred bytes cannot grow into millions of elements, nor one name into a
// list nested past the reader's bound.
TEST_F(FontDataTest, DefinitionsAreBoundedInSizeAndDepth) {
    std::string doubling = "Define A0 (1 1);";
    for (int i = 1; i <= 16; ++i) {
        const std::string previous = "A" + std::to_string(i - 1);
        doubling += "Define A" + std::to_string(i) + " (" + previous + " " + previous + ");";
    }
    // Each name in turn wraps the other once more.
    std::string selfNesting = "Define A (1);";
    for (int i = 0; i < 100; ++i) {
        selfNesting += "Define B (A); Define A (B);";
    }
    std::string wideSpans = "Define W (";
    for (int i = 0; i < 4000; ++i) {
        wideSpans += "1 ";
    }
    wideSpans += "); CreateHorzSpanRectList S (0 0 10 10) W";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {doubling, "List Too Large"},
        {selfNesting, "List Nested Too Deeply"},
        {wideSpans, "List Too Large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ExpectRefused(c.text, c.error);
    }
    // What was defined within the bounds stays.
    ASSERT_TRUE(Load(doubling.substr(0, doubling.find("Define A13"))));
    EXPECT_EQ(static_cast<const Lumo::ListDataElement*>(mData->LookupDefine("A12"))
                  ->mElementVector.size(),
              2u);
}

// Each definition keeps its own copy of what it names, so what one descriptor
// keeps is bounded in all: a short line naming a large list cannot store it
// again and again, nor can tags or layers pile up without end.
TEST_F(FontDataTest, WhatOneDescriptorKeepsIsBoundedInAll) {
    // Twelve doublings make a list just inside the bound of one list.
    std::string large = "Define A0 (1 1);";
    for (int i = 1; i <= 12; ++i) {
        const std::string previous = "A" + std::to_string(i - 1);
        large += "Define A" + std::to_string(i) + " (" + previous + " " + previous + ");";
    }
    std::string copies = large;
    std::string listCopies = large;
    for (int i = 0; i < 1000; ++i) {
        copies += "Define B" + std::to_string(i) + " A12;";
        listCopies += "Define B" + std::to_string(i) + " (A11 A11);";
    }
    // A flat list of 3,000 numbers.
    std::string flat = "Define W (";
    for (int i = 0; i < 3000; ++i)
        flat += "1 ";
    flat += ");";
    std::string spans = flat;
    for (int i = 0; i < 100; ++i)
        spans += "CreateHorzSpanRectList S" + std::to_string(i) + " (0 0 10 10) W;";
    std::string tags = flat + "CreateLayer M;";
    for (int i = 0; i < 100; ++i)
        tags += "LayerRequireTags M W;";
    std::string layerCopies = flat + "CreateLayer M; LayerExcludeTags M W;";
    for (int i = 0; i < 100; ++i)
        layerCopies += "CreateLayerFrom C" + std::to_string(i) + " M;";
    std::string layers;
    for (int i = 0; i < 1000; ++i)
        layers += "CreateLayer L" + std::to_string(i) + ";";
    const struct {
        const char* shape;
        std::string text;
        const char* error;
    } cases[] = {
        {"copies of a large definition", copies, "Descriptor Too Large"},
        {"large lists resolved anew", listCopies, "Descriptor Too Large"},
        {"span lists", spans, "Descriptor Too Large"},
        {"tags", tags, "Descriptor Too Large"},
        {"copied layers", layerCopies, "Descriptor Too Large"},
        {"layers", layers, "Too Many Layers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        ExpectRefused(c.text, c.error);
    }

    // A definition given again gives back what its earlier value took.
    std::string redefined = large;
    for (int i = 0; i < 1000; ++i)
        redefined += "Define B A12; CreateHorzSpanRectList S (0 0 10 10) (1 2 3);";
    EXPECT_TRUE(Load(redefined)) << (mApp.mFatalErrors.empty() ? "" : mApp.mFatalErrors.back());
    // Two copies of the largest list still fit beside the lists they came from.
    EXPECT_TRUE(Load(large + "Define B0 A12; Define B1 A12;"));
    // A definition never changes, so a copy shares the value it names: a line
    // of a few bytes costs no walk over thousands of elements. It still
    // counts in full, as the refusals above show.
    EXPECT_EQ(mData->LookupDefine("B1"), mData->LookupDefine("A12"));
}

// A bound of elements alone lets each element be large: the bytes of the
// tokens a list resolves to, of what the descriptor keeps and of what its
// commands copy out of definitions are bounded too, so one long token named
// thousands of times is refused before its copies are made.
TEST_F(FontDataTest, LongTokensCountTheirBytes) {
    const std::string token = "Define T '" + std::string(16 * 1024, 'x') + "';";
    // Names of the long token, count times over.
    const auto names = [](int count) {
        std::string list = "(";
        for (int i = 0; i < count; ++i)
            list += "T ";
        return list + ")";
    };
    std::string kept = token;
    for (int i = 0; i < 5; ++i)
        kept += "Define L" + std::to_string(i) + " " + names(60) + ";";
    std::string tags = token + "CreateLayer M;";
    for (int i = 0; i < 5; ++i)
        tags += "LayerRequireTags M " + names(60) + ";";
    // Each statement copies two lists of 16,000 one-character names.
    std::string charMap = "Define F (";
    for (int i = 0; i < 16000; ++i)
        charMap += "'a' ";
    charMap += ");";
    for (int i = 0; i < 300; ++i)
        charMap += "SetCharMap F F;";
    const struct {
        const char* shape;
        std::string text;
        const char* error;
        size_t reports;
    } cases[] = {
        {"one list of a hundred copies", token + "Define L " + names(100), "List Too Large", 1},
        {"lists kept", kept, "Descriptor Too Large", 1},
        {"tags kept", tags, "Descriptor Too Large", 1},
        {"lists copied again and again", charMap, "Descriptor Too Large", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        ExpectRefused(c.text, c.error, c.reports);
    }
    // Within the bounds such lists still load and mean what they say.
    ASSERT_TRUE(Load(token + "Define L0 " + names(60) + "; Define L1 " + names(60) + ";"))
        << (mApp.mFatalErrors.empty() ? "" : mApp.mFatalErrors.back());
    EXPECT_EQ(
        static_cast<const Lumo::ListDataElement*>(mData->LookupDefine("L1"))->mElementVector.size(),
        60u);
    ASSERT_TRUE(Load(charMap.substr(0, charMap.find("SetCharMap")) + "SetCharMap F F;"));
}

TEST_F(FontDataTest, OlderStripAndWidthsForm) {
    LumoTest::WriteFile(mDir / "widths.txt", "4 9\nA 5 B 6\nc 7");
    auto* strip = new Lumo::DDImage();
    strip->SetSize(18, 11);
    Lumo::ImageHandle handle;
    handle.mOwnsUnshared = true;
    handle.AssignUnshared(strip);
    Lumo::FontData* data = new Lumo::FontData();
    data->AddRef();
    ASSERT_TRUE(data->LoadFromImage(handle, (mDir / "widths.txt").string()));
    EXPECT_TRUE(data->mInitialized);
    Lumo::FontLayer& layer = data->mFontLayerList.front();
    EXPECT_EQ(layer.mAscent, 9);
    EXPECT_EQ(layer.mGlyphs[' '].mWidth, 4);
    EXPECT_EQ(layer.mGlyphs['B'].mImageRect, Lumo::Rect(5, 0, 6, 11));
    EXPECT_EQ(layer.mGlyphs['c'].mImageRect, Lumo::Rect(11, 0, 7, 11));
    EXPECT_EQ(data->mCharMap['a'], 'A');
    EXPECT_EQ(data->mCharMap['C'], 'c');
    EXPECT_EQ(data->mCharMap['D'], 'D');
    data->Release();

    Lumo::FontData* missing = new Lumo::FontData();
    missing->AddRef();
    EXPECT_FALSE(missing->LoadFromImage(handle, (mDir / "none.txt").string()));
    EXPECT_FALSE(missing->mInitialized);
    missing->Release();
}

// Every glyph of a widths file must lie inside the strip: a negative width, or
// widths whose sum passes the strip's right edge (or the range of an int), are
// refused with an error naming the file.
TEST_F(FontDataTest, WidthsThatDoNotFitTheStripAreRefused) {
    const struct {
        const char* widths;
        const char* error;
    } cases[] = {
        {"4 9\nA 5 B -6 c 7", "Negative Width -6 of Character 'B'"},
        {"4 9\nA 5 B 6 c 8", "Character 'c' Reaches Past the Image"},
        {"4 9\nA 2000000000 B 2000000000", "Character 'A' Reaches Past the Image"},
        {"4 9\nA 10 B 99999999999999999999", "Character 'B' Reaches Past the Image"},
    };
    const std::filesystem::path path = mDir / "widths.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widths);
        LumoTest::WriteFile(path, c.widths);
        auto* strip = new Lumo::DDImage(static_cast<Lumo::RenderHost*>(&mApp));
        strip->SetSize(18, 11);
        Lumo::ImageHandle handle;
        handle.mOwnsUnshared = true;
        handle.AssignUnshared(strip);
        Lumo::FontData* data = new Lumo::FontData();
        data->AddRef();
        mApp.mFatalErrors.clear();
        EXPECT_TRUE(data->LoadFromImage(handle, path.string()));
        EXPECT_FALSE(data->mInitialized);
        ASSERT_EQ(mApp.mFatalErrors.size(), 1u);
        EXPECT_EQ(mApp.mFatalErrors[0],
                  "Font Descriptor Error in " + path.string() + "\r\n" + c.error);
        data->Release();
    }
}

}  // namespace
