// The decoders of compressed sound on files that do not keep to one format
// or announce more than they hold.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "TempDir.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace Lumo::Platform {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Reads the stream to its end, a block at a time.
int64_t FramesUntilTheEnd(StreamDecoder& decoder, int blockFrames = 2048) {
    std::vector<int16_t> block(static_cast<size_t>(blockFrames) * 2);
    int64_t frames = 0;
    for (int got; (got = decoder.Read(block.data(), blockFrames)) > 0;) {
        frames += got;
    }
    return frames;
}

std::string EncodedTone(const LumoTest::TempDir& dir, const std::string& name, int channels,
                        int rate, int frames) {
    const auto tone = LumoTest::SineTone(channels, rate, frames, 441.0, 0.5);
    EXPECT_TRUE(LumoTest::EncodeOggVorbis(tone, channels, rate, dir / name));
    return LumoTest::ReadFile(dir / name);
}

TEST(SoundDecodersTest, AnMp3WhoseFormatChangesEndsAtTheChange) {
    const std::vector<uint8_t> file =
        Bytes(LumoTest::SilentStereoMp3(10) + LumoTest::SilentMonoMp3(40));

    auto alone = OpenMp3Decoder(Bytes(LumoTest::SilentStereoMp3(10)), nullptr);
    ASSERT_NE(alone, nullptr);
    const int64_t firstPart = FramesUntilTheEnd(*alone);
    ASSERT_GT(firstPart, 0);

    auto decoder = OpenMp3Decoder(file, nullptr);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(FramesUntilTheEnd(*decoder), firstPart);
    int16_t frame[2];
    EXPECT_EQ(decoder->Read(frame, 1), 0);  // ended for good
    ASSERT_TRUE(decoder->Rewind());
    EXPECT_EQ(FramesUntilTheEnd(*decoder), firstPart);

    PcmBuffer whole;
    ASSERT_TRUE(DecodeWholeFile(OpenMp3Decoder(file, nullptr), whole));
    EXPECT_EQ(whole.format.channels, 2);
    EXPECT_EQ(whole.format.samplesPerSecond, 44100);
    EXPECT_EQ(whole.Frames(), firstPart);
}

TEST(SoundDecodersTest, AChainedOggGoesOnOnlyIntoLinksOfItsFirstFormat) {
    LumoTest::TempDir dir;
    const std::string first = EncodedTone(dir, "first.ogg", 1, 22050, 22050);
    const std::string same = LumoTest::OggWithSerial(EncodedTone(dir, "same.ogg", 1, 22050, 11025), 77);
    const std::string other =
        LumoTest::OggWithSerial(EncodedTone(dir, "other.ogg", 2, 44100, 44100), 77);

    auto sameFormat = OpenOggVorbisDecoder(Bytes(first + same), nullptr);
    ASSERT_NE(sameFormat, nullptr);
    EXPECT_EQ(sameFormat->TotalFrames(), 22050 + 11025);
    EXPECT_EQ(FramesUntilTheEnd(*sameFormat), 22050 + 11025);

    auto otherFormat = OpenOggVorbisDecoder(Bytes(first + other), nullptr);
    ASSERT_NE(otherFormat, nullptr);
    EXPECT_EQ(FramesUntilTheEnd(*otherFormat), 22050);
    int16_t frame[2];
    EXPECT_EQ(otherFormat->Read(frame, 1), 0);
    ASSERT_TRUE(otherFormat->Rewind());
    EXPECT_EQ(FramesUntilTheEnd(*otherFormat), 22050);

    // Decoded whole, the file ends short of the length it announces.
    PcmBuffer whole;
    EXPECT_TRUE(DecodeWholeFile(OpenOggVorbisDecoder(Bytes(first + same), nullptr), whole));
    EXPECT_EQ(whole.Frames(), 22050 + 11025);
    EXPECT_FALSE(DecodeWholeFile(OpenOggVorbisDecoder(Bytes(first + other), nullptr), whole));
    EXPECT_TRUE(whole.bytes.empty());
}

TEST(SoundDecodersTest, AHoleInAnOggStreamIsSteppedOver) {
    LumoTest::TempDir dir;
    // A pure tone packs some 80000 frames into a page: the headers take two
    // pages, then come four or five pages of samples.
    const int frames = 22050 * 16;
    const std::string ogg = EncodedTone(dir, "long.ogg", 1, 22050, frames);
    auto decoder = OpenOggVorbisDecoder(Bytes(LumoTest::OggWithoutPage(ogg, 3)), nullptr);
    ASSERT_NE(decoder, nullptr);
    // The second page of samples is missing; the stream goes on after it,
    // also when a read meets the hole before its first sample.
    EXPECT_GT(FramesUntilTheEnd(*decoder, 1), frames / 2);
}

TEST(SoundDecodersTest, AnOggAnnouncingMoreThanItsBytesHoldIsRefusedUndecoded) {
    LumoTest::TempDir dir;
    // Two pages of samples, so the first page's position stays the start.
    const std::string ogg = EncodedTone(dir, "a.ogg", 1, 22050, 22050 * 4);
    const std::string damaged = LumoTest::OggWithLastGranule(ogg, int64_t{1} << 40);
    auto decoder = OpenOggVorbisDecoder(Bytes(damaged), nullptr);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->TotalFrames(), int64_t{1} << 40);
    PcmBuffer whole;
    EXPECT_FALSE(DecodeWholeFile(std::move(decoder), whole));
    EXPECT_TRUE(whole.bytes.empty());
}

TEST(SoundDecodersTest, AnEmptyOggIsNoStream) {
    std::string error;
    EXPECT_EQ(OpenOggVorbisDecoder({}, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace Lumo::Platform
