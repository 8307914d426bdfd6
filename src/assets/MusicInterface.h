#pragma once

#include <string>

namespace Lumo {

// Music by integer song id. This base player plays nothing: it is the player
// when sound is off, and every real player derives from it.
class MusicInterface {
public:
    MusicInterface() = default;
    virtual ~MusicInterface() = default;
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;

    virtual bool LoadMusic(int songId, const std::string& fileName);
    virtual void PlayMusic(int songId, int offset, bool noLoop);
    virtual void StopMusic(int songId);
    virtual void PauseMusic(int songId);
    virtual void ResumeMusic(int songId);
    virtual void StopAllMusic();
    virtual void UnloadMusic(int songId);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    virtual void FadeIn(int songId, int offset, double speed, bool noLoop);
    virtual void FadeOut(int songId, bool stopAtZero, double speed);
    virtual void FadeOutAll(bool stopAtZero, double speed);
    virtual void SetSongVolume(int songId, double volume);
    virtual void SetSongMaxVolume(int songId, double volume);
    virtual bool IsPlaying(int songId);
    // The overall music volume, 0..1.
    virtual void SetVolume(double volume);
    virtual void SetMusicAmplify(int songId, double amplify);
    // Called once per application update; steps the fades.
    virtual void Update();
};

}  // namespace Lumo
