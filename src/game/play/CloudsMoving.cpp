/*
 * Moves the level's cloud items sideways each frame and wraps them back to the left. Update first
 * calls CollectClouds, which scans the level manager's root items only once after each Reset,
 * keeping those whose image name holds either marker. Each cloud's x then advances by the fixed
 * speed times dt times its layer's shift factor. A cloud whose bounds have passed the start of the
 * last screen is moved back before x = 0.
 */
#include "game/play/CloudsMoving.h"

#include "catalog/ResCatalog.h"
#include "world/items/TItem.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TImg.h"
#include "world/visuals/ImageEntry.h"

namespace Lumo {

void CloudsMoving::Reset() {
    mCollected = false;
    mClouds.clear();
}

void CloudsMoving::CollectClouds() {
    if (mCollected) {
        return;
    }
    // Set before the scan, so a level with no clouds is still scanned only once until the next
    // Reset.
    mCollected = true;
    for (titem* item : mLevels->GetRoots()) {
        const std::string name = ImageNameOf(*item);
        if (name.find("oblako") != std::string::npos || name.find("cloud") != std::string::npos) {
            mClouds.push_back(item);
        }
    }
}

void CloudsMoving::Update(float dt) {
    CollectClouds();
    const int screens = mLevels->GetLevelCount(mLevels->GetWorld().level.filename);
    // The left edge of the last screen of the strip: 3 screens of width 800 give 800 * 2 = 1600,
    // and no screens give 0.
    const float limit =
        screens == 0 ? 0.0f : static_cast<float>(mLevels->GetCamera().get_width() * (screens - 1));
    for (titem* cloud : mClouds) {
        const float shift = mLevels->GetShiftMult(cloud->get_layer());
        LumoVector2 position = cloud->get_world_position_2d();
        // Example: dt 0.5 and shift factor 0.5 give 40 * 0.5 * 0.5 = 10 pixels.
        position.x += kPixelsPerSecond * dt * shift;
        FRect bounds;  // all zero for an item without an image
        cloud->get_bounds(bounds);
        if (bounds.x - bounds.width > limit) {
            // The cloud is put its own width to the left of x = 0, so it comes back in from the
            // left edge.
            position.x = -bounds.width;
        }
        cloud->set_world_position_2d(position);
    }
}

std::string CloudsMoving::ImageNameOf(titem& item) const {
    timg* image = item.get_current_image();
    if (image == nullptr || image->get_entry() == nullptr) {
        return "";
    }
    // The name is looked up through the catalog id of the image's resource.
    return ResCatalog::GetNameById(ResCatalog::GetIdByResource(image->get_entry()->image));
}

}  // namespace Lumo
