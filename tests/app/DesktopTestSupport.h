/*
 * Helpers for driving the application through a real platform window. RecordingInputTarget logs
 * each input call it receives and tracks held keys and buttons. DesktopApp wires a fake clock, the
 * desktop window system and that target into the application base, and counts the callbacks the
 * tests check. PushKey and PushWindowEvent queue SDL events addressed to the main window, so that
 * window must already be open; PumpAll then pumps and dispatches them until nothing is left.
 */
#pragma once

#include <SDL_events.h>
#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/DesktopWindowSystem.h"
#include "app/LumoAppBase.h"
#include "platform/window/Window.h"
#include "widgets/InputTarget.h"

namespace LumoTest {

// A widget manager stand-in that writes down every input it is handed.
class RecordingInputTarget : public Lumo::InputTarget {
public:
    // Coordinates are left unmapped, so logged points equal the ones pushed.
    void MapInputPoint(int& x, int& y) override {
        (void)x;
        (void)y;
    }
    void MouseMove(int x, int y) override { Log("move " + Point(x, y)); }
    void MouseDown(int x, int y, int code) override {
        mHeld |= Bit(code);
        Log("down " + Point(x, y) + " " + std::to_string(code));
    }
    void MouseUp(int x, int y, int code) override {
        mHeld &= ~Bit(code);
        Log("up " + Point(x, y) + " " + std::to_string(code));
    }
    void MouseExit() override { Log("exit"); }
    void MouseWheel(int delta) override { Log("wheel " + std::to_string(delta)); }
    void KeyDown(int key) override {
        // The key table has 255 entries, so a key outside 0 to 254 is still logged but never
        // marked as held.
        if (key >= 0 && key < 255) {
            mKeys[key] = true;
        }
        Log("keydown " + std::to_string(key));
    }
    void KeyUp(int key) override {
        if (key >= 0 && key < 255) {
            mKeys[key] = false;
        }
        Log("keyup " + std::to_string(key));
    }
    void CharInput(uint16_t character) override { Log("char " + std::to_string(character)); }
    void GotFocus() override { Log("gotfocus"); }
    void LostFocus() override { Log("lostfocus"); }
    void ReleaseCapture() override { Log("releasecapture"); }
    // Invalidations are only counted, which keeps repaints out of the log.
    void InvalidateTree() override { ++mInvalidations; }
    void NotifyDisplayChangedTree() override { Log("displaychanged"); }
    bool IsKeyDown(int key) const override { return key >= 0 && key < 255 && mKeys[key]; }
    void ClearKeyDownTable() override {
        for (bool& key : mKeys) {
            key = false;
        }
    }
    int HeldButtons() const override { return mHeld; }

    std::vector<std::string> mLog;
    int mInvalidations = 0;
    int mHeld = 0;
    bool mKeys[255] = {};

private:
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    // Codes 1 and 2 share bit 1, negative codes use bit 2, and every other code uses bit 4; a down
    // with code 1 followed by an up with code 2 therefore clears the same bit in HeldButtons.
    static int Bit(int code) { return code == 1 || code == 2 ? 1 : (code < 0 ? 2 : 4); }
    void Log(const std::string& entry) { mLog.push_back(entry); }
};

// An application whose main window is a real platform window (SDL's dummy
// driver in the tests), fed by pushed SDL events through the desktop pump.
class DesktopApp : public Lumo::LumoAppBase {
public:
    // The clock, window system and input target are attached here, before any window is opened.
    DesktopApp() : mWindows(*this) {
        SetClock(&mClock);
        SetWindowSystem(&mWindows);
        SetInputTarget(&mTarget);
        mWidth = 800;
        mHeight = 600;
    }
    // Base destructors run after the members are destroyed, so detaching first leaves the base
    // with no pointer to the destroyed mWindows.
    ~DesktopApp() override { SetWindowSystem(nullptr); }

    // A test's run draws the same every time: its seed is its clock's time.
    uint32_t ChooseRunSeed() override { return mClock.GetTickCount(); }

    void CreateMainWindow() override { OpenMainWindow(); }
    void RestoreAllImages() override { ++mRestores; }
    bool OnCloseRequested() override {
        ++mCloseRequests;
        return mHandleClose;
    }
    // The call is counted, then handed to the base so its own handling still runs.
    void OnInstanceNotify(uint64_t wparam, int64_t lparam) override {
        ++mInstanceNotifies;
        LumoAppBase::OnInstanceNotify(wparam, lparam);
    }
    void ButtonPressed(int id) override { mButtons.push_back(id); }

    // Pump passes as the frame loop's pump step makes them, until the queue
    // is empty and nothing is waiting.
    void PumpAll() {
        // The loop is capped at 100 passes so that input which keeps arriving cannot hang a test.
        // It stops once a pass dispatches nothing and the queue is empty.
        for (int pass = 0; pass < 100; ++pass) {
            mWindows.PumpMessages();
            if (!ProcessQueuedInput() && mInputQueue.Empty()) {
                return;
            }
        }
    }

    FakeClock mClock;
    Lumo::DesktopWindowSystem mWindows;
    RecordingInputTarget mTarget;
    int mRestores = 0;
    int mCloseRequests = 0;
    bool mHandleClose = false;
    int mInstanceNotifies = 0;
    std::vector<int> mButtons;
};

// The event targets the main window through its handle as the SDL window id; passing down as false
// sends a key-up.
inline void PushKey(const Lumo::LumoAppBase& app, SDL_Keycode key, Uint16 modifiers,
                    bool down = true) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = app.mMainWindow->Handle();
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

inline void PushWindowEvent(const Lumo::LumoAppBase& app, Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = app.mMainWindow->Handle();
    event.window.event = kind;
    SDL_PushEvent(&event);
}

}  // namespace LumoTest
