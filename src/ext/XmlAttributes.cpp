/*
 * Reads attributes from a TinyXML element, turning a missing attribute into the fallback or an
 * empty string. Both number readers go through one from_chars helper that accepts only text parsed
 * to its last character.
 */
#include "ext/XmlAttributes.h"

#include <charconv>
#include <cstring>

#include "data/TiXmlDocument.h"

namespace Lumo::Ext {

namespace {

template <typename T>
T ParseWhole(const char* text, T fallback) {
    if (text == nullptr) {
        return fallback;
    }
    const char* end = text + std::strlen(text);
    T value{};
    const std::from_chars_result result = std::from_chars(text, end, value);
    // The value counts only when parsing succeeded, reached the end and consumed something: "12"
    // gives 12, while "12px", " 12" or an out-of-range number gives the fallback.
    return result.ec == std::errc() && result.ptr == end && result.ptr != text ? value : fallback;
}

}  // namespace

int ReadIntAttribute(const TiXmlElement& element, const char* name, int fallback) {
    return ParseWhole<int>(element.Attribute(name), fallback);
}

double ReadDoubleAttribute(const TiXmlElement& element, const char* name, double fallback) {
    return ParseWhole<double>(element.Attribute(name), fallback);
}

bool HasAttribute(const TiXmlElement& element, const char* name) {
    return element.Attribute(name) != nullptr;
}

std::string ReadTextAttribute(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace Lumo::Ext
