/*
 * Loads one shift multiplier per layer from a "LayersConfig" file and uses it to move points
 * between screen and layer space by adding or subtracting multiplier times camera position. Load
 * starts from an empty configuration, so a failed or partial read leaves zeros, and the two
 * conversions undo each other.
 */
#include "world/visuals/ParallaxLayers.h"

#include <tinyxml.h>

#include <algorithm>

#include "data/TiXmlDocument.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

bool ParallaxLayers::Load(const std::string& path) {
    *this = ParallaxLayers();
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        return false;
    }
    const TiXmlElement* config = document.FirstChildElement("LayersConfig");
    if (config == nullptr) {
        return true;
    }
    mNumLayersMax = std::min(IntAttribute(*config, "num_layers_max", 0), kMaxLayers);
    mDefaultLayerIdx = IntAttribute(*config, "default_layer_idx", 0);
    // The test uses the already clamped count, so with no "num_layers_max" every default index
    // becomes 0.
    if (mDefaultLayerIdx < 0 || mDefaultLayerIdx >= mNumLayersMax) {
        mDefaultLayerIdx = 0;
    }
    int layer = 0;
    // Multipliers fill in document order, however many layers the count claims; a missing
    // "shift_mult" gives 0.
    for (const TiXmlElement* element = config->FirstChildElement("Layer");
         element != nullptr && layer < kMaxLayers; element = element->NextSiblingElement("Layer")) {
        mShiftMult[layer++] = FloatAttribute(*element, "shift_mult", 0.0f);
    }
    return true;
}

float ParallaxLayers::GetShiftMult(int layer) const {
    return layer >= 0 && layer < kMaxLayers ? mShiftMult[layer] : 0.0f;
}

LumoVector2 ParallaxLayers::ScreenToLayer(const LumoVector2& cameraPosition,
                                          const LumoVector2& point, int layer) const {
    const float shift = GetShiftMult(layer);
    // Example: multiplier 0.5, camera (200, 0), point (10, 10) gives (110, 10), and LayerToScreen
    // turns that back into (10, 10).
    return LumoVector2(point.x + shift * cameraPosition.x, point.y + shift * cameraPosition.y);
}

LumoVector2 ParallaxLayers::LayerToScreen(const LumoVector2& cameraPosition,
                                          const LumoVector2& point, int layer) const {
    const float shift = GetShiftMult(layer);
    return LumoVector2(point.x - shift * cameraPosition.x, point.y - shift * cameraPosition.y);
}

}  // namespace Lumo
