/*
 * Tests the text table, which maps a fixed list of IDS_ keys to fixed indexes and fills their
 * texts from the Common, StartLevelDlg and Tutorial sections of an XML file. Each test writes the
 * file into a temporary folder and builds a TextMgr from its path, which reads the texts. The
 * tests check key lookup, which entry wins among sections and duplicates, failure on a missing or
 * broken file, and the published instance.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "game/config/TextMgr.h"

namespace {

using Lumo::TextMgr;

// A text table read from the given file contents.
class TextMgrTest : public ::testing::Test {
protected:
    // The path is always text.xml in the test's own temporary folder, so a second call in the same
    // test overwrites the first file.
    std::string WriteTexts(const std::string& xml) {
        const std::string path = (mDir / "text.xml").string();
        LumoTest::WriteFile(path, xml);
        return path;
    }

    LumoTest::TempDir mDir;
};

// The keys are fixed and not read from the file, which is empty here. The match is exact: an empty
// key, a different case or a trailing space gives kNoKey.
TEST_F(TextMgrTest, KeysAnswerTheirFixedIndexesAndOthersTheEnd) {
    const TextMgr texts(WriteTexts("<Common/>"));
    const struct {
        const char* key;
        unsigned index;
    } cases[] = {
        {"IDS_GT_CLICK_TO_FALLING_LEAF", 0},
        {"IDS_SLDLG_1", 29},
        {"IDS_SLDLG_40", 68},
        {"IDS_OK", 85},
        {"IDS_YOU_NEED_TO_COLLECT_1", 132},
        {"IDS_BENCH_1_DESC", 176},
        {"IDS_GT_BUY_HEATING_LAMP", 238},
        {"IDS_NAME_EMPTY", TextMgr::kNoKey},
        {"IDS_ITEM_HAS_NO_PLACE", TextMgr::kNoKey},
        {"", TextMgr::kNoKey},
        {"IDS_ok", TextMgr::kNoKey},
        {"IDS_OK ", TextMgr::kNoKey},
        {"IDS_SLDLG_41", TextMgr::kNoKey},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts.FindKey(c.key), c.index) << '"' << c.key << '"';
    }
}

TEST_F(TextMgrTest, EveryKeyIsDistinctAndFindsItself) {
    const TextMgr texts(WriteTexts("<Common/>"));
    // GetKey and FindKey invert each other over all kKeyCount indexes, and GetKey past the end
    // returns null.
    for (unsigned index = 0; index < TextMgr::kKeyCount; ++index) {
        const std::string key = texts.GetKey(index);
        EXPECT_EQ(key.rfind("IDS_", 0), 0u) << key;
        EXPECT_EQ(texts.FindKey(key), index) << key;
    }
    EXPECT_EQ(texts.GetKey(TextMgr::kKeyCount), nullptr);
}

// Entries with an unknown id or no id are dropped, and a known key without text reads "". Only an
// index outside the table gives null.
TEST_F(TextMgrTest, TextsComeFromAllThreeSectionsByKey) {
    const TextMgr texts(WriteTexts(R"(<?xml version="1.0"?>
<Common>
  <string id="IDS_OK" text="Fine"/>
  <string id="IDS_GT_BUY_HEATING_LAMP" text="Buy a lamp"/>
  <string id="IDS_NOT_A_KEY" text="dropped"/>
  <string text="no id"/>
  <string id="IDS_CANCEL"/>
</Common>
<StartLevelDlg><string id="IDS_SLDLG_40" text="The last garden"/></StartLevelDlg>
<Tutorial><string id="IDS_GT_TIME" text="Mind the clock"/></Tutorial>
)"));
    EXPECT_STREQ(texts.GetText(85), "Fine");
    EXPECT_STREQ(texts.GetText(238), "Buy a lamp");
    EXPECT_STREQ(texts.GetText(68), "The last garden");
    EXPECT_STREQ(texts.GetText(texts.FindKey("IDS_GT_TIME")), "Mind the clock");
    EXPECT_STREQ(texts.GetText(texts.FindKey("IDS_CANCEL")), "");
    EXPECT_STREQ(texts.GetText(0), "");
    EXPECT_EQ(texts.GetText(TextMgr::kNoKey), nullptr);
    EXPECT_EQ(texts.GetText(100000), nullptr);
    EXPECT_STREQ(texts.GetTextOfKey("IDS_OK"), "Fine");
    EXPECT_EQ(texts.GetTextOfKey("IDS_NOT_A_KEY"), nullptr);
}

// Common is read after Tutorial, so IDS_OK keeps Common's text. Within the first Common a later
// duplicate wins, and the second Common is ignored, leaving IDS_NO empty.
TEST_F(TextMgrTest, CommonIsReadLastAndOnlyItsFirstElementCounts) {
    const TextMgr texts(WriteTexts(R"(
<Common>
  <string id="IDS_OK" text="from Common"/>
  <string id="IDS_YES" text="first"/>
  <string id="IDS_YES" text="second"/>
</Common>
<Tutorial><string id="IDS_OK" text="from Tutorial"/></Tutorial>
<Common><string id="IDS_OK" text="from the second Common"/><string id="IDS_NO" text="No"/></Common>
)"));
    EXPECT_STREQ(texts.GetText(85), "from Common");
    EXPECT_STREQ(texts.GetText(texts.FindKey("IDS_YES")), "second");
    EXPECT_STREQ(texts.GetText(texts.FindKey("IDS_NO")), "");
}

// A missing or unclosed file makes LoadTexts return false and leaves every text as "" rather than
// null.
TEST_F(TextMgrTest, AMissingOrBrokenFileLeavesEveryTextEmpty) {
    const std::string missing = (mDir / "absent.xml").string();
    const std::string broken = WriteTexts("<Common><string id=\"IDS_OK\" text=\"Fine\"/>");
    for (const std::string& path : {missing, broken}) {
        TextMgr texts(path);
        EXPECT_FALSE(texts.LoadTexts(path)) << path;
        for (unsigned index = 0; index < TextMgr::kKeyCount; ++index) {
            ASSERT_STREQ(texts.GetText(index), "") << path << " " << index;
        }
    }
}

// The instance points at the live table and is null once the table leaves scope.
TEST_F(TextMgrTest, TheTableIsPublishedWhileItLives) {
    {
        const TextMgr texts(WriteTexts("<Common/>"));
        EXPECT_EQ(TextMgr::GetInstance(), &texts);
    }
    EXPECT_EQ(TextMgr::GetInstance(), nullptr);
}

}  // namespace
