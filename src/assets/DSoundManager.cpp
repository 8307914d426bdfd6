#include "assets/DSoundManager.h"

#include <algorithm>

#include "data/PakInterface.h"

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
    return static_cast<int>(std::count_if(
        mSlots.begin(), mSlots.end(), [](const SoundSlot& slot) { return !slot.file.empty(); }));
}

// Holds the id for the first sound file found under the name; the samples are
// not decoded yet, so the id plays nothing.
bool DSoundManager::LoadSound(unsigned int id, const std::string& name) {
    if (id >= kMaxSounds)
        return false;
    for (const char* extension : {"", ".wav", ".ogg", ".au"}) {
        const std::string file = name + extension;
        if (PFILE* found = PakFOpen(file.c_str(), "rb")) {
            PakFClose(found);
            mSlots[id].file = file;
            return true;
        }
    }
    return false;
}

void DSoundManager::ReleaseSound(int id) {
    if (id >= 0 && static_cast<unsigned>(id) < kMaxSounds)
        mSlots[id].file.clear();
}

bool DSoundManager::SetBaseVolume(unsigned int id, double volume) {
    if (id >= kMaxSounds)
        return false;
    mSlots[id].baseVolume = volume;
    return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int pan) {
    if (id >= kMaxSounds)
        return false;
    mSlots[id].basePan = pan;
    return true;
}

int DSoundManager::GetFreeSoundId() {
    for (unsigned id = 0; id < kMaxSounds; ++id)
        if (mSlots[id].file.empty())
            return static_cast<int>(id);
    return -1;
}

}  // namespace Lumo
