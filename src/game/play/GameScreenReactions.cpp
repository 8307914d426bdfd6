// The play screen's answers to what happens in the garden: sounds at the
// event's place, tutorial hints, the level's counts and clean-play flags, the
// hero's face, the automatic devices that hold the climate in the trees'
// comfort, and the two tools of the HUD.
#include <vector>

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ItemKinds.h"
#include "game/config/ShopCatalogue.h"
#include "game/play/DeviceClimateEffects.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "render/Image.h"
#include "world/climate/TItemUpgrade.h"
#include "world/climate/WeatherState.h"
#include "world/items/TFallItem.h"
#include "world/items/TFallLeaf.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/pests/TPest.h"
#include "world/scene/TIndicator.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

// Falling-item types: 1..3 sprays, 4 golden leaf, 5 money leaf.
constexpr int kFirstSpray = 1;
constexpr int kLastSpray = 3;
constexpr int kGoldenLeaf = 4;
constexpr int kMoneyLeaf = 5;

// The game-shop tool whose effect values carry the fertilizer's growth.
constexpr int kFertilizerToolType = 4;
// The particle template of a falling fruit's sparkle.
constexpr int kFallingFruitSparkle = 1;

// Text-table indexes of the hints given here.
enum Hint {
    kHintFallingLeaf = 0,
    kHintAttachLeaf = 1,
    kHintWitheredLeaf = 2,
    kHintGatherFruits = 3,
    kHintWetIsLow = 4,
    kHintTempIsLow = 5,
    kHintRain = 6,
    kHintSun = 7,
    kHintWitheredBranch = 15,
    kHintKillInsect = 20,
    kHintKillBird = 21,
    kHintSprayLeaf = 71,
    kHintMoneyLeaf = 72,
    kHintGoldenLeaf = 73,
    kHintBranchWithoutLeaves = 74,
    kHintLocust = 221,
    kHintWorm = 222,
    kHintLarva = 223,
    kHintOrangeFell = 229,
    kHintFruitFalling = 230,
    kHintFruitOnGround = 233,
    kHintFirstCombo = 235,
    kHintBranchCanBeCured = 236,
};

// Weather values of a climate event.
constexpr int kRainyWeather = 1;
constexpr int kSunnyWeather = 2;

// A null device counts as not installed, so on_switched_on and on_switched_off ignore it, as they
// do any device whose shop item has a purpose other than kInstalledPurpose.
bool IsInstalled(const titem_upgrade* device) {
    return device != nullptr && device->get_shop_item().purp == kInstalledPurpose;
}

// Returns -1 for a null pest, so callers can compare the type against pest kinds without checking
// for null first.
int PestType(const tpest* pest) {
    return pest != nullptr ? pest->get_kind().type : -1;
}

// Returns -1 for a null item, which lies outside both the spray range 1..3 and the golden and
// money leaf values, so a null item takes the plain-leaf path in the callers.
int FallingType(const tfall_itm* item) {
    return item != nullptr ? item->get_kind().type : -1;
}

// Only stops a particle system the node already has; a null node or a node without one is left
// alone.
void StopParticles(tnode_* node) {
    if (node != nullptr && node->get_particle_system() != nullptr) {
        node->get_particle_system()->Stop();
    }
}

}  // namespace

// ---- Helpers ----

void GameScreen::ShowHintAtNode(tnode_* node, int hint, float delay) {
    if (TakesLevelHints()) {
        mTutorial->QueueHintOnce(node, hint, delay);
    }
}

void GameScreen::SetHeroFace(int state) {
    if (mHud != nullptr) {
        mHud->SetHeroFace(state);
    }
}

// A negative id is dropped, as is any sound when there is no app.
void GameScreen::PlayEventSound(int soundId) {
    if (mApp != nullptr && soundId >= 0) {
        mApp->PlaySoundId(soundId);
    }
}

// Only devices of the given type whose shop level is kAutomaticLevel are switched, and each device
// already in the wanted state is skipped, so switch_on or switch_off is called only on an actual
// change. The list is held in a local copy while devices are switched.
void GameScreen::SwitchAutoDevices(bool on, int type) {
    const std::vector<titem_upgrade*> devices = mLevels->GetWorld().get_upgrade_devices();
    for (titem_upgrade* device : devices) {
        const ShopItem& item = device->get_shop_item();
        if (item.type != type || item.level != kAutomaticLevel || device->is_on() == on) {
            continue;
        }
        if (on) {
            device->switch_on();
        } else {
            device->switch_off();
        }
    }
}

// ---- Trees ----

void GameScreen::on_climate_changed(tree*, bool comfortable) {
    // The tree argument is unused: any tree's change plays the good or bad sound and sets the
    // hero's face to match.
    PlayEventSound(comfortable ? ResCatalog::SOUND_good_condition
                               : ResCatalog::SOUND_bad_condition);
    SetHeroFace(comfortable ? PlayHud::kHappy : PlayHud::kWorried);
}

// The hint goes to the first watering device in the world's list, whatever its level or purpose;
// with no watering device, no hint is shown, but the automatic devices are still switched.
void GameScreen::on_too_dry(tree*) {
    for (titem_upgrade* device : mLevels->GetWorld().get_upgrade_devices()) {
        if (device->get_shop_item().type == kWateringDevice) {
            ShowHintAtNode(device, kHintWetIsLow, 0.5f);
            break;
        }
    }
    // Watering goes on and lamps go off, since heat would dry the tree further.
    SwitchAutoDevices(true, kWateringDevice);
    SwitchAutoDevices(false, kHeatingLamp);
}

// Mirrors on_too_dry: the hint goes to the first heating lamp, then lamps go on and watering goes
// off.
void GameScreen::on_too_cold(tree*) {
    for (titem_upgrade* device : mLevels->GetWorld().get_upgrade_devices()) {
        if (device->get_shop_item().type == kHeatingLamp) {
            ShowHintAtNode(device, kHintTempIsLow, 0.5f);
            break;
        }
    }
    SwitchAutoDevices(true, kHeatingLamp);
    SwitchAutoDevices(false, kWateringDevice);
}

// Too wet: watering stops and lamps start, the reverse of on_too_dry's switching.
void GameScreen::on_too_wet(tree*) {
    SwitchAutoDevices(false, kWateringDevice);
    SwitchAutoDevices(true, kHeatingLamp);
}

// Too hot gets the same switching as too dry, without the hint.
void GameScreen::on_too_hot(tree*) {
    SwitchAutoDevices(true, kWateringDevice);
    SwitchAutoDevices(false, kHeatingLamp);
}

// Nearing the wetness minimum reuses the too-hot response, so watering starts and lamps stop
// before the tree is actually too dry.
void GameScreen::on_near_wet_min(tree* owner) {
    on_too_hot(owner);
}

// Same switching as on_too_cold, but without a hint.
void GameScreen::on_near_temp_min(tree*) {
    SwitchAutoDevices(true, kHeatingLamp);
    SwitchAutoDevices(false, kWateringDevice);
}

// Near the wetness maximum only watering stops; lamps keep their current state.
void GameScreen::on_near_wet_max(tree*) {
    SwitchAutoDevices(false, kWateringDevice);
}

// Near the temperature maximum only lamps stop; watering keeps its current state.
void GameScreen::on_near_temp_max(tree*) {
    SwitchAutoDevices(false, kHeatingLamp);
}

void GameScreen::on_leaf_withered(tshape* leaf) {
    PlaySoundAt(leaf, ResCatalog::SOUND_leaf_yellow);
    ShowHintAtNode(leaf, kHintWitheredLeaf, 0.5f);
}

// The pest manager is told first, so it can react to the leaf's removal before the sound plays.
void GameScreen::on_leaf_torn_off(tshape* leaf) {
    if (leaf == nullptr) {
        return;
    }
    if (mPests != nullptr) {
        mPests->NotifyLeafRemoved(leaf);
    }
    PlaySoundAt(leaf, ResCatalog::SOUND_leaf_fall);
}

// The clean-play flag and the worried face are set even when the branch pointer is null; only the
// pest notice and the sound need the shape.
void GameScreen::on_branch_torn_off(tshape* branch) {
    mStats.noBranchTornOff = false;
    SetHeroFace(PlayHud::kWorried);
    if (branch == nullptr) {
        return;
    }
    if (mPests != nullptr) {
        mPests->NotifyBranchRemoved(branch);
    }
    PlaySoundAt(branch, ResCatalog::SOUND_branch_fall);
}

// A null branch returns before the count, so only real branches add to branchesWithered.
void GameScreen::on_branch_withered(tshape* branch) {
    if (branch == nullptr) {
        return;
    }
    ++mStats.branchesWithered;
    PlaySoundAt(branch, ResCatalog::SOUND_branch_crack);
    ShowBranchHint(branch);
}

// A shape that is not a tbranch, or a branch that still has a grown leaf ovary, gets the generic
// withered-branch hint after 0.5; a branch with no grown leaf ovary gets the leafless-branch hint
// after 0.1.
void GameScreen::ShowBranchHint(tshape* branch) {
    const auto* grown = dynamic_cast<const tbranch*>(branch);
    if (grown != nullptr && grown->has_no_grown_leaf_ovary()) {
        ShowHintAtNode(branch, kHintBranchWithoutLeaves, 0.1f);
    } else {
        ShowHintAtNode(branch, kHintWitheredBranch, 0.5f);
    }
}

void GameScreen::on_withered_branch_left(tshape* branch) {
    if (branch != nullptr) {
        ShowHintAtNode(branch, kHintBranchCanBeCured, 0.2f);
    }
}

void GameScreen::on_flower_appeared(tshape* flower) {
    PlaySoundAt(flower, ResCatalog::SOUND_flower_appearence);
}

// Only non-null fruits are counted in fruitsGrown.
void GameScreen::on_fruit_appeared(tshape* fruit) {
    if (fruit != nullptr) {
        ++mStats.fruitsGrown;
    }
}

void GameScreen::on_fruit_ripe(tshape* fruit) {
    ShowHintAtNode(fruit, kHintGatherFruits, 0.5f);
}

// A fresh sparkle is cloned from template kFallingFruitSparkle with the star image. If there is no
// fruit, no particle manager or no clone, the method returns early and the hint is skipped too.
void GameScreen::on_fruit_falling(tshape* fruit) {
    const TParticleSystemMgr* particles = TParticleSystemMgr::GetInstance();
    if (fruit == nullptr || particles == nullptr) {
        return;
    }
    std::unique_ptr<ParticleSystem> sparkle =
        particles->CloneTemplate(kFallingFruitSparkle, ResCatalog::IMAGE_STAR);
    if (sparkle == nullptr) {
        return;
    }
    // The fruit's previous particle system is cleared before being replaced by the new one.
    if (ParticleSystem* old = fruit->get_particle_system()) {
        old->Clear();
    }
    // The raw pointer is taken before the move, because the unique_ptr is empty once ownership
    // passes to the fruit.
    ParticleSystem* started = sparkle.get();
    fruit->set_particle_system(std::move(sparkle));
    started->Start();
    ShowHintAtNode(fruit, kHintFruitFalling, 0.2f);
}

// Stops the sparkle started in on_fruit_falling, then plays the landing sound and queues the
// ground hint.
void GameScreen::on_fruit_landed(tshape* fruit) {
    if (fruit == nullptr) {
        return;
    }
    StopParticles(fruit);
    PlaySoundAt(fruit, ResCatalog::SOUND_fruit_fall);
    ShowHintAtNode(fruit, kHintFruitOnGround, 0.5f);
    const tree* owner = fruit->get_tree();
    const std::string image = fruit->get_image_name();
    // The orange hint is added on top of the ground hint, with no delay, only for a tree whose
    // kind name is "Orange-tree" and a fruit showing one of the two listed images.
    if (owner != nullptr && owner->get_kind().name == "Orange-tree" &&
        (image == "orange_fr_0_0" || image == "orange_fr_0_1")) {
        ShowHintAtNode(fruit, kHintOrangeFell, 0.0f);
    }
}

// The no-fruit-rotted flag is cleared even for a null fruit; only the pest notice needs the shape.
void GameScreen::on_fruit_rotted(tshape* fruit) {
    mStats.noFruitRotted = false;
    if (mPests != nullptr && fruit != nullptr) {
        mPests->NotifyFruitRemoved(fruit);
    }
}

// The face is set whatever the pointer; the fix sound plays only for a real branch, and it plays
// without a position.
void GameScreen::on_branch_restored(tshape* branch) {
    SetHeroFace(PlayHud::kHappy);
    if (branch != nullptr) {
        PlayEventSound(ResCatalog::SOUND_branch_fix);
    }
}

// ---- Falling items ----

void GameScreen::OnFallingItemAppeared(tfall_itm* item) {
    // The bonus-leaf hint is queued before the generic falling-leaf hint, both with a delay of
    // 1.0.
    if (item == nullptr) {
        return;
    }
    ShowBonusLeafHint(item);
    ShowHintAtNode(item, kHintFallingLeaf, 1.0f);
}

// Example: type 2 lies in 1..3 and gets the spray hint, and type 5 gets the money hint; type 0, -1
// or anything above 5 gets none.
void GameScreen::ShowBonusLeafHint(tfall_itm* item) {
    const int type = FallingType(item);
    if (type >= kFirstSpray && type <= kLastSpray) {
        ShowHintAtNode(item, kHintSprayLeaf, 1.0f);
    } else if (type == kGoldenLeaf) {
        ShowHintAtNode(item, kHintGoldenLeaf, 1.0f);
    } else if (type == kMoneyLeaf) {
        ShowHintAtNode(item, kHintMoneyLeaf, 1.0f);
    }
}

// Stops the leaf's particles while it is held; on_item_dropped starts them again.
void GameScreen::on_item_grabbed(tfall_leaf* item) {
    if (item == nullptr) {
        return;
    }
    StopParticles(item);
    PlaySoundAt(item, ResCatalog::SOUND_leaf_pick_up);
    // The hint points at the first bud of the first tree's trunk, where the
    // leaf may go; at the leaf itself when there is none.
    tnode_* target = item;
    tworld& world = mLevels->GetWorld();
    // Example: if the first tree's trunk has buds A and B, the hint points at A. With no trees, no
    // trunk or no leaf buds, it points at the grabbed leaf.
    if (world.get_tree_item_count() > 0) {
        if (tshape* trunk = world.get_tree_item(0)->get_tree().get_trunk()) {
            std::vector<tshape*> buds;
            tshape::collect_by_kind(trunk, tshape::kLeafBud, buds);
            if (!buds.empty()) {
                target = buds.front();
            }
        }
    }
    ShowHintAtNode(target, kHintAttachLeaf, 0.5f);
}

void GameScreen::on_item_dropped(tfall_leaf* item) {
    if (item == nullptr) {
        return;
    }
    // Restarts the particles that on_item_grabbed stopped.
    if (ParticleSystem* particles = item->get_particle_system()) {
        particles->Start();
    }
    PlaySoundAt(item, ResCatalog::SOUND_leaf_put);
}

void GameScreen::on_item_attached(tfall_leaf* item) {
    // Types 1..5 are bonus leaves. Types 4 and 5 play the golden sound and 1..3 the bonus sound,
    // and both set a happy face. Any other type, including the -1 of a null item, plays the plain
    // leaf sound.
    const int type = FallingType(item);
    if (type >= kFirstSpray && type <= kMoneyLeaf) {
        SetHeroFace(PlayHud::kHappy);
        PlaySoundAt(item, type >= kGoldenLeaf ? ResCatalog::SOUND_golden_leaf_put
                                              : ResCatalog::SOUND_bonus_leaf_put);
    } else {
        PlaySoundAt(item, ResCatalog::SOUND_leaf_put);
    }
    // Counted on every call, null item included.
    ++mStats.leavesPlanted;
}

// ---- Pests ----

void GameScreen::on_pest_appeared(tpest* pest) {
    // The sound is chosen before the null check, so a null pest still plays the insect sound; only
    // the hint needs the node.
    const int type = PestType(pest);
    PlayEventSound(type == kRaven ? ResCatalog::SOUND_crow_appearance
                                  : ResCatalog::SOUND_insect_appearance);
    // Pest kinds other than raven, locust, worm and larva fall back to the generic kill-insect
    // hint.
    int hint = kHintKillInsect;
    if (type == kRaven) {
        hint = kHintKillBird;
    } else if (type == kLocust) {
        hint = kHintLocust;
    } else if (type == kWorm) {
        hint = kHintWorm;
    } else if (type == kLarva) {
        hint = kHintLarva;
    }
    if (pest != nullptr) {
        ShowHintAtNode(pest, hint, 1.0f);
    }
}

void GameScreen::on_pest_left(tpest* pest) {
    if (PestType(pest) == kRaven) {
        PlayEventSound(ResCatalog::SOUND_crow_flying_away);
    }
}

// The pest is counted on every call. Combos are fed only from levels whose global_id is 2 or
// higher, and only when a combo tracker and a pest exist.
void GameScreen::on_pest_killed(tpest* pest) {
    PlaySoundAt(pest, PestType(pest) == kRaven ? ResCatalog::SOUND_crow_flying_away
                                               : ResCatalog::SOUND_insect_disappearance);
    ++mStats.pestsKilled;
    if (mLevels->GetWorld().level.global_id >= 2 && mCombos != nullptr && pest != nullptr) {
        mCombos->OnPestKilled(pest);
    }
}

// Worms and ravens clear the no-fruit-eaten flag, and larvae and locusts clear the no-leaf-eaten
// flag; other kinds clear neither. Every kind plays the same eating sound and sets a worried face.
void GameScreen::on_pest_ate(tpest* pest) {
    const int type = PestType(pest);
    if (type == kWorm || type == kRaven) {
        mStats.noFruitEaten = false;
    } else if (type == kLarva || type == kLocust) {
        mStats.noLeafEaten = false;
    }
    PlaySoundAt(pest, ResCatalog::SOUND_worm_eating_fruit);
    SetHeroFace(PlayHud::kWorried);
}

// ---- Devices ----

void GameScreen::on_switched_on(titem_upgrade* device) {
    // Only installed devices react. Watering devices and lamps add their climate effects to the
    // weather when it exists, and each starts its own sound loop.
    if (!IsInstalled(device)) {
        return;
    }
    const ShopItem& item = device->get_shop_item();
    if ((item.type == kWateringDevice || item.type == kHeatingLamp) && mWeather != nullptr) {
        AddDeviceClimateEffects(*mWeather, device);
    }
    // An anti-bird device scares the ravens away; a shop level of 0 plays the first activation
    // sound, and any other level plays the second.
    if (item.type == kAntiBird) {
        if (mPests != nullptr) {
            mPests->ScareRavens();
        }
        PlayEventSound(item.level == 0 ? ResCatalog::SOUND_fright_activation
                                       : ResCatalog::SOUND_fright_2_activation);
    }
    if (item.type == kHeatingLamp) {
        StartLightLoop(device);
    } else if (item.type == kWateringDevice) {
        StartWaterLoop(device);
    }
}

// Undoes on_switched_on for watering devices and lamps: their climate effects are removed and
// their loops stop. Anti-bird devices need nothing here.
void GameScreen::on_switched_off(titem_upgrade* device) {
    if (!IsInstalled(device)) {
        return;
    }
    const int type = device->get_shop_item().type;
    if ((type == kWateringDevice || type == kHeatingLamp) && mWeather != nullptr) {
        RemoveDeviceClimateEffects(*mWeather, device);
    }
    if (type == kHeatingLamp) {
        StopLightLoop();
    } else if (type == kWateringDevice) {
        StopWaterLoop();
    }
}

// ---- Tools ----

void GameScreen::ActivateAntiPest() {
    // Every tree's anti-pest value is set to 1, all pests except ravens are killed, and spawning
    // stays blocked until EndAntiPest.
    PlayEventSound(ResCatalog::SOUND_activation_spray);
    tworld& world = mLevels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        world.get_tree_item(i)->set_anti_pest(1.0f);
    }
    if (mPests != nullptr) {
        mPests->KillAllButRavens();
        mPests->SetSpawningBlocked(true);
    }
}

// Reverses ActivateAntiPest: spawning is unblocked, then each tree's anti-pest value returns to 0.
void GameScreen::EndAntiPest() {
    if (mPests != nullptr) {
        mPests->SetSpawningBlocked(false);
    }
    tworld& world = mLevels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        world.get_tree_item(i)->set_anti_pest(0.0f);
    }
}

// Every tree's manure target is set to 1 and its flowers are started before the growth multiplier
// is looked up and applied.
void GameScreen::ActivateManure() {
    PlayEventSound(ResCatalog::SOUND_activation_manure);
    tworld& world = mLevels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        world.get_tree_item(i)->set_manure_target(1.0f);
    }
    StartAllFlowers();
    const ShopItem* tool = PlayerProfile::GetInstance().FindGardenTool(kFertilizerToolType);
    const ShopCatalogue* shop = ConfigMgr::CurrentGameShop();
    const ShopItem* record =
        tool != nullptr && shop != nullptr ? shop->FindItem(tool->name) : nullptr;
    // The multiplier is read only when the shop record's effects reach index kFruitGrowMultiplier,
    // and it is applied only when it is at least 1. Example: 1.5 speeds up both flowers and
    // fruits, while 0.8 is ignored, leaving their growth unchanged.
    if (record != nullptr && record->effects.size() > ShopItem::kFruitGrowMultiplier) {
        const float multiplier = record->Effect(ShopItem::kFruitGrowMultiplier);
        if (multiplier >= 1.0f) {
            SetFlowerGrowth(multiplier);
            SetFruitGrowth(multiplier);
        }
    }
    if (mPests != nullptr) {
        const LevelDesc& level = world.level;
        // A count of zero spawns no ravens at manure time; the raven clock starts either way
        // whenever a pest manager exists.
        if (level.num_ravens_appear_after_manure != 0) {
            mPests->SpawnRavens(level.num_ravens_appear_after_manure,
                                level.num_ravens_appear_after_manure_random_range);
        }
        mPests->StartRavenClock();
    }
}

// Only the manure targets are reset here; the flower and fruit multipliers set in ActivateManure
// are not touched.
void GameScreen::EndManure() {
    tworld& world = mLevels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        world.get_tree_item(i)->set_manure_target(0.0f);
    }
}

void GameScreen::StartAllFlowers() {
    tworld& world = mLevels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        world.get_tree_item(i)->get_tree().start_flowers();
    }
}

// Flowers are collected from each tree's trunk, skipping trees without one, and only those that
// are tfruitovary take the multiplier.
void GameScreen::SetFlowerGrowth(float multiplier) {
    tworld& world = mLevels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        std::vector<tshape*> flowers;
        if (tshape* trunk = world.get_tree_item(i)->get_tree().get_trunk()) {
            tshape::collect_by_kind(trunk, tshape::kFlower, flowers);
        }
        for (tshape* flower : flowers) {
            if (auto* ovary = dynamic_cast<tfruitovary*>(flower)) {
                ovary->set_grow_multiplier(multiplier);
            }
        }
    }
}

// Same walk as SetFlowerGrowth, over fruit shapes that are tfruit.
void GameScreen::SetFruitGrowth(float multiplier) {
    tworld& world = mLevels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        std::vector<tshape*> fruits;
        if (tshape* trunk = world.get_tree_item(i)->get_tree().get_trunk()) {
            tshape::collect_by_kind(trunk, tshape::kFruit, fruits);
        }
        for (tshape* shape : fruits) {
            if (auto* fruit = dynamic_cast<tfruit*>(shape)) {
                fruit->set_grow_multiplier(multiplier);
            }
        }
    }
}

// ---- Hints other parts ask for ----

void GameScreen::ShowClimateHint(int weather) {
    // Only rain and sun have hints; any other weather value, or a level without hints, returns at
    // once.
    if (!TakesLevelHints() || (weather != kRainyWeather && weather != kSunnyWeather)) {
        return;
    }
    const int hint = weather == kRainyWeather ? kHintRain : kHintSun;
    // This screen point is used when there are no trees.
    LumoVector2 point(400.0f, 300.0f);
    tworld& world = mLevels->GetWorld();
    if (world.get_tree_item_count() > 0) {
        titem_tree* trees = world.get_tree_item(0);
        tindicator& gauge =
            weather == kRainyWeather ? trees->get_wetness_gauge() : trees->get_temperature_gauge();
        // The gauge's first picture is its frame top, the second its middle.
        const int width = WidthOf(ResCatalog::termometr_verh);
        const int height = HeightOf(ResCatalog::termometr_verh);
        const int middle = HeightOf(ResCatalog::termometr_seredina);
        const LumoVector2 at = gauge.get_position_2d();
        // The hint is placed at the gauge's horizontal middle, below its top and middle pictures.
        // Example: width 41, height 20 and middle 100 give at.x + 20 and at.y + 110, because the
        // integer division drops the half.
        point = LumoVector2(at.x + static_cast<float>(width / 2),
                            at.y + static_cast<float>(height / 2 + middle));
    }
    mTutorial->QueueHintOnceAt(point, hint, 2.0f, false, true);
}

// The happy face is set even when the level takes no hints.
void GameScreen::ShowFirstComboHint(const LumoVector2& point) {
    if (TakesLevelHints()) {
        mTutorial->QueueHintOnceAt(point, kHintFirstCombo, 0.0f, true, true);
    }
    SetHeroFace(PlayHud::kHappy);
}

}  // namespace Lumo
