/*
 * Plays one shared PCM sound as a mixer source, resampling it to the mix rate with a 32.32
 * fixed-point position and linear interpolation. The constructor attaches the voice to the mixer,
 * and the destructor detaches it. Frequency, loop start, position and play state are changed under
 * the mixer's lock because MixInto reads them while the render holds that lock. Volume and pan are
 * atomics; UpdateGains turns them into per-side gains at the start of each mix call. MixInto picks
 * one of four MixFrames instantiations by sample width and channel count.
 */
#include "platform/audio/MixerVoice.h"

namespace Lumo::Platform {

namespace {

// The position keeps 32 bits of fraction; kFractionScale maps that fraction to 0..1.
constexpr int kFractionBits = 32;
constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;
constexpr float kFractionScale = 1.0f / 4294967296.0f;

// 8-bit samples are unsigned around 128; both kinds end on the 16-bit scale.
inline float ToFloat(uint8_t sample) {
    // An 8-bit 0 becomes -32768 and 255 becomes 32512, on the same scale as 16-bit samples.
    return (static_cast<int>(sample) - 128) * 256.0f;
}
inline float ToFloat(int16_t sample) {
    return sample;
}

}  // namespace

// The voice starts at the sound's own rate, so it plays unshifted until SetFrequency.
MixerVoice::MixerVoice(std::shared_ptr<AudioMixer> mixer, std::shared_ptr<const PcmBuffer> sound)
    : mMixer(std::move(mixer)),
      mSound(std::move(sound)),
      mFrames(mSound->Frames()),
      mFrequency(static_cast<uint32_t>(mSound->format.samplesPerSecond)) {
    mMixer->Attach(this);
}

MixerVoice::~MixerVoice() {
    mMixer->Detach(this);
}

bool MixerVoice::SetVolume(int hundredthsOfDb) {
    // Only kSilentAttenuation..0 is accepted; a refused value leaves the current volume unchanged.
    if (hundredthsOfDb < kSilentAttenuation || hundredthsOfDb > 0) {
        return false;
    }
    mVolume.store(hundredthsOfDb, std::memory_order_relaxed);
    return true;
}

int MixerVoice::GetVolume() const {
    return mVolume.load(std::memory_order_relaxed);
}

bool MixerVoice::SetPan(int pan) {
    // Pan is accepted in -10000..10000, symmetric around centre.
    if (pan < kSilentAttenuation || pan > -kSilentAttenuation) {
        return false;
    }
    mPan.store(pan, std::memory_order_relaxed);
    return true;
}

int MixerVoice::GetPan() const {
    return mPan.load(std::memory_order_relaxed);
}

void MixerVoice::UpdateGains() {
    const int volume = mVolume.load(std::memory_order_relaxed);
    const int pan = mPan.load(std::memory_order_relaxed);
    // Skips the pow calls while neither volume nor pan has changed since the last render.
    if (volume == mGainVolume && pan == mGainPan) {
        return;
    }
    mGainVolume = volume;
    mGainPan = pan;
    const float gain = AttenuationToGain(volume);
    // Pan attenuates one side only: positive pans quieten the left.
    mLeftGain = gain * (pan > 0 ? AttenuationToGain(-pan) : 1.0f);
    mRightGain = gain * (pan < 0 ? AttenuationToGain(pan) : 1.0f);
}

bool MixerVoice::SetFrequency(uint32_t hertz) {
    if (hertz < kMinVoiceFrequency || hertz > kMaxVoiceFrequency) {
        return false;
    }
    // Taken under the lock because the step is computed from mFrequency inside a render.
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    mFrequency = hertz;
    return true;
}

uint32_t MixerVoice::GetFrequency() const {
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    return mFrequency;
}

void MixerVoice::SetLoopStart(int64_t frame) {
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    // An out-of-range loop start falls back to 0, which keeps it inside the sound.
    mLoopStart = frame >= 0 && frame < mFrames ? frame : 0;
}

bool MixerVoice::Play(bool looping) {
    if (mFrames <= 0) {
        return false;
    }
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    // A voice that ran to the end restarts from frame 0; a stopped voice resumes where it stopped.
    if ((mPosition >> kFractionBits) >= static_cast<uint64_t>(mFrames)) {
        mPosition = 0;
    }
    mLooping = looping;
    mPlaying = true;
    return true;
}

void MixerVoice::Stop() {
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    mPlaying = false;
}

void MixerVoice::SetPosition(int64_t frame) {
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    // An out-of-range frame rewinds to 0.
    mPosition = frame >= 0 && frame < mFrames ? static_cast<uint64_t>(frame) << kFractionBits : 0;
}

bool MixerVoice::IsPlaying() const {
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    return mPlaying;
}

// Linear interpolation between a frame and the next; the frame after the last
// is the loop start while looping, else the last frame again.
template <typename Sample, int Channels>
void MixerVoice::MixFrames(float* mix, int frames) {
    const auto* samples = reinterpret_cast<const Sample*>(mSound->bytes.data());
    // Source frames per output frame in 32.32: a 22050 Hz voice steps 2^31, so each source frame
    // spans two output frames.
    const uint64_t step = (static_cast<uint64_t>(mFrequency) << kFractionBits) / kMixRate;
    const uint64_t end = static_cast<uint64_t>(mFrames) << kFractionBits;
    const uint64_t loopLength = static_cast<uint64_t>(mFrames - mLoopStart) << kFractionBits;
    for (int i = 0; i < frames; ++i) {
        const int64_t frame = static_cast<int64_t>(mPosition >> kFractionBits);
        int64_t next = frame + 1;
        // At the last frame the interpolation partner is the loop start when looping, otherwise
        // the frame itself.
        if (next >= mFrames) {
            next = mLooping ? mLoopStart : frame;
        }
        const float t = static_cast<float>(mPosition & kFractionMask) * kFractionScale;
        float left;
        float right;
        if constexpr (Channels == 1) {
            const float a = ToFloat(samples[frame]);
            left = right = a + (ToFloat(samples[next]) - a) * t;
        } else {
            const float a = ToFloat(samples[frame * 2]);
            const float b = ToFloat(samples[frame * 2 + 1]);
            left = a + (ToFloat(samples[next * 2]) - a) * t;
            right = b + (ToFloat(samples[next * 2 + 1]) - b) * t;
        }
        mix[i * 2] += left * mLeftGain;
        mix[i * 2 + 1] += right * mRightGain;
        mPosition += step;
        if (mPosition >= end) {
            // A non-looping voice parks at the end and stops, leaving the rest of the buffer
            // untouched.
            if (!mLooping) {
                mPosition = end;
                mPlaying = false;
                return;
            }
            // Wraps back by whole loop lengths. For example, with 100 frames and loop start 20,
            // position 100.5 becomes 20.5.
            mPosition -= loopLength * ((mPosition - end) / loopLength + 1);
        }
    }
}

void MixerVoice::MixInto(float* mix, int frames) {
    // A stopped or empty voice adds nothing to the mix.
    if (!mPlaying || mFrames <= 0) {
        return;
    }
    UpdateGains();
    const bool eightBit = mSound->format.bitsPerSample == 8;
    const bool mono = mSound->format.channels == 1;
    if (eightBit) {
        mono ? MixFrames<uint8_t, 1>(mix, frames) : MixFrames<uint8_t, 2>(mix, frames);
    } else {
        mono ? MixFrames<int16_t, 1>(mix, frames) : MixFrames<int16_t, 2>(mix, frames);
    }
}

}  // namespace Lumo::Platform
