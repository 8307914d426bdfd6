/*
 * Returns the catalog resource for an id or a name as an image, or null when the id is out of
 * range or its catalog kind is not image.
 */
#include "world/visuals/CatalogImage.h"

#include "catalog/ResCatalog.h"

namespace Lumo {

Image* CatalogImageById(int id) {
    if (id < 0 || id >= ResCatalog::kNumResources ||
        ResCatalog::kGlobals[id].kind != ResCatalog::ResKind::Image) {
        return nullptr;
    }
    return reinterpret_cast<Image*>(ResCatalog::GetResourceById(id));
}

Image* CatalogImageByName(const std::string& name) {
    return CatalogImageById(ResCatalog::GetIdByName(name.c_str()));
}

}  // namespace Lumo
