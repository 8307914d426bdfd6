/*
 * Checks Color construction and arithmetic: defaults, named colours, packed ARGB, SetFromInt,
 * clamped addition and Opaque.
 */
#include <gtest/gtest.h>

#include "render/Color.h"

namespace Lumo {
namespace {

TEST(ColorTest, DefaultIsOpaqueBlack) {
    Color c;
    EXPECT_EQ(c, Color(0, 0, 0, 255));
    EXPECT_EQ(Color::Black, Color(0, 0, 0, 255));
    EXPECT_EQ(Color::White, Color(255, 255, 255, 255));
}

TEST(ColorTest, PackedWithZeroAlphaByteReadsBackOpaque) {
    // The packed constructor reads a zero alpha byte as opaque, so 0x00102030 equals 0xFF102030.
    Color c(0x00102030u);
    EXPECT_EQ(c, Color(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(c, Color(0xFF102030u));
    EXPECT_EQ(c.ToPackedArgb(), 0xFF102030u);
}

TEST(ColorTest, PackedKeepsPartialAlpha) {
    EXPECT_EQ(Color(0x80102030u), Color(16, 32, 48, 128));
}

TEST(ColorTest, SetFromIntKeepsZeroAlpha) {
    Color c;
    // SetFromInt, unlike the packed constructor, keeps a zero alpha byte.
    c.SetFromInt(0x00102030u);
    EXPECT_EQ(c, Color(16, 32, 48, 0));
    EXPECT_EQ(c.ToPackedArgb(), 0x00102030u);
}

TEST(ColorTest, SumClampsEachComponent) {
    // Each component is clamped to 0..255: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(Color(200, 100, 0, 255) + Color(100, 200, -5, 10), Color(255, 255, 0, 255));
}

TEST(ColorTest, OpaqueKeepsChannelsAndSetsAlpha) {
    EXPECT_EQ(Color::Opaque(Color(1, 2, 3, 4)), Color(1, 2, 3, 255));
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
}

}  // namespace
}  // namespace Lumo
