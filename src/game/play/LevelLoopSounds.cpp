#include "game/play/LevelLoopSounds.h"

#include "app/LumoAppBase.h"
#include "assets/SoundInstance.h"
#include "assets/SoundManager.h"

namespace Lumo {

void LevelLoopSounds::Start(Loop loop, int soundId, int pan) {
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
    // Played without auto-release: the slot holds the instance until Stop or
    // ReleaseAll gives it up. An auto-release instance that is not playing
    // (every instance of a manager without a sound device, or one stopped by
    // StopAllSounds) is deleted by the manager's next reclaim, and the level's
    // end would then release a deleted instance.
    instance->Play(true, false);
    mInstances[loop] = instance;
    if (mCount == 0) {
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
