#pragma once

namespace Lumo {

// One playing copy of a loaded sound.
class SoundInstance {
public:
    virtual ~SoundInstance() = default;

    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetPan(int pan) = 0;
    // With auto-release the instance is reclaimed once it has stopped.
    virtual bool Play(bool looping, bool autoRelease) = 0;
};

}  // namespace Lumo
