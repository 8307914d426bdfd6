/*
 * Connects the play screen to the pest spawner and routes device switches and removed nodes to the
 * weather and the pests. ScreenPests is both the spawner and its own host, answering the listener
 * and pointer queries from the screen. Removed shapes are sorted by kind into fruit, leaf and
 * branch notifications. Installed devices either add and remove climate effects or scare ravens.
 */
#include "game/GameScreenPests.h"

#include "game/DeviceClimateEffects.h"
#include "game/GameScreen.h"
#include "game/PestsInfest.h"
#include "world/TShape.h"

namespace Lumo {

namespace {

constexpr int kWateringDevice = 0;
constexpr int kHeatingLamp = 1;
constexpr int kAntiBird = 2;
// Compared with the shop item's purp field; the other three are compared with its type.
constexpr int kInstalledDevice = 2;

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

bool MovesClimate(const titem_upgrade& device) {
    const int type = device.get_shop_item().type;
    return type == kWateringDevice || type == kHeatingLamp;
}

}  // namespace

std::unique_ptr<PlayPests> MakePlayScreenPests(GameScreen& screen) {
    return std::make_unique<ScreenPests>(screen);
}

void TellPestsOfRemovedNode(PlayPests& pests, tnode_* node) {
    auto* shape = dynamic_cast<tshape*>(node);
    // Nodes that are not shapes are ignored, as are shapes of any kind not listed below.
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
        // A trunk counts as a branch.
        case tshape::kBranch:
            pests.NotifyBranchRemoved(shape);
            break;
        default:
            break;
    }
}

void GameScreen::on_switched_on(titem_upgrade* device) {
    // Null items and items whose purp is not the installed-device value do nothing.
    if (device == nullptr || device->get_shop_item().purp != kInstalledDevice) {
        return;
    }
    if (MovesClimate(*device)) {
        if (mWeather != nullptr) {
            AddDeviceClimateEffects(*mWeather, device);
        }
    } else if (device->get_shop_item().type == kAntiBird && mPests != nullptr) {
        mPests->ScareRavens();
    }
}

void GameScreen::on_switched_off(titem_upgrade* device) {
    if (device == nullptr || device->get_shop_item().purp != kInstalledDevice) {
        return;
    }
    // Only the two climate devices undo anything when switched off, and only while weather is
    // present.
    if (MovesClimate(*device) && mWeather != nullptr) {
        RemoveDeviceClimateEffects(*mWeather, device);
    }
}

}  // namespace Lumo
