// A font whose point size differs from a layer's draws that layer's glyphs
// into a strip of its own: the strip is laid out from the glyph rectangles
// and paid from the load before it is made, and so is every copy of it.
#include <gtest/gtest.h>

#include <string>

#include "FontTestSupport.h"
#include "data/DataLoad.h"
#include "render/FontData.h"
#include "render/Image.h"
#include "render/ImageFont.h"

namespace {

// The white 40 x 20 strip picture.
constexpr uint64_t kPictureBytes = 40 * 20 * 4;
// Three glyphs drawn for 10 points in a font of 20: 20 + 24 + 20 = 64 pixels
// wide and 40 high once scaled.
constexpr uint64_t kScaledStripBytes = 64 * 40 * 4;

std::string ScaledDescriptor(int fontPoints) {
    return "SetDefaultPointSize " + std::to_string(fontPoints) +
           "; CreateLayer Main; LayerSetImage Main 'strip.png'; LayerSetPointSize Main 10;"
           "LayerSetImageMap Main ('A' 'B' 'V') ((0 0 10 20) (10 0 12 20) (22 0 10 20));"
           "LayerSetCharWidths Main ('A' 'B' 'V') (10 12 10);";
}

// 64 glyphs, each mapping all of the picture.
std::string WholePictureGlyphs(const std::string& points) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#";
    std::string chars;
    std::string rects;
    for (char letter : letters) {
        chars += "'" + std::string(1, letter) + "' ";
        rects += "(0 0 40 20) ";
    }
    return points +
           "CreateLayer Main; LayerSetImage Main 'strip.png'; LayerSetPointSize Main 10;"
           "LayerSetImageMap Main (" +
           chars + ") (" + rects + ");";
}

using ScaledStripsPaidTest = LumoTest::WhiteStripFontTest;

TEST_F(ScaledStripsPaidTest, AScaledStripIsPaidFromItsGlyphRectanglesBeforeItIsMade) {
    Lumo::DataLoadScope load(Lumo::LoadBounds{0, 0, kPictureBytes + kScaledStripBytes});
    auto font = MakeFont(ScaledDescriptor(20));
    EXPECT_FALSE(font->mStripsRefused);
    ASSERT_EQ(font->mActiveLayerList.size(), 1u);
    const Lumo::Image* strip = font->mActiveLayerList.front().mScaledImage;
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetWidth(), 64);
    EXPECT_EQ(strip->GetHeight(), 40);
    EXPECT_EQ(load.Load().MadeBytesPaid(Lumo::Made::FontStrips), kScaledStripBytes);
    EXPECT_EQ(load.Load().MadeBytesPaid(Lumo::Made::Pictures), kPictureBytes);
}

// A byte short: no strip, the layer draws nothing, and the font says so;
// what it measures does not change.
TEST_F(ScaledStripsPaidTest, AStripTheLoadCannotPayForIsNotMade) {
    Lumo::DataLoadScope load(Lumo::LoadBounds{0, 0, kPictureBytes + kScaledStripBytes - 1});
    auto font = MakeFont(ScaledDescriptor(20));
    EXPECT_TRUE(font->mStripsRefused);
    ASSERT_EQ(font->mActiveLayerList.size(), 1u);
    EXPECT_EQ(font->mActiveLayerList.front().mScaledImage, nullptr);
    EXPECT_EQ(load.Load().MadeBytesPaid(Lumo::Made::FontStrips), 0u);
    EXPECT_EQ(font->MeasureText(L"AB"), 44);
    EXPECT_TRUE(mApp.mFatalErrors.empty());
}

// Glyphs that each map all of the picture, scaled up: a strip of hundreds
// of gigabytes, or wider than an image can be, asked for in a few hundred
// bytes. A font made outside every load pays a load of its own, with the
// default bounds.
TEST_F(ScaledStripsPaidTest, GlyphRectanglesAskingForTooMuchMakeNoStrip) {
    for (const char* points : {"SetDefaultPointSize 10000;", "SetDefaultPointSize 100000000;"}) {
        SCOPED_TRACE(points);
        auto font = MakeFont(WholePictureGlyphs(points));
        EXPECT_TRUE(font->mStripsRefused);
        ASSERT_EQ(font->mActiveLayerList.size(), 1u);
        EXPECT_EQ(font->mActiveLayerList.front().mScaledImage, nullptr);
    }
    // At the layer's own size the glyphs draw from the picture itself.
    auto unscaled = MakeFont(WholePictureGlyphs("SetDefaultPointSize 10;"));
    EXPECT_FALSE(unscaled->mStripsRefused);
}

TEST_F(ScaledStripsPaidTest, EachCopyOfAFontPaysForItsOwnCopyOfTheStrip) {
    Lumo::DataLoadScope load(Lumo::LoadBounds{0, 0, kPictureBytes + 2 * kScaledStripBytes});
    auto font = MakeFont(ScaledDescriptor(20));
    Lumo::ImageFont paid(*font);
    EXPECT_FALSE(paid.mStripsRefused);
    EXPECT_NE(paid.mActiveLayerList.front().mScaledImage, nullptr);
    EXPECT_NE(paid.mActiveLayerList.front().mScaledImage,
              font->mActiveLayerList.front().mScaledImage);
    EXPECT_EQ(load.Load().MadeBytesPaid(Lumo::Made::FontStrips), 2 * kScaledStripBytes);

    std::unique_ptr<Lumo::Font> refused(font->CloneFont());
    auto& refusedFont = static_cast<Lumo::ImageFont&>(*refused);
    EXPECT_TRUE(refusedFont.mStripsRefused);
    ASSERT_EQ(refusedFont.mActiveLayerList.size(), 1u);
    EXPECT_EQ(refusedFont.mActiveLayerList.front().mScaledImage, nullptr);
    EXPECT_EQ(refusedFont.MeasureText(L"AB"), 44);
    EXPECT_EQ(load.Load().MadeBytesPaid(Lumo::Made::FontStrips), 2 * kScaledStripBytes);
}

// A font at its layers' own point size draws from their pictures and pays
// for no strip, made or copied.
TEST_F(ScaledStripsPaidTest, AnUnscaledFontPaysForNoStrip) {
    Lumo::DataLoadScope load(Lumo::LoadBounds{0, 0, kPictureBytes});
    auto font = MakeFont(ScaledDescriptor(10));
    Lumo::ImageFont copy(*font);
    EXPECT_FALSE(font->mStripsRefused);
    EXPECT_FALSE(copy.mStripsRefused);
    EXPECT_EQ(load.Load().MadeBytesPaid(Lumo::Made::FontStrips), 0u);
}

}  // namespace
