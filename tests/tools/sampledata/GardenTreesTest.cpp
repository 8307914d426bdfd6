/*
 * Checks the generated tree data: templates from tree_shapes.xml, the tree kinds that TShapeMgr
 * reads from trees.xml, the four phase files of each kind, and the cel and animation tables. SetUp
 * must run first. It loads the name catalogue and the kinds, then fills mTemplates, which KindOf
 * and every fixture test read. Phase files go through the game's HierarchyFile and are flattened
 * depth first into PhaseShape records that carry their parent's id. The phase test compares each
 * phase with the one before it, so shapes keep their ids and parents as the tree grows. The
 * contact-sheet test needs no fixture and reads only a generated picture.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "render/imagelib/PictureLoader.h"
#include "world/scene/HierarchyFile.h"
#include "world/tree/TShapeMgr.h"

namespace {

// Initialised during static initialisation, before any test runs, so Inputs() must already answer
// at that time.
const std::string kTreeInputs = SampleTest::Inputs();
const char* const kKinds[] = {"Apple-tree",  "Cherry-tree", "Pear-tree",
                              "Orange-tree", "Wine-tree",   "Fenwold-tree"};
constexpr int kPhases = 4;
// The values index kGroups: kTrunk (0) reads "Trunks", and so on up to kFruit (5), which reads
// "Fruits". Reordering either list alone gives templates the wrong kind.
enum { kTrunk, kBranch, kLeaf, kBud, kFlower, kFruit };
const char* const kGroups[] = {"Trunks",      "Branches",     "Leafs",
                               "LeafOvaries", "FruitOvaries", "Fruits"};

// -1 marks a field that was never filled, as in an entry that operator[] creates for an unknown
// id.
struct TemplateInfo {
    std::string tree, image;
    int phase = -1, kind = -1;
};

// One shape of a phase file as the hierarchy reader hands it over.
struct PhaseShape {
    // parentId stays -1 only for the root shape, because Collect starts with -1.
    int id = 0, templateId = 0, parentId = -1;
    // The zeros are never seen in practice, because Collect fills 1 whenever the attribute is
    // absent.
    float scaleX = 0, scaleY = 0;
};

// Both a missing attribute and non-numeric text give 0, so a shape without an id cannot be told
// apart from id 0.
int IntOf(const TiXmlElement* e, const char* name) {
    const char* value = e->Attribute(name);
    return value == nullptr ? 0 : std::atoi(value);
}

float FloatOf(const TiXmlElement* e, const char* name, float fallback) {
    const char* value = e->Attribute(name);
    return value == nullptr ? fallback : static_cast<float>(std::atof(value));
}

// The sample set the build generated.
class GardenTreesTest : public SampleTest::GeneratedSetTest {
protected:
    // The catalogue and kinds load before ReadTemplates. An ASSERT failing here stops SetUp, and
    // the test body then runs with whatever has been loaded so far.
    void SetUp() override {
        ASSERT_TRUE(mNames.Load(kTreeInputs + "/catalog/names.txt"));
        ASSERT_TRUE(mKinds.LoadTrees(Path("properties/trees.xml")));
        ReadTemplates();
    }

    // Every template of properties/tree_shapes.xml by id; a second use of an
    // id is recorded as a clash.
    void ReadTemplates() {
        TiXmlDocument doc(Path("properties/tree_shapes.xml").c_str());
        ASSERT_TRUE(doc.LoadFile());
        const TiXmlElement* root = doc.FirstChildElement("TreeShapes");
        ASSERT_NE(root, nullptr);
        for (const TiXmlElement* tree = root->FirstChildElement("Tree"); tree != nullptr;
             tree = tree->NextSiblingElement("Tree")) {
            for (const TiXmlElement* phase = tree->FirstChildElement("Phase"); phase != nullptr;
                 phase = phase->NextSiblingElement("Phase")) {
                // Each group element is looked up by its kind's name. A phase that lacks a group
                // simply adds no templates of that kind.
                for (int kind = kTrunk; kind <= kFruit; ++kind) {
                    const TiXmlElement* group = phase->FirstChildElement(kGroups[kind]);
                    for (const TiXmlElement* t =
                             group == nullptr ? nullptr : group->FirstChildElement("TreeShape");
                         t != nullptr; t = t->NextSiblingElement("TreeShape")) {
                        const int id = IntOf(t, "id");
                        // The clash is recorded before the assignment below overwrites the entry,
                        // so the map keeps the later template for a duplicated id.
                        if (mTemplates.count(id) != 0) {
                            mClashes.push_back(id);
                        }
                        // The phase comes from the Phase element's own id attribute, not from its
                        // position in the file, and tests check that it is in 0..3.
                        mTemplates[id] = {tree->Attribute("id"), t->Attribute("image_id"),
                                          IntOf(phase, "id"), kind};
                    }
                }
            }
        }
    }

    // The shapes of a phase file read through the game's hierarchy reader,
    // depth first, each with its parent's id.
    std::vector<PhaseShape> ReadPhase(const std::string& file) {
        std::vector<PhaseShape> shapes;
        Lumo::HierarchyFile hierarchy;
        EXPECT_TRUE(hierarchy.Load(Path("data/trees/" + file))) << file;
        // Only FirstShape is walked below, so any extra top shapes are left out of the list; this
        // expectation reports them.
        EXPECT_EQ(hierarchy.TopShapes().size(), 1u) << file;
        if (hierarchy.FirstShape() != nullptr) {
            Collect(hierarchy.FirstShape(), -1, shapes);
        }
        return shapes;
    }

    // Pre-order: a shape is pushed before its children, so out.front() is always the root and
    // every parent comes before its children.
    static void Collect(const TiXmlElement* shape, int parentId, std::vector<PhaseShape>& out) {
        PhaseShape s;
        s.id = IntOf(shape, "id");
        s.templateId = IntOf(shape, "template_id");
        s.parentId = parentId;
        s.scaleX = FloatOf(shape, "scale_x", 1);
        s.scaleY = FloatOf(shape, "scale_y", 1);
        out.push_back(s);
        for (const TiXmlElement* child : Lumo::HierarchyFile::ChildShapes(shape)) {
            Collect(child, s.id, out);
        }
    }

    // Returns -1 for a template id that tree_shapes.xml lacks. The phase test asserts against that
    // value before using the kind.
    int KindOf(const PhaseShape& s) const {
        const auto t = mTemplates.find(s.templateId);
        return t == mTemplates.end() ? -1 : t->second.kind;
    }

    SampleData::CatalogNames mNames;
    Lumo::TShapeMgr mKinds;
    std::map<int, TemplateInfo> mTemplates;
    std::vector<int> mClashes;
};

TEST_F(GardenTreesTest, TemplatesAreUniqueNameCataloguePicturesAndHoldOneSpecialFlower) {
    // gtest builds the streamed message only on failure, so front() is read only when mClashes has
    // an entry.
    EXPECT_TRUE(mClashes.empty()) << "template id " << mClashes.front() << " used twice";
    std::set<std::string> trees;
    for (const auto& t : mTemplates) {
        EXPECT_GE(mNames.Find(t.second.image), 0) << t.first << " shows " << t.second.image;
        EXPECT_TRUE(t.second.phase >= 0 && t.second.phase < kPhases) << t.first;
        trees.insert(t.second.tree);
    }
    EXPECT_EQ(trees, std::set<std::string>(std::begin(kKinds), std::end(kKinds)));
    // Checked first because mTemplates[8] below would otherwise insert a default entry and compare
    // its empty image.
    ASSERT_EQ(mTemplates.count(8), 1u);
    EXPECT_EQ(mTemplates[8].image, "special_frovary_0_0");
    EXPECT_EQ(mTemplates[8].kind, kFlower);
    int specialFruits = 0;
    for (const auto& t : mTemplates) {
        // The bool adds 1 for each match, so a special fruit template listed twice yields 2 and
        // fails.
        specialFruits += t.second.image == "special_fr_0_0" && t.second.kind == kFruit;
    }
    EXPECT_EQ(specialFruits, 1);
}

TEST_F(GardenTreesTest, KindsGrowInFourPhasesFruitFromTheThirdAndPriceTheirFruit) {
    for (const char* name : kKinds) {
        SCOPED_TRACE(name);
        const Lumo::TreeDesc kind = mKinds.GetTreeKind(name);
        ASSERT_EQ(kind.name, name);
        EXPECT_EQ(kind.tree_templ, name);
        EXPECT_EQ(kind.fruiting_start_phase_idx, 2);
        EXPECT_FLOAT_EQ(kind.grow_delay, 3);
        EXPECT_FLOAT_EQ(kind.flowers_grow_period, 2);
        EXPECT_FLOAT_EQ(kind.fruits_grow_period, 4);
        EXPECT_FLOAT_EQ(kind.wither_leafs_period, 12);
        EXPECT_FLOAT_EQ(kind.wither_branches_period, 8);
        EXPECT_FLOAT_EQ(kind.tear_off_branches_period, 8);
        // Limits leave room on both sides: no level starts a tree at its edge.
        EXPECT_TRUE(kind.wet_min >= 0.15f && kind.wet_min <= 0.3f) << kind.wet_min;
        EXPECT_TRUE(kind.wet_max >= 0.7f && kind.wet_max <= 0.85f) << kind.wet_max;
        EXPECT_TRUE(kind.temp_min >= 0.15f && kind.temp_min <= 0.3f) << kind.temp_min;
        EXPECT_TRUE(kind.temp_max >= 0.7f && kind.temp_max <= 0.85f) << kind.temp_max;
        ASSERT_EQ(kind.phase_files.size(), static_cast<size_t>(kPhases));
        for (int phase = 0; phase < kPhases; ++phase) {
            // For example, phase 2 of "Apple-tree" must be "Apple-tree_2.xml".
            EXPECT_EQ(kind.phase_files[phase],
                      std::string(name) + "_" + std::to_string(phase) + ".xml");
        }

        // Every fruit picture the kind's phases hang, and the special ones,
        // has a price that falls from the branch to the fall to the ground.
        std::set<std::string> fruits = {"diamond", "wad"};
        for (int phase = 0; phase < kPhases; ++phase) {
            for (const PhaseShape& s : ReadPhase(kind.phase_files[phase])) {
                if (KindOf(s) == kFruit) {
                    fruits.insert(mTemplates[s.templateId].image);
                }
            }
        }
        EXPECT_GE(fruits.size(), 4u);
        for (const std::string& fruit : fruits) {
            EXPECT_GE(mNames.Find(fruit), 0) << fruit;
            // Lists 0, 1 and 2 are the branch, fall and ground prices, and each must be strictly
            // lower than the one before. For example, 30, 20, 10 passes, while 30, 30, 10 fails.
            const int onBranch = kind.GetCost(0, fruit), onFall = kind.GetCost(1, fruit),
                      onGround = kind.GetCost(2, fruit);
            // Each cost list must name the fruit exactly once. A duplicate entry would leave
            // GetCost's choice between the two unchecked.
            for (int list = 0; list < Lumo::TreeDesc::kCostLists; ++list) {
                int listed = 0;
                for (const Lumo::TreeCost& cost : kind.costs[list]) {
                    listed += cost.name == fruit;
                }
                EXPECT_EQ(listed, 1) << fruit << " in cost list " << list;
            }
            EXPECT_TRUE(onBranch > onFall && onFall > onGround && onGround > 0)
                << fruit << ": " << onBranch << " " << onFall << " " << onGround;
        }
    }
}

TEST_F(GardenTreesTest, PhaseFilesGrowOneTreeWhoseShapesKeepTheirIds) {
    for (const char* name : kKinds) {
        const Lumo::TreeDesc kind = mKinds.GetTreeKind(name);
        ASSERT_EQ(kind.phase_files.size(), static_cast<size_t>(kPhases)) << name;
        std::map<int, int> previousParents;  // id -> parent id of the phase before
        std::map<int, int> previousKinds;
        // Starting at 0 makes the growth check below also demand at least one branch in phase 0.
        int previousBranches = 0;
        for (int phase = 0; phase < kPhases; ++phase) {
            SCOPED_TRACE(std::string(name) + " phase " + std::to_string(phase));
            const std::vector<PhaseShape> shapes = ReadPhase(kind.phase_files[phase]);
            ASSERT_FALSE(shapes.empty());
            // front() is the root because Collect works in pre-order.
            EXPECT_EQ(KindOf(shapes.front()), kTrunk);
            std::map<int, int> parents, kinds;
            std::map<int, std::map<int, int>> childKinds;  // parent id -> kind -> count
            std::map<int, int> specialFlowerParents;
            for (const PhaseShape& s : shapes) {
                const int partKind = KindOf(s);
                ASSERT_GE(partKind, 0) << "shape " << s.id << ": no template " << s.templateId;
                // Tested before the maps are written, so the second use of an id is the one
                // reported.
                EXPECT_EQ(kinds.count(s.id), 0u) << "id " << s.id << " used twice";
                parents[s.id] = s.parentId;
                kinds[s.id] = partKind;
                // The root's parentId is -1, so it counts as nobody's child.
                if (s.parentId >= 0) {
                    ++childKinds[s.parentId][partKind];
                }
                // Full size, so leaves and buds count as ready and branches
                // can wither.
                EXPECT_FLOAT_EQ(s.scaleX, 1) << s.id;
                EXPECT_FLOAT_EQ(s.scaleY, 1) << s.id;
                // Trunk and branch templates must belong to this kind and this phase. Leaves,
                // buds, flowers and fruit may use templates of any tree or phase.
                if (partKind <= kBranch) {
                    EXPECT_EQ(mTemplates[s.templateId].phase, phase) << s.id;
                    EXPECT_EQ(mTemplates[s.templateId].tree, name) << s.id;
                }
                // Template 8 is the special flower, as the first test requires. This map counts
                // the parents it hangs on.
                if (s.templateId == 8) {
                    specialFlowerParents[s.parentId] += 1;
                }
            }
            int branches = 0;
            for (const auto& shape : kinds) {
                const int id = shape.first;
                if (shape.second == kBranch) {
                    ++branches;
                    // Something grows on every branch; every leaf has its bud.
                    EXPECT_GT(childKinds[id][kLeaf], 0) << "branch " << id;
                    EXPECT_EQ(childKinds[id][kLeaf], childKinds[id][kBud]) << "branch " << id;
                    EXPECT_EQ(childKinds[id][kFlower], phase >= 2 ? 1 : 0) << "branch " << id;
                    EXPECT_EQ(childKinds[id][kFruit], childKinds[id][kFlower]) << "branch " << id;
                }
                // kLeaf and every kind after it (bud, flower, fruit) must hang directly on a
                // branch. The root is a trunk, so its -1 parent is never looked up here.
                if (shape.second >= kLeaf) {
                    EXPECT_EQ(kinds[parents[id]], kBranch) << id << " hangs on " << parents[id];
                }
                // What the phase before had stays, under the same parent.
                if (previousParents.count(id) == 0) {
                    continue;
                }
                EXPECT_EQ(previousParents[id], parents[id]) << id;
                EXPECT_EQ(previousKinds[id], shape.second) << id;
            }
            // Checks the other direction: no id of the previous phase may be missing now.
            for (const auto& earlier : previousKinds) {
                EXPECT_EQ(kinds.count(earlier.first), 1u) << earlier.first << " is gone";
            }
            // This counts distinct parents. Two special flowers on one branch are instead caught
            // by the one-flower-per-branch check above.
            EXPECT_EQ(specialFlowerParents.size(), phase >= 2 ? 1u : 0u);
            // Strictly more branches each phase, so the counts from phase 0 to phase 3 form a
            // rising sequence.
            EXPECT_GT(branches, previousBranches);
            if (phase == 0) {
                EXPECT_GE(branches, 1);
            }
            if (phase == kPhases - 1) {
                EXPECT_TRUE(branches >= 8 && branches <= 12) << branches;
            }
            // Carried forward so that the next phase is compared with this one only.
            previousBranches = branches;
            previousParents = parents;
            previousKinds = kinds;
        }
    }
}

TEST_F(GardenTreesTest, TreePicturesShowHealthyWitheredAndOpeningCels) {
    // Cels per picture from the manifest.
    TiXmlDocument manifest(Path("properties/resources.xml").c_str());
    ASSERT_TRUE(manifest.LoadFile());
    std::map<std::string, int> cels;
    for (const TiXmlElement* group = manifest.RootElement()->FirstChildElement("Resources");
         group != nullptr; group = group->NextSiblingElement("Resources")) {
        for (const TiXmlElement* image = group->FirstChildElement("Image"); image != nullptr;
             image = image->NextSiblingElement("Image")) {
            // An image without cols is a single cel.
            cels[image->Attribute("id")] = image->Attribute("cols") ? IntOf(image, "cols") : 1;
        }
    }
    TiXmlDocument images(Path("properties/images.xml").c_str());
    ASSERT_TRUE(images.LoadFile());
    std::map<std::string, std::vector<std::pair<int, int>>> anims;
    std::set<std::string> entries;
    for (const TiXmlElement* image = images.FirstChildElement("Images")->FirstChildElement("Image");
         image != nullptr; image = image->NextSiblingElement("Image")) {
        entries.insert(image->Attribute("image_id"));
        auto& list = anims[image->Attribute("image_id")];
        for (const TiXmlElement* anim = image->FirstChildElement("Anim"); anim != nullptr;
             anim = anim->NextSiblingElement("Anim")) {
            // Anim ids must run 0, 1, 2 in file order, matching each animation's index in the
            // list.
            EXPECT_EQ(IntOf(anim, "id"), static_cast<int>(list.size()));
            list.emplace_back(IntOf(anim, "start"), IntOf(anim, "end"));
        }
    }
    // Animation 0 shows cel 0, the healthy one, and animation 1 shows cel 1, the withered one.
    const std::vector<std::pair<int, int>> healthyThenWithered = {{0, 0}, {1, 1}};
    // A golden or money leaf takes a leaf's place and withers like one.
    for (const char* bonus : {"golden_leaf", "money_leaf"}) {
        // operator[] yields 0 for a picture that the manifest lacks, so a missing picture fails
        // here instead of being skipped.
        EXPECT_EQ(cels[bonus], 2) << bonus;
        EXPECT_EQ(anims[bonus], healthyThenWithered) << bonus;
    }
    for (const auto& t : mTemplates) {
        const std::string& image = t.second.image;
        SCOPED_TRACE(image);
        EXPECT_EQ(entries.count(image), 1u);
        // Branch and leaf pictures must each be two-cel strips with the healthy-then-withered
        // animations.
        if (t.second.kind == kBranch || t.second.kind == kLeaf) {
            EXPECT_EQ(cels[image], 2);
            EXPECT_EQ(anims[image], healthyThenWithered);
        }
        if (t.second.kind == kFlower) {
            // One animation per opening step, each within the strip.
            EXPECT_GE(anims[image].size(), 3u);
            // For example, in a 5-cel strip the range 2..4 passes, while 3..5 fails because cel 5
            // lies past the strip.
            for (const auto& range : anims[image]) {
                EXPECT_LE(range.first, range.second);
                EXPECT_LT(range.second, cels[image]);
            }
        }
    }
}

// With a contact sheet the generator also draws every kind in its four
// phases as whole trees (the build's run writes one): a trunk stands at the
// foot of each phase's picture, and the later phases spread wider than the
// sapling.
TEST(GardenTreePicturesTest, TheContactSheetShowsEveryKindGrowingPhaseByPhase) {
    const std::string prefix = SampleTest::ContactSheet();
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        const auto picture = ImageLib::LoadPicture(prefix + "_tree_" + kind + ".png");
        ASSERT_NE(picture, nullptr);
        const int width = picture->GetWidth(), height = picture->GetHeight();
        // The sheet must split into four equal cells, one per phase.
        ASSERT_EQ(width % kPhases, 0);
        const int cell = width / kPhases;
        const uint32_t* px = picture->GetPixels();
        // The backdrop is the same across a row, as at each cell's left edge.
        const auto isTree = [&](int x, int y) {
            // The pixel is compared in RGB, ignoring alpha, with the cell's left-edge pixel in the
            // same row. With cell 200, x 530 compares with x 400. A tree pixel that matches the
            // backdrop colour is not counted.
            return (px[y * width + x] & 0xFFFFFF) != (px[y * width + x / cell * cell] & 0xFFFFFF);
        };
        std::vector<int> spread;
        for (int phase = 0; phase < kPhases; ++phase) {
            // The trunk's foot, just above the picture's bottom edge.
            const int foot = phase * cell + cell / 2;
            EXPECT_TRUE(isTree(foot, height - 20)) << "phase " << phase;
            // How far the tree reaches across, one third of the way up.
            int left = foot, right = foot;
            for (int x = phase * cell; x < (phase + 1) * cell; ++x) {
                // Two thirds of the way down from the top, which is one third up from the bottom.
                if (isTree(x, height * 2 / 3)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            spread.push_back(right - left);
        }
        // Only the sapling and the last phase are compared; the middle phases may be of any width.
        EXPECT_LT(spread.front(), spread.back());
    }
}

}  // namespace
