/*
 * Keeps the one player profile: name, money, garden, tools, unlocked shop items, level records and
 * hint flags. They are stored in a file named after the player in the user data folder. Load
 * clears any earlier player and reads the file; when that yields nothing, it moves a damaged file
 * aside, writes defaults and reads them back. Settings go through a PlayerOptions object, the
 * application's by default. Purchases go through Pay, which checks and bounds the money.
 */
#include "game/profile/PlayerProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "catalog/ResCatalog.h"
#include "core/PathUtils.h"
#include "game/config/ConfigMgr.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerOptions.h"
#include "world/level/TLevelMgr.h"

namespace Lumo {

namespace {

// Fallback options; SetOptions(nullptr) returns to this object.
AppPlayerOptions gAppOptions;

// The leading decimal integer of a text, 0 when there is none.
int LeadingInt(const std::string& text) {
    // "12abc" gives 12, "abc" gives 0.
    return std::atoi(text.c_str());
}

}  // namespace

PlayerProfile::PlayerProfile() : mOptions(&gAppOptions) {}

// Built on the first call and shared for the rest of the run.
PlayerProfile& PlayerProfile::GetInstance() {
    static PlayerProfile profile;
    return profile;
}

void PlayerProfile::SetOptions(PlayerOptions* options) {
    mOptions = options != nullptr ? options : &gAppOptions;
}

void PlayerProfile::SetLevelLookup(LevelLookup lookup) {
    mLevelLookup = std::move(lookup);
}

// A lookup given by SetLevelLookup comes first, then the level manager if one exists, else a
// default-built LevelDesc.
LevelDesc PlayerProfile::FindLevel(int globalId) const {
    if (mLevelLookup) {
        return mLevelLookup(globalId);
    }
    if (const TLevelMgr* levels = TLevelMgr::GetInstance()) {
        return levels->GetLevelByGlobalId(globalId);
    }
    return LevelDesc();
}

bool PlayerProfile::FilePath(const std::wstring& name, std::string& path) {
    return PlayerFilePath(UserDataFolder(), name, kFileExtension, path);
}

bool PlayerProfile::Load(const std::wstring& name) {
    std::string path;
    if (!FilePath(name, path)) {
        return false;
    }
    if (ConfigMgr* manager = ConfigMgr::GetInstance()) {
        manager->Load();
    }
    // Clearing an earlier player first keeps none of their garden, money or records in the new
    // one.
    if (!mName.empty()) {
        Reset();
    }
    int read = ReadFile(path);
    if (read < 0 && !KeepCorruptFile(path)) {
        // The damaged file could not be moved aside: it is kept as it is and
        // no defaults are written over it.
        return false;
    }
    // A read of 0, or a damaged file that was just moved aside, gets the defaults.
    if (read <= 0) {
        SetDefaults(name);
        // The file just written names the starter items again; read back
        // over the lists they are already in, they would stand there twice.
        mUnlockedMapItems.clear();
        mUnlockedGameItems.clear();
        read = ReadFile(path);
    }
    mName = name;
    // mName is set even when the last read fails; the answer tells whether that last read
    // succeeded.
    return read > 0;
}

bool PlayerProfile::KeepCorruptFile(const std::string& path) {
    const std::string base = path + kCorruptSuffix;
    // Never over an earlier copy: the first free of ".corrupt", ".corrupt.2"...
    constexpr int kMaxCopies = 100;
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
        const std::string target = copy == 1 ? base : base + "." + std::to_string(copy);
        std::error_code error;
        // A name that exists, or whose existence cannot be checked, is passed over: with
        // ".corrupt" and ".corrupt.2" present, the file goes to ".corrupt.3".
        if (std::filesystem::exists(target, error) || error) {
            continue;
        }
        if (std::rename(path.c_str(), target.c_str()) != 0) {
            // A failed rename ends the search rather than trying further names.
            break;
        }
        std::fprintf(stderr, "The player file %s could not be read; it was kept as %s\n",
                     path.c_str(), target.c_str());
        return true;
    }
    std::fprintf(stderr, "The player file %s could not be read and was left as it is\n",
                 path.c_str());
    return false;
}

ShopItem PlayerProfile::FreeGardenBed() {
    ShopItem bed;
    bed.mapImage = ResCatalog::GetIdByName("map_garden_bed_0");
    bed.gameImage = ResCatalog::GetIdByName("garden_bed_0");
    bed.cost = 0;
    bed.type = 6;
    bed.level = -1;
    bed.purp = 1;
    bed.bx = 22;
    bed.by = 10;
    return bed;
}

bool PlayerProfile::SetDefaults(const std::wstring& name) {
    std::string path;
    if (!FilePath(name, path)) {
        return false;
    }
    mOptions->SetWidescreenAware(true);
    // Defaults: widescreen aware, full screen with 3D and no forced switch, music at 0.5 and
    // effects at 0.2.
    mOptions->ChangeScreenMode(false, true, false);
    mOptions->SetMusicVolume(0.5);
    mOptions->SetSfxVolume(0.2);
    mShowHints = true;
    mName = name;

    constexpr int kStarterBedSlot = 7;
    // Every new player starts with the free bed in slot 7.
    mGarden[kStarterBedSlot] = FreeGardenBed();

    if (ShopCatalogue* mapShop = ConfigMgr::CurrentMapShop()) {
        Unlock(mapShop, "bench_1", mUnlockedMapItems, mNewMapItems);
        // The catalogue's new-name list is cleared after each starter unlock, while Unlock has
        // still set the profile's new-items flag.
        mapShop->ClearNewNames();
    }
    if (ShopCatalogue* gameShop = ConfigMgr::CurrentGameShop()) {
        for (const char* tool : {"watering_device_lvl0", "watering_device_lvl2",
                                 "heating_lamp_lvl0", "heating_lamp_lvl2"}) {
            Unlock(gameShop, tool, mUnlockedGameItems, mNewGameItems);
            gameShop->ClearNewNames();
        }
    }
    mLevelRecords.clear();
    mHintFlags.fill(0);
    return Save();
}

// Options and mShowHints are left as they are.
void PlayerProfile::Reset() {
    mName.clear();
    mGarden.clear();
    mGardenTools.clear();
    mLevelRecords.clear();
    mBoughtPairs.clear();
    mUnlockedMapItems.clear();
    mUnlockedGameItems.clear();
    mForceBuyNames.clear();
    mComics.clear();
    mHintFlags.fill(0);
    mMoney = 0;
    mTaskIndex = 0;
    mMustBuySlot = -1;
    mMustShowComic = false;
    mNewMapItems = false;
    mNewGameItems = false;
    mMiniGameRecord = kDefaultMiniGameRecord;
}

bool PlayerProfile::DeleteFile(const std::wstring& name) {
    std::string path;
    // False for a name the rule rejects or when removal fails.
    return FilePath(name, path) && std::remove(path.c_str()) == 0;
}

void PlayerProfile::MarkLevelWon(int levelGlobalId) {
    // A level without a record gets a fresh one here, with only its result marked won.
    LevelStats& record = mLevelRecords[levelGlobalId];
    record.result = LevelStats::kWon;
}

const ShopItem* PlayerProfile::FindGardenItem(int slot) const {
    const auto found = mGarden.find(slot);
    return found == mGarden.end() ? nullptr : &found->second;
}

const ShopItem* PlayerProfile::FindGardenTool(int type) const {
    const auto found = mGardenTools.find(type);
    return found == mGardenTools.end() ? nullptr : &found->second;
}

bool PlayerProfile::HasGardenTool(int type, int level) const {
    const ShopItem* tool = FindGardenTool(type);
    // Level -1 accepts any owned tool of the type; otherwise the owned level must be at least the
    // one asked for.
    return tool != nullptr && (level == -1 || tool->level >= level);
}

bool PlayerProfile::IsHintShown(int index) const {
    // An index outside 0..kHintFlagCount-1 reads as not shown, and SetHintShown ignores it.
    return index >= 0 && index < kHintFlagCount && mHintFlags[static_cast<size_t>(index)] != 0;
}

void PlayerProfile::SetHintShown(int index) {
    if (index >= 0 && index < kHintFlagCount) {
        mHintFlags[static_cast<size_t>(index)] = 1;
    }
}

bool PlayerProfile::Unlock(ShopCatalogue* catalogue, const std::string& name,
                           std::vector<std::string>& unlocked, bool& newItems) {
    // On failure neither the list nor the new-items flag changes.
    if (catalogue == nullptr || !catalogue->UnlockItemByName(name)) {
        return false;
    }
    unlocked.push_back(name);
    newItems = true;
    return true;
}

int PlayerProfile::BoundedMoney(long long amount) {
    // Clamped to 0..kMaxMoney, so a negative cost, which raises the money, still cannot pass the
    // cap.
    return static_cast<int>(std::clamp<long long>(amount, 0, kMaxMoney));
}

bool PlayerProfile::Pay(int cost, ShopCatalogue* catalogue) {
    // Worked in a wider type: a cost near the int range would overflow.
    const long long left = static_cast<long long>(mMoney) - cost;
    // With 100 money, a cost of 150 leaves -50 and is refused without any change.
    if (left < 0) {
        return false;
    }
    // Any purchase settles every forced item the shop now offers.
    if (catalogue != nullptr) {
        mForceBuyNames.erase(std::remove_if(mForceBuyNames.begin(), mForceBuyNames.end(),
                                            [&](const std::string& name) {
                                                return catalogue->FindItem(name) != nullptr;
                                            }),
                             mForceBuyNames.end());
    }
    mMoney = BoundedMoney(left);
    return true;
}

bool PlayerProfile::BuyMapItem(const ShopItem& item, int slot) {
    if (!Pay(item.cost, ConfigMgr::CurrentMapShop())) {
        return false;
    }
    mGarden[slot] = item;
    // The slot keeps only the latest item, and the item's (type, level) pair is inserted into the
    // bought pairs.
    mBoughtPairs.insert({item.type, item.level});
    return true;
}

bool PlayerProfile::BuyGameItem(const ShopItem& item) {
    if (!Pay(item.cost, ConfigMgr::CurrentGameShop())) {
        return false;
    }
    // One tool per type: buying another of the same type replaces it.
    mGardenTools[item.type] = item;
    return true;
}

void PlayerProfile::ParsePointList(const std::string& text, Points& points) {
    if (text.empty()) {
        return;
    }
    // The appended ";" ends the last part. "1,2;3,4;5,6" yields only (1,2) and (3,4), since at
    // most two points are read, and "7" yields (7,0). Points are added to the list, which is not
    // cleared first.
    const std::string rest = text + ";";
    size_t start = 0;
    constexpr int kMaxPoints = 2;
    for (int read = 0; read < kMaxPoints; ++read) {
        const size_t end = rest.find(';', start);
        if (end == std::string::npos) {
            return;
        }
        const std::string part = rest.substr(start, end - start);
        const size_t comma = part.find(',');
        const int x = LeadingInt(part.substr(0, comma));
        const int y = comma == std::string::npos ? 0 : LeadingInt(part.substr(comma + 1));
        points.emplace_back(x, y);
        start = end + 1;
    }
}

// The inverse form: (1,2) and (3,4) become "1,2;3,4", and an empty list gives "".
std::string PlayerProfile::FormatPointList(const Points& points) {
    std::string text;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            text += ";";
        }
        text += std::to_string(points[i].first) + "," + std::to_string(points[i].second);
    }
    return text;
}

}  // namespace Lumo
