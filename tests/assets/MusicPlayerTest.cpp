// The music players on the null device: fades, loops, tracker modules and
// the sample player's cache.
#include <gtest/gtest.h>

#include <cmath>

#include "../data/PakTestSupport.h"
#include "AudioTestSupport.h"
#include "SoundTestSupport.h"
#include "TempDir.h"
#include "assets/BassMusicInterface.h"
#include "assets/FModMusicInterface.h"
#include "assets/SoundCache.h"
#include "core/PathUtils.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/codecs/StreamDecoder.h"

namespace Lumo {
namespace {

// The player under test and the null device share one mixer, and the device pulls mixed audio from
// it through Render, so each test moves playback forward by rendering a chosen number of frames.
// The mixer is declared first because members are built in declaration order, and the device is
// built from it.
struct MusicRig {
    std::shared_ptr<Platform::AudioMixer> mixer = std::make_shared<Platform::AudioMixer>();
    Platform::NullAudioDevice device{mixer};
};

// A WAV file of one constant sample value.
std::string ConstantWav(int16_t value, int frames) {
    // One channel at 44100 Hz, 16 bits a sample, so ConstantWav(10000, 44100) is one second at the
    // value 10000.
    return LumoTest::WavFileBytes(
        LumoTest::SampleBytes(std::vector<int16_t>(static_cast<size_t>(frames), value)), 1, 44100,
        16);
}

// A four-channel tracker module with one looped square-wave instrument
// playing one note at the first row.
std::string TinyModule() {
    // Builds the bytes in order: a 20-byte title, 31 instrument headers of 30 bytes each, the song
    // length and restart bytes, a 128-entry order table, the "M.K." tag, one pattern, then the
    // sample data.
    std::string mod(20, '\0');
    mod.replace(0, 4, "tiny");
    for (int i = 0; i < 31; ++i) {
        std::string header(30, '\0');
        // Only the first header is filled in. The other thirty stay zero, so instrument 1 is the
        // only one with sound.
        if (i == 0) {
            header[22] = 0;
            header[23] = 32;  // length in words
            header[25] = 64;  // volume
            header[26] = 0;
            header[27] = 0;  // loop start
            header[28] = 0;
            header[29] = 32;  // loop length in words
        }
        mod += header;
    }
    mod.push_back(1);    // song length
    mod.push_back(127);  // restart
    // An all-zero order table with a song length of 1 plays pattern 0, which is the single pattern
    // appended below.
    mod += std::string(128, '\0');
    mod += "M.K.";
    // 64 rows of 4 channels at 4 bytes a note. Only the first note of the first row is set, and
    // the rest are empty.
    std::string pattern(64 * 4 * 4, '\0');
    const int period = 428;
    // The period is stored high byte first: 428 gives the bytes 1 and 172.
    pattern[0] = static_cast<char>(period >> 8);
    pattern[1] = static_cast<char>(period & 0xFF);
    pattern[2] = static_cast<char>(1 << 4);  // instrument 1
    mod += pattern;
    // Sixty-four bytes, 32 at +100 then 32 at −100. That is one square-wave period, and it fills
    // exactly the 32 words that the header gives as both the length and the loop.
    for (int i = 0; i < 64; ++i) {
        mod.push_back(static_cast<char>(i < 32 ? 100 : -100));
    }
    return mod;
}

// With a step of 0.01 per Update and a cap of 0.4, the volume needs 0.4 / 0.01 = 40 updates. The
// first 39 stay below the cap, the fortieth reaches it, and a further update must hold it there.
TEST(MusicPlayerTest, AFadeInToACapOfPointFourTakesFortyUpdates) {
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "song.wav", ConstantWav(10000, 44100));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(1, (dir / "song.wav").string()));
    player.SetSongMaxVolume(1, 0.4);
    player.FadeIn(1, 0, 0.01, false);
    for (int update = 1; update <= 39; ++update) {
        player.Update();
        EXPECT_LT(player.GetSongVolume(1), 0.4) << update;
    }
    player.Update();
    EXPECT_DOUBLE_EQ(player.GetSongVolume(1), 0.4);
    // The volume reached the channel: the mix is at 40 %.
    const auto mixed = rig.device.Render(100);
    // 10000 × 0.4 = 4000. The tolerance of 2 covers rounding in the mix.
    EXPECT_NEAR(mixed[50], 4000, 2);
    player.Update();
    EXPECT_DOUBLE_EQ(player.GetSongVolume(1), 0.4);
}

// Three updates leave the song playing. The fourth ends the fade, stops the song, and leaves both
// the volume and the mix at zero.
TEST(MusicPlayerTest, AFadeOutWithStopStopsTheSong) {
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "song.wav", ConstantWav(10000, 44100));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(1, (dir / "song.wav").string()));
    player.PlayMusic(1, 0, false);
    EXPECT_TRUE(player.IsPlaying(1));
    player.FadeOut(1, true, 0.3);
    for (int update = 0; update < 3; ++update) {
        player.Update();
        EXPECT_TRUE(player.IsPlaying(1));
    }
    player.Update();
    EXPECT_FALSE(player.IsPlaying(1));
    EXPECT_EQ(player.GetSongVolume(1), 0.0);
    EXPECT_EQ(LumoTest::Rms(rig.device.Render(100)), 0.0);
}

// FadeIn with a step of zero starts the song at zero volume. A fade-out from zero must not begin,
// so the stop flag never fires and the song keeps playing after Update.
TEST(MusicPlayerTest, AFadeOutOfASilentSongStartsNoFade) {
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "song.wav", ConstantWav(10000, 4410));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(1, (dir / "song.wav").string()));
    player.FadeIn(1, 0, 0.0, false);
    player.FadeOut(1, true, 0.1);
    player.Update();
    EXPECT_TRUE(player.IsPlaying(1));
}

// The windows are 200 interleaved samples, one 100-frame period of stereo, moved 100 samples at a
// time. Every window must keep 80 % of the tone's RMS, so a gap at any of the three loop seams
// fails.
TEST(MusicPlayerTest, ALoopingOggStreamRendersWithoutAGapAcrossItsEnd) {
    LumoTest::TempDir dir;
    MusicRig rig;
    // Forty-four whole periods of 100 frames, so the loop joins the wave to
    // itself.
    const auto tone = LumoTest::SineTone(2, 44100, 4400, 441.0, 0.5);
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(tone, 2, 44100, dir / "loop.ogg"));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(2, (dir / "loop.ogg").string()));
    player.PlayMusic(2, 0, false);
    const auto mixed = rig.device.Render(4400 * 3 + 500);
    EXPECT_TRUE(player.IsPlaying(2));
    const double toneRms = LumoTest::Rms(tone);
    for (size_t start = 0; start + 200 <= mixed.size(); start += 100) {
        const std::vector<int16_t> window(mixed.begin() + start, mixed.begin() + start + 200);
        ASSERT_GT(LumoTest::Rms(window), 0.8 * toneRms) << "quiet near frame " << start / 2;
    }
    int largestStep = 0;
    // Samples two apart are the same channel of neighbouring frames in interleaved stereo, so this
    // measures the steepest jump within one channel. A click at a seam would exceed the sine's own
    // slope.
    for (size_t i = 2; i < mixed.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(mixed[i] - mixed[i - 2]));
    }
    // The sine's own steepest step is about 1030.
    EXPECT_LT(largestStep, 1500);
}

// Passing true as the third argument plays the stream once. It is 441 frames long, so rendering
// 1000 frames runs past its end. The capital ".WAV" is also accepted.
TEST(MusicPlayerTest, AStreamPlayedWithoutLoopEndsAtItsEnd) {
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "once.WAV", ConstantWav(1000, 441));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(3, (dir / "once.WAV").string()));
    player.PlayMusic(3, 0, true);
    rig.device.Render(1000);
    EXPECT_FALSE(player.IsPlaying(3));
}

// Half a second of output must carry the looped square wave well above silence, and after
// StopMusic the mix must drop to zero.
TEST(MusicPlayerTest, ATrackerModulePlays) {
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "tune.mod", TinyModule());
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(4, (dir / "tune.mod").string()));
    player.PlayMusic(4, 0, false);
    const auto mixed = rig.device.Render(22050);
    EXPECT_TRUE(player.IsPlaying(4));
    EXPECT_GT(LumoTest::Rms(mixed), 500.0);
    player.StopMusic(4);
    EXPECT_EQ(LumoTest::Rms(rig.device.Render(1000)), 0.0);
}

// A mono WAV file whose sample at each frame is the frame's number.
std::string RampWav(int frames) {
    // Each sample equals its frame number, so the first rendered sample shows where playback
    // stands. Values up to 20000 fit in int16_t.
    std::vector<int16_t> ramp(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i);
    }
    return LumoTest::WavFileBytes(LumoTest::SampleBytes(ramp), 1, 44100, 16);
}

// A stream's offset is a byte position in 16-bit stereo: 5000 is frame 1250.
TEST(MusicPlayerTest, PlayingAStreamAtAnOffsetResumesRestartsOrJumps) {
    // After 300 frames, −1 continues from frame 300, 0 restarts at frame 0, and 5000 bytes / 4
    // bytes per frame jumps to frame 1250.
    const struct {
        int offset;
        int firstFrame;
    } cases[] = {{-1, 300}, {0, 0}, {5000, 1250}};
    LumoTest::TempDir dir;
    LumoTest::WriteFile(dir / "ramp.wav", RampWav(20000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        MusicRig rig;
        BassMusicInterface player(rig.mixer);
        ASSERT_TRUE(player.LoadMusic(1, (dir / "ramp.wav").string()));
        player.PlayMusic(1, 0, true);
        rig.device.Render(300);
        player.PlayMusic(1, c.offset, true);
        EXPECT_EQ(rig.device.Render(1)[0], c.firstFrame);
    }
}

// Setting a maximum below the current volume clamps the volume to it at once: 0.5 becomes 0.2, and
// 10000 × 0.2 = 2000. Index 10 of the interleaved output is the left channel of frame 5.
TEST(MusicPlayerTest, LoweringTheMaximumOfAPlayingSongLowersItAtOnce) {
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "song.wav", ConstantWav(10000, 44100));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(1, (dir / "song.wav").string()));
    player.PlayMusic(1, 0, false);
    player.SetSongVolume(1, 0.5);
    player.SetSongMaxVolume(1, 0.2);
    EXPECT_DOUBLE_EQ(player.GetSongVolume(1), 0.2);
    EXPECT_EQ(rig.device.Render(10)[10], 2000);
    player.SetSongMaxVolume(1, 0.8);  // raising it leaves the volume
    EXPECT_DOUBLE_EQ(player.GetSongVolume(1), 0.2);
    EXPECT_EQ(rig.device.Render(10)[10], 2000);
}

// The upper-case extension must still be read as Ogg. At a 0.5 amplitude, 2000 frames must come
// out clearly above 1000 RMS.
TEST(MusicPlayerTest, AnOggFileNamedInCapitalsIsAStream) {
    LumoTest::TempDir dir;
    MusicRig rig;
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(LumoTest::SineTone(2, 44100, 4410, 441.0, 0.5), 2, 44100,
                                          dir / "song.OGG"));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(1, (dir / "song.OGG").string()));
    player.PlayMusic(1, 0, true);
    EXPECT_GT(LumoTest::Rms(rig.device.Render(2000)), 1000.0);
}

// The current directory is moved to the temporary folder so that "main.pak" resolves there. No
// music folder exists on disk, so the module can only come from the archive entry
// "music/tune.mod", even when it is asked for with backslashes and different capitals.
TEST(MusicPlayerTest, ATrackerModuleIsReadThroughTheArchive) {
    LumoTest::TempDir dir;
    LumoTest::ScopedCurrentDir inDir(dir.Path());
    LumoTest::ScopedPakInterface pak;
    LumoTest::WriteArchive(dir / "main.pak", {{"music/tune.mod", TinyModule()}});
    ASSERT_TRUE(pak.Pak().AddPakFile("main.pak"));
    ASSERT_FALSE(std::filesystem::exists(dir / "music"));
    MusicRig rig;
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(4, "Music\\Tune.mod"));
    player.PlayMusic(4, 0, false);
    EXPECT_GT(LumoTest::Rms(rig.device.Render(22050)), 500.0);
}

// Ten frames of 44100 Hz stereo, then forty of 22050 Hz mono: read as more
// of the first part, the mono frames would play for another 11520 frames.
TEST(MusicPlayerTest, AnMp3StreamWhoseFormatChangesEndsAtTheChange) {
    // Each MP3 frame holds 1152 samples. Rendering ten frames' worth plus 1000 runs past the
    // stereo part, but stays far short of where a misread mono part would end.
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "two.mp3",
                        LumoTest::SilentStereoMp3(10) + LumoTest::SilentMonoMp3(40));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(1, (dir / "two.mp3").string()));
    player.PlayMusic(1, 0, true);
    rig.device.Render(10 * 1152 + 1000);
    EXPECT_FALSE(player.IsPlaying(1));
}

// The second load under id 5 reports success but leaves the first song in place, as the mix of
// 1000 rather than 2000 shows. A missing file and a missing ".it" file both fail to load.
TEST(MusicPlayerTest, LoadingASecondSongUnderAnIdKeepsTheFirst) {
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "first.wav", ConstantWav(1000, 4410));
    LumoTest::WriteFile(dir / "second.wav", ConstantWav(2000, 4410));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(5, (dir / "first.wav").string()));
    EXPECT_TRUE(player.LoadMusic(5, (dir / "second.wav").string()));
    EXPECT_FALSE(player.LoadMusic(6, (dir / "missing.ogg").string()));
    EXPECT_FALSE(player.LoadMusic(6, (dir / "first.it").string()));
    player.PlayMusic(5, 0, false);
    EXPECT_EQ(rig.device.Render(10)[10], 1000);
}

// The overall volume multiplies each song's output: 10000 × 0.5 = 5000, and 0.0 silences a song
// that is still playing.
TEST(MusicPlayerTest, TheOverallVolumeScalesEverySong) {
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "song.wav", ConstantWav(10000, 4410));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(1, (dir / "song.wav").string()));
    player.PlayMusic(1, 0, false);
    player.SetVolume(0.5);
    EXPECT_EQ(rig.device.Render(10)[10], 5000);
    player.SetVolume(0.0);
    EXPECT_EQ(rig.device.Render(10)[10], 0);
}

// Pausing stops all output. On resume, the first rendered sample is again the song's constant
// 3000, so the song continues rather than ending.
TEST(MusicPlayerTest, PausedSongsResumeWhereTheyStood) {
    LumoTest::TempDir dir;
    MusicRig rig;
    LumoTest::WriteFile(dir / "song.wav", ConstantWav(3000, 44100));
    BassMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusic(1, (dir / "song.wav").string()));
    player.PlayMusic(1, 0, true);
    rig.device.Render(100);
    player.PauseAllMusic();
    EXPECT_FALSE(player.IsPlaying(1));
    EXPECT_EQ(LumoTest::Rms(rig.device.Render(100)), 0.0);
    player.ResumeAllMusic();
    EXPECT_TRUE(player.IsPlaying(1));
    EXPECT_EQ(rig.device.Render(10)[0], 3000);
}

// Each test points the user data folder at "user/" inside its own temporary directory, where the
// sample player keeps its "cached" decodings. TearDown puts the previous folder back. mDir is
// built before SetUp runs, so its path is ready there.
class SampleMusicTest : public testing::Test {
protected:
    void SetUp() override {
        mPrevious = UserDataFolder();
        SetUserDataFolder((mDir / "user").string() + "/");
    }
    void TearDown() override { SetUserDataFolder(mPrevious); }

    LumoTest::TempDir mDir;
    std::string mPrevious;
};

// The intro is 1000 frames of 1000 and the loop is 3000 frames of 2000. Frame 999 ends the intro,
// 1000 to 3999 is the first pass of the loop, 4000 starts it again, and 7005 lies in the third
// pass. Index 2 × frame is that frame's left sample.
TEST_F(SampleMusicTest, AnIntroAndALoopJoinIntoOneSampleThatRepeatsTheLoop) {
    MusicRig rig;
    // Cached decodings stand in for the ".ogg" files, which do not exist.
    LumoTest::WriteFile(mDir / "user" / "cached" / "intro.wav", ConstantWav(1000, 1000));
    LumoTest::WriteFile(mDir / "user" / "cached" / "body.wav", ConstantWav(2000, 3000));
    FModMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusicIntroLoop(1, (mDir / "music" / "intro").string(),
                                          (mDir / "music" / "body").string(), true));
    player.PlayMusic(1, 0, false);
    const auto mixed = rig.device.Render(1000 + 3000 + 3000 + 10);
    EXPECT_EQ(mixed[2 * 999], 1000);
    EXPECT_EQ(mixed[2 * 1000], 2000);
    EXPECT_EQ(mixed[2 * 3999], 2000);
    EXPECT_EQ(mixed[2 * 4000], 2000);  // back at the loop, not the intro
    EXPECT_EQ(mixed[2 * 7005], 2000);
    EXPECT_TRUE(player.IsPlaying(1));
}

// The intro is a single 22050 Hz sample and the loop is at 44100 Hz, so they cannot be joined into
// one sample and the load fails. Bare stems still find their cached decodings.
TEST_F(SampleMusicTest, AnIntroAndALoopOfDifferentRatesDoNotJoin) {
    MusicRig rig;
    LumoTest::WriteFile(mDir / "user" / "cached" / "intro.wav",
                        LumoTest::WavFileBytes({0, 0}, 1, 22050, 16));
    LumoTest::WriteFile(mDir / "user" / "cached" / "body.wav", ConstantWav(2000, 10));
    FModMusicInterface player(rig.mixer);
    EXPECT_FALSE(player.LoadMusicIntroLoop(1, "intro", "body", true));
}

// 2205 mono 16-bit frames give 2205 × 2 data bytes after the 44-byte WAV header. The volume sent
// is 0.5 × 0.4 = 0.2, which comes out as 20.
TEST_F(SampleMusicTest, DecodingAnOggSampleWritesItsCacheFileByStem) {
    MusicRig rig;
    const auto tone = LumoTest::SineTone(1, 22050, 2205, 441.0, 0.5);
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(tone, 1, 22050, mDir / "music" / "level_won.ogg"));
    FModMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusicSample(2, (mDir / "music" / "level_won").string(), false));
    const auto cachePath = mDir / "user" / "cached" / "level_won.wav";
    ASSERT_TRUE(std::filesystem::exists(cachePath));
    EXPECT_EQ(std::filesystem::file_size(cachePath), 44u + 2205u * 2u);
    player.SetVolume(0.5);
    player.SetSongVolume(2, 0.4);
    EXPECT_EQ(player.GetSentVolume(2), 20);
    // The next player uses the cache even with the ".ogg" gone.
    std::filesystem::remove(mDir / "music" / "level_won.ogg");
    FModMusicInterface later(rig.mixer);
    EXPECT_TRUE(later.LoadMusicSample(2, (mDir / "music" / "level_won").string(), false));
}

// The last granule is rewritten to 2^40, so the file announces far more audio than it holds.
// Loading it fails both alone and as the loop half, and no cache file may be left behind.
TEST_F(SampleMusicTest, AnOggSampleAnnouncingMoreThanItHoldsFailsToLoad) {
    MusicRig rig;
    const auto tone = LumoTest::SineTone(1, 22050, 88200, 441.0, 0.5);
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(tone, 1, 22050, mDir / "music" / "tone.ogg"));
    LumoTest::WriteFile(mDir / "music" / "huge.ogg",
                        LumoTest::OggWithLastGranule(
                            LumoTest::ReadFile(mDir / "music" / "tone.ogg"), int64_t{1} << 40));
    FModMusicInterface player(rig.mixer);
    EXPECT_FALSE(player.LoadMusicSample(1, (mDir / "music" / "huge").string(), false));
    EXPECT_FALSE(player.LoadMusicIntroLoop(2, (mDir / "music" / "tone").string(),
                                           (mDir / "music" / "huge").string(), true));
    EXPECT_FALSE(std::filesystem::exists(mDir / "user" / "cached" / "huge.wav"));
}

// A chain of silent links, a few hundred kilobytes in all, decodes to a song
// longer than a sound effect may be.
TEST_F(SampleMusicTest, ASongLongerThanASoundMayBeLoadsAsMusicOnly) {
    // A single link is short enough for an intro, while the whole chain decodes past
    // kMostDecodedBytes. The sound manager must refuse the chain while the music player accepts
    // it. The cache holds stereo 16-bit audio, 4 bytes a frame at 44100 Hz, for each link's
    // seconds.
    const LumoTest::SilentOggChain silent =
        LumoTest::SilentOggChainPast(Platform::kMostDecodedBytes, mDir / "quiet.ogg");
    ASSERT_FALSE(silent.link.empty());
    LumoTest::WriteFile(mDir / "music" / "long.ogg", silent.chain);
    LumoTest::WriteFile(mDir / "music" / "intro.ogg", silent.link);

    NullSoundRig sounds;
    EXPECT_FALSE(sounds.manager.LoadSound(1, (mDir / "music" / "long").string()));

    MusicRig rig;
    FModMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusicSample(1, (mDir / "music" / "long").string(), false));
    const auto cachePath = mDir / "user" / "cached" / "long.wav";
    ASSERT_TRUE(std::filesystem::exists(cachePath));
    EXPECT_EQ(std::filesystem::file_size(cachePath),
              44u + silent.links * LumoTest::SilentOggChain::kLinkSeconds * 44100u * 4u);
    EXPECT_TRUE(player.LoadMusicIntroLoop(2, (mDir / "music" / "intro").string(),
                                          (mDir / "music" / "long").string(), true));
}

// The song is 44100 frames long and 44000 have already played. A fade-in that restarted it would
// still be playing after 200 more frames, but a song left running passes its end and stops.
TEST_F(SampleMusicTest, AFadeInOfAPlayingSampleSongDoesNotRestartIt) {
    MusicRig rig;
    LumoTest::WriteFile(mDir / "user" / "cached" / "song.wav", ConstantWav(1000, 44100));
    FModMusicInterface player(rig.mixer);
    ASSERT_TRUE(player.LoadMusicSample(1, "song", false));
    player.PlayMusic(1, 0, false);
    rig.device.Render(44000);
    player.FadeIn(1, 0, 0.1, false);
    rig.device.Render(200);
    EXPECT_FALSE(player.IsPlaying(1));
}

}  // namespace
}  // namespace Lumo
