#pragma once

#include "world/levels/LevelDesc.h"

namespace Lumo {

class titem_templ;
class tpest;

// The pest of a pest kind: type 0 the fruit crawler, 1 the leaf crawler,
// 2 the locust, 3 the raven; none for any other type.
tpest* make_pest(const titem_templ& templ, const PestDesc& kind);

}  // namespace Lumo
