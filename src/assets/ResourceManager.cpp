/*
 * Holds the manager's host and, when destroyed, drops the group's picture decodes first, then
 * empties every image, sound and font record.
 */
#include "assets/ResourceManager.h"

#include "assets/GroupPictures.h"
#include "data/XMLParser.h"

namespace Lumo {

ResourceManager::ResourceManager(ResourceHost* app) : mApp(app) {}

ResourceManager::~ResourceManager() {
    mPictures.reset();
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap})
        for (auto& [id, res] : *map)
            res->DeleteResource();
}

}  // namespace Lumo
