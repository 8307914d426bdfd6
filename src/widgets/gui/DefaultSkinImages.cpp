#include "widgets/gui/DefaultSkinImages.h"

namespace Lumo::GUI {

Image* gDefaultSkinImages[DEFAULT_SKIN_IMAGE_COUNT] = {};

Image* GetDefaultSkinImage(int catalogId) {
    if (catalogId < 0 || catalogId >= DEFAULT_SKIN_IMAGE_COUNT) {
        return nullptr;
    }
    return gDefaultSkinImages[catalogId];
}

}  // namespace Lumo::GUI
