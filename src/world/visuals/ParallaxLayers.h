#pragma once

#include <string>

#include "world/toolkit/WorldMath.h"

namespace Lumo {

// The parallax layers of "properties\layers_config.xml": each layer scrolls
// with the camera by its own multiplier, so far layers move slower than near
// ones.
class ParallaxLayers {
public:
    static constexpr int kMaxLayers = 100;

    // Replaces the configuration by the file's; false when it cannot be read
    // (then everything stays 0). A count above 100 is cut to 100 and a
    // default layer outside the layers becomes 0.
    bool Load(const std::string& path);

    // point + multiplier * camera position, and back; a layer outside 0..99
    // leaves the point unchanged.
    LumoVector2 ScreenToLayer(const LumoVector2& cameraPosition, const LumoVector2& point,
                              int layer) const;
    LumoVector2 LayerToScreen(const LumoVector2& cameraPosition, const LumoVector2& point,
                              int layer) const;

    float GetShiftMult(int layer) const;
    int GetNumLayersMax() const { return mNumLayersMax; }
    int GetDefaultLayerIdx() const { return mDefaultLayerIdx; }

private:
    float mShiftMult[kMaxLayers] = {};
    int mNumLayersMax = 0;
    int mDefaultLayerIdx = 0;
};

}  // namespace Lumo
