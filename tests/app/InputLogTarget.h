#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "widgets/InputTarget.h"

namespace LumoTest {

// An input target that writes down each widget call and the update count it
// arrived at, so tests can compare sessions call by call.
class InputLogTarget : public Lumo::InputTarget {
public:
    explicit InputLogTarget(const int& update) : mUpdate(update) {}
    void MapInputPoint(int&, int&) override {}
    void MouseMove(int x, int y) override { Log("move " + Pair(x, y)); }
    void MouseDown(int x, int y, int code) override {
        Log("down " + Pair(x, y) + " " + std::to_string(code));
    }
    void MouseUp(int x, int y, int code) override {
        Log("up " + Pair(x, y) + " " + std::to_string(code));
    }
    void MouseExit() override { Log("exit"); }
    void MouseWheel(int delta) override { Log("wheel " + std::to_string(delta)); }
    void KeyDown(int key) override { Log("keydown " + std::to_string(key)); }
    void KeyUp(int key) override { Log("keyup " + std::to_string(key)); }
    void CharInput(uint16_t c) override { Log("char " + std::to_string(c)); }
    void GotFocus() override {}
    void LostFocus() override {}
    void ReleaseCapture() override {}
    void InvalidateTree() override {}
    void NotifyDisplayChangedTree() override {}
    bool IsKeyDown(int) const override { return false; }
    void ClearKeyDownTable() override {}
    int HeldButtons() const override { return 0; }

    // Each call as "<update>: <call>".
    std::vector<std::string> StampedLog() const {
        std::vector<std::string> stamped;
        for (size_t i = 0; i < mLog.size(); ++i) {
            stamped.push_back(std::to_string(mUpdates[i]) + ": " + mLog[i]);
        }
        return stamped;
    }

    std::vector<std::string> mLog;
    std::vector<int> mUpdates;

private:
    static std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Log(const std::string& text) {
        mLog.push_back(text);
        mUpdates.push_back(mUpdate);
    }
    const int& mUpdate;
};

// The replayed game's widgets around a dialog: they also hear the calls that
// reset their key and pointer states, and may report a button held.
class ResetWatchingTarget : public InputLogTarget {
public:
    using InputLogTarget::InputLogTarget;
    void ClearKeyDownTable() override { mLog.push_back("clear keys"); }
    void ReleaseCapture() override { mLog.push_back("release capture"); }
    void GotFocus() override { mLog.push_back("got focus"); }
    void LostFocus() override { mLog.push_back("lost focus"); }
    int HeldButtons() const override { return mHeldButtons; }

    int mHeldButtons = 0;
};

}  // namespace LumoTest
