/*
 * The casual player drives the play screen once per game update. Play first settles a fruit click
 * still unpaid, then has him read and answer an open hint or start page, holds him back while a
 * window pauses the level or the level is not running, and otherwise lets the gardener act. The
 * gardener calls back into Seen, ClickOn, HoldsLeaf and PlantHeldLeaf, which find falling leaves,
 * pests and tree shapes in view and click through the hand where their pictures lie. A fruit click
 * stores the harvest count of that moment in mHarvestedBeforeClick, and a later Play pays it once
 * the count rises.
 */
#include "CasualGamePlayer.h"

#include "CasualTreeTargets.h"
#include "StartPageSupport.h"
#include "game/hints/HintDlg.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/play/FallingItems.h"
#include "game/play/GameScreen.h"
#include "game/play/PestsInfest.h"
#include "world/items/TFallLeaf.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/pests/TPest.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace LumoTest {

namespace {
// The top of the play screen's bottom bar.
constexpr float kCasualBarTop = 520.0f;
}  // namespace

CasualGamePlayer::CasualGamePlayer(ObservedGame& game, uint32_t seed)
    : mGame(game), mHand(game), mGardener(seed) {}

Lumo::GameScreen& CasualGamePlayer::Screen() {
    return *mGame.GetGameScreen();
}

void CasualGamePlayer::Play() {
    const int update = mGame.mUpdateCount;
    // He acts at most once per update number, so further calls before the game's next update do
    // nothing.
    if (update == mLastUpdate || !mGame.Shows(mGame.GetGameScreen())) {
        return;
    }
    mLastUpdate = update;
    // A harvest count above the one stored at his last fruit click means the game took that click;
    // this is checked before a window can take the click back.
    if (mHarvestedBeforeClick >= 0 &&
        Screen().GetStats().fruitsHarvested > mHarvestedBeforeClick) {
        ++mFruitClicksPaid;
        mHarvestedBeforeClick = -1;
    }
    if (ReadsWindow(update)) {
        // A hint that came up before the game took his fruit click took the
        // click itself: it is no click on the fruit.
        if (mHarvestedBeforeClick >= 0) {
            --mFruitClicks;
            mHarvestedBeforeClick = -1;
        }
        mGardener.Interrupt();
        return;
    }
    // No tending while a window pauses the screen or the level is not running; the gardener is
    // interrupted just as for a window being read.
    if (Screen().IsPausedByWindow() ||
        Screen().GetLevelState() != Lumo::GameScreen::kLevelRunning) {
        mGardener.Interrupt();
        return;
    }
    mGardener.Update(update, *this);
}

bool CasualGamePlayer::ReadsWindow(int update) {
    const bool hint = mGame.FindDialog(Lumo::HintDlg::kDialogId) != nullptr;
    // With a hint open the start page is not looked up at all, so a hint is always read first.
    Lumo::StartLevelDlg* start = hint ? nullptr : OpenStartPage();
    const bool page = start != nullptr && start->mVisible && start->IsAppearComplete();
    // Nothing readable: the reading time starts over. A start page that exists but has not fully
    // appeared still answers true, so he waits without tending while its reading time has not yet
    // begun.
    if (!hint && !page) {
        mReadingSince = -1;
        return start != nullptr;
    }
    // Reading starts at the first update the window is readable; a hint is counted as read here,
    // once, and not when it is answered.
    if (mReadingSince < 0) {
        mReadingSince = update;
        mHintsRead += hint ? 1 : 0;
    }
    // Once the pace says he has read long enough, he answers, and the reset lets the next window
    // start a count of its own.
    if (CasualPace::HintRead(mReadingSince, update)) {
        mReadingSince = -1;
        if (hint) {
            mHand.CloseHint();
        } else {
            mHand.PressStartPageOk();
        }
    }
    return true;
}

bool CasualGamePlayer::InView(const Lumo::LumoVector2& onScreen) {
    // For example, (799.5, 519.9) is in view, while (400, 520) lies on the bar and is not.
    return onScreen.x >= 0.0f && onScreen.x < 800.0f && onScreen.y >= 0.0f &&
           onScreen.y < kCasualBarTop;
}

std::vector<Lumo::tnode_*> CasualGamePlayer::Seen(CasualTarget kind) {
    std::vector<Lumo::tnode_*> seen;
    Lumo::GameScreen& screen = Screen();
    Lumo::TLevelMgr* levels = screen.GetLevelMgr();
    const auto onScreen = [&](Lumo::tnode_* node, int layer) {
        return levels->LayerToScreen(levels->GetCamera(), node->get_world_position_2d(), layer);
    };
    if (kind == CasualTarget::kFallingLeaf) {
        // Leaves count only while some bud waits for one; the held leaf, dead leaves and leaves
        // faded to half alpha or less are passed over.
        if (screen.GetFallingItems() == nullptr || !screen.AnyBudWaiting()) {
            return seen;
        }
        for (Lumo::tfall_itm* item : screen.GetFallingItems()->GetItems()) {
            if (dynamic_cast<Lumo::tfall_leaf*>(item) != nullptr && item != screen.GetHeldItem() &&
                item->is_alive() && item->get_alpha() > 0.5f &&
                InView(onScreen(item, item->get_layer()))) {
                seen.push_back(item);
            }
        }
    } else if (kind == CasualTarget::kPest) {
        if (auto* pests = dynamic_cast<Lumo::PestsInfest*>(screen.GetPests())) {
            for (Lumo::tpest* pest : pests->GetPests()) {
                if (pest->is_active() && InView(onScreen(pest, pest->get_layer()))) {
                    seen.push_back(pest);
                }
            }
        }
    } else {
        Lumo::tworld& world = levels->GetWorld();
        for (int i = 0; i < world.get_tree_item_count(); ++i) {
            std::vector<Lumo::tshape*> shapes;
            // Each tree's clickable shapes are filtered by kind and placed on the screen through
            // the default layer.
            Lumo::tshape::collect_clickable(world.get_tree_item(i)->get_tree().get_trunk(), shapes);
            for (Lumo::tshape* shape : shapes) {
                if (IsCasualTreeTarget(kind, *shape) &&
                    InView(onScreen(shape, levels->GetDefaultLayerIdx()))) {
                    seen.push_back(shape);
                }
            }
        }
    }
    return seen;
}

void CasualGamePlayer::ClickOn(CasualTarget kind, Lumo::tnode_* thing) {
    Lumo::Point at;
    bool aimed = false;
    if (kind == CasualTarget::kFallingLeaf || kind == CasualTarget::kPest) {
        // Leaves and pests are aimed at as items, every other kind as a tree shape; a target that
        // cannot be aimed at is neither clicked nor counted.
        aimed = AimAtItem(Screen(), *static_cast<Lumo::titem*>(thing), at);
    } else {
        aimed = AimAtShape(Screen(), *static_cast<Lumo::tshape*>(thing), false, at);
    }
    if (!aimed) {
        return;
    }
    // The harvest count is stored before the click goes in, so that Play can later tell whether
    // this click was paid.
    if (kind == CasualTarget::kRipeFruit || kind == CasualTarget::kFruitOnGround) {
        ++mFruitClicks;
        mHarvestedBeforeClick = Screen().GetStats().fruitsHarvested;
    }
    ClickAt(at);
}

bool CasualGamePlayer::HoldsLeaf() {
    return Screen().GetHeldItem() != nullptr;
}

void CasualGamePlayer::PlantHeldLeaf() {
    if (!HoldsLeaf()) {
        return;
    }
    // The first waiting bud, tree by tree, that the pointer can pick; with
    // none, the leaf is let go where the pointer is and falls again.
    Lumo::tworld& world = Screen().GetLevelMgr()->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        std::vector<Lumo::tshape*> buds;
        Lumo::tshape::collect_ready_buds(world.get_tree_item(i)->get_tree().get_trunk(), buds);
        for (Lumo::tshape* bud : buds) {
            Lumo::Point at;
            if (!bud->is_grown() && bud->is_clickable() && AimAtShape(Screen(), *bud, true, at)) {
                ClickAt(at);
                return;
            }
        }
    }
    ClickAt(mPointer);
}

void CasualGamePlayer::ClickAt(const Lumo::Point& at) {
    // The pointer comes to the point and clicks in the same update, as a
    // quick hand or a tap does.
    mPointer = at;
    mHand.Click(at.mX, at.mY);
}

}  // namespace LumoTest
