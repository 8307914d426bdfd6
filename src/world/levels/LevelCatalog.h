#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/levels/LevelDesc.h"

namespace Lumo {

class LevelKindCatalog;

// The level catalogue of "properties\levels.xml": groups of levels, each group
// sharing one scene file and held by that file's name.
class LevelCatalog {
public:
    static constexpr const char* kLevelsXmlPath = "properties\\levels.xml";
    static constexpr const char* kLevelsDir = "data\\levels\\";

    // Told the group's file name after the last "Level" of each "Levels"
    // element, so the owner can read the group's scene.
    using GroupSceneReader = std::function<void(const std::string& groupFile)>;

    explicit LevelCatalog(LevelKindCatalog& kinds);

    // Replaces the groups by those of the file; false only when the file
    // cannot be read (the groups are then empty). Outside a load it is a load
    // of its own.
    bool LoadLevels(const std::string& path, const GroupSceneReader& readGroupScene = {});

    // 0 for a name without levels.
    int GetLevelCount(const std::string& groupFile) const;
    // Level i of the group; the empty level record when i lies outside it.
    LevelDesc GetLevel(int i, const std::string& groupFile) const;
    // The first level with that global id, taking the groups in ascending
    // file name order; the empty level record when none has it.
    LevelDesc GetLevelByGlobalId(int globalId) const;
    // The group's levels for the scene reader to fill in; none for a name
    // without levels.
    std::vector<LevelDesc>* FindGroup(const std::string& groupFile);

    // "data\levels\" + name. A name from data that is absolute (a leading
    // separator or a drive letter) or contains ".." could reach outside the
    // folder: it is refused with false and an empty path.
    static bool JoinLevelsDir(const std::string& name, std::string& path);

private:
    LevelKindCatalog& mKinds;
    std::map<std::string, std::vector<LevelDesc>> mGroups;
    // Where the first level of each global id stands, groups in name order.
    std::unordered_map<int, std::pair<const std::vector<LevelDesc>*, size_t>> mByGlobalId;
};

}  // namespace Lumo
