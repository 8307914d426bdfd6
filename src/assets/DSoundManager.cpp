#include "assets/DSoundManager.h"

#include <algorithm>

namespace Lumo {

DSoundManager::DSoundManager(Platform::Window* window, bool useFMod)
    : mWindow(window), mUseFMod(useFMod) {}

void DSoundManager::SetVolume(double volume) {
    mVolume = std::clamp(volume, 0.0, 1.0);
}

// Sounds are loaded by the resource manager; until a sound is loaded under an
// id there is nothing to play.
SoundInstance* DSoundManager::GetSoundInstance(int) {
    return nullptr;
}

double DSoundManager::GetMasterVolume() {
    return mMasterVolume;
}

void DSoundManager::SetMasterVolume(double volume) {
    mMasterVolume = std::clamp(volume, 0.0, 1.0);
}

// No instance ever plays, so there is nothing to stop.
void DSoundManager::StopAllSounds() {}

int DSoundManager::GetNumSounds() {
    return 0;
}

}  // namespace Lumo
