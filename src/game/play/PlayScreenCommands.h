#pragma once

#include "world/toolkit/CmdQueue.h"

namespace Lumo {

// The play screen's level flow on its main queue.

// Slides the camera by whole level slices over 2 seconds; ends at once when
// the camera is already moving, and at its first update when the slide would
// go left of the first slice.
class MakeCameraShiftCmd : public AbstractCommand {
public:
    static constexpr float kSlideSeconds = 2.0f;

    explicit MakeCameraShiftCmd(int shift) : mShift(shift) {}
    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return "MakeCameraShiftCmd"; }

private:
    int mShift;
};

// Waits until the combo texts have all been shown.
class WaitForComboFinishedCmd : public AbstractCommand {
public:
    bool Update(float dt) override;
    const char* GetName() const override { return "WaitForComboFinishedCmd"; }
};

// Silences the level's loops and opens the "Statistic" window.
class ShowStatisticsDialogCmd : public AbstractCommand {
public:
    bool Update(float dt) override;
    const char* GetName() const override { return "ShowStatisticsDialogCmd"; }
};

// Opens the "StartLevelWindow" over the level.
class ShowStartLevelDialogCmd : public AbstractCommand {
public:
    bool Update(float dt) override;
    const char* GetName() const override { return "ShowStartLevelDialogCmd"; }
};

}  // namespace Lumo
