#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioMixer.h"

namespace Lumo::Platform {

// One playing copy of a loaded sound: it shares the sound's samples and keeps
// its own play position, volume, pan and frequency. Play starts from the
// current position; Stop keeps it (SetPosition(0) rewinds). A voice that
// reaches the end stops there, or with looping goes on at its loop start.
// Volume and pan are atomic values the render reads, so setting them never
// waits on the mixer, not even from a thread that stopped while holding the
// mixer's lock.
class MixerVoice : public MixerSource {
public:
    MixerVoice(std::shared_ptr<AudioMixer> mixer, std::shared_ptr<const PcmBuffer> sound);
    ~MixerVoice() override;
    MixerVoice(const MixerVoice&) = delete;
    MixerVoice& operator=(const MixerVoice&) = delete;

    // Attenuation in hundredths of a decibel, kSilentAttenuation..0; values
    // outside are refused (false) and the old volume stays. Takes no lock.
    bool SetVolume(int hundredthsOfDb);
    int GetVolume() const;
    // -10000 (right silent) .. 10000 (left silent); the other side keeps full
    // level. Values outside are refused. Takes no lock.
    bool SetPan(int pan);
    int GetPan() const;
    // Play rate in Hz, kMinVoiceFrequency..kMaxVoiceFrequency; values
    // outside are refused. Starts at the sound's own rate.
    bool SetFrequency(uint32_t hertz);
    uint32_t GetFrequency() const;
    // Where a looping voice goes on after the end (frames; 0 by default).
    void SetLoopStart(int64_t frame);

    // False when the sound holds no frames.
    bool Play(bool looping);
    void Stop();
    void SetPosition(int64_t frame);
    bool IsPlaying() const;

    void MixInto(float* mix, int frames) override;

private:
    template <typename Sample, int Channels>
    void MixFrames(float* mix, int frames);
    // The side gains of the current volume and pan, worked out again only
    // when either changed since the last render.
    void UpdateGains();

    std::shared_ptr<AudioMixer> mMixer;
    std::shared_ptr<const PcmBuffer> mSound;
    int64_t mFrames;
    std::atomic<int> mVolume{0};
    std::atomic<int> mPan{0};
    // The render's own: the volume and pan its gains were made from.
    int mGainVolume = 0;
    int mGainPan = 0;
    float mLeftGain = 1.0f;
    float mRightGain = 1.0f;
    uint32_t mFrequency;
    int64_t mLoopStart = 0;
    // Play position in frames, 32.32 fixed point.
    uint64_t mPosition = 0;
    bool mPlaying = false;
    bool mLooping = false;
};

}  // namespace Lumo::Platform
