// Building and dismantling the level view: the harvest burst, the HUD, the
// player's garden beds and tools, the bushes; and the level's clean-up.
#include <algorithm>

#include "catalog/ResCatalog.h"
#include "data/DataLoad.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/play/CloudsMoving.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "world/climate/WeatherState.h"
#include "world/items/TItemBush.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TImg.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/visuals/ImageEntry.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TImgMgr.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {
// The particle template that SetupLevel clones into the harvest burst slot.
constexpr int kHarvestBurstTemplate = 2;
// Garden item purposes of the scene's upgrade items.
constexpr int kBedHolder = 1;
constexpr int kDeviceSlot = 2;
// Garden tool types with a HUD button.
constexpr int kAntiParasiteTool = 3;
constexpr int kFertilizerTool = 4;
// Tutorial hint ids that ConfigureToolButtons shows beside the anti-parasite and fertilizer
// buttons.
constexpr int kAntiPestHint = 16;
constexpr int kManureHint = 17;

// The upgrade items among every level item, in tree order.
std::vector<titem_upgrade*> UpgradeItems(TLevelMgr& levels, int purpose) {
    // Items are gathered from every root first and filtered afterwards. The dynamic_cast drops any
    // upgrade-typed item that is not a titem_upgrade, so the purpose check reads only real upgrade
    // items.
    std::vector<titem*> items;
    for (titem* root : levels.GetRoots()) {
        titem::collect_by_item_type(root, titem_templ::kUpgrade, items);
    }
    std::vector<titem_upgrade*> upgrades;
    for (titem* item : items) {
        auto* upgrade = dynamic_cast<titem_upgrade*>(item);
        if (upgrade != nullptr && upgrade->get_shop_item().purp == purpose) {
            upgrades.push_back(upgrade);
        }
    }
    return upgrades;
}

// An empty name means the shop item has no scene or image, and both callers then skip that item.
std::string GameImageName(const ShopItem& item) {
    return ResCatalog::GetNameById(item.gameImage);
}
}  // namespace

// The order matters. Old effects go before a new burst is cloned, and the HUD joins the widget
// tree before its tool buttons are configured. Beds and devices are placed before the bushes are
// swapped out. The DataLoadScope lasts until the return, so it covers every step.
void GameScreen::SetupLevel() {
    // Part of the level's start (or a load of its own when the screen is
    // shown): the garden beds' scenes are read once however many beds.
    const DataLoadScope load;
    // Every earlier effect is cleared and freed first. Without a particle manager or particle
    // image, the burst slot then stays empty.
    ClearEffects();
    TParticleSystemMgr* effects = TParticleSystemMgr::GetInstance();
    Image* particle = ResCatalog::IMAGE_PARTICLE;
    if (effects != nullptr && particle != nullptr) {
        mEffects[kHarvestBurstSlot] = effects->CloneTemplate(kHarvestBurstTemplate, particle);
        if (mEffects[kHarvestBurstSlot] != nullptr) {
            // The burst is only prepared here, and it is stopped so it does not play before a
            // harvest.
            mEffects[kHarvestBurstSlot]->Stop();
        }
    }
    Resize(mX, mY, mWidth, mHeight);
    if (mHud != nullptr) {
        // TeardownLevel takes the widget back out, but only while this screen is still its parent.
        AddChild(&mHud->GetWidget());
    }
    PlaceGardenBeds();
    ApplyGardenUpgrades();
    ConfigureToolButtons();
    ReplaceBushes();
}

void GameScreen::ClearEffects() {
    for (std::unique_ptr<ParticleSystem>& effect : mEffects) {
        if (effect != nullptr) {
            effect->Clear();
            effect.reset();
        }
    }
}

// Adds priority to the draw priority of every node collect_all gathers from node. This lets an
// inserted scene draw relative to the item it sits in: priorities 0 and 2 under a holder at 10
// become 10 and 12.
void GameScreen::AddPriorityToSubtree(titem* node, int priority) {
    std::vector<titem*> nodes;
    titem::collect_all(node, nodes);
    for (titem* each : nodes) {
        each->set_draw_priority(each->get_draw_priority_value() + priority);
    }
}

void GameScreen::PlaceGardenBeds() {
    const std::string group = mLevels->GetWorld().level.filename;
    for (titem_upgrade* holder : UpgradeItems(*mLevels, kBedHolder)) {
        // The holder is hidden whether or not a bed is loaded into it, so the placeholder never
        // draws. Holders skipped below stay hidden.
        holder->set_draw_scale(LumoVector2(0.0f, 0.0f));
        const int index = mLevels->GetScreenIndex(group, holder->get_world_position_2d());
        // A holder whose position maps to no screen of this level's group gets no bed.
        if (index < 0 || index >= mLevels->GetLevelCount(group)) {
            continue;
        }
        const int court = mLevels->GetLevel(index, group).court_id;
        // The screen's court id picks which of the player's garden beds goes there. Without one,
        // or without a scene name, the holder stays empty.
        const ShopItem* bed = PlayerProfile::GetInstance().FindGardenItem(court);
        if (bed == nullptr || GameImageName(*bed).empty()) {
            continue;
        }
        // The scene file is the levels directory plus the bed's image name plus ".lvl".
        titem* scene = mLevels->LoadShapeFile(std::string(TLevelMgr::GetLevelsDir()) +
                                              GameImageName(*bed) + ".lvl");
        if (scene == nullptr) {
            continue;
        }
        // The position is zeroed so that, once parented in the holder's frame, the scene sits at
        // the holder's origin.
        scene->set_world_position_2d(LumoVector2(0.0f, 0.0f));
        AddPriorityToSubtree(scene, holder->get_draw_priority_value());
        // The holder owns it from here on, in the holder's frame.
        mLevels->SetParent(scene, holder, false);
    }
}

// For each device slot the player either owns a tool of the slot's type or not. Without one the
// slot is hidden; with one, a new device takes the slot's layer, position, scale and priority, and
// the slot is deleted. A tool with no image name leaves its slot as it was. Because slots with
// devices are deleted, a later call only handles slots still in the level.
void GameScreen::ApplyGardenUpgrades() {
    for (titem_upgrade* slot : UpgradeItems(*mLevels, kDeviceSlot)) {
        const ShopItem* tool =
            PlayerProfile::GetInstance().FindGardenTool(slot->get_shop_item().type);
        if (tool == nullptr) {
            slot->set_draw_scale(LumoVector2(0.0f, 0.0f));
            continue;
        }
        if (GameImageName(*tool).empty()) {
            continue;
        }
        titem* device = mLevels->CreateItem(titem_templ(titem_templ::kUpgrade, tool->name), true);
        if (device == nullptr) {
            continue;
        }
        // The device copies the slot's placement and is forced fully visible. The slot itself may
        // have been drawn at another scale or alpha.
        device->set_layer(slot->get_layer());
        device->set_world_position_2d(slot->get_world_position_2d());
        device->set_scale_2d(slot->get_scale_2d());
        device->set_draw_scale(LumoVector2(1.0f, 1.0f));
        device->set_alpha(1.0f);
        AddPriorityToSubtree(device, slot->get_draw_priority_value());
        mLevels->DeleteNode(slot);
    }
    CollectDevices();
}

// Fertilizer and anti-parasite buttons are handled alike. A tool the player lacks hides its
// button. A tool missing from the current shop leaves the button as it was.
void GameScreen::ConfigureToolButtons() {
    if (mHud == nullptr) {
        return;
    }
    const std::pair<int, int> tools[] = {{kFertilizerTool, PlayHud::kFertilizer},
                                         {kAntiParasiteTool, PlayHud::kAntiParasite}};
    for (const auto& [type, button] : tools) {
        const ShopItem* tool = PlayerProfile::GetInstance().FindGardenTool(type);
        if (tool == nullptr) {
            mHud->HideToolButton(button);
            continue;
        }
        ShopCatalogue* shop = ConfigMgr::CurrentGameShop();
        const ShopItem* record = shop != nullptr ? shop->FindItem(tool->name) : nullptr;
        if (record == nullptr) {
            continue;
        }
        float maxTime = 0.0f;
        float effectTime = 0.0f;
        if (!record->effects.empty()) {
            // A negative maximum falls back to 3 seconds, and the effect time is capped at the
            // maximum. For example, maximum -1 and effect 5 give 3 and 3. With no effects at all,
            // both stay 0.
            maxTime = record->Effect(ShopItem::kTimeMax);
            if (maxTime < 0.0f) {
                maxTime = 3.0f;
            }
            effectTime = std::min(record->Effect(ShopItem::kEffectTime), maxTime);
        }
        // Only levels of -1 or above configure the button and offer its hint.
        if (record->level >= -1) {
            mHud->ConfigureToolButton(button, record->level, maxTime, effectTime);
            ShowToolHint(button == PlayHud::kFertilizer ? kManureHint : kAntiPestHint, button);
        }
    }
}

// The hint is shown after a one-second delay, at the button's centre mapped into the default
// layer. The centre uses integer halves: a button at x 100 and width 45 gives a centre x of 122.
void GameScreen::ShowToolHint(int hint, int tool) {
    if (!MayShowHint(hint) || mHud == nullptr) {
        return;
    }
    const Rect button = mHud->GetToolButtonRect(tool);
    const LumoVector2 centre(static_cast<float>(button.mX + button.mWidth / 2),
                             static_cast<float>(button.mY + button.mHeight / 2));
    mTutorial->AddDelay(1.0f);
    mTutorial->ShowHintAt(
        hint, mLevels->ScreenToLayer(mLevels->GetCamera(), centre, mLevels->GetDefaultLayerIdx()),
        true, true);
}

// Bushes are collected from every root before any is replaced, so the walk never sees the level
// change under it. Images that already are titem_img_fon_anim are left alone, so a second call
// replaces nothing new.
void GameScreen::ReplaceBushes() {
    std::vector<titem*> bushes;
    for (titem* root : mLevels->GetRoots()) {
        std::vector<titem*> images;
        titem::collect_by_item_type(root, titem_templ::kImage, images);
        for (titem* item : images) {
            if (item->get_str_id().find("bush") != std::string::npos &&
                dynamic_cast<titem_img_fon_anim*>(item) == nullptr) {
                bushes.push_back(item);
            }
        }
    }
    for (titem* bush : bushes) {
        auto* nodding = new titem_img_fon_anim(bush->get_item_template());
        nodding->set_layer(bush->get_layer());
        LumoVector2 place = bush->get_position_2d();
        const timg* current = bush->get_drawable().get_current();
        // The new item is placed at the old position minus the current image entry's offset. For
        // example, (300, 200) with offset (20, 50) becomes (280, 150). Without a current image or
        // entry, the position is kept.
        if (current != nullptr && current->get_entry() != nullptr) {
            place = LumoVector2(place.x - current->get_entry()->offsetX,
                                place.y - current->get_entry()->offsetY);
        }
        nodding->set_position_2d(place);
        // The new item is added as a root before the old bush is deleted.
        mLevels->AddRoot(nodding);
        mLevels->DeleteNode(bush);
    }
}

// Music and effects stop before the level's objects go. The profile is saved only when the screen
// has an app.
void GameScreen::TeardownLevel() {
    if (mApp != nullptr) {
        mApp->StopMusic();
    }
    ClearEffects();
    // ReleaseAll leaves the loop count as it is, so the music volume is not restored here.
    mLoopSounds.ReleaseAll();
    ClearLevelObjects();
    if (mHud != nullptr && mHud->GetWidget().mParent == this) {
        RemoveChild(&mHud->GetWidget());
    }
    if (mApp != nullptr) {
        PlayerProfile::GetInstance().Save();
    }
}

// Each helper is reset before its pointer is dropped. The pests' Reset deletes their nodes through
// the level manager, so it must run before ClearItems empties that manager. The tutorial and
// combos are only cleared and are kept.
void GameScreen::ClearLevelObjects() {
    if (mTutorial != nullptr) {
        mTutorial->Clear();
    }
    if (mCombos != nullptr) {
        mCombos->Clear();
    }
    if (mFalling != nullptr) {
        mFalling->SetClock(0.0f);
    }
    if (mWeather != nullptr) {
        mWeather->Reset();
    }
    if (mClouds != nullptr) {
        mClouds->Reset();
    }
    if (mPests != nullptr) {
        mPests->Reset();
    }
    mPointer.reset();
    mFalling.reset();
    mWeather.reset();
    mClouds.reset();
    mPests.reset();
    mMainQueue.Clear(false);
    if (mImages != nullptr) {
        mImages->Clear();
    }
    if (mLevels != nullptr) {
        mLevels->ClearItems();
    }
    if (mAnimations != nullptr) {
        mAnimations->Clear();
    }
}

}  // namespace Lumo
