#pragma once

// The events a player makes in a dialog's own window, pushed onto SDL's
// queue for a dialog run with a script, and the window messages it leaves.
#include <SDL_events.h>
#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_video.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "MappedWindows.h"
#include "platform/window/EventQueue.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"
#include "render/Rect.h"

namespace LumoTest::DialogEvents {

inline void PushText(Uint32 window, const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window;
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    SDL_PushEvent(&event);
}

inline void PushKey(Uint32 window, SDL_Keycode key) {
    for (bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = window;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
    }
}

// A left click in the middle of the rectangle; clicks 2 is the second press
// of a double click.
inline void PushClick(Uint32 window, const Lumo::Rect& rect, int clicks = 1) {
    const int x = rect.mX + rect.mWidth / 2;
    const int y = rect.mY + rect.mHeight / 2;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
    for (bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = static_cast<Uint8>(clicks);
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

inline void PushDoubleClick(Uint32 window, const Lumo::Rect& rect) {
    PushClick(window, rect, 1);
    PushClick(window, rect, 2);
}

inline void PushWheel(Uint32 window, int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

// The window's close box.
inline void PushClose(Uint32 window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

// The end of the session, as a logout or a termination signal makes it.
inline void PushSessionEnd() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Takes every message waiting in the queue.
inline std::vector<Lumo::Platform::WindowMessage> DrainMessages() {
    std::vector<Lumo::Platform::WindowMessage> messages;
    Lumo::Platform::WindowMessage message;
    while (Lumo::Platform::PeekWindowMessage(message)) {
        messages.push_back(message);
    }
    return messages;
}

// A bound in real time on a dialog that waits for its player: when the dialog
// still waits once the bound has passed (the player never came, or went
// astray), its close box ends it and TimedOut tells the test so. The bound is
// what a player's script needs on a slow machine, stretched as the build
// runs.
class DialogTimeBound {
public:
    explicit DialogTimeBound(std::chrono::milliseconds bound = std::chrono::seconds(60))
        : mBound(StretchedBound(bound)) {}
    ~DialogTimeBound() { Disarm(); }
    DialogTimeBound(const DialogTimeBound&) = delete;
    DialogTimeBound& operator=(const DialogTimeBound&) = delete;

    // Starts the bound on the dialog's window, once it shows.
    void Watch(Uint32 window) {
        mWatcher = std::thread([this, window] {
            std::unique_lock<std::mutex> lock(mMutex);
            if (!mEnded.wait_for(lock, mBound, [this] { return mDisarmed; })) {
                mTimedOut = true;
                PushClose(window);
            }
        });
    }
    // The dialog has ended: the bound stops.
    void Disarm() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDisarmed = true;
        }
        mEnded.notify_all();
        if (mWatcher.joinable()) {
            mWatcher.join();
        }
    }
    bool TimedOut() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mTimedOut;
    }

private:
    std::chrono::milliseconds mBound;
    std::mutex mMutex;
    std::condition_variable mEnded;
    bool mDisarmed = false;
    bool mTimedOut = false;
    std::thread mWatcher;
};

// A window in the place of the replayed game's, for a dialog to stand over:
// shown without the keyboard, the messages of its opening taken from the
// queue. Null, with the reason in error, when no window can be made.
inline std::unique_ptr<Lumo::Platform::Window> OpenOwnerWindow(std::string& error) {
    Lumo::Platform::WindowSettings settings;
    settings.title = "Owner";
    settings.clientWidth = 320;
    settings.clientHeight = 240;
    auto owner = Lumo::Platform::Window::Create(settings, &error);
    if (owner != nullptr) {
        owner->Show(false);
        DrainMessages();
    }
    return owner;
}

// The start of a desktop player's action on this process's dialog with the
// caption: an xdotool search that waits until the dialog is mapped, for the
// xdotool commands chained after it (%1 names the dialog). Each action
// starts with it, so none acts on a window found before.
inline std::string FindMappedDialog(const std::string& caption) {
    return MappedWindowSearch(getpid(), "^" + caption + "$", true) + " ";
}

// Where a test pushes a click onto a dialog's owner: a 10 x 10 rectangle
// whose middle the real pointer does not rest on. Once the dialog hides, a
// desktop moves the pointer over the owner of its own, to where the pointer
// rests, wherever that is; the pushed click's move, which must never reach
// the owner, is told from that one by its place (IsPushedMove).
inline Lumo::Rect ClickAwayFromThePointer(Uint32 owner) {
    int pointerX = 0;
    int pointerY = 0;
    int ownerX = 0;
    int ownerY = 0;
    SDL_GetGlobalMouseState(&pointerX, &pointerY);
    if (SDL_Window* window = SDL_GetWindowFromID(owner)) {
        SDL_GetWindowPosition(window, &ownerX, &ownerY);
    }
    const Lumo::Rect first(10, 10, 10, 10);
    const bool restsThere = pointerX - ownerX == first.mX + first.mWidth / 2 &&
                            pointerY - ownerY == first.mY + first.mHeight / 2;
    return restsThere ? Lumo::Rect(30, 30, 10, 10) : first;
}

// Whether the message is a pointer move to the middle of the rectangle, as
// PushClick makes it.
inline bool IsPushedMove(const Lumo::Platform::WindowMessage& message, const Lumo::Rect& rect) {
    return message.message == Lumo::Platform::Msg::MouseMove &&
           Lumo::Platform::LowWordSigned(message.lparam) == rect.mX + rect.mWidth / 2 &&
           Lumo::Platform::HighWordSigned(message.lparam) == rect.mY + rect.mHeight / 2;
}

// A player at the desktop: a shell script of xdotool commands, run in a
// process of its own once a dialog shows, within the dialog's time bound.
class DesktopPlayer {
public:
    // Starts the script beside the dialog that has just shown.
    void Play(const std::string& script, Uint32 dialogWindow) {
        if (mHand.Fork() == 0) {
            execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        mBound.Watch(dialogWindow);
    }
    // Once the dialog has ended: the script ran to its end and the dialog
    // did not wait past its bound.
    ::testing::AssertionResult Finished() {
        mBound.Disarm();
        if (mBound.TimedOut()) {
            return ::testing::AssertionFailure() << "the dialog still waited when its bound passed";
        }
        const int code = ExitCodeOf(mHand.Wait());
        if (code != 0) {
            return ::testing::AssertionFailure() << "the player's script ended with " << code;
        }
        return ::testing::AssertionSuccess();
    }

private:
    ChildProcess mHand{std::chrono::seconds(90)};
    DialogTimeBound mBound;
};

}  // namespace LumoTest::DialogEvents
