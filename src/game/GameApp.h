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

private:
    // Loads a group at once and runs its catalog binder; a failure is fatal.
    void LoadAndBindGroup(const std::string& group);
};

}  // namespace Lumo
