#pragma once

#include <string>

namespace Lumo {

class SoundInstance;

// Sound effects by id and the instances that play them.
class SoundManager {
public:
    virtual ~SoundManager() = default;

    // Master effect volume 0..1, applied to every playing instance.
    virtual void SetVolume(double volume) = 0;
    // A new instance of the sound in a free slot; null when the id holds no
    // sound or every slot is taken.
    virtual SoundInstance* GetSoundInstance(int soundId) = 0;
    // The mixer's own master volume 0..1.
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void StopAllSounds() = 0;
    // Number of sound ids that hold a loaded sound.
    virtual int GetNumSounds() = 0;

    // Loads the sound file named (path without extension) into the id.
    virtual bool LoadSound(unsigned int id, const std::string& name) = 0;
    // Empties the id; an id that holds nothing is left alone.
    virtual void ReleaseSound(int id) = 0;
    // The volume 0..1 and pan every new instance of the id starts with.
    virtual bool SetBaseVolume(unsigned int id, double volume) = 0;
    virtual bool SetBasePan(unsigned int id, int pan) = 0;
    // The lowest id that holds no sound, or -1.
    virtual int GetFreeSoundId() = 0;
};

}  // namespace Lumo
