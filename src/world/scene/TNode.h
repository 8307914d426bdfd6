#pragma once

#include <memory>
#include <vector>

#include "world/scene/TImg.h"
#include "world/toolkit/WorldMath.h"
#include "world/visuals/ParticleSystem.h"

class TiXmlElement;

namespace Lumo {

class Graphics;

// A scene node in the world's 2D plane, kept as a 3D transform: the 2D point
// (x, y) is the 3D point (y, 0, x), the 2D scale (sx, sy) the 3D scale
// (sy, 1, sx) and the 2D angle a the rotation by -a about (0, 1, 0). A node
// keeps its local transform and alpha and works out its world values from its
// parent's on demand: a change marks the subtree stale once, a read brings
// the node up to date walking up only to the first clean ancestor. Scale does
// not pass to the children; it only sizes the node's own images.
class tnode_ {
public:
    tnode_(const tnode_&) = delete;
    tnode_& operator=(const tnode_&) = delete;
    // Removes the node's running animations (when the animation manager
    // exists), deletes its children, its particle system and its images.
    // Whoever deletes a node that has a parent unlinks it first.
    virtual ~tnode_();

    // An image of the node finished a played-once animation or wrapped a
    // repeating one.
    virtual void on_anim_event(timg* image, int animIndex);

    virtual void set_local_position(const Vec3& position);
    virtual void set_local_rotation(const Quat& rotation);
    virtual void set_local_scale(const Vec3& scale);
    virtual void set_world_position(const Vec3& position);
    virtual void set_world_rotation(const Quat& rotation);
    virtual Vec3 get_local_position() const { return mPosition; }
    virtual Quat get_local_rotation() const { return mRotation; }
    virtual Vec3 get_local_scale() const { return mScale; }
    virtual Vec3 get_world_position();
    virtual Quat get_world_rotation();

    virtual LumoVector2 get_position_2d() const;
    virtual float get_angle_2d() const;
    virtual LumoVector2 get_scale_2d() const;
    virtual void set_position_2d(const LumoVector2& position);
    virtual void set_angle_2d(float angle);
    virtual void set_scale_2d(const LumoVector2& scale);
    virtual LumoVector2 get_world_position_2d();
    virtual float get_world_angle_2d();
    // There is no world scale: always (0, 0).
    virtual LumoVector2 get_world_scale_2d() { return LumoVector2(0.0f, 0.0f); }
    virtual void set_world_position_2d(const LumoVector2& position);
    virtual void set_world_angle_2d(float angle);
    // There is no world scale to set.
    virtual void set_world_scale_2d(const LumoVector2&) {}
    // A world point in the node's own frame, its scale and draw scale undone.
    virtual LumoVector2 world_to_local_2d(const LumoVector2& point);
    virtual float world_to_local_angle(float angle);

    virtual float get_alpha() const { return mAlpha; }
    virtual void set_alpha(float alpha);
    virtual float get_world_alpha();
    virtual void set_draw_scale(const LumoVector2& scale) { mDrawScale = scale; }
    virtual LumoVector2 get_draw_scale() const { return mDrawScale; }
    virtual tdraw_subst& get_drawable() { return mDrawable; }
    virtual bool is_frozen() const { return mFrozen; }

    void update_world_transform();
    // Marks the node and its subtree stale (stopping at nodes already stale)
    // and the images' draw transforms with them.
    void mark_dirty();
    bool is_dirty() const { return mDirty; }
    // Takes the node out of the parent's children; false, changing nothing,
    // when it is not one of them. The siblings are linked both ways, so this
    // walks no list.
    static bool unlink(tnode_* node, tnode_* parent);
    // Appends the node as the parent's last child. The parent keeps its last
    // child, so this walks no list: a file of many sibling shapes reads in
    // time that grows with their number, not its square.
    static void append_child(tnode_* node, tnode_* parent);

    int get_id() const { return mId; }
    void set_id(int id) { mId = id; }
    tnode_* get_parent_node() const { return mParent; }
    tnode_* get_first_child_node() const { return mFirstChild; }
    tnode_* get_next_sibling_node() const { return mNextSibling; }
    int get_draw_priority_value() const { return mDrawPriority; }
    void set_draw_priority(int priority) { mDrawPriority = priority; }
    // The record of the node class the node was made from (a shape's or an
    // item's template); borrowed.
    const void* get_template() const { return mTemplate; }
    void set_template(const void* record) { mTemplate = record; }
    // The node's own particle effect, or null.
    ParticleSystem* get_particle_system() const { return mParticleSystem.get(); }
    // The node takes the system (null for none) and deletes the one it had.
    void set_particle_system(std::unique_ptr<ParticleSystem> system);

    // The 3D forms of the 2D plane's values.
    static Vec3 PointFrom2d(const LumoVector2& point) { return Vec3(point.y, 0.0f, point.x); }
    static Quat RotationFrom2d(float angle);
    static float AngleOf(const Quat& rotation);

protected:
    tnode_();

    // The node attributes of a hierarchy file, read in the order id,
    // position, angle, draw priority, scale; missing ones take their
    // defaults, a missing draw priority keeps the current one.
    bool read_node_attributes(const TiXmlElement* element);
    // Writes them as decimal integers and 12-digit floats, replacing
    // attributes of the same name in place.
    bool write_node_attributes(TiXmlElement* element) const;
    // For the node classes' update: moves the particle system (when there is
    // one) to the node's 2D world position and advances it by one fixed step,
    // whatever time has passed.
    void update_particle_system();
    // For the node classes' draw: the particle system, when there is one.
    void draw_particle_system(Graphics& graphics);

    bool mFrozen = false;

private:
    int mId = 0;
    tdraw_subst mDrawable;
    const void* mTemplate = nullptr;
    bool mDirty = false;
    tnode_* mParent = nullptr;
    tnode_* mPrevSibling = nullptr;
    tnode_* mNextSibling = nullptr;
    tnode_* mFirstChild = nullptr;
    tnode_* mLastChild = nullptr;
    LumoVector2 mDrawScale = LumoVector2(1.0f, 1.0f);
    Vec3 mScale = Vec3(1.0f, 1.0f, 1.0f);
    Vec3 mPosition;
    Quat mRotation;
    Vec3 mWorldPosition;
    Quat mWorldRotation;
    float mAlpha = 1.0f;
    float mWorldAlpha = 1.0f;
    int mDrawPriority = 0;
    std::unique_ptr<ParticleSystem> mParticleSystem;
};

// The typed node of a node class T (tree shapes, level items, ...): links
// answer T, and the class supplies its drawing and its update.
template <typename T>
class tnode : public tnode_ {
public:
    ~tnode() override = default;

    virtual void set_frozen(bool frozen) { mFrozen = frozen; }
    virtual void draw(Graphics& graphics) = 0;
    virtual void update(float dt) = 0;
    virtual bool load_xml(const TiXmlElement* element) { return read_node_attributes(element); }
    virtual bool save_xml(TiXmlElement* element) const { return write_node_attributes(element); }
    virtual int get_draw_priority() const { return get_draw_priority_value(); }
    virtual int get_sort_key() const { return get_draw_priority(); }

    T* get_parent() const { return static_cast<T*>(get_parent_node()); }
    T* get_first_child() const { return static_cast<T*>(get_first_child_node()); }
    T* get_next_sibling() const { return static_cast<T*>(get_next_sibling_node()); }

    // The node and its descendants, depth first in pre-order.
    static void collect_all(T* node, std::vector<T*>& out) {
        out.push_back(node);
        for (T* child = node->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            collect_all(child, out);
        }
    }
};

}  // namespace Lumo
