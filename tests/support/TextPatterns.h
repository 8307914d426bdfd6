#pragma once

#include <optional>
#include <string>
#include <vector>

namespace LumoTest {

// Searches of test texts: regular expressions (ECMAScript syntax), compiled
// once here (each file that instantiates <regex> itself pays seconds of
// compile time for it), and plain counts.

// The text with every match of the pattern replaced by `with` (which may
// name groups as $1, $2...).
std::string ReplaceMatches(const std::string& text, const std::string& pattern,
                           const std::string& with);
// The first group of the pattern's first match; nothing when it does not match.
std::optional<std::string> FirstMatchGroup(const std::string& text, const std::string& pattern);
// The first group of every match of the pattern, in the text's order.
std::vector<std::string> MatchGroups(const std::string& text, const std::string& pattern);

// How often the part stands in the text, overlapping places counted (a plain
// search, no pattern).
int Occurrences(const std::string& text, const std::string& part);

}  // namespace LumoTest
