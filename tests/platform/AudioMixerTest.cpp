// The software mixer, its voices and music channels, measured on the null
// device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "AudioTestSupport.h"
#include "ChildProcess.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerVoice.h"
#include "platform/audio/MusicChannel.h"

namespace Lumo::Platform {
namespace {

// Frame i holds (i + 1) * 100 in every channel, stored in the host's byte order, so Ramp(4) plays
// 100, 200, 300, 400.
std::shared_ptr<const PcmBuffer> Ramp(int frames, int channels = 1) {
    auto sound = std::make_shared<PcmBuffer>();
    sound->format = PcmFormat{channels, kMixRate, 16};
    for (int i = 0; i < frames * channels; ++i) {
        const int16_t value = static_cast<int16_t>((i / channels + 1) * 100);
        uint8_t bytes[2];
        std::memcpy(bytes, &value, 2);
        sound->bytes.insert(sound->bytes.end(), bytes, bytes + 2);
    }
    return sound;
}

// The device renders interleaved stereo, and each test reads the left channel at even indices.
TEST(AudioMixerTest, AVoiceLoopsFromItsLoopStart) {
    auto mixer = std::make_shared<AudioMixer>();
    NullAudioDevice device(mixer);
    MixerVoice voice(mixer, Ramp(4));
    voice.SetLoopStart(2);
    ASSERT_TRUE(voice.Play(true));
    const auto mixed = device.Render(8);
    // After frame 3 the voice returns to frame 2, so 300 and 400 repeat.
    const int16_t expected[] = {100, 200, 300, 400, 300, 400, 300, 400};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(mixed[i * 2], expected[i]) << i;
    }
    EXPECT_TRUE(voice.IsPlaying());
}

// Volume is accepted from -10000 to 0, pan up to 10000, and frequency from 100 to 100000. A
// refused setter leaves the earlier value, so volume and pan stay 0.
TEST(AudioMixerTest, AVoiceRefusesControlsOutOfRange) {
    auto mixer = std::make_shared<AudioMixer>();
    MixerVoice voice(mixer, Ramp(4));
    EXPECT_FALSE(voice.SetVolume(1));
    EXPECT_FALSE(voice.SetVolume(-10001));
    EXPECT_FALSE(voice.SetPan(10001));
    EXPECT_FALSE(voice.SetFrequency(99));
    EXPECT_FALSE(voice.SetFrequency(100001));
    EXPECT_TRUE(voice.SetFrequency(100000));
    EXPECT_EQ(voice.GetFrequency(), 100000u);
    EXPECT_EQ(voice.GetVolume(), 0);
    EXPECT_EQ(voice.GetPan(), 0);
}

TEST(AudioMixerTest, AnEmptySoundDoesNotPlay) {
    auto mixer = std::make_shared<AudioMixer>();
    // A buffer with no bytes gives the voice nothing to play.
    MixerVoice voice(mixer, std::make_shared<PcmBuffer>());
    EXPECT_FALSE(voice.Play(false));
}

TEST(AudioMixerTest, TheMixClipsInsteadOfWrappingAround) {
    auto mixer = std::make_shared<AudioMixer>();
    NullAudioDevice device(mixer);
    auto loud = std::make_shared<PcmBuffer>();
    loud->format = PcmFormat{1, kMixRate, 16};
    loud->bytes = {0xFF, 0x7F, 0xFF, 0x7F};  // 32767 twice
    MixerVoice first(mixer, loud);
    MixerVoice second(mixer, loud);
    first.Play(true);
    second.Play(true);
    // Two samples of 32767 add up to 65534, and the mix holds it at 32767.
    EXPECT_EQ(device.Render(2)[0], 32767);
}

// At half the mix rate, each source frame spans two output frames, and the frame between two
// samples takes their midpoint: 100, 150, 200 and so on.
TEST(AudioMixerTest, AHalfRateStreamIsInterpolatedToTheMixRate) {
    auto mixer = std::make_shared<AudioMixer>();
    NullAudioDevice device(mixer);
    auto sound = std::make_shared<PcmBuffer>(*Ramp(8));
    sound->format.samplesPerSecond = kMixRate / 2;
    MusicChannel channel(mixer, OpenPcmDecoder(sound));
    channel.SetVolume(1.0);
    channel.Play(true);
    const auto mixed = device.Render(6);
    const int16_t expected[] = {100, 150, 200, 250, 300, 350};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(mixed[i * 2], expected[i]) << i;
    }
}

// A stream whose jumps mix on another thread while they decode, as the audio
// device does: whether that mix finished during the jump, and what it held.
class MixingWhileJumping : public StreamDecoder {
public:
    MixingWhileJumping(std::unique_ptr<StreamDecoder> stream, NullAudioDevice& device)
        : mStream(std::move(stream)), mDevice(device) {}
    // A std::thread that is still joinable when destroyed ends the program, so a mix left running
    // after the wait is joined here.
    ~MixingWhileJumping() override {
        if (mMixing.joinable()) {
            mMixing.join();
        }
    }

    int Channels() const override { return mStream->Channels(); }
    int SampleRate() const override { return mStream->SampleRate(); }
    int Read(int16_t* interleaved, int frames) override {
        return mStream->Read(interleaved, frames);
    }
    bool Rewind() override { return mStream->Rewind(); }
    bool SeekFrame(int64_t frame) override {
        std::future<std::vector<int16_t>> mixed = mMixed.get_future();
        // The render runs on another thread while SeekFrame is still inside the jump.
        mMixing = std::thread([this] { mMixed.set_value(mDevice.Render(4)); });
        // A mix waiting on a lock this jump holds would wait for good.
        if (mixed.wait_for(LumoTest::StretchedBound(std::chrono::seconds(10))) ==
            std::future_status::ready) {
            // If the mix never finished, this vector stays empty, and the size check in the test
            // fails.
            mMixedDuringTheJump = mixed.get();
        }
        return mStream->SeekFrame(frame);
    }

    std::vector<int16_t> mMixedDuringTheJump;

private:
    std::unique_ptr<StreamDecoder> mStream;
    NullAudioDevice& mDevice;
    std::promise<std::vector<int16_t>> mMixed;
    std::thread mMixing;
};

TEST(AudioMixerTest, AJumpInAMusicStreamDecodesWhileTheRestOfTheMixPlaysOn) {
    auto mixer = std::make_shared<AudioMixer>();
    NullAudioDevice device(mixer);
    MixerVoice voice(mixer, Ramp(64));
    ASSERT_TRUE(voice.Play(true));
    auto jumping = std::make_unique<MixingWhileJumping>(OpenPcmDecoder(Ramp(64)), device);
    MixingWhileJumping& stream = *jumping;
    MusicChannel channel(mixer, std::move(jumping));
    channel.SetVolume(1.0);
    channel.Play(true);
    // The jump runs SeekFrame, which mixes four stereo frames while it decodes.
    channel.SetPositionFrames(10);

    // The sound effect played on; the music, out of the mix while it jumped,
    // added nothing.
    ASSERT_EQ(stream.mMixedDuringTheJump.size(), 8u);
    // These are the first four frames of the voice's ramp, unchanged by the music.
    const int16_t voiceAlone[] = {100, 200, 300, 400};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stream.mMixedDuringTheJump[i * 2], voiceAlone[i]) << i;
    }
    // Back in the mix, the music goes on from where it jumped to.
    voice.Stop();
    const auto mixed = device.Render(4);
    // Frame 10 of the ramp holds 1100, so the music resumes there.
    const int16_t fromTheJump[] = {1100, 1200, 1300, 1400};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mixed[i * 2], fromTheJump[i]) << i;
    }
}

TEST(AudioMixerTest, AnMp3StreamDecodesItsFrames) {
    std::string error;
    const std::string silence = LumoTest::SilentStereoMp3(20);
    auto decoder = OpenMp3Decoder(std::vector<uint8_t>(silence.begin(), silence.end()), &error);
    ASSERT_NE(decoder, nullptr) << error;
    EXPECT_EQ(decoder->SampleRate(), 44100);
    EXPECT_EQ(decoder->Channels(), 2);
    PcmBuffer decoded;
    ASSERT_TRUE(DecodeWholeFile(std::move(decoder), decoded));
    // Each of these frames decodes to 1152 samples per channel, and the bounds accept between 18
    // and 20 frames' worth.
    EXPECT_GE(decoded.Frames(), 1152 * 18);
    EXPECT_LE(decoded.Frames(), 1152 * 20);
    // Two thousand bytes of 'x' are refused, and the decoder returns null.
    EXPECT_EQ(OpenMp3Decoder(std::vector<uint8_t>(2000, 'x'), &error), nullptr);
}

TEST(AudioMixerTest, DamagedModulesAndOggStreamsAreRefused) {
    std::string error;
    EXPECT_EQ(OpenTrackerModuleDecoder(std::vector<uint8_t>(100, 0), &error), nullptr);
    // A refused module also leaves an error message.
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(OpenOggVorbisDecoder(std::vector<uint8_t>{'O', 'g', 'g', 'S'}, &error), nullptr);
}

}  // namespace
}  // namespace Lumo::Platform
