#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/config/ShopPage.h"
#include "game/profile/LevelStats.h"

class TiXmlElement;

namespace Lumo {

class PlayerOptions;
class ShopCatalogue;
struct LevelDesc;

// Everything that persists for the current player: name, money, garden and
// tools, the best result of every won level, unlocked shop items, hints
// shown, comics, the mini-game record and the per-player options. There is
// one profile per run; it is refilled whenever a player is chosen and saved
// to "<name>.pfl" in the per-user data folder after every change of progress.
class PlayerProfile {
public:
    static constexpr int kDefaultMiniGameRecord = 6000;
    static constexpr int kHintFlagCount = 1000;
    // Levels with a global id below this count have records.
    static constexpr int kRecordedLevelCount = 40;
    static constexpr const char* kFileExtension = ".pfl";
    // An unreadable profile file is renamed to "<name>.pfl" + this.
    static constexpr const char* kCorruptSuffix = ".corrupt";
    // The most money a player holds, and the most a level's total counts:
    // nine digits, so sums and differences of them stay within an int.
    static constexpr int kMaxMoney = 999999999;
    // The amount kept within 0 .. kMaxMoney.
    static int BoundedMoney(long long amount);

    using Points = std::vector<std::pair<int, int>>;
    // The description of the level of a global id (the empty record for none).
    using LevelLookup = std::function<LevelDesc(int globalId)>;

    static PlayerProfile& GetInstance();

    // Fills the profile from the player's file. A missing file gives the
    // new-player defaults, saved at once; an unreadable one is first kept
    // aside as "<name>.pfl.corrupt". False for a name the name rule refuses
    // (no file is touched) and when no file can be read.
    bool Load(const std::wstring& name);
    // Writes the profile atomically; false without a player or when the file
    // cannot be written (the previous file then stays whole).
    bool Save();
    // The new-player state under that name, saved; false for a refused name
    // or when the file cannot be written.
    bool SetDefaults(const std::wstring& name);
    // Empties the profile; the show-hints option stays.
    void Reset();
    // Removes the player's file; the profile is not touched. False for a
    // refused name or when the removal fails.
    bool DeleteFile(const std::wstring& name);

    // The player's name; empty while no player is chosen.
    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& name) { mName = name; }

    // Best time of the loading screen's fruit mini-game, in milliseconds.
    int GetMiniGameRecord() const { return mMiniGameRecord; }
    void SetMiniGameRecord(int milliseconds) { mMiniGameRecord = milliseconds; }

    // A level counts as won when it has a record.
    bool IsLevelWon(int levelGlobalId) const { return mLevelRecords.count(levelGlobalId) != 0; }
    // Gives the level a won record with no score (for callers that only need
    // the level to count as won).
    void MarkLevelWon(int levelGlobalId);
    int CountWonLevels() const { return static_cast<int>(mLevelRecords.size()); }

    // Lookups; the pointers stay valid until the entry is replaced or the
    // profile is reset.
    const ShopItem* FindGardenItem(int slot) const;
    const ShopItem* FindGardenTool(int type) const;
    // A tool of that type at that level or above; level -1 means any level.
    bool HasGardenTool(int type, int level) const;
    // False for an index outside 0..999.
    bool IsHintShown(int index) const;
    void SetHintShown(int index);
    // Every hint's flag, nonzero once shown: one read for an observer that
    // watches them all.
    const std::array<int, kHintFlagCount>& GetHintFlags() const { return mHintFlags; }

    // The free garden bed: the starter bed of slot 7 and the one a newly
    // opened slot gets when nothing else fills it.
    static ShopItem FreeGardenBed();
    // Purchases: false, changing nothing, when the money does not reach the
    // cost. Neither saves.
    bool BuyMapItem(const ShopItem& item, int slot);
    bool BuyGameItem(const ShopItem& item);

    // Level results (see PlayerProgress.cpp).
    void StoreLevelResult(const LevelStats& result);
    void AddForceBuyList(const std::string& text);
    // The first force-buy name that is an unlocked item of the shop (0 map
    // shop, 1 game shop); none for any other kind.
    const ShopItem* FindFirstForcedItem(int shopKind) const;
    std::string GetPendingComic() const;
    // Percentage of chapter 1..4 done, 0 to 100.
    int GetChapterProgress(int chapter) const;
    // Merges the player into the score table "top.hs".
    void UpdateHighScores();

    // "x,y;x,y": at most two points are read, further ones ignored.
    static void ParsePointList(const std::string& text, Points& points);
    static std::string FormatPointList(const Points& points);

    // Seams: where the screen mode and volumes live (the running application
    // by default), how level descriptions are found (the level manager by
    // default) and the folder whose "top.hs" seeds the score table (the
    // current folder by default). None is owned.
    void SetOptions(PlayerOptions* options);
    void SetLevelLookup(LevelLookup lookup);
    void SetHighScoreSeedFolder(const std::string& folder) { mHighScoreSeedFolder = folder; }
    const std::string& GetHighScoreSeedFolder() const { return mHighScoreSeedFolder; }

    // Fields other parts of the game read and a few write.
    int mMoney = 0;
    // Index of the task the player gets in a level ("exp_lvl" in the file).
    int mTaskIndex = 0;
    // The garden slot a won level opened, to be filled next; -1 for none.
    int mMustBuySlot = -1;
    std::map<int, ShopItem> mGarden;
    // One tool per item type.
    std::map<int, ShopItem> mGardenTools;
    std::map<int, LevelStats> mLevelRecords;
    // (type, level) of every map-shop item ever bought.
    std::set<std::pair<int, int>> mBoughtPairs;
    std::array<int, kHintFlagCount> mHintFlags{};
    std::vector<std::string> mUnlockedMapItems;
    std::vector<std::string> mUnlockedGameItems;
    bool mNewMapItems = false;
    bool mNewGameItems = false;
    std::vector<std::string> mForceBuyNames;
    std::vector<std::string> mComics;
    bool mMustShowComic = false;
    int mMiniGameRecord = kDefaultMiniGameRecord;
    bool mShowHints = false;

private:
    PlayerProfile();

    // The profile file of a name the rule allows; false otherwise.
    static bool FilePath(const std::wstring& name, std::string& path);
    // Reads and parses the file: 1 read, 0 missing, -1 present but unreadable.
    int ReadFile(const std::string& path);
    // Moves an unreadable file aside; false when it could not be moved.
    static bool KeepCorruptFile(const std::string& path);
    void ReadDocument(const TiXmlElement& root);
    void ReadOptions(const TiXmlElement& props);
    void ReadGarden(const TiXmlElement& garden);
    void ReadGardenTools(const TiXmlElement& tools);
    void ReadLevels(const TiXmlElement& levels);
    void ReadHints(const TiXmlElement& tutorial);
    void ReadShopNames(const TiXmlElement& shop);
    void ReadAddedUpgrades(const TiXmlElement& added);
    std::string WriteDocument() const;

    // Unlocks the name in the catalogue (when there is one); an accepted
    // name joins the list and raises the flag.
    static bool Unlock(ShopCatalogue* catalogue, const std::string& name,
                       std::vector<std::string>& unlocked, bool& newItems);
    bool Pay(int cost, ShopCatalogue* catalogue);
    LevelDesc FindLevel(int globalId) const;

    std::wstring mName;
    PlayerOptions* mOptions;
    LevelLookup mLevelLookup;
    std::string mHighScoreSeedFolder;
};

}  // namespace Lumo
