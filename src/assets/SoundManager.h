#pragma once

#include <string>

namespace Lumo {

namespace Platform {
class Window;
}

class SoundInstance;

// Sound effects by id (0..255) and the instances (up to 32 at a time) that
// play them. Volumes are 0..1.
class SoundManager {
public:
    virtual ~SoundManager() = default;

    // Whether a sound device is in use (false: the manager is silent).
    virtual bool Initialized() = 0;
    // The id already holding a sound loaded under the name, else the name
    // loaded into the highest free id; -1 when that fails or no id is free.
    virtual int LoadSoundByName(const std::string& name) = 0;
    // Loads the sound named by a path without extension into the id.
    virtual bool LoadSound(unsigned int id, const std::string& name) = 0;
    virtual void ReleaseSound(int id) = 0;
    // Master effect volume 0..1, applied to every playing instance.
    virtual void SetVolume(double volume) = 0;
    // Values copied into the instances made of the id from now on.
    virtual bool SetBaseVolume(unsigned int id, double volume) = 0;
    virtual bool SetBasePan(unsigned int id, int pan) = 0;
    // A new instance of the sound in a free slot; null when the id holds no
    // sound or every slot is taken.
    virtual SoundInstance* GetSoundInstance(unsigned int id) = 0;
    // Frees every id's samples; the recorded names stay.
    virtual void ReleaseSounds() = 0;
    // Deletes every instance.
    virtual void ReleaseChannels() = 0;
    // The mixer's own master volume 0..1.
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void SpareHook() = 0;
    virtual void SetCooperativeWindow(Platform::Window* window, bool windowed) = 0;
    virtual void StopAllSounds() = 0;
    // The lowest id holding no sound, or -1.
    virtual int GetFreeSoundId() = 0;
    // Number of sound ids that hold a loaded sound.
    virtual int GetNumSounds() = 0;
};

}  // namespace Lumo
