#pragma once

// The play screen's side of the weather for tests: the level manager of the
// screen and the screen services with every call
// logged.
#include <algorithm>
#include <string>
#include <vector>

#include "world/climate/WeatherState.h"
#include "world/level/TLevelMgr.h"
#include "world/toolkit/PlayScreenServices.h"

namespace WeatherTest {

using Lumo::WeatherState;

// The level manager of an 800 x 600 screen.
class PictureLevelMgr : public Lumo::TLevelMgr {
public:
    PictureLevelMgr() : TLevelMgr(800, 600) {}
};

// The play screen's side of the weather, every call logged.
class TestScreen : public Lumo::PlayScreenServices {
public:
    void StartRainSound() override { calls.push_back("rain_on"); }
    void StopRainSound() override { calls.push_back("rain_off"); }
    void ShowClimateHint(int weather) override {
        calls.push_back("hint " + std::to_string(weather));
    }
    float GetBrightnessFactor() const override { return brightness; }
    void SetBrightnessFactor(float factor) override { brightness = factor; }
    float GetSunFactor() const override { return sun; }
    void SetSunFactor(float factor) override { sun = factor; }
    WeatherState* GetWeatherState() override { return weather; }
    int GetScreenWidth() const override { return 800; }
    int GetScreenHeight() const override { return 600; }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<std::string> calls;
    float brightness = 1.0f;
    float sun = 0.0f;
    WeatherState* weather = nullptr;
};

// How many lines of a run's log contain the part.
inline int CountContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

}  // namespace WeatherTest
