#pragma once

#include <map>
#include <string>
#include <vector>

namespace SampleData {

// One line of the picture table: names matching the pattern are drawn by the
// recipe at the given size; a strip of frames when frames > 1.
struct PictureRule {
    std::string pattern;
    std::string recipe;
    int width = 0, height = 0;
    int frames = 1;
    std::map<std::string, std::string> options;
    int line = 0;
};

// The table that chooses each picture's recipe by name
// (sample-data/art/pictures.txt); the first matching line wins.
class PictureTable {
public:
    bool Load(const std::string& path);
    const PictureRule* Match(const std::string& name) const;
    const std::string& Error() const { return mError; }

private:
    std::vector<PictureRule> mRules;
    std::string mError;
};

// Glob match with "*" (any run) and "?" (one character).
bool GlobMatch(const char* pattern, const char* text);

// Splits "a=b c=d" words into a map; words without "=" map to "1".
void ParseOptions(std::istream& words, std::map<std::string, std::string>& out);

}  // namespace SampleData
