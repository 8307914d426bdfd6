/*
 * Base behaviour of every tree part. The constructor shows the template picture, and update walks
 * the children before the picture and particles. XML load and save cover the template id and the
 * omit-wither setting. The rest are queries on the picture shown now, and depth-first collectors
 * that append matching shapes from a subtree to a caller's list. A shape's kind comes from its
 * template, so a shape without a template has kind -1 and passes no kind test.
 */
#include "world/toolkit/WorldMath.h"
#include "world/tree/TShape.h"

#include <tinyxml.h>

#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/XmlAttributes.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/ImageEntry.h"

namespace Lumo {

namespace {


}  // namespace

tshape::tshape(const ShapeTemplate* templ) {
    set_template(templ);
    if (templ != nullptr) {
        // A trunk gets priority 1 and a fruit 6; a blank template's kind of 6 gives 7.
        set_draw_priority(templ->kind + 1);
        show_template_image();
    }
}

void tshape::draw(Graphics& graphics) {
    // The particle system is drawn before the picture.
    draw_particle_system(graphics);
    get_drawable().draw(graphics);
}

void tshape::update(float dt) {
    update_node(dt);
}

void tshape::update_node(float dt) {
    // A shape hidden in the world skips its whole subtree, so hidden children do not advance
    // either.
    if (get_world_alpha() <= 1e-6f) {
        return;
    }
    for (tshape* child = get_first_child(); child != nullptr;) {
        // A child may replace itself (a branch regrowing) during its update.
        tshape* next = child->get_next_sibling();
        child->update(dt);
        child = next;
    }
    // The shape's own picture advances after its children.
    get_drawable().update(dt);
    update_particle_system();
}

bool tshape::load_xml(const TiXmlElement* element) {
    if (element == nullptr) {
        return false;
    }
    const int templateId = IntAttribute(*element, "template_id", 0);
    TShapeMgr* shapes = TShapeMgr::GetInstance();
    // An unknown id, or no shape manager, leaves the shape without a template.
    set_template(shapes != nullptr ? shapes->FindTemplate(templateId) : nullptr);
    mOmitWither = IntAttribute(*element, "omit_wither", 0);
    return read_node_attributes(element);
}

bool tshape::save_xml(TiXmlElement* element) const {
    if (element == nullptr) {
        return false;
    }
    const ShapeTemplate* templ = get_shape_template();
    // A shape without a template is saved with template id 0.
    element->SetAttribute("template_id", templ != nullptr ? templ->id : 0);
    element->SetAttribute("omit_wither", mOmitWither);
    return write_node_attributes(element);
}

int tshape::get_kind() const {
    const ShapeTemplate* templ = get_shape_template();
    return templ != nullptr ? templ->kind : -1;
}

bool tshape::is_branch_or_trunk() const {
    const int kind = get_kind();
    return kind == kTrunk || kind == kBranch;
}

bool tshape::has_full_scale(float limit) const {
    const LumoVector2 scale = get_scale_2d();
    return scale.x >= limit && scale.y >= limit;
}

std::string tshape::get_image_name() const {
    const timg* image = const_cast<tshape*>(this)->get_drawable().get_current();
    // A picture without a catalogue entry gives an empty name.
    if (image == nullptr || image->get_entry() == nullptr) {
        return std::string();
    }
    return image->get_entry()->name;
}

int tshape::get_anim_count() const {
    const timg* image = const_cast<tshape*>(this)->get_drawable().get_current();
    if (image == nullptr || image->get_entry() == nullptr) {
        return 0;
    }
    return image->get_entry()->animationCount;
}

// An earlier picture is kept only while the current one fades in over it.
bool tshape::in_cross_fade() const {
    return const_cast<tshape*>(this)->get_drawable().get_previous() != nullptr;
}

void tshape::show_template_image() {
    if (const ShapeTemplate* templ = get_shape_template()) {
        get_drawable().set_anim(templ->image_id, -1, 0.0f);
    }
}

void tshape::show_anim_if_more_than(int minCount, int index, float crossFade) {
    // With a minCount of 0, any picture that has at least one animation is switched.
    if (get_anim_count() > minCount) {
        get_drawable().change_anim(index, crossFade);
    }
}

bool tshape::is_animated() const {
    const TNodeAffMgr* affectors = TNodeAffMgr::GetInstance();
    // True while any node affector is registered for this shape.
    return affectors != nullptr && affectors->HasAffectors(const_cast<tshape*>(this));
}

bool tshape::is_grown_healthy_leaf() {
    return get_kind() == kLeaf && !is_withered() && get_world_alpha() >= kFull &&
           has_full_scale() && is_grown();
}

void tshape::collect_by_kind(tshape* shape, int kind, std::vector<tshape*>& out) {
    // Each collector also tests the starting shape itself before its descendants.
    collect_if(shape, out, [kind](tshape* s) { return s->get_kind() == kind; });
}

void tshape::collect_by_id(tshape* shape, int id, std::vector<tshape*>& out) {
    collect_if(shape, out, [id](tshape* s) { return s->get_id() == id; });
}

void tshape::collect_grown_leaves(tshape* shape, std::vector<tshape*>& out) {
    collect_if(shape, out, [](tshape* s) { return s->is_grown_healthy_leaf(); });
}

void tshape::collect_healthy_branches(tshape* shape, std::vector<tshape*>& out) {
    collect_if(shape, out, [](tshape* s) { return s->get_kind() == kBranch && !s->is_withered(); });
}

void tshape::collect_withered_branches(tshape* shape, std::vector<tshape*>& out) {
    collect_if(shape, out, [](tshape* s) {
        // Stopped withered branches are left out.
        return s->get_kind() == kBranch && s->is_withered() && !s->Has(kStopped);
    });
}

void tshape::collect_tearable_leaves(tshape* shape, std::vector<tshape*>& out) {
    collect_if(shape, out, [](tshape* s) {
        return s->get_kind() == kLeaf && static_cast<tleaf*>(s)->is_tearable();
    });
}

void tshape::collect_witherable_branches(tshape* shape, std::vector<tshape*>& out) {
    collect_if(shape, out, [](tshape* s) {
        // Branches from a template of phase 0, branches marked omit-wither and branches not yet at
        // full scale are never offered for withering.
        return s->get_kind() == kBranch && !s->get_omit_wither() && !s->is_withered() &&
               s->get_shape_template()->phase > 0 && s->has_full_scale();
    });
}

void tshape::collect_ready_buds(tshape* shape, std::vector<tshape*>& out) {
    collect_if(shape, out, [](tshape* s) { return s->get_kind() == kLeafBud && s->is_ready(); });
}

void tshape::collect_clickable(tshape* shape, std::vector<tshape*>& out) {
    collect_if(shape, out, [](tshape* s) { return s->is_clickable(); });
}

void tshape::collect_present_fruits(tshape* shape, std::vector<tshape*>& out) {
    collect_if(shape, out, [](tshape* s) {
        return s->get_kind() == kFruit && static_cast<tfruit*>(s)->is_present();
    });
}

void tshape::collect_attached_branches(tshape* shape, std::vector<tshape*>& out) {
    // Detached branch copies are left out.
    collect_if(shape, out,
               [](tshape* s) { return s->get_kind() == kBranch && !s->Has(kDetached); });
}

}  // namespace Lumo
