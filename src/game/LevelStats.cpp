/*
 * Resets the stats to their defaults or copies another set, by plain assignment.
 */
#include "game/LevelStats.h"

namespace Lumo {

void LevelStats::Reset() {
    *this = LevelStats();
}

void LevelStats::Assign(const LevelStats& other) {
    *this = other;
}

}  // namespace Lumo
