// The widths file of the older font form reads as the C library's formatted
// input reads it: numbers with an optional sign, any other byte a character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/GlyphWidths.h"

namespace {

TEST(GlyphWidthsTest, ReadsAsFormattedInputDoes) {
    struct Glyph {
        char character;
        int x;
        int width;
    };
    const struct {
        const char* text;
        bool hasHeader;
        std::vector<Glyph> glyphs;
    } cases[] = {
        {"4 9\nA 5 B 6", true, {{'A', 0, 5}, {'B', 5, 6}}},
        // A width that does not read is 0, and what stopped it is the next character.
        {"4 9 A x B 5", true, {{'A', 0, 0}, {'x', 0, 0}, {'B', 0, 5}}},
        {"4 9 A - 3", true, {{'A', 0, 0}, {'3', 0, 0}}},
        {"4 9 A 2 A 3", true, {{'A', 2, 3}}},
        {"+4\t-9\r\n1 2", true, {{'1', 0, 2}}},
        {"4", false, {}},
        {"x 9 A 1", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Lumo::GlyphWidths widths = Lumo::ReadGlyphWidths(c.text, 100);
        EXPECT_EQ(widths.hasHeader, c.hasHeader);
        EXPECT_TRUE(widths.error.empty()) << widths.error;
        int set = 0;
        for (const auto& glyph : widths.glyphs)
            set += glyph.set ? 1 : 0;
        EXPECT_EQ(set, static_cast<int>(c.glyphs.size()));
        for (const Glyph& expected : c.glyphs) {
            const auto& glyph = widths.glyphs[static_cast<unsigned char>(expected.character)];
            EXPECT_TRUE(glyph.set) << expected.character;
            EXPECT_EQ(glyph.x, expected.x) << expected.character;
            EXPECT_EQ(glyph.width, expected.width) << expected.character;
        }
    }
}

}  // namespace
