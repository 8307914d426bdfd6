#pragma once

#include "world/toolkit/Singleton.h"

namespace Lumo {

class WeatherState;

// What the world needs of the play screen: the rain sound, the climate hints,
// the brightness and sun factors the weather fades, the level's weather state
// and the screen size. The game's play screen implements it and publishes
// itself for as long as it lives.
class PlayScreenServices : public Singleton<PlayScreenServices> {
public:
    ~PlayScreenServices() override = default;

    virtual void StartRainSound() = 0;
    // Also called when no rain sound was started.
    virtual void StopRainSound() = 0;
    // The hint for a weather value (1 rainy, 2 sunny) that just began.
    virtual void ShowClimateHint(int weather) = 0;
    // The scene is covered with black at alpha 255 - factor x 255.
    virtual float GetBrightnessFactor() const = 0;
    virtual void SetBrightnessFactor(float factor) = 0;
    // The alpha of the sun rays.
    virtual float GetSunFactor() const = 0;
    virtual void SetSunFactor(float factor) = 0;
    // The weather state of the level shown; none between levels.
    virtual WeatherState* GetWeatherState() = 0;
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
};

}  // namespace Lumo
