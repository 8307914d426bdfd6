/*
 * Checks conversions between the 1252 code page and wide or UTF-8 text, both ways, and that text
 * the code page cannot hold is refused.
 */
#include <gtest/gtest.h>

#include "platform/text/CodePage.h"

namespace {

using namespace Lumo::Platform;

TEST(CodePage, MapsTheHighControlRangeToItsCharacters) {
    std::wstring wide = Cp1252ToUnicode("\x80\x99\x9f\xe9\x81");
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0], 0x20AC);  // euro sign
    EXPECT_EQ(wide[1], 0x2122);  // trade mark
    EXPECT_EQ(wide[2], 0x0178);
    EXPECT_EQ(wide[3], 0x00E9);
    // A byte with no character in the code page maps to the same code point and back again.
    EXPECT_EQ(wide[4], 0x0081);  // undefined byte stays a control character
    std::string back;
    EXPECT_TRUE(UnicodeToCp1252(wide, back));
    EXPECT_EQ(back, "\x80\x99\x9f\xe9\x81");
}

TEST(CodePage, RefusesCharactersOutsideTheCodePage) {
    std::string out = "old";
    EXPECT_FALSE(UnicodeToCp1252(std::wstring(1, wchar_t(0x0100)), out));
    // A refused conversion empties the output rather than keeping its old contents.
    EXPECT_EQ(out, "");
    EXPECT_FALSE(UnicodeToCp1252(std::wstring(1, wchar_t(0x0080)), out));
}

TEST(CodePage, Utf8RoundTrip) {
    EXPECT_EQ(Cp1252ToUtf8("Caf\xe9 \x80"), "Caf\xc3\xa9 \xe2\x82\xac");
    std::string back;
    EXPECT_TRUE(Utf8ToCp1252("Caf\xc3\xa9 \xe2\x82\xac", back));
    EXPECT_EQ(back, "Caf\xe9 \x80");
}

TEST(CodePage, RefusesMalformedOrUnmappableUtf8) {
    std::string out;
    // Each text is either cut short, badly formed, or a character the code page lacks, and each
    // must be refused.
    const char* bad[] = {"\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xff", "\xe4\xb8\xad"};
    for (const char* text : bad)
        EXPECT_FALSE(Utf8ToCp1252(text, out)) << text;
}

}  // namespace
