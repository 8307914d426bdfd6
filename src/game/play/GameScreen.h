#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ext/EventSource.h"
#include "game/play/ClickPairing.h"
#include "game/play/FallingItems.h"
#include "game/play/LevelLoopSounds.h"
#include "game/play/PlayScreenWindowHost.h"
#include "game/play/ScorePopup.h"
#include "game/profile/LevelStats.h"
#include "game/shell/PlayScreenParts.h"
#include "game/shell/PointerTarget.h"
#include "game/toolkit/WindowManager.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"
#include "world/climate/TItemUpgrade.h"
#include "world/items/ShopItem.h"
#include "world/items/TFallLeaf.h"
#include "world/level/WorldTreeRoster.h"
#include "world/pests/TPest.h"
#include "world/scene/TNodeMgr.h"
#include "world/toolkit/CmdQueue.h"
#include "world/toolkit/FlagObject.h"
#include "world/toolkit/PlayScreenServices.h"
#include "world/toolkit/Singleton.h"
#include "world/tree/TTree.h"

namespace Lumo {

namespace GUI {
class BaseWindow;
}
class CloudsMoving;
class GameAppBase;
class GameWindow;
class OpaqueCover;
class ParticleSystem;
class SoundInstance;
class TImgMgr;
class TLevelMgr;
class TNodeAffMgr;
class TShapeMgr;
class WeatherState;
class titem;
class titem_tree;
struct LevelDesc;
struct LevelTask;

// Screen 4, where a level is played. It owns the world's managers (image
// catalogue, shapes, level items, node animations) for the whole run and,
// per level, the pointer, the falling items, the weather and the clouds. The
// world's objects reach it through its one published instance; it hears
// every tree, device, pest, falling leaf and deleted node.
class GameScreen : public Widget,
                   public ButtonListener,
                   public Singleton<GameScreen>,
                   public FlagObject<int>,
                   public tree_listener,
                   public titem_upgrade_listener,
                   public tpest_listener,
                   public tfall_leaf_listener,
                   public TNodeMgrListener,
                   public Ext::EventListener,
                   public PlayScreenServices,
                   public FallingItemsHost,
                   public ShopItemLookup {
public:
    // Level states.
    static constexpr int kLevelRunning = 0;
    static constexpr int kLevelLost = 1;
    static constexpr int kLevelWon = 2;
    static constexpr int kEffectSlots = 14;
    static constexpr int kHarvestBurstSlot = 2;
    // The dialog id of the tutorial hint: while it is open the level stands.
    static constexpr int kHintDialogId = 60000;

    explicit GameScreen(GameAppBase* app);
    ~GameScreen() override;
    using Singleton<GameScreen>::GetInstance;

    // --- Lifecycle of a visit (GameScreen.cpp, GameScreenSetup.cpp) ---
    // Hands "Game", "Levels" and "Animation" to the loading thread.
    void LoadResources();
    void FreeResources();
    // Loads the level's group scene and starts the level; false, with
    // nothing changed, when no level has the global id.
    bool StartLevel(int levelGlobalId);
    // Starts a level of the loaded group: with slide the camera moves there.
    // Nothing while the camera moves or for an index outside the group.
    void StartLevelInGroup(int index, bool slide);
    void SetupLevel();
    void TeardownLevel();
    // Deletes the per-level helpers and empties the managers.
    void ClearLevelObjects();
    // Device slots get the player's tools; slots without one are hidden.
    void ApplyGardenUpgrades();
    // Shows the bottom bar's button of each tool the player owns, hides the
    // others.
    void ConfigureToolButtons();
    // The level requested last (by the map), whether it exists or not.
    int GetLevel() const { return mRequestedLevel; }
    int GetLevelState() const { return mLevelState; }

    // Hosts the game's windows and shows the level while it is in the tree.
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Resize(int x, int y, int width, int height) override;
    // Escape opens the in-game menu while the level runs.
    void KeyDown(int key) override;
    // Key 'S' (either case) switches the sound effects off, or back on at
    // the volume they had when they were switched off (full volume when the
    // player had set them to nothing).
    void KeyUp(int key) override;
    void ToggleSound();
    void OpenInGameMenu();
    // The level stands still while one of the game's windows is current on it.
    bool IsPausedByWindow() const { return WindowManager::IsWindowOpenOn(this); }

    // --- Loop sounds: each plays once at most, and the music volume comes
    // back when the last one stops ---
    void StartRainSound() override;
    void StopRainSound() override;
    void StartLightLoop(titem* device);
    void StopLightLoop();
    void StartWaterLoop(titem* device);
    void StopWaterLoop();
    void StartTickingSound();
    void StopTickingSound();
    void ReleaseLoopSounds() { mLoopSounds.ReleaseAll(); }
    void MuteLevelSounds(bool mute) { mLoopSounds.Mute(mute); }
    const LevelLoopSounds& GetLoopSounds() const { return mLoopSounds; }
    bool HasGivenHurryUp() const { return mHurryUp; }

    // --- Frame and picture (GameScreenFrame.cpp) ---
    void UpdateSmooth(float amount) override;
    void Draw(Graphics& graphics) override;
    bool IsPaused() const override { return mPaused; }

    // --- Pointer and harvest (GameScreenPointer.cpp) ---
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override { MouseMove(x, y); }
    void MouseDown(int x, int y, int clickCode) override;
    void UpdatePointerTarget();
    void UpdateDeviceHover();
    void ScoreHarvest(tshape* fruit, int value);
    // A ready, not yet grown leaf bud of a random tree, or none.
    tshape* FindReadyBud();
    // Plays a sound once, panned where the node is on the screen.
    bool PlaySoundAt(tnode_* node, int soundId);
    int PanOf(tnode_* node);
    PointerTarget* GetPointerTarget() const { return mPointer.get(); }
    LumoVector2 GetPointerPosition() const { return LumoVector2(mPointerX, mPointerY); }
    titem_upgrade* GetHoveredDevice() const { return mPointer ? mPointer->hoveredDevice : nullptr; }
    const std::vector<ScorePopup>& GetPopups() const { return mPopups; }

    // --- Level end (GameScreenEnd.cpp) ---
    // 0 while the level runs, then 1 lost or 2 won.
    int CheckLevelEnd() const;
    void EndLevel(int result);
    void AdaptTask(int result);
    void OnGoalReached();
    void RestartLevel(const LevelStats& stats);
    void StartNextLevel(const LevelStats& stats);
    // Combo texts still flying at the level's end pay their bonus afterwards:
    // once they have landed the total is taken again and, when it grew, the
    // result is stored again, so that the profile keeps the total the
    // statistics show.
    void StoreLateBonuses();
    // Hints of the statistics window at a screen point.
    void ShowTendencyHint(const LumoVector2& point);
    void ShowSpeedHint(const LumoVector2& point);
    LevelStats& GetStats() { return mStats; }
    // The player's current task in the level shown.
    LevelTask CurrentTask() const;

    // --- What the world asks of the screen ---
    void ShowClimateHint(int weather) override;
    float GetBrightnessFactor() const override { return mBrightness; }
    void SetBrightnessFactor(float factor) override { mBrightness = factor; }
    float GetSunFactor() const override { return mSunFactor; }
    void SetSunFactor(float factor) override { mSunFactor = factor; }
    WeatherState* GetWeatherState() override { return mWeather.get(); }
    int GetScreenWidth() const override;
    int GetScreenHeight() const override;
    // A node is about to be deleted: nothing may point at it afterwards.
    void OnNodeRemoved(tnode_* node) override;
    // The device factory's item: searched in the map shop, then in the game
    // shop, each among its unlocked and then its locked items, so that a
    // scene's device slot gets its device while the item is still locked.
    const ShopItem* FindShopItem(const std::string& name) const override;

    // --- Falling items ---
    bool AnyBudWaiting() override;
    tfall_itm* GetHeldItem() const override { return mPointer ? mPointer->held : nullptr; }
    void ForgetFallingItem(tfall_itm* item) override;
    tfall_leaf_listener* GetFallingItemListener() override { return this; }
    void OnFallingItemAppeared(tfall_itm* item) override;
    void on_item_grabbed(tfall_leaf* item) override;
    void on_item_dropped(tfall_leaf* item) override;
    void on_item_attached(tfall_leaf* item) override;

    // --- Reactions to the world's events and the HUD tools
    // (GameScreenReactions.cpp) ---
    void on_climate_changed(tree* owner, bool comfortable) override;
    void on_too_dry(tree* owner) override;
    void on_too_cold(tree* owner) override;
    void on_too_wet(tree* owner) override;
    void on_too_hot(tree* owner) override;
    void on_near_wet_min(tree* owner) override;
    void on_near_temp_min(tree* owner) override;
    void on_near_wet_max(tree* owner) override;
    void on_near_temp_max(tree* owner) override;
    void on_leaf_withered(tshape* leaf) override;
    void on_leaf_torn_off(tshape* leaf) override;
    void on_branch_torn_off(tshape* branch) override;
    void on_branch_withered(tshape* branch) override;
    void on_withered_branch_left(tshape* branch) override;
    void on_flower_appeared(tshape* flower) override;
    void on_fruit_appeared(tshape* fruit) override;
    void on_fruit_ripe(tshape* fruit) override;
    void on_fruit_falling(tshape* fruit) override;
    void on_fruit_landed(tshape* fruit) override;
    void on_fruit_rotted(tshape* fruit) override;
    void on_branch_restored(tshape* branch) override;
    void on_switched_on(titem_upgrade* device) override;
    void on_switched_off(titem_upgrade* device) override;
    void on_pest_appeared(tpest* pest) override;
    void on_pest_left(tpest* pest) override;
    void on_pest_killed(tpest* pest) override;
    void on_pest_ate(tpest* pest) override;
    // The tools' effects, started and ended by their HUD buttons.
    void ActivateAntiPest();
    void EndAntiPest();
    void ActivateManure();
    void EndManure();
    // The first combo text started at the screen point.
    void ShowFirstComboHint(const LumoVector2& point);
    // Switches the automatic (level 2) devices of the type on or off.
    void SwitchAutoDevices(bool on, int type);
    void StartAllFlowers();
    void SetFlowerGrowth(float multiplier);
    void SetFruitGrowth(float multiplier);

    // --- Where later parts plug in; each is optional ---
    void SetHud(std::unique_ptr<PlayHud> hud);
    void SetCombos(std::unique_ptr<PlayCombos> combos) { mCombos = std::move(combos); }
    void SetTutorial(std::unique_ptr<PlayTutorial> tutorial) { mTutorial = std::move(tutorial); }
    // Makes the pest waves of each level.
    void SetPestsMaker(std::function<std::unique_ptr<PlayPests>()> maker) {
        mPestsMaker = std::move(maker);
    }
    PlayHud* GetHud() const { return mHud.get(); }
    PlayCombos* GetCombos() const { return mCombos.get(); }
    PlayTutorial* GetTutorial() const { return mTutorial.get(); }
    PlayPests* GetPests() const { return mPests.get(); }

    AbstractCmdQueue& GetMainQueue() { return mMainQueue; }
    AbstractCmdQueue& GetUiQueue() { return mUiQueue; }
    TLevelMgr* GetLevelMgr() const { return mLevels.get(); }
    TNodeAffMgr* GetAnimations() const { return mAnimations.get(); }
    FallingItems* GetFallingItems() const { return mFalling.get(); }
    CloudsMoving* GetClouds() const { return mClouds.get(); }
    ParticleSystem* GetEffect(int slot) const;
    float GetLightOffset() const { return mLightOffset; }
    GameAppBase* GetApp() const { return mApp; }

private:
    // Start and set-up.
    void ReportIfFailed(bool ok, const char* text);
    void ShowBareTree(titem_tree& item);
    void CollectTrees();
    void CollectDevices();
    bool InLevelSlice(titem& item) const;
    void ClearEffects();
    void PlaceGardenBeds();
    void ReplaceBushes();
    void AddPriorityToSubtree(titem* node, int priority);
    void ShowToolHint(int hint, int tool);
    void ShowStatisticHint(int hint, const LumoVector2& point);
    // Queues a tutorial hint unless it is queued or the player has seen it.
    bool MayShowHint(int hint) const;
    // The level's own hints are taken while it runs; once it has ended only
    // the statistic window's hints may open.
    bool TakesLevelHints() const;
    void OnInGameMenuClosed(GUI::BaseWindow* window, Ext::EventParams& params);

    // Reaction steps.
    // The once-only hint at a node after the delay (none for 0).
    void ShowHintAtNode(tnode_* node, int hint, float delay);
    void ShowBranchHint(tshape* branch);
    void ShowBonusLeafHint(tfall_itm* item);
    void SetHeroFace(int state);
    // A sound played once, without pan.
    void PlayEventSound(int soundId);

    // Frame steps.
    void UpdatePauseState();
    void UpdateTreesFrozen();
    void AdvanceClock(float dt);
    void OnHalfTime();
    void ShowDeviceHints();
    void UpdatePopups();
    void CheckHurryUp();
    // The layers' items in drawing order, each with its shift and the part of
    // the clip it still needs.
    struct LayerDrawing {
        std::vector<titem*> mNodes;
        std::vector<Point> mShifts;
        std::vector<Rect> mParts;
    };
    LayerDrawing PlanLayers(const Graphics& graphics, OpaqueCover& cover) const;
    void DrawBackground(Graphics& graphics, const OpaqueCover& layersCover);
    void DrawLayers(Graphics& graphics, const LayerDrawing& layers);
    void DrawLightRays(Graphics& graphics);
    void DrawPopups(Graphics& graphics);
    void DrawClimateGauges(Graphics& graphics);

    // Pointer steps.
    void ClickPointerTarget(int clickCode);
    void GrabHovered();
    int HarvestValue(tshape* fruit);
    void TakeFruitOff(tshape* fruit);
    void LaunchPopup(tshape* fruit, int value, const LumoVector2& at);
    void DragHeldItem(const LumoVector2& pointer);
    void ClickDevice(titem_upgrade* device);
    void SwitchDevicesOfType(int type, bool on);
    LumoVector2 PointerInDefaultLayer() const;
    LumoVector2 ToScreen(tnode_* node) const;

    GameAppBase* mApp;
    AbstractCmdQueue mMainQueue;
    AbstractCmdQueue mUiQueue;
    LevelLoopSounds mLoopSounds;
    bool mHurryUp = false;
    float mSunFactor = 0.0f;
    float mLightOffset = 0.5f;
    int mLevelState = kLevelRunning;
    int mRequestedLevel = -1;
    LevelStats mStats;

    std::unique_ptr<PlayHud> mHud;
    std::unique_ptr<PlayTutorial> mTutorial;
    std::unique_ptr<PlayCombos> mCombos;
    std::function<std::unique_ptr<PlayPests>()> mPestsMaker;
    // Destroyed in reverse: node animations first, then the level items, the
    // shapes and last the image catalogue they all draw from.
    std::unique_ptr<TImgMgr> mImages;
    std::unique_ptr<TShapeMgr> mShapes;
    std::unique_ptr<TLevelMgr> mLevels;
    std::unique_ptr<TNodeAffMgr> mAnimations;
    // The level's trees as the weather and the pests reach them.
    WorldTreeRoster mTreeRoster;

    std::vector<ScorePopup> mPopups;
    float mPointerX = 0.0f;
    float mPointerY = 0.0f;
    bool mPaused = false;
    std::array<std::unique_ptr<ParticleSystem>, kEffectSlots> mEffects;
    float mBrightness = 1.0f;
    ClickPairing mClicks;
    // The sound-effect volume the 'S' key switched off; 0 when it did not.
    double mSfxVolumeBeforeMute = 0.0;

    // Per level, made by StartLevel and deleted by ClearLevelObjects.
    std::unique_ptr<PointerTarget> mPointer;
    std::unique_ptr<FallingItems> mFalling;
    std::unique_ptr<WeatherState> mWeather;
    std::unique_ptr<PlayPests> mPests;
    std::unique_ptr<CloudsMoving> mClouds;

    GameWindow* mInGameMenu = nullptr;
    // What the start-level and statistic windows reach of the screen.
    PlayScreenWindowHost mWindowHost{*this};
};

}  // namespace Lumo
