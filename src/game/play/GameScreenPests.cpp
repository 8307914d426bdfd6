/*
 * Builds a level's pest spawner with the play screen as its host, and passes tree shapes about to
 * be deleted on to the pest notice that fits their kind. ScreenPests is both the host and the
 * spawner: it hands itself to PestsInfest, routes pest events to the GameScreen as listener, and
 * reads the pointer position from the screen.
 */
#include "game/play/GameScreenPests.h"

#include "game/play/GameScreen.h"
#include "game/play/PestsInfest.h"
#include "world/tree/TShape.h"

namespace Lumo {

namespace {

// The spawner with the play screen as its host.
class ScreenPests : public PestsInfestHost, public PestsInfest {
public:
    explicit ScreenPests(GameScreen& screen)
        : PestsInfest(this, screen.GetLevelMgr()), mScreen(screen) {}

    tpest_listener* GetPestListener() override { return &mScreen; }
    LumoVector2 GetPointerPosition() const override { return mScreen.GetPointerPosition(); }

private:
    GameScreen& mScreen;
};

}  // namespace

std::unique_ptr<PlayPests> MakePlayScreenPests(GameScreen& screen) {
    return std::make_unique<ScreenPests>(screen);
}

// Nodes that are not shapes are ignored. Trunk and branch share one notice, and any other shape
// kind gives no notice.
void TellPestsOfRemovedNode(PlayPests& pests, tnode_* node) {
    auto* shape = dynamic_cast<tshape*>(node);
    if (shape == nullptr) {
        return;
    }
    switch (shape->get_kind()) {
        case tshape::kFruit:
            pests.NotifyFruitRemoved(shape);
            break;
        case tshape::kLeaf:
            pests.NotifyLeafRemoved(shape);
            break;
        case tshape::kTrunk:
        case tshape::kBranch:
            pests.NotifyBranchRemoved(shape);
            break;
        default:
            break;
    }
}

}  // namespace Lumo
