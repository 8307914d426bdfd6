/*
 * Runs a single tree: it owns the trunk, the phase roots and four timers for withering and tearing
 * off leaves and branches, and reacts to climate, clicks and growth. Phase roots are added in
 * phase order and indexed by shape id, so grow_branch can find the same id in the next phase,
 * blend matching shapes toward it and copy what is missing. Each copy is paid from a shape room
 * and, through TShapeMgr, from the bytes all trees share; the bytes held go back on destruction.
 * Bends live as SwingRecords from start_bend until end_swing turns them into swings.
 */
#include "world/tree/TTree.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "render/Image.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTreeShapes.h"
#include "world/tree/TreeTimers.h"
#include "world/visuals/ImageEntry.h"

namespace Lumo {

namespace {

// Margin within which a reading counts as near a climate limit: with wet_max 1, any wetness of
// 0.92 or more is near it.
constexpr float kNear = 0.08f;
constexpr float kSwingSpan = 0.5235988f;  // pi / 6
constexpr float kBlendSeconds = 0.35f;
// Durations, in seconds, of a growth blend and of each bend or swing.
constexpr float kBendSeconds = 0.6f;

// The size of the first cel of the picture a shape shows; 0 without one.
LumoVector2 cel_size(tshape& shape) {
    const timg* image = shape.get_drawable().get_current();
    // Any missing link from shape to picture yields a zero size, which size_ratio treats as
    // unknown.
    if (image == nullptr || image->get_entry() == nullptr || image->get_entry()->image == nullptr) {
        return LumoVector2(0.0f, 0.0f);
    }
    const Rect cel = image->get_entry()->image->GetFirstCelRect();
    return LumoVector2(static_cast<float>(cel.mWidth), static_cast<float>(cel.mHeight));
}

// from / to, or 1 when either size is unknown, so that a missing picture
// never scales a branch to nothing or to infinity.
float size_ratio(float from, float to) {
    // Example: a branch 64 wide whose next picture is 128 wide gets 64 / 128 = 0.5.
    return from > 0.0f && to > 0.0f ? from / to : 1.0f;
}

// The shape followed by its direct children, in ascending id order.
std::vector<tshape*> with_children_by_id(tshape* shape) {
    // The shape itself comes first so that, after sorting, it pairs with the next phase's shape of
    // the same id like any child.
    std::vector<tshape*> list{shape};
    for (tshape* child = shape->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        list.push_back(child);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const tshape* a, const tshape* b) { return a->get_id() < b->get_id(); });
    return list;
}

// How many shapes a subtree holds and how many shapes deep it reaches (1 for
// a shape alone), walked without recursion. The count stops once it passes
// stopAbove.
struct SubtreeMeasure {
    int shapes = 0;
    int height = 0;
};

SubtreeMeasure measure_subtree(const tshape* root, int stopAbove) {
    SubtreeMeasure measure;
    std::vector<std::pair<const tshape*, int>> pending{{root, 1}};
    // Depth-first on an explicit stack; the loop quits as soon as the count passes stopAbove, so
    // with stopAbove 3 a ten-shape subtree reports 4 shapes and the height of only the shapes
    // visited.
    while (!pending.empty() && measure.shapes <= stopAbove) {
        const auto [shape, depth] = pending.back();
        pending.pop_back();
        ++measure.shapes;
        measure.height = std::max(measure.height, depth);
        for (const tshape* child = shape->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            pending.emplace_back(child, depth + 1);
        }
    }
    return measure;
}

// How many shapes deep the shape stands: 1 for a root.
int depth_of(const tshape* shape) {
    // A null shape counts 0.
    int depth = 0;
    for (; shape != nullptr; shape = shape->get_parent()) {
        ++depth;
    }
    return depth;
}

}  // namespace

// The leaf timers also get a quarter of their period, e.g. 2 for a period of 8.
tree::tree(const TreeDesc& kind)
    : mKind(kind),
      mLeafsWither(std::make_unique<leafs_wither>(this, kind.wither_leafs_period,
                                                  kind.wither_leafs_period * 0.25f)),
      mLeafsTearOff(std::make_unique<leafs_tear_off>(this, kind.tear_off_leafs_period,
                                                     kind.tear_off_leafs_period * 0.25f)),
      mBranchesWither(std::make_unique<branches_wither>(this, kind.wither_branches_period)),
      mBranchesTearOff(std::make_unique<branches_tear_off>(this, kind.tear_off_branches_period)) {}

tree::~tree() {
    if (TShapeMgr* shapes = TShapeMgr::GetInstance()) {
        // Hands the bytes this tree holds back to the shared total before anything else goes.
        shapes->ReleaseTreeBytes(mHeldBytes);
    }
    // The timers, built with this tree, are destroyed before the shapes are deleted.
    mLeafsWither.reset();
    mLeafsTearOff.reset();
    mBranchesWither.reset();
    mBranchesTearOff.reset();
    delete_shape(mTrunk);
    mTrunk = nullptr;
    for (tshape* root : mPhaseRoots) {
        delete_shape(root);
    }
    mPhaseRoots.clear();
    mSwingRecords.clear();
    mCurrentPhase = -1;
}

void tree::delete_shape(tshape* shape) {
    if (shape == nullptr) {
        return;
    }
    // With a manager the node goes through DeleteNode; without one it is unlinked by hand before
    // delete, so no parent keeps a pointer to it.
    if (TShapeMgr* shapes = TShapeMgr::GetInstance()) {
        shapes->DeleteNode(shape);
        return;
    }
    if (tnode_* parent = shape->get_parent_node()) {
        tnode_::unlink(shape, parent);
    }
    delete shape;
}

void tree::attach(tshape* shape, tshape* parent, bool keepWorld) {
    if (TShapeMgr* shapes = TShapeMgr::GetInstance()) {
        shapes->SetParent(shape, parent, keepWorld);
        return;
    }
    // The world transform is read before unlinking, since afterwards it would be computed against
    // the new parent.
    const LumoVector2 position = shape->get_world_position_2d();
    const float angle = shape->get_world_angle_2d();
    if (tnode_* oldParent = shape->get_parent_node()) {
        tnode_::unlink(shape, oldParent);
    }
    tnode_::append_child(shape, parent);
    if (keepWorld) {
        shape->set_world_position_2d(position);
        shape->set_world_angle_2d(angle);
    }
}

void tree::add_phase_root(tshape* root) {
    mPhaseRoots.push_back(root);
    // A null root still gets an empty map, so phase index i names the same entry in mPhaseRoots
    // and mPhaseShapesById; emplace keeps the first shape collected for a repeated id.
    std::unordered_map<int, tshape*>& byId = mPhaseShapesById.emplace_back();
    std::vector<tshape*> shapes;
    if (root != nullptr) {
        tshape::collect_all(root, shapes);
    }
    for (tshape* shape : shapes) {
        byId.emplace(shape->get_id(), shape);
    }
}

tshape* tree::find_in_phase(int phase, int id) const {
    if (phase < 0 || phase >= static_cast<int>(mPhaseShapesById.size())) {
        return nullptr;
    }
    const auto found = mPhaseShapesById[phase].find(id);
    return found != mPhaseShapesById[phase].end() ? found->second : nullptr;
}

void tree::set_trunk(tbranch* trunk) {
    mTrunk = trunk;
    // measure_subtree stops just past kMaxShapes, so a trunk that large leaves a room of 0 rather
    // than a negative one.
    mShapeRoom = std::max(0, kMaxShapes - shapes_in(trunk));
}

int tree::shapes_in(const tshape* subtree) {
    return subtree != nullptr ? measure_subtree(subtree, kMaxShapes).shapes : 0;
}

bool tree::take_room_for_copy(const tshape* subtree, const tshape* parent, int freed) {
    // freed counts shapes the caller is about to release; their room and bytes pay for the copy.
    // Example: room 5 and freed 2 give 7; a 3-shape copy leaves 4 and swaps 2 × 1024 held bytes
    // for 3 × 1024.
    const int room = mShapeRoom + freed;
    const SubtreeMeasure copy = measure_subtree(subtree, room);
    // Refused when the copy has more shapes than the room, or when, hung under parent, its deepest
    // shape would pass kMaxDepth.
    if (copy.shapes > room || depth_of(parent) + copy.height > kMaxDepth) {
        return false;
    }
    // Capped at what is held so mHeldBytes never drops below zero.
    const size_t freedBytes =
        std::min(mHeldBytes, static_cast<size_t>(freed) * TShapeMgr::kShapeBytes);
    const size_t bytes = static_cast<size_t>(copy.shapes) * TShapeMgr::kShapeBytes;
    if (TShapeMgr* shapes = TShapeMgr::GetInstance()) {
        shapes->ReleaseTreeBytes(freedBytes);
        if (!shapes->ReserveTreeBytes(bytes)) {
            // On refusal the freed bytes are taken back, leaving the shared total, mHeldBytes and
            // the room as they were.
            shapes->ReserveTreeBytes(freedBytes);
            return false;
        }
        mHeldBytes = mHeldBytes - freedBytes + bytes;
    }
    // Without a manager only the shape room limits copies.
    mShapeRoom = room - copy.shapes;
    return true;
}

void tree::give_back_room(int shapes) {
    // The room is capped at kMaxShapes and the bytes at what is held.
    mShapeRoom = std::min(kMaxShapes, mShapeRoom + shapes);
    const size_t bytes = std::min(mHeldBytes, static_cast<size_t>(shapes) * TShapeMgr::kShapeBytes);
    if (TShapeMgr* manager = TShapeMgr::GetInstance()) {
        manager->ReleaseTreeBytes(bytes);
        mHeldBytes -= bytes;
    }
}

tshape* tree::get_phase_root(int i) const {
    // Also null for an mCurrentPhase of -1, before any show_phase.
    return i >= 0 && i < get_phase_count() ? mPhaseRoots[i] : nullptr;
}

void tree::show_phase() {
    // Hides the phase shown, then shows the first; when the first was shown already it ends
    // visible, as the second call wins.
    if (tshape* shown = get_phase_root(mCurrentPhase)) {
        shown->set_alpha(0.0f);
    }
    if (tshape* first = get_phase_root(0)) {
        first->set_alpha(1.0f);
    }
    mCurrentPhase = 0;
}

void tree::update(float dt) {
    if (mTrunk != nullptr) {
        mTrunk->update(dt);
    }
    mLeafsWither->update(dt);
    mLeafsTearOff->update(dt);
    mBranchesWither->update(dt);
    mBranchesTearOff->update(dt);
    if (mTrunk == nullptr) {
        return;
    }
    std::vector<tshape*> rotted;
    // Only the trunk's direct children are checked; rotted fruit are gathered first and deleted
    // after the walk, since deleting during it would cut the sibling chain being followed, and the
    // listener sees each fruit before it goes.
    for (tshape* child = mTrunk->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        if (child->get_kind() == tshape::kFruit &&
            static_cast<tfruit*>(child)->get_rot_countdown() <= 0.0f) {
            rotted.push_back(child);
            if (mListener != nullptr) {
                mListener->on_fruit_rotted(child);
            }
        }
    }
    for (tshape* fruit : rotted) {
        delete_shape(fruit);
    }
}

// Sent on every call, changed or not; near the maximum wins over near the minimum. With limits
// 0..1, wetness 0.95 is near the maximum, 0.05 near the minimum, and 1.2 both too wet and near the
// maximum.
void tree::send_climate_repeats(float wetness, float temperature) {
    if (mListener == nullptr) {
        return;
    }
    if (wetness > mKind.wet_max) {
        mListener->on_too_wet(this);
    }
    if (temperature > mKind.temp_max) {
        mListener->on_too_hot(this);
    }
    if (wetness >= mKind.wet_max - kNear) {
        mListener->on_near_wet_max(this);
    } else if (wetness <= mKind.wet_min + kNear) {
        mListener->on_near_wet_min(this);
    }
    if (temperature >= mKind.temp_max - kNear) {
        mListener->on_near_temp_max(this);
    } else if (temperature <= mKind.temp_min + kNear) {
        mListener->on_near_temp_min(this);
    }
}

void tree::check_climate(float wetness, float temperature) {
    // Both ranges are inclusive, so a reading equal to a limit is comfortable.
    const bool inWet = mKind.wet_min <= wetness && wetness <= mKind.wet_max;
    const bool inTemp = mKind.temp_min <= temperature && temperature <= mKind.temp_max;
    const int comfortable = inWet && inTemp ? 1 : 0;
    send_climate_repeats(wetness, temperature);
    const int before = mComfortable;
    mComfortable = comfortable;
    // Only a change goes further; a steady climate gets nothing past the repeats.
    if (comfortable == before) {
        return;
    }
    if (comfortable != 0) {
        make_comfortable();
    } else if (mTrunk != nullptr) {
        // Pending rescues are cancelled.
        std::vector<tshape*> branches;
        // Every branch, stopped or not, loses its kStopped flag and gets a restore timer of -1.
        tshape::collect_by_kind(mTrunk, tshape::kBranch, branches);
        for (tshape* branch : branches) {
            branch->Set(tshape::kStopped, false);
            static_cast<tbranch*>(branch)->set_restore_timer(-1.0f);
        }
    }
    if (mListener != nullptr) {
        // Too dry and too cold are told only on a change: wetness 0.2 under a wet_min of 0.3 turns
        // the tree uncomfortable and calls on_too_dry once.
        if (wetness < mKind.wet_min) {
            mListener->on_too_dry(this);
        }
        if (temperature < mKind.temp_min) {
            mListener->on_too_cold(this);
        }
        mListener->on_climate_changed(this, comfortable != 0);
    }
}

void tree::make_comfortable() {
    if (mTrunk == nullptr) {
        return;
    }
    std::vector<tshape*> buds;
    tshape::collect_by_kind(mTrunk, tshape::kLeafBud, buds);
    for (tshape* bud : buds) {
        const tshape* parent = bud->get_parent();
        // A bud is reset only when its parent is not withered and its leaf has not grown; a bud
        // without a parent qualifies too.
        if ((parent == nullptr || !parent->is_withered()) &&
            static_cast<tleafovary*>(bud)->lacks_grown_leaf()) {
            bud->reset();
        }
    }
    if (mListener != nullptr) {
        std::vector<tshape*> withered;
        // Once comfort returns, the listener hears of each withered branch still on the tree.
        tshape::collect_withered_branches(mTrunk, withered);
        for (tshape* branch : withered) {
            mListener->on_withered_branch_left(branch);
        }
    }
}

void tree::start_flowers() {
    if (mTrunk == nullptr) {
        return;
    }
    std::vector<tshape*> flowers;
    tshape::collect_by_kind(mTrunk, tshape::kFlower, flowers);
    for (tshape* shape : flowers) {
        auto* flower = static_cast<tfruitovary*>(shape);
        // Starts a flower that is invisible or not yet started, at full scale and not animated;
        // marking it started keeps a visible flower from starting again on the next call.
        if ((flower->get_alpha() <= 1e-6f || !flower->is_started()) && flower->has_full_scale() &&
            !flower->is_animated()) {
            flower->set_started(true);
            flower->grow();
        }
    }
}

void tree::on_shape_clicked(tshape* shape) {
    if (shape == nullptr) {
        return;
    }
    if (shape->get_kind() == tshape::kLeaf && shape->is_withered()) {
        mLeafsTearOff->queue_leaf(shape);
    } else if (shape->get_kind() == tshape::kBranch && is_comfortable()) {
        shape->Set(tshape::kStopped, true);
        static_cast<tbranch*>(shape)->set_restore_timer(kRestoreSeconds);
    }
}

bool tree::grow_branch(tbranch* branch) {
    TNodeAffMgr* affectors = TNodeAffMgr::GetInstance();
    // A branch still blending from an earlier growth is not grown again.
    if (branch == nullptr || (affectors != nullptr && affectors->IsBlending(branch))) {
        return false;
    }
    tshape* next = find_in_phase(branch->get_phase() + 1, branch->get_id());
    if (next == nullptr) {
        return false;
    }
    const std::vector<tshape*> now = with_children_by_id(branch);
    const std::vector<tshape*> later = with_children_by_id(next);

    // A merge over the two id-sorted lists: the lower id advances, equal ids pair, and unpaired
    // shapes are left to the copy step below.
    for (size_t i = 0, j = 0; i < now.size() && j < later.size();) {
        tshape* x = now[i];
        tshape* y = later[j];
        if (x->get_id() < y->get_id()) {
            ++i;
            continue;
        }
        if (x->get_id() > y->get_id()) {
            ++j;
            continue;
        }
        const bool isBranch = x == branch;
        // The branch keeps its own place and angle; each child moves to its place and angle in the
        // next phase. All blend toward the next phase's scale.
        const LumoVector2 position = isBranch ? x->get_position_2d() : y->get_position_2d();
        const float angle = isBranch ? x->get_angle_2d() : y->get_angle_2d();
        if (isBranch) {
            // The branch keeps its size on screen when it takes the next
            // phase's picture below.
            const LumoVector2 from = cel_size(*x);
            const LumoVector2 to = cel_size(*y);
            const LumoVector2 scale = x->get_scale_2d();
            // Example: a scale of 1 with a 64-wide picture whose next one is 128 wide becomes 0.5.
            x->set_scale_2d(LumoVector2(scale.x * size_ratio(from.x, to.x),
                                        scale.y * size_ratio(from.y, to.y)));
        }
        if (affectors != nullptr) {
            affectors->AddBlendTransform(x, position, angle, x->get_alpha(), y->get_scale_2d(),
                                         kBlendSeconds);
        }
        ++i;
        ++j;
    }
    // What the branch lacks of the next phase is copied, as long as the tree
    // has room for it.
    std::unordered_set<int> present;
    for (const tshape* x : now) {
        present.insert(x->get_id());
    }
    for (tshape* y : later) {
        // Ids already present are skipped; a copy that finds no room is skipped too, while the
        // branch still moves on to the next phase.
        if (present.count(y->get_id()) != 0 || !take_room_for_copy(y, branch, 0)) {
            continue;
        }
        if (tshape* copy = TShapeMgr::CopyShape(y)) {
            copy->set_tree(branch->get_tree());
            attach(copy, branch, false);
        }
    }
    // Phase, template and picture switch last, after the sizes above were taken from the old
    // picture.
    branch->set_phase(next->get_phase());
    branch->set_template(next->get_shape_template());
    branch->show_template_image();
    // True even when some copies were left out.
    return true;
}

float tree::swing_angle(tshape* node, float strength) {
    // Example: strength 0.5 with the child to the right of the parent gives 0.5 × pi/6 ≈ 0.26; a
    // child straight above or below gives 0.
    strength = std::clamp(strength, 0.0f, 1.0f);
    tshape* parent = node != nullptr ? node->get_parent() : nullptr;
    tshape* child = node != nullptr ? node->get_first_child() : nullptr;
    if (parent == nullptr || child == nullptr) {
        return 0.0f;
    }
    const LumoVector2 from = parent->get_world_position_2d();
    const LumoVector2 to = child->get_world_position_2d();
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float x = length > 0.0f ? dx / length : 0.0f;
    const float sign = x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
    return strength * sign * kSwingSpan;
}

void tree::walk_swing_chain(SwingRecord& record, bool swing) {
    TNodeAffMgr* affectors = TNodeAffMgr::GetInstance();
    if (affectors == nullptr) {
        return;
    }
    tshape* node = record.node;
    float strength = record.strength;
    // Walks up from the node, strength shrinking by damping each step, e.g. 1, 0.5, 0.25 for
    // damping 0.5; it stops before the root, which never bends, or once the strength is spent.
    while (node != nullptr && strength > 1e-6f) {
        const float angle = swing_angle(node, strength);
        // Bends are kept in the record so end_swing can finish them; swings are handed to the
        // manager.
        if (swing) {
            affectors->Append(new swing_aff(node, angle, kBendSeconds));
        } else {
            record.animations.push_back(affectors->AddBend(node, angle, kBendSeconds));
        }
        node = node->get_parent();
        strength *= record.damping;
        if (node == nullptr || node->get_parent() == nullptr) {
            break;
        }
    }
}

SwingRecord* tree::start_bend(tshape* node, float strength, float damping) {
    // damping must lie strictly between 0 and 1 so each step weakens the bend; the node needs a
    // parent and a child for swing_angle to give a direction.
    if (node == nullptr || node->get_parent() == nullptr || node->get_first_child() == nullptr ||
        damping <= 0.0f || damping >= 1.0f || strength < 1e-6f) {
        return nullptr;
    }
    auto record = std::make_unique<SwingRecord>();
    record->strength = std::min(strength, 1.0f);
    record->damping = damping;
    record->node = node;
    walk_swing_chain(*record, false);
    mSwingRecords.push_back(std::move(record));
    // The record is owned by the tree and stays valid until end_swing or the tree's destruction.
    return mSwingRecords.back().get();
}

void tree::end_swing(SwingRecord* record) {
    auto owned = std::find_if(mSwingRecords.begin(), mSwingRecords.end(),
                              [record](const auto& r) { return r.get() == record; });
    // An unknown record is ignored before it is dereferenced.
    if (owned == mSwingRecords.end()) {
        return;
    }
    if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
        for (tnode_aff* bend : record->animations) {
            affectors->FinishAffector(bend);
        }
    }
    // Each bent node then swings along the same chain; the record is erased last because the walk
    // reads it, and the pointer dangles after.
    walk_swing_chain(*record, true);
    mSwingRecords.erase(owned);
}

void tree::clear_subtree(tshape* root, bool everyKindToFirstAnim) {
    std::vector<tshape*> shapes;
    tshape::collect_all(root, shapes);
    for (tshape* shape : shapes) {
        // Every flag is cleared and the picture tinted back to opaque white before the reset.
        shape->Set(~0, false);
        if (timg* image = shape->get_drawable().get_current()) {
            image->set_color(Color(255, 255, 255, 255));
        }
        shape->reset();
        const int kind = shape->get_kind();
        // Branches, trunks and leaves always return to their first animation; other kinds only
        // with everyKindToFirstAnim.
        if (everyKindToFirstAnim || kind == tshape::kBranch || kind == tshape::kTrunk ||
            kind == tshape::kLeaf) {
            shape->show_anim_if_more_than(0, 0, 0.0f);
        }
    }
}

void tree::show_buds_without_leaf(tshape* root) {
    std::vector<tshape*> buds;
    tshape::collect_by_kind(root, tshape::kLeafBud, buds);
    for (tshape* bud : buds) {
        // Unlike make_comfortable, the parent's withering is not checked.
        if (static_cast<tleafovary*>(bud)->lacks_grown_leaf()) {
            bud->reset();
        }
    }
}

void tree::restore_branch(tbranch* branch) {
    if (branch == nullptr) {
        return;
    }
    if (mListener != nullptr) {
        // The listener is told before the subtree is cleared, while the branch still shows its
        // state.
        mListener->on_branch_restored(branch);
    }
    clear_subtree(branch, false);
    show_buds_without_leaf(branch);
}

}  // namespace Lumo
