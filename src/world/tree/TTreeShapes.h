#pragma once

#include <memory>

#include "world/tree/TShape.h"

namespace Lumo {

// A leaf: hidden until its bud opens it; it withers, is torn off and comes
// back when its bud opens again. A golden or money leaf gives special fruits.
class tleaf : public tshape {
public:
    static constexpr const char* kGoldenLeaf = "golden_leaf";
    static constexpr const char* kMoneyLeaf = "money_leaf";

    explicit tleaf(const ShapeTemplate* templ);

    // Hidden, not grown, not withered, no special fruits, the template's
    // picture at animation 0.
    bool reset() override;
    // A grown, withered leaf on a healthy parent: clicking tears it off.
    bool is_clickable() override;
    void grow() override;
    // At full size.
    bool is_ready() override { return has_full_scale(); }
    // Withered, fully shown and at full size.
    bool is_tearable();
    // The picture is "golden_leaf" or "money_leaf".
    bool is_special() const;

    int get_special_fruits() const { return mSpecialFruits; }
    void set_special_fruits(int count) { mSpecialFruits = count; }

private:
    int mSpecialFruits = 0;
};

// A leaf bud: opening it shows a leaf of its branch and hides the bud.
class tleafovary : public tshape {
public:
    explicit tleafovary(const ShapeTemplate* templ) : tshape(templ) {}

    // Shown again and not grown.
    bool reset() override;
    bool is_clickable() override;
    // Opens the linked leaf, or the first ready, unopened leaf of the nearest
    // branch above; hides and counts as grown even when there is none.
    void grow() override;
    bool is_ready() override { return has_full_scale(1.0f); }

    tleaf* get_linked_leaf() const { return mLinkedLeaf; }
    // The bud's leaf is missing or has not opened.
    bool lacks_grown_leaf() const;

private:
    tleaf* mLinkedLeaf = nullptr;
};

// The trunk and the branches: a branch moves into the next phase once its
// leaves have opened and its child branches caught up; a withered branch the
// player clicked sparkles until its restore timer runs out.
class tbranch : public tshape {
public:
    static constexpr const char* kBonusEffect = "BonusLeaf";

    explicit tbranch(const ShapeTemplate* templ) : tshape(templ) {}

    bool is_clickable() override;
    // Takes the kind's grow delay and asks the tree for the next phase.
    void grow() override;
    bool is_ready() override;
    // Bonus effect, node update, grow delay and restore timer. The timers
    // run even while the branch is hidden.
    void update(float dt) override;
    // The bonus effect shows only while the branch is stopped.
    void draw(Graphics& graphics) override;

    // No direct child bud has opened.
    bool has_no_grown_leaf_ovary() const;

    float get_restore_timer() const { return mRestoreTimer; }
    void set_restore_timer(float seconds) { mRestoreTimer = seconds; }
    float get_grow_delay() const { return mGrowDelay; }
    void set_grow_delay(float seconds) { mGrowDelay = seconds; }

private:
    void place_bonus_effect();

    std::unique_ptr<ParticleSystem> mBonusEffect;
    float mRestoreTimer = -1.0f;
    float mGrowDelay = 1.0f;
};

}  // namespace Lumo
