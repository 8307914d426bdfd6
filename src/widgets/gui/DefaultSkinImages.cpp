/*
 * Looks up a default skin picture in the resource catalog by id, returning null for ids outside
 * the enum's range.
 */
#include "widgets/gui/DefaultSkinImages.h"

#include "catalog/ResCatalog.h"

namespace Lumo::GUI {

Image* GetDefaultSkinImage(int catalogId) {
    if (catalogId < 0 || catalogId >= DEFAULT_SKIN_IMAGE_COUNT) {
        return nullptr;
    }
    return reinterpret_cast<Image*>(ResCatalog::GetResourceById(catalogId));
}

}  // namespace Lumo::GUI
