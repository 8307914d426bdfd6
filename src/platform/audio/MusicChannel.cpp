/*
 * Streams a decoder's 16-bit frames into the mix, resampling with linear interpolation. It refills
 * a fixed block of decoded frames as the block is used up. Transport controls take the mixer's
 * lock. Seeks and rewinds move the decoder out of the channel, run it without that lock, and then
 * put it back; meanwhile MixInto finds no decoder and stays silent. mJumpLock keeps one such move
 * at a time. Volume is an atomic, so it can be set without waiting on the render.
 */
#include "platform/audio/MusicChannel.h"

namespace Lumo::Platform {

namespace {
// Frames decoded per Refill.
constexpr int kBlockFrames = 2048;
}

// The crash handler silences music from a signal handler.
static_assert(std::atomic<double>::is_always_lock_free);

MusicChannel::MusicChannel(std::shared_ptr<AudioMixer> mixer,
                           std::unique_ptr<StreamDecoder> decoder)
    : mMixer(std::move(mixer)),
      mDecoder(std::move(decoder)),
      mChannels(mDecoder->Channels()),
      mStep((static_cast<uint64_t>(mDecoder->SampleRate()) << 32) / kMixRate),
      mBlock(static_cast<size_t>(kBlockFrames) * mChannels) {
    mMixer->Attach(this);
}

MusicChannel::~MusicChannel() {
    mMixer->Detach(this);
}

// Forces the next mix to reprime both interpolation frames from the decoder's new position.
void MusicChannel::Reset() {
    mPrimed = false;
    mFraction = 0;
    mBlockFrames = 0;
    mBlockPosition = 0;
    mEnded = false;
}

void MusicChannel::JumpOutsideTheMix(const std::function<bool(StreamDecoder&)>& jump) {
    std::unique_ptr<StreamDecoder> decoder;
    {
        // Taking the decoder under the lock makes the render skip this channel, so a slow seek
        // does not hold up the mixer.
        std::lock_guard<std::mutex> hold(mMixer->Lock());
        decoder = std::move(mDecoder);
    }
    const bool moved = jump(*decoder);
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    mDecoder = std::move(decoder);
    // A failed jump leaves the buffered frames and interpolation state as they were.
    if (moved) {
        Reset();
    }
}

void MusicChannel::Play(bool restart) {
    std::lock_guard<std::mutex> jumping(mJumpLock);
    {
        std::lock_guard<std::mutex> hold(mMixer->Lock());
        // Without restart a channel that has not ended simply resumes from its current frames.
        if (!restart && !mEnded) {
            mState = State::Playing;
            return;
        }
    }
    // Reading starts again from the top even when the decoder cannot rewind.
    JumpOutsideTheMix([](StreamDecoder& decoder) {
        decoder.Rewind();
        return true;
    });
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    mState = State::Playing;
}

void MusicChannel::Stop() {
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    mState = State::Stopped;
}

void MusicChannel::Pause() {
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    if (mState == State::Playing) {
        mState = State::Paused;
    }
}

MusicChannel::State MusicChannel::GetState() const {
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    return mState;
}

void MusicChannel::SetLooping(bool looping) {
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    mLooping = looping;
}

void MusicChannel::SetVolume(double volume) {
    // Only negative volumes are clamped, to 0; values above 1 are kept as given.
    mVolume.store(volume < 0.0 ? 0.0 : volume, std::memory_order_relaxed);
}

double MusicChannel::GetVolume() const {
    return mVolume.load(std::memory_order_relaxed);
}

void MusicChannel::SetPositionFrames(int64_t frame) {
    // Holding mJumpLock keeps a second jump from finding the decoder already moved out.
    std::lock_guard<std::mutex> jumping(mJumpLock);
    JumpOutsideTheMix([frame](StreamDecoder& decoder) { return decoder.SeekFrame(frame); });
}

void MusicChannel::SetOrder(int order) {
    std::lock_guard<std::mutex> jumping(mJumpLock);
    JumpOutsideTheMix([order](StreamDecoder& decoder) { return decoder.SeekOrder(order); });
}

void MusicChannel::SetAmplify(double amplify) {
    // mJumpLock ensures the decoder is present and not being sought during the call.
    std::lock_guard<std::mutex> jumping(mJumpLock);
    std::lock_guard<std::mutex> hold(mMixer->Lock());
    mDecoder->SetAmplify(amplify);
}

bool MusicChannel::Refill() {
    mBlockPosition = 0;
    mBlockFrames = mDecoder->Read(mBlock.data(), kBlockFrames);
    // At the end of the stream a looping channel rewinds once and reads again; false means no
    // frames came.
    if (mBlockFrames <= 0 && mLooping && mDecoder->Rewind()) {
        mBlockFrames = mDecoder->Read(mBlock.data(), kBlockFrames);
    }
    return mBlockFrames > 0;
}

bool MusicChannel::Advance() {
    if (mBlockPosition >= mBlockFrames && !Refill()) {
        return false;
    }
    const int16_t* frame = &mBlock[static_cast<size_t>(mBlockPosition) * mChannels];
    mNext[0] = frame[0];
    // Mono frames are copied to both sides.
    mNext[1] = mChannels == 2 ? frame[1] : frame[0];
    ++mBlockPosition;
    return true;
}

// Linear interpolation between consecutive source frames at the rate ratio.
void MusicChannel::MixInto(float* mix, int frames) {
    if (mState != State::Playing || mDecoder == nullptr) {
        return;
    }
    const float gain = static_cast<float>(mVolume.load(std::memory_order_relaxed));
    // Interpolation needs two frames. If the stream holds only one, that frame is used for both.
    if (!mPrimed) {
        if (!Advance()) {
            mEnded = true;
            mState = State::Stopped;
            return;
        }
        mCurrent[0] = mNext[0];
        mCurrent[1] = mNext[1];
        if (!Advance()) {
            mNext[0] = mCurrent[0];
            mNext[1] = mCurrent[1];
        }
        mPrimed = true;
    }
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(mFraction) * (1.0f / 4294967296.0f);
        mix[i * 2] += (mCurrent[0] + (mNext[0] - mCurrent[0]) * t) * gain;
        mix[i * 2 + 1] += (mCurrent[1] + (mNext[1] - mCurrent[1]) * t) * gain;
        // Whole source frames crossed this step: with step 2^31 a new frame is taken every other
        // output frame.
        const uint64_t position = static_cast<uint64_t>(mFraction) + mStep;
        mFraction = static_cast<uint32_t>(position);
        for (uint64_t whole = position >> 32; whole > 0; --whole) {
            mCurrent[0] = mNext[0];
            mCurrent[1] = mNext[1];
            if (!Advance()) {
                // At the end of the stream the channel stops and is marked ended, so the next Play
                // rewinds.
                mEnded = true;
                mState = State::Stopped;
                return;
            }
        }
    }
}

}  // namespace Lumo::Platform
