/*
 * Thin wrappers around std::regex and std::string::find. Each regex call compiles its pattern anew
 * and throws std::regex_error on an invalid one.
 */
#include "TextPatterns.h"

#include <cstddef>
#include <regex>

namespace LumoTest {

std::string ReplaceMatches(const std::string& text, const std::string& pattern,
                           const std::string& with) {
    return std::regex_replace(text, std::regex(pattern), with);
}

std::optional<std::string> FirstMatchGroup(const std::string& text, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern))) {
        return std::nullopt;
    }
    // A pattern with no first group still yields a value here: the empty string.
    return match[1].str();
}

std::vector<std::string> MatchGroups(const std::string& text, const std::string& pattern) {
    const std::regex expression(pattern);
    std::vector<std::string> groups;
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it) {
        groups.push_back((*it)[1].str());
    }
    return groups;
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // Restarting one past each hit counts overlaps, so "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace LumoTest
