#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "ManifestWriter.h"
#include "TempDir.h"
#include "game/config/TextMgr.h"
#include "render/imagelib/PictureLoader.h"

namespace {

using Lumo::TextMgr;

// The generated set, made once for the start-up data tests.
class GameStartSampleTest : public SampleTest::GeneratedSetTest {
protected:
    // A picture of the catalog, loaded from the file the manifest names.
    static std::unique_ptr<ImageLib::Image> CatalogPicture(const std::string& name) {
        SampleData::CatalogNames names;
        EXPECT_TRUE(names.Load(SampleTest::Inputs() + "/catalog/names.txt"));
        const int id = names.Find(name);
        EXPECT_GE(id, 0) << name;
        for (const SampleData::CatalogEntry& entry : names.Entries()) {
            if (entry.id == id) {
                return ImageLib::LoadPicture(Path(SampleData::ResourcePath(entry)));
            }
        }
        return nullptr;
    }

    // The lowest and highest alpha over rows first..last of a picture.
    static std::pair<int, int> AlphaRange(const ImageLib::Image& picture, int first, int last) {
        int low = 255, high = 0;
        for (int y = first; y <= last; ++y) {
            for (int x = 0; x < picture.GetWidth(); ++x) {
                const int alpha =
                    static_cast<int>(picture.GetPixels()[y * picture.GetWidth() + x] >> 24);
                low = std::min(low, alpha);
                high = std::max(high, alpha);
            }
        }
        return {low, high};
    }
};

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
        if (index <= 28 || (index >= 69 && index <= 78) || (index >= 218 && index <= 238)) {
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
    // The amount is money: the number follows the dollar sign and a space
    // follows the number.
    EXPECT_NE(goal.find(" $1,200 "), std::string::npos) << goal;
    EXPECT_EQ(goal.find("  "), std::string::npos) << goal;
    EXPECT_TRUE(goal.back() == '.' || goal.back() == '!') << goal;
    for (int level = 1; level <= 40; ++level) {
        const std::string line = texts.GetTextOfKey("IDS_SLDLG_" + std::to_string(level));
        EXPECT_TRUE(line.back() == '.' || line.back() == '!') << level << ": " << line;
    }
}

// The third garden brings the first rain and is cooler than the second; on
// its start page the player also gets the hint to buy a heating lamp. The
// page and the hint tell of that one weather: rain and cool air.
TEST_F(GameStartSampleTest, TheThirdGardensPageAndItsLampHintTellOfItsCoolRain) {
    TiXmlDocument levels;
    ASSERT_TRUE(levels.LoadFile(Path("properties/levels.xml").c_str()));
    const TiXmlElement* level = levels.RootElement()->FirstChildElement("Level");
    double secondTemp = -1.0;
    double thirdTemp = -1.0;
    bool rains = false;
    for (; level != nullptr; level = level->NextSiblingElement("Level")) {
        int globalId = -1;
        level->QueryIntAttribute("global_id", &globalId);
        const TiXmlElement* climate = level->FirstChildElement("Climate");
        ASSERT_NE(climate, nullptr);
        if (globalId == 1) {
            climate->QueryDoubleAttribute("temp", &secondTemp);
        } else if (globalId == 2) {
            climate->QueryDoubleAttribute("temp", &thirdTemp);
            const TiXmlElement* events = level->FirstChildElement("Events");
            for (const TiXmlElement* event = events != nullptr ? events->FirstChildElement()
                                                               : nullptr;
                 event != nullptr; event = event->NextSiblingElement()) {
                rains = rains || (event->Attribute("weather") != nullptr &&
                                  std::string(event->Attribute("weather")) == "1");
            }
        }
    }
    ASSERT_TRUE(rains);
    ASSERT_GE(secondTemp, 0.0);
    ASSERT_LT(thirdTemp, secondTemp);

    const TextMgr texts(Path("properties/text.xml"));
    for (const char* key : {"IDS_SLDLG_3", "IDS_GT_BUY_HEATING_LAMP"}) {
        std::string text = texts.GetTextOfKey(key);
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_NE(text.find("rain"), std::string::npos) << key << ": " << text;
        EXPECT_NE(text.find("cool"), std::string::npos) << key << ": " << text;
    }
}

// The logo screen shows data/logo/1, 2, ... until a number is missing, each
// centred on white: two cards that cover the whole screen.
TEST_F(GameStartSampleTest, TwoLogoCardsCoverTheScreen) {
    for (const char* card : {"data/logo/1.png", "data/logo/2.png"}) {
        const auto picture = ImageLib::LoadPicture(Path(card));
        ASSERT_NE(picture, nullptr) << card;
        EXPECT_EQ(picture->GetWidth(), 800) << card;
        EXPECT_EQ(picture->GetHeight(), 600) << card;
        EXPECT_EQ(AlphaRange(*picture, 0, 599), std::make_pair(255, 255)) << card;
    }
    for (const auto& entry : std::filesystem::directory_iterator(Path("data/logo"))) {
        EXPECT_NE(entry.path().stem(), "3") << entry.path();
    }
}

// The loading screen sweeps "progress_bar" over its upper 800 x 300 and lays
// "load_background" over it: the sweep is opaque, the background open above
// the horizon and solid below it, where nothing else is drawn.
TEST_F(GameStartSampleTest, TheLoadingArtFitsTheSweep) {
    const auto sweep = CatalogPicture("progress_bar");
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->GetWidth(), 800);
    EXPECT_EQ(sweep->GetHeight(), 300);
    EXPECT_EQ(AlphaRange(*sweep, 0, 299), std::make_pair(255, 255));

    const auto background = CatalogPicture("load_background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetWidth(), 800);
    ASSERT_EQ(background->GetHeight(), 600);
    EXPECT_EQ(AlphaRange(*background, 0, 297), std::make_pair(0, 0));
    EXPECT_EQ(AlphaRange(*background, 302, 599), std::make_pair(255, 255));
}

}  // namespace
