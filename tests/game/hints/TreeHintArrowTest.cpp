// The hints about the tree point at the thing they name: in the first level,
// for every leaf bud ("drop the leaf on a green bud") and every grown leaf
// ("this leaf has turned yellow"), the note opens as the tutorial opens it and
// the tip of its arrow, as the arrow picture is turned and placed, lies on
// that bud's or leaf's own picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HintArrowGeometry.h"
#include "HudScreenFixture.h"
#include "catalog/ResCatalog.h"
#include "game/hints/HintDlg.h"
#include "game/hints/TutorialHandler.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "world/items/TItemTree.h"
#include "world/items/TWorld.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TImg.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"

namespace {

constexpr int kAttachLeafHint = 1;
constexpr int kWitheredLeafHint = 2;
// Seconds of growth before the leaves are looked at.
constexpr int kGrowthSeconds = 40;

class TreeHintArrowTest : public GameTest::HudScreenFixture {};

TEST_F(TreeHintArrowTest, TheArrowOfABudOrLeafHintEndsOnItsPicture) {
    const float reach = HintTest::ArrowPictureReach(Lumo::ResCatalog::hint_arrow);
    ASSERT_GT(reach, 20.0f);

    Lumo::PlayerProfile::GetInstance().mShowHints = true;
    ASSERT_TRUE(mScreen->StartLevel(0));
    mScreen->SetupLevel();
    mScreen->StartLevelInGroup(0, false);
    Lumo::TLevelMgr& levels = *mScreen->GetLevelMgr();
    Lumo::tworld& world = levels.GetWorld();
    ASSERT_GT(world.get_tree_item_count(), 0);
    // The trees grow, and their animations (a leaf opening) play.
    Lumo::TNodeAffMgr* animations = Lumo::TNodeAffMgr::GetInstance();
    ASSERT_NE(animations, nullptr);
    const auto grow = [&levels, animations](int seconds) {
        for (int step = 0; step < seconds * 100; ++step) {
            levels.UpdateItems(0.01f, true);
            animations->Update(0.01f);
        }
    };
    grow(kGrowthSeconds);
    // Every other leaf opens, as a falling leaf dropped on a bud opens one;
    // the buds stay.
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        std::vector<Lumo::tshape*> leaves;
        Lumo::tshape::collect_by_kind(world.get_tree_item(i)->get_tree().get_trunk(),
                                      Lumo::tshape::kLeaf, leaves);
        for (size_t leaf = 0; leaf < leaves.size(); leaf += 2) {
            leaves[leaf]->grow();
        }
    }
    grow(1);

    struct Case {
        const char* what;
        int hint;
        std::vector<Lumo::tshape*> shapes;
    } cases[] = {{"bud", kAttachLeafHint, {}}, {"leaf", kWitheredLeafHint, {}}};
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        Lumo::tshape* trunk = world.get_tree_item(i)->get_tree().get_trunk();
        Lumo::tshape::collect_by_kind(trunk, Lumo::tshape::kLeafBud, cases[0].shapes);
        Lumo::tshape::collect_grown_leaves(trunk, cases[1].shapes);
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        int looked = 0;
        for (Lumo::tshape* shape : c.shapes) {
            Lumo::timg* picture = shape->get_drawable().get_current();
            if (picture == nullptr || shape->get_world_alpha() < 0.5f ||
                !shape->has_full_scale(0.5f)) {
                continue;
            }
            ++looked;
            Lumo::ShowHintsDialogCmd hint(mApp, c.hint, L"Look here.", shape,
                                          Lumo::LumoVector2(0, 0), true, true);
            ASSERT_TRUE(hint.Update(0.0f));
            auto* note = dynamic_cast<Lumo::HintDlg*>(mApp.FindDialog(Lumo::HintDlg::kDialogId));
            ASSERT_NE(note, nullptr);
            const Lumo::LumoVector2 tip = HintTest::ArrowTip(note->GetArrow(), reach);
            const Lumo::LumoVector2 inLayer =
                levels.ScreenToLayer(levels.GetCamera(), tip, levels.GetDefaultLayerIdx());
            EXPECT_TRUE(picture->hit_test(inLayer))
                << "the arrow ends at " << tip.x << "," << tip.y << ", beside the " << c.what
                << " its note (at " << note->mX << "," << note->mY << ") names";
            mApp.CloseDialogObject(note);
            mApp.ProcessDeferredDeletions();
        }
        EXPECT_GT(looked, 0);
    }
    mScreen->TeardownLevel();
}

}  // namespace
