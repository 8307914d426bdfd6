#pragma once

namespace Lumo {

// One playing copy of a loaded sound, handed out and owned by the sound
// manager; callers only borrow it. Volumes are 0..1, pans -10000 (left) ..
// 10000 (right).
class SoundInstance {
public:
    virtual ~SoundInstance() = default;

    // Stops it and marks it released: the manager reclaims its slot.
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    // Changes the play rate by semitones from the sound's own rate.
    virtual void AdjustPitch(double semitones) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetPan(int pan) = 0;
    // Plays from the start; with auto-release the instance is reclaimed once
    // it has stopped. False when there is nothing to play.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
};

}  // namespace Lumo
