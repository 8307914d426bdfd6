#pragma once

#include <string>

namespace SampleData {

// An attribute as it stands in a tag: ` name="value"`.
inline std::string Attr(const std::string& name, const std::string& value) {
    return " " + name + "=\"" + value + "\"";
}

inline std::string Attr(const std::string& name, int value) {
    return Attr(name, std::to_string(value));
}

}  // namespace SampleData
