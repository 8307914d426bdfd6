// The decoded-sound cache: where its files go, and when a cached file is used.
#include <gtest/gtest.h>
#include <unistd.h>

#include "SoundTestSupport.h"
#include "assets/SoundCache.h"
#include "assets/SoundFileReaders.h"
#include "assets/SoundInstance.h"
#include "core/PathUtils.h"

namespace Lumo {
namespace {

// Points the user data folder at a fresh "user" folder inside the test's temporary folder, so
// cache files land under mDir/user/, and puts the earlier folder back afterwards.
class SoundCacheTest : public testing::Test {
protected:
    void SetUp() override {
        mPrevious = UserDataFolder();
        // The trailing slash matters: the expected paths below are built by appending
        // "cached\\..." directly to the folder string.
        SetUserDataFolder((mDir / "user").string() + "/");
    }
    void TearDown() override { SetUserDataFolder(mPrevious); }

    LumoTest::TempDir mDir;
    std::string mPrevious;
};

// A name gets a cache path only if it is relative and stays inside the cache. The path is the
// folder, then "cached\\", then the name with its separators unchanged, then ".wav". Absolute
// names, drive-letter names, any ".." that climbs out, and the two-letter name "ab" all give "".
TEST_F(SoundCacheTest, OnlyPlainRelativeNamesGetACachePath) {
    const std::string folder = UserDataFolder();
    EXPECT_EQ(SoundCachePath("sounds/click"), folder + "cached\\sounds/click.wav");
    EXPECT_EQ(SoundCachePath("sounds\\click"), folder + "cached\\sounds\\click.wav");
    for (const char* name : {"ab", "/abs/click", "\\abs\\click", "c:\\click", "../click",
                             "sounds/../../click", "sounds\\..\\..\\x", ".."}) {
        EXPECT_EQ(SoundCachePath(name), "") << name;
    }
    // Music keeps only the last path component, with ".ogg" replaced by ".wav". A last component
    // that is ".." or empty gives "".
    EXPECT_EQ(MusicCachePath("data/music/level_won.ogg"), folder + "cached\\level_won.wav");
    EXPECT_EQ(MusicCachePath("data/music/.."), "");
    EXPECT_EQ(MusicCachePath("data/music/"), "");
}

TEST_F(SoundCacheTest, ACachedFileRoundTripsThroughTheWavReader) {
    Platform::PcmBuffer sound;
    sound.format = Platform::PcmFormat{2, 44100, 16};
    sound.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    // The source name and source time go into the file along with the eight sample bytes.
    const auto bytes = BuildCachedSoundFile(sound, "sounds/odd.ogg", 0x0123456789ABCDEFull);
    // RIFF size counts only "fmt " and "data".
    EXPECT_EQ(bytes[4], 8 + 36);
    WavFile file;
    ASSERT_TRUE(ReadWavFile(bytes.data(), bytes.size(), file));
    EXPECT_EQ(file.sound.bytes, sound.bytes);
    EXPECT_EQ(file.sound.format.channels, 2);
    // The reader gives back the source name and time, which is what lets a loader compare a cached
    // file with its source.
    EXPECT_TRUE(file.hasSource);
    EXPECT_EQ(file.sourcePath, "sounds/odd.ogg");
    EXPECT_EQ(file.sourceTime, 0x0123456789ABCDEFull);
}

// Relative names are resolved against the working folder, as in the game.
TEST_F(SoundCacheTest, ADecodedSoundIsCachedAndTheCacheIsUsedWhileFresh) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
    // 2205 mono frames at 22050 Hz is a tenth of a second.
    const auto tone = LumoTest::SineTone(1, 22050, 2205, 441.0, 0.5);
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(tone, 1, 22050, mDir / "sounds" / "bell.ogg"));
    {
        // Only this rig writes the cache. The scope destroys it before the test checks that the
        // cache file exists.
        NullSoundRig rig;
        rig.manager.SetWriteSoundCache(true);
        ASSERT_TRUE(rig.manager.LoadSound(1, "sounds/bell"));
    }
    const auto cachePath = mDir / "user" / "cached" / "sounds" / "bell.wav";
    ASSERT_TRUE(std::filesystem::exists(cachePath));
    // Replace the cached samples with a marker to see which file is read.
    const std::string cached = LumoTest::ReadFile(cachePath);
    WavFile file;
    // This only confirms that the cached file parses before it is altered.
    ASSERT_TRUE(ReadWavFile(reinterpret_cast<const uint8_t*>(cached.data()), cached.size(), file));
    // The test assumes the data chunk ends the file, so its last two bytes are the last 16-bit
    // sample. The stored bytes are XORed with kSoundCacheScrambleByte, so once the loader undoes
    // that they read 0x10 0x27, little-endian 0x2710.
    const std::string marked = cached.substr(0, cached.size() - 2) +
                               std::string{static_cast<char>(0x10 ^ kSoundCacheScrambleByte),
                                           static_cast<char>(0x27 ^ kSoundCacheScrambleByte)};
    LumoTest::WriteFile(cachePath, marked);
    {
        // This rig does not turn cache writing on, but a fresh cache file is still read in place
        // of the Ogg file.
        NullSoundRig rig;
        ASSERT_TRUE(rig.manager.LoadSound(1, "sounds/bell"));
        SoundInstance* instance = rig.manager.GetSoundInstance(1);
        ASSERT_TRUE(instance->Play(false, false));
        // 22050 Hz doubled: the last source frame lands on mixed frame 4408.
        EXPECT_EQ(rig.device.Render(2205 * 2)[2 * 4408], 0x2710);
    }
    // A source whose time changed makes the cached file stale.
    std::filesystem::last_write_time(
        mDir / "sounds" / "bell.ogg",
        std::filesystem::last_write_time(mDir / "sounds" / "bell.ogg") + std::chrono::hours(1));
    {
        NullSoundRig rig;
        ASSERT_TRUE(rig.manager.LoadSound(1, "sounds/bell"));
        SoundInstance* instance = rig.manager.GetSoundInstance(1);
        ASSERT_TRUE(instance->Play(false, false));
        // With the source an hour newer, the Ogg file is decoded again and the marker sample is
        // gone.
        EXPECT_NE(rig.device.Render(2205 * 2)[2 * 4408], 0x2710);
    }
    ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
}  // namespace Lumo
