/*
 * Creates a new pest for a kind, chosen by its type number. Both crawler types build a tcreeper
 * and differ only in the shape kind they hunt. Unknown types give null.
 */
#include "world/pests/PestFactory.h"

#include "world/pests/TCreeper.h"
#include "world/pests/TLocust.h"
#include "world/pests/TRaven.h"
#include "world/tree/TShape.h"

namespace Lumo {

tpest* make_pest(const titem_templ& templ, const PestDesc& kind) {
    switch (kind.type) {
        case 0:
            return new tcreeper(templ, kind, tshape::kFruit);
        case 1:
            return new tcreeper(templ, kind, tshape::kLeaf);
        case 2:
            return new tlocust(templ, kind);
        case 3:
            return new traven(templ, kind);
        default:
            return nullptr;
    }
}

}  // namespace Lumo
