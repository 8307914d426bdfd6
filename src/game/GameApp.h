#pragma once

#include <string>

#include "app/LumoAppBase.h"

namespace Lumo {

// The game's application object: the framework's application with the
// game's identity, screen, pacing and volumes, and its own start-up.
class GameApp : public LumoAppBase {
public:
    GameApp();
    ~GameApp() override = default;

    // The game stands still while its window does not have the keyboard focus.
    bool UpdateIfAllowed() override;
    void PerformFractionalUpdate(float amount) override;
    void StartUp() override;
    // No developer key acts in the game.
    bool HandleDebugKey(int key) override;
    // The world's random tables come from the run's seed.
    void OnRandomSeedChosen(int seed) override;

    // Fades the current track out and the track id in, looping; -1 picks one
    // of the four in-game tracks at random. Playing the current track again
    // restarts it.
    void PlayMusic(int id);
    // Fades the current track out slowly; no track is current afterwards.
    void StopMusic();
    int GetCurrentMusicTrack() const { return mCurrentMusicTrack; }

private:
    // Loads a group at once and runs its catalog binder; a failure is fatal.
    void LoadAndBindGroup(const std::string& group);
    // The nine music tracks, each capped at a song volume of 0.4.
    void LoadMusicTracks();

    int mCurrentMusicTrack = -1;
};

}  // namespace Lumo
