// The player's hand on the play screen: what lies under the pointer, what a
// click does with it, and the money a harvested fruit brings.
#include <algorithm>
#include <cmath>

#include "catalog/ResCatalog.h"
#include "game/config/ItemKinds.h"
#include "game/play/GameScreen.h"
#include "game/play/Harvest.h"
#include "game/shell/GameAppBase.h"
#include "world/climate/TItemUpgrade.h"
#include "world/items/TFallItem.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TCamera.h"
#include "world/scene/TImg.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShape.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/ParticleEmitter.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {
constexpr int kBurstParticles = 20;
constexpr int kUnripeHint = 231;

// Light only turns on the echo. Unlight also resets the tint to opaque white, which clears any
// colour left by earlier highlighting.
void Light(tnode_* node) {
    if (timg* image = node->get_drawable().get_current()) {
        image->set_echo(true);
    }
}

void Unlight(tnode_* node) {
    if (timg* image = node->get_drawable().get_current()) {
        image->set_color(Color(255, 255, 255, 255));
        image->set_echo(false);
    }
}

// Devices get a stronger glow than tree shapes: ten echoes scaled up to 1.3.
void LightDevice(tnode_* node) {
    if (timg* image = node->get_drawable().get_current()) {
        image->set_echo(true);
        image->set_echo_count(10);
        image->set_echo_scale(1.3f);
        image->set_echo_scale_mode(true);
    }
}

void UnlightDevice(tnode_* node) {
    Unlight(node);
    if (timg* image = node->get_drawable().get_current()) {
        image->set_echo_scale_mode(false);
    }
}

// The subtree is collected before any action runs, so the action works on a fixed list of nodes.
template <typename Node>
void ForSubtree(Node* node, void (*action)(tnode_*)) {
    std::vector<Node*> nodes;
    Node::collect_all(node, nodes);
    for (Node* each : nodes) {
        action(each);
    }
}

// Squared distances are only compared with each other, so the square root is not needed.
float SquaredDistance(const LumoVector2& a, const LumoVector2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}
}  // namespace

LumoVector2 GameScreen::PointerInDefaultLayer() const {
    return mLevels->ScreenToLayer(mLevels->GetCamera(), LumoVector2(mPointerX, mPointerY),
                                  mLevels->GetDefaultLayerIdx());
}

LumoVector2 GameScreen::ToScreen(tnode_* node) const {
    return mLevels->LayerToScreen(mLevels->GetCamera(), node->get_world_position_2d(),
                                  mLevels->GetDefaultLayerIdx());
}

int GameScreen::PanOf(tnode_* node) {
    // The pan follows the node's screen x, truncated to a whole pixel. A null node plays centred,
    // with a pan of 0.
    return node != nullptr ? Harvest::PanAt(static_cast<float>(static_cast<int>(ToScreen(node).x)))
                           : 0;
}

void GameScreen::MouseMove(int x, int y) {
    mPointerX = static_cast<float>(x);
    mPointerY = static_cast<float>(y);
}

void GameScreen::MouseDown(int x, int y, int clickCode) {
    // Right, middle and right double clicks do nothing here.
    if (static_cast<unsigned>(clickCode) > 2u) {
        return;
    }
    // The click acts on what lies under its own point. A click that comes
    // in the same update as the move that brought the pointer there (a
    // quick hand, a tap on a touch screen) would otherwise act on what lay
    // under the pointer at the last frame, and a ripe fruit clicked at once
    // would pay nothing.
    MouseMove(x, y);
    if (!mPaused) {
        UpdatePointerTarget();
        UpdateDeviceHover();
        if (mPests != nullptr) {
            mPests->UpdateHover();
        }
    }
    // One click may act on the tree target, a hovered device and a hovered pest, all in turn.
    if (mPointer != nullptr) {
        ClickPointerTarget(clickCode);
    }
    if (titem_upgrade* device = GetHoveredDevice()) {
        ClickDevice(device);
    }
    if (mPests != nullptr) {
        mPests->HitHovered();
    }
}

// The candidates end up ordered from the highest draw priority down; the reverse also flips the
// order of equal priorities. Falling items are only hovered while the hand is empty: the first one
// hit with alpha above 0.1 wins. Among the tree shapes hit, the one whose centre lies nearest the
// pointer wins. Each candidate's subtree is unlit before only the winner's is lit.
void GameScreen::UpdatePointerTarget() {
    if (mPointer == nullptr) {
        return;
    }
    tworld& world = mLevels->GetWorld();
    std::vector<tshape*> candidates;
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        tshape::collect_clickable(world.get_tree_item(i)->get_tree().get_trunk(), candidates);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](tshape* a, tshape* b) {
        return a->get_draw_priority() < b->get_draw_priority();
    });
    std::reverse(candidates.begin(), candidates.end());
    const LumoVector2 pointer = PointerInDefaultLayer();

    mPointer->hovered = nullptr;
    if (mPointer->held == nullptr && mFalling != nullptr) {
        for (tfall_itm* item : mFalling->GetItems()) {
            Unlight(item);
            timg* image = item->get_drawable().get_current();
            if (mPointer->hovered == nullptr && image != nullptr && image->hit_test(pointer) &&
                item->get_alpha() > 0.1f) {
                mPointer->hovered = item;
                Light(item);
            }
        }
    }

    mPointer->shape = nullptr;
    // bestDistance is only read once a shape has been chosen, so its start value never decides a
    // case.
    float bestDistance = 0.0f;
    for (tshape* candidate : candidates) {
        if (timg* image = candidate->get_drawable().get_current()) {
            image->set_color(Color(255, 255, 255, 255));
        }
        ForSubtree(candidate, Unlight);
        timg* image = candidate->get_drawable().get_current();
        if (image == nullptr || !image->hit_test(pointer)) {
            continue;
        }
        // Leaf buds are only targets while an item is carried, since their use is to take a
        // dropped item.
        if (candidate->get_kind() == tshape::kLeafBud && mPointer->held == nullptr) {
            continue;
        }
        const float distance = SquaredDistance(pointer, candidate->get_world_position_2d());
        if (mPointer->shape == nullptr || distance < bestDistance) {
            mPointer->shape = candidate;
            bestDistance = distance;
        }
    }
    if (mPointer->shape != nullptr) {
        ForSubtree(mPointer->shape, Light);
    }
    DragHeldItem(pointer);
}

void GameScreen::DragHeldItem(const LumoVector2& pointer) {
    if (mPointer != nullptr && mPointer->held != nullptr) {
        mPointer->held->set_world_position_2d(pointer);
    }
}

void GameScreen::GrabHovered() {
    mPointer->held = mPointer->hovered;
    // Precondition: an item is hovered.
    mPointer->held->grab();
    // The leaf keeps the glow it had under the pointer while it is carried:
    // the falling items are unlit only while the hand is empty.
    mPointer->hovered = nullptr;
}

void GameScreen::ClickPointerTarget(int clickCode) {
    // The raw code is paired with earlier clicks; anything that is not a single click is treated
    // as the double-click path below.
    const int code = mClicks.Pair(clickCode);
    if (code == ClickPairing::kSingleClick) {
        if (mPointer->held != nullptr) {
            tfall_itm* held = mPointer->held;
            // The hand is emptied before the drop, so DragHeldItem no longer moves the item. A
            // drop with no target shape passes null.
            mPointer->held = nullptr;
            held->drop_on(mPointer->shape);
        } else if (mPointer->hovered != nullptr) {
            GrabHovered();
        } else if (mPointer->shape != nullptr) {
            if (tree* owner = mPointer->shape->get_tree()) {
                owner->on_shape_clicked(mPointer->shape);
            }
        }
    } else {
        UpdatePointerTarget();
        if (mPointer->hovered != nullptr) {
            GrabHovered();
        }
        // A double click with a known item sends it straight to a ready bud, if one is found.
        if (mPointer->held != nullptr && mPointer->held->has_known_type()) {
            if (tshape* bud = FindReadyBud()) {
                tfall_itm* held = mPointer->held;
                mPointer->held = nullptr;
                held->drop_on(bud);
            }
        }
    }
    // A click that dropped or grabbed an item over a fruit harvests it too;
    // the click's action may have deleted the shape it was aimed at.
    if (mPointer != nullptr && mPointer->shape != nullptr &&
        mPointer->shape->get_kind() == tshape::kFruit) {
        tshape* fruit = mPointer->shape;
        ScoreHarvest(fruit, HarvestValue(fruit));
        TakeFruitOff(fruit);
        // The pointer no longer refers to the fruit, which TakeFruitOff may have deleted.
        mPointer->shape = nullptr;
    }
    // The target is refreshed because the click may have removed or added shapes.
    UpdatePointerTarget();
}

// The ground takes precedence over falling for a fruit's place. A shape that is not a fruit, or
// that has no image or tree, is worth 0.
int GameScreen::HarvestValue(tshape* fruit) {
    auto* picked = dynamic_cast<tfruit*>(fruit);
    timg* image = fruit->get_drawable().get_current();
    if (picked == nullptr || image == nullptr || fruit->get_tree() == nullptr) {
        return 0;
    }
    Harvest::FruitPlace place = Harvest::kOnBranch;
    if (picked->is_on_ground()) {
        place = Harvest::kOnGround;
    } else if (fruit->Has(tshape::kDetached)) {
        place = Harvest::kOnFall;
    }
    return Harvest::Value(fruit->get_tree()->get_kind(), place, fruit->get_image_name(),
                          picked->get_step(), tfruit::kStepCount);
}

// Affectors are removed before each deletion, so no animation keeps the deleted node. A detached
// fruit is deleted itself, once its swing has ended and its sparkle has stopped. For a fruit on a
// branch, the copy returned by detach is deleted instead.
void GameScreen::TakeFruitOff(tshape* fruit) {
    auto* picked = dynamic_cast<tfruit*>(fruit);
    if (picked == nullptr) {
        return;
    }
    if (fruit->Has(tshape::kDetached)) {
        if (tree* owner = fruit->get_tree()) {
            owner->end_swing(picked->get_bend_record());
        }
        if (ParticleSystem* sparkle = fruit->get_particle_system()) {
            sparkle->Stop();
        }
        mAnimations->RemoveNodeAffectors(fruit);
        mShapes->DeleteNode(fruit);
        return;
    }
    if (tfruit* copy = tfruit::detach(picked, false)) {
        mAnimations->RemoveNodeAffectors(copy);
        mShapes->DeleteNode(copy);
    }
}

// Trees are picked at random as many times as there are trees, and a tree may be picked twice.
// With no trees, the loop never runs, so the modulo never divides by zero. A ready, ungrown bud
// straight on the trunk is preferred; otherwise the tree's last ready bud is taken.
tshape* GameScreen::FindReadyBud() {
    tworld& world = mLevels->GetWorld();
    const int count = world.get_tree_item_count();
    for (int attempt = 0; attempt < count; ++attempt) {
        const int pick = RandomTable::NextInt() % count;
        std::vector<tshape*> buds;
        tshape::collect_by_kind(world.get_tree_item(pick)->get_tree().get_trunk(), tshape::kLeafBud,
                                buds);
        tshape* last = nullptr;
        for (tshape* bud : buds) {
            if (!bud->is_ready() || bud->is_grown()) {
                continue;
            }
            auto* parent = static_cast<tshape*>(bud->get_parent_node());
            if (parent != nullptr && parent->get_kind() == tshape::kTrunk) {
                return bud;
            }
            last = bud;
        }
        if (last != nullptr) {
            return last;
        }
    }
    return nullptr;
}

void GameScreen::ScoreHarvest(tshape* fruit, int value) {
    // Nothing is scored once the level's result is decided.
    if (CheckLevelEnd() != kLevelRunning) {
        return;
    }
    const LumoVector2 scale = fruit->get_draw_scale();
    if ((scale.x < 0.999999f || scale.y < 0.999999f) && MayShowHint(kUnripeHint)) {
        mTutorial->ShowHintForNode(fruit, kUnripeHint);
    }
    mStats.todayScore += value;
    ++mStats.fruitsHarvested;
    const LumoVector2 at = ToScreen(fruit);
    PlaySoundAt(fruit, ResCatalog::SOUND_take_fruit);
    if (ParticleSystem* burst = GetEffect(kHarvestBurstSlot)) {
        burst->SetPosition(at.x, at.y);
        burst->Emit(kBurstParticles);
    }
    if (mPests != nullptr) {
        mPests->NotifyFruitTaken(fruit);
    }
    // Combos only count harvests from the level with global id 2 onward.
    if (mLevels->GetWorld().level.global_id >= 2 && mCombos != nullptr) {
        mCombos->OnFruitHarvested(fruit);
    }
    // Fruit worth nothing gets no money popup.
    if (value >= 1) {
        LaunchPopup(fruit, value, at);
    }
}

void GameScreen::LaunchPopup(tshape* fruit, int value, const LumoVector2& at) {
    ScorePopup popup;
    popup.x = at.x;
    popup.y = at.y;
    popup.value = value;
    tree* owner = fruit->get_tree();
    // The popup only flies away from its tree's trunk when the HUD shows the today bar; otherwise
    // it keeps its default velocity.
    if (mHud != nullptr && mHud->HasTodayBar() && owner != nullptr &&
        owner->get_trunk() != nullptr) {
        const LumoVector2 base = ToScreen(owner->get_trunk());
        ScorePopup::VelocityAwayFrom(popup.x, popup.y, static_cast<int>(base.x),
                                     static_cast<int>(base.y), popup.vx, popup.vy);
    }
    if (TParticleSystemMgr* effects = TParticleSystemMgr::GetInstance()) {
        popup.trail = effects->CreateSystem("LeafTail");
    }
    if (popup.trail != nullptr && popup.trail->GetNumEmitters() > 0) {
        ParticleEmitter* emitter = popup.trail->GetEmitter(0);
        // The trail fades from half-opaque yellow to transparent dark yellow.
        emitter->SetColors(Color(255, 255, 0, 127), Color(160, 160, 0, 0));
        emitter->SetEmitRadius(50);
    }
    mPopups.push_back(std::move(popup));
}

// Returns false when no sound was played.
bool GameScreen::PlaySoundAt(tnode_* node, int soundId) {
    if (node == nullptr || mApp == nullptr || soundId < 0) {
        return false;
    }
    mApp->PlaySoundIdPan(soundId, PanOf(node));
    return true;
}

// The pointer is mapped into each device's own layer before the hit test. A device is only hovered
// when no tree shape is targeted and the device is installed; a later hit replaces an earlier one.
// Automatic devices of types 0 and 1, and an anti-bird device already on, are never hovered.
void GameScreen::UpdateDeviceHover() {
    if (mPointer == nullptr) {
        return;
    }
    const tcamera& camera = mLevels->GetCamera();
    const FRect view{0.0f, 0.0f, static_cast<float>(camera.get_width()),
                     static_cast<float>(camera.get_height())};
    std::vector<titem*> candidates;
    for (titem* root : mLevels->GetRoots()) {
        if (root->get_world_alpha() > 1e-6f) {
            titem::collect_of_type_in_rect(root, view, titem_templ::kUpgrade, candidates);
        }
    }
    titem_upgrade*& hovered = mPointer->hoveredDevice;
    hovered = nullptr;
    const LumoVector2 pointer(mPointerX, mPointerY);
    for (titem* candidate : candidates) {
        auto* device = dynamic_cast<titem_upgrade*>(candidate);
        if (device == nullptr) {
            continue;
        }
        UnlightDevice(device);
        timg* image = device->get_drawable().get_current();
        const LumoVector2 inLayer = mLevels->ScreenToLayer(camera, pointer, device->get_layer());
        if (image != nullptr && image->hit_test(inLayer) && mPointer->shape == nullptr &&
            device->get_shop_item().purp == kInstalledPurpose) {
            hovered = device;
        }
        if (hovered != nullptr) {
            const ShopItem& item = hovered->get_shop_item();
            const bool automatic =
                (item.type == 0 || item.type == 1) && item.level == kAutomaticLevel;
            if (automatic || (item.type == kAntiBird && hovered->is_on())) {
                hovered = nullptr;
            } else {
                LightDevice(hovered);
            }
        }
    }
}

void GameScreen::ClickDevice(titem_upgrade* device) {
    const ShopItem& item = device->get_shop_item();
    if (item.type == 0 || item.type == 1) {
        if (item.level == kAutomaticLevel) {
            return;
        }
        // A level 1 device of type 0 or 1 toggles: clicking it while it is on switches all devices
        // of its type off.
        if (item.level == 1 && device->is_on()) {
            SwitchDevicesOfType(item.type, false);
            return;
        }
    }
    SwitchDevicesOfType(item.type, true);
}

void GameScreen::SwitchDevicesOfType(int type, bool on) {
    // A copy of the device list is walked while the devices are switched.
    const std::vector<titem_upgrade*> devices = mLevels->GetWorld().get_upgrade_devices();
    for (titem_upgrade* device : devices) {
        if (device->get_shop_item().type != type) {
            continue;
        }
        if (on) {
            device->switch_on();
        } else {
            device->switch_off();
        }
    }
}

}  // namespace Lumo
