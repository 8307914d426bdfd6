#pragma once

#include <map>
#include <memory>
#include <string>

#include "assets/MusicInterface.h"
#include "platform/audio/AudioFormat.h"

namespace Lumo {

namespace Platform {
class AudioMixer;
class MixerVoice;
class MusicChannel;
struct SystemAudio;
}  // namespace Platform

// One song of the sample player: a decoded sample (played by a voice of its
// own) or a tracker module.
struct FModSongEntry {
    std::shared_ptr<const Platform::PcmBuffer> sample;
    std::unique_ptr<Platform::MixerVoice> voice;
    std::unique_ptr<Platform::MusicChannel> module;
    double volume = 0.0;
    double fadeStep = 0.0;
    double volumeCap = 1.0;
    bool stopAtZero = false;
    bool loop = false;
};

// The sample player: music decoded whole into samples, kept as plain WAV
// files in the per-user "cached" folder so later runs skip the decoding; an
// intro and a loop join into one sample that plays the intro once and then
// repeats the loop. Tracker modules play as streams.
class FModMusicInterface : public MusicInterface {
public:
    // On the system's audio output, shared with the sound manager.
    FModMusicInterface();
    // On a mixer of the caller's (the null device of the tests).
    explicit FModMusicInterface(std::shared_ptr<Platform::AudioMixer> mixer);
    ~FModMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopAtZero, double speed) override;
    void FadeOutAll(bool stopAtZero, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void Update() override;

    // Files named without extension: the sample is file + ".ogg", or its
    // cached decoding.
    virtual bool LoadMusicIntroLoop(int songId, const std::string& introFile,
                                    const std::string& loopFile, bool loop);
    virtual bool LoadMusicSample(int songId, const std::string& file, bool loop);

    // The value last sent to the song's channel, 0..100.
    int GetSentVolume(int songId) const;

private:
    // The loads themselves; the public ones answer false when these throw.
    bool LoadModule(int songId, const std::string& fileName);
    bool LoadSample(int songId, const std::string& file, bool loop);
    bool LoadIntroLoop(int songId, const std::string& introFile, const std::string& loopFile,
                       bool loop);
    std::shared_ptr<const Platform::PcmBuffer> LoadCachedSample(const std::string& file);
    FModSongEntry* Find(int songId);
    void AddSample(int songId, std::shared_ptr<const Platform::PcmBuffer> sample, int64_t loopStart,
                   bool loop);
    void SendVolume(int songId, FModSongEntry& song);
    void StartSample(FModSongEntry& song);
    void StopSong(FModSongEntry& song);
    bool SongIsPlaying(FModSongEntry& song);

    std::shared_ptr<Platform::SystemAudio> mSystemAudio;
    std::shared_ptr<Platform::AudioMixer> mMixer;
    std::map<int, FModSongEntry> mSongs;
    std::map<int, int> mSentVolumes;
    double mOverallVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;
};

}  // namespace Lumo
