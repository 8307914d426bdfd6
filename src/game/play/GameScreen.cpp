/*
 * Runs the play screen of a level. The constructor builds the image, shape, level and animation
 * managers once and loads their configuration, showing an error box for each failed load without
 * stopping. StartLevel loads a level group's scene, shows its trees bare and makes the per-level
 * helpers. StartLevelInGroup then resets the world, statistics, sounds and helpers for one level
 * of that group and places or slides the camera. The rest routes input, loop sounds, deleted-node
 * notices, shop lookups and bud queries to the managers and helpers the screen owns.
 */
#include "game/play/GameScreen.h"

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "data/DataLoad.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/hints/TutorialHandler.h"
#include "game/play/CloudsMoving.h"
#include "game/play/GameScreenPests.h"
#include "game/play/PlayScreenCommands.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "game/toolkit/GameWindow.h"
#include "platform/window/VirtualKeys.h"
#include "widgets/WidgetManager.h"
#include "world/climate/WeatherState.h"
#include "world/items/TFallItem.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TCamera.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/ErrorBox.h"
#include "world/tree/TShape.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TImgMgr.h"

namespace Lumo {

namespace {
// Key codes of 'S' and 's', as KeyUp compares them.
constexpr int kKeyUpperS = 83;
constexpr int kKeyLowerS = 115;
// The screen size used when no application is given.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

ResourceManager* ResourcesOf(GameAppBase* app) {
    // Without an application the image manager gets no resource manager.
    return app != nullptr ? app->mResourceManager : nullptr;
}
}  // namespace

GameScreen::GameScreen(GameAppBase* app)
    : mApp(app),
      mLoopSounds(app),
      mClicks([app] { return app != nullptr ? app->ReadGameTickCount() : 0u; }) {
    // The play screen's start is one load: each file once, each error box once.
    const DataLoadScope load;
    mStats.Reset();
    mImages = std::make_unique<TImgMgr>(ResourcesOf(app));
    mShapes = std::make_unique<TShapeMgr>();
    mShapes->SetListener(this);
    ReportIfFailed(mShapes->LoadTreeShapes(), "Failed in load trees shapes templates!");
    // The level manager's camera takes the application's size, or 800 by 600.
    const int width = app != nullptr ? app->mWidth : kScreenWidth;
    const int height = app != nullptr ? app->mHeight : kScreenHeight;
    mLevels = std::make_unique<TLevelMgr>(width, height);
    mLevels->SetListener(this);
    mLevels->SetShopItemLookup(this);
    ReportIfFailed(mLevels->LoadLayersConfig(TLevelMgr::GetLayersConfigPath()),
                   "Failed in load layers config xml file!");
    ReportIfFailed(mLevels->LoadLevels(TLevelMgr::GetLevelsXmlPath()),
                   "Failed in load levels descs xml file!");
    mAnimations = std::make_unique<TNodeAffMgr>();
    if (app != nullptr) {
        // The tutorial handler needs the application, so a screen without one has no tutorial.
        mTutorial = std::make_unique<TutorialHandler>(*app);
    }
    mLoopSounds.ResetCount();
    // The window tests host the screen without an application: no music.
    if (app != nullptr) {
        mLoopSounds.RememberMusicVolume(app->GetMusicVolume());
    }
}

GameScreen::~GameScreen() {
    // Level objects and effects go while the managers they use still exist.
    ClearLevelObjects();
    ClearEffects();
    mLoopSounds.ReleaseAll();
    mTutorial.reset();
    mCombos.reset();
    // The HUD widget is taken out of the widget tree only while this screen is still its parent.
    if (mHud != nullptr && mHud->GetWidget().mParent == this) {
        RemoveChild(&mHud->GetWidget());
    }
    mHud.reset();
    mAnimations.reset();
    mLevels.reset();
    mShapes.reset();
    mImages.reset();
    if (mApp != nullptr) {
        // Resource groups are freed only when there is an application to free them.
        FreeResources();
    }
    mPopups.clear();
}

void GameScreen::ReportIfFailed(bool ok, const char* text) {
    if (!ok) {
        ShowErrorBox(text);
    }
}

void GameScreen::LoadResources() {
    mApp->LoadGroupsInBackground({"Game", "Levels", "Animation"});
}

void GameScreen::FreeResources() {
    for (const char* group : {"Levels", "Game", "Animation"}) {
        // The three groups the loader was given are deleted one at a time.
        mApp->DeleteGroups(group);
    }
}

int GameScreen::GetScreenWidth() const {
    return mLevels->GetCamera().get_width();
}

int GameScreen::GetScreenHeight() const {
    return mLevels->GetCamera().get_height();
}

ParticleSystem* GameScreen::GetEffect(int slot) const {
    // A slot outside 0 to 13 gives null rather than indexing the array.
    return slot >= 0 && slot < kEffectSlots ? mEffects[static_cast<size_t>(slot)].get() : nullptr;
}

LevelTask GameScreen::CurrentTask() const {
    // The profile's task index selects the task of the level shown.
    return mLevels->GetWorld().level.GetTask(PlayerProfile::GetInstance().mTaskIndex);
}

bool GameScreen::StartLevel(int levelGlobalId) {
    // A level's start is one load: each file once, each error box once.
    const DataLoadScope load;
    // Stored before the lookup, so GetLevel returns the requested id even when this returns false.
    mRequestedLevel = levelGlobalId;
    // Tree and level descriptions are read again on every start.
    ReportIfFailed(mShapes->LoadTrees(TShapeMgr::GetTreesXmlPath()),
                   "Failed in load trees xml file!");
    ReportIfFailed(mLevels->LoadLevels(TLevelMgr::GetLevelsXmlPath()),
                   "Failed in load levels descs xml file!");
    const LevelDesc desc = mLevels->GetLevelByGlobalId(levelGlobalId);
    // Returning here leaves the previous level's helpers and scene untouched.
    if (desc.IsEmpty()) {
        return false;
    }
    // The last level's helpers borrow nodes of the scene about to go.
    mPointer.reset();
    mFalling.reset();
    mClouds.reset();
    mPests.reset();
    mWeather.reset();
    ReportIfFailed(mImages->Load(), "Failed in load images settings!");
    // The scene file is the levels directory plus the description's file name. The description is
    // assigned after the load.
    mLevels->LoadLevelItems(std::string(TLevelMgr::GetLevelsDir()) + desc.filename);
    mLevels->GetWorld().level = desc;
    for (titem* root : mLevels->GetRoots()) {
        // Only root items that are trees are shown bare. Trees nested deeper keep their shapes as
        // loaded.
        if (auto* tree = dynamic_cast<titem_tree*>(root)) {
            ShowBareTree(*tree);
        }
    }
    // The camera starts at the origin. StartLevelInGroup then moves it to the level's screen.
    mLevels->GetCamera().set_position_2d(LumoVector2(0.0f, 0.0f));

    mPointer = std::make_unique<PointerTarget>();
    // The helpers are made only after the new scene is loaded, because they reach its nodes.
    mFalling = std::make_unique<FallingItems>(this, mLevels.get(), mAnimations.get());
    mWeather = std::make_unique<WeatherState>();
    // There are no pests when no maker has been set.
    mPests = mPestsMaker ? mPestsMaker() : nullptr;
    mClouds = std::make_unique<CloudsMoving>(mLevels.get());
    // One update with a zero step before the level starts.
    mLevels->UpdateItems(0.0f, false);
    // The description's id is the level's index within the group. With no slide, the camera jumps
    // there.
    StartLevelInGroup(desc.id, false);
    return true;
}

void GameScreen::ShowBareTree(titem_tree& item) {
    // Every phase root is hidden. With a trunk, the trunk is shown and every leaf, flower and
    // fruit under it and under the phase roots is hidden. Without a trunk, only the phase roots
    // are hidden.
    tree& grown = item.get_tree();
    std::vector<tshape*> roots;
    for (int phase = 0; phase < grown.get_phase_count(); ++phase) {
        if (tshape* root = grown.get_phase_root(phase)) {
            root->set_alpha(0.0f);
            roots.push_back(root);
        }
    }
    if (grown.get_trunk() == nullptr) {
        return;
    }
    grown.get_trunk()->set_alpha(1.0f);
    roots.push_back(grown.get_trunk());
    for (tshape* root : roots) {
        std::vector<tshape*> shapes;
        tshape::collect_all(root, shapes);
        for (tshape* shape : shapes) {
            const int kind = shape->get_kind();
            if (kind == tshape::kLeaf || kind == tshape::kFlower || kind == tshape::kFruit) {
                shape->set_alpha(0.0f);
            }
        }
    }
}

void GameScreen::StartLevelInGroup(int index, bool slide) {
    tcamera& camera = mLevels->GetCamera();
    tworld& world = mLevels->GetWorld();
    const std::string group = world.level.filename;
    // Nothing happens while an animation runs on the camera or when the index lies outside 0 to
    // count - 1.
    if (mAnimations->HasAffectors(&camera) || index < 0 || index >= mLevels->GetLevelCount(group)) {
        return;
    }
    if (mApp != nullptr) {
        mApp->PlayMusic(GameShell::kRandomInGameTrack);
    }
    if (mTutorial != nullptr) {
        mTutorial->Clear();
    }
    if (mCombos != nullptr) {
        mCombos->Clear();
    }
    if (mHud != nullptr) {
        mHud->ResetTimerButtons();
    }
    mLevelState = kLevelRunning;
    mStats.Reset();
    // Taken before the level is replaced: moving from id 1 to index 3 gives a shift of 2 screens.
    const int shift = index - world.level.id;
    world.level = mLevels->GetLevel(index, group);
    mStats.levelGlobalId = world.level.global_id;

    // The world is reset before trees and devices are collected again, and InLevelSlice already
    // reads the new level's id.
    world.reset();
    CollectTrees();
    CollectDevices();

    ReleaseLoopSounds();
    if (mWeather != nullptr) {
        mWeather->Reset();
    }
    if (mPests != nullptr) {
        mPests->Reset();
    }
    if (mClouds != nullptr) {
        mClouds->Reset();
    }
    if (mFalling != nullptr) {
        // The falling-item clock restarts, so the level's timed events count from zero.
        mFalling->SetClock(0.0f);
    }
    if (mPointer != nullptr) {
        mPointer->shape = nullptr;
        mPointer->hovered = nullptr;
        // A held item is hidden and let go, so it does not carry over into the new level.
        if (mPointer->held != nullptr) {
            mPointer->held->set_alpha(0.0f);
            mPointer->held = nullptr;
        }
    }
    if (slide) {
        // A slide with no shift queues no camera command.
        if (shift != 0) {
            mMainQueue.Add(new MakeCameraShiftCmd(shift));
        }
    } else {
        // Example: width 800 and index 2 put the camera at x = 1600.
        camera.set_position_2d(LumoVector2(static_cast<float>(camera.get_width() * index), 0.0f));
    }
    // Queued after any camera shift command in the same main queue.
    mMainQueue.Add(new ShowStartLevelDialogCmd());
    if (mWeather != nullptr) {
        mWeather->StartWeather();
    }
    if (mHud != nullptr && mHud->HasTodayBar()) {
        // The today bar's target is the score of the player's current task.
        mHud->SetTodayTarget(CurrentTask().score);
    }
}

bool GameScreen::InLevelSlice(titem& item) const {
    const tcamera& camera = mLevels->GetCamera();
    const float width = static_cast<float>(camera.get_width());
    const float left = static_cast<float>(mLevels->GetWorld().level.id) * width;
    const LumoVector2 at = item.get_world_position_2d();
    // A half-open screen rectangle: level id 1 at width 800 takes x from 800 up to, but not
    // including, 1600, and y from 0 up to the camera's height.
    return at.x >= left && at.x < left + width && at.y >= 0.0f &&
           at.y < static_cast<float>(camera.get_height());
}

void GameScreen::CollectTrees() {
    for (titem* root : mLevels->GetRoots()) {
        std::vector<titem*> trees;
        // Collects trees nested anywhere under each root, not only the roots themselves.
        titem::collect_by_item_type(root, titem_templ::kTree, trees);
        for (titem* item : trees) {
            auto* tree = dynamic_cast<titem_tree*>(item);
            if (tree != nullptr && InLevelSlice(*tree)) {
                // Only trees on the current level's screen get this screen as listener and join
                // the world.
                tree->get_tree().set_listener(this);
                mLevels->GetWorld().add_tree_item(tree);
            }
        }
    }
}

void GameScreen::CollectDevices() {
    tworld& world = mLevels->GetWorld();
    // Cleared first, because a level's devices are collected afresh on each start.
    world.clear_upgrade_devices();
    for (titem* root : mLevels->GetRoots()) {
        std::vector<titem*> items;
        titem::collect_by_item_type(root, titem_templ::kUpgrade, items);
        for (titem* item : items) {
            auto* device = dynamic_cast<titem_upgrade*>(item);
            const LumoVector2 scale = item->get_draw_scale();
            // A device drawn at a scale of 1e-6 or less on either axis is left out.
            if (device != nullptr && scale.x > 1e-6f && scale.y > 1e-6f && InLevelSlice(*device)) {
                device->set_listener(this);
                world.add_upgrade_device(device);
            }
        }
    }
}

void GameScreen::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    // The screen becomes the host of the game's windows before SetupLevel runs.
    WindowManager::OnHostScreenAttached(this);
    SetupLevel();
    if (manager != nullptr) {
        manager->SetFocus(this);
    }
    // The hurry-up warning may be given again on each visit.
    mHurryUp = false;
    if (mApp != nullptr) {
        mLoopSounds.RememberMusicVolume(mApp->GetMusicVolume());
    }
}

void GameScreen::OnDetached(WidgetManager* manager) {
    // Undoes OnAttached in reverse order: the level is torn down while the screen still hosts the
    // windows.
    TeardownLevel();
    WindowManager::OnHostScreenDetached(this);
    Widget::OnDetached(manager);
}

void GameScreen::Resize(int x, int y, int width, int height) {
    if (mHud != nullptr) {
        // The HUD widget takes the same rectangle as the screen.
        mHud->GetWidget().Resize(x, y, width, height);
    }
    Widget::Resize(x, y, width, height);
}

void GameScreen::KeyDown(int key) {
    Widget::KeyDown(key);
    // Escape does nothing after the level has been lost or won.
    if (key == Platform::VirtualKey::Escape && mLevelState == kLevelRunning) {
        OpenInGameMenu();
    }
}

void GameScreen::KeyUp(int key) {
    // The toggle reacts on key release, so a held key switches only once.
    if (key == kKeyUpperS || key == kKeyLowerS) {
        ToggleSound();
    }
}

void GameScreen::ToggleSound() {
    // The player's own volume is a setting the profile keeps: switching back
    // on restores it rather than replacing it with full volume.
    const double volume = mApp->GetSfxVolume();
    // Example: at volume 0.7 this stores 0.7 and mutes. The next press restores 0.7 and clears the
    // stored value.
    if (volume != 0.0) {
        mSfxVolumeBeforeMute = volume;
        mApp->SetSfxVolume(0.0);
        return;
    }
    mApp->SetSfxVolume(mSfxVolumeBeforeMute != 0.0 ? mSfxVolumeBeforeMute : 1.0);
    mSfxVolumeBeforeMute = 0.0;
}

void GameScreen::OpenInGameMenu() {
    WindowManager* windows = WindowManager::GetInstance();
    if (windows == nullptr) {
        return;
    }
    GameWindow* menu = windows->ShowWindow("InGameMenu", false);
    // The listener is connected once for each new menu window, so showing the same window again
    // adds no second handler.
    if (menu != nullptr && menu != mInGameMenu) {
        mInGameMenu = menu;
        menu->Closed.Connect(this, &GameScreen::OnInGameMenuClosed);
    }
    // Level sounds are muted even when no menu window could be shown.
    MuteLevelSounds(true);
}

void GameScreen::OnInGameMenuClosed(GUI::BaseWindow* window, Ext::EventParams&) {
    // Removing the listener lets the next opening connect again, as a new window.
    window->Closed.RemoveListener(this);
    mInGameMenu = nullptr;
    MuteLevelSounds(false);
    if (mApp != nullptr) {
        // The music volume is read again, since the player may have changed it in the menu.
        mLoopSounds.RememberMusicVolume(mApp->GetMusicVolume());
    }
}

void GameScreen::StartRainSound() {
    // Rain plays without pan.
    mLoopSounds.Start(LevelLoopSounds::kRain, ResCatalog::SOUND_rain, 0);
}

void GameScreen::StopRainSound() {
    mLoopSounds.Stop(LevelLoopSounds::kRain);
}

void GameScreen::StartLightLoop(titem* device) {
    if (mLoopSounds.IsPlaying(LevelLoopSounds::kLight)) {
        // When the loop already plays, the turn-on sound is not played either.
        return;
    }
    mApp->PlaySoundId(ResCatalog::SOUND_device_turn_on);
    mLoopSounds.Start(LevelLoopSounds::kLight, ResCatalog::SOUND_light_loop, PanOf(device));
}

void GameScreen::StopLightLoop() {
    mLoopSounds.Stop(LevelLoopSounds::kLight);
}

void GameScreen::StartWaterLoop(titem* device) {
    if (mLoopSounds.IsPlaying(LevelLoopSounds::kWater)) {
        return;
    }
    mApp->PlaySoundId(ResCatalog::SOUND_device_turn_on);
    mLoopSounds.Start(LevelLoopSounds::kWater, ResCatalog::SOUND_water_loop, PanOf(device));
}

void GameScreen::StopWaterLoop() {
    mLoopSounds.Stop(LevelLoopSounds::kWater);
}

void GameScreen::StartTickingSound() {
    const int barX = mHud != nullptr ? mHud->GetTimeBarRect().mX : 0;
    // Example: a time bar at x = 400 gives pan 0, and a bar at x = 0, or no HUD, gives -1600.
    mLoopSounds.Start(LevelLoopSounds::kTicking, ResCatalog::SOUND_ticking, 4 * barX - 1600);
}

void GameScreen::StopTickingSound() {
    mLoopSounds.Stop(LevelLoopSounds::kTicking);
    // Stopping the ticking also allows the hurry-up warning again.
    mHurryUp = false;
}

void GameScreen::OnNodeRemoved(tnode_* node) {
    // Each holder drops the node in turn. The tutorial is skipped for a null node, but the pests
    // still hear of it.
    if (mPointer != nullptr) {
        mPointer->Forget(node);
    }
    if (mFalling != nullptr) {
        mFalling->Forget(node);
    }
    if (node != nullptr && mTutorial != nullptr) {
        mTutorial->RemoveHintsFor(node);
    }
    if (mPests != nullptr) {
        TellPestsOfRemovedNode(*mPests, node);
    }
}

void GameScreen::ForgetFallingItem(tfall_itm* item) {
    // Only the pointer can hold or hover an item.
    if (mPointer != nullptr) {
        mPointer->Forget(item);
    }
}

const ShopItem* GameScreen::FindShopItem(const std::string& name) const {
    // The map shop is searched before the game shop, and the first match wins.
    for (ShopCatalogue* shop : {ConfigMgr::CurrentMapShop(), ConfigMgr::CurrentGameShop()}) {
        if (shop != nullptr) {
            if (const ShopItem* item = shop->FindItemAnywhere(name)) {
                return item;
            }
        }
    }
    return nullptr;
}

bool GameScreen::AnyBudWaiting() {
    tworld& world = mLevels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        std::vector<tshape*> buds;
        // Looks at every leaf bud under each tree's trunk, and returns at the first one that is
        // not grown and is clickable.
        tshape::collect_by_kind(world.get_tree_item(i)->get_tree().get_trunk(), tshape::kLeafBud,
                                buds);
        for (tshape* bud : buds) {
            if (!bud->is_grown() && bud->is_clickable()) {
                return true;
            }
        }
    }
    return false;
}

void GameScreen::SetHud(std::unique_ptr<PlayHud> hud) {
    // The old HUD leaves the widget tree when this screen holds it, then is destroyed by the move.
    if (mHud != nullptr && mHud->GetWidget().mParent == this) {
        RemoveChild(&mHud->GetWidget());
    }
    mHud = std::move(hud);
}

bool GameScreen::TakesLevelHints() const {
    // Without a tutorial no hints are taken. Otherwise they are taken only while the level runs.
    return mTutorial != nullptr && mLevelState == kLevelRunning;
}

bool GameScreen::MayShowHint(int hint) const {
    // A hint already queued, or one the profile records as shown, is not shown again.
    return mTutorial != nullptr && !mTutorial->IsHintQueued(hint) &&
           !PlayerProfile::GetInstance().IsHintShown(hint);
}

}  // namespace Lumo
