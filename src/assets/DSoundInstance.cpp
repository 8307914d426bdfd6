#include "assets/DSoundInstance.h"

#include <algorithm>
#include <cmath>

#include "assets/DSoundManager.h"
#include "platform/audio/MixerVoice.h"

namespace Lumo {

namespace {
// Far louder than any volume set on purpose; the voice refuses the positive
// attenuation of every volume above 1 alike.
constexpr double kLoudestVolume = 1e6;
}  // namespace

int VolumeToAttenuation(double volume) {
    // A negative (or not-a-number) volume is silence and an endless one is
    // merely loud, so the logarithm stays a finite number an int holds.
    volume = volume > 0.0 ? std::min(volume, kLoudestVolume) : 0.0;
    const auto attenuation = static_cast<int>((std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0);
    return attenuation < -2000 ? Platform::kSilentAttenuation : attenuation;
}

uint32_t PitchedFrequency(uint32_t baseFrequency, double semitones) {
    const double frequency = baseFrequency * std::pow(1.0594630943592953, semitones);
    return static_cast<uint32_t>(std::clamp(frequency,
                                            static_cast<double>(Platform::kMinVoiceFrequency),
                                            static_cast<double>(Platform::kMaxVoiceFrequency)));
}

DSoundInstance::DSoundInstance(DSoundManager* manager, std::shared_ptr<Platform::AudioMixer> mixer,
                               std::shared_ptr<const Platform::PcmBuffer> sound)
    : mManager(manager) {
    if (mixer != nullptr && sound != nullptr) {
        mVoice = std::make_unique<Platform::MixerVoice>(std::move(mixer), std::move(sound));
        mBaseFrequency = mVoice->GetFrequency();
    }
    ApplyVolume();
}

DSoundInstance::~DSoundInstance() = default;

void DSoundInstance::Release() {
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume) {
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetVolume(double volume) {
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(int pan) {
    mBasePan = pan;
    ApplyPan();
}

void DSoundInstance::SetPan(int pan) {
    mPan = pan;
    ApplyPan();
}

void DSoundInstance::ApplyVolume() {
    if (mVoice != nullptr) {
        mVoice->SetVolume(VolumeToAttenuation(mVolume * mBaseVolume * mManager->GetVolume()));
    }
}

// The sum is handed on unclamped; the voice refuses a pan out of range and
// keeps the one it had.
void DSoundInstance::ApplyPan() {
    if (mVoice != nullptr) {
        mVoice->SetPan(mBasePan + mPan);
    }
}

void DSoundInstance::AdjustPitch(double semitones) {
    if (mVoice != nullptr) {
        mVoice->SetFrequency(PitchedFrequency(mBaseFrequency, semitones));
    }
}

bool DSoundInstance::Play(bool looping, bool autoRelease) {
    Stop();
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (mVoice == nullptr) {
        return false;
    }
    return mVoice->Play(looping);
}

void DSoundInstance::Stop() {
    if (mVoice != nullptr) {
        mVoice->Stop();
        mVoice->SetPosition(0);
        mAutoRelease = false;
    }
}

bool DSoundInstance::IsPlaying() {
    return mHasPlayed && mVoice != nullptr && mVoice->IsPlaying();
}

bool DSoundInstance::IsReleased() {
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying()) {
        Release();
    }
    return mReleased;
}

double DSoundInstance::GetVolume() {
    return mVolume;
}

}  // namespace Lumo
