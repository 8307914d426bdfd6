// Level results and what they unlock: money by improvement, won-level
// records, shop unlocks, garden slots, forced purchases, comics, chapter
// progress and the score table.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "core/PathUtils.h"
#include "game/config/ConfigMgr.h"
#include "game/profile/HighScores.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerProfile.h"
#include "world/levels/LevelDesc.h"

namespace Lumo {

void PlayerProfile::StoreLevelResult(const LevelStats& result) {
    const bool won = result.result == LevelStats::kWon;
    const int id = result.levelGlobalId;
    // A level stored again (replay, leaving for the map) is not a first win.
    const bool firstWin = won && mLevelRecords.count(id) == 0;
    if (won && id >= 0 && id < kRecordedLevelCount) {
        if (firstWin) {
            LevelStats fresh = result;
            fresh.total = 0;
            mLevelRecords[id] = fresh;
        }
        LevelStats& record = mLevelRecords[id];
        record.result = LevelStats::kWon;
        if (result.total >= record.total) {
            mMoney = BoundedMoney(static_cast<long long>(mMoney) + result.total - record.total);
            record.Assign(result);
        }
    }
    Save();
    UpdateHighScores();
    if (!won) {
        return;
    }
    const LevelDesc level = FindLevel(id);
    // Only the first win opens a slot: a later store must not put the slot
    // back over an item the player has placed there since.
    if (firstWin && level.open_court_id >= 1) {
        mMustBuySlot = level.open_court_id;
    }
    const auto unlockAll = [](const std::vector<std::string>& names, ShopCatalogue* catalogue,
                              std::vector<std::string>& unlocked, bool& newItems) {
        if (unlocked.empty()) {
            newItems = false;
        }
        for (const std::string& name : names) {
            if (!name.empty()) {
                Unlock(catalogue, name, unlocked, newItems);
            }
        }
    };
    unlockAll(level.map_upgrades, ConfigMgr::CurrentMapShop(), mUnlockedMapItems, mNewMapItems);
    unlockAll(level.game_upgrades, ConfigMgr::CurrentGameShop(), mUnlockedGameItems, mNewGameItems);
    if (firstWin) {
        AddForceBuyList(level.force_buy);
    }
    mMustShowComic = !level.open_comix.empty();
    if (mMustShowComic) {
        mComics.push_back(level.open_comix);
    }
}

void PlayerProfile::AddForceBuyList(const std::string& text) {
    // The names held and owned, gathered once: a list of many names (a
    // player's file may hold one) asks about each.
    std::unordered_set<std::string> held(mForceBuyNames.begin(), mForceBuyNames.end());
    std::unordered_set<std::string> owned;
    for (const auto& tool : mGardenTools) {
        owned.insert(tool.second.name);
    }
    for (const std::string& name : SplitList(text, ',')) {
        if (name.empty()) {
            continue;
        }
        if (held.count(name) != 0 || owned.count(name) != 0) {
            return;
        }
        held.insert(name);
        mForceBuyNames.push_back(name);
        Unlock(ConfigMgr::CurrentMapShop(), name, mUnlockedMapItems, mNewMapItems);
        Unlock(ConfigMgr::CurrentGameShop(), name, mUnlockedGameItems, mNewGameItems);
    }
}

const ShopItem* PlayerProfile::FindFirstForcedItem(int shopKind) const {
    if (shopKind != 0 && shopKind != 1) {
        return nullptr;
    }
    const ShopCatalogue* catalogue =
        shopKind == 1 ? ConfigMgr::CurrentGameShop() : ConfigMgr::CurrentMapShop();
    if (catalogue == nullptr) {
        return nullptr;
    }
    for (const std::string& name : mForceBuyNames) {
        if (const ShopItem* item = catalogue->FindItem(name)) {
            return item;
        }
    }
    return nullptr;
}

std::string PlayerProfile::GetPendingComic() const {
    if (!mMustShowComic || mComics.empty()) {
        return std::string();
    }
    return mComics.back();
}

int PlayerProfile::GetChapterProgress(int chapter) const {
    constexpr int kChapters = 4;
    constexpr int kLevelsPerChapter = 10;
    if (chapter < 1 || chapter > kChapters) {
        return 0;
    }
    const int won = static_cast<int>(mLevelRecords.size());
    if (won <= kLevelsPerChapter * chapter - kLevelsPerChapter) {
        return 0;
    }
    if (won >= kLevelsPerChapter * chapter) {
        return 100;
    }
    const int gardenItems = static_cast<int>(std::count_if(
        mGarden.begin(), mGarden.end(), [](const auto& slot) { return slot.second.type >= 0; }));
    // A garden grown past the chapter's needs still makes a full chapter.
    return std::clamp(25 * (gardenItems - 3 * chapter + 3), 0, 100);
}

void PlayerProfile::UpdateHighScores() {
    if (mName.empty()) {
        return;
    }
    HighScoreEntry player;
    player.money = mMoney;
    player.name = PlayerNameToUtf8(mName);
    player.record = mMiniGameRecord;
    HighScores::Update(UserDataFolder(), mHighScoreSeedFolder, player);
}

}  // namespace Lumo
