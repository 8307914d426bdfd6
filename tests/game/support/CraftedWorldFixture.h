#pragma once

// The play screen on the sample set's resources, in a copy of the sample
// set's world files (properties, level scenes, tree phases) made in a folder
// of the test's own, where the screen works: a test puts crafted files in
// place, then makes the screen. Message boxes are recorded, not shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameScreenTestSupport.h"
#include "RecordedBoxes.h"
#include "SamplePlayScreenFixture.h"
#include "TempDir.h"
#include "game/play/GameScreen.h"
#include "platform/files/UserFolders.h"

namespace PlayScreenTest {

// The game application that logs its sounds and records its message boxes.
using BoxLog = GameTest::RecordedBoxes<SoundLog>;

class CraftedWorldFixture : public GameTest::SamplePlayScreenFixture<BoxLog> {
protected:
    void SetUp() override {
        SamplePlayScreenFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        mScreen.reset();
        CopySampleWorld(Lumo::Platform::ProgramFolder(), mData.Path());
        std::filesystem::current_path(mData.Path());
    }
    void TearDown() override {
        mScreen.reset();
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        SamplePlayScreenFixture::TearDown();
    }

    // The copy made again as the sample set has it, for the next case.
    void CopySampleWorldAgain() {
        for (const char* part : {"properties", "data"}) {
            std::filesystem::remove_all(mData / part);
        }
        CopySampleWorld(Lumo::Platform::ProgramFolder(), mData.Path());
    }
    // The screen before goes first: the world's managers are one a process.
    void MakeScreen() {
        mScreen.reset();
        mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
        mScreen->Resize(0, 0, 800, 600);
    }
    bool StartTheFirstLevel() {
        MakeScreen();
        return mScreen->StartLevel(0);
    }
    // The same with the boxes shown before cleared; log gets what the start
    // wrote to standard error (where the repeats of its boxes go).
    bool StartTheFirstLevelLogging(std::string& log) {
        MakeScreen();
        mApp.boxes.clear();
        testing::internal::CaptureStderr();
        const bool started = mScreen->StartLevel(0);
        log = testing::internal::GetCapturedStderr();
        return started;
    }

    LumoTest::TempDir mData;
};

}  // namespace PlayScreenTest
