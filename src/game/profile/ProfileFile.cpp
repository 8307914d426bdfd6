// The profile file: one "player" element whose children are read and written
// in one fixed order.
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "data/TiXmlDocument.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/config/TextMgr.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/PlayerProfile.h"
#include "platform/files/AtomicFile.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

// A profile is a few kilobytes; anything far larger is not one.
constexpr std::streamsize kMaxProfileBytes = 4 * 1024 * 1024;
// Volumes the profile holds for a "props" element that lacks them.
constexpr double kMissingVolume = 0.25;

// A stored volume, kept within 0..1 whatever the file says.
double VolumeAttribute(const TiXmlElement& element, const char* name) {
    // A missing attribute gives 0.25, and text atof cannot read gives 0. For example, "1.7"
    // becomes 1.0 and "-0.3" becomes 0.0.
    const char* text = element.Attribute(name);
    const double volume = text == nullptr ? kMissingVolume : std::atof(text);
    if (!(volume >= 0.0)) {  // also NaN
        return 0.0;
    }
    return std::min(volume, 1.0);
}

// Money or a level's total as stored, kept within 0 .. kMaxMoney whatever
// the file says, so the sums and differences made of it cannot overflow.
int MoneyAttribute(const TiXmlElement& element, const char* name) {
    // For example, "12abc" reads as 12, "-5" as 0, and "99999999999" as 999999999. A missing
    // attribute is 0.
    const char* text = element.Attribute(name);
    // strtoll stops at the end of the digits like atoi, and saturates
    // where atoi would be undefined.
    return text == nullptr ? 0 : PlayerProfile::BoundedMoney(std::strtoll(text, nullptr, 10));
}

// A picture stored by its resource name; no resource for a missing or
// unknown name.
int ImageAttribute(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text == nullptr ? ShopItem::kNoResource : ResCatalog::GetIdByName(text);
}

void SetImageAttribute(TiXmlElement& element, const char* name, int image) {
    // The file holds the resource's name rather than its id; ImageAttribute turns it back into an
    // id on reading.
    element.SetAttribute(name, ResCatalog::GetNameById(image));
}

// The fields garden items and tools share in the file.
ShopItem ReadStoredItem(const TiXmlElement& upgrade) {
    // Absent type, level or purpose attributes read as -1. Tools are written without "mid", so a
    // tool read back has no map image.
    ShopItem item;
    item.mapImage = ImageAttribute(upgrade, "mid");
    item.shopImage = ImageAttribute(upgrade, "sid");
    item.gameImage = ImageAttribute(upgrade, "gid");
    item.type = IntAttribute(upgrade, "up_type", -1);
    item.level = IntAttribute(upgrade, "up_level", -1);
    item.purp = IntAttribute(upgrade, "purp", -1);
    return item;
}

// Garden items and tools share these two images; only garden items also carry "mid".
void WriteShopAndGameImages(TiXmlElement& upgrade, const ShopItem& item) {
    SetImageAttribute(upgrade, "sid", item.shopImage);
    SetImageAttribute(upgrade, "gid", item.gameImage);
}

// ReadStoredItem reads these back, and it defaults each one to -1.
void WriteTypeLevelAndPurpose(TiXmlElement& upgrade, const ShopItem& item) {
    upgrade.SetAttribute("up_type", item.type);
    upgrade.SetAttribute("up_level", item.level);
    upgrade.SetAttribute("purp", item.purp);
}

// Children of the element with that name, in file order.
template <typename Visit>
void ForEachChild(const TiXmlElement& parent, const char* name, Visit visit) {
    // Only direct children with that name are visited; children with other names are skipped.
    for (const TiXmlElement* child = parent.FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name)) {
        visit(*child);
    }
}

TiXmlElement* AddChild(TiXmlNode& parent, const char* name) {
    // LinkEndChild gives the new element to the parent, which deletes it. Appending at the end
    // keeps children in the order they are added.
    return parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

}  // namespace

int PlayerProfile::ReadFile(const std::string& path) {
    // When the file cannot be opened, a file that exists counts as damaged (-1). The error_code
    // overload of exists returns false instead of throwing, so a failed check counts as a missing
    // file (0).
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code error;
        return std::filesystem::exists(path, error) ? -1 : 0;
    }
    // Read in chunks, so a small profile costs only its own size; a file past
    // the limit is refused as damaged.
    std::string bytes;
    char chunk[64 * 1024];
    // The last read fails but still leaves gcount() above zero, so a partial chunk is kept. A 100
    // KiB file reads 65536 bytes, then 36864 bytes, then stops.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        // The size is checked after each append, so the buffer grows at most one chunk past the
        // limit before it is refused.
        if (bytes.size() > static_cast<size_t>(kMaxProfileBytes)) {
            return -1;
        }
    }
    // Reaching the end of the file sets failbit, not badbit. Only a real read error gets here.
    if (in.bad()) {
        return -1;
    }
    TiXmlDocument document(false);
    // A file cut short can still parse (a lone "<" does): without its
    // "player" element it is no profile, and is kept aside like any damage.
    const TiXmlElement* root = nullptr;
    if (document.LoadFromMemory(bytes.data(), bytes.size())) {
        root = document.FirstChildElement("player");
    }
    if (root == nullptr) {
        return -1;
    }
    // ReadDocument only assigns what the file holds, and it appends comics. State it does not
    // touch keeps its earlier values.
    ReadDocument(*root);
    return 1;
}

void PlayerProfile::ReadDocument(const TiXmlElement& root) {
    // A missing record reads as 0, not kDefaultMiniGameRecord.
    mMiniGameRecord = IntAttribute(root, "minigame_record", 0);
    // Each section is optional, and the sections are read in a set order. Garden tools must come
    // before "add_upgrade", because AddForceBuyList stops at a name the player already owns.
    if (const TiXmlElement* props = root.FirstChildElement("props")) {
        ReadOptions(*props);
    }
    if (const TiXmlElement* comix = root.FirstChildElement("comix")) {
        for (std::string& comic : SplitList(TextAttribute(*comix, "shown"), ',')) {
            mComics.push_back(std::move(comic));
        }
        // Only the exact text "1" counts. Any other value, or none, clears the flag.
        mMustShowComic = TextAttribute(*comix, "must_show") == "1";
    }
    if (const TiXmlElement* garden = root.FirstChildElement("garden")) {
        ReadGarden(*garden);
    }
    if (const TiXmlElement* tools = root.FirstChildElement("garden_tools")) {
        ReadGardenTools(*tools);
    }
    if (const TiXmlElement* levels = root.FirstChildElement("levels")) {
        ReadLevels(*levels);
    }
    if (const TiXmlElement* stat = root.FirstChildElement("stat")) {
        // Money goes through MoneyAttribute, so later additions in StoreLevelResult stay within an
        // int.
        mMoney = MoneyAttribute(*stat, "money");
        mTaskIndex = IntAttribute(*stat, "exp_lvl", 0);
    }
    if (const TiXmlElement* tutorial = root.FirstChildElement("tutorial")) {
        ReadHints(*tutorial);
    }
    if (const TiXmlElement* shop = root.FirstChildElement("shop")) {
        ReadShopNames(*shop);
    }
    if (const TiXmlElement* added = root.FirstChildElement("add_upgrade")) {
        ReadAddedUpgrades(*added);
    }
}

void PlayerProfile::ReadOptions(const TiXmlElement& props) {
    // mOptions must be set before a load. The file stores the inverse: "ws" 1 means not
    // widescreen-aware, and "fs" 1 means not windowed. A missing value (0) gives aware and
    // windowed.
    mOptions->SetWidescreenAware(IntAttribute(props, "ws", 0) != 1);
    mOptions->ChangeWindowedMode(IntAttribute(props, "fs", 0) != 1);
    mShowHints = IntAttribute(props, "show_hints", 0) == 1;
    mOptions->SetMusicVolume(VolumeAttribute(props, "music"));
    mOptions->SetSfxVolume(VolumeAttribute(props, "sound"));
}

void PlayerProfile::ReadGarden(const TiXmlElement& garden) {
    // A missing attribute gives -1, meaning no slot waits to be filled.
    mMustBuySlot = IntAttribute(garden, "must_buy", -1);
    // "3,1;4,2" gives (3,1) and (4,2). "5" with no comma gives (5,0), and unreadable numbers give
    // 0.
    for (const std::string& pair : SplitList(TextAttribute(garden, "buyed"), ';')) {
        if (pair.empty()) {
            continue;
        }
        const size_t comma = pair.find(',');
        const int type = std::atoi(pair.substr(0, comma).c_str());
        const int level = comma == std::string::npos ? 0 : std::atoi(pair.c_str() + comma + 1);
        mBoughtPairs.insert({type, level});
    }
    // A repeated "pos" keeps the last item, and a missing "pos" goes to slot 0.
    ForEachChild(garden, "upgrade", [&](const TiXmlElement& upgrade) {
        ShopItem item = ReadStoredItem(upgrade);
        item.bx = IntAttribute(upgrade, "bx", 0);
        item.by = IntAttribute(upgrade, "by", 0);
        mGarden[IntAttribute(upgrade, "pos", 0)] = item;
    });
}

void PlayerProfile::ReadGardenTools(const TiXmlElement& tools) {
    ForEachChild(tools, "upgrade", [&](const TiXmlElement& upgrade) {
        ShopItem item = ReadStoredItem(upgrade);
        item.name = TextAttribute(upgrade, "img_id");
        // Tools are keyed by type, so a repeated type keeps the last one. A tool without "up_type"
        // lands under -1.
        mGardenTools[item.type] = item;
    });
}

void PlayerProfile::ReadLevels(const TiXmlElement& levels) {
    ForEachChild(levels, "level", [&](const TiXmlElement& level) {
        LevelStats record;
        record.total = MoneyAttribute(level, "score");
        ParsePointList(TextAttribute(level, "trees"), record.trees);
        // Only the total and trees are read back. IsLevelWon goes by the record's presence alone,
        // so every level listed counts as won. A missing id goes to 0.
        mLevelRecords[IntAttribute(level, "id", 0)] = record;
    });
}

void PlayerProfile::ReadHints(const TiXmlElement& tutorial) {
    // With no text manager, no hint flags are restored.
    const TextMgr* texts = TextMgr::GetInstance();
    if (texts == nullptr) {
        return;
    }
    ForEachChild(tutorial, "hint", [&](const TiXmlElement& hint) {
        // A key the table does not hold has no flag.
        const unsigned index = texts->FindKey(TextAttribute(hint, "id"));
        // FindKey's unsigned result is compared with kKeyCount; a key that is not found falls
        // outside that range.
        if (index < TextMgr::kKeyCount) {
            SetHintShown(static_cast<int>(index));
        }
    });
}

void PlayerProfile::ReadShopNames(const TiXmlElement& shop) {
    // Every name SplitList yields is kept and unlocked. Unlike level unlocks, there is no
    // empty-name check and the new-item flags are left alone.
    const auto unlockAll = [](const std::string& names, ShopCatalogue* catalogue,
                              std::vector<std::string>& unlocked) {
        for (const std::string& name : SplitList(names, ',')) {
            unlocked.push_back(name);
            if (catalogue != nullptr) {
                catalogue->UnlockItemByName(name);
            }
        }
    };
    unlockAll(TextAttribute(shop, "map"), ConfigMgr::CurrentMapShop(), mUnlockedMapItems);
    unlockAll(TextAttribute(shop, "game"), ConfigMgr::CurrentGameShop(), mUnlockedGameItems);
}

void PlayerProfile::ReadAddedUpgrades(const TiXmlElement& added) {
    // The list is cut at its first name that is already held or owned.
    AddForceBuyList(TextAttribute(added, "force_buy"));
    const auto readNew = [&](const char* name, bool gameShop, bool& newItems) {
        const char* text = added.Attribute(name);
        if (text == nullptr) {
            return;
        }
        // An attribute that is present but empty clears the flag. An absent one leaves it as it
        // was.
        newItems = *text != '\0';
        if (ShopCatalogue* catalogue =
                (gameShop ? ConfigMgr::CurrentGameShop() : ConfigMgr::CurrentMapShop())) {
            // Clearing first makes the file's names replace the catalogue's, rather than add to
            // them.
            catalogue->ClearNewNames();
            catalogue->SetNewNames(text);
        }
    };
    readNew("new_map_upgrade", false, mNewMapItems);
    readNew("new_game_upgrade", true, mNewGameItems);
}

std::string PlayerProfile::WriteDocument() const {
    TiXmlDocument document(false);
    TiXmlElement* player = AddChild(document, "player");
    player->SetAttribute("minigame_record", mMiniGameRecord);

    TiXmlElement* props = AddChild(*player, "props");
    // These values are the inverse of ReadOptions: widescreen-aware is written as 0, and windowed
    // is written as 0.
    props->SetAttribute("ws", mOptions->IsWidescreenAware() ? 0 : 1);
    props->SetAttribute("fs", mOptions->IsWindowed() ? 0 : 1);
    props->SetAttribute("show_hints", mShowHints ? 1 : 0);
    // "%f" prints six decimals, so 0.25 is written as "0.250000". atof reads it back unchanged.
    props->SetAttribute("music", FormatString("%f", mOptions->GetMusicVolume()));
    props->SetAttribute("sound", FormatString("%f", mOptions->GetSfxVolume()));

    TiXmlElement* comix = AddChild(*player, "comix");
    comix->SetAttribute("shown", JoinList(mComics, ','));
    comix->SetAttribute("must_show", mMustShowComic ? 1 : 0);

    TiXmlElement* garden = AddChild(*player, "garden");
    garden->SetAttribute("must_buy", mMustBuySlot);
    std::vector<std::string> pairs;
    // mBoughtPairs is a set, so pairs are written sorted, in the "type,level;..." form ReadGarden
    // splits.
    for (const auto& [type, level] : mBoughtPairs) {
        pairs.push_back(std::to_string(type) + "," + std::to_string(level));
    }
    garden->SetAttribute("buyed", JoinList(pairs, ';'));
    for (const auto& [slot, item] : mGarden) {
        TiXmlElement* upgrade = AddChild(*garden, "upgrade");
        upgrade->SetAttribute("pos", slot);
        SetImageAttribute(*upgrade, "mid", item.mapImage);
        WriteShopAndGameImages(*upgrade, item);
        WriteTypeLevelAndPurpose(*upgrade, item);
        upgrade->SetAttribute("bx", item.bx);
        upgrade->SetAttribute("by", item.by);
    }

    TiXmlElement* tools = AddChild(*player, "garden_tools");
    // Tools carry "img_id" as their name. They have no map image and no bx/by.
    for (const auto& [type, item] : mGardenTools) {
        TiXmlElement* upgrade = AddChild(*tools, "upgrade");
        WriteShopAndGameImages(*upgrade, item);
        upgrade->SetAttribute("img_id", item.name);
        WriteTypeLevelAndPurpose(*upgrade, item);
    }

    TiXmlElement* levels = AddChild(*player, "levels");
    // The level's result is not written. A reloaded record counts as won only because it exists.
    for (const auto& [id, record] : mLevelRecords) {
        TiXmlElement* level = AddChild(*levels, "level");
        level->SetAttribute("id", id);
        level->SetAttribute("score", record.total);
        level->SetAttribute("trees", FormatPointList(record.trees));
    }

    TiXmlElement* stat = AddChild(*player, "stat");
    stat->SetAttribute("money", mMoney);
    stat->SetAttribute("exp_lvl", mTaskIndex);

    // The element is always written. Without a text manager it stays empty, so that save leaves no
    // hints in the file.
    TiXmlElement* tutorial = AddChild(*player, "tutorial");
    if (const TextMgr* texts = TextMgr::GetInstance()) {
        for (int index = 0; index < kHintFlagCount; ++index) {
            // Only flags with a text key have a form in the file.
            const char* key = texts->GetKey(static_cast<unsigned>(index));
            if (IsHintShown(index) && key != nullptr) {
                AddChild(*tutorial, "hint")->SetAttribute("id", key);
            }
        }
    }

    TiXmlElement* shop = AddChild(*player, "shop");
    shop->SetAttribute("map", JoinList(mUnlockedMapItems, ','));
    shop->SetAttribute("game", JoinList(mUnlockedGameItems, ','));

    TiXmlElement* added = AddChild(*player, "add_upgrade");
    added->SetAttribute("force_buy", JoinList(mForceBuyNames, ','));
    // Without a catalogue the attribute is left out, and a later read then leaves that new-items
    // flag as it was.
    if (const ShopCatalogue* mapShop = ConfigMgr::CurrentMapShop()) {
        added->SetAttribute("new_map_upgrade", mapShop->JoinNewNames());
    }
    if (const ShopCatalogue* gameShop = ConfigMgr::CurrentGameShop()) {
        added->SetAttribute("new_game_upgrade", gameShop->JoinNewNames());
    }

    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

bool PlayerProfile::Save() {
    std::string path;
    // No file is written while no player is chosen, or for a name FilePath refuses.
    if (mName.empty() || !FilePath(mName, path)) {
        return false;
    }
    // The document is built in full before the write, so a failed write returns false without
    // touching the file.
    return Platform::WriteFileAtomically(path, WriteDocument());
}

}  // namespace Lumo
