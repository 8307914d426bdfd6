#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "WorldTestSupport.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"

// The headless check of the world's footing: a hierarchy file's nodes driven
// by a command queue (a delay, a blend and a pulse started by call commands, a
// jump) for 300 updates of 0.01 s after filling the random tables with 1234.
// Every 10 updates the log takes each node's world position, angle, alpha and
// draw scale. Two runs must log the same, and the last line must show the
// targets the queue aimed at.
namespace {

using Lumo::LumoVector2;
using WorldTest::TestNode;
using WorldTest::TestNodeMgr;

std::string FixturePath(const char* name) {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/world/" + name;
}

// Starts a jump of the node when the queue reaches it.
class JumpCmd : public AbstractCommand {
public:
    JumpCmd(Lumo::tnode_* node, LumoVector2 target, float height, float duration)
        : mNode(node), mTarget(target), mHeight(height), mDuration(duration) {}
    bool Update(float) override {
        return Lumo::TNodeAffMgr::GetInstance()->AddLocustJump(mNode, mTarget, mHeight,
                                                               mDuration) != nullptr;
    }
    const char* GetName() const override { return "JumpCmd"; }

private:
    Lumo::tnode_* mNode;
    LumoVector2 mTarget;
    float mHeight;
    float mDuration;
};

struct NodeState {
    LumoVector2 position;
    float angle;
    float alpha;
    LumoVector2 drawScale;
};

// Values closer to 0 than the last printed digit print as 0, not "-0.000".
double Printable(float value) {
    return std::fabs(value) < 0.0005f ? 0.0 : static_cast<double>(value);
}

std::string Describe(const std::vector<NodeState>& states) {
    std::string line;
    for (const NodeState& s : states) {
        char text[128];
        std::snprintf(text, sizeof text, "[%.1f %.1f %.3f %.3f %.3f %.3f]", Printable(s.position.x),
                      Printable(s.position.y), Printable(s.angle), Printable(s.alpha),
                      Printable(s.drawScale.x), Printable(s.drawScale.y));
        line += text;
    }
    return line;
}

struct SceneRun {
    std::vector<std::string> log;
    std::string targets;
};

SceneRun RunScene() {
    Lumo::RandomTable::Fill(1234);
    Lumo::TNodeAffMgr affectors;
    TestNodeMgr nodes;
    TestNode* root = nodes.LoadFile(FixturePath("garden_scene.lvl"));
    EXPECT_NE(root, nullptr);
    if (root == nullptr) {
        return {};
    }
    TestNode* blended = root->get_first_child();
    TestNode* pulsed = blended->get_next_sibling();

    const LumoVector2 landing(static_cast<float>(Lumo::RandomTable::Range(300, 400)), 250.0f);
    const float blendAngle = Lumo::RandomTable::NextFloat();
    const LumoVector2 blendPlace(80.0f, -40.0f);

    AbstractCmdQueue queue;
    queue.Add(new Lumo::DelayCmd(0.5f));
    queue.Add(Lumo::MakeBlendTransformCmd(blended, blendPlace, blendAngle, 0.5f,
                                          LumoVector2(1.5f, 1.5f), 1.0f));
    queue.Add(new Lumo::DelayCmd(1.0f));
    queue.Add(Lumo::MakePulseCmd(pulsed, 0.0f, 1.0f, 0.2f, 0.8f));
    queue.Add(new Lumo::DelayCmd(0.2f));
    queue.Add(new JumpCmd(root, landing, 100.0f, 1.0f));

    SceneRun run;
    for (int update = 1; update <= 300; ++update) {
        queue.Update(0.01f);
        affectors.Update(0.01f);
        if (update % 10 == 0) {
            std::vector<NodeState> states;
            for (TestNode* node : {root, blended, pulsed}) {
                states.push_back({node->get_world_position_2d(), node->get_world_angle_2d(),
                                  node->get_world_alpha(), node->get_draw_scale()});
            }
            run.log.push_back(Describe(states));
        }
    }
    EXPECT_FALSE(queue.Update(0.01f));
    EXPECT_EQ(affectors.GetCount(), 0u);

    const LumoVector2 blendedWorld(landing.x + blendPlace.x, landing.y + blendPlace.y);
    run.targets = Describe(
        {{landing, 0.0f, 1.0f, LumoVector2(1, 1)},
         {blendedWorld, blendAngle, 0.5f, LumoVector2(1, 1)},
         {LumoVector2(landing.x - 50.0f, landing.y - 20.0f), 0.25f, 1.0f, LumoVector2(1, 1)}});
    return run;
}

TEST(HeadlessSceneTest, TwoRunsLogTheSameAndEndOnTheTargets) {
    const SceneRun first = RunScene();
    const SceneRun second = RunScene();
    ASSERT_EQ(first.log.size(), 30u);
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.log.back(), first.targets);
    // The scene really moved on the way.
    EXPECT_NE(first.log.front(), first.log.back());
}

}  // namespace
