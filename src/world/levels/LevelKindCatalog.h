#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/levels/LevelDesc.h"

namespace Lumo {

class DataLoad;

// The pest kinds of "properties\pests.xml" and the falling bonus item kinds of
// "properties\falling_items.xml". Each file is read on the first lookup and
// kept; a file that cannot be read, or holds no kinds, leaves its list empty,
// so a lookup in a later load tries again. Within one load (DataLoadScope)
// such a file is read once, not again for each of the load's lookups. Kinds
// are found by name through an index, so a level file's events cost the same
// however many kinds the files hold.
class LevelKindCatalog {
public:
    static constexpr const char* kPestsXmlPath = "properties\\pests.xml";
    static constexpr const char* kFallingItemsXmlPath = "properties\\falling_items.xml";

    LevelKindCatalog(std::string pestsPath = kPestsXmlPath,
                     std::string fallingItemsPath = kFallingItemsXmlPath);

    // Read the file unless kinds are already loaded.
    void LoadPests();
    void LoadFallingItems();

    // The first kind with exactly that name, or the empty record.
    PestDesc FindPestDesc(const std::string& name);
    FallingItemDesc FindFallingItemDesc(const std::string& name);

private:
    std::string mPestsPath;
    std::string mFallingItemsPath;
    std::vector<PestDesc> mPests;
    std::vector<FallingItemDesc> mFallingItems;
    // The first kind of each name.
    std::unordered_map<std::string, size_t> mPestByName;
    std::unordered_map<std::string, size_t> mFallingItemByName;
    // The loads that read each file and found no kind.
    std::weak_ptr<DataLoad> mPestsTriedIn;
    std::weak_ptr<DataLoad> mFallingItemsTriedIn;
};

}  // namespace Lumo
