#include "assets/ResourceManager.h"

#include "assets/PicturePrefetch.h"
#include "data/XMLParser.h"

namespace Lumo {

ResourceManager::ResourceManager(ResourceHost* app) : mApp(app) {}

ResourceManager::~ResourceManager() {
    mPrefetch.reset();
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap})
        for (auto& [id, res] : *map)
            res->DeleteResource();
}

}  // namespace Lumo
