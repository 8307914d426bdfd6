#pragma once

#include <string>
#include <vector>

namespace SampleData {

// One named resource of the catalog.
struct CatalogEntry {
    int id = 0;
    std::string kind;  // "image", "sound" or "font"
    std::string name;
    std::string home;  // home group, "-" for the pictures no group lists
};

// A group: the names whose home it is, then the names of other home groups it
// also lists (ids into the entry table).
struct CatalogGroup {
    std::string name;
    std::vector<int> homeIds;
    std::vector<int> listedIds;
};

// The catalog's names by home group (sample-data/catalog/names.txt): lines
// "home G", "<kind> <name>" (the next id) and "lists H <name>...".
class CatalogNames {
public:
    // False with a message naming the line on a malformed file.
    bool Load(const std::string& path);

    const std::vector<CatalogEntry>& Entries() const { return mEntries; }
    const std::vector<CatalogGroup>& Groups() const { return mGroups; }  // "-" included
    const std::string& Error() const { return mError; }
    int Find(const std::string& name) const;  // id or -1

private:
    bool Fail(int line, const std::string& text);

    std::vector<CatalogEntry> mEntries;
    std::vector<CatalogGroup> mGroups;
    std::string mError;
};

}  // namespace SampleData
