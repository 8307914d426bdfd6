/*
 * Loads a text table of picture rules, each line giving a glob pattern, a recipe, a WxH size and
 * optional key or key=value words. Match returns the first rule in file order whose pattern
 * matches a name, so earlier lines take precedence. Load stops at the first bad line with a
 * message, and the rules read before it stay in the table.
 */
#include "PictureTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace SampleData {

// Recursive glob match: "?" matches one character and "*" tries every tail, including the empty
// one; e.g. "a*c" on "abc" tries "bc" and fails, then "c" and succeeds.
bool GlobMatch(const char* pattern, const char* text) {
    if (*pattern == '\0') {
        return *text == '\0';
    }
    if (*pattern == '*') {
        for (const char* t = text;; ++t) {
            if (GlobMatch(pattern + 1, t)) {
                return true;
            }
            // The empty tail has already been tried, so the star has no more options.
            if (*t == '\0') {
                return false;
            }
        }
    }
    if (*text == '\0') {
        return false;
    }
    return (*pattern == '?' || *pattern == *text) && GlobMatch(pattern + 1, text + 1);
}

// A bare word becomes the option with value "1", and a repeated key keeps its last value.
void ParseOptions(std::istream& words, std::map<std::string, std::string>& out) {
    std::string word;
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) {
            out[word] = "1";
        } else {
            std::string value = word.substr(eq + 1);
            for (char& c : value) {
                // The comparison holds only when the key is exactly "text", so text=Hello_World
                // gives "Hello World".
                if (c == '_' && word.compare(0, eq, "text") == 0) {
                    c = ' ';  // text values write blanks as underscores
                }
            }
            out[word.substr(0, eq)] = value;
        }
    }
}

bool PictureTable::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        mError = "cannot open " + path;
        return false;
    }
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        // A '#' ends the line anywhere, even inside a text value.
        const size_t hash = text.find('#');
        if (hash != std::string::npos) {
            text.resize(hash);
        }
        std::istringstream words(text);
        PictureRule rule;
        std::string size;
        // Blank and comment-only lines are skipped.
        if (!(words >> rule.pattern)) {
            continue;
        }
        if (!(words >> rule.recipe >> size) ||
            std::sscanf(size.c_str(), "%dx%d", &rule.width, &rule.height) != 2 || rule.width <= 0 ||
            rule.height <= 0 || rule.width > 2048 || rule.height > 2048) {
            mError = path + " line " + std::to_string(line) + ": expected pattern recipe WxH";
            return false;
        }
        ParseOptions(words, rule.options);
        // For example, 64-pixel cels allow the full 64 frames, while 128-pixel cels allow at most
        // 32.
        if (rule.options.count("frames") != 0) {
            rule.frames = std::atoi(rule.options["frames"].c_str());
            if (rule.frames < 1 || rule.frames > 64 || rule.width * rule.frames > 4096) {
                mError = path + " line " + std::to_string(line) +
                         ": frames must be 1..64 and the strip at most 4096 pixels wide";
                return false;
            }
        }
        // The line number is kept with the rule so later messages can point back to it.
        rule.line = line;
        mRules.push_back(std::move(rule));
    }
    return true;
}

const PictureRule* PictureTable::Match(const std::string& name) const {
    for (const PictureRule& rule : mRules) {
        if (GlobMatch(rule.pattern.c_str(), name.c_str())) {
            return &rule;
        }
    }
    return nullptr;
}

}  // namespace SampleData
