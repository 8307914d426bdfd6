#pragma once

#include <array>
#include <string>

#include "assets/SoundManager.h"

namespace Lumo {

namespace Platform {
class Window;
}

// The sound manager of the application. Made without a window it runs silent:
// no sound is held, so no instance is ever handed out, and the volumes are
// only remembered.
class DSoundManager : public SoundManager {
public:
    DSoundManager(Platform::Window* window, bool useFMod);
    ~DSoundManager() override = default;

    void SetVolume(double volume) override;
    SoundInstance* GetSoundInstance(int soundId) override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void StopAllSounds() override;
    int GetNumSounds() override;
    bool LoadSound(unsigned int id, const std::string& name) override;
    void ReleaseSound(int id) override;
    bool SetBaseVolume(unsigned int id, double volume) override;
    bool SetBasePan(unsigned int id, int pan) override;
    int GetFreeSoundId() override;

    double GetVolume() const { return mVolume; }
    bool IsSilent() const { return mWindow == nullptr; }
    bool UsesFMod() const { return mUseFMod; }

private:
    Platform::Window* mWindow;
    bool mUseFMod;
    double mVolume = 1.0;
    double mMasterVolume = 1.0;

    static constexpr unsigned kMaxSounds = 256;
    // Per id: the file it holds (empty: none) and its base volume and pan.
    struct SoundSlot {
        std::string file;
        double baseVolume = 1.0;
        int basePan = 0;
    };
    std::array<SoundSlot, kMaxSounds> mSlots;
};

}  // namespace Lumo
