#pragma once

#include <cstdint>
#include <memory>

#include "assets/SoundInstance.h"
#include "platform/audio/AudioFormat.h"

namespace Lumo {

namespace Platform {
class AudioMixer;
class MixerVoice;
}  // namespace Platform

class DSoundManager;

// The attenuation, in hundredths of a decibel, of an effective volume 0..1:
// (log10(9 v + 1) - 1) x 2333 truncated toward zero, anything below -2000
// being silence (-10000). 1.0 gives 0, 0.5 gives -605, 0.05 gives -1956; a
// negative volume is silence too.
int VolumeToAttenuation(double volume);

// The play rate after a pitch change: base x 2^(semitones / 12), clamped to
// 100..100000 Hz and truncated.
uint32_t PitchedFrequency(uint32_t baseFrequency, double semitones);

// An instance of the sound manager: a mixer voice on the shared samples of
// one sound id, or, in a silent manager, an instance with no voice whose play
// answers false.
class DSoundInstance : public SoundInstance {
public:
    DSoundInstance(DSoundManager* manager, std::shared_ptr<Platform::AudioMixer> mixer,
                   std::shared_ptr<const Platform::PcmBuffer> sound);
    ~DSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    // Sets the voice's attenuation from volume x base volume x the manager's
    // volume.
    void ApplyVolume();
    bool GetAutoRelease() const { return mAutoRelease; }
    void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }

private:
    void ApplyPan();

    DSoundManager* mManager;
    std::unique_ptr<Platform::MixerVoice> mVoice;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    uint32_t mBaseFrequency = 44100;
};

}  // namespace Lumo
