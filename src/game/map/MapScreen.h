#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ext/EventSource.h"
#include "game/map/MapLabel.h"
#include "game/map/MapLandPicker.h"
#include "game/map/MapLayout.h"
#include "game/map/MapPictures.h"
#include "game/toolkit/StateAnim.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"
#include "world/items/ShopItem.h"

namespace Lumo {

class Comix;
class DynamicComix;
class GameAppBase;
class Image;
class KeyframeAnimation;
class MapButton;
class ParticleSystem;
class ShopHints;
class ShopScreen;
class TutorialHandler;
struct LevelDesc;

// Screen 3, the map: one painted land per level, the current one blinking
// with sparkles, won lands with their trees, the player's garden in its
// slots, the money, the chapter hearts, the hero and the fiancee. A click on
// a land (or the play button) chooses the level; items bought in the map
// shop are placed into the garden; comics tell the story on the way.
class MapScreen : public Widget, public ButtonListener, public Ext::EventListener {
public:
    static constexpr int kPlayButton = 0;
    static constexpr int kMenuButton = 1;
    static constexpr int kShopButton = 2;
    static constexpr int kCancelButton = 3;
    static constexpr int kQuitButton = 4;
    static constexpr int kButtonCount = 5;
    // The level limit's message dialog.
    static constexpr int kUnderConstructionDialog = 1000;
    // Hints of the map, by text index.
    static constexpr int kShopHint = 22;
    static constexpr int kInstallHint = 25;
    static constexpr int kLoyaltyHint = 26;
    static constexpr int kSameUpgradeHint = 218;
    static constexpr int kReplayHint = 219;
    static constexpr int kLastLevel = 40;

    using LevelLookup = std::function<LevelDesc(int globalId)>;

    // A land's pictures: its own look (won or not, chosen when the layout
    // is read; its alpha is the hit mask), the won look and the light.
    struct LandPictures {
        Image* image = nullptr;
        Image* wonLook = nullptr;
        Image* light = nullptr;
    };
    struct DrawEntry {
        Image* image = nullptr;
        int x = 0;
        int y = 0;
        bool glow = false;
        bool slot = false;
    };
    struct LightSpot {
        Image* image = nullptr;
        MapLayout::Points points;
    };

    explicit MapScreen(GameAppBase* app);
    ~MapScreen() override;

    // Hands "MapScreen" and "Levels" to the loading thread and prepares the
    // clouds, the shop's layout and the two particle systems.
    void LoadResources();
    void UnloadResources();

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void UpdateSmooth(float fraction) override;
    void Draw(Graphics& g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    void ButtonReleased(int id) override;
    void ButtonPointerEnter(int id) override;

    // The land under a point, or -1: only a fully opaque pixel hits, and the
    // first land hit answers only when its level exists and is won or
    // current.
    int LandAt(int x, int y) const;

    // What the map shop tells the map.
    void OnGardenItemBought(int page, int index);
    void OnShopClosed();
    // The yes answer of "ExitToMainMenuMessage".
    void OnExitToMainMenuConfirmed();
    // The comic viewers are done.
    void ShowEndOrPlay();
    void OnDynamicComicFinished();

    int ChosenLevel() const { return mChosenLevel; }
    void SetChosenLevel(int level) { mChosenLevel = level; }
    int GetWonAtChoice() const { return mWonAtChoice; }
    void SetWonAtChoice(int won) { mWonAtChoice = won; }

    // Seams for tests: the layout file and the level catalogue.
    void SetLayoutFile(const std::string& path) { mLayoutFile = path; }
    void SetLevelLookup(LevelLookup lookup) { mLevelLookup = std::move(lookup); }
    void SetComicLayoutFile(const std::string& path);

    // What the screen shows, for the game's checks.
    const std::vector<MapLayout::Land>& GetLands() const { return mLands; }
    const std::vector<LandPictures>& GetLandPictures() const { return mLandPictures; }
    const std::vector<MapLayout::SlotPos>& GetSlots() const { return mSlots; }
    const std::vector<DrawEntry>& GetDrawList() const { return mDrawList; }
    MapButton* GetButton(int id) const;
    int GetHoveredLand() const { return mHoveredLand; }
    int GetLevelLimit() const { return mLevelLimit; }
    bool IsLabelShown() const { return mLabel.IsShown(); }
    const MapLabel& GetLabel() const { return mLabel; }
    bool IsHeartsFlying() const { return mHeartsFlight; }
    int GetHighlightRemaining() const { return mHighlightRemaining; }
    int GetHighlightSlot() const { return mHighlightSlot; }
    const ShopItem* GetPlacingItem() const { return mPlacing ? &mPlacingItem : nullptr; }
    int GetSelectedSlot() const { return mSelectedSlot; }
    TutorialHandler* GetTutorial() const { return mTutorial.get(); }
    Comix* GetComix() const { return mComix.get(); }
    DynamicComix* GetDynamicComix() const { return mDynamicComix.get(); }
    ShopScreen* GetShop() const { return mShop.get(); }
    bool IsShopShown() const;
    int GetShopRequiredPurpose() const { return mShopRequiredPurpose; }
    const ShopItem* GetShopSlotItem() const { return mShopHasSlotItem ? &mShopSlotItem : nullptr; }
    ParticleSystem* GetHeartsSystem() const { return mHearts.get(); }
    ParticleSystem* GetSparkles() const { return mSparkles.get(); }
    const StateAnim& GetHero() const { return mHero; }
    const StateAnim& GetFiancee() const { return mFiancee; }
    // Why the layout could not be read at the last attach; empty when it was.
    const std::string& GetLayoutError() const { return mLayoutError; }
    const std::vector<LightSpot>& GetLightSpots() const { return mLightSpots; }
    int GetRainbowAlpha() const { return mRainbow.Alpha(); }
    std::pair<double, double> GetHeartsPosition() const { return {mHeartsX, mHeartsY}; }
    // "<level text>: <n> \n<money text>: $<record>" of a land.
    std::wstring LabelText(const MapLayout::Land& land) const;

private:
    int Won() const;
    bool HasFocus() const;
    LevelDesc FindLevel(int globalId) const;
    bool LevelExists(int levelIndex) const;

    // Attaching (MapScreen.cpp).
    void ReadLayout();
    void MakeButtons(const MapLayout& layout);
    void SetUpCharacters();
    void ShowEntryComics();
    void PlayAnimations();
    void ResetAnimations();
    bool AnimationsPlaying() const;

    // Drawing (MapScreenDraw.cpp).
    void DrawLands(Graphics& g);
    void DrawFixedItem(Graphics& g, int slot, Image* fallback);
    void DrawDecorations(Graphics& g);
    void DrawBottomBar(Graphics& g);
    void DrawChapterHearts(Graphics& g);
    void DrawMoney(Graphics& g);
    void DrawGardenEntries(Graphics& g);
    void DrawArrows(Graphics& g);
    void DrawLabel(Graphics& g);
    void DrawGlow(Graphics& g, Image* image, int x, int y);
    void RebuildDrawList();
    void UpdateLabel();
    void EmitSparkles();

    // Input and the garden (MapScreenGarden.cpp).
    void PlaceWaitingItem();
    void StartHearts(int slot);
    void AdvanceHearts();
    void EndHeartsFlight();
    void PlaceBedInMustBuySlot();
    void ShowPlacingButtons(bool placing);
    void OpenShop(bool takeFocus);
    void CloseShop();
    void OfferMustBuySlot();
    void OfferInstallHint();
    void OfferShopHint();
    // Queues the hint at the screen point unless it waits or was shown.
    void OfferHint(int id, int x, int y);
    bool HintQueuedOrShown(int id) const;
    void ShowComic(int variant);
    void ShowPendingComic();
    bool OpenShopForGardenItem(int x, int y);
    // The bought item waits to be placed; the map leaves its land choice.
    void BeginPlacing(const ShopItem& item);
    void ChooseHoveredLand();

    GameAppBase* mApp;
    std::unique_ptr<Comix> mComix;
    // The map shop's own hint queue ("change page", "buy", "same upgrade"),
    // apart from the map's: closing the shop drops only the shop's hints.
    std::unique_ptr<ShopHints> mShopHints;
    std::unique_ptr<ShopScreen> mShop;
    // The lands in drawing order, their pictures and hit masks alongside.
    std::vector<MapLayout::Land> mLands;
    std::vector<LandPictures> mLandPictures;
    std::vector<MapLandPicker::Plot> mPlots;
    int mHoveredLand = -1;
    std::vector<std::unique_ptr<MapButton>> mButtons;
    int mChosenLevel = -1;
    int mWonAtChoice = -1;
    int mPointerX = 0;
    int mPointerY = 0;
    std::vector<std::pair<double, double>> mClouds;
    std::vector<MapLayout::SlotPos> mSlots;
    bool mPlacing = false;
    ShopItem mPlacingItem;
    int mPlacingPurp = -1;
    int mSelectedSlot = -1;
    bool mHeartsFlight = false;
    StateAnim mHero;
    StateAnim mFiancee;
    int mHighlightAlpha = 0;
    bool mHighlightFalling = true;
    int mHighlightRemaining = 0;
    int mHighlightSlot = 0;
    std::unique_ptr<ParticleSystem> mSparkles;
    bool mBlink = true;
    int mBlinkCounter = 0;
    std::unique_ptr<ParticleSystem> mHearts;
    double mHeartsX = -200;
    double mHeartsY = -200;
    double mHeartsVelocityX = 0;
    double mHeartsVelocityY = 0;
    double mHeartsAccelerationX = 0;
    double mHeartsAccelerationY = 0;
    MapLabel mLabel;
    std::unique_ptr<TutorialHandler> mTutorial;
    std::vector<std::shared_ptr<KeyframeAnimation>> mAnimations;
    std::vector<LightSpot> mLightSpots;
    MapRainbow mRainbow;
    std::unique_ptr<DynamicComix> mDynamicComix;
    int mLevelLimit = -1;
    std::vector<DrawEntry> mDrawList;

    // The map shop's state as the map sets it before showing the shop.
    int mShopRequiredPurpose = -1;
    bool mShopHasSlotItem = false;
    ShopItem mShopSlotItem;

    std::string mLayoutFile = "properties/map.xml";
    std::string mLayoutError;
    LevelLookup mLevelLookup;
    bool mStartComicShown = false;
};

}  // namespace Lumo
