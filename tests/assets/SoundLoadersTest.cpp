// The sound file loaders: which file a name reads, what each kind decodes
// to (measured on the null device), and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "SoundTestSupport.h"
#include "assets/SoundFileReaders.h"
#include "assets/SoundInstance.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace Lumo {
namespace {

// Writes the magic ".snd", then five big-endian words: data offset, data size, encoding, rate and
// channels. The header is zero-padded up to the offset and the data follows. The default offset of
// 24 is exactly 4 + 5 * 4. A negative count uses the real data size; an explicit count lets a
// header claim more data than follows.
std::string SunAudioBytes(const std::vector<uint8_t>& data, uint32_t encoding, uint32_t rate,
                          uint32_t channels, uint32_t offset = 24, int64_t count = -1) {
    std::string out = ".snd";
    auto big = [&out](uint32_t value) {
        for (int i = 3; i >= 0; --i) {
            out.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    big(offset);
    big(count < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(count));
    big(encoding);
    big(rate);
    big(channels);
    out.resize(offset, '\0');
    out.append(data.begin(), data.end());
    return out;
}

// Plays the id once and answers what was mixed, as interleaved stereo.
std::vector<int16_t> PlayAndRender(NullSoundRig& rig, unsigned id, int frames) {
    SoundInstance* instance = rig.manager.GetSoundInstance(id);
    if (instance == nullptr || !instance->Play(false, false)) {
        return {};
    }
    return rig.device.Render(frames);
}

// The extension in fileName picks which reader runs. Mono sources are expected on both channels
// alike.
struct DecodeCase {
    const char* name;
    std::string fileName;
    std::string bytes;
    std::vector<int16_t> expectedLeft;
    std::vector<int16_t> expectedRight;
};

TEST(SoundLoadersTest, EachKindDecodesToTheExpectedSamples) {
    // An unsigned 8-bit WAV sample maps to (b - 128) * 256, e.g. 200 gives 18432. Sun audio reads
    // the same byte as signed, so 200 gives -56 * 256 = -14336 and 128 gives -32768.
    const std::vector<uint8_t> eightBit = {0, 64, 128, 200, 255, 128};
    const std::vector<int16_t> sixteen = {0, 1000, -1000, 32767, -32768, 5};
    const std::vector<int16_t> stereo = {100, -100, 2000, -2000, 30000, -30000};
    // These are the codes checked one by one in MuLawCodesGiveTheirSamples below; 0x80 gives
    // 31616.
    const std::vector<uint8_t> muLaw = {0xFF, 0x7F, 0xF0, 0x70, 0x80, 0x00};
    std::vector<int16_t> eightWide;
    std::vector<int16_t> signedEightWide;  // Sun audio's 8-bit samples are signed
    for (uint8_t b : eightBit) {
        eightWide.push_back(static_cast<int16_t>((b - 128) * 256));
        signedEightWide.push_back(static_cast<int16_t>(static_cast<int8_t>(b) * 256));
    }
    const std::vector<DecodeCase> cases = {
        {"8-bit mono WAV", "a.wav", LumoTest::WavFileBytes(eightBit, 1, 44100, 8), eightWide,
         eightWide},
        {"8-bit stereo WAV",
         "a.wav",
         LumoTest::WavFileBytes(eightBit, 2, 44100, 8),
         {eightWide[0], eightWide[2], eightWide[4]},
         {eightWide[1], eightWide[3], eightWide[5]}},
        {"16-bit mono WAV", "a.wav",
         LumoTest::WavFileBytes(LumoTest::SampleBytes(sixteen), 1, 44100, 16), sixteen, sixteen},
        {"16-bit stereo WAV",
         "a.wav",
         LumoTest::WavFileBytes(LumoTest::SampleBytes(stereo), 2, 44100, 16),
         {100, 2000, 30000},
         {-100, -2000, -30000}},
        {"mu-law AU",
         "a.au",
         SunAudioBytes(muLaw, 1, 44100, 1),
         {0, 0, 120, -120, 31616, -31616},
         {0, 0, 120, -120, 31616, -31616}},
        {"8-bit linear AU", "a.au", SunAudioBytes(eightBit, 2, 44100, 1), signedEightWide,
         signedEightWide},
    };
    // Each case gets its own folder and rig. It is loaded by the stem "a" with no extension,
    // leaving the loader to find the file.
    for (const DecodeCase& c : cases) {
        LumoTest::TempDir dir;
        NullSoundRig rig;
        LumoTest::WriteFile(dir / c.fileName, c.bytes);
        ASSERT_TRUE(rig.manager.LoadSound(10, (dir / "a").string())) << c.name;
        const auto mixed = PlayAndRender(rig, 10, static_cast<int>(c.expectedLeft.size()));
        ASSERT_EQ(mixed.size(), c.expectedLeft.size() * 2) << c.name;
        for (size_t i = 0; i < c.expectedLeft.size(); ++i) {
            EXPECT_EQ(mixed[i * 2], c.expectedLeft[i]) << c.name << " frame " << i;
            EXPECT_EQ(mixed[i * 2 + 1], c.expectedRight[i]) << c.name << " frame " << i;
        }
    }
}

// The output matches the 44100 Hz source frame for frame: 22050 frames render to tone.size()
// samples.
TEST(SoundLoadersTest, AnOggVorbisSoundDecodesToItsTone) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    const auto tone = LumoTest::SineTone(2, 44100, 22050, 441.0, 0.5);
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(tone, 2, 44100, dir / "a.ogg"));
    ASSERT_TRUE(rig.manager.LoadSound(11, (dir / "a").string()));
    const auto mixed = PlayAndRender(rig, 11, 22050);
    ASSERT_EQ(mixed.size(), tone.size());
    double error = 0.0;
    // The first and last 2000 interleaved samples are left out of the error. The rest must be
    // within 2% of the tone's RMS, since Vorbis is lossy.
    for (size_t i = 2000; i < tone.size() - 2000; ++i) {
        error += std::pow(mixed[i] - tone[i], 2.0);
    }
    const double errorRms = std::sqrt(error / (tone.size() - 4000));
    EXPECT_LT(errorRms, 0.02 * LumoTest::Rms(tone));
    // Nothing follows the sound's end.
    EXPECT_EQ(LumoTest::Rms(rig.device.Render(100)), 0.0);
}

// A chain of silent links, a few hundred kilobytes in all, decodes past the
// limit of a whole decoded sound.
TEST(SoundLoadersTest, AnOggDecodingPastTheLimitFailsToLoad) {
    // Each link alone decodes within Platform::kMostDecodedBytes, but the chain passes it. A
    // failed load must leave id 5 empty.
    LumoTest::TempDir dir;
    const LumoTest::SilentOggChain silent =
        LumoTest::SilentOggChainPast(Platform::kMostDecodedBytes, dir / "quiet.ogg");
    ASSERT_FALSE(silent.link.empty());
    LumoTest::WriteFile(dir / "long.ogg", silent.chain);
    NullSoundRig rig;
    EXPECT_FALSE(rig.manager.LoadSound(5, (dir / "long").string()));
    EXPECT_EQ(rig.manager.GetSoundInstance(5), nullptr);
    // One link alone loads.
    EXPECT_TRUE(rig.manager.LoadSound(6, (dir / "quiet").string()));
}

// The WAV holds two frames of 1234. Frame 2 being 0 shows the WAV played, since the Ogg sine tone
// is not zero there.
TEST(SoundLoadersTest, AWavFileIsPreferredToAnOggFileOfTheSameName) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    LumoTest::WriteFile(dir / "s" / "a.wav",
                        LumoTest::WavFileBytes(LumoTest::SampleBytes({1234, 1234}), 1, 44100, 16));
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(LumoTest::SineTone(1, 44100, 4410, 441, 0.5), 1, 44100,
                                          dir / "s" / "a.ogg"));
    ASSERT_TRUE(rig.manager.LoadSound(0, (dir / "s" / "a").string()));
    const auto mixed = PlayAndRender(rig, 0, 4);
    EXPECT_EQ(mixed[0], 1234);
    EXPECT_EQ(mixed[2], 1234);
    EXPECT_EQ(mixed[4], 0);
}

// After each failed load, the manager must count no sounds and hand out no instance for id 5.
TEST(SoundLoadersTest, DamagedOrUnsupportedFilesFailAndLeaveTheIdEmpty) {
    LumoTest::TempDir oggDir;
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(LumoTest::SineTone(1, 22050, 22050, 441, 0.5), 1, 22050,
                                          oggDir / "a.ogg"));
    const std::string ogg = LumoTest::ReadFile(oggDir / "a.ogg");
    // Two pages of samples: the last page's position is the announced length.
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(LumoTest::SineTone(1, 22050, 88200, 441, 0.5), 1, 22050,
                                          oggDir / "long.ogg"));
    const std::string longOgg = LumoTest::ReadFile(oggDir / "long.ogg");
    // Longer than the mono file: read in the mono format, its samples would
    // more than fill the announced length.
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(LumoTest::SineTone(2, 44100, 88200, 441, 0.5), 2, 44100,
                                          oggDir / "stereo.ogg"));
    // Serial 77 makes the stereo 44100 Hz file a second link that can be chained after the mono
    // file.
    const std::string otherLink =
        LumoTest::OggWithSerial(LumoTest::ReadFile(oggDir / "stereo.ogg"), 77);
    const std::string wav =
        LumoTest::WavFileBytes(LumoTest::SampleBytes({1, 2, 3, 4}), 1, 22050, 16);
    // Encoding 1 is mu-law in Sun audio.
    const std::string au = SunAudioBytes({1, 2, 3, 4}, 1, 8000, 1);
    struct Case {
        const char* name;
        std::string fileName;
        std::string bytes;
    };
    // The fifth WavFileBytes argument 3 is the WAV float format tag. Cutting at 36 bytes leaves
    // the 12-byte RIFF header and the 24-byte fmt chunk, ending just before "data". The AU case
    // with count 0xFFFFFFF0 claims far more data than the four bytes that follow.
    const std::vector<Case> cases = {
        {"float WAV", "a.wav", LumoTest::WavFileBytes({0, 0, 0, 0}, 1, 22050, 32, 3)},
        {"WAV ending inside its data", "a.wav", wav.substr(0, wav.size() - 3)},
        {"WAV ending inside its header", "a.wav", wav.substr(0, 30)},
        {"WAV without a data chunk", "a.wav", wav.substr(0, 36)},
        {"WAV of 3 channels", "a.wav", LumoTest::WavFileBytes({0, 0, 0, 0, 0, 0}, 3, 22050, 16)},
        {"Ogg cut inside its headers", "a.ogg", ogg.substr(0, 200)},
        {"Ogg cut in the middle", "a.ogg", ogg.substr(0, ogg.size() / 2)},
        {"not Ogg at all", "a.ogg", std::string(500, 'x')},
        {"empty Ogg", "a.ogg", ""},
        {"Ogg announcing 2^40 frames", "a.ogg",
         LumoTest::OggWithLastGranule(longOgg, int64_t{1} << 40)},
        {"Ogg whose second link has another format", "a.ogg", ogg + otherLink},
        {"AU with encoding 3", "a.au", SunAudioBytes({1, 2, 3, 4}, 3, 8000, 1)},
        {"AU ending inside its data", "a.au", au.substr(0, au.size() - 1)},
        {"AU whose data offset is past the end", "a.au",
         SunAudioBytes({1, 2, 3, 4}, 1, 8000, 1, 24, 0xFFFFFFF0u)},
        {"AU ending inside its header", "a.au", au.substr(0, 10)},
    };
    for (const Case& c : cases) {
        LumoTest::TempDir dir;
        NullSoundRig rig;
        LumoTest::WriteFile(dir / c.fileName, c.bytes);
        EXPECT_FALSE(rig.manager.LoadSound(5, (dir / "a").string())) << c.name;
        EXPECT_EQ(rig.manager.GetNumSounds(), 0) << c.name;
        EXPECT_EQ(rig.manager.GetSoundInstance(5), nullptr) << c.name;
    }
}

TEST(SoundLoadersTest, AWavFileWithAPaddedOddChunkIsRead) {
    // The reader accepts the four placeholder bytes as the RIFF size.
    std::string bytes = "RIFF____WAVE";
    auto put = [&bytes](uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    // RIFF chunks are padded to even lengths, so after the 3-byte LIST body the reader must skip
    // one more byte to find "fmt ".
    bytes += "LIST";
    put(3, 4);
    bytes += std::string("abc") + '\0';  // odd chunk, then the pad byte
    bytes += "fmt ";
    put(16, 4);
    // These are the fmt fields: PCM tag 1, one channel, 8000 Hz, 16000 bytes per second, a block
    // align of 2 and 16 bits.
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(4, 4);
    put(0x1234, 2);
    put(0x0042, 2);
    WavFile file;
    ASSERT_TRUE(ReadWavFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file));
    EXPECT_EQ(file.sound.format.samplesPerSecond, 8000);
    EXPECT_EQ(file.sound.bytes, (std::vector<uint8_t>{0x34, 0x12, 0x42, 0x00}));
}

TEST(SoundLoadersTest, AWavFileWithoutFormatChunkIsMono22050Hz16Bit) {
    // Only a data chunk of two bytes follows "WAVE", so the format comes from the reader's
    // defaults.
    std::string bytes = "RIFF____WAVEdata";
    bytes += std::string("\x02\0\0\0\x10\x20", 6);
    WavFile file;
    ASSERT_TRUE(ReadWavFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file));
    EXPECT_EQ(file.sound.format.channels, 1);
    EXPECT_EQ(file.sound.format.samplesPerSecond, 22050);
    EXPECT_EQ(file.sound.format.bitsPerSample, 16);
}

TEST(SoundLoadersTest, MuLawCodesGiveTheirSamples) {
    EXPECT_EQ(MuLawToSample(0xFF), 0);
    EXPECT_EQ(MuLawToSample(0x7F), 0);
    EXPECT_EQ(MuLawToSample(0xF0), 120);
    EXPECT_EQ(MuLawToSample(0x70), -120);
    // 7904 * 4 = 31616, the loudest positive sample in the mu-law AU case.
    EXPECT_EQ(MuLawToSample(0x80), 7904 * 4);
}

}  // namespace
}  // namespace Lumo

namespace Lumo {
namespace {

// Both managers share one mixer and differ only in the constructor's second argument. With true, a
// real MP3 loads while 3000 bytes of 'x' fail and are not counted. With false, even the real MP3
// fails.
TEST(SoundLoadersTest, Mp3SoundsLoadOnlyWithTheSamplePlayersLibrary) {
    LumoTest::TempDir dir;
    LumoTest::WriteFile(dir / "a.mp3", LumoTest::SilentStereoMp3(10));
    LumoTest::WriteFile(dir / "bad.mp3", std::string(3000, 'x'));
    auto mixer = std::make_shared<Platform::AudioMixer>();
    DSoundManager withFMod(mixer, true);
    EXPECT_TRUE(withFMod.LoadSound(1, (dir / "a").string()));
    EXPECT_FALSE(withFMod.LoadSound(2, (dir / "bad").string()));
    EXPECT_EQ(withFMod.GetNumSounds(), 1);
    DSoundManager without(mixer, false);
    EXPECT_FALSE(without.LoadSound(1, (dir / "a").string()));
}

// Ten frames of 44100 Hz stereo, then forty of 22050 Hz mono: read as more
// of the first part, the mono frames would go on for another 11520 frames.
TEST(SoundLoadersTest, AnMp3SoundWhoseFormatChangesEndsAtTheChange) {
    LumoTest::TempDir dir;
    LumoTest::WriteFile(dir / "a.mp3", LumoTest::SilentStereoMp3(10) + LumoTest::SilentMonoMp3(40));
    auto mixer = std::make_shared<Platform::AudioMixer>();
    Platform::NullAudioDevice device(mixer);
    DSoundManager manager(mixer, true);
    ASSERT_TRUE(manager.LoadSound(1, (dir / "a").string()));
    SoundInstance* instance = manager.GetSoundInstance(1);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Play(false, false));
    // Rendering 1000 frames past the stereo part would still be inside the mono part if it were
    // played, so the instance must already have stopped.
    device.Render(10 * 1152 + 1000);
    EXPECT_FALSE(instance->IsPlaying());
}

}  // namespace
}  // namespace Lumo
