/*
 * Tests the text helpers: number parsing that reports success and writes the value, one-level XML
 * entity decoding, thousands grouping, byte-wise narrow and wide conversion, ASCII-only case
 * handling, and printf-style formatting into strings of any length.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/TextUtils.h"

namespace {

TEST(ParseInteger, Cases) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Hex takes "0x" or "0X", or only "x" after a minus. A lone "-" or "0x" parses as 0, while
    // leading blanks and stray characters fail.
    const Case cases[] = {
        {"123", true, 123},  {"-42", true, -42},  {"0x1F", true, 31},  {"0X1f", true, 31},
        {"-x10", true, -16}, {"-x1F", true, -31}, {"-0x1F", false, 0}, {"00x5", false, 0},
        {"12a", false, 0},   {"1.5", false, 0},   {"", false, 0},      {"-", true, 0},
        {"0x", true, 0},     {" 1", false, 0},
    };
    for (const Case& c : cases) {
        // Starting from 77 shows that the value is overwritten even when parsing fails, where it
        // becomes 0.
        int value = 77;
        EXPECT_EQ(Lumo::ParseInteger(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ParseInteger, OverlongNumberWrapsInsteadOfOverflowing) {
    int value = 0;
    // Twenty digits exceed int, and the parse still reports success.
    EXPECT_TRUE(Lumo::ParseInteger("99999999999999999999", value));
}

TEST(ParseDouble, Cases) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Only digits, one dot and a leading minus are read. Exponents, a plus sign and a second dot
    // fail, and "." or "-" alone parse as 0.
    const Case cases[] = {
        {"2.5", true, 2.5}, {"-0.25", true, -0.25}, {"1e5", false, 0.0},
        {"+1", false, 0.0}, {"1.2.3", false, 0.0},  {"", false, 0.0},
        {".", true, 0.0},   {"-", true, 0.0},       {"10", true, 10.0},
    };
    for (const Case& c : cases) {
        double value = 9.0;
        EXPECT_EQ(Lumo::ParseDouble(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(DecodeXmlEntities, DecodesOneLevelOnly) {
    EXPECT_EQ(Lumo::DecodeXmlEntities(L"a&lt;b"), L"a<b");
    EXPECT_EQ(Lumo::DecodeXmlEntities(L"&amp;amp;"), L"&amp;");
    EXPECT_EQ(Lumo::DecodeXmlEntities(L"x&cr;y&nbsp;z"), L"x\ny z");
    EXPECT_EQ(Lumo::DecodeXmlEntities(L"&quot;&apos;&gt;"), L"\"'>");
    // An entity name outside the known set, including a known name written in upper case, becomes
    // a bare "&".
    EXPECT_EQ(Lumo::DecodeXmlEntities(L"&copy;2024"), L"&2024");
    EXPECT_EQ(Lumo::DecodeXmlEntities(L"fish & chips"), L"fish & chips");
    EXPECT_EQ(Lumo::DecodeXmlEntities(L"&LT;"), L"&");
}

// An entity runs from its "&" to the first ";" after it, whatever lies
// between (other "&" included); a "&" with no ";" after it stays.
TEST(DecodeXmlEntities, AnAmpersandReachesTheFirstSemicolonAfterIt) {
    // "&amp&lt;x;&gt;" decodes as the unknown "&amp&lt;", giving "&", then the plain "x;", then
    // "&gt;", giving ">".
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"&a &lt;b", L"&b"},    {L"&&lt;", L"&"},   {L"a&b;c&d", L"a&c&d"},
        {L"&lt;&&gt;&", L"<&&"}, {L"&;&", L"&&"},    {L"x&", L"x&"},
        {L"&lt;;&gt;", L"<;>"},  {L"&&&&", L"&&&&"}, {L"&amp&lt;x;&gt;", L"&x;>"},
        {L";;&lt;", L";;<"},
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(Lumo::DecodeXmlEntities(text), decoded) << text;
    }
}

TEST(GroupThousands, Cases) {
    EXPECT_EQ(Lumo::GroupThousands(0), L"0");
    EXPECT_EQ(Lumo::GroupThousands(999), L"999");
    EXPECT_EQ(Lumo::GroupThousands(1000), L"1,000");
    EXPECT_EQ(Lumo::GroupThousands(1234567), L"1,234,567");
    EXPECT_EQ(Lumo::GroupThousands(-1234), L"-1,234");
    // The most negative int keeps all its digits and its sign.
    EXPECT_EQ(Lumo::GroupThousands(-2147483647 - 1), L"-2,147,483,648");
}

TEST(TextConversion, WidensEachByteToItsValue) {
    // 0xE9 and 0xFF become wide characters of the same value, not sign-extended ones.
    std::string narrow = "A\xE9\xFF";
    std::wstring wide = Lumo::WidenText(narrow);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[1], 0xE9);
    EXPECT_EQ(wide[2], 0xFF);
    EXPECT_EQ(Lumo::NarrowText(wide), narrow);
}

TEST(TextConversion, NarrowingACharacterAbove255GivesEmpty) {
    // One character above 255 empties the whole result rather than dropping that character, and
    // WideToStringCopy replaces the old content.
    EXPECT_EQ(Lumo::NarrowText(std::wstring(L"abc") + wchar_t(0x20AC)), "");
    std::string out = "old";
    Lumo::WideToStringCopy(std::wstring(1, wchar_t(0x100)), out);
    EXPECT_EQ(out, "");
}

TEST(TextUtils, CaseAndTrim) {
    // Bytes above 127 keep their value, since only ASCII letters change case.
    EXPECT_EQ(Lumo::UpperCaseCopy("abC\xe9"), "ABC\xe9");
    EXPECT_EQ(Lumo::LowerCaseCopy("ABc\xc9"), "abc\xc9");
    EXPECT_EQ(Lumo::TrimBlanks("  \t a b \r\n"), "a b");
    EXPECT_EQ(Lumo::TrimBlanks(" \t "), "");
}

TEST(StrFindNoCase, Cases) {
    EXPECT_EQ(Lumo::StrFindNoCase("Radeon 9800", "RADEON"), 0);
    EXPECT_EQ(Lumo::StrFindNoCase("ATI Radeon", "radeon"), 4);
    // An empty needle is found at 0 in a non-empty text but not in an empty one.
    EXPECT_EQ(Lumo::StrFindNoCase("abc", ""), 0);
    EXPECT_EQ(Lumo::StrFindNoCase("", ""), -1);
    EXPECT_EQ(Lumo::StrFindNoCase("abc", "abcd"), -1);
    EXPECT_EQ(Lumo::StrFindNoCase("abc", "x"), -1);
}

TEST(NoCaseLess, OrdersWithoutCase) {
    Lumo::NoCaseLess less;
    EXPECT_FALSE(less("Init", "INIT"));
    EXPECT_FALSE(less("INIT", "init"));
    EXPECT_TRUE(less("apple", "Banana"));
    // A prefix orders before the longer string.
    EXPECT_TRUE(less("ab", "ABC"));
}

TEST(CompareIgnoringCase, FoldsOnlyTheAsciiLetters) {
    EXPECT_EQ(Lumo::CompareIgnoringCase(L"ANN", L"Ann"), 0);
    EXPECT_LT(Lumo::CompareIgnoringCase(L"ann", L"Bob"), 0);
    EXPECT_LT(Lumo::CompareIgnoringCase(L"An", L"ANN"), 0);
    EXPECT_GT(Lumo::CompareIgnoringCase(L"ann_", L"ANN"), 0);
    // Cyrillic letters keep their case: U+0410 and U+0430 differ.
    EXPECT_NE(Lumo::CompareIgnoringCase(L"\u0410", L"\u0430"), 0);
}

TEST(FormatString, ShortAndLongTexts) {
    EXPECT_EQ(Lumo::FormatString("%d-%s", 42, "x"), "42-x");
    std::string longText(5000, 'q');
    EXPECT_EQ(Lumo::FormatString("<%s>", longText.c_str()), "<" + longText + ">");
    EXPECT_EQ(Lumo::FormatWideString(L"%d %ls", 7, L"seven"), L"7 seven");
    std::wstring longWide(3000, L'w');
    EXPECT_EQ(Lumo::FormatWideString(L"[%ls]", longWide.c_str()), L"[" + longWide + L"]");
}

}  // namespace
