#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace Lumo::Platform {

// A music stream playing through the mixer: it decodes its file while it
// plays, converts it to the mixer's rate and stereo, and with looping goes on
// from the first frame in the same block, so the loop has no gap.
class MusicChannel : public MixerSource {
public:
    enum class State { Stopped = 0, Playing = 1, Paused = 3 };

    MusicChannel(std::shared_ptr<AudioMixer> mixer, std::unique_ptr<StreamDecoder> decoder);
    ~MusicChannel() override;
    MusicChannel(const MusicChannel&) = delete;
    MusicChannel& operator=(const MusicChannel&) = delete;

    // Starts or resumes; restart goes back to the first frame first.
    void Play(bool restart);
    // Stops, keeping the position.
    void Stop();
    void Pause();
    State GetState() const;

    void SetLooping(bool looping);
    // Linear gain 0..1 (values above 1 amplify).
    void SetVolume(double volume);
    double GetVolume() const;
    void SetPositionFrames(int64_t frame);
    // Tracker modules: jump to an order; others ignore it.
    void SetOrder(int order);
    void SetAmplify(double amplify);

    void MixInto(float* mix, int frames) override;

private:
    // The next source frame into mNext; false at the very end.
    bool Advance();
    bool Refill();
    void Reset();

    std::shared_ptr<AudioMixer> mMixer;
    std::unique_ptr<StreamDecoder> mDecoder;
    int mChannels;
    // Source frames per mixed frame, 32.32 fixed point.
    uint64_t mStep;
    uint32_t mFraction = 0;
    float mCurrent[2] = {0, 0};
    float mNext[2] = {0, 0};
    bool mPrimed = false;
    std::vector<int16_t> mBlock;
    int mBlockFrames = 0;
    int mBlockPosition = 0;
    State mState = State::Stopped;
    bool mLooping = false;
    bool mEnded = false;
    float mGain = 0.0f;
    double mVolume = 0.0;
};

}  // namespace Lumo::Platform
