#pragma once

#include <string>
#include <vector>

#include "world/toolkit/CmdQueue.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class ComboHost;
class Graphics;
class tnode_;

// The play screen's combos: quick harvests and quick pest kills inside the
// time windows of "properties/combos.xml" fire a word ("harvesting",
// "excellent", "yes", "great") that flies into the today score bar and pays
// its bonus. The manager is the queue of those words and of the level's
// "hurry_up", "level_complete" and "time_out" texts; only the front one shows.
class ComboMgr : public AbstractCmdQueue {
public:
    static constexpr const char* kConfigFile = "properties/combos.xml";

    // Reads the configuration file.
    explicit ComboMgr(ComboHost* host);
    // Every text still queued or running ends, paying its bonus.
    ~ComboMgr() override;

    // Sets each key the file holds; a missing file or key keeps the value
    // there was (at first the sample file's) and is noted as a warning.
    void LoadConfig(const std::string& path = kConfigFile);

    // A harvested fruit or a killed pest (none does nothing); the node's 2D
    // world position is where the combo began.
    void OnFruitHarvested(tnode_* fruit);
    void OnPestKilled(tnode_* pest);
    // The warning near the end of the level, from the HUD clock's position.
    void ShowHurryUp(const LumoVector2& origin);

    // Jumps the texts' sparkles along their borders, advances the texts and
    // lets the streaks lapse whose window has passed; true while a text runs.
    bool Update(float dt) override;
    // The texts in screen coordinates, each scene's nodes by sort key.
    void Draw(Graphics& g);

    struct Tier {
        int count = 0;        // events counted in the streak
        float timer = 0.0f;   // seconds since the streak began
        int needed = 0;       // events that fire it
        float window = 0.0f;  // seconds they must fall within
    };
    const Tier& GetHarvestTier(int index) const { return mHarvest[index]; }
    const Tier& GetPestTier(int index) const { return mPests[index]; }
    const std::vector<std::string>& GetConfigWarnings() const { return mWarnings; }

private:
    // One event on a streak of tiers: each tier that fires shows its text
    // (replacing the one before) and closes its own and the lower windows.
    void CountEvent(Tier* tiers, int count, const char* const* texts, const int* bonuses,
                    const LumoVector2& origin);
    void Fire(const char* text, int bonus, const LumoVector2& origin);
    void Warn(const std::string& text);

    ComboHost* mHost;
    Tier mHarvest[2];
    Tier mPests[3];
    std::vector<std::string> mWarnings;
};

}  // namespace Lumo
