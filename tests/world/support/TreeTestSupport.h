#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LevelMgrTestSupport.h"
#include "render/Color.h"
#include "render/MemoryImage.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/tree/TreeTimers.h"
#include "world/visuals/TImgMgr.h"

namespace TreeTest {

using Lumo::Color;
using Lumo::tshape;

// The fixture folder of the small test tree: "properties" and "data/trees".
inline std::string TreeFixtureRoot() {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/world/trees";
}

// The fixture tree's pictures, drawn in memory: one solid cel per colour,
// the cels stacked in rows.
class TreePictures {
public:
    TreePictures() {
        const Color bark(112, 72, 34, 255);
        Add("fx_trunk0", 8, 40, {bark});
        Add("fx_trunk1", 10, 58, {bark});
        Add("fx_trunk2", 12, 76, {bark});
        Add("fx_trunk3", 14, 94, {bark});
        Add("fx_branch", 4, 30, {Color(134, 88, 44, 255), Color(120, 110, 92, 255)});
        Add("fx_leaf", 10, 6, {Color(62, 160, 52, 255), Color(176, 140, 52, 255)});
        Add("golden_leaf", 10, 6, {Color(232, 190, 40, 255), Color(150, 120, 40, 255)});
        Add("money_leaf", 10, 6, {Color(40, 140, 60, 255), Color(90, 100, 60, 255)});
        Add("fx_bud", 4, 4, {Color(150, 212, 120, 255)});
        Add("fx_flower", 6, 6,
            {Color(250, 222, 232, 255), Color(250, 190, 210, 255), Color(255, 160, 190, 255)});
        Add("fx_fruit", 8, 8, {Color(204, 32, 30, 255)});
        Add("diamond", 8, 8, {Color(120, 200, 255, 255)});
        Add("wad", 8, 8, {Color(60, 120, 60, 255)});
    }

    Lumo::Image* Find(const std::string& name) const {
        auto found = mPictures.find(name);
        return found != mPictures.end() ? found->second.get() : nullptr;
    }
    std::string NameOf(const Lumo::Image* image) const {
        for (const auto& [name, picture] : mPictures) {
            if (picture.get() == image) {
                return name;
            }
        }
        return std::string();
    }

private:
    void Add(const std::string& name, int width, int celHeight, const std::vector<Color>& cels) {
        auto picture = std::make_unique<Lumo::MemoryImage>();
        picture->SetSize(width, celHeight * static_cast<int>(cels.size()));
        for (size_t i = 0; i < cels.size(); ++i) {
            picture->FillRect(Lumo::Rect(0, static_cast<int>(i) * celHeight, width, celHeight),
                              cels[i], 0);
        }
        picture->mNumRows = static_cast<int>(cels.size());
        mPictures[name] = std::move(picture);
    }

    std::map<std::string, std::unique_ptr<Lumo::MemoryImage>> mPictures;
};

// Everything a tree needs around it, working in the fixture tree folder:
// the animation manager, the image catalogue with the fixture pictures and
// the shape manager with the fixture's templates and kinds.
class TreeWorld {
public:
    // In another folder laid out as the fixture's.
    explicit TreeWorld(const std::string& root = TreeFixtureRoot())
        : folder(root),
          catalogue([this](const std::string& name) { return pictures.Find(name); },
                    [this](const Lumo::Image* image) { return pictures.NameOf(image); }) {
        ok = folder.Ok() && catalogue.LoadFrom("properties/images.xml") &&
             shapes.LoadTreeShapes() && shapes.LoadTrees(Lumo::TShapeMgr::GetTreesXmlPath());
    }

    // An unregistered shape of the template.
    tshape* Make(int templateId) {
        return shapes.MakeShape(shapes.FindTemplate(templateId), false);
    }
    // A shape of the template appended to the parent.
    tshape* Add(int templateId, tshape* parent, int id = 0) {
        tshape* shape = Make(templateId);
        shape->set_id(id);
        Lumo::tnode_::append_child(shape, parent);
        return shape;
    }

    LevelMgrTest::InSceneFolder folder;
    TreePictures pictures;
    Lumo::TNodeAffMgr affectors;
    Lumo::TImgMgr catalogue;
    Lumo::TShapeMgr shapes;
    bool ok = false;
};

// The fixture's templates by kind.
constexpr int kTrunk0 = 100;
constexpr int kBranch0 = 110;
constexpr int kBranch1 = 111;
constexpr int kLeaf = 120;
constexpr int kBud = 130;
constexpr int kSpecialFlower = 8;
constexpr int kFlower = 140;
constexpr int kFruit = 150;

// Logs every tree event as "name id" (the shape's id, -1 for the tree's own
// events), with the time the harness sets in front when it sets one.
class EventRecorder : public Lumo::tree_listener {
public:
    void on_climate_changed(Lumo::tree*, bool comfortable) override {
        Log(comfortable ? "climate_changed 1" : "climate_changed 0", nullptr);
    }
    void on_too_dry(Lumo::tree*) override { Log("too_dry", nullptr); }
    void on_too_cold(Lumo::tree*) override { Log("too_cold", nullptr); }
    void on_too_wet(Lumo::tree*) override { Log("too_wet", nullptr); }
    void on_too_hot(Lumo::tree*) override { Log("too_hot", nullptr); }
    void on_near_wet_min(Lumo::tree*) override { Log("near_wet_min", nullptr); }
    void on_near_temp_min(Lumo::tree*) override { Log("near_temp_min", nullptr); }
    void on_near_wet_max(Lumo::tree*) override { Log("near_wet_max", nullptr); }
    void on_near_temp_max(Lumo::tree*) override { Log("near_temp_max", nullptr); }
    void on_leaf_withered(tshape* s) override { Log("leaf_withered", s); }
    void on_leaf_torn_off(tshape* s) override { Log("leaf_torn_off", s); }
    void on_branch_torn_off(tshape* s) override { Log("branch_torn_off", s); }
    void on_branch_withered(tshape* s) override { Log("branch_withered", s); }
    void on_withered_branch_left(tshape* s) override { Log("withered_branch_left", s); }
    void on_flower_appeared(tshape* s) override { Log("flower_appeared", s); }
    void on_flower_grew(tshape* s) override { Log("flower_grew", s); }
    void on_fruit_appeared(tshape* s) override { Log("fruit_appeared", s); }
    void on_fruit_ripe(tshape* s) override { Log("fruit_ripe", s); }
    void on_fruit_falling(tshape* s) override { Log("fruit_falling", s); }
    void on_fruit_landed(tshape* s) override { Log("fruit_landed", s); }
    void on_fruit_rotted(tshape* s) override { Log("fruit_rotted", s); }
    void on_branch_restored(tshape* s) override { Log("branch_restored", s); }

    // How many events of the name were logged.
    int Count(const std::string& name) const {
        int count = 0;
        for (const Entry& e : entries) {
            count += e.name == name ? 1 : 0;
        }
        return count;
    }
    // The time of the first event of the name at or after the time; -1 for none.
    double First(const std::string& name, double from = 0.0) const {
        for (const Entry& e : entries) {
            if (e.name == name && e.time >= from) {
                return e.time;
            }
        }
        return -1.0;
    }

    struct Entry {
        double time;
        std::string name;
        int id;
    };
    std::vector<Entry> entries;
    double now = 0.0;

private:
    void Log(const char* name, const tshape* shape) {
        entries.push_back({now, name, shape != nullptr ? shape->get_id() : -1});
    }
};

}  // namespace TreeTest
