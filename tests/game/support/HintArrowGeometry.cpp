/*
 * Measures where the hint arrow's tip lands on screen. TurnedShaft normalizes the picture's shaft
 * direction and rotates it by an angle. ArrowPictureReach projects each sufficiently opaque pixel
 * of an in-memory arrow picture onto the unturned shaft and keeps the largest distance from the
 * pivot. ArrowTip lays that reach along the arrow's turned shaft from its point.
 */
#include "HintArrowGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/Image.h"
#include "render/MemoryImage.h"

namespace HintTest {

Lumo::LumoVector2 TurnedShaft(float angle) {
    const float length = std::hypot(Lumo::HintArrow::kShaftX, Lumo::HintArrow::kShaftY);
    const float x = Lumo::HintArrow::kShaftX / length;
    const float y = Lumo::HintArrow::kShaftY / length;
    // A standard rotation with the sine terms' signs matching a y-down screen: at angle π/2 the
    // unit shaft (x, y) becomes (y, -x).
    return Lumo::LumoVector2(x * std::cos(angle) + y * std::sin(angle),
                             -x * std::sin(angle) + y * std::cos(angle));
}

float ArrowPictureReach(Lumo::Image* picture) {
    // Only an in-memory picture exposes its pixels; any other kind yields a reach of 0.
    auto* memory = dynamic_cast<Lumo::MemoryImage*>(picture);
    if (memory == nullptr) {
        return 0.0f;
    }
    const Lumo::LumoVector2 along = TurnedShaft(0.0f);
    const uint32_t* pixels = memory->AccessPixels();
    const int width = memory->GetWidth();
    float reach = 0.0f;
    for (int y = 0; y < memory->GetHeight(); ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels whose top byte is under 0x40 are skipped, so faint edges do not lengthen the
            // reach.
            if ((pixels[y * width + x] >> 24) < 0x40) {
                continue;
            }
            // The middle of the pixel.
            const float dx = static_cast<float>(x) + 0.5f - Lumo::HintArrow::kPivotX;
            const float dy = static_cast<float>(y) + 0.5f - Lumo::HintArrow::kPivotY;
            // Reach starts at 0, so it is never negative even if every opaque pixel lies behind
            // the pivot.
            reach = std::max(reach, dx * along.x + dy * along.y);
        }
    }
    return reach;
}

Lumo::LumoVector2 ArrowTip(const Lumo::HintArrow& arrow, float reach) {
    const Lumo::LumoVector2 shaft = TurnedShaft(arrow.mAngle);
    return Lumo::LumoVector2(arrow.mPoint.x + reach * shaft.x, arrow.mPoint.y + reach * shaft.y);
}

}  // namespace HintTest
