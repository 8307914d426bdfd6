#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/DataLoad.h"
#include "data/TiXmlDocument.h"
#include "world/scene/HierarchyFile.h"
#include "world/toolkit/DataPath.h"
#include "world/toolkit/ErrorBox.h"
#include "world/toolkit/XmlAttributes.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/TImgMgr.h"

// The shape manager's making of shapes: by template, from hierarchy files, as
// copies, and whole trees from their phase files.
namespace Lumo {

float TShapeMgr::ReadLeafScale(const std::string& path) {
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        return 0.0f;
    }
    const TiXmlElement* config = document.FirstChildElement("LeafsCfg");
    if (config == nullptr) {
        if (const TiXmlElement* root = document.FirstChildElement()) {
            config = root->FirstChildElement("LeafsCfg");
        }
    }
    const TiXmlElement* scale = config != nullptr ? config->FirstChildElement("Scale") : nullptr;
    if (scale == nullptr) {
        return 0.0f;
    }
    return std::clamp(FloatAttribute(*scale, "value", 0.0f), 0.0f, 1.0f);
}

tshape* TShapeMgr::MakeShapeOfKind(const ShapeTemplate* templ) {
    switch (templ->kind) {
        case tshape::kTrunk:
        case tshape::kBranch:
            return new tbranch(templ);
        case tshape::kLeaf:
            return new tleaf(templ);
        case tshape::kLeafBud:
            return new tleafovary(templ);
        case tshape::kFlower:
            return new tfruitovary(templ);
        case tshape::kFruit:
            return new tfruit(templ);
        default:
            return new tshape(templ);
    }
}

tshape* TShapeMgr::MakeShape(const ShapeTemplate* templ, bool registerShape) {
    if (templ == nullptr) {
        return nullptr;
    }
    tshape* shape = MakeShapeOfKind(templ);
    if (templ->kind == tshape::kLeaf) {
        const float scale = GetLeafScale();
        if (scale > 1e-6f) {
            shape->set_draw_scale(LumoVector2(scale, scale));
        }
    }
    if (registerShape) {
        shape->set_id(GetNextId());
        AddRoot(shape);
    }
    return shape;
}

tshape* TShapeMgr::MakeNodeFromXml(const TiXmlElement* element) {
    if (element == nullptr) {
        return nullptr;
    }
    return MakeShape(FindTemplate(IntAttribute(*element, "template_id", 0)), false);
}

TShapeMgr::NodeFactory TShapeMgr::GetNodeFactory() const {
    auto* self = const_cast<TShapeMgr*>(this);
    return [self](const TiXmlElement* element) { return self->MakeNodeFromXml(element); };
}

tshape* TShapeMgr::CloneShape(const tshape* shape, bool registerShape) {
    if (shape == nullptr || shape->get_shape_template() == nullptr) {
        return nullptr;
    }
    return CopySubtree(shape, registerShape);
}

tshape* TShapeMgr::CopyShape(const tshape* shape) {
    TShapeMgr* shapes = GetInstance();
    return shapes != nullptr ? shapes->CloneShape(shape, false) : nullptr;
}

tshape* TShapeMgr::CopySubtree(const tshape* original, bool registerShape) {
    auto* source = const_cast<tshape*>(original);
    // The copy takes its source's id, so a registered copy is made as a
    // plain one and then made a root: the next free id (a walk of every
    // shape) is not needed.
    tshape* copy = MakeShape(source->get_shape_template(), false);
    if (copy == nullptr) {
        return nullptr;
    }
    if (registerShape) {
        AddRoot(copy);
    }
    copy->get_drawable().set_anim(source->get_image_name(), -1, 0.0f);
    copy->set_id(source->get_id());
    copy->set_position_2d(source->get_position_2d());
    copy->set_angle_2d(source->get_angle_2d());
    copy->set_scale_2d(source->get_scale_2d());
    copy->set_draw_scale(source->get_draw_scale());
    copy->set_alpha(source->get_alpha());
    copy->set_draw_priority(source->get_draw_priority_value());
    copy->set_omit_wither(source->get_omit_wither());
    copy->set_phase(source->get_phase());
    copy->set_tree(source->get_tree());
    const timg* image = source->get_drawable().get_current();
    if (image != nullptr && image->get_anim_index() >= 0) {
        copy->get_drawable().set_anim_now(image->get_anim_index());
        if (timg* copied = copy->get_drawable().get_current()) {
            copied->set_anim_time(image->get_anim_time());
        }
    }
    if (image != nullptr) {
        if (timg* copied = copy->get_drawable().get_current()) {
            copied->set_color(image->get_color());
        }
    }
    for (tshape* child = source->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        if (tshape* childCopy = CopySubtree(child, false)) {
            tnode_::append_child(childCopy, copy);
        }
    }
    return copy;
}

namespace {

// Why a phase's shapes cannot make a tree, or empty when they can: more shapes
// than a tree may hold, or a shape whose subtree holds its id again. Growth
// copies what a branch lacks of the next phase's shape of its id, subtrees
// and all; a copy that holds the id again grows again in the next phase, so
// every phase would double it.
std::string PhaseFault(const tshape* root) {
    int shapes = 0;
    // The ids of the shapes on the way down to the one being looked at.
    std::unordered_map<int, int> idsAbove;
    // A shape still to enter, or (leaving set) one whose subtree is done.
    std::vector<std::pair<const tshape*, bool>> pending{{root, false}};
    while (!pending.empty()) {
        const auto [shape, leaving] = pending.back();
        pending.pop_back();
        if (leaving) {
            if (--idsAbove[shape->get_id()] == 0) {
                idsAbove.erase(shape->get_id());
            }
            continue;
        }
        if (++shapes > tree::kMaxShapes) {
            return "has more than " + std::to_string(tree::kMaxShapes) + " shapes";
        }
        if (idsAbove.count(shape->get_id()) != 0) {
            return "repeats the shape id " + std::to_string(shape->get_id()) +
                   " inside a shape of that id";
        }
        ++idsAbove[shape->get_id()];
        pending.emplace_back(shape, true);
        for (const tshape* child = shape->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            pending.emplace_back(child, false);
        }
    }
    return std::string();
}

// Ids that a kind's phases nest in a ring, each below the one before it and
// the first below the last, or none. Growth gives a shape of id x the
// children of the next phase's first shape of id x, subtrees and all; every
// shape of those grows in its turn. When the ids below x's shapes, phase by
// phase, lead back to x, growth copies them into each other without end (a
// single phase holding an id below a shape of that id is the ring of one).
// The search runs over a graph of the ids and the phases' shapes: id x leads
// to the children of each phase's first shape of x, a shape to its children
// and to its own id, so an id is reached from x exactly when it lies below
// one of those first shapes.
std::vector<int> NestingRing(const std::vector<const tshape*>& phases) {
    std::unordered_map<int, size_t> idNodes;
    std::vector<int> ids;
    std::vector<std::vector<size_t>> edges;
    const auto idNode = [&](int id) {
        const auto [found, added] = idNodes.emplace(id, edges.size());
        if (added) {
            ids.push_back(id);
            edges.emplace_back();
        }
        return found->second;
    };
    // The id nodes come first, then the shape nodes.
    for (const tshape* root : phases) {
        std::vector<tshape*> shapes;
        tshape::collect_all(const_cast<tshape*>(root), shapes);
        for (const tshape* shape : shapes) {
            idNode(shape->get_id());
        }
    }
    const size_t idCount = edges.size();
    std::unordered_map<const tshape*, size_t> shapeNodes;
    for (const tshape* root : phases) {
        std::vector<tshape*> shapes;
        tshape::collect_all(const_cast<tshape*>(root), shapes);
        for (const tshape* shape : shapes) {
            shapeNodes.emplace(shape, edges.size());
            edges.emplace_back();
        }
        for (const tshape* shape : shapes) {
            std::vector<size_t>& out = edges[shapeNodes.at(shape)];
            out.push_back(idNodes.at(shape->get_id()));
            for (const tshape* child = shape->get_first_child(); child != nullptr;
                 child = child->get_next_sibling()) {
                out.push_back(shapeNodes.at(child));
            }
        }
        // The shapes come in depth-first order: the first of each id is the
        // one growth looks up (tree::find_in_phase).
        std::unordered_set<int> seen;
        for (const tshape* shape : shapes) {
            if (!seen.insert(shape->get_id()).second) {
                continue;
            }
            std::vector<size_t>& out = edges[idNodes.at(shape->get_id())];
            for (const tshape* child = shape->get_first_child(); child != nullptr;
                 child = child->get_next_sibling()) {
                out.push_back(shapeNodes.at(child));
            }
        }
    }
    // Depth first, without recursion: a node met again while it is still on
    // the path closes a ring, whose ids are those on the path from it.
    enum : char { kUnseen, kOnPath, kDone };
    std::vector<char> state(edges.size(), kUnseen);
    std::vector<std::pair<size_t, size_t>> path;  // node, next edge
    for (size_t start = 0; start < idCount; ++start) {
        if (state[start] != kUnseen) {
            continue;
        }
        state[start] = kOnPath;
        path.emplace_back(start, 0);
        while (!path.empty()) {
            auto& [node, next] = path.back();
            if (next == edges[node].size()) {
                state[node] = kDone;
                path.pop_back();
                continue;
            }
            const size_t to = edges[node][next++];
            if (state[to] == kUnseen) {
                state[to] = kOnPath;
                path.emplace_back(to, 0);
            } else if (state[to] == kOnPath) {
                std::vector<int> ring;
                auto from = std::find_if(path.begin(), path.end(),
                                         [to](const auto& step) { return step.first == to; });
                for (; from != path.end(); ++from) {
                    if (from->first < idCount) {
                        ring.push_back(ids[from->first]);
                    }
                }
                std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
                return ring;
            }
        }
    }
    return {};
}

std::string RingText(const std::vector<int>& ring) {
    std::string text;
    for (const int id : ring) {
        text += (text.empty() ? "" : ", ") + std::to_string(id);
    }
    return text;
}

}  // namespace

bool TShapeMgr::JoinTreesDir(const std::string& name, std::string& path) {
    return JoinInsideDir(kTreesDir, name, path);
}

std::shared_ptr<const TShapeMgr::PhasePrototype> TShapeMgr::Prototype(DataLoad& load,
                                                                      const std::string& path) {
    // The shapes point to this manager's templates and to the image
    // catalogue's entries: when either was read again, so is the phase.
    const TImgMgr* images = TImgMgr::GetInstance();
    const std::string product = "tree phase " + std::to_string(mTemplatesSerial) + " " +
                                std::to_string(images != nullptr ? images->GetGeneration() : 0);
    return load.Once<PhasePrototype>(
        product, load.KeyOf(path), [this, &path]() -> std::unique_ptr<PhasePrototype> {
            HierarchyFile file;
            std::unique_ptr<tshape> root(file.Load(path) ? ReadShape(file.FirstShape()) : nullptr);
            if (root == nullptr || !root->is_branch_or_trunk()) {
                return nullptr;
            }
            if (const std::string fault = PhaseFault(root.get()); !fault.empty()) {
                ShowErrorBox("The tree phase \"" + path + "\" " + fault + ".");
                return nullptr;
            }
            auto prototype = std::make_unique<PhasePrototype>();
            prototype->shapes = tree::shapes_in(root.get());
            prototype->root = std::move(root);
            return prototype;
        });
}

bool TShapeMgr::PhasesNestOneWay(const TreeDesc& kind, const std::vector<const tshape*>& phases) {
    // The verdicts hold for the phases as the current load read them.
    const std::shared_ptr<DataLoad> load = CurrentDataLoadShared();
    if (mKindsCheckedIn.lock() != load) {
        mKindNestsOneWay.clear();
        mKindsCheckedIn = load;
    }
    const auto known = mKindNestsOneWay.find(kind.name);
    if (known != mKindNestsOneWay.end()) {
        return known->second;
    }
    std::vector<const tshape*> distinct;
    std::unordered_set<const tshape*> seen;
    for (const tshape* phase : phases) {
        if (seen.insert(phase).second) {
            distinct.push_back(phase);
        }
    }
    const std::vector<int> ring = NestingRing(distinct);
    if (!ring.empty()) {
        // The fault lies in the phase files: kinds that share them share the
        // box. Each file's shapes are read once a load and kept as long as
        // it lasts, so their address names the file within the load.
        std::string files = "phase files";
        for (const tshape* phase : distinct) {
            files += " " + std::to_string(reinterpret_cast<uintptr_t>(phase));
        }
        ShowErrorBoxAbout(files, "The tree \"" + kind.name + "\" nests the shape ids " +
                                     RingText(ring) +
                                     " in a ring across its phase files: each lies below the one "
                                     "before it and the first below the last, so growth would "
                                     "copy them into each other without end.");
    }
    return mKindNestsOneWay.emplace(kind.name, ring.empty()).first->second;
}

bool TShapeMgr::ReserveTreeBytes(size_t bytes) {
    if (bytes > kMaxTreeBytes - mTreeBytes) {
        return false;
    }
    mTreeBytes += bytes;
    return true;
}

void TShapeMgr::ReleaseTreeBytes(size_t bytes) {
    mTreeBytes -= std::min(bytes, mTreeBytes);
}

bool TShapeMgr::TreeFits(const DataLoad& load, size_t bytes) const {
    return bytes <= kMaxTreeBytes - mTreeBytes && !load.OverBudget() &&
           bytes <= load.Bounds().bytes - load.BytesPaid();
}

tree* TShapeMgr::LeaveTreeOut(const std::string& kindName, size_t bytes) const {
    if (bytes > kMaxTreeBytes - mTreeBytes) {
        ShowErrorBoxAbout("the trees of a scene", "The trees of this scene would hold more than " +
                                                      std::to_string(kMaxTreeBytes >> 20) +
                                                      " MB: a \"" + kindName +
                                                      "\" tree is left out.");
    } else {
        const DataLoad* load = CurrentDataLoad();
        const uint64_t most = load != nullptr ? load->Bounds().bytes : 0;
        ShowErrorBoxAbout(kLoadBoundSubject, "The copies made by this load would pass " +
                                                 std::to_string(most >> 20) + " MB: a \"" +
                                                 kindName + "\" tree is left out.");
    }
    return nullptr;
}

tree* TShapeMgr::CreateTree(const std::string& kindName) {
    DataLoadScope scope;
    DataLoad& load = scope.Load();
    if (!mTreeKindsRead) {
        LoadTrees(kTreesXmlPath);
    }
    const TreeDesc* kind = FindTreeKind(kindName);
    if (kind == nullptr || kind->phase_files.empty()) {
        return nullptr;
    }
    // What the tree will hold, its kind, a copy of every phase and the
    // trunk, is counted as the phases are found, and no further phase is
    // read or copied once the tree would not fit.
    size_t bytes = kind->HeldBytes();
    uint64_t copies = 0;
    std::vector<std::shared_ptr<const PhasePrototype>> prototypes;
    std::vector<const tshape*> phases;
    for (const std::string& name : kind->phase_files) {
        if (!TreeFits(load, bytes)) {
            return LeaveTreeOut(kindName, bytes);
        }
        std::string path;
        std::shared_ptr<const PhasePrototype> prototype =
            JoinTreesDir(name, path) ? Prototype(load, path) : nullptr;
        if (prototype == nullptr) {
            return nullptr;
        }
        phases.push_back(prototype->root.get());
        copies += static_cast<uint64_t>(prototype->shapes);
        bytes += static_cast<size_t>(prototype->shapes) * kShapeBytes;
        prototypes.push_back(std::move(prototype));
    }
    if (!PhasesNestOneWay(*kind, phases)) {
        return nullptr;
    }
    const int trunkShapes = tree::shapes_in(phases.front());
    copies += static_cast<uint64_t>(trunkShapes);
    bytes += static_cast<size_t>(trunkShapes) * kShapeBytes;
    if (!TreeFits(load, bytes) || !ReserveTreeBytes(bytes)) {
        return LeaveTreeOut(kindName, bytes);
    }
    if (!load.Pay(copies, bytes)) {
        ReleaseTreeBytes(bytes);
        return LeaveTreeOut(kindName, bytes);
    }
    auto* made = new tree(*kind);
    made->hold_bytes(bytes);
    for (size_t i = 0; i < phases.size(); ++i) {
        tshape* root = CloneShape(phases[i], true);
        made->add_phase_root(root);
        root->set_alpha(0.0f);
        std::vector<tshape*> shapes;
        tshape::collect_all(root, shapes);
        for (tshape* shape : shapes) {
            shape->set_phase(static_cast<int>(i));
            shape->set_tree(made);
        }
        if (i == 0) {
            auto* trunk = static_cast<tbranch*>(CloneShape(root, true));
            trunk->set_alpha(0.0f);
            made->set_trunk(trunk);
        }
    }
    made->show_phase();
    return made;
}

float TShapeMgr::GetLeafScale() {
    if (mLeafScale < 0.0f) {
        mLeafScale = ReadLeafScale(kFallingItemsPath);
    }
    return mLeafScale;
}

}  // namespace Lumo
