#pragma once

#include <set>
#include <string>

namespace Lumo {

// Everything that persists for the current player. There is one profile per
// run; it is refilled whenever a player is chosen.
class PlayerProfile {
public:
    static constexpr int kDefaultMiniGameRecord = 6000;

    static PlayerProfile& GetInstance();

    // The player's name; empty while no player is chosen.
    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& name) { mName = name; }

    // Best time of the loading screen's fruit mini-game, in milliseconds.
    int GetMiniGameRecord() const { return mMiniGameRecord; }
    void SetMiniGameRecord(int milliseconds) { mMiniGameRecord = milliseconds; }

    // A level counts as won when it has a record.
    bool IsLevelWon(int levelGlobalId) const { return mWonLevels.count(levelGlobalId) != 0; }
    void MarkLevelWon(int levelGlobalId) { mWonLevels.insert(levelGlobalId); }
    int CountWonLevels() const { return static_cast<int>(mWonLevels.size()); }

    // Empties the profile: no name, no records, the default mini-game record.
    void Reset();

private:
    PlayerProfile() = default;

    std::wstring mName;
    std::set<int> mWonLevels;
    int mMiniGameRecord = kDefaultMiniGameRecord;
};

}  // namespace Lumo
