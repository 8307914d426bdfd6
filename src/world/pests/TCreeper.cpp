/*
 * Drives the crawling pests. Whenever the command queue is empty, choose_next_cmd takes one step:
 * it gets the crawler onto a tree, picks a target, eats the target when standing on it, or plans a
 * way along parent and child links and queues a crawl to the path's first shape. A finished
 * tcreeper_move_cmd removes its destination from the shared path and makes it the current node, so
 * each empty queue crawls one shape further. Removal callbacks from the tree prune the plan, move
 * the crawler to a surviving shape, or kill it.
 */
#include "world/pests/TCreeper.h"

#include <algorithm>
#include <cmath>

#include "world/toolkit/RandomTable.h"
#include "world/tree/TFruit.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace Lumo {

namespace {

// Ways of this many shapes or more are not followed.
constexpr size_t kLongestWay = 1000;

// Index of a random pick by the integer table; -1 for an empty list, before
// any modulo.
int pick_int_index(size_t count) {
    if (count == 0) {
        return -1;
    }
    return RandomTable::Range(0, static_cast<int>(count));
}

// Index of a random pick by the float table; -1 for an empty list.
int pick_float_index(size_t count) {
    if (count == 0) {
        return -1;
    }
    const int n = static_cast<int>(count);
    // With 4 entries, a draw of 0.99 gives 3; a draw of exactly 1.0 would give 4, which the clamp
    // turns into 3.
    return std::min(n - 1, static_cast<int>(RandomTable::NextFloat() * static_cast<float>(n)));
}

tshape* trunk_of(tree* owner) {
    return owner != nullptr ? owner->get_trunk() : nullptr;
}

bool listed(const std::vector<tshape*>& list, const tshape* shape) {
    return std::find(list.begin(), list.end(), shape) != list.end();
}

// The shape, its ancestors up to the root, in that order.
std::vector<tshape*> chain_to_root(tshape* shape) {
    std::vector<tshape*> chain;
    for (tshape* s = shape; s != nullptr; s = s->get_parent()) {
        chain.push_back(s);
    }
    return chain;
}

}  // namespace

tcreeper::tcreeper(const titem_templ& templ, const PestDesc& kind, int targetKind)
    : tpest(templ, kind), mTargetKind(targetKind) {
    // The base picture at rest, then switched to once more over a second:
    // the cross-fade runs from the picture to itself, so the crawler shows
    // from its first frame instead of fading in.
    show_base_still(0.0f);
    play_image(kSlotRest, 1.0f);
}

void tcreeper::update(float dt) {
    if (get_queue().IsEmpty()) {
        choose_next_cmd();
    }
    tpest::update(dt);
}

void tcreeper::die() {
    kill();
}

void tcreeper::kill() {
    tpest::kill();
    // The queue has dropped the crawl, so on_node_removed must no longer read this pointer.
    mCurrentMove = nullptr;
}

void tcreeper::choose_next_cmd() {
    if (!is_active()) {
        return;
    }
    get_queue().Clear(false);
    // One step per call, each returning at once: a crawler off the tree is sent to one, and one
    // without a target picks one.
    if (mCurrentNode == nullptr) {
        walk_to_tree();
        return;
    }
    if (get_target() == nullptr) {
        choose_target();
        return;
    }
    tshape* target = get_target();
    // Standing on the target, the crawler eats it only if it is still of the hunted kind and
    // intact; otherwise it drops the target so the next call picks another.
    if (target == mCurrentNode) {
        bool eatable = false;
        if (mTargetKind == tshape::kFruit) {
            auto* fruit = dynamic_cast<tfruit*>(target);
            eatable =
                target->get_kind() == tshape::kFruit && fruit != nullptr && fruit->is_present();
        } else if (mTargetKind == tshape::kLeaf) {
            eatable = target->get_kind() == tshape::kLeaf && !target->Has(tshape::kWithered);
        }
        if (eatable) {
            get_queue().Add(new tpest_eat_cmd(this, get_kind().eat_time));
        } else {
            set_target(nullptr);
            mPath.clear();
        }
        return;
    }
    // A failed plan drops the target and queues nothing, so the next empty queue picks a new
    // target.
    if (mPath.empty() && !plan_path()) {
        set_target(nullptr);
        mPath.clear();
    }
    if (mPath.empty() || mCurrentNode == nullptr) {
        return;
    }
    // The way begins with the current node unless that node is the trunk, so a plan's first crawl
    // can cover no distance.
    queue_crawl(mPath.front());
}

void tcreeper::choose_target() {
    tshape* target = nullptr;
    if (mTargetKind == tshape::kFruit) {
        target = choose_fruit_target();
    } else if (mTargetKind == tshape::kLeaf) {
        target = choose_leaf_target();
    }
    set_target(target);
    if (target != nullptr) {
        take_priority_of(target);
    }
}

void tcreeper::walk_to_tree() {
    place_on_tree();
    if (mCurrentNode == nullptr) {
        return;
    }
    // The trunk is read before the crawler is taken off the tree, and choose_target still sees the
    // placed shape, so the target lies on the tree the crawler walks to.
    tshape* trunk = trunk_of(mCurrentNode->get_tree());
    choose_target();
    // Off the tree until the walk ends at the trunk: the first plan then
    // climbs from the trunk's foot.
    mCurrentNode = nullptr;
    if (trunk != nullptr) {
        queue_crawl(trunk);
    }
}

void tcreeper::queue_crawl(tshape* next) {
    const LumoVector2 from =
        mCurrentNode != nullptr ? mCurrentNode->get_world_position_2d() : get_world_position_2d();
    const float distance = LumoVector2::Length(next->get_world_position_2d() - from);
    // Duration is distance over move speed: 120 units at move_speed 60 take 2 seconds, and a speed
    // at or below kTiny counts as 1.
    mCurrentMove = new tcreeper_move_cmd(this, next, distance * time_factor());
    get_queue().Add(mCurrentMove);
}

void tcreeper::place_on_tree() {
    if (mCurrentNode != nullptr) {
        return;
    }
    const std::vector<tree*> trees = level_trees();
    std::vector<tshape*> places;
    for (tree* owner : trees) {
        if (tshape* trunk = trunk_of(owner)) {
            tshape::collect_attached_branches(trunk, places);
        }
    }
    // With neither branches nor leaves on any tree, the crawler stays off the trees and tries
    // again at the next empty queue.
    if (places.empty()) {
        for (tree* owner : trees) {
            if (tshape* trunk = trunk_of(owner)) {
                tshape::collect_by_kind(trunk, tshape::kLeaf, places);
            }
        }
    }
    const int index = pick_float_index(places.size());
    if (index < 0) {
        return;
    }
    mCurrentNode = places[index];
}

tshape* tcreeper::random_attached_branch(tree* owner) {
    std::vector<tshape*> branches;
    if (tshape* trunk = trunk_of(owner)) {
        tshape::collect_attached_branches(trunk, branches);
    }
    const int index = pick_int_index(branches.size());
    return index < 0 ? nullptr : branches[index];
}

tshape* tcreeper::choose_fruit_target() {
    tree* owner = mCurrentNode != nullptr ? mCurrentNode->get_tree() : nullptr;
    tshape* trunk = trunk_of(owner);
    if (trunk == nullptr) {
        return nullptr;
    }
    std::vector<tshape*> fruits;
    // Candidates are fully opaque, attached fruits whose rot time is still below their rot
    // countdown. The current target is excluded, so a repeat pick moves on to another fruit.
    tshape::collect_if(trunk, fruits, [this](tshape* shape) {
        auto* fruit = dynamic_cast<tfruit*>(shape);
        return fruit != nullptr && shape->get_kind() == tshape::kFruit &&
               shape->get_world_alpha() >= 1.0f && !shape->Has(tshape::kDetached) &&
               fruit->get_rot_time() < fruit->get_rot_countdown() && shape != get_target();
    });
    const int index = pick_int_index(fruits.size());
    if (index >= 0) {
        return fruits[index];
    }
    // When the crawler reaches a fallback branch it finds nothing to eat there, so it drops the
    // branch and searches again from that spot.
    return random_attached_branch(owner);
}

tshape* tcreeper::choose_leaf_target() {
    if (mCurrentNode == nullptr) {
        return nullptr;
    }
    // The search widens in steps: first a grown healthy leaf right under the current node, then
    // any grown leaf below it, then up to three picks over the whole tree that avoid the current
    // node, and last a random branch.
    for (tshape* child = mCurrentNode->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        if (child->is_grown_healthy_leaf()) {
            return child;
        }
    }
    std::vector<tshape*> below;
    tshape::collect_grown_leaves(mCurrentNode, below);
    below.erase(std::remove(below.begin(), below.end(), mCurrentNode), below.end());
    int index = pick_float_index(below.size());
    if (index >= 0) {
        return below[index];
    }
    tree* owner = mCurrentNode->get_tree();
    tshape* trunk = trunk_of(owner);
    if (trunk == nullptr) {
        return nullptr;
    }
    std::vector<tshape*> leaves;
    tshape::collect_grown_leaves(trunk, leaves);
    for (int attempt = 0; attempt < 3 && !leaves.empty(); ++attempt) {
        index = pick_int_index(leaves.size());
        if (leaves[index] != mCurrentNode) {
            return leaves[index];
        }
    }
    return random_attached_branch(owner);
}

bool tcreeper::plan_path() {
    mPath.clear();
    tree* owner = mCurrentNode != nullptr ? mCurrentNode->get_tree() : nullptr;
    tshape* trunk = trunk_of(owner);
    if (get_target() == nullptr || trunk == nullptr) {
        return false;
    }
    std::vector<tshape*> shapes;
    tshape::collect_all(trunk, shapes);
    // A current node outside this tree's shapes gives no plan. A target no longer on the tree
    // drops everything, the current node included, so the crawler walks back in.
    if (!listed(shapes, mCurrentNode)) {
        return false;
    }
    if (!listed(shapes, get_target())) {
        forget_all();
        return false;
    }
    // The shapes form a tree, so the way is the one through the lowest
    // common ancestor: up from the current node, then down to the target.
    const std::vector<tshape*> up = chain_to_root(mCurrentNode);
    const std::vector<tshape*> down = chain_to_root(get_target());
    // Example: current C under B under root A, target T under B. up is C,B,A and down is T,B,A. At
    // C there is no meet; at B the meet is down[1], and the reversed part of down before it adds
    // T, giving C,B,T. Without a common ancestor the loop ends at the root, and the way does not
    // end at the target.
    std::vector<tshape*> way;
    for (tshape* s : up) {
        way.push_back(s);
        auto meet = std::find(down.begin(), down.end(), s);
        if (meet != down.end()) {
            way.insert(way.end(), std::make_reverse_iterator(meet),
                       std::make_reverse_iterator(down.begin()));
            break;
        }
    }
    if (way.empty() || way.back() != get_target() || way.size() >= kLongestWay) {
        return false;
    }
    // Trunk shapes are left out of the path. A single detached shape on the way makes the target
    // unreachable, so the target is dropped.
    for (tshape* shape : way) {
        if (shape->get_kind() == tshape::kTrunk) {
            continue;
        }
        if (shape->Has(tshape::kDetached)) {
            mPath.clear();
            set_target(nullptr);
            return false;
        }
        mPath.push_back(shape);
    }
    return true;
}

void tcreeper::forget_all() {
    mPath.clear();
    mCurrentNode = nullptr;
    set_target(nullptr);
    get_queue().DiscardAll();
    mCurrentMove = nullptr;
}

void tcreeper::clear_plan() {
    set_target(nullptr);
    mPath.clear();
    get_queue().DiscardAll();
    mCurrentMove = nullptr;
}

void tcreeper::on_node_removed(tshape* removed) {
    // A killed crawler plans nothing more.
    if (removed == nullptr || !is_active()) {
        return;
    }
    std::vector<tshape*> gone;
    tshape::collect_all(removed, gone);
    // When the crawler's own shape survives, the plan is dropped only if the removal took the
    // target, a path shape or the shape being crawled to.
    if (!listed(gone, mCurrentNode)) {
        bool touched = listed(gone, get_target());
        for (tshape* shape : gone) {
            touched = touched || listed(mPath, shape) ||
                      (mCurrentMove != nullptr && mCurrentMove->get_destination() == shape);
        }
        if (touched) {
            clear_plan();
        }
        return;
    }
    tshape* refuge = nullptr;
    // The crawler's own shape is gone. A leaf crawler moves to the first sibling that is neither
    // withered nor detached, else to the nearest attached ancestor. A crawler on any other kind of
    // shape, or one with no such refuge, dies.
    if (mCurrentNode->get_kind() == tshape::kLeaf) {
        tshape* parent = mCurrentNode->get_parent();
        for (tshape* s = parent != nullptr ? parent->get_first_child()
                                           : mCurrentNode->get_next_sibling();
             s != nullptr && refuge == nullptr; s = s->get_next_sibling()) {
            if (!s->Has(tshape::kWithered) && !s->Has(tshape::kDetached)) {
                refuge = s;
            }
        }
        for (tshape* s = parent; s != nullptr && refuge == nullptr; s = s->get_parent()) {
            if (!s->Has(tshape::kDetached)) {
                refuge = s;
            }
        }
    }
    if (refuge != nullptr) {
        mCurrentNode = refuge;
        clear_plan();
        return;
    }
    forget_all();
    die();
}

// ---- crawling

tcreeper_move_cmd::tcreeper_move_cmd(tcreeper* pest, tshape* destination, float duration)
    : mPest(pest), mDuration(duration), mDestination(destination) {}

float tcreeper_move_cmd::heading_of(const LumoVector2& way) {
    const float length = std::sqrt(way.x * way.x + way.y * way.y);
    // Example: a way of (0, 5) has length 5 and x/length 0; acos gives pi/2, and since y is above
    // 0 the heading is -pi/2. A zero-length way, or any way with y equal to 0, gives 0 whatever
    // the sign of x. The clamp keeps rounding from pushing acos out of its domain.
    if (length <= 0.0f || way.y == 0.0f) {
        return 0.0f;
    }
    const float angle = std::acos(std::clamp(way.x / length, -1.0f, 1.0f));
    return way.y > 0.0f ? -angle : angle;
}

int tcreeper_move_cmd::OnPhase(int phase) {
    if (phase == kPhaseStart) {
        mPest->play_image(tpest::kSlotWalk, 0.5f);
        mStart = mPest->get_world_position_2d();
    } else if (phase == kPhaseEnd) {
        mPest->show_base_still(0.5f);
        mPest->set_current_move(nullptr);
    }
    return kRun;
}

bool tcreeper_move_cmd::Update(float dt) {
    mElapsed += dt;
    // On arrival the destination leaves the path, becomes the current node and lifts the draw
    // priority over its tree. The position is not set here, so the crawler stays where the last
    // step put it.
    if (mElapsed >= mDuration) {
        mElapsed = mDuration;
        auto& path = mPest->get_path();
        path.erase(std::remove(path.begin(), path.end(), mDestination), path.end());
        mPest->set_current_node(mDestination);
        if (mDestination != nullptr) {
            mPest->take_priority_of(mDestination);
        }
        return true;
    }
    if (mDestination == nullptr) {
        return true;
    }
    // On the tree the crawl follows its current node; off it, the crawler
    // walks from where it stood when the walk began.
    tshape* current = mPest->get_current_node();
    const LumoVector2 from = current != nullptr ? current->get_world_position_2d() : mStart;
    // Example: a duration of 2 with 0.5 seconds elapsed gives t = 0.25, a quarter of the way from
    // the start point. A duration near 0 goes straight to the end.
    const float t = mDuration <= 1e-6f ? 1.0f : mElapsed / mDuration;
    const LumoVector2 way = mDestination->get_world_position_2d() - from;
    mPest->set_world_position_2d(from + way * t);
    mPest->set_world_angle_2d(heading_of(way));
    return false;
}

}  // namespace Lumo
