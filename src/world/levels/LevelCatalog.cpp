/*
 * Keeps the level catalogue. LoadLevels reads each "Levels" element of an XML file into a group
 * keyed by its "filename" attribute, reading every "Level" child through ReadLevelElement. It then
 * indexes the levels by global id. Lookups return copies, while FindGroup hands out a group that
 * can be changed. The global id index holds pointers into the map's vectors and positions within
 * them, so it matches the groups only until the next LoadLevels or a change to a group's size.
 */
#include "world/levels/LevelCatalog.h"

#include <tinyxml.h>

#include <utility>

#include "data/DataLoad.h"
#include "data/TiXmlDocument.h"
#include "world/levels/LevelElementReader.h"
#include "world/toolkit/DataPath.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

LevelCatalog::LevelCatalog(LevelKindCatalog& kinds) : mKinds(kinds) {}

bool LevelCatalog::LoadLevels(const std::string& path, const GroupSceneReader& readGroupScene) {
    const DataLoadScope load;
    // Both containers are cleared first, so a file that fails to load leaves the catalogue empty
    // and the index never points into old vectors.
    mGroups.clear();
    mByGlobalId.clear();
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        return false;
    }
    for (const TiXmlElement* levels = document.FirstChildElement("Levels"); levels != nullptr;
         levels = levels->NextSiblingElement("Levels")) {
        std::string groupFile = TextAttribute(*levels, "filename");
        // operator[] finds or creates the group, so two "Levels" elements with the same filename
        // append to one group.
        std::vector<LevelDesc>& group = mGroups[groupFile];
        for (const TiXmlElement* element = levels->FirstChildElement("Level"); element != nullptr;
             element = element->NextSiblingElement("Level")) {
            LevelDesc level = ReadLevelElement(*element, mKinds);
            // Every level takes its group's file name, which also makes LevelDesc::IsEmpty false
            // for it.
            level.filename = groupFile;
            group.push_back(std::move(level));
        }
        if (readGroupScene) {
            readGroupScene(groupFile);
        }
    }
    // The index is built only after all groups are filled. std::map iterates in ascending name
    // order, and emplace keeps the first entry for a key. So if id 7 appears in groups "b" and
    // "a", it resolves to the level in "a".
    for (const auto& [groupFile, group] : mGroups) {
        for (size_t i = 0; i < group.size(); ++i) {
            mByGlobalId.emplace(group[i].global_id, std::make_pair(&group, i));
        }
    }
    return true;
}

int LevelCatalog::GetLevelCount(const std::string& groupFile) const {
    auto group = mGroups.find(groupFile);
    return group == mGroups.end() ? 0 : static_cast<int>(group->second.size());
}

LevelDesc LevelCatalog::GetLevel(int i, const std::string& groupFile) const {
    // The bound comes from GetLevelCount, which is 0 for an unknown group, so an unknown name also
    // gives the empty record.
    if (i < 0 || i >= GetLevelCount(groupFile)) {
        return LevelDesc{};
    }
    return mGroups.at(groupFile)[i];
}

LevelDesc LevelCatalog::GetLevelByGlobalId(int globalId) const {
    const auto found = mByGlobalId.find(globalId);
    return found != mByGlobalId.end() ? (*found->second.first)[found->second.second] : LevelDesc{};
}

std::vector<LevelDesc>* LevelCatalog::FindGroup(const std::string& groupFile) {
    auto group = mGroups.find(groupFile);
    return group == mGroups.end() ? nullptr : &group->second;
}

bool LevelCatalog::JoinLevelsDir(const std::string& name, std::string& path) {
    return JoinInsideDir(kLevelsDir, name, path);
}

}  // namespace Lumo
