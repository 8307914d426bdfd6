/*
 * Forwards the profile's settings to the global application object. Each method checks that object
 * for null first; without it, reads answer a fixed value and writes do nothing.
 */
#include "game/profile/PlayerOptions.h"

#include "app/LumoAppBase.h"

namespace Lumo {

bool AppPlayerOptions::IsWidescreenAware() const {
    return gLumoApp != nullptr && gLumoApp->mWidescreenAware;
}

void AppPlayerOptions::SetWidescreenAware(bool aware) {
    if (gLumoApp != nullptr) {
        gLumoApp->mWidescreenAware = aware;
    }
}

bool AppPlayerOptions::IsWindowed() const {
    // With no application the mode reads as windowed, both volumes as 0 and widescreen awareness
    // as off.
    return gLumoApp == nullptr || gLumoApp->mIsWindowed;
}

void AppPlayerOptions::ChangeWindowedMode(bool windowed) {
    if (gLumoApp != nullptr) {
        gLumoApp->ChangeWindowedMode(windowed);
    }
}

void AppPlayerOptions::ChangeScreenMode(bool windowed, bool use3D, bool force) {
    if (gLumoApp != nullptr) {
        gLumoApp->ChangeScreenMode(windowed, use3D, force);
    }
}

double AppPlayerOptions::GetMusicVolume() const {
    return gLumoApp == nullptr ? 0.0 : gLumoApp->GetMusicVolume();
}

void AppPlayerOptions::SetMusicVolume(double volume) {
    if (gLumoApp != nullptr) {
        gLumoApp->SetMusicVolume(volume);
    }
}

double AppPlayerOptions::GetSfxVolume() const {
    return gLumoApp == nullptr ? 0.0 : gLumoApp->GetSfxVolume();
}

void AppPlayerOptions::SetSfxVolume(double volume) {
    if (gLumoApp != nullptr) {
        gLumoApp->SetSfxVolume(volume);
    }
}

}  // namespace Lumo
