/*
 * Fills the game's text table from one XML file. Each built-in key in kKeys owns a fixed slot in
 * mTexts. LoadTexts walks the file's sections and their "string" entries, maps each entry's id to
 * its slot through FindKey's index, and stores the entry's text there. Both constructors end in
 * LoadTexts, so the table is filled at construction, and a file that cannot be read leaves every
 * slot empty. Every lookup, whether by index, by key or from index back to key, is checked against
 * kKeyCount and answers null past the end instead of reading outside the arrays.
 */
#include "game/config/TextMgr.h"

#include <tinyxml.h>

#include <string>
#include <unordered_map>

#include "data/TiXmlDocument.h"

namespace Lumo {

namespace {

// The built-in keys; a key's position is its text index, which game code and
// stored hint flags rely on, so the order never changes.
const char* const kKeys[TextMgr::kKeyCount] = {
    // 0: Play-screen tutorial hints.
    "IDS_GT_CLICK_TO_FALLING_LEAF",
    "IDS_GT_YOU_SHOULD_TO_ATTACH_LEAF_TO_LEAFOVARY",
    "IDS_GT_WITHERED_LEAF_NOTICE",
    "IDS_GT_GATHER_FRUITS",
    "IDS_GT_WET_IS_LOW",
    "IDS_GT_TEMP_IS_LOW",
    "IDS_GT_RAIN",
    "IDS_GT_SUN",
    "IDS_GT_TIME",
    "IDS_GT_WATERING_DEVICE1",
    "IDS_GT_WATERING_DEVICE2",
    "IDS_GT_WATERING_DEVICE3",
    "IDS_GT_HEATER_LAMP1",
    "IDS_GT_HEATER_LAMP2",
    "IDS_GT_HEATER_LAMP3",
    "IDS_GT_WITHERED_BRANCH",
    "IDS_GT_ANTIPEST",
    "IDS_GT_MANURE",
    "IDS_GT_ANTIBIRD1",
    "IDS_GT_ANTIBIRD2",
    "IDS_GT_KILL_INSECT",
    "IDS_GT_KILL_BIRD",

    // 22: Map and map-shop tutorial hints.
    "IDS_MT_SHOP",
    "IDS_MT_CHANGE_PAGE",
    "IDS_MT_BUY",
    "IDS_MT_UPGRADE_INSTALL",
    "IDS_MT_LOYALITY",
    "IDS_MT_MUST_BUY",
    "IDS_MT_GAME_SHOP",

    // 29: The start-level line of levels 1 to 40.
    "IDS_SLDLG_1",
    "IDS_SLDLG_2",
    "IDS_SLDLG_3",
    "IDS_SLDLG_4",
    "IDS_SLDLG_5",
    "IDS_SLDLG_6",
    "IDS_SLDLG_7",
    "IDS_SLDLG_8",
    "IDS_SLDLG_9",
    "IDS_SLDLG_10",
    "IDS_SLDLG_11",
    "IDS_SLDLG_12",
    "IDS_SLDLG_13",
    "IDS_SLDLG_14",
    "IDS_SLDLG_15",
    "IDS_SLDLG_16",
    "IDS_SLDLG_17",
    "IDS_SLDLG_18",
    "IDS_SLDLG_19",
    "IDS_SLDLG_20",
    "IDS_SLDLG_21",
    "IDS_SLDLG_22",
    "IDS_SLDLG_23",
    "IDS_SLDLG_24",
    "IDS_SLDLG_25",
    "IDS_SLDLG_26",
    "IDS_SLDLG_27",
    "IDS_SLDLG_28",
    "IDS_SLDLG_29",
    "IDS_SLDLG_30",
    "IDS_SLDLG_31",
    "IDS_SLDLG_32",
    "IDS_SLDLG_33",
    "IDS_SLDLG_34",
    "IDS_SLDLG_35",
    "IDS_SLDLG_36",
    "IDS_SLDLG_37",
    "IDS_SLDLG_38",
    "IDS_SLDLG_39",
    "IDS_SLDLG_40",

    // 69: Further play-screen and shop hints.
    "IDS_GT_SCARECROW1",
    "IDS_GT_SCARECROW2",
    "IDS_GT_BONUSLEAF3_5_7",
    "IDS_GT_BONUSLEAF_MONEY",
    "IDS_GT_BONUSLEAF_GOLD",
    "IDS_GT_WITHERED_BRANCH_BY_REASON_OF_LEAFS_ABSENCE",
    "IDS_MT_BUY_MANURE",
    "IDS_MT_BUY_ANTIPEST",
    "IDS_MT_BUY_ANTIBIRD",
    "IDS_MT_NEW_UPGRADE_MAGAZINE",

    // 79: Menus, buttons, windows and statistics.
    "IDS_PLAY",
    "IDS_HOWTO",
    "IDS_OPTIONS",
    "IDS_SCORES",
    "IDS_CREDITS",
    "IDS_QUIT",
    "IDS_OK",
    "IDS_CANCEL",
    "IDS_NEW",
    "IDS_YES",
    "IDS_NO",
    "IDS_BACK",
    "IDS_PLAYER",
    "IDS_ENTER_NAME",
    "IDS_DELETE",
    "IDS_RENAME",
    "IDS_NEXT",
    "IDS_PREV",
    "IDS_THE_END",
    "IDS_MENU",
    "IDS_MAP_SHOP",
    "IDS_GAME_SHOP",
    "IDS_BUY",
    "IDS_REPLAY",
    "IDS_RESUME",
    "IDS_WON",
    "IDS_LOSE",
    "IDS_FRUITS",
    "IDS_BONUS_SCORES",
    "IDS_SPEED",
    "IDS_TENDANCE",
    "IDS_LEAF_PLANTED",
    "IDS_PESTS_KILLED",
    "IDS_BRANCHES_WITHERED",
    "IDS_TIME",
    "IDS_TOTAL_SCORES",
    "IDS_MAP_SCREEN",
    "IDS_NEXT_LEVEL",
    "IDS_TODAY",
    "IDS_TOTAL",
    "IDS_INFO",
    "IDS_ARE_YOU_SURE",
    "IDS_ARE_YOU_SURE_QUIT",
    "IDS_WIDESCREEN",
    "IDS_FULLSCREEN",
    "IDS_SHOWTIPS",
    "IDS_MUSIC",
    "IDS_SOUND",
    "IDS_MINUTES",
    "IDS_SECONDS",
    "IDS_SEC",
    "IDS_LEVEL",
    "IDS_MONEY",

    // 132: The level goal, framing the number of fruit.
    "IDS_YOU_NEED_TO_COLLECT_1",
    "IDS_YOU_NEED_TO_COLLECT_2",

    // 134: Shop item names.
    "IDS_BENCH_1",
    "IDS_BENCH_2",
    "IDS_BENCH_3",
    "IDS_ARBOUR_1",
    "IDS_ARBOUR_2",
    "IDS_ARBOUR_3",
    "IDS_HOUSE_1",
    "IDS_HOUSE_2",
    "IDS_HOUSE_3",
    "IDS_SWING_1",
    "IDS_SWING_2",
    "IDS_BARBEQUE",
    "IDS_FOUNTAIN_1",
    "IDS_FOUNTAIN_2",
    "IDS_FOUNTAIN_3",
    "IDS_LANTERN_1",
    "IDS_LANTERN_2",
    "IDS_BRIDGE_1",
    "IDS_BRIDGE_2",
    "IDS_AVENUE_1",
    "IDS_AVENUE_2",
    "IDS_SCULPTURE_1",
    "IDS_SCULPTURE_2",
    "IDS_SCULPTURE_3",
    "IDS_GARDEN_BED_1",
    "IDS_GARDEN_BED_2",
    "IDS_GARDEN_BED_3",
    "IDS_CAR_1",
    "IDS_CAR_2",
    "IDS_CAR_3",
    "IDS_ANTI_PARASITE_1",
    "IDS_ANTI_PARASITE_2",
    "IDS_SCARECROW_1",
    "IDS_SCARECROW_2",
    "IDS_HEATING_LAMP_1",
    "IDS_HEATING_LAMP_2",
    "IDS_HEATING_LAMP_0",
    "IDS_WATERING_DEVICE_1",
    "IDS_WATERING_DEVICE_2",
    "IDS_WATERING_DEVICE_0",
    "IDS_MANURE_1",
    "IDS_MANURE_2",

    // 176: Shop item descriptions.
    "IDS_BENCH_1_DESC",
    "IDS_BENCH_2_DESC",
    "IDS_BENCH_3_DESC",
    "IDS_ARBOUR_1_DESC",
    "IDS_ARBOUR_2_DESC",
    "IDS_ARBOUR_3_DESC",
    "IDS_HOUSE_1_DESC",
    "IDS_HOUSE_2_DESC",
    "IDS_HOUSE_3_DESC",
    "IDS_SWING_1_DESC",
    "IDS_SWING_2_DESC",
    "IDS_BARBEQUE_DESC",
    "IDS_FOUNTAIN_1_DESC",
    "IDS_FOUNTAIN_2_DESC",
    "IDS_FOUNTAIN_3_DESC",
    "IDS_LANTERN_1_DESC",
    "IDS_LANTERN_2_DESC",
    "IDS_BRIDGE_1_DESC",
    "IDS_BRIDGE_2_DESC",
    "IDS_AVENUE_1_DESC",
    "IDS_AVENUE_2_DESC",
    "IDS_SCULPTURE_1_DESC",
    "IDS_SCULPTURE_2_DESC",
    "IDS_SCULPTURE_3_DESC",
    "IDS_GARDEN_BED_1_DESC",
    "IDS_GARDEN_BED_2_DESC",
    "IDS_GARDEN_BED_3_DESC",
    "IDS_CAR_1_DESC",
    "IDS_CAR_2_DESC",
    "IDS_CAR_3_DESC",
    "IDS_ANTI_PARASITE_1_DESC",
    "IDS_ANTI_PARASITE_2_DESC",
    "IDS_SCARECROW_1_DESC",
    "IDS_SCARECROW_2_DESC",
    "IDS_HEATING_LAMP_1_DESC",
    "IDS_HEATING_LAMP_2_DESC",
    "IDS_HEATING_LAMP_3_DESC",
    "IDS_WATERING_DEVICE_1_DESC",
    "IDS_WATERING_DEVICE_2_DESC",
    "IDS_WATERING_DEVICE_3_DESC",
    "IDS_MANURE_1_DESC",
    "IDS_MANURE_2_DESC",

    // 218: One-off hints and messages.
    "IDS_SAME_UPGRADE",
    "IDS_REPLAY_LEVEL",
    "IDS_SECRET_SCORE",
    "IDS_LOCUST_APPEAR",
    "IDS_WORM_APPEAR",
    "IDS_LARVA_APPEAR",
    "IDS_GAME_QUIT_MESSAGE",
    "IDS_EXIT_TO_MAPSCREEN_MESSAGE",
    "IDS_ENDLVLDLG_TENDENCY",
    "IDS_ENDLVLDLG_SPEED",
    "IDS_ENDLVLDLG_PESTS_KILLED",
    "IDS_ORANGE_FALLED",
    "IDS_FRUIT_COST_DEPENDS_FROM_FALLING",
    "IDS_FRUIT_COST_DEPENDS_FROM_RIPE",
    "IDS_FRUITS_COSTS_DIFFERS_EACH_OTHER",
    "IDS_ONGROUND_FRUITS_COSTS_DIFFERS",
    "IDS_MONEYLEAF_GIVE_2_FRUITS_AND_WITHER",
    "IDS_FIRSTCOMBO_PERFORMED",
    "IDS_BRANCH_CAN_BE_CURED",
    "IDS_GT_BUY_WATERING_DEVICE",
    "IDS_GT_BUY_HEATING_LAMP",
};

// The sections of the text file in reading order: a later section replaces the
// text an earlier one gave to the same id.
const char* const kSections[] = {"Tutorial", "StartLevelDlg", "Common"};

}  // namespace

// Delegates to the path constructor, so both constructors load the same way and differ only in the
// file they read.
TextMgr::TextMgr() : TextMgr(GetTextFilePath()) {}

TextMgr::TextMgr(const std::string& textFilePath) {
    // LoadTexts' answer is dropped here: an unreadable file still gives a built object, with every
    // text empty.
    LoadTexts(textFilePath);
}

const std::string& TextMgr::GetTextFilePath() {
    // A function-local static, built on the first call and shared afterwards, so the returned
    // reference stays valid for the rest of the program.
    static const std::string path = "properties\\text.xml";
    return path;
}

unsigned TextMgr::FindKey(const std::string& key) const {
    // Every entry of a text file asks: an index keeps that one step.
    static const std::unordered_map<std::string, unsigned> kIndex = [] {
        // Built once, on the first FindKey call of any instance. C++ runs a local static's
        // initialisation only once, even when two threads call at the same time. If a key were
        // listed twice in kKeys, emplace would keep its first index.
        std::unordered_map<std::string, unsigned> index;
        for (unsigned i = 0; i < kKeyCount; ++i) {
            index.emplace(kKeys[i], i);
        }
        return index;
    }();
    const auto found = kIndex.find(key);
    // kNoKey equals kKeyCount, one past the last index, so passing it straight to GetText or
    // GetKey answers null. Example: "IDS_OK" gives 85 (its section starts at 79, plus 6), while
    // "ids_ok" gives 239.
    return found != kIndex.end() ? found->second : kNoKey;
}

const char* TextMgr::GetText(unsigned index) const {
    // The pointer points into the stored string. It stays good until a later LoadTexts writes that
    // slot or the manager is destroyed. A slot the file never filled gives "", not null.
    return index < kKeyCount ? mTexts[index].c_str() : nullptr;
}

const char* TextMgr::GetTextOfKey(const std::string& key) const {
    // There is no separate not-found branch: an unknown key becomes kNoKey, and GetText's range
    // check turns that into null.
    return GetText(FindKey(key));
}

const char* TextMgr::GetKey(unsigned index) const {
    // Answers the static key literal, which does not depend on anything the file loaded.
    return index < kKeyCount ? kKeys[index] : nullptr;
}

bool TextMgr::LoadTexts(const std::string& path) {
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        // Returns before touching mTexts, so the texts of an earlier load survive a failed one.
        return false;
    }
    // Sections are visited in kSections order, not file order, so a later name in this list
    // overwrites an id an earlier one set. Only the first top-level element of each name is read,
    // and a missing section is skipped.
    for (const char* section : kSections) {
        const TiXmlElement* element = document.FirstChildElement(section);
        if (element == nullptr) {
            continue;
        }
        // Only children named "string" count; other elements between them are stepped over.
        for (const TiXmlElement* entry = element->FirstChildElement("string"); entry != nullptr;
             entry = entry->NextSiblingElement("string")) {
            const char* id = entry->Attribute("id");
            // An entry with no id, or with an id that is not built in, is ignored, so the table
            // never grows.
            const unsigned index = id == nullptr ? kNoKey : FindKey(id);
            if (index != kNoKey) {
                const char* text = entry->Attribute("text");
                // A known id without a text attribute still writes "", clearing what an earlier
                // section gave it. Slots no entry names keep their old text, so a second LoadTexts
                // lays the new file over the old texts rather than replacing them.
                mTexts[index] = text == nullptr ? "" : text;
            }
        }
    }
    // True means the file loaded, even if no section or entry matched.
    return true;
}

}  // namespace Lumo
