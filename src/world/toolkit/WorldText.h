#pragma once

#include <string>
#include <vector>

// Small text helpers of the game world and the game shell. Each answers a
// fresh string, so two results can be held side by side.
namespace Lumo {

// The part of a path after its last "/" or "\" and before the last "." of
// that part: "data\levels\garden.old.lvl" gives "garden.old".
void FileBaseName(const std::string& path, std::string& out);

// A copy without leading and trailing blanks, tabs and carriage returns; line
// feeds stay, so a word wrap keeps its explicit breaks. (The core's
// TrimBlanks removes every kind of white space.)
std::string TrimBlanksKeepLineFeeds(const std::string& text);

// Appends the tokens between delimiter characters; runs of delimiters and
// delimiters at either end give no empty token. An empty text gives one empty
// token.
void SplitText(const std::string& text, std::vector<std::string>& tokens,
               const std::string& delimiters);

// 12 significant digits in the shorter of fixed and exponent notation; a
// whole number keeps its decimal point ("5.").
std::string FloatToString(float value);
std::string IntToString(int value);
// "," between groups of three digits from the right: 1234567 -> "1,234,567".
std::string IntToGroupedString(int value);

}  // namespace Lumo
