#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/AppClock.h"
#include "app/LumoAppBase.h"

namespace LumoTest {

// Time that moves only when someone sleeps or the test advances it, so the
// frame loop's pacing can be checked to the update. Shared by the loading
// thread, hence atomic.
class FakeClock : public Lumo::AppClock {
public:
    uint32_t GetTimer() override { return mNow; }
    uint32_t GetTickCount() override { return mNow; }
    void Sleep(uint32_t milliseconds) override {
        mNow += milliseconds;
        mSleeps.fetch_add(1);
    }
    void Advance(uint32_t milliseconds) { mNow += milliseconds; }

    std::atomic<uint32_t> mNow{100000};
    std::atomic<int> mSleeps{0};
};

// An application on the fake clock that stays in the test's working folder
// and records the order of its hooks.
class TestApp : public Lumo::LumoAppBase {
public:
    TestApp() { SetClock(&mClock); }
    ~TestApp() override = default;

    // A test's run draws the same every time: its seed is its clock's time.
    uint32_t ChooseRunSeed() override { return mClock.GetTickCount(); }

    bool KeepCurrentDirectory(const std::string&) override { return true; }
    void OnBeforeSettingsLoad() override { mEvents.push_back("OnBeforeSettingsLoad"); }
    void LoadSettings() override {
        mEvents.push_back("LoadSettings");
        LumoAppBase::LoadSettings();
    }
    void SaveSettings() override {
        mEvents.push_back("SaveSettings");
        LumoAppBase::SaveSettings();
    }
    void OnBeforeDisplaySetup() override { mEvents.push_back("OnBeforeDisplaySetup"); }
    void CreateMainWindow() override { mEvents.push_back("CreateMainWindow"); }
    void OnInitDone() override { mEvents.push_back("OnInitDone"); }
    void OnShutdown() override { mEvents.push_back("OnShutdown"); }
    void OnRunEnded() override { mEvents.push_back("OnRunEnded"); }

    bool DrawFrame() override {
        mDrawsAtUpdate.push_back(mUpdateCount);
        if (mAlwaysChanged) {
            mCursorChanged = true;
        }
        return LumoAppBase::DrawFrame();
    }
    // A present waits for the monitor's next refresh.
    void PresentScreen(const Lumo::Rect* rect) override {
        LumoAppBase::PresentScreen(rect);
        if (mPresentTakesMs > 0.0) {
            mPresentCarry += mPresentTakesMs;
            const uint32_t whole = static_cast<uint32_t>(mPresentCarry);
            mPresentCarry -= whole;
            mClock.Advance(whole);
        }
    }

    FakeClock mClock;
    std::vector<std::string> mEvents;
    std::vector<int> mDrawsAtUpdate;
    bool mAlwaysChanged = false;
    double mPresentTakesMs = 0.0;
    double mPresentCarry = 0.0;
};

}  // namespace LumoTest
