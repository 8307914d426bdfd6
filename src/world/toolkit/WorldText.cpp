/*
 * Implements the text helpers with std::string searches alone. Each helper returns or fills a new
 * string and keeps no state between calls.
 */
#include "world/toolkit/WorldText.h"

#include <cstdio>

namespace Lumo {

void FileBaseName(const std::string& path, std::string& out) {
    // The last separator is found before the dot, so a dot in a folder name stays out of the
    // result: "a.b/c" gives "c".
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    out = dot == std::string::npos ? name : name.substr(0, dot);
}

std::string TrimBlanksKeepLineFeeds(const std::string& text) {
    static const char* const kBlanks = " \t\r";
    const size_t first = text.find_first_not_of(kBlanks);
    // A text of blanks only gives an empty string; otherwise last exists and lies at or after
    // first.
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

void SplitText(const std::string& text, std::vector<std::string>& tokens,
               const std::string& delimiters) {
    size_t start = 0;
    for (;;) {
        const size_t delimiter = text.find_first_of(delimiters, start);
        if (delimiter == std::string::npos) {
            // The rest of the text, also when it is empty: an empty text is
            // one empty token, a trailing delimiter run has set start past
            // the end and ends the walk below instead.
            tokens.push_back(text.substr(start));
            return;
        }
        if (delimiter != start) {
            tokens.push_back(text.substr(start, delimiter - start));
        }
        // Skipping the whole run of delimiters is what keeps empty tokens out.
        start = text.find_first_not_of(delimiters, delimiter);
        if (start == std::string::npos) {
            return;
        }
    }
}

std::string FloatToString(float value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.12g", static_cast<double>(value));
    std::string text(buffer);
    // Besides '.' and an exponent, the letters n and i catch "nan" and "inf", which must not get a
    // dot appended.
    if (text.find_first_of(".eEni") == std::string::npos) {
        text += '.';
    }
    return text;
}

std::string IntToString(int value) {
    return std::to_string(value);
}

std::string IntToGroupedString(int value) {
    const std::string digits = std::to_string(value);
    // The sign is copied first and left out of the grouping, so -1234 gives "-1,234".
    const size_t signLength = value < 0 ? 1 : 0;
    std::string grouped = digits.substr(0, signLength);
    const size_t count = digits.size() - signLength;
    for (size_t i = 0; i < count; ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: with count
        // 7, before i = 1 and i = 4.
        if (i > 0 && (count - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[signLength + i];
    }
    return grouped;
}

}  // namespace Lumo
