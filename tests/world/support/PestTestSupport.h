#pragma once

// A small garden for pest, device and weather tests: the fixture tree world,
// hand-built trees whose every shape is at hand, a tree roster over them and
// recorders of what the pests and devices report.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TreeTestSupport.h"
#include "world/pests/TPest.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TFruit.h"
#include "world/tree/TreeRoster.h"

namespace PestTest {

using Lumo::LumoVector2;
using Lumo::tree;
using Lumo::tshape;

// The trees of a test level, with the draw priority of each tree's item and
// the climate last handed to each.
class TestRoster : public Lumo::TreeRoster {
public:
    int GetTreeCount() const override { return static_cast<int>(trees.size()); }
    tree* GetTree(int i) const override { return trees[i]; }
    int GetTreeDrawPriority(const tree* owner) const override {
        auto found = priorities.find(owner);
        return found != priorities.end() ? found->second : 0;
    }
    void SetTreeClimate(int i, float wetness, float temperature) override {
        climate[i] = {wetness, temperature};
    }

    std::vector<tree*> trees;
    std::map<const tree*, int> priorities;
    std::map<int, std::pair<float, float>> climate;
};

// One hand-built tree standing at its place:
//   trunk -> branch A (50 up) -> leaves a1, a2, flower and fruit
//         -> branch B (100 up) -> branch C (50 right) -> leaf c1
struct SmallTree {
    std::unique_ptr<tree> owner;
    tshape* trunk = nullptr;
    tshape* branchA = nullptr;
    tshape* leafA1 = nullptr;
    tshape* leafA2 = nullptr;
    tshape* flower = nullptr;
    Lumo::tfruit* fruit = nullptr;
    tshape* branchB = nullptr;
    tshape* branchC = nullptr;
    tshape* leafC1 = nullptr;
};

// A grown, healthy, fully shown leaf.
inline void MakeGrownLeaf(tshape* leaf) {
    leaf->Set(tshape::kGrown, true);
    leaf->set_alpha(1.0f);
}

class Garden {
public:
    Garden() { Lumo::RandomTable::Fill(1234); }

    SmallTree& AddTree(const LumoVector2& place, int priority = 10) {
        auto built = std::make_unique<SmallTree>();
        SmallTree& t = *built;
        t.owner = std::make_unique<tree>(Lumo::TreeDesc());
        t.trunk = world.Make(TreeTest::kTrunk0);
        t.trunk->set_id(1);
        t.trunk->set_position_2d(place);
        t.branchA = Add(TreeTest::kBranch0, t.trunk, 2, LumoVector2(0.0f, -50.0f));
        t.leafA1 = Add(TreeTest::kLeaf, t.branchA, 3, LumoVector2(10.0f, -10.0f));
        t.leafA2 = Add(TreeTest::kLeaf, t.branchA, 4, LumoVector2(-10.0f, -20.0f));
        t.flower = Add(TreeTest::kFlower, t.branchA, 5, LumoVector2(0.0f, -30.0f));
        t.fruit = static_cast<Lumo::tfruit*>(
            Add(TreeTest::kFruit, t.branchA, 6, LumoVector2(0.0f, -30.0f)));
        t.branchB = Add(TreeTest::kBranch0, t.trunk, 7, LumoVector2(0.0f, -100.0f));
        t.branchC = Add(TreeTest::kBranch1, t.branchB, 8, LumoVector2(50.0f, 0.0f));
        t.leafC1 = Add(TreeTest::kLeaf, t.branchC, 9, LumoVector2(20.0f, 0.0f));
        t.owner->set_trunk(static_cast<Lumo::tbranch*>(t.trunk));
        std::vector<tshape*> shapes;
        tshape::collect_all(t.trunk, shapes);
        for (tshape* shape : shapes) {
            shape->set_tree(t.owner.get());
            shape->set_alpha(1.0f);
        }
        for (tshape* leaf : {t.leafA1, t.leafA2, t.leafC1}) {
            MakeGrownLeaf(leaf);
        }
        roster.trees.push_back(t.owner.get());
        roster.priorities[t.owner.get()] = priority;
        trees.push_back(std::move(built));
        return t;
    }

    // The fruit out on its branch, not yet ripe.
    static void GrowFruit(SmallTree& t) {
        static_cast<Lumo::tfruitovary*>(t.flower)->set_started(true);
        t.fruit->grow();
    }

    Lumo::PestDesc Kind(int type, float speed, float eatTime = 1.0f, float health = 3.0f) const {
        Lumo::PestDesc kind;
        kind.type = type;
        kind.name = "pest";
        kind.health = health;
        kind.move_speed = speed;
        kind.eat_time = eatTime;
        kind.images[0] = "fx_leaf";
        kind.images[4] = "fx_branch";
        return kind;
    }

    TreeTest::TreeWorld world;
    TestRoster roster;
    std::vector<std::unique_ptr<SmallTree>> trees;

private:
    tshape* Add(int templ, tshape* parent, int id, const LumoVector2& at) {
        tshape* shape = world.Add(templ, parent, id);
        shape->set_position_2d(at);
        return shape;
    }
};

// Every report of the pests, in order: "appeared", "left", "killed", "ate".
class PestLog : public Lumo::tpest_listener {
public:
    void on_pest_appeared(Lumo::tpest*) override { lines.push_back("appeared"); }
    void on_pest_left(Lumo::tpest*) override { lines.push_back("left"); }
    void on_pest_killed(Lumo::tpest*) override { lines.push_back("killed"); }
    void on_pest_ate(Lumo::tpest*) override { lines.push_back("ate"); }
    int Count(const std::string& line) const {
        int count = 0;
        for (const std::string& l : lines) {
            count += l == line ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> lines;
};

inline Lumo::titem_templ PestTemplate(const std::string& name = "pest") {
    return Lumo::titem_templ(Lumo::titem_templ::kPest, name);
}

}  // namespace PestTest
