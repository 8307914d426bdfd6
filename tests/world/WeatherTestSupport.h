#pragma once

// The play screen's side of the weather for tests: image items for the rain
// drops and the scene's pictures, and the screen services with every call
// logged.
#include <algorithm>
#include <string>
#include <vector>

#include "world/PlayScreenServices.h"
#include "world/TLevelMgr.h"
#include "world/WeatherState.h"

namespace WeatherTest {

using Lumo::WeatherState;

// A level item showing its picture, as the scene's image items do.
class PictureItem : public Lumo::titem {
public:
    explicit PictureItem(const Lumo::titem_templ& templ) : titem(templ) {
        get_drawable().set_anim(templ.str_id, 0, 0.0f);
        if (get_drawable().get_current() == nullptr) {
            get_drawable().set_anim(templ.str_id, -1, 0.0f);
        }
    }
    void draw(Lumo::Graphics& graphics) override { get_drawable().draw(graphics); }
    void update(float dt) override { get_drawable().update(dt); }
};

class PictureLevelMgr : public Lumo::TLevelMgr {
public:
    PictureLevelMgr() : TLevelMgr(800, 600) {}

protected:
    Lumo::titem* MakeItemOfKind(const Lumo::titem_templ& templ) const override {
        return templ.item_type == Lumo::titem_templ::kImage ? new PictureItem(templ) : nullptr;
    }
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

}  // namespace WeatherTest
