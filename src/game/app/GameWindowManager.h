#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/toolkit/WindowManager.h"

namespace Lumo {

// The game's window manager: the toolkit's manager with its questions, and
// besides them the game's own windows of the level and of the main menu
// ("Statistic", "InGameMenu", "StartLevelWindow", "SelectPlayerNameWindow"),
// each placed where it appears and given the shared appear effect.
class GameWindowManager : public WindowManager {
public:
    // Builds the start-level window from its wrapped lines.
    using StartLevelWindowMaker = std::function<GameWindow*(const std::vector<std::wstring>&)>;

    GameWindowManager();

    // Replaces the builder of the start-level window (a StartLevelDlg by
    // default); the manager places what it builds and gives it the effect.
    void SetStartLevelWindowMaker(StartLevelWindowMaker maker) {
        mStartLevelMaker = std::move(maker);
    }

    // Width limit of the wrapped start-level text.
    static constexpr int kStartLevelWrapWidth = 370;

private:
    GameWindow* MakeStatistic();
    GameWindow* MakeInGameMenu();
    GameWindow* MakeStartLevelWindow();
    GameWindow* MakeSelectPlayerName();

    StartLevelWindowMaker mStartLevelMaker;
};

}  // namespace Lumo
