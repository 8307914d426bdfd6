#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace Lumo::Platform {

// A music stream playing through the mixer: it decodes its file while it
// plays, converts it to the mixer's rate and stereo, and with looping goes on
// from the first frame in the same block, so the loop has no gap.
//
// A jump (a rewind, a seek, an order) may decode far ahead, so it runs with
// the mixer's lock free: the decoder leaves the mix for it and comes back
// under the lock, and the rest of the mix plays on meanwhile. The volume is
// one atomic value the render reads, so setting it never waits on the mixer,
// not even from a thread that stopped while holding the mixer's lock.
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
    // Linear gain 0..1 (values above 1 amplify); takes no lock.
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
    // Runs jump on the decoder with the mixer's lock free and the decoder out
    // of the mix; puts it back under the lock, reading on from its new place
    // when jump answers true.
    void JumpOutsideTheMix(const std::function<bool(StreamDecoder&)>& jump);

    std::shared_ptr<AudioMixer> mMixer;
    // Held by every control that takes the decoder out of the mix, so no
    // other control finds it gone; the render never takes it.
    std::mutex mJumpLock;
    // Null while a jump works on it outside the mix.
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
    std::atomic<double> mVolume{0.0};
};

}  // namespace Lumo::Platform
