#pragma once

#include <string>

#include "assets/SoundInstance.h"
#include "assets/SoundManager.h"

namespace LumoTest {

// A sound that plays nothing and keeps no state; a fake records what its
// test asks of it by overriding those calls.
class QuietSoundInstance : public Lumo::SoundInstance {
public:
    void Release() override {}
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(double) override {}
    void SetVolume(double) override {}
    void SetPan(int) override {}
    bool Play(bool, bool) override { return true; }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    bool IsReleased() override { return false; }
    double GetVolume() override { return 1.0; }
};

// A sound manager without sounds that hands out no instances; a fake
// overrides the calls its test records.
class QuietSoundManager : public Lumo::SoundManager {
public:
    bool Initialized() override { return true; }
    int LoadSoundByName(const std::string&) override { return -1; }
    bool LoadSound(unsigned int, const std::string&) override { return false; }
    void ReleaseSound(int) override {}
    void SetVolume(double) override {}
    bool SetBaseVolume(unsigned int, double) override { return true; }
    bool SetBasePan(unsigned int, int) override { return true; }
    Lumo::SoundInstance* GetSoundInstance(unsigned int) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void SpareHook() override {}
    void SetCooperativeWindow(Lumo::Platform::Window*, bool) override {}
    void StopAllSounds() override {}
    int GetFreeSoundId() override { return -1; }
    int GetNumSounds() override { return 0; }
};

}  // namespace LumoTest
