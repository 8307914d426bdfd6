/*
 * Keeps at most one looping sound instance per loop slot of a level and counts the running ones.
 * The first start remembers the music volume, which Stop sets again once the count drops to zero;
 * Mute silences held instances without releasing them.
 */
#include "game/LevelLoopSounds.h"

#include "app/LumoAppBase.h"
#include "assets/SoundInstance.h"
#include "assets/SoundManager.h"

namespace Lumo {

void LevelLoopSounds::Start(Loop loop, int soundId, int pan) {
    // A busy slot or a negative id leaves both the slot and the count untouched.
    if (mInstances[loop] != nullptr || soundId < 0) {
        return;
    }
    SoundManager* sounds = mApp->GetResourceSoundManager();
    SoundInstance* instance =
        sounds != nullptr ? sounds->GetSoundInstance(static_cast<unsigned int>(soundId)) : nullptr;
    if (instance == nullptr) {
        return;
    }
    instance->SetPan(pan);
    instance->Play(true, true);
    mInstances[loop] = instance;
    if (mCount == 0) {
        // Taken only for the first running loop, so later starts keep the earlier value.
        mRememberedMusicVolume = mApp->GetMusicVolume();
    }
    ++mCount;
}

void LevelLoopSounds::Stop(Loop loop) {
    if (mInstances[loop] != nullptr) {
        mInstances[loop]->Release();
        mInstances[loop] = nullptr;
    }
    if (mCount > 0) {
        --mCount;
    }
    if (mCount == 0) {
        mApp->SetMusicVolume(mRememberedMusicVolume);
    }
}

void LevelLoopSounds::ReleaseAll() {
    for (SoundInstance*& instance : mInstances) {
        if (instance != nullptr) {
            instance->Release();
            instance = nullptr;
        }
    }
}

void LevelLoopSounds::Mute(bool mute) {
    for (SoundInstance* instance : mInstances) {
        if (instance != nullptr) {
            instance->SetBaseVolume(mute ? 0.0 : 1.0);
        }
    }
}

}  // namespace Lumo
