/*
 * Load reads a line-based names file into entries and groups, and each entry's id is its index in
 * the entry table. A "home" line opens a group, and each kind line adds an entry to the newest
 * group. "lists" lines are held back until the whole file is read, then each is checked against
 * the home group it names. Failures store a message through Fail, and Find does a linear search by
 * name.
 */
#include "CatalogNames.h"

#include <fstream>
#include <sstream>

namespace SampleData {

bool CatalogNames::Fail(int line, const std::string& text) {
    mError = "line " + std::to_string(line) + ": " + text;
    return false;
}

int CatalogNames::Find(const std::string& name) const {
    for (const CatalogEntry& e : mEntries) {
        if (e.name == name) {
            // An id equals the entry's index, since Load assigns ids from the table size.
            return e.id;
        }
    }
    return -1;
}

bool CatalogNames::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        mError = "cannot open " + path;
        return false;
    }
    // Earlier results are dropped first; if Load fails, the tables keep whatever was read before
    // the bad line.
    mEntries.clear();
    mGroups.clear();
    std::string text;
    int lineNumber = 0;
    struct Listed {
        size_t group;
        std::string home, name;
        int line;
    };
    std::vector<Listed> pending;
    while (std::getline(in, text)) {
        ++lineNumber;
        // A '#' anywhere cuts off the rest of the line, and lines that are then blank are skipped.
        const size_t hash = text.find('#');
        if (hash != std::string::npos) {
            text.resize(hash);
        }
        std::istringstream words(text);
        std::string word;
        if (!(words >> word)) {
            continue;
        }
        if (word == "home") {
            std::string group;
            if (!(words >> group)) {
                return Fail(lineNumber, "home without a group name");
            }
            mGroups.push_back({group, {}, {}});
        } else if (word == "image" || word == "sound" || word == "font") {
            std::string name;
            if (mGroups.empty() || !(words >> name)) {
                return Fail(lineNumber, "a name needs a home group before it and a name");
            }
            if (Find(name) >= 0) {
                return Fail(lineNumber, "name listed twice: " + name);
            }
            const int id = static_cast<int>(mEntries.size());
            mEntries.push_back({id, word, name, mGroups.back().name});
            mGroups.back().homeIds.push_back(id);
        } else if (word == "lists") {
            std::string home, name;
            if (mGroups.empty() || !(words >> home)) {
                return Fail(lineNumber, "lists needs a group before it and a home group");
            }
            // Resolved at the end: a group may list names of a later home group.
            while (words >> name) {
                // Each name remembers the group that lists it, the home group named on the line
                // and the line number for the message.
                pending.push_back({mGroups.size() - 1, home, name, lineNumber});
            }
        } else {
            return Fail(lineNumber, "unknown word " + word);
        }
    }
    for (const Listed& l : pending) {
        const int id = Find(l.name);
        // The name must exist and its home must be the group named: "lists B x" fails when x's
        // home is A.
        if (id < 0 || mEntries[id].home != l.home) {
            return Fail(l.line, l.name + " is not a name of group " + l.home);
        }
        mGroups[l.group].listedIds.push_back(id);
    }
    return true;
}

}  // namespace SampleData
