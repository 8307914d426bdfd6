/*
 * Empties the world's tree items and upgrade devices.
 */
#include "world/TWorld.h"

namespace Lumo {

void tworld::reset() {
    mTreeItems.clear();
    mUpgradeDevices.clear();
}

}  // namespace Lumo
