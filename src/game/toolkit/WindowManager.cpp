/*
 * Builds and shows the game's windows by name, and wires the yes and no answers of the built-in
 * question windows. Each registry entry pairs a factory with the window it built; ShowWindow
 * reuses that window while it is open. ShowWindow then hangs it under the application's root
 * widget manager or under the current host screen, and OnWindowClosed clears the entry. The static
 * screen hooks keep mCurrentScreen in step with the host screens entering and leaving the tree.
 * When a screen leaves, they close the questions asked on it. A question's yes answer quits, ends
 * the play screen, or raises the named confirm event; a no answer returns focus to the current
 * screen.
 */
#include "game/toolkit/WindowManager.h"

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/shell/GameShell.h"
#include "game/toolkit/GameWindow.h"
#include "game/toolkit/MessageText.h"
#include "game/toolkit/MessageWindow.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

constexpr float kSpeedFactor = 0.7f;
constexpr int kScreenCentreX = 400;
constexpr int kMessageY = 120;

}  // namespace

// The five built-in questions. The MakeMessage arguments are the text key, whether to wrap the
// text, the confirm event name, quit on yes, and end the play screen on yes.
WindowManager::WindowManager() {
    Register("ExitToMapScreenMessage", [this] {
        return MakeMessage("IDS_EXIT_TO_MAPSCREEN_MESSAGE", true, "", false, true);
    });
    Register("GameQuitMessage",
             [this] { return MakeMessage("IDS_GAME_QUIT_MESSAGE", true, "", true, false); });
    Register("QuitMessage",
             [this] { return MakeMessage("IDS_ARE_YOU_SURE_QUIT", true, "", true, false); });
    Register("ExitToMainMenuMessage", [this] {
        return MakeMessage("IDS_ARE_YOU_SURE", false, "ExitToMainMenuMessage", false, false);
    });
    Register("ChangePlayerConfirmMessage", [this] {
        return MakeMessage("IDS_ARE_YOU_SURE", false, "ChangePlayerConfirmMessage", false, false);
    });

    // The appear animation fades alpha from 0 to 255. Its scale grows in nine 0.02 steps from 0.1
    // to 0.9, then eight 0.03 steps run up to 1.2 and settle back at 1.0, so the window overshoots
    // before resting.
    mKeyframes.mStartAlpha = 0;
    mKeyframes.mEndAlpha = 255;
    for (float scale : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}) {
        mKeyframes.AddKeyframe(0.02f, scale);
    }
    for (float scale : {1.0f, 1.1f, 1.15f, 1.2f, 1.15f, 1.1f, 1.05f, 1.0f}) {
        mKeyframes.AddKeyframe(0.03f, scale);
    }
    // A prototype effect with no target; every question window gets it through SetEffect.
    mPrototype = std::make_unique<EmergeEffect>(nullptr, mKeyframes);
    mPrototype->SetSpeedFactor(kSpeedFactor);
}

// A window that closes with deletion is deleted by the widget tree; the ones
// still open are freed here with their controls. Each removes itself from its screen as it goes.
WindowManager::~WindowManager() {
    for (auto& entry : mRegistry) {
        delete entry.second.window;
        entry.second.window = nullptr;
    }
}

void WindowManager::OnHostScreenAttached(Widget* screen) {
    // Static hook, so it does nothing while no manager instance exists.
    if (WindowManager* manager = GetInstance()) {
        manager->SetCurrentScreen(screen);
    }
}

void WindowManager::OnHostScreenDetached(Widget* screen) {
    WindowManager* manager = GetInstance();
    if (manager == nullptr) {
        return;
    }
    // Clears the current screen only when it is the one leaving, so a screen that already replaced
    // it is kept.
    if (manager->mCurrentScreen == screen) {
        manager->SetCurrentScreen(nullptr);
    }
    manager->CloseQuestionsOn(screen);
}

void WindowManager::CloseQuestionsOn(const Widget* screen) {
    // Gathered in a first pass, so no window is closed while the registry loop is still running.
    std::vector<MessageWindow*> questions;
    for (auto& entry : mRegistry) {
        auto* question = dynamic_cast<MessageWindow*>(entry.second.window);
        if (question != nullptr && screen != nullptr && question->mParent == screen) {
            questions.push_back(question);
        }
    }
    // Closed unanswered: a question asked on a screen belongs to that screen,
    // and its answer would act on a screen that is gone.
    for (MessageWindow* question : questions) {
        question->Close();
    }
}

bool WindowManager::IsWindowOpenOn(const Widget* screen) {
    const WindowManager* manager = GetInstance();
    const GameWindow* window = manager != nullptr ? manager->mCurrentWindow : nullptr;
    return window != nullptr && screen != nullptr && window->mParent == screen;
}

void WindowManager::Register(const std::string& name, Factory factory) {
    // Replacing an entry also drops any window pointer the earlier entry held.
    mRegistry[name] = Entry{std::move(factory), nullptr};
}

std::vector<std::string> WindowManager::GetNames() const {
    std::vector<std::string> names;
    for (const auto& entry : mRegistry) {
        names.push_back(entry.first);
    }
    return names;
}

GameWindow* WindowManager::FindOpenWindow(const std::string& name) const {
    auto entry = mRegistry.find(name);
    return entry == mRegistry.end() ? nullptr : entry->second.window;
}

Font* WindowManager::GetMessageFont() const {
    // The explicitly set font wins; otherwise the catalog font is used.
    return mMessageFont != nullptr ? mMessageFont : static_cast<Font*>(ResCatalog::FONT_HOBOSTD14);
}

GameWindow* WindowManager::ShowWindow(const std::string& name, bool topLevel) {
    auto found = mRegistry.find(name);
    if (found == mRegistry.end()) {
        return nullptr;
    }
    Entry& entry = found->second;
    // A factory runs only when no window of the name is open. A factory that returns null leaves
    // the entry empty, so the next request tries again.
    if (entry.window == nullptr && entry.factory) {
        entry.window = entry.factory();
    }
    GameWindow* window = entry.window;
    if (topLevel) {
        // A top-level window becomes current even when it is null or there is no root to add it
        // to.
        mCurrentWindow = window;
        WidgetManager* root = mShell != nullptr ? mShell->GetApp().mWidgetManager : nullptr;
        if (window != nullptr && root != nullptr) {
            root->AddChild(window);
            if (window->mWidgetManager != nullptr) {
                window->mWidgetManager->SetFocus(window);
            }
            window->Show();
        }
    } else {
        // Not top-level: the current window is whatever AttachToScreen answers, which is null
        // without a host screen.
        mCurrentWindow = AttachToScreen(window, mCurrentScreen);
    }
    return mCurrentWindow;
}

GameWindow* WindowManager::AttachToScreen(GameWindow* window, Widget* screen) {
    if (window == nullptr || screen == nullptr) {
        return nullptr;
    }
    // A visible window is neither moved nor refocused.
    if (window->mVisible) {
        return window;
    }
    if (window->mParent != screen) {
        // Detaches it from a previous screen first, so it never has two parents.
        if (window->mParent != nullptr) {
            window->mParent->RemoveChild(window);
        }
        screen->AddChild(window);
    }
    if (window->mWidgetManager != nullptr) {
        window->mWidgetManager->SetFocus(window);
    }
    window->Show();
    return window;
}

void WindowManager::OnWindowClosed(GameWindow* window) {
    // If the closed window was current, the first still-open entry in name order takes over. For
    // example, if "A" closes while "B" and "C" are open, "B" becomes current.
    if (window == mCurrentWindow) {
        mCurrentWindow = nullptr;
    }
    for (auto& entry : mRegistry) {
        if (entry.second.window == window) {
            entry.second.window = nullptr;
        }
        if (mCurrentWindow == nullptr && entry.second.window != nullptr) {
            mCurrentWindow = entry.second.window;
        }
    }
    // Removed from the current host screen, which is where non-top-level windows are attached.
    if (mCurrentScreen != nullptr) {
        mCurrentScreen->RemoveChild(window);
    }
}

GameWindow* WindowManager::MakeMessage(const std::string& textKey, bool wrapped,
                                       const std::string& name, bool quitOnYes,
                                       bool exitToMapOnYes) {
    if (mShell == nullptr) {
        return nullptr;
    }
    const std::wstring text = mShell->GetText(textKey);
    std::vector<std::wstring> lines;
    // Unwrapped text stays one line; wrapped empty text produces no lines at all.
    if (!wrapped) {
        lines.push_back(text);
    } else if (!text.empty()) {
        WrapText(text, GetMessageFont(), lines, kMessageWrapWidth);
    }
    auto* window = new MessageWindow(*mShell, lines);
    window->AddYesButton();
    window->AddNoButton();
    window->SetEffect(mPrototype.get());
    // Centred horizontally on x 400: a window 300 wide lands at x 250, y 120.
    window->Move(kScreenCentreX - window->mWidth / 2, kMessageY);
    // quitOnYes takes precedence over exitToMapOnYes. Only these two kinds connect a no handler
    // here.
    if (quitOnYes) {
        window->YesEvent.Connect(this, &WindowManager::OnQuitConfirmed);
        window->NoEvent.Connect(this, &WindowManager::OnMessageDeclined);
    } else if (exitToMapOnYes) {
        window->YesEvent.Connect(this, &WindowManager::OnExitToMapConfirmed);
        window->NoEvent.Connect(this, &WindowManager::OnMessageDeclined);
    } else {
        // The asking screen may set or change its handler while the window is open.
        window->YesEvent.Connect(
            [this, name](MessageWindow*, Ext::EventParams&) {
                // The event is looked up by name when yes is pressed, and try_emplace creates an
                // empty one if no screen has set a handler yet.
                GetConfirmEvent(name).Raise(this, Ext::EventParams{});
            },
            this);
    }
    return window;
}

void WindowManager::OnExitToMapConfirmed(MessageWindow*, Ext::EventParams&) {
    if (mShell != nullptr) {
        // Yes ends the play screen; without a shell the answer does nothing.
        mShell->EndScreen(GameShell::kPlayScreen);
    }
}

void WindowManager::OnQuitConfirmed(MessageWindow*, Ext::EventParams&) {
    if (mShell != nullptr) {
        mShell->GetApp().Quit();
    }
}

void WindowManager::OnMessageDeclined(MessageWindow*, Ext::EventParams&) {
    FocusCurrentScreen();
}

void WindowManager::FocusCurrentScreen() {
    // Focus returns to the current host screen, which is null when none is attached.
    if (mShell != nullptr && mShell->GetApp().mWidgetManager != nullptr) {
        mShell->GetApp().mWidgetManager->SetFocus(mCurrentScreen);
    }
}

}  // namespace Lumo
