// The hints about things in the garden, opened as the tutorial opens them:
// the note stands beside the thing, its arrow turns on the note's border
// toward the thing's point and, drawn with the sample arrow picture, reaches
// it. A pest that has just come in from past the screen's edge gets a note
// on the screen whose arrow starts at the note's edge and points off screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HintArrowGeometry.h"
#include "HudScreenFixture.h"
#include "catalog/ResCatalog.h"
#include "game/hints/HintDlg.h"
#include "game/hints/TutorialHandler.h"
#include "game/play/GameScreen.h"
#include "game/play/PestsInfest.h"
#include "game/profile/PlayerProfile.h"
#include "world/items/TItem.h"
#include "world/items/TItemTree.h"
#include "world/items/TWorld.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"

namespace {

constexpr int kAttachLeafHint = 1;
constexpr int kWitheredLeafHint = 2;
constexpr int kWormHint = 222;
constexpr int kLarvaHint = 223;
// Seconds of growth before the leaves are looked at.
constexpr int kGrowthSeconds = 40;
// How far the arrow's tip may end from the thing's point: the arrow turns
// from the note's centre, not from its pivot, and stops just short.
constexpr float kTipSlack = 6.0f;

class GardenHintArrowTest : public GameTest::HudScreenFixture {
protected:
    // Opens hint's note for the node as the tutorial does; the note is the
    // application's open hint dialog.
    Lumo::HintDlg* OpenHint(int hint, Lumo::tnode_* node) {
        Lumo::ShowHintsDialogCmd command(mApp, hint, L"Look here.", node, Lumo::LumoVector2(0, 0),
                                         true, true);
        EXPECT_TRUE(command.Update(0.0f));
        return dynamic_cast<Lumo::HintDlg*>(mApp.FindDialog(Lumo::HintDlg::kDialogId));
    }
    void CloseHint(Lumo::HintDlg* note) {
        mApp.CloseDialogObject(note);
        mApp.ProcessDeferredDeletions();
    }
    // The node's point on the screen, which the hint points at.
    Lumo::LumoVector2 ScreenPoint(Lumo::tnode_* node) {
        Lumo::TLevelMgr& levels = *mScreen->GetLevelMgr();
        return levels.LayerToScreen(levels.GetCamera(), node->get_world_position_2d(),
                                    levels.GetDefaultLayerIdx());
    }
    static bool OnBorder(const Lumo::HintDlg& note, const Lumo::LumoVector2& point) {
        const float left = static_cast<float>(note.mX);
        const float top = static_cast<float>(note.mY);
        const float right = left + static_cast<float>(note.mWidth);
        const float bottom = top + static_cast<float>(note.mHeight);
        const bool inside =
            point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
        return inside &&
               (point.x == left || point.x == right || point.y == top || point.y == bottom);
    }
};

TEST_F(GardenHintArrowTest, TheArrowOfABudOrLeafHintReachesItsPointFromTheNotesBorder) {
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
            if (shape->get_world_alpha() < 0.5f || !shape->has_full_scale(0.5f)) {
                continue;
            }
            ++looked;
            Lumo::HintDlg* note = OpenHint(c.hint, shape);
            ASSERT_NE(note, nullptr);
            const Lumo::LumoVector2 target = ScreenPoint(shape);
            const Lumo::HintArrow& arrow = note->GetArrow();
            EXPECT_TRUE(OnBorder(*note, arrow.mPoint))
                << "the arrow turns at " << arrow.mPoint.x << "," << arrow.mPoint.y;
            const Lumo::LumoVector2 tip = HintTest::ArrowTip(arrow, reach);
            EXPECT_LE(std::hypot(tip.x - target.x, tip.y - target.y), kTipSlack)
                << "the arrow ends at " << tip.x << "," << tip.y << ", away from the " << c.what
                << " at " << target.x << "," << target.y << " its note (at " << note->mX << ","
                << note->mY << ") names";
            CloseHint(note);
        }
        EXPECT_GT(looked, 0);
    }
    mScreen->TeardownLevel();
}

// A worm or larva is set down past the screen's left or right edge and the
// tutorial names it as soon as it appears: the note stands at the screen's
// edge and the arrow, turning on the note's border there, points out of the
// screen where the pest still is, its tail on the note.
TEST_F(GardenHintArrowTest, ThePestJustInGetsANoteOnTheScreenWithTheArrowAtItsEdge) {
    Lumo::PlayerProfile::GetInstance().mShowHints = true;
    ASSERT_TRUE(mScreen->StartLevel(8));
    mScreen->SetupLevel();
    mScreen->StartLevelInGroup(0, false);
    Lumo::TLevelMgr& levels = *mScreen->GetLevelMgr();
    const struct {
        const char* kind;
        int hint;
        float x;
    } cases[] = {
        {"worm", kWormHint, -Lumo::PestsInfest::kEntryMargin},
        {"larva", kLarvaHint, 800.0f + Lumo::PestsInfest::kEntryMargin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Lumo::titem* pest =
            levels.CreateItem(Lumo::titem_templ(Lumo::titem_templ::kPest, c.kind), true);
        ASSERT_NE(pest, nullptr);
        pest->set_world_position_2d(levels.ScreenToLayer(
            levels.GetCamera(), Lumo::LumoVector2(c.x, 200.0f), levels.GetDefaultLayerIdx()));
        Lumo::HintDlg* note = OpenHint(c.hint, pest);
        ASSERT_NE(note, nullptr);
        EXPECT_GE(note->mX, 0);
        EXPECT_LE(note->mX + note->mWidth, 800);
        const Lumo::HintArrow& arrow = note->GetArrow();
        EXPECT_TRUE(OnBorder(*note, arrow.mPoint))
            << "the arrow turns at " << arrow.mPoint.x << "," << arrow.mPoint.y;
        EXPECT_EQ(arrow.mPoint.x, c.x < 0.0f ? 0.0f : 800.0f);
        // It points toward the pest, out of the screen.
        const Lumo::LumoVector2 toward = HintTest::TurnedShaft(arrow.mAngle);
        EXPECT_EQ(toward.x < 0.0f, c.x < 0.0f) << toward.x;
        CloseHint(note);
        levels.DeleteNode(pest);
    }
    mScreen->TeardownLevel();
}

}  // namespace
