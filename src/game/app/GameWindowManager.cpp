/*
 * Registers four named window factories with the toolkit's window manager. Each factory builds a
 * window bound to the current shell, gives it the shared prototype effect and sets its position. A
 * factory returns null when the shell is missing, when the statistic window also lacks a level
 * host, or when the start-level text wraps to no lines. The start-level window comes from a
 * replaceable maker when one has been set.
 */
#include "game/app/GameWindowManager.h"

#include "game/levelwindows/InGameMenu.h"
#include "game/levelwindows/LevelWindowHost.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/levelwindows/StatisticWindow.h"
#include "game/menu/SelectPlayerNameWindow.h"
#include "game/shell/GameShell.h"
#include "game/toolkit/GameWindow.h"
#include "game/toolkit/MessageText.h"

namespace Lumo {

GameWindowManager::GameWindowManager() {
    // Each lambda captures this, so none of these factories may run after this manager is
    // destroyed.
    Register("Statistic", [this] { return MakeStatistic(); });
    Register("InGameMenu", [this] { return MakeInGameMenu(); });
    Register("StartLevelWindow", [this] { return MakeStartLevelWindow(); });
    Register("SelectPlayerNameWindow", [this] { return MakeSelectPlayerName(); });
}

GameWindow* GameWindowManager::MakeStatistic() {
    // The window shows the play screen's record of the level: none without it.
    LevelWindowHost* host = LevelWindowHost::GetInstance();
    GameShell* shell = GetShell();
    GameWindow* window =
        host != nullptr && shell != nullptr ? new StatisticWindow(*shell, *host) : nullptr;
    if (window != nullptr) {
        window->SetEffect(&GetPrototypeEffect());
        window->Move(190, -5);
    }
    return window;
}

GameWindow* GameWindowManager::MakeInGameMenu() {
    GameShell* shell = GetShell();
    if (shell == nullptr) {
        return nullptr;
    }
    auto* window = new InGameMenu(*shell);
    window->SetEffect(&GetPrototypeEffect());
    window->Move(210, 65);
    return window;
}

GameWindow* GameWindowManager::MakeStartLevelWindow() {
    GameShell* shell = GetShell();
    if (shell == nullptr) {
        return nullptr;
    }
    std::vector<std::wstring> lines;
    // The text is broken at kStartLevelWrapWidth with the message font; a text that yields no
    // lines gives no window.
    WrapText(BuildStartLevelText(*shell), GetMessageFont(), lines, kStartLevelWrapWidth);
    if (lines.empty()) {
        return nullptr;
    }
    // A maker set through SetStartLevelWindowMaker may return null, and then no effect or position
    // is applied.
    GameWindow* window =
        mStartLevelMaker ? mStartLevelMaker(lines) : new StartLevelDlg(*shell, lines);
    if (window != nullptr) {
        window->SetEffect(&GetPrototypeEffect());
        window->Move(160, 10);
    }
    return window;
}

GameWindow* GameWindowManager::MakeSelectPlayerName() {
    GameShell* shell = GetShell();
    if (shell == nullptr) {
        return nullptr;
    }
    auto* window = new SelectPlayerNameWindow(*shell);
    window->SetEffect(&GetPrototypeEffect());
    // Placed without a move, so the effect starts from this rectangle.
    window->mX = 200;
    window->mY = 200;
    return window;
}

}  // namespace Lumo
