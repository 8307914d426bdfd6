#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "world/levels/LevelDesc.h"

namespace Lumo {

class tbranch;
class tfruit;
class tfruitovary;
class tleaf;
class tnode_aff;
class tshape;
class titem_tree;
class tree;
class leafs_wither;
class leafs_tear_off;
class branches_wither;
class branches_tear_off;

// Everything that happens to a tree, told to one listener (the play screen).
// Every operation does nothing by default.
class tree_listener {
public:
    virtual ~tree_listener() = default;
    virtual void on_climate_changed(tree*, bool /*comfortable*/) {}
    virtual void on_too_dry(tree*) {}
    virtual void on_too_cold(tree*) {}
    virtual void on_too_wet(tree*) {}
    virtual void on_too_hot(tree*) {}
    virtual void on_near_wet_min(tree*) {}
    virtual void on_near_temp_min(tree*) {}
    virtual void on_near_wet_max(tree*) {}
    virtual void on_near_temp_max(tree*) {}
    virtual void on_leaf_withered(tshape*) {}
    virtual void on_leaf_torn_off(tshape*) {}
    virtual void on_branch_torn_off(tshape*) {}
    virtual void on_branch_withered(tshape*) {}
    virtual void on_withered_branch_left(tshape*) {}
    virtual void on_flower_appeared(tshape*) {}
    virtual void on_flower_grew(tshape*) {}
    virtual void on_fruit_appeared(tshape*) {}
    virtual void on_fruit_ripe(tshape*) {}
    virtual void on_fruit_falling(tshape*) {}
    virtual void on_fruit_landed(tshape*) {}
    virtual void on_fruit_rotted(tshape*) {}
    virtual void on_branch_restored(tshape*) {}
};

// The bend animations a ripe fruit started up its branch chain, kept so that
// they can be released into a swing.
struct SwingRecord {
    float strength = 0.0f;
    float damping = 0.0f;
    tshape* node = nullptr;
    std::vector<tnode_aff*> animations;  // the animation manager's
};

// One growing tree of a level: the live shapes under the trunk, the shapes of
// every growth phase, a copy of its kind, its climate comfort and the timers
// that wither and drop its leaves and branches.
class tree {
public:
    static constexpr float kRestoreSeconds = 5.0f;
    // The most shapes a tree holds under its trunk, and in one phase file:
    // about eighty times the largest tree the game ships. Growth that would
    // pass it copies nothing, so every walk of a tree's shapes is bounded
    // however its phase files are made.
    static constexpr int kMaxShapes = 8192;
    // The most shapes deep a tree grows: the walks of its shapes recurse.
    static constexpr int kMaxDepth = 1024;

    explicit tree(const TreeDesc& kind);
    tree(const tree&) = delete;
    tree& operator=(const tree&) = delete;
    // Deletes the timers, the trunk and the phase roots (through the shape
    // manager when there is one) and the swing records.
    virtual ~tree();

    const TreeDesc& get_kind() const { return mKind; }
    titem_tree* get_owner_item() const { return mOwnerItem; }
    void set_owner_item(titem_tree* item) { mOwnerItem = item; }
    tree_listener* get_listener() const { return mListener; }
    void set_listener(tree_listener* listener) { mListener = listener; }
    bool is_paused() const { return mPaused; }
    void set_paused(bool paused) { mPaused = paused; }
    bool is_comfortable() const { return mComfortable != 0; }

    // The tree takes the root of the next phase, and indexes its shapes by
    // id (the first in depth-first order for an id that repeats).
    void add_phase_root(tshape* root);
    int get_phase_count() const { return static_cast<int>(mPhaseRoots.size()); }
    tshape* get_phase_root(int i) const;
    int get_current_phase() const { return mCurrentPhase; }
    tbranch* get_trunk() const { return mTrunk; }
    // The tree takes the trunk; growth adds shapes under it as long as the
    // tree holds at most kMaxShapes.
    void set_trunk(tbranch* trunk);
    // How many more shapes growth may add under the trunk.
    int get_shape_room() const { return mShapeRoom; }
    // The tree holds bytes taken from what the shape manager's trees may
    // hold, and gives them back when it goes.
    void hold_bytes(size_t bytes) { mHeldBytes += bytes; }
    // The shapes of the subtree, counted without recursion up to
    // kMaxShapes + 1.
    static int shapes_in(const tshape* subtree);
    // Hides the shown phase root and shows phase 0.
    void show_phase();

    // The trunk with everything on it, then the timers, then the removal of
    // fruit that has rotted on the ground.
    void update(float dt);
    void check_climate(float wetness, float temperature);
    // Starts every hidden or unstarted, full-size, unanimated flower.
    void start_flowers();
    // A withered leaf is queued for tearing off; a branch, while the climate
    // is good, stops and is restored after 5 s.
    void on_shape_clicked(tshape* shape);

    bool grow_branch(tbranch* branch);
    SwingRecord* start_bend(tshape* node, float strength, float damping);
    void end_swing(SwingRecord* record);
    static float swing_angle(tshape* node, float strength);
    void restore_branch(tbranch* branch);

    // Shows the withered picture (when the leaf has one) and marks it.
    static void wither_leaf(tshape* leaf, float crossFade);
    void wither_branch(tshape* branch);
    // Replaces the branch by a young copy of its earliest form; answers it.
    // Without room for the copy the branch goes all the same and none comes
    // in its place.
    tshape* regrow_branch(tshape* branch);
    int first_phase_of(tshape* branch) const;

    leafs_wither& get_leafs_wither() { return *mLeafsWither; }
    leafs_tear_off& get_leafs_tear_off() { return *mLeafsTearOff; }
    branches_wither& get_branches_wither() { return *mBranchesWither; }
    branches_tear_off& get_branches_tear_off() { return *mBranchesTearOff; }
    const std::vector<std::unique_ptr<SwingRecord>>& get_swing_records() const {
        return mSwingRecords;
    }

    // Through the shape manager when there is one (its listener hears of it
    // first), else directly.
    static void delete_shape(tshape* shape);
    static void attach(tshape* shape, tshape* parent, bool keepWorld);

private:
    // The first shape of the phase with the id, in depth-first order; none
    // for a phase the tree lacks or an id it does not hold.
    tshape* find_in_phase(int phase, int id) const;
    // Whether a copy of the subtree fits under the parent, in place of freed
    // shapes the caller takes away at once: within the shapes the tree may
    // still gain, within the depth the tree may grow to and within what the
    // shape manager's trees may hold. When it fits, the room is taken.
    bool take_room_for_copy(const tshape* subtree, const tshape* parent, int freed);
    // Gives back the room of shapes the tree no longer holds.
    void give_back_room(int shapes);
    void send_climate_repeats(float wetness, float temperature);
    void make_comfortable();
    // Every shape of the subtree back to a fresh, healthy, white state; the
    // branches and leaves (or, with the flag, all shapes) at animation 0.
    static void clear_subtree(tshape* root, bool everyKindToFirstAnim);
    void show_buds_without_leaf(tshape* root);
    void walk_swing_chain(SwingRecord& record, bool swing);
    // Drops the queued leaves and swing records of a subtree about to go.
    void forget_shapes_of(tshape* root);

    titem_tree* mOwnerItem = nullptr;
    TreeDesc mKind;
    std::vector<tshape*> mPhaseRoots;
    // For each phase, its shapes by id.
    std::vector<std::unordered_map<int, tshape*>> mPhaseShapesById;
    int mShapeRoom = kMaxShapes;
    size_t mHeldBytes = 0;
    int mCurrentPhase = -1;
    std::vector<std::unique_ptr<SwingRecord>> mSwingRecords;
    tbranch* mTrunk = nullptr;
    int mComfortable = 1;
    std::unique_ptr<leafs_wither> mLeafsWither;
    std::unique_ptr<leafs_tear_off> mLeafsTearOff;
    std::unique_ptr<branches_wither> mBranchesWither;
    std::unique_ptr<branches_tear_off> mBranchesTearOff;
    bool mPaused = false;
    tree_listener* mListener = nullptr;
};

}  // namespace Lumo
