// The application's services to the rest of the program: the registry of live
// memory images, sounds, music and the volumes with their mute count.
#include "app/LumoAppBase.h"
#include "assets/BassMusicInterface.h"
#include "assets/FModMusicInterface.h"
#include "assets/MusicInterface.h"
#include "assets/SoundInstance.h"
#include "assets/SoundManager.h"
#include "render/MemoryImage.h"

namespace Lumo {

RenderHost::DisplaySettings LumoAppBase::GetDisplaySettings() const {
    DisplaySettings settings;
    settings.width = mWidth;
    settings.height = mHeight;
    settings.colorDepth = mColorDepth;
    settings.widescreenAware = mWidescreenAware;
    settings.autoEnable3D = mAutoEnable3D;
    settings.test3DWanted = mTest3DWanted;
    settings.waitForVSync = mWaitForVSync;
    settings.windowedSyncOff = mWindowedSyncOff;
    return settings;
}

void LumoAppBase::SetScreenRect(int x, int y, int width, int height) {
    mScreenRectX = x;
    mScreenRectY = y;
    mScreenRectWidth = width;
    mScreenRectHeight = height;
}

void LumoAppBase::RegisterMemoryImage(MemoryImage* image) {
    ScopedLock lock(mDisplayLock);
    mMemoryImageSet.insert(image);
}

void LumoAppBase::UnregisterMemoryImage(MemoryImage* image) {
    {
        ScopedLock lock(mDisplayLock);
        mMemoryImageSet.erase(image);
    }
    Drop3DTextures(image);
}

// The walks hold the display lock throughout; it is re-entrant, so an image
// that locks for itself inside the walk does not block. Each walks a copy,
// because an image may register or unregister others while it is called.
void LumoAppBase::RestoreAllImages() {
    ScopedLock lock(mDisplayLock);
    const MemoryImageSet images = mMemoryImageSet;
    for (MemoryImage* image : images) {
        image->RestoreAfterPurge();
    }
}

void LumoAppBase::DropAllImageNativeData() {
    ScopedLock lock(mDisplayLock);
    const MemoryImageSet images = mMemoryImageSet;
    for (MemoryImage* image : images) {
        image->DropNativeData();
    }
}

void LumoAppBase::DropAllImageCaches() {
    ScopedLock lock(mDisplayLock);
    const MemoryImageSet images = mMemoryImageSet;
    for (MemoryImage* image : images) {
        image->DropAllCaches();
    }
}

void LumoAppBase::PlaySoundId(int soundId) {
    if (mSoundManager == nullptr) {
        return;
    }
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(soundId)) {
        instance->Play(false, true);
    }
}

void LumoAppBase::PlaySoundIdPan(int soundId, int pan) {
    if (mSoundManager == nullptr) {
        return;
    }
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(soundId)) {
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

void LumoAppBase::PlaySoundIdVolume(int soundId, double volume) {
    if (mSoundManager == nullptr) {
        return;
    }
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(soundId)) {
        instance->SetBaseVolume(volume);
        instance->Play(false, true);
    }
}

void LumoAppBase::SetMusicVolume(double volume) {
    mMusicVolume = volume;
    if (mMusicInterface != nullptr) {
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : mMusicVolume);
    }
}

void LumoAppBase::SetSfxVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager != nullptr) {
        mSoundManager->SetVolume(mMuteCount > 0 ? 0.0 : mSfxVolume);
    }
}

void LumoAppBase::Mute(bool automatic) {
    ++mMuteCount;
    if (automatic) {
        ++mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void LumoAppBase::Unmute(bool automatic) {
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic && mAutoMuteCount > 0) {
            --mAutoMuteCount;
        }
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

// The mixer volume belongs to the sound manager, which exists from start-up
// on; before that there is no mixer and the answer is silence.
double LumoAppBase::GetMixerVolume() {
    return mSoundManager != nullptr ? mSoundManager->GetMasterVolume() : 0.0;
}

void LumoAppBase::SetMixerVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager != nullptr) {
        mSoundManager->SetMasterVolume(volume);
    }
}

// With sound off the silent player; with the use-FMOD setting the sample
// player; otherwise the stream player. Both play through the mixer the sound
// manager uses.
MusicInterface* LumoAppBase::CreateMusicPlayer(Platform::Window* window) {
    if (mNoSound) {
        return new MusicInterface();
    }
    if (mUseFMod) {
        return new FModMusicInterface();
    }
    return new BassMusicInterface(window);
}

}  // namespace Lumo
