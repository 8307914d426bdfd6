/*
 * Maps a pest description's type to a new pest: 0 a fruit creeper, 1 a leaf creeper, 2 a locust
 * and 3 a raven. Any other type gives null.
 */
#include "world/PestFactory.h"

#include "world/TCreeper.h"
#include "world/TLocust.h"
#include "world/TRaven.h"
#include "world/TShape.h"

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
