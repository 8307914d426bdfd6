#pragma once

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <string>

// Attribute reads of the world's description files: a missing attribute gives
// the default; a present one goes through the C runtime's decimal conversion,
// so text that is no number reads as 0. A float that is not finite ("nan",
// "inf", a value beyond a float) reads as 0 too, so no file puts a value into
// the world that later turns into a position or a count of no meaning.
namespace Lumo {

inline int IntAttribute(const TiXmlElement& element, const char* name, int fallback) {
    const char* text = element.Attribute(name);
    return text == nullptr ? fallback : std::atoi(text);
}

inline float FloatAttribute(const TiXmlElement& element, const char* name, float fallback) {
    const char* text = element.Attribute(name);
    if (text == nullptr) {
        return fallback;
    }
    const float value = static_cast<float>(std::atof(text));
    return std::isfinite(value) ? value : 0.0f;
}

inline std::string TextAttribute(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text == nullptr ? std::string() : std::string(text);
}

}  // namespace Lumo
