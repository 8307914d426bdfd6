#pragma once

#include <string>

namespace Lumo {

// What the HUD needs of the play screen: the texts and sounds, the level's
// clock, score and target, the tools' effects with their hints, the goal
// reaction and the in-game menu.
class HudHost {
public:
    virtual ~HudHost() = default;

    // The text of a text-table key; empty for a key the table does not know.
    virtual std::wstring GetText(const std::string& key) = 0;
    virtual void PlaySound(const char* name) = 0;

    // The current task's time limit and score target, the level clock, today's
    // score, whether the level still runs and the level's global id.
    virtual float GetTaskTime() = 0;
    virtual int GetTaskScore() = 0;
    virtual float GetLevelElapsed() = 0;
    virtual int GetTodayScore() = 0;
    virtual bool IsLevelRunning() = 0;
    virtual int GetLevelGlobalId() = 0;

    // The two tools' effects start and end (an end may come without a start).
    virtual void ActivateAntiPest() = 0;
    virtual void EndAntiPest() = 0;
    virtual void ActivateManure() = 0;
    virtual void EndManure() = 0;
    // A tool button has been shown for the level.
    virtual void ShowAntiPestHint() = 0;
    virtual void ShowManureHint() = 0;

    // The today bar has filled up.
    virtual void OnGoalReached() = 0;
    // The menu button: the in-game menu opens and the level's loops go quiet.
    virtual void OpenInGameMenu() = 0;
};

}  // namespace Lumo
