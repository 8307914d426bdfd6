/*
 * Implements the node. Setters store local values and call mark_dirty. World getters call
 * update_world_transform, which pulls the parent's world values recursively and caches them.
 * Children hang from an intrusive doubly linked sibling list that the node owns and deletes with
 * itself. The 2D accessors map through PointFrom2d and RotationFrom2d, and the XML helpers read
 * and write the node attributes through them.
 */
#include "world/scene/TNode.h"

#include <tinyxml.h>

#include <cstdio>

#include "world/scene/TNodeAffMgr.h"

namespace Lumo {

tnode_::tnode_() {
    mDrawable.bind(this);
}

tnode_::~tnode_() {
    // Affectors are removed first so the manager keeps no pointer to this node. When there is no
    // manager instance this step is skipped.
    if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
        affectors->RemoveNodeAffectors(this);
    }
    tnode_* child = mFirstChild;
    // Children are deleted without unlinking, because the list dies with this node. Each child's
    // destructor frees its own subtree in turn.
    while (child != nullptr) {
        tnode_* next = child->mNextSibling;
        delete child;
        child = next;
    }
    mParticleSystem.reset();
    mDrawable.delete_images();
}

void tnode_::set_particle_system(std::unique_ptr<ParticleSystem> system) {
    mParticleSystem = std::move(system);
}

void tnode_::update_particle_system() {
    if (mParticleSystem == nullptr) {
        return;
    }
    const LumoVector2 position = get_world_position_2d();
    mParticleSystem->SetPosition(position.x, position.y);
    mParticleSystem->Update(0.01f);
}

void tnode_::draw_particle_system(Graphics& graphics) {
    if (mParticleSystem != nullptr) {
        mParticleSystem->Draw(graphics);
    }
}

void tnode_::on_anim_event(timg*, int) {}

void tnode_::set_local_position(const Vec3& position) {
    mPosition = position;
    mark_dirty();
}

void tnode_::set_local_rotation(const Quat& rotation) {
    mRotation = rotation;
    mark_dirty();
}

void tnode_::set_local_scale(const Vec3& scale) {
    mScale = scale;
    mark_dirty();
}

void tnode_::set_world_position(const Vec3& position) {
    if (mParent == nullptr) {
        set_local_position(position);
        return;
    }
    // The offset is only rotated into the parent's frame. Parent scale is never applied to
    // children, so there is nothing to undo.
    const Vec3 offset = position - mParent->get_world_position();
    set_local_position(QuatRotateVector(QuatInverse(mParent->get_world_rotation()), offset));
}

void tnode_::set_world_rotation(const Quat& rotation) {
    if (mParent == nullptr) {
        set_local_rotation(rotation);
        return;
    }
    // This is chosen so that parentWorld * local, as computed in update_world_transform, equals
    // the requested rotation.
    set_local_rotation(QuatInverse(mParent->get_world_rotation()) * rotation);
}

Vec3 tnode_::get_world_position() {
    update_world_transform();
    return mWorldPosition;
}

Quat tnode_::get_world_rotation() {
    update_world_transform();
    return mWorldRotation;
}

Quat tnode_::RotationFrom2d(float angle) {
    return QuatFromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), -angle);
}

float tnode_::AngleOf(const Quat& rotation) {
    // The rotated 3D z axis is the node's 2D x axis. Its heading is negated to match the sign used
    // in RotationFrom2d.
    return -HeadingAngle(QuatRotateVector(rotation, Vec3(0.0f, 0.0f, 1.0f)));
}

LumoVector2 tnode_::get_position_2d() const {
    // The 2D x comes from 3D z and the 2D y from 3D x, the reverse of PointFrom2d.
    return LumoVector2(mPosition.z, mPosition.x);
}

float tnode_::get_angle_2d() const {
    return AngleOf(mRotation);
}

LumoVector2 tnode_::get_scale_2d() const {
    return LumoVector2(mScale.z, mScale.x);
}

void tnode_::set_position_2d(const LumoVector2& position) {
    set_local_position(PointFrom2d(position));
}

void tnode_::set_angle_2d(float angle) {
    set_local_rotation(RotationFrom2d(angle));
}

void tnode_::set_scale_2d(const LumoVector2& scale) {
    // The axes swap here too: 2D y scales 3D x and 2D x scales 3D z.
    set_local_scale(Vec3(scale.y, 1.0f, scale.x));
}

LumoVector2 tnode_::get_world_position_2d() {
    const Vec3 world = get_world_position();
    return LumoVector2(world.z, world.x);
}

float tnode_::get_world_angle_2d() {
    return AngleOf(get_world_rotation());
}

void tnode_::set_world_position_2d(const LumoVector2& position) {
    set_world_position(PointFrom2d(position));
}

void tnode_::set_world_angle_2d(float angle) {
    set_world_rotation(RotationFrom2d(angle));
}

LumoVector2 tnode_::world_to_local_2d(const LumoVector2& point) {
    const Vec3 offset = PointFrom2d(point) - get_world_position();
    const Vec3 d = QuatRotateVector(QuatInverse(get_world_rotation()), offset);
    // Each axis is divided by the node's scale times its draw scale. For example, scale_x 2, draw
    // scale 1 and a point 4 units along the node's x axis give local x 2.
    return LumoVector2(d.z / (mScale.z * mDrawScale.x), d.x / (mScale.x * mDrawScale.y));
}

float tnode_::world_to_local_angle(float angle) {
    return AngleOf(QuatInverse(get_world_rotation()) * RotationFrom2d(angle));
}

void tnode_::set_alpha(float alpha) {
    mAlpha = alpha;
    mark_dirty();
}

float tnode_::get_world_alpha() {
    update_world_transform();
    return mWorldAlpha;
}

void tnode_::update_world_transform() {
    // A clean node returns its cached values without touching its ancestors.
    if (!mDirty) {
        return;
    }
    mDirty = false;
    if (mParent == nullptr) {
        mWorldRotation = mRotation;
        mWorldPosition = mPosition;
        mWorldAlpha = mAlpha;
        return;
    }
    // This call brings the parent up to date, so the get_world_position and get_world_alpha calls
    // that follow just read its cache.
    const Quat parentRotation = mParent->get_world_rotation();
    mWorldRotation = parentRotation * mRotation;
    mWorldPosition = QuatRotateVector(parentRotation, mPosition) + mParent->get_world_position();
    mWorldAlpha = mParent->get_world_alpha() * mAlpha;
}

void tnode_::mark_dirty() {
    // A dirty node always has a fully dirty subtree, because any read of a child first cleans its
    // ancestors. Stopping here therefore misses nothing, and repeated changes cost one step.
    if (mDirty) {
        return;
    }
    mDrawable.mark_images_stale();
    mDirty = true;
    for (tnode_* child = mFirstChild; child != nullptr; child = child->mNextSibling) {
        child->mark_dirty();
    }
}

// The two conditional assignments below relink each neighbour, or the parent's first or last
// pointer when the node sat at an end, in constant time.
bool tnode_::unlink(tnode_* node, tnode_* parent) {
    if (node == nullptr || parent == nullptr || node->mParent != parent) {
        return false;
    }
    (node->mPrevSibling != nullptr ? node->mPrevSibling->mNextSibling : parent->mFirstChild) =
        node->mNextSibling;
    (node->mNextSibling != nullptr ? node->mNextSibling->mPrevSibling : parent->mLastChild) =
        node->mPrevSibling;
    node->mPrevSibling = nullptr;
    node->mNextSibling = nullptr;
    node->mParent = nullptr;
    // Once detached, the node's world values equal its local ones, so the cache must be rebuilt.
    node->mark_dirty();
    return true;
}

void tnode_::append_child(tnode_* node, tnode_* parent) {
    node->mNextSibling = nullptr;
    // The previous last child, or null for an empty list, becomes the new node's predecessor.
    node->mPrevSibling = parent->mLastChild;
    (parent->mLastChild != nullptr ? parent->mLastChild->mNextSibling : parent->mFirstChild) = node;
    parent->mLastChild = node;
    node->mParent = parent;
    node->mark_dirty();
}

bool tnode_::read_node_attributes(const TiXmlElement* element) {
    if (element == nullptr) {
        return false;
    }
    int id = 0;
    element->QueryIntAttribute("id", &id);
    float x = 0.0f;
    float y = 0.0f;
    float rot = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    element->QueryFloatAttribute("x", &x);
    element->QueryFloatAttribute("y", &y);
    element->QueryFloatAttribute("rot", &rot);
    element->QueryFloatAttribute("scale_x", &scaleX);
    element->QueryFloatAttribute("scale_y", &scaleY);

    // A missing id or transform attribute keeps the default set above, not the node's current
    // value.
    mId = id;
    set_position_2d(LumoVector2(x, y));
    set_angle_2d(rot);
    element->QueryIntAttribute("draw_priority", &mDrawPriority);
    set_scale_2d(LumoVector2(scaleX, scaleY));
    return true;
}

namespace {

void SetFloatAttribute(TiXmlElement* element, const char* name, float value) {
    char text[32];
    // A precision of 12 significant digits is enough to carry any float's value back through the
    // text.
    std::snprintf(text, sizeof text, "%.12g", static_cast<double>(value));
    element->SetAttribute(name, text);
}

}  // namespace

bool tnode_::write_node_attributes(TiXmlElement* element) const {
    if (element == nullptr) {
        return false;
    }
    element->SetAttribute("id", mId);
    element->SetAttribute("draw_priority", mDrawPriority);
    const LumoVector2 position = get_position_2d();
    const LumoVector2 scale = get_scale_2d();
    SetFloatAttribute(element, "x", position.x);
    SetFloatAttribute(element, "y", position.y);
    SetFloatAttribute(element, "rot", get_angle_2d());
    SetFloatAttribute(element, "scale_x", scale.x);
    SetFloatAttribute(element, "scale_y", scale.y);
    return true;
}

}  // namespace Lumo
