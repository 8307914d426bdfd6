#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>

#include "GeneratorRun.h"
#include "TempDir.h"
#include "game/TextMgr.h"

namespace {

using Lumo::TextMgr;

// The generated set, made once for the start-up data tests.
class GameStartSampleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sDir = new LumoTest::TempDir;
        sRoot = (*sDir / "bin").string();
        sStatus = SampleTest::RunGenerator(sRoot, sSummary);
    }
    static void TearDownTestSuite() {
        delete sDir;
        sDir = nullptr;
    }
    void SetUp() override { ASSERT_EQ(sStatus, 0) << sSummary; }

    static std::string Path(const std::string& relative) { return sRoot + "/" + relative; }

    static LumoTest::TempDir* sDir;
    static std::string sRoot, sSummary;
    static int sStatus;
};

LumoTest::TempDir* GameStartSampleTest::sDir = nullptr;
std::string GameStartSampleTest::sRoot, GameStartSampleTest::sSummary;
int GameStartSampleTest::sStatus = -1;

TEST_F(GameStartSampleTest, EveryTextKeyHasAPlainTextWithoutFormatMarks) {
    const TextMgr texts(Path("properties/text.xml"));
    for (unsigned index = 0; index < TextMgr::kKeyCount; ++index) {
        const std::string text = texts.GetText(index);
        EXPECT_FALSE(text.empty()) << texts.GetKey(index);
        EXPECT_EQ(text.find('%'), std::string::npos) << texts.GetKey(index) << ": " << text;
        for (const char c : text) {
            ASSERT_TRUE(c >= 32 && c <= 126) << texts.GetKey(index) << ": " << text;
        }
    }
}

TEST_F(GameStartSampleTest, HintsStartLevelLinesAndTheRestStandInTheirOwnSections) {
    const TextMgr texts(Path("properties/text.xml"));
    auto expected = [](unsigned index) -> std::string {
        if (index <= 28 || (index >= 69 && index <= 78) || index >= 218) {
            return "Tutorial";
        }
        return index <= 68 ? "StartLevelDlg" : "Common";
    };
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(Path("properties/text.xml").c_str()));
    std::set<unsigned> seen;
    for (const TiXmlElement* section = document.FirstChildElement(); section != nullptr;
         section = section->NextSiblingElement()) {
        for (const TiXmlElement* entry = section->FirstChildElement("string"); entry != nullptr;
             entry = entry->NextSiblingElement("string")) {
            const unsigned index = texts.FindKey(entry->Attribute("id"));
            ASSERT_NE(index, TextMgr::kNoKey) << entry->Attribute("id");
            EXPECT_EQ(section->ValueStr(), expected(index)) << entry->Attribute("id");
            EXPECT_TRUE(seen.insert(index).second) << entry->Attribute("id");
        }
    }
    EXPECT_EQ(seen.size(), TextMgr::kKeyCount);
}

TEST_F(GameStartSampleTest, TheStartLevelGoalReadsAsOneSentenceAroundTheNumber) {
    const TextMgr texts(Path("properties/text.xml"));
    const std::string goal = std::string(texts.GetTextOfKey("IDS_YOU_NEED_TO_COLLECT_1")) +
                             "1,200" + texts.GetTextOfKey("IDS_YOU_NEED_TO_COLLECT_2");
    EXPECT_NE(goal.find(" 1,200 "), std::string::npos) << goal;
    EXPECT_EQ(goal.find("  "), std::string::npos) << goal;
    EXPECT_TRUE(goal.back() == '.' || goal.back() == '!') << goal;
    for (int level = 1; level <= 40; ++level) {
        const std::string line = texts.GetTextOfKey("IDS_SLDLG_" + std::to_string(level));
        EXPECT_TRUE(line.back() == '.' || line.back() == '!') << level << ": " << line;
    }
}

}  // namespace
