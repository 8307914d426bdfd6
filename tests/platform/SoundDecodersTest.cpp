// The decoders of compressed sound on files that do not keep to one format
// or announce more than they hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "AudioTestSupport.h"
#include "MeasuredRun.h"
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
    const std::string same =
        LumoTest::OggWithSerial(EncodedTone(dir, "same.ogg", 1, 22050, 11025), 77);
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

// The decoder builds the set-up of every link of a chain as it reaches the
// link: a chain of more links than any sound or song has is refused before
// the decoder reads it.
TEST(SoundDecodersTest, AChainOfTooManyLinksIsRefused) {
    LumoTest::TempDir dir;
    const std::string link = EncodedTone(dir, "link.ogg", 1, 22050, 64);
    std::string chain;
    for (uint32_t serial = 1; serial <= 64; ++serial) {
        chain += LumoTest::OggWithSerial(link, serial);
    }
    auto decoder = OpenOggVorbisDecoder(Bytes(chain), nullptr);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->TotalFrames(), 64 * 64);
    std::string error;
    EXPECT_EQ(OpenOggVorbisDecoder(Bytes(chain + LumoTest::OggWithSerial(link, 65)), &error),
              nullptr);
    EXPECT_EQ(error, "a chain of too many Ogg Vorbis streams");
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

// Silent stereo of the length it is given, announced or not; counts reads.
class SilentStream : public StreamDecoder {
public:
    SilentStream(int64_t frames, bool announced, int& reads)
        : mFrames(frames), mAnnounced(announced), mReads(reads) {}
    int Channels() const override { return 2; }
    int SampleRate() const override { return 44100; }
    int Read(int16_t* interleaved, int frames) override {
        ++mReads;
        const int64_t count = std::min<int64_t>(frames, mFrames - mRead);
        std::fill(interleaved, interleaved + count * 2, int16_t{0});
        mRead += count;
        return static_cast<int>(count);
    }
    bool Rewind() override { return SeekFrame(0); }
    bool SeekFrame(int64_t frame) override {
        mRead = frame;
        return true;
    }
    int64_t TotalFrames() const override { return mAnnounced ? mFrames : -1; }

private:
    int64_t mFrames;
    bool mAnnounced;
    int& mReads;
    int64_t mRead = 0;
};

TEST(SoundDecodersTest, AFileDecodingToMoreThanTheLimitIsRefused) {
    const int64_t mostFrames = static_cast<int64_t>(kMostDecodedBytes / 4);
    const int64_t mostMusicFrames = static_cast<int64_t>(kMostDecodedMusicBytes / 4);
    const int64_t twentyMinutes = int64_t{20} * 60 * 44100;
    struct Case {
        const char* name;
        int64_t frames;
        bool announced;
        size_t limit;
        bool decodes;
        bool read;  // whether the refusal came only after decoding
    } cases[] = {
        {"announced, at the limit", mostFrames, true, kMostDecodedBytes, true, true},
        {"announced, past the limit", mostFrames + 1, true, kMostDecodedBytes, false, false},
        {"unannounced, at the limit", mostFrames, false, kMostDecodedBytes, true, true},
        {"unannounced, past the limit", mostFrames + 1, false, kMostDecodedBytes, false, true},
        // A long song is too long for a sound effect, not for the music player.
        {"twenty minutes, as a sound", twentyMinutes, true, kMostDecodedBytes, false, false},
        {"twenty minutes, as music", twentyMinutes, false, kMostDecodedMusicBytes, true, true},
        {"announced, past the music limit", mostMusicFrames + 1, true, kMostDecodedMusicBytes,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        PcmBuffer whole;
        EXPECT_EQ(DecodeWholeFile(std::make_unique<SilentStream>(c.frames, c.announced, reads),
                                  whole, c.limit),
                  c.decodes);
        EXPECT_EQ(whole.Frames(), c.decodes ? c.frames : 0);
        EXPECT_EQ(reads > 0, c.read);
    }
}

// What a whole decode makes is offered for payment before it is made: an
// announced length at once, before anything is read, and what a file that
// announces none decodes a block at a time as it comes. A refusal ends the
// decode with nothing kept.
TEST(SoundDecodersTest, TheSamplesArePaidForBeforeTheyAreMade) {
    constexpr int64_t kFrames = 10000;  // 40,000 bytes of 16-bit stereo
    struct Case {
        const char* name;
        bool announced;
        uint64_t budget;
        bool decodes;
        bool read;
        uint64_t paid;
        int payments;
    } cases[] = {
        {"announced, paid in full", true, 40000, true, true, 40000, 1},
        {"announced, refused", true, 39999, false, false, 0, 1},
        // Blocks of 4,096 frames: two are paid, the third would pass the budget.
        {"unannounced, paid as it comes", false, 40000, true, true, 40000, 3},
        {"unannounced, refused on the way", false, 39999, false, true, 32768, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t paid = 0;
        int payments = 0;
        const PayForSamples pay = [&](uint64_t bytes) {
            ++payments;
            if (bytes > c.budget - paid) {
                return false;
            }
            paid += bytes;
            return true;
        };
        int reads = 0;
        PcmBuffer whole;
        EXPECT_EQ(DecodeWholeFile(std::make_unique<SilentStream>(kFrames, c.announced, reads),
                                  whole, kMostDecodedBytes, pay),
                  c.decodes);
        EXPECT_EQ(whole.Frames(), c.decodes ? kFrames : 0);
        EXPECT_EQ(reads > 0, c.read);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(payments, c.payments);
    }
}

// The MP3 library reads a tag's bytes only as they come: a file of a few
// frames behind a tag header declaring 256 MB takes no memory for the tag.
TEST(SoundDecodersTest, AnMp3TagDeclaringMoreThanTheFileHoldsCostsLittle) {
    std::string tag("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10);  // 256 MB, in 7-bit bytes
    const std::vector<uint8_t> file = Bytes(tag + LumoTest::SilentStereoMp3(20));
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
        [&file] {
            PcmBuffer whole;
            DecodeWholeFile(OpenMp3Decoder(file, nullptr), whole);
            return whole.Frames() == 0;
        },
        std::chrono::seconds(2));
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.result);
    EXPECT_LT(run.peakBytes, size_t{16} << 20);
}

TEST(SoundDecodersTest, AnEmptyOggIsNoStream) {
    std::string error;
    EXPECT_EQ(OpenOggVorbisDecoder({}, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace Lumo::Platform
