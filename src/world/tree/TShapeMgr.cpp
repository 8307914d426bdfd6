/*
 * Reads the tree kinds and the shape templates from XML and answers lookups into them.
 * LoadTreeShapes fills mTemplates, grouped by tree id and sorted by shape id, then indexes them in
 * mTemplatesById. LoadTrees fills mTreeKinds in file order, with a name index that holds
 * positions. Both loads clear mKindNestsOneWay, since the nesting found for a kind depends on
 * kinds and templates. GetTreeKind reads the default kinds file on first use; lookups return
 * pointers into the containers, valid until the next load of that data.
 */
#include "world/tree/TShapeMgr.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>

#include "data/TiXmlDocument.h"
#include "world/toolkit/ErrorBox.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

// The group elements of a phase, in the order of the kinds they hold.
const char* const kGroupNames[] = {"Trunks",      "Branches",     "Leafs",
                                   "LeafOvaries", "FruitOvaries", "Fruits"};

// Index of a name is the list of TreeDesc::costs its items go to, and the list stored in each
// TreeCost.
const char* const kCostListNames[TreeDesc::kCostLists] = {"OnBranch", "OnFall", "OnGround"};

// Appends, never replaces: each Item adds one TreeCost of its name, its cost (100 when absent) and
// the list index; a missing list element leaves that list as it was.
void ReadCosts(const TiXmlElement& costs, TreeDesc& kind) {
    for (int list = 0; list < TreeDesc::kCostLists; ++list) {
        const TiXmlElement* group = costs.FirstChildElement(kCostListNames[list]);
        if (group == nullptr) {
            continue;
        }
        for (const TiXmlElement* item = group->FirstChildElement("Item"); item != nullptr;
             item = item->NextSiblingElement("Item")) {
            kind.costs[list].push_back(
                TreeCost{TextAttribute(*item, "name"), IntAttribute(*item, "cost", 100), list});
        }
    }
}

// Each attribute falls back to the default given here; climate limits are read only when
// ClimateLimits exists, otherwise they stay as TreeDesc sets them.
TreeDesc ReadTreeKind(const TiXmlElement& element) {
    TreeDesc kind;
    kind.wither_leafs_period = FloatAttribute(element, "wither_leafs_period", 5.0f);
    kind.tear_off_leafs_period = FloatAttribute(element, "tear_off_leafs_period", 5.0f);
    // The quarters are derived, not read: a wither_leafs_period of 8 gives a quarter of 2.
    kind.wither_leafs_quarter = kind.wither_leafs_period * 0.25f;
    kind.tear_off_leafs_quarter = kind.tear_off_leafs_period * 0.25f;
    kind.wither_branches_period = FloatAttribute(element, "wither_branches_period", 5.0f);
    kind.tear_off_branches_period = FloatAttribute(element, "tear_off_branches_period", 5.0f);
    kind.fruiting_start_phase_idx = IntAttribute(element, "fruiting_start_phase_idx", 10);
    kind.grow_delay = FloatAttribute(element, "grow_delay", 5.0f);
    kind.flowers_grow_period = FloatAttribute(element, "flowers_grow_period", 5.0f);
    kind.fruits_grow_period = FloatAttribute(element, "fruits_grow_period", 5.0f);
    kind.fruits_rot_period = FloatAttribute(element, "fruits_rot_period", 8.0f);
    kind.fruits_fall_velocity = FloatAttribute(element, "fruits_fall_velocity", 200.0f);
    kind.tree_templ = TextAttribute(element, "tree_templ");
    kind.name = TextAttribute(element, "name");

    if (const TiXmlElement* limits = element.FirstChildElement("ClimateLimits")) {
        kind.wet_min = FloatAttribute(*limits, "wet_min", 0.0f);
        kind.wet_max = FloatAttribute(*limits, "wet_max", 1.0f);
        kind.temp_min = FloatAttribute(*limits, "temp_min", 0.0f);
        kind.temp_max = FloatAttribute(*limits, "temp_max", 1.0f);
    }
    for (const TiXmlElement* phase = element.FirstChildElement("Phase"); phase != nullptr;
         phase = phase->NextSiblingElement("Phase")) {
        kind.phase_files.push_back(TextAttribute(*phase, "filename"));
    }
    if (const TiXmlElement* costs = element.FirstChildElement("Costs")) {
        ReadCosts(*costs, kind);
    }
    return kind;
}

}  // namespace

TShapeMgr::~TShapeMgr() {
    DeleteRoots();
}

bool TShapeMgr::LoadTreeShapes(const std::string& path) {
    // The phase shapes read so far point to the templates about to go.
    static std::atomic<uint64_t> serials{0};
    // Each load takes a fresh process-wide serial, so a value kept from any earlier load never
    // matches the new one.
    mTemplatesSerial = ++serials;
    // Everything is cleared before the file is opened, so a file that cannot be read leaves no
    // templates rather than the old ones.
    mKindNestsOneWay.clear();
    mTemplates.clear();
    mTemplatesById.clear();
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        ShowErrorBox("Couldn't open \"" + path + "\".");
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("TreeShapes");
    if (root == nullptr) {
        // A document without a TreeShapes root is a successful load with no templates.
        return true;
    }
    for (const TiXmlElement* treeElement = root->FirstChildElement("Tree"); treeElement != nullptr;
         treeElement = treeElement->NextSiblingElement("Tree")) {
        const std::string treeName = TextAttribute(*treeElement, "id");
        auto& templates = mTemplates[treeName];
        for (const TiXmlElement* phase = treeElement->FirstChildElement("Phase"); phase != nullptr;
             phase = phase->NextSiblingElement("Phase")) {
            // A template's kind is its group's index in kGroupNames, 0 for Trunks through 5 for
            // Fruits; Tree elements sharing an id add to one list.
            for (int kind = 0; kind < 6; ++kind) {
                const TiXmlElement* group = phase->FirstChildElement(kGroupNames[kind]);
                if (group == nullptr) {
                    continue;
                }
                for (const TiXmlElement* shape = group->FirstChildElement("TreeShape");
                     shape != nullptr; shape = shape->NextSiblingElement("TreeShape")) {
                    auto templ = std::make_unique<ShapeTemplate>();
                    templ->id = IntAttribute(*shape, "id", 0);
                    templ->tree = treeName;
                    templ->phase = IntAttribute(*phase, "id", 0);
                    templ->kind = kind;
                    templ->var_id = IntAttribute(*shape, "var_id", 0);
                    templ->image_id = TextAttribute(*shape, "image_id");
                    templates.push_back(std::move(templ));
                }
            }
        }
        // Stable, so shapes of equal id keep file order.
        std::stable_sort(templates.begin(), templates.end(),
                         [](const auto& a, const auto& b) { return a->id < b->id; });
    }
    // emplace keeps the first entry of an id: trees are walked in name order and each list by id,
    // so if trees "a" and "b" both hold id 7, the template of "a" is indexed.
    for (const auto& [name, templates] : mTemplates) {
        for (const auto& templ : templates) {
            mTemplatesById.emplace(templ->id, templ.get());
        }
    }
    return true;
}

const ShapeTemplate* TShapeMgr::FindTemplate(int id) const {
    const auto found = mTemplatesById.find(id);
    return found != mTemplatesById.end() ? found->second : nullptr;
}

bool TShapeMgr::LoadTrees(const std::string& path) {
    mKindNestsOneWay.clear();
    mTreeKinds.clear();
    mTreeKindByName.clear();
    mTreeKindsRead = true;
    if (path.empty()) {
        return true;
    }
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        return false;
    }
    const TiXmlElement* trees = document.FirstChildElement("Trees");
    if (trees == nullptr) {
        return true;
    }
    for (const TiXmlElement* tree = trees->FirstChildElement("Tree"); tree != nullptr;
         tree = tree->NextSiblingElement("Tree")) {
        mTreeKinds.push_back(ReadTreeKind(*tree));
        // An index, not a pointer, is stored because later push_back calls may move the kinds;
        // emplace keeps the first kind of a repeated name.
        mTreeKindByName.emplace(mTreeKinds.back().name, mTreeKinds.size() - 1);
    }
    return true;
}

const TreeDesc* TShapeMgr::FindTreeKind(const std::string& name) const {
    const auto found = mTreeKindByName.find(name);
    // The pointer refers into mTreeKinds and lasts until LoadTrees clears it.
    return found != mTreeKindByName.end() ? &mTreeKinds[found->second] : nullptr;
}

TreeDesc TShapeMgr::GetTreeKind(const std::string& name) {
    if (!mTreeKindsRead) {
        LoadTrees(kTreesXmlPath);
    }
    const TreeDesc* kind = FindTreeKind(name);
    // A copy is returned, so the caller keeps it across a later LoadTrees.
    return kind != nullptr ? *kind : TreeDesc{};
}

}  // namespace Lumo
