/*
 * Moves harvest score popups: VelocityAwayFrom gives a popup its starting speed, and each Update
 * call moves it, slows each axis by kSlowDown and steps its particle trail until both axes are at
 * rest.
 */
#include "game/play/ScorePopup.h"

#include <cmath>

namespace Lumo {

namespace {
double TowardZero(double speed) {
    return speed > 0.0 ? speed - ScorePopup::kSlowDown : speed + ScorePopup::kSlowDown;
}
bool AtRest(double speed) {
    return speed > -ScorePopup::kSlowDown && speed < ScorePopup::kSlowDown;
}
}  // namespace

void ScorePopup::VelocityAwayFrom(double x, double y, int bx, int by, double& vx, double& vy) {
    const double dx = x - bx;
    const double dy = y - by;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < 1e-6) {
        vx = 0.0;
        vy = kSpeed;
        return;
    }
    // Each axis gets its share of kSpeed, negative by default and flipped where the point lies
    // left of or above the base, so that Update's subtraction carries the popup away from the
    // base.
    vx = -kSpeed * std::fabs(dx) / d;
    vy = -kSpeed * std::fabs(dy) / d;
    if (x < bx) {
        vx = -vx;
    }
    if (y < by) {
        vy = -vy;
    }
}

bool ScorePopup::Update() {
    x -= vx;
    y -= vy;
    vx = TowardZero(vx);
    vy = TowardZero(vy);
    if (trail != nullptr) {
        trail->SetPosition(static_cast<float>(x + 10.0), static_cast<float>(y - 5.0));
        trail->Update(0.01f);
    }
    if (AtRest(vx) && AtRest(vy)) {
        trail.reset();
        return false;
    }
    return true;
}

}  // namespace Lumo
