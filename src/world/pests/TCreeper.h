#pragma once

#include <vector>

#include "world/pests/TPest.h"

namespace Lumo {

class tcreeper_move_cmd;

// A pest that crawls over one tree from shape to shape along the parent and
// child links to its target (a fruit or a leaf) and eats it on arrival. It
// comes from where it was set down, walking to the foot of its tree's trunk
// and climbing from there.
class tcreeper : public tpest {
public:
    tcreeper(const titem_templ& templ, const PestDesc& kind, int targetKind);

    void update(float dt) override;
    void die() override;
    // The queue's commands are gone with it, the crawl in hand too.
    void kill() override;
    void on_branch_removed(tshape* shape) override { on_node_removed(shape); }
    void on_leaf_removed(tshape* shape) override { on_node_removed(shape); }

    // Runs whenever the queue is empty: sends the crawler to a tree, picks a
    // target, plans the way and queues the next crawl or the eat.
    void choose_next_cmd();
    // Off any tree: a place on the level's trees decides the tree and the
    // first target, and a walk from where the crawler stands to that tree's
    // trunk is queued; the crawler stays off the tree until it arrives.
    void walk_to_tree();
    // A random attached branch, then (without any) a random leaf, of all
    // level trees becomes the current node.
    void place_on_tree();
    // A target of the crawler's kind from its current node; the crawler then
    // draws above the target's tree.
    void choose_target();
    tshape* choose_fruit_target();
    tshape* choose_leaf_target();
    // The way to the target along the tree's links, the trunk left out;
    // false when there is none.
    bool plan_path();
    // The removed shape and its descendants left the tree.
    void on_node_removed(tshape* removed);
    // Drops the target, the path and the queued commands without ending them.
    void clear_plan();

    tshape* get_current_node() const { return mCurrentNode; }
    void set_current_node(tshape* node) { mCurrentNode = node; }
    int get_target_kind() const { return mTargetKind; }
    std::vector<tshape*>& get_path() { return mPath; }
    tcreeper_move_cmd* get_current_move() const { return mCurrentMove; }
    void set_current_move(tcreeper_move_cmd* move) { mCurrentMove = move; }

private:
    // A crawl to the shape from the current node, or from where the crawler
    // stands when it is off the tree, at the kind's speed.
    void queue_crawl(tshape* next);
    tshape* random_attached_branch(tree* owner);
    void forget_all();

    tshape* mCurrentNode = nullptr;
    int mTargetKind;
    std::vector<tshape*> mPath;
    tcreeper_move_cmd* mCurrentMove = nullptr;
};

// One crawl from the current node to the next shape of the path; a crawler
// off the tree walks from the point where the crawl began.
class tcreeper_move_cmd : public ObjectCommand<tpest> {
public:
    tcreeper_move_cmd(tcreeper* pest, tshape* destination, float duration);
    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return "tcreeper_move_cmd"; }

    float get_duration() const { return mDuration; }
    tshape* get_destination() const { return mDestination; }

    // The world angle that points a crawler's x axis along the way:
    // -acos(nx) going down, +acos(nx) going up, 0 on a level way.
    static float heading_of(const LumoVector2& way);

private:
    tcreeper* mPest;
    float mElapsed = 0.0f;
    float mDuration;
    tshape* mDestination;
    LumoVector2 mStart;
};

}  // namespace Lumo
