#pragma once

// The headless run of one tree as a level runs it: standing at (400, 500) as
// a tree item places it, bare as at level start, the random tables filled
// with 1234. Every 0.01 s update runs the climate check, the tree and the
// node animations; a gardener opens every bud a player could open once a
// second; a recorder logs every event. The wetness is 0.5 for the good
// seconds, then 0.1 for the dry ones; at the picture second the tree is drawn
// shape by shape in kind order into memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../render/display/GoldenCompare.h"
#include "TreeTestSupport.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/toolkit/RandomTable.h"

namespace TreeTest {

using Lumo::LumoVector2;
using Lumo::tree;

constexpr int kUpdatesPerSecond = 100;
inline const LumoVector2 kTreePlace(400.0f, 500.0f);

// The level start: every phase root hidden, the trunk shown, and the leaves,
// flowers and fruit of phase roots and trunk hidden.
inline void MakeBare(tree& apple) {
    std::vector<tshape*> roots{apple.get_trunk()};
    for (int phase = 0; phase < apple.get_phase_count(); ++phase) {
        apple.get_phase_root(phase)->set_alpha(0.0f);
        roots.push_back(apple.get_phase_root(phase));
    }
    apple.get_trunk()->set_alpha(1.0f);
    for (tshape* root : roots) {
        std::vector<tshape*> shapes;
        tshape::collect_all(root, shapes);
        for (tshape* shape : shapes) {
            const int kind = shape->get_kind();
            if (kind == tshape::kLeaf || kind == tshape::kFlower || kind == tshape::kFruit) {
                shape->set_alpha(0.0f);
            }
        }
    }
}

// Opens every bud that shows and is ready, as a player clicking them would.
inline void OpenBuds(tree& apple) {
    std::vector<tshape*> buds;
    tshape::collect_ready_buds(apple.get_trunk(), buds);
    for (tshape* bud : buds) {
        if (bud->is_clickable() && !bud->is_grown()) {
            bud->grow();
        }
    }
}

// The shapes of the shown phase root and of the trunk, grouped by kind:
// trunk first, fruit last.
inline void DrawTree(tree& apple, Lumo::Graphics& graphics) {
    std::vector<tshape*> shapes;
    for (tshape* root : {apple.get_phase_root(apple.get_current_phase()),
                         static_cast<tshape*>(apple.get_trunk())}) {
        if (root != nullptr && root->get_world_alpha() > 1e-6f) {
            tshape::collect_all(root, shapes);
        }
    }
    for (int kind = tshape::kTrunk; kind <= tshape::kFruit; ++kind) {
        for (tshape* shape : shapes) {
            if (shape->get_kind() == kind) {
                shape->draw(graphics);
            }
        }
    }
}

struct OrchardPlan {
    int goodSeconds = 120;
    int drySeconds = 30;
    int pictureSecond = 60;  // 0: no picture
    // Looks at the tree after every update, with the run's time in seconds.
    std::function<void(tree&, double)> watch;
};

struct OrchardRun {
    std::vector<EventRecorder::Entry> events;
    double phaseThreeAt = -1.0;
    std::vector<uint32_t> picture;
    bool regrown = false;
};

// World: a TreeWorld or anything else with shapes, affectors and ok.
template <typename World>
OrchardRun RunOrchard(const char* kindName, const OrchardPlan& plan = OrchardPlan()) {
    OrchardRun run;
    Lumo::RandomTable::Fill(1234);
    World world;
    EXPECT_TRUE(world.ok);
    std::unique_ptr<tree> apple(world.shapes.CreateTree(kindName));
    EXPECT_NE(apple, nullptr);
    if (apple == nullptr) {
        return run;
    }
    EventRecorder recorder;
    apple->set_listener(&recorder);
    MakeBare(*apple);

    const int total = (plan.goodSeconds + plan.drySeconds) * kUpdatesPerSecond;
    int tornBranch = -1;
    for (int update = 1; update <= total; ++update) {
        recorder.now = update / static_cast<double>(kUpdatesPerSecond);
        const float wetness = update <= plan.goodSeconds * kUpdatesPerSecond ? 0.5f : 0.1f;
        apple->check_climate(wetness, 0.5f);
        for (int phase = 0; phase < apple->get_phase_count(); ++phase) {
            apple->get_phase_root(phase)->set_position_2d(kTreePlace);
        }
        apple->get_trunk()->set_position_2d(kTreePlace);
        apple->update(0.01f);
        world.affectors.Update(0.01f);
        if (update % kUpdatesPerSecond == 0) {
            OpenBuds(*apple);
        }
        if (plan.watch) {
            plan.watch(*apple, recorder.now);
        }
        if (run.phaseThreeAt < 0.0 && apple->get_trunk()->get_phase() >= 3) {
            run.phaseThreeAt = recorder.now;
        }
        if (tornBranch < 0 && recorder.Count("branch_torn_off") > 0) {
            for (const EventRecorder::Entry& e : recorder.entries) {
                tornBranch = e.name == "branch_torn_off" ? e.id : tornBranch;
            }
            std::vector<tshape*> sameId;
            tshape::collect_by_id(apple->get_trunk(), tornBranch, sameId);
            for (tshape* shape : sameId) {
                run.regrown = run.regrown || (!shape->Has(tshape::kDetached) &&
                                              shape->get_phase() == apple->first_phase_of(shape));
            }
        }
        if (update == plan.pictureSecond * kUpdatesPerSecond) {
            Lumo::MemoryImage canvas;
            canvas.SetSize(LumoTest::kGoldenWidth, LumoTest::kGoldenHeight);
            canvas.FillRect(Lumo::Rect(0, 0, LumoTest::kGoldenWidth, LumoTest::kGoldenHeight),
                            Lumo::Color(200, 226, 240, 255), 0);
            Lumo::Graphics graphics(&canvas);
            DrawTree(*apple, graphics);
            run.picture.assign(
                canvas.AccessPixels(),
                canvas.AccessPixels() + LumoTest::kGoldenWidth * LumoTest::kGoldenHeight);
        }
    }
    run.events = recorder.entries;
    return run;
}

inline std::vector<std::string> Lines(const std::vector<EventRecorder::Entry>& events) {
    std::vector<std::string> lines;
    for (const EventRecorder::Entry& e : events) {
        char line[96];
        std::snprintf(line, sizeof line, "%.2f %s %d", e.time, e.name.c_str(), e.id);
        lines.push_back(line);
    }
    return lines;
}

inline double FirstAfter(const std::vector<EventRecorder::Entry>& events, const std::string& name,
                         double from) {
    for (const EventRecorder::Entry& e : events) {
        if (e.name == name && e.time > from) {
            return e.time;
        }
    }
    return -1.0;
}

inline int CountBetween(const std::vector<EventRecorder::Entry>& events, const std::string& name,
                        double from, double to) {
    int count = 0;
    for (const EventRecorder::Entry& e : events) {
        count += e.name == name && e.time > from && e.time <= to ? 1 : 0;
    }
    return count;
}

// The story every orchard run must tell: two runs log the same; in the good
// seconds the crown reaches phase 3 and a fruit lives its whole life; in the
// dry ones the tree hears "too dry" once, loses a leaf every quarter leaf
// period and a branch withers, falls and grows again; the picture matches
// the stored one.
inline void ExpectOrchardStory(const OrchardRun& first, const OrchardRun& second,
                               const std::string& goldenPath,
                               const OrchardPlan& plan = OrchardPlan()) {
    ASSERT_FALSE(first.events.empty());
    EXPECT_EQ(Lines(first.events), Lines(second.events));

    // A good climate: the crown grows and a fruit runs its whole life.
    const double good = plan.goodSeconds;
    EXPECT_GT(first.phaseThreeAt, 0.0);
    EXPECT_LE(first.phaseThreeAt, good);
    for (const char* event : {"flower_appeared", "flower_grew", "fruit_appeared", "fruit_ripe",
                              "fruit_falling", "fruit_landed", "fruit_rotted"}) {
        EXPECT_GT(CountBetween(first.events, event, 0.0, good), 0) << event;
    }
    const double landed = FirstAfter(first.events, "fruit_landed", 0.0);
    const double rotted = FirstAfter(first.events, "fruit_rotted", landed);
    EXPECT_GE(rotted - landed, 8.0 - 0.015);
    EXPECT_LE(rotted, good);
    EXPECT_EQ(CountBetween(first.events, "too_dry", 0.0, good), 0);

    // Then dry: told once; leaves wither every 3 s; a branch withers, falls
    // and grows again young.
    const double end = good + plan.drySeconds;
    EXPECT_EQ(CountBetween(first.events, "too_dry", good, end), 1);
    std::vector<double> withered;
    for (const EventRecorder::Entry& e : first.events) {
        if (e.name == "leaf_withered" && e.time > good) {
            withered.push_back(e.time);
        }
    }
    EXPECT_GE(withered.size(), 4u);
    for (size_t i = 1; i < withered.size(); ++i) {
        EXPECT_NEAR(withered[i] - withered[i - 1], 3.0, 0.05) << i;
    }
    EXPECT_GE(CountBetween(first.events, "branch_withered", good, end), 1);
    EXPECT_GE(CountBetween(first.events, "branch_torn_off", good, end), 1);
    EXPECT_TRUE(first.regrown);

    ASSERT_EQ(first.picture.size(), size_t{LumoTest::kGoldenWidth * LumoTest::kGoldenHeight});
    EXPECT_EQ(first.picture, second.picture);
    const std::vector<uint32_t> golden = LumoTest::LoadGolden(goldenPath, first.picture);
    ASSERT_EQ(golden.size(), first.picture.size());
    LumoTest::ExpectWithinTolerance(LumoTest::Compare(first.picture, golden));
}

}  // namespace TreeTest
