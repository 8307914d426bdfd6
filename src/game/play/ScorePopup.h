#pragma once

#include <memory>

#include "world/visuals/ParticleSystem.h"

namespace Lumo {

// One floating "$N" text of a harvest: it flies off at the speed it was
// given, slows down by a fixed amount each update and goes once at rest.
struct ScorePopup {
    static constexpr double kSpeed = 3.0;
    static constexpr double kSlowDown = 0.02;

    double x = 0.0;
    double y = 0.0;
    int value = 0;
    // Subtracted from the position on every update.
    double vx = 0.0;
    double vy = 0.0;
    std::unique_ptr<ParticleSystem> trail;

    // A velocity of 3 pixels per update pointing from the base (bx, by) to
    // the point (x, y). A point on the base itself flies straight up, so
    // the direction never divides by zero.
    static void VelocityAwayFrom(double x, double y, int bx, int by, double& vx, double& vy);

    // Moves and slows the popup and steps its trail; false once it has
    // come to rest (its trail is gone then).
    bool Update();
};

}  // namespace Lumo
