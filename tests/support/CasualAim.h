#pragma once

// Where the casual player aims at a thing in the garden: at its body, not
// at an edge. The game takes a click an update after the look that placed
// it, and by then a falling leaf or a pest has moved on and a ripe fruit
// swung a little on its bent branch, so a click on an edge may miss. Of the
// points of a fine grid over the picture that the click takes, the one
// whose neighbours a few pixels off are taken too; of equals, the one
// nearest the middle. The level harness and the whole game aim alike.
#include <cmath>

#include "world/scene/TImg.h"
#include "world/toolkit/WorldMath.h"

namespace LumoTest {

// Takes(point) says whether a click at the point (in the picture's layer)
// gets the thing. False when no point of the grid does.
template <typename Takes>
bool CasualAimPoint(const Lumo::ImageBounds& bounds, Takes takes, Lumo::LumoVector2& point) {
    constexpr int kGrid = 9;
    constexpr float kReach = 4.0f;
    constexpr int kAround = 8;
    const float middleX = bounds.x + bounds.width * 0.5f;
    const float middleY = bounds.y + bounds.height * 0.5f;
    int bestCover = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < kGrid * kGrid; ++i) {
        const Lumo::LumoVector2 candidate(bounds.x + bounds.width * (i % kGrid + 0.5f) / kGrid,
                                          bounds.y + bounds.height * (i / kGrid + 0.5f) / kGrid);
        if (!takes(candidate)) {
            continue;
        }
        int cover = 0;
        for (int n = 0; n < kAround; ++n) {
            const float angle = static_cast<float>(n) * 6.2831853f / kAround;
            cover += takes(Lumo::LumoVector2(candidate.x + kReach * std::cos(angle),
                                             candidate.y + kReach * std::sin(angle)))
                         ? 1
                         : 0;
        }
        const float dx = candidate.x - middleX;
        const float dy = candidate.y - middleY;
        if (cover > bestCover || (cover == bestCover && dx * dx + dy * dy < bestDistance)) {
            point = candidate;
            bestCover = cover;
            bestDistance = dx * dx + dy * dy;
        }
    }
    return bestCover >= 0;
}

// The body of a picture that covers it alone (a falling leaf, a pest).
inline bool CasualAimPoint(Lumo::timg& image, Lumo::LumoVector2& point) {
    return CasualAimPoint(
        image.get_bounds(), [&](const Lumo::LumoVector2& at) { return image.hit_test(at); }, point);
}

}  // namespace LumoTest
