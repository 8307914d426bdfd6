// The sound loaders pay the load that reads a sound file for its decoded
// samples before they make them, so many files that each decode within their
// own bound cannot together fill memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "data/DataLoad.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace Lumo {
namespace {

std::string MuLawSunAudio(size_t samples) {
    std::string out = ".snd";
    for (uint32_t word : {24u, static_cast<uint32_t>(samples), 1u, 22050u, 1u}) {
        for (int i = 3; i >= 0; --i) {
            out.push_back(static_cast<char>(word >> (8 * i)));
        }
    }
    return out + std::string(samples, '\x7F');
}

size_t Mp3DecodedBytes(const std::string& file) {
    Platform::PcmBuffer whole;
    EXPECT_TRUE(Platform::DecodeWholeFile(
        Platform::OpenMp3Decoder(std::vector<uint8_t>(file.begin(), file.end()), nullptr), whole));
    return whole.bytes.size();
}

TEST(SoundsPaidTest, EachKindPaysForItsSamplesBeforeItMakesThem) {
    LumoTest::TempDir dir;
    const auto tone = LumoTest::SineTone(2, 44100, 4410, 441.0, 0.5);
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(tone, 2, 44100, dir / "tone.ogg"));
    const std::string mp3 = LumoTest::SilentStereoMp3(10);
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        uint64_t decodedBytes;
    } const cases[] = {
        {"WAV", "s.wav", LumoTest::WavFileBytes(LumoTest::SampleBytes(tone), 2, 44100, 16),
         tone.size() * 2},
        {"Sun audio", "s.au", MuLawSunAudio(3000), 6000},
        {"Ogg Vorbis", "s.ogg", LumoTest::ReadFile(dir / "tone.ogg"), tone.size() * 2},
        {"MP3", "s.mp3", mp3, Mp3DecodedBytes(mp3)},
    };
    auto mixer = std::make_shared<Platform::AudioMixer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumoTest::TempDir folder;
        LumoTest::WriteFile(folder / c.file, c.bytes);
        const std::string name = (folder / "s").string();
        DSoundManager manager(mixer, true);
        {
            DataLoadScope load(LoadBounds{0, 0, c.decodedBytes});
            EXPECT_TRUE(manager.LoadSound(1, name));
            EXPECT_EQ(load.Load().MadeBytesPaid(Made::Samples), c.decodedBytes);
            // An id naming the same file shares its samples and pays nothing.
            EXPECT_TRUE(manager.LoadSound(2, name));
            EXPECT_EQ(load.Load().MadeBytesPaid(), c.decodedBytes);
        }
        manager.ReleaseSounds();
        DataLoadScope load(LoadBounds{0, 0, c.decodedBytes - 1});
        EXPECT_FALSE(manager.LoadSound(1, name));
        EXPECT_EQ(manager.GetNumSounds(), 0);
        EXPECT_LT(load.Load().MadeBytesPaid(), c.decodedBytes);
        EXPECT_TRUE(load.Load().OverBudget());
    }
}

// Distinct files each decode within their own bound; together they are
// paid from one load, and the first that would pass its bound fails, as do
// the ones after it.
TEST(SoundsPaidTest, ManyDistinctSoundsArePaidFromOneLoad) {
    LumoTest::TempDir dir;
    const auto samples = LumoTest::SampleBytes(LumoTest::SineTone(1, 22050, 1000, 441.0, 0.5));
    for (int i = 0; i < 5; ++i) {
        LumoTest::WriteFile(dir / ("s" + std::to_string(i) + ".wav"),
                            LumoTest::WavFileBytes(samples, 1, 22050, 16));
    }
    NullSoundRig rig;
    DataLoadScope load(LoadBounds{0, 0, 3 * samples.size()});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.manager.LoadSound(i, (dir / ("s" + std::to_string(i))).string()), i < 3) << i;
    }
    EXPECT_EQ(rig.manager.GetNumSounds(), 3);
    EXPECT_EQ(load.Load().MadeBytesPaid(Made::Samples), 3 * samples.size());
}

}  // namespace
}  // namespace Lumo
