#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ext/EventSource.h"
#include "game/toolkit/EmergeEffect.h"
#include "world/toolkit/Singleton.h"

namespace Lumo {

class Font;
class GameShell;
class GameWindow;
class MessageWindow;
class Widget;

// Creates and shows the game's windows by name: each name has a factory that
// builds its window on first request; the window is kept while it is open,
// gets a copy of the shared appear effect, is placed on the screen that
// currently hosts windows (or above everything) and is forgotten when it
// closes. A question (a message window) joins the screen last, so it is
// drawn above the windows already open there, which stay as they are; it
// ends when its screen is left. The
// manager registers the questions itself; a derived manager registers the
// windows of its game. One instance, published while it lives.
class WindowManager : public Singleton<WindowManager>, public Ext::EventListener {
public:
    using Factory = std::function<GameWindow*()>;
    using ConfirmEvent = Ext::EventSource<WindowManager, Ext::EventParams>;

    WindowManager();
    ~WindowManager() override;

    void SetShell(GameShell* shell) { mShell = shell; }
    GameShell* GetShell() const { return mShell; }

    // The window of the name, built when none is open; top-level windows go
    // above every screen, the others onto the current screen. Null for an
    // unknown name, a factory that builds nothing, or (not top-level) when
    // no screen hosts windows.
    GameWindow* ShowWindow(const std::string& name, bool topLevel);
    // Moves the window onto the screen, focuses and shows it; a window that is
    // already visible is answered unchanged.
    GameWindow* AttachToScreen(GameWindow* window, Widget* screen);
    // Forgets a closed window; the first open window in name order becomes
    // current when the closed one was.
    void OnWindowClosed(GameWindow* window);

    void SetCurrentScreen(Widget* screen) { mCurrentScreen = screen; }
    // For the screens that host windows: the screen joined, respectively
    // left, the widget tree; the questions asked on a screen that left are
    // closed unanswered. Nothing happens while no manager exists.
    static void OnHostScreenAttached(Widget* screen);
    static void OnHostScreenDetached(Widget* screen);
    // Whether the current window lies on the screen (the screen then pauses).
    static bool IsWindowOpenOn(const Widget* screen);
    Widget* GetCurrentScreen() const { return mCurrentScreen; }
    GameWindow* GetCurrentWindow() const { return mCurrentWindow; }
    // The window of the name while it is open.
    GameWindow* FindOpenWindow(const std::string& name) const;
    // Registered names in name order.
    std::vector<std::string> GetNames() const;

    // The yes answer of "ExitToMainMenuMessage" or
    // "ChangePlayerConfirmMessage": the screen that asks sets its handler with
    // Replace, so the answer reaches the latest asker while it lives.
    ConfirmEvent& GetConfirmEvent(const std::string& name) {
        return mConfirmEvents.try_emplace(name).first->second;
    }
    // The font of the wrapped message texts; the catalog's FONT_HOBOSTD14
    // when none is set.
    void SetMessageFont(Font* font) { mMessageFont = font; }
    Font* GetMessageFont() const;

    const EmergeKeyframes& GetKeyframes() const { return mKeyframes; }
    const EmergeEffect& GetPrototypeEffect() const { return *mPrototype; }

    // Width limit of the wrapped message texts.
    static constexpr int kMessageWrapWidth = 230;

protected:
    // Makes the factory build the window of the name; a later registration
    // of the name replaces the earlier one.
    void Register(const std::string& name, Factory factory);

private:
    struct Entry {
        Factory factory;
        GameWindow* window = nullptr;
    };

    GameWindow* MakeMessage(const std::string& textKey, bool wrapped, const std::string& name,
                            bool quitOnYes, bool exitToMapOnYes);
    void OnExitToMapConfirmed(MessageWindow* sender, Ext::EventParams& params);
    void OnQuitConfirmed(MessageWindow* sender, Ext::EventParams& params);
    void OnMessageDeclined(MessageWindow* sender, Ext::EventParams& params);
    void FocusCurrentScreen();
    void CloseQuestionsOn(const Widget* screen);

    GameShell* mShell = nullptr;
    Widget* mCurrentScreen = nullptr;
    GameWindow* mCurrentWindow = nullptr;
    EmergeKeyframes mKeyframes;
    std::unique_ptr<EmergeEffect> mPrototype;
    std::map<std::string, Entry> mRegistry;
    std::map<std::string, ConfirmEvent> mConfirmEvents;
    Font* mMessageFont = nullptr;
};

}  // namespace Lumo
