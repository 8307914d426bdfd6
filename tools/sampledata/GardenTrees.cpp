// The growing trees: the shape templates of every kind, the kinds with their
// growth times, climate limits and fruit prices, and each kind's four growth
// phases as node hierarchy files, from a sapling with two branches to a crown
// of eight to twelve.

#include "GardenTrees.h"
#include "XmlText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Shapes.h"

namespace SampleData {

namespace {


// Template kinds, in the order of their group elements.
enum PartKind { kTrunk, kBranch, kLeaf, kBud, kFlower, kFruit, kPartKinds };
const char* const kGroupNames[kPartKinds] = {"Trunks",      "Branches",     "Leafs",
                                             "LeafOvaries", "FruitOvaries", "Fruits"};

// Where a branch grows: on the trunk (parent -1, `along` its height, `angle`
// absolute) or on another branch (`along` its length, `angle` relative), from
// which phase on. The first eight make the smallest crown; every phase adds
// branches: 2, 5, 7, then all of a kind's.
struct BranchSlot {
    int parent;
    int birth;
    float along;
    float angle;
};
const BranchSlot kSlots[kMaxTreeBranches] = {
    {-1, 0, 0.55f, 0.40f},       {-1, 0, 0.66f, kPi - 0.45f}, {-1, 1, 0.82f, 0.90f},
    {-1, 1, 0.88f, kPi - 0.95f}, {0, 1, 0.50f, 0.65f},        {-1, 2, 1.00f, kPi / 2 + 0.08f},
    {1, 2, 0.52f, -0.65f},       {2, 3, 0.60f, 0.50f},        {3, 3, 0.60f, -0.50f},
    {0, 3, 0.82f, -0.30f},       {5, 3, 0.60f, -0.70f},       {1, 3, 0.82f, 0.30f},
};

// Leaves along a branch: where, on which side (+1 the side the branch turns
// to) and how steeply; the tip leaf points almost along the branch.
struct LeafSpot {
    float along;
    float side;
    float turn;
};
const LeafSpot kLeafSpots[] = {
    {0.97f, 1, 0.20f},  {0.58f, -1, 0.85f}, {0.80f, 1, 0.80f},  {0.36f, 1, 0.90f},
    {0.72f, -1, 0.70f}, {0.90f, -1, 0.55f}, {0.46f, -1, 1.00f},
};
constexpr int kLeafSpotCount = sizeof kLeafSpots / sizeof kLeafSpots[0];

// Node ids: the trunk, the branches by slot, and each branch's small parts,
// the same in every phase so growth can match them.
constexpr int kTrunkId = 1;
int BranchId(int slot) {
    return 10 + slot;
}
int PartId(int slot, int part) {
    return 100 + 20 * slot + part;
}
constexpr int kBudPart = 6, kFlowerPart = 12, kFruitPart = 13;

// The young branch (the first on a low branch) that bears the special flower.
constexpr int kSpecialSlot = 4;

struct Template {
    int id;
    std::string image;
};

// The templates of all kinds: tree name -> phase -> kind -> templates. Ids
// are unique across the file: 1000 x (kind + 1) + 100 x phase + a count.
class TemplateTable {
public:
    int Add(const std::string& tree, int treeIndex, int phase, int kind, const std::string& image) {
        auto& list = mTrees[tree][phase][kind];
        for (const Template& t : list) {
            if (t.image == image) {
                return t.id;
            }
        }
        const int id = 1000 * (treeIndex + 1) + 100 * phase + mCount[tree][phase]++;
        list.push_back({id, image});
        return id;
    }
    void AddFixed(const std::string& tree, int phase, int kind, int id, const std::string& image) {
        mTrees[tree][phase][kind].push_back({id, image});
    }
    // The trees in the order they were first named.
    std::string Xml(const std::vector<std::string>& treeOrder) const {
        std::string xml = "<?xml version=\"1.0\" ?>\n<TreeShapes>\n";
        for (const std::string& tree : treeOrder) {
            xml += "    <Tree id=\"" + tree + "\">\n";
            for (const auto& phase : mTrees.at(tree)) {
                xml += "        <Phase id=\"" + Num(phase.first) + "\">\n";
                for (int kind = 0; kind < kPartKinds; ++kind) {
                    const auto group = phase.second.find(kind);
                    if (group == phase.second.end()) {
                        continue;
                    }
                    std::vector<Template> list = group->second;
                    std::sort(list.begin(), list.end(),
                              [](const Template& a, const Template& b) { return a.id < b.id; });
                    xml += std::string("            <") + kGroupNames[kind] + ">\n";
                    for (const Template& t : list) {
                        xml += "                <TreeShape id=\"" + Num(t.id) + "\" image_id=\"" +
                               t.image + "\" var_id=\"0\" />\n";
                    }
                    xml += std::string("            </") + kGroupNames[kind] + ">\n";
                }
                xml += "        </Phase>\n";
            }
            xml += "    </Tree>\n";
        }
        return xml + "</TreeShapes>\n";
    }

private:
    std::map<std::string, std::map<int, std::map<int, std::vector<Template>>>> mTrees;
    std::map<std::string, std::map<int, int>> mCount;
};

// The picture name prefix of a kind: its fruit picture's name up to "_fr_".
std::string ArtPrefix(const TreeKind& kind) {
    return kind.fruit.substr(0, kind.fruit.find("_fr_"));
}

// How many pictures "<stem>0", "<stem>1", ... the catalogue has in a row.
int CountNumbered(const CatalogNames& names, const std::string& stem) {
    int count = 0;
    while (names.Find(stem + std::to_string(count)) >= 0) {
        ++count;
    }
    return count;
}

// Builds the phase hierarchies of one kind from its pictures.
class TreePlanner {
public:
    TreePlanner(const TreeKind& kind, int kindIndex, const CatalogNames& names,
                const PictureTable& pictures, TemplateTable& templates)
        : mKind(kind),
          mIndex(kindIndex),
          mPrefix(ArtPrefix(kind)),
          mNames(names),
          mPictures(pictures),
          mTemplates(templates) {
        mBranches = std::clamp(kind.crownBranches, 8, kMaxTreeBranches);
        mLeafPictures = CountNumbered(names, mPrefix + "_lf_0_");
        mFruitPictures = CountNumbered(names, mPrefix + "_fr_0_");
        // Each kind leans its branches a little differently, the same on every run.
        Dice dice(HashName(kind.name));
        for (int slot = 0; slot < kMaxTreeBranches; ++slot) {
            mLean[slot] = dice.Range(-0.2f, 0.2f);
        }
    }

    bool Build(int phase, TreeNode& root) {
        const std::string trunk = mPrefix + "_trunk_" + std::to_string(phase) + "_0";
        if (!Known(trunk)) {
            return false;
        }
        root = Part(phase, kTrunk, trunk, kTrunkId, 0, 0, 0);
        const float trunkHeight = static_cast<float>(mPictures.Match(trunk)->height);
        for (int slot = 0; slot < mBranches; ++slot) {
            if (kSlots[slot].parent < 0 && kSlots[slot].birth <= phase) {
                TreeNode branch;
                if (!Branch(phase, slot, 0, -kSlots[slot].along * trunkHeight, branch)) {
                    return false;
                }
                root.children.push_back(std::move(branch));
            }
        }
        return true;
    }

    const std::string& Error() const { return mError; }
    int Branches() const { return mBranches; }
    int FruitPictures() const { return mFruitPictures; }
    const std::string& Prefix() const { return mPrefix; }

private:
    bool Known(const std::string& picture) {
        if (mNames.Find(picture) < 0 || mPictures.Match(picture) == nullptr) {
            mError = mKind.name + ": no picture " + picture;
            return false;
        }
        return true;
    }

    TreeNode Part(int phase, int kind, const std::string& image, int id, float x, float y,
                  float rot) {
        return Fixed(mTemplates.Add(mKind.name, mIndex, phase, kind, image), kind, image, id, x, y,
                     rot);
    }

    static TreeNode Fixed(int templateId, int kind, const std::string& image, int id, float x,
                          float y, float rot) {
        return TreeNode{templateId, kind, id, image, x, y, rot, {}};
    }

    // Branches on the trunk use pictures 0..3 by age, those on branches 4..7
    // (a vine's variants 10 and 11 of pictures 0..3), in two shapes each.
    std::string BranchPicture(int slot, int age) const {
        const int variant = slot % 2;
        if (kSlots[slot].parent < 0) {
            return mPrefix + "_branch_" + std::to_string(age) + "_" + std::to_string(variant);
        }
        if (mNames.Find(mPrefix + "_branch_" + std::to_string(4 + age) + "_0") >= 0) {
            return mPrefix + "_branch_" + std::to_string(4 + age) + "_" + std::to_string(variant);
        }
        return mPrefix + "_branch_" + std::to_string(age) + "_1" + std::to_string(variant);
    }

    float WorldAngle(int slot) const {
        const float own = kSlots[slot].angle + mLean[slot];
        return kSlots[slot].parent < 0 ? own : own + WorldAngle(kSlots[slot].parent);
    }

    bool Branch(int phase, int slot, float x, float y, TreeNode& out) {
        const int age = std::min(phase - kSlots[slot].birth, 3);
        const std::string picture = BranchPicture(slot, age);
        if (!Known(picture)) {
            return false;
        }
        const PictureRule& rule = *mPictures.Match(picture);
        const float length = static_cast<float>(rule.width);
        const float thick = static_cast<float>(rule.height);
        out = Part(phase, kBranch, picture, BranchId(slot), x, y, kSlots[slot].angle + mLean[slot]);

        // Leaves, each with the bud it opens from at its foot.
        const bool onTrunk = kSlots[slot].parent < 0;
        const int leaves = std::min(kLeafSpotCount, age + (onTrunk ? 2 : 1));
        const std::string bud = mPrefix + "_lfovary_0_0";
        if (!Known(bud)) {
            return false;
        }
        for (int k = 0; k < leaves; ++k) {
            const LeafSpot& spot = kLeafSpots[k];
            const std::string leaf =
                mPrefix + "_lf_0_" + std::to_string((slot + k) % std::max(1, mLeafPictures));
            if (!Known(leaf)) {
                return false;
            }
            const float lx = spot.along * length, ly = -spot.side * thick * 0.2f;
            const float turn = spot.side * spot.turn;
            out.children.push_back(Part(phase, kLeaf, leaf, PartId(slot, k), lx, ly, turn));
            out.children.push_back(
                Part(phase, kBud, bud, PartId(slot, kBudPart + k), lx, ly, turn - kPi / 2));
        }

        // From the fruiting phase a flower, and the fruit that hangs beside
        // it; one young branch carries the special flower instead.
        if (phase >= kFruitingPhase) {
            const float world = WorldAngle(slot);
            const float down = std::cos(world) >= 0 ? 1.0f : -1.0f;
            const float at = 0.5f * length;
            if (slot == kSpecialSlot) {
                out.children.push_back(Fixed(kSpecialFlowerTemplate, kFlower, kSpecialFlowerPicture,
                                             PartId(slot, kFlowerPart), at, down * thick * 0.3f,
                                             -world));
                out.children.push_back(Fixed(kSpecialFruitTemplate, kFruit, kSpecialFruitPicture,
                                             PartId(slot, kFruitPart), at + 4, down * thick * 0.35f,
                                             -world));
            } else {
                const std::string flower = mPrefix + "_frovary_0_0";
                const std::string fruit =
                    mPrefix + "_fr_0_" + std::to_string(slot % std::max(1, mFruitPictures));
                if (!Known(flower) || !Known(fruit)) {
                    return false;
                }
                out.children.push_back(Part(phase, kFlower, flower, PartId(slot, kFlowerPart), at,
                                            down * thick * 0.3f, -world));
                out.children.push_back(Part(phase, kFruit, fruit, PartId(slot, kFruitPart), at + 4,
                                            down * thick * 0.35f, -world));
            }
        }

        for (int child = 0; child < mBranches; ++child) {
            if (kSlots[child].parent == slot && kSlots[child].birth <= phase) {
                TreeNode branch;
                if (!Branch(phase, child, kSlots[child].along * length, 0, branch)) {
                    return false;
                }
                out.children.push_back(std::move(branch));
            }
        }
        return true;
    }

    const TreeKind& mKind;
    int mIndex;
    std::string mPrefix;
    const CatalogNames& mNames;
    const PictureTable& mPictures;
    TemplateTable& mTemplates;
    int mBranches = 8;
    int mLeafPictures = 0;
    int mFruitPictures = 0;
    float mLean[kMaxTreeBranches] = {};
    std::string mError;
};

// Positions to a tenth of a pixel, angles to a thousandth of a radian.
std::string Rounded(float value, float step) {
    return Num(std::round(value / step) * step);
}

// A shape as the game's writer stores it: its own attributes, then the node's.
void ShapeXml(const TreeNode& node, int depth, std::string& xml) {
    const std::string indent(4 * depth, ' ');
    xml += indent + "<Shape template_id=\"" + Num(node.templateId) + "\" omit_wither=\"0\" id=\"" +
           Num(node.id) + "\" draw_priority=\"" + Num(node.kind + 1) + "\" x=\"" +
           Rounded(node.x, 0.1f) + "\" y=\"" + Rounded(node.y, 0.1f) + "\" rot=\"" +
           Rounded(node.rot, 0.001f) + "\" scale_x=\"1\" scale_y=\"1\"";
    if (node.children.empty()) {
        xml += " />\n";
        return;
    }
    xml += ">\n" + indent + "    <SubShapes>\n";
    for (const TreeNode& child : node.children) {
        ShapeXml(child, depth + 2, xml);
    }
    xml += indent + "    </SubShapes>\n" + indent + "</Shape>\n";
}

std::string PhaseXml(const TreeNode& root) {
    std::string xml =
        "<?xml version=\"1.0\" ?>\n<FormatInfo Format=\"TNodeHierarchy\" "
        "MajorVersion=\"1\" MinorVersion=\"0\" />\n<Shapes>\n";
    ShapeXml(root, 1, xml);
    return xml + "</Shapes>\n";
}

// Growth times of every kind: a branch waits 3 s between phases, a flower
// opens in 2 s steps, a fruit ripens in 4 s steps; a good climate withers a
// leaf every 12 s and drops one as often, a bad one four times as often and
// withers and tears off a branch every 8 s.
std::string KindXml(const TreeKind& kind, int rank, const TreePlanner& plan) {
    std::string xml = "    <Tree" + Attr("name", kind.name) + Attr("tree_templ", kind.name) +
                      " wither_leafs_period=\"12\" tear_off_leafs_period=\"12\""
                      " wither_branches_period=\"8\" tear_off_branches_period=\"8\"" +
                      Attr("fruiting_start_phase_idx", Num(kFruitingPhase)) +
                      " grow_delay=\"3\" flowers_grow_period=\"2\" fruits_grow_period=\"4\""
                      " fruits_rot_period=\"8\" fruits_fall_velocity=\"200\">\n";
    xml += "        <ClimateLimits" + Attr("wet_min", Num(kind.wetMin)) +
           Attr("wet_max", Num(kind.wetMax)) + Attr("temp_min", Num(kind.tempMin)) +
           Attr("temp_max", Num(kind.tempMax)) + " />\n";
    for (int phase = 0; phase < kTreePhases; ++phase) {
        xml += "        <Phase" + Attr("filename", TreePhaseFile(kind.name, phase)) + " />\n";
    }
    // Fruit of later kinds is worth more, each picture a little more than the
    // one before; the special fruits most. Fallen fruit fetches 3/5, fruit
    // left lying on the ground 1/5.
    std::vector<std::pair<std::string, int>> prices;
    const int base = 10 + 5 * rank;
    for (int n = 0; n < plan.FruitPictures(); ++n) {
        prices.emplace_back(plan.Prefix() + "_fr_0_" + std::to_string(n), base + 2 * n);
    }
    prices.emplace_back(kSpecialFruitPicture, base * 3);
    prices.emplace_back("diamond", 100);
    prices.emplace_back("wad", 150);
    const char* lists[3] = {"OnBranch", "OnFall", "OnGround"};
    const int share[3] = {5, 3, 1};
    xml += "        <Costs>\n";
    for (int list = 0; list < 3; ++list) {
        xml += std::string("            <") + lists[list] + ">\n";
        for (const auto& price : prices) {
            xml += "                <Item" + Attr("name", price.first) +
                   Attr("cost", Num(price.second * share[list] / 5)) + " />\n";
        }
        xml += std::string("            </") + lists[list] + ">\n";
    }
    return xml + "        </Costs>\n    </Tree>\n";
}

}  // namespace

bool TreePivot(const std::string& name, const PictureRule& rule, float& x, float& y) {
    const float w = static_cast<float>(rule.width), h = static_cast<float>(rule.height);
    if (rule.recipe == "treetrunk" || name.find("_lfovary_") != std::string::npos) {
        x = w / 2, y = h;
    } else if (rule.recipe == "treebranch" || rule.recipe == "treeleaf") {
        x = 1, y = h / 2;
    } else if (rule.recipe == "treefruit") {
        x = w / 2, y = 1;
    } else {
        return false;
    }
    x = std::round(x), y = std::round(y);
    return true;
}

std::string TreeImageXml(const std::string& name, const PictureRule& rule) {
    constexpr int kRunsOn = 0, kOnce = 1;
    std::string anims;
    if ((rule.recipe == "treebranch" || rule.recipe == "treeleaf") && rule.frames == 2) {
        // Cel 0 healthy, cel 1 withered.
        anims = AnimXml(0, kRunsOn, 0, 0) + AnimXml(1, kRunsOn, 1, 1);
    } else if (rule.recipe == "treefruit" && rule.frames == 2) {
        // Cel 0 ripe, cel 1 overripe: a ripe fruit fades into it before it
        // falls.
        anims = AnimXml(0, kRunsOn, 0, 0) + AnimXml(1, kRunsOn, 1, 1);
    } else if (rule.recipe == "treeflower") {
        // One step per opening cel; the last step lets the petals fall and
        // holds the calyx.
        for (int step = 0; step + 2 < rule.frames; ++step) {
            anims += AnimXml(step, kRunsOn, step, step);
        }
        if (rule.frames >= 2) {
            anims += AnimXml(rule.frames - 2, kOnce, rule.frames - 2, rule.frames - 1);
        }
    }
    float x = 0, y = 0;
    const bool pivoted = TreePivot(name, rule, x, y);
    if (!pivoted && anims.empty()) {
        return "";
    }
    std::string head = "    <Image image_id=\"" + name + "\"";
    if (pivoted) {
        head += " img_off_x=\"" + Num(x) + "\" img_off_y=\"" + Num(y) + "\"";
    }
    return anims.empty() ? head + " />\n" : head + ">\n" + anims + "    </Image>\n";
}

std::string TreePhaseFile(const std::string& kindName, int phase) {
    return kindName + "_" + std::to_string(phase) + ".xml";
}

bool MakeGardenTrees(OutputFolder& output, const CatalogNames& names, const PictureTable& pictures,
                     std::vector<GrownTree>& trees, std::string& error) {
    const std::vector<TreeKind>& kinds = GardenTreeKinds();
    TemplateTable templates;
    std::vector<std::string> order;
    // The special flower and its fruit are defined once, with the first kind;
    // every kind's fruiting phases show them on one young branch.
    templates.AddFixed(kinds.front().name, kFruitingPhase, kFlower, kSpecialFlowerTemplate,
                       kSpecialFlowerPicture);
    templates.AddFixed(kinds.front().name, kFruitingPhase, kFruit, kSpecialFruitTemplate,
                       kSpecialFruitPicture);
    std::string treesXml = "<?xml version=\"1.0\" ?>\n<Trees>\n";
    for (size_t k = 0; k < kinds.size(); ++k) {
        order.push_back(kinds[k].name);
        TreePlanner plan(kinds[k], static_cast<int>(k), names, pictures, templates);
        trees.push_back({kinds[k].name, {}});
        for (int phase = 0; phase < kTreePhases; ++phase) {
            trees.back().phases.emplace_back();
            TreeNode& root = trees.back().phases.back();
            if (!plan.Build(phase, root)) {
                error = plan.Error();
                return false;
            }
            if (!output.Write("data/trees/" + TreePhaseFile(kinds[k].name, phase),
                              PhaseXml(root))) {
                error = output.Error();
                return false;
            }
        }
        treesXml += KindXml(kinds[k], static_cast<int>(k), plan);
    }
    treesXml += "</Trees>\n";
    if (!output.Write("properties/tree_shapes.xml", templates.Xml(order)) ||
        !output.Write("properties/trees.xml", treesXml)) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
