/*
 * Tests the player-name rule and its uses. A valid name is one to eight ASCII letters, digits,
 * underscores or Cyrillic letters U+0410 to U+044F. UTF-8 conversion round-trips every allowed
 * character and clears the output on failure. PlayerFilePath joins a folder ending in "/", the
 * name and an extension, but only for a valid name.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/profile/PlayerName.h"

namespace {

using Lumo::IsValidPlayerName;
using Lumo::PlayerNameFromUtf8;
using Lumo::PlayerNameToUtf8;
using Lumo::kMaxPlayerNameLength;
using Lumo::PlayerFilePath;

// U+0409 and U+0450 lie just outside the accepted Cyrillic range, so they are rejected.
TEST(PlayerName, OneToEightLettersDigitsUnderscoresOrCyrillicLetters) {
    const struct {
        const wchar_t* name;
        bool valid;
    } cases[] = {
        {L"Tester", true},   {L"a", true},          {L"Ab_09xyZ", true},  {L"\u0410\u044f", true},
        {L"", false},        {L"NineChars", false}, {L"Tester.x", false}, {L"../x", false},
        {L"a/b", false},     {L"a\\b", false},      {L"a b", false},      {L"\u0409x", false},
        {L"\u0450x", false}, {L"caf\u00e9", false},
    };
    for (const auto& c : cases) {
        const std::wstring name = c.name;
        EXPECT_EQ(IsValidPlayerName(name), c.valid) << PlayerNameToUtf8(name);
    }
}

TEST(PlayerName, EveryAllowedCharacterRoundTripsThroughUtf8) {
    std::wstring all;
    // Scanning below 0x500 covers ASCII and the whole accepted Cyrillic range, so the count is the
    // full set of allowed characters.
    for (wchar_t c = 0; c < 0x500; ++c) {
        if (IsValidPlayerName(std::wstring(1, c))) {
            all.push_back(c);
        }
    }
    ASSERT_EQ(all.size(), 26u + 26u + 10u + 1u + 64u);
    // Splitting into chunks of the longest allowed length keeps every name valid; only the last
    // chunk is shorter.
    for (size_t at = 0; at < all.size(); at += kMaxPlayerNameLength) {
        const std::wstring name = all.substr(at, kMaxPlayerNameLength);
        std::wstring back;
        ASSERT_TRUE(PlayerNameFromUtf8(PlayerNameToUtf8(name), back));
        EXPECT_EQ(back, name);
    }
    std::wstring name = L"keep";
    // These inputs are empty, contain a dot, end in a cut-off sequence, pair a lead byte with a
    // non-continuation byte, or are valid UTF-8 for characters outside the rule.
    for (const char* text : {"", "Tester.x", "\xd0", "\xd0\x41", "\xe2\x82\xac", "\xc3\xa9"}) {
        EXPECT_FALSE(PlayerNameFromUtf8(text, name)) << text;
        EXPECT_EQ(name, L"");
    }
}

TEST(PlayerName, FilePathsStayInTheFolder) {
    std::string path;
    EXPECT_TRUE(PlayerFilePath("/data/", L"Tester", ".pfl", path));
    EXPECT_EQ(path, "/data/Tester.pfl");
    EXPECT_FALSE(PlayerFilePath("/data/", L"../x", ".pfl", path));
    // On failure the out path is emptied rather than left holding the earlier result.
    EXPECT_EQ(path, "");
    EXPECT_FALSE(PlayerFilePath("", L"Tester", ".pfl", path));
    EXPECT_FALSE(PlayerFilePath("/data", L"Tester", ".pfl", path));
}

}  // namespace
