#include <gtest/gtest.h>

#include <vector>

#include "../../world/support/SceneItemsTestSupport.h"
#include "game/shell/PointerTarget.h"
#include "world/items/TFallItem.h"

namespace {

// The level manager tells its listener of every node it deletes; the
// pointer target forgets it there, so no entry outlives its node.
class ForgettingListener : public Lumo::TNodeMgrListener {
public:
    explicit ForgettingListener(Lumo::PointerTarget& target) : mTarget(target) {}
    void OnNodeRemoved(Lumo::tnode_* node) override { mTarget.Forget(node); }

private:
    Lumo::PointerTarget& mTarget;
};

class PointerTargetTest : public SceneItemsTest::SceneItemsFixture {
protected:
    PointerTargetTest() : SceneItemsFixture("falling/particles.xml") {}
    Lumo::tfall_itm* Make() {
        return dynamic_cast<Lumo::tfall_itm*>(
            mLevels.CreateItem(Lumo::titem_templ(Lumo::titem_templ::kFallingItem, "bonus"), true));
    }
};

TEST_F(PointerTargetTest, ADeletedNodeLeavesNoEntryPointingAtIt) {
    Lumo::PointerTarget target;
    ForgettingListener listener(target);
    mLevels.SetListener(&listener);
    Lumo::tfall_itm* held = Make();
    Lumo::tfall_itm* hovered = Make();
    ASSERT_NE(held, nullptr);
    ASSERT_NE(hovered, nullptr);
    target.held = held;
    target.hovered = hovered;

    mLevels.DeleteNode(hovered);
    EXPECT_EQ(target.hovered, nullptr);
    EXPECT_EQ(target.held, held);  // other entries stay
    mLevels.DeleteNode(held);
    EXPECT_EQ(target.held, nullptr);
    target.Forget(nullptr);  // nothing to forget
    mLevels.SetListener(nullptr);
}

}  // namespace
