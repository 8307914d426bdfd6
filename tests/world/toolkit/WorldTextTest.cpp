/*
 * Tests the world's text helpers: token splitting, file base names, blank trimming and number
 * formatting. SplitText appends tokens to a vector the caller already holds, cutting at any of the
 * listed characters.
 */
#include <gtest/gtest.h>

#include "world/toolkit/WorldText.h"

namespace {

using Tokens = std::vector<std::string>;

TEST(WorldTextTest, SplitTextDropsEmptyTokensButKeepsAnEmptyText) {
    struct Case {
        const char* text;
        Tokens expected;
    };
    const Case cases[] = {
        {",a,,b,", {"a", "b"}}, {",,,", {}}, {"", {""}}, {"a", {"a"}}, {"a;b,c", {"a", "b", "c"}}};
    for (const Case& c : cases) {
        // "kept" stays first, which shows that SplitText appends rather than replacing.
        Tokens tokens{"kept"};
        Lumo::SplitText(c.text, tokens, ",;");
        Tokens expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(tokens, expected) << c.text;
    }
}

TEST(WorldTextTest, FileBaseNameTakesTheLastPartWithoutItsExtension) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // Both slash kinds split the path. Only the last extension is cut, and a dot in a directory
    // name is not taken as an extension.
    const Case cases[] = {{"data\\levels\\garden.old.lvl", "garden.old"},
                          {"a/b\\c", "c"},
                          {"plain", "plain"},
                          {"a.b/c", "c"}};
    for (const Case& c : cases) {
        std::string out;
        Lumo::FileBaseName(c.path, out);
        EXPECT_EQ(out, c.expected) << c.path;
    }
}

TEST(WorldTextTest, TrimmingStopsAtALineFeed) {
    // Leading blanks go, while "\r\n" at the end and the space before it stay. A text of blanks
    // alone becomes empty.
    EXPECT_EQ(Lumo::TrimBlanksKeepLineFeeds(" \t x y \r\n"), "x y \r\n");
    EXPECT_EQ(Lumo::TrimBlanksKeepLineFeeds(" \t\r "), "");
}

TEST(WorldTextTest, NumbersAsText) {
    EXPECT_EQ(Lumo::FloatToString(0.5f), "0.5");
    // A whole value keeps its decimal point with no digits after it.
    EXPECT_EQ(Lumo::FloatToString(5.0f), "5.");
    EXPECT_EQ(Lumo::IntToString(-42), "-42");
    EXPECT_EQ(Lumo::IntToGroupedString(1234567), "1,234,567");
    EXPECT_EQ(Lumo::IntToGroupedString(1000), "1,000");
    EXPECT_EQ(Lumo::IntToGroupedString(999), "999");
    EXPECT_EQ(Lumo::IntToGroupedString(0), "0");
    EXPECT_EQ(Lumo::IntToGroupedString(-1234), "-1,234");
}

TEST(WorldTextTest, ResultsAreIndependentValues) {
    // The second call leaves the first result unchanged.
    const std::string first = Lumo::IntToString(1);
    const std::string second = Lumo::IntToString(2);
    EXPECT_EQ(first, "1");
    EXPECT_EQ(second, "2");
}

}  // namespace
