#pragma once

#include <string>

namespace Lumo::Platform {

// Only the ASCII letters have a case here; every other byte, including those
// of the code page's upper half, is its own lower case. Names the system
// matches without regard to case (settings values, data file paths) and the
// framework's case-blind text helpers all fold with this rule.
constexpr unsigned char AsciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

inline bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(static_cast<unsigned char>(a[i])) !=
            AsciiLower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace Lumo::Platform
