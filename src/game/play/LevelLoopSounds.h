#pragma once

#include <array>

namespace Lumo {

class LumoAppBase;
class SoundInstance;

// The level's four looping sounds (light, water, rain, ticking). While any
// of them plays the game remembers the music volume it had before the first
// one started and gives it back when the last one stops.
class LevelLoopSounds {
public:
    enum Loop { kLight, kWater, kRain, kTicking, kLoopCount };

    explicit LevelLoopSounds(LumoAppBase* app) : mApp(app) {}
    ~LevelLoopSounds() { ReleaseAll(); }
    LevelLoopSounds(const LevelLoopSounds&) = delete;
    LevelLoopSounds& operator=(const LevelLoopSounds&) = delete;

    // Plays the sound looping in the loop's slot; nothing while the slot
    // already plays or when the sound manager has no free instance.
    void Start(Loop loop, int soundId, int pan);
    // Releases the slot's instance when there is one and counts the stop
    // either way (never below 0); the last stop restores the music volume.
    void Stop(Loop loop);
    // Releases every instance; the count stays as it is.
    void ReleaseAll();
    // Base volume 0 or 1 for every playing loop.
    void Mute(bool mute);

    bool IsPlaying(Loop loop) const { return mInstances[loop] != nullptr; }
    int GetCount() const { return mCount; }
    double GetRememberedMusicVolume() const { return mRememberedMusicVolume; }
    void RememberMusicVolume(double volume) { mRememberedMusicVolume = volume; }
    void ResetCount() { mCount = 0; }

private:
    LumoAppBase* mApp;
    std::array<SoundInstance*, kLoopCount> mInstances{};
    int mCount = 0;
    double mRememberedMusicVolume = 0.0;
};

}  // namespace Lumo
