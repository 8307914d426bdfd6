#pragma once

#include <string>
#include <vector>

#include "world/scene/TNode.h"
#include "world/toolkit/FlagObject.h"
#include "world/tree/ShapeTemplate.h"

namespace Lumo {

class tree;

// One part of a growing tree: a scene node made from a shape template, with
// the state flags the tree model keeps on it, the phase it belongs to and its
// tree. The kinds (trunk, branch, leaf, bud, flower, fruit) are subclasses
// that give the small state machine its steps.
class tshape : public tnode<tshape>, public FlagObject<int> {
public:
    static constexpr int kTrunk = 0;
    static constexpr int kBranch = 1;
    static constexpr int kLeaf = 2;
    static constexpr int kLeafBud = 3;
    static constexpr int kFlower = 4;
    static constexpr int kFruit = 5;

    static constexpr int kFlowerFound = 0x1;
    static constexpr int kDetached = 0x10;
    static constexpr int kGrown = 0x100;
    static constexpr int kWithered = 0x1000;
    static constexpr int kStopped = 0x10000;

    // Shows the template's picture without animation; draw priority kind + 1.
    explicit tshape(const ShapeTemplate* templ);
    ~tshape() override = default;

    // Back to the starting state; the base changes nothing.
    virtual bool reset() { return true; }
    virtual void set_tree(tree* owner) { mTree = owner; }
    virtual bool is_clickable() { return false; }
    // One growth step; the base does nothing.
    virtual void grow() {}
    // Whether the shape may grow now; the base never may.
    virtual bool is_ready() { return false; }

    // The particle system and the picture; never the children (the tree's
    // owner draws all shapes grouped by kind).
    void draw(Graphics& graphics) override;
    // Nothing while the shape is hidden in the world; otherwise the children,
    // the picture and the particle system.
    void update(float dt) override;
    // "template_id" (the template comes from the shape manager), "omit_wither",
    // then the node attributes.
    bool load_xml(const TiXmlElement* element) override;
    bool save_xml(TiXmlElement* element) const override;

    const ShapeTemplate* get_shape_template() const {
        return static_cast<const ShapeTemplate*>(get_template());
    }
    // The template's kind; -1 without a template.
    int get_kind() const;
    int get_phase() const { return mPhase; }
    void set_phase(int phase) { mPhase = phase; }
    tree* get_tree() const { return mTree; }
    bool get_omit_wither() const { return mOmitWither != 0; }
    void set_omit_wither(bool omit) { mOmitWither = omit ? 1 : 0; }

    bool is_withered() const { return Has(kWithered); }
    bool is_grown() const { return Has(kGrown); }
    bool is_branch_or_trunk() const;
    // Both components of the 2D scale at least the limit.
    bool has_full_scale(float limit = 0.999999f) const;
    // The catalogue name of the picture shown now; "" without one.
    std::string get_image_name() const;
    // The number of animations of the picture shown now.
    int get_anim_count() const;
    // The picture is still fading in over an earlier one.
    bool in_cross_fade() const;
    // Shows the template's picture (no animation, no cross-fade).
    void show_template_image();
    // Shows animation index of the picture shown now when it has more than
    // minCount animations.
    void show_anim_if_more_than(int minCount, int index, float crossFade);
    // The shape has a running node animation.
    bool is_animated() const;

    // A leaf that has opened, is not withered and shows fully at full size.
    bool is_grown_healthy_leaf();

    // Depth-first pre-order walks from a shape appending the shapes that pass
    // their test; the list is not cleared first.
    static void collect_by_kind(tshape* shape, int kind, std::vector<tshape*>& out);
    static void collect_by_id(tshape* shape, int id, std::vector<tshape*>& out);
    static void collect_grown_leaves(tshape* shape, std::vector<tshape*>& out);
    static void collect_healthy_branches(tshape* shape, std::vector<tshape*>& out);
    static void collect_withered_branches(tshape* shape, std::vector<tshape*>& out);
    static void collect_tearable_leaves(tshape* shape, std::vector<tshape*>& out);
    static void collect_witherable_branches(tshape* shape, std::vector<tshape*>& out);
    static void collect_ready_buds(tshape* shape, std::vector<tshape*>& out);
    static void collect_clickable(tshape* shape, std::vector<tshape*>& out);
    static void collect_present_fruits(tshape* shape, std::vector<tshape*>& out);
    static void collect_attached_branches(tshape* shape, std::vector<tshape*>& out);

    template <typename Test>
    static void collect_if(tshape* shape, std::vector<tshape*>& out, const Test& test) {
        if (test(shape)) {
            out.push_back(shape);
        }
        for (tshape* child = shape->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            collect_if(child, out, test);
        }
    }

protected:
    // The node update alone, for the kinds that add their own steps.
    void update_node(float dt);

private:
    int mPhase = -1;
    tree* mTree = nullptr;
    int mOmitWither = 0;
};

}  // namespace Lumo
