#pragma once

#include <map>
#include <memory>
#include <string>

#include "assets/MusicInterface.h"

namespace Lumo {

namespace Platform {
class AudioMixer;
class MusicChannel;
struct SystemAudio;
class Window;
}  // namespace Platform

// One loaded song of the stream player.
struct BassSongEntry {
    std::unique_ptr<Platform::MusicChannel> channel;
    bool isModule = false;
    double volume = 0.0;
    double fadeStep = 0.0;
    double volumeCap = 1.0;
    bool stopAtZero = false;
};

// The default music player: ".wav", ".ogg" and ".mp3" files stream from the
// disk, decoded while they play; any other file is a tracker module read
// through the pak layer. Every song is a channel of the program's mixer.
class BassMusicInterface : public MusicInterface {
public:
    // On the system's audio output, shared with the sound manager.
    explicit BassMusicInterface(Platform::Window* window);
    // On a mixer of the caller's (the null device of the tests).
    explicit BassMusicInterface(std::shared_ptr<Platform::AudioMixer> mixer);
    ~BassMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void UnloadMusic(int songId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopAtZero, double speed) override;
    void FadeOutAll(bool stopAtZero, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    void SetSongMaxVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void SetMusicAmplify(int songId, double amplify) override;
    void Update() override;

    // The song's volume as the player keeps it (tests and fades).
    double GetSongVolume(int songId) const;

private:
    // The load itself; LoadMusic answers false when it throws.
    bool LoadSong(int songId, const std::string& fileName);
    BassSongEntry* Find(int songId);
    void SendVolume(BassSongEntry& song);
    void PlayFromOrder(BassSongEntry& song, int order, bool loop);
    void PlayStream(BassSongEntry& song, int offset, bool noLoop);

    std::shared_ptr<Platform::SystemAudio> mSystemAudio;
    std::shared_ptr<Platform::AudioMixer> mMixer;
    std::map<int, BassSongEntry> mSongs;
    // The overall music volume in whole percent.
    int mOverallPercent = 100;
};

}  // namespace Lumo
