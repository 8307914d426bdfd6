#pragma once

#include <string>

#include "ext/EventSource.h"

namespace Lumo {

class LumoAppBase;
class Widget;
struct Rect;

// What the game's windows and dialogs need of the game application besides
// the framework's services: texts, the screen flow, the options dialog, the
// player profile and the current level. The game application implements it.
class GameShell {
public:
    // Screen numbers.
    static constexpr int kLoadingScreen = 1;
    static constexpr int kMainMenuScreen = 2;
    static constexpr int kMapScreen = 3;
    static constexpr int kPlayScreen = 4;
    static constexpr int kLogoScreen = 5;
    // Music tracks by the number the application loads them under: one of
    // the four in-game tracks (0..3) picked at random, the main menu's, the
    // map's, the statistic window's after a won or a lost level and the
    // final comic's.
    static constexpr int kRandomInGameTrack = -1;
    static constexpr int kMainMenuTrack = 4;
    static constexpr int kMapTrack = 5;
    static constexpr int kLevelWonTrack = 6;
    static constexpr int kLevelLostTrack = 7;
    static constexpr int kGameWonTrack = 8;

    using OptionsClosedEvent = Ext::EventSource<GameShell, Ext::EventParams>;

    virtual ~GameShell() = default;

    virtual LumoAppBase& GetApp() = 0;
    // The text of a text-table key; empty for a key the table does not know.
    virtual std::wstring GetText(const std::string& key) = 0;
    // Queues the end of a screen (4: the play screen).
    virtual void EndScreen(int screen) = 0;
    // Shows the options dialog in the rectangle, mode 0 main menu, 1 in game.
    virtual void ShowOptions(const Rect& rect, int mode) = 0;
    // Takes the options dialog away, stores the display setting and raises
    // the options-closed event.
    virtual void CloseOptions() = 0;
    // Whoever opens the options dialog sets its handler with Replace: one
    // handler at a time, which ends with the listener that set it.
    virtual OptionsClosedEvent& GetOptionsClosedEvent() = 0;
    // The same as the main window's close box.
    virtual void RequestClose() = 0;
    // The play screen, which takes the keyboard focus back from its windows.
    virtual Widget* GetPlayScreen() = 0;
    // The player profile's tips option and its saving.
    virtual bool GetShowHints() = 0;
    virtual void SetShowHints(bool show) = 0;
    virtual void SaveProfile() = 0;
    // The current level's global id and the target score of the task the
    // profile selects; false when no level is current.
    virtual bool GetCurrentLevelTarget(int& globalId, int& targetScore) = 0;
    // Fades the current music out and the track (MusicTracks.h) in.
    virtual void PlayMusic(int track) = 0;
};

}  // namespace Lumo
