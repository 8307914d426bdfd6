// What the player does on the map: pointing at and choosing lands, the
// buttons, the map shop, placing bought items into the garden with the
// hearts' flight, and the map's hints.
#include <algorithm>

#include "catalog/ResCatalog.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/hints/TutorialHandler.h"
#include "game/map/MapButton.h"
#include "game/map/MapScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "game/shop/ShopScreen.h"
#include "game/toolkit/WindowManager.h"
#include "render/Image.h"
#include "widgets/WidgetManager.h"
#include "world/levels/LevelDesc.h"
#include "world/visuals/CatalogImage.h"
#include "world/visuals/ParticleSystem.h"

namespace Lumo {

namespace {

// Where the loyalty hint points, how many updates a placement's highlight lasts, and the x below
// which the hearts count as gone.
constexpr int kLoyaltyHintX = 55;
constexpr int kLoyaltyHintY = 590;
constexpr int kHighlightUpdates = 100;
constexpr double kHeartsGone = -50;

// Click codes 1 and 2 both count as a left click; every other code is ignored by MouseDown.
bool IsLeftButtonClick(int clickCode) {
    return clickCode == 1 || clickCode == 2;
}

}  // namespace

// Delegates the hit test to MapLandPicker with the plots and the won count. The lambda lets the
// picker ask whether a level exists.
int MapScreen::LandAt(int x, int y) const {
    return MapLandPicker::LandAt(mLands, mPlots, x, y, Won(),
                                 [this](int levelIndex) { return LevelExists(levelIndex); });
}

// The pointer position is stored even without focus, since RebuildDrawList uses it for the glow.
// While an item waits, the selected slot is the first filled slot whose box, of the waiting item's
// size centred on the slot, holds the pointer, or -1 when none does.
void MapScreen::MouseMove(int x, int y) {
    mPointerX = x;
    mPointerY = y;
    if (!HasFocus()) {
        return;
    }
    if (mPlacing) {
        mSelectedSlot = -1;
        Image* image = CatalogImageById(mPlacingItem.mapImage);
        const int w = image != nullptr ? image->GetWidth() : 0;
        const int h = image != nullptr ? image->GetHeight() : 0;
        const PlayerProfile& profile = PlayerProfile::GetInstance();
        for (const MapLayout::SlotPos& slot : mSlots) {
            const int left = slot.x - w / 2;
            const int top = slot.y - h / 2;
            if (profile.FindGardenItem(slot.id) != nullptr && x >= left && x < left + w &&
                y >= top && y < top + h) {
                mSelectedSlot = slot.id;
                break;
            }
        }
        return;
    }
    const int land = LandAt(x, y);
    // Any label up is hidden on each move while a land was hovered. A change of land resets the
    // blink, so the current land starts again in its plain look.
    if (mHoveredLand != -1) {
        mLabel.Hide();
    }
    if (land != mHoveredLand) {
        mBlink = true;
        mBlinkCounter = 0;
    }
    mHoveredLand = land;
}

// A click goes first to a waiting item. Once a level is won, it can then open the shop on a garden
// item. Only otherwise does it choose a land.
void MapScreen::MouseDown(int x, int y, int clickCode) {
    if (!IsLeftButtonClick(clickCode)) {
        return;
    }
    if (mPlacing) {
        PlaceWaitingItem();
        return;
    }
    if (Won() > 0 && OpenShopForGardenItem(x, y)) {
        return;
    }
    ChooseHoveredLand();
}

// The first slot, in mSlots order, whose item picture holds the point wins. The shop then opens
// with focus, required to offer that item's purpose, with the item copied as its chosen slot item.
bool MapScreen::OpenShopForGardenItem(int x, int y) {
    const PlayerProfile& profile = PlayerProfile::GetInstance();
    for (const MapLayout::SlotPos& slot : mSlots) {
        const ShopItem* item = profile.FindGardenItem(slot.id);
        Image* image = item != nullptr ? CatalogImageById(item->mapImage) : nullptr;
        if (image == nullptr) {
            continue;
        }
        const int left = slot.x - item->bx;
        const int top = slot.y - item->by;
        if (x >= left && x < left + image->GetWidth() && y >= top && y < top + image->GetHeight()) {
            mShopRequiredPurpose = item->purp;
            mShopSlotItem = *item;
            mShopHasSlotItem = true;
            mSelectedSlot = slot.id;
            OpenShop(true);
            return true;
        }
    }
    return false;
}

// The chosen level and won count are set before the replay hint. The first choice of a won level
// with hints on shows the hint and stays on the map. A later choice drops the focus and ends the
// map screen.
void MapScreen::ChooseHoveredLand() {
    // The click acts on the land under the pointer's last move.
    if (mHoveredLand < 0 || mHoveredLand >= static_cast<int>(mLands.size())) {
        return;
    }
    const MapLayout::Land& land = mLands[mHoveredLand];
    // A land beyond the level limit only brings up the dialog, and nothing is chosen.
    if (MapLandPicker::BeyondLevelLimit(mLevelLimit, static_cast<int>(mLands.size()),
                                        land.levelIndex)) {
        mApp->ReplaceDialog(kUnderConstructionDialog, true, L"",
                            L"Sorry, other levels is under construction..", L"", 2);
        return;
    }
    const int won = Won();
    mChosenLevel = land.levelIndex;
    mWonAtChoice = won;
    if (mChosenLevel < won && !HintQueuedOrShown(kReplayHint) && mApp->GetShowHints()) {
        Image* image = mLandPictures[mHoveredLand].image;
        const int w = image != nullptr ? image->GetWidth() : 0;
        const int h = image != nullptr ? image->GetHeight() : 0;
        OfferHint(kReplayHint, land.x + w / 2, land.y + h / 2);
        return;
    }
    mApp->PlaySoundId(ResCatalog::SOUND_button_press);
    mTutorial->Clear();
    if (mWidgetManager != nullptr) {
        mWidgetManager->SetFocus(nullptr);
    }
    mApp->EndScreen(GameShell::kMapScreen);
}

// Buttons do nothing while something else holds the focus. Play takes the level MapLandPicker
// derives from the won count. Cancel drops the waiting item without buying it.
void MapScreen::ButtonReleased(int id) {
    if (!HasFocus()) {
        return;
    }
    mApp->PlaySoundId(ResCatalog::SOUND_button_press);
    switch (id) {
        case kPlayButton:
            mTutorial->Clear();
            mWonAtChoice = Won();
            mChosenLevel = MapLandPicker::PlayLevelIndex(Won());
            mApp->EndScreen(GameShell::kMapScreen);
            break;
        case kMenuButton:
            if (WindowManager* windows = mApp->GetWindowManager()) {
                windows->ShowWindow("ExitToMainMenuMessage", false);
            }
            break;
        case kShopButton:
            mShopRequiredPurpose = -1;
            mApp->PlaySoundId(ResCatalog::SOUND_magazine_appearance);
            OpenShop(false);
            break;
        case kCancelButton:
            mPlacing = false;
            mSelectedSlot = -1;
            ShowPlacingButtons(false);
            break;
        case kQuitButton:
            mApp->RequestClose();
            break;
        default:
            break;
    }
}

void MapScreen::ButtonPointerEnter(int) {
    mApp->PlaySoundId(ResCatalog::SOUND_focus);
}

// A chosen level of -1 ends the map with no level picked.
void MapScreen::OnExitToMainMenuConfirmed() {
    mChosenLevel = -1;
    mApp->EndScreen(GameShell::kMapScreen);
}

// While an item waits, the shop, menu and play buttons hide. Cancel shows only then, and only when
// no forced purchase is listed. Quit is shown again when placing ends and left as it was while
// placing.
void MapScreen::ShowPlacingButtons(bool placing) {
    for (int id : {kShopButton, kMenuButton, kPlayButton}) {
        if (MapButton* button = GetButton(id)) {
            button->SetVisible(!placing);
        }
    }
    if (MapButton* cancel = GetButton(kCancelButton)) {
        // A forced purchase cannot be cancelled.
        cancel->SetVisible(placing && PlayerProfile::GetInstance().mForceBuyNames.empty());
    }
    if (!placing) {
        if (MapButton* quit = GetButton(kQuitButton)) {
            quit->SetVisible(true);
        }
    }
}

bool MapScreen::IsShopShown() const {
    return HasChild(mShop.get());
}

// The required purpose and slot item are set before AddChild because the shop reads them as it
// comes up.
void MapScreen::OpenShop(bool takeFocus) {
    // The shop reads what it must offer when it comes up.
    mShop->SetRequiredPurpose(mShopRequiredPurpose);
    mShop->SetChosenSlotItem(mShopHasSlotItem ? &mShopSlotItem : nullptr);
    AddChild(mShop.get());
    if (takeFocus && mWidgetManager != nullptr) {
        mWidgetManager->SetFocus(mShop.get());
    }
}

// Only the flag is cleared; the copied mShopSlotItem stays but is no longer offered.
void MapScreen::CloseShop() {
    RemoveChild(mShop.get());
    mShopHasSlotItem = false;
}

// An item of purpose 0 goes to the slot given by its type; any other item needs a selected slot.
// Placing the same type and level on a slot shows the same-upgrade hint once, without buying. A
// failed BuyMapItem leaves the item waiting. Success starts a 100-update highlight rising from
// alpha 0 and the hearts' flight from the slot.
void MapScreen::PlaceWaitingItem() {
    if (!mPlacing) {
        return;
    }
    if (mPlacingItem.purp == 0) {
        mSelectedSlot = mPlacingItem.type;
    } else if (mSelectedSlot == -1) {
        return;
    }
    PlayerProfile& profile = PlayerProfile::GetInstance();
    const ShopItem* there = profile.FindGardenItem(mSelectedSlot);
    if (there != nullptr && there->level != -1 && mPlacingItem.type >= 0 &&
        there->type == mPlacingItem.type && there->level == mPlacingItem.level &&
        !HintQueuedOrShown(kSameUpgradeHint) && mApp->GetShowHints()) {
        int x = 0;
        int y = 0;
        for (const MapLayout::SlotPos& slot : mSlots) {
            if (slot.id == mSelectedSlot) {
                x = slot.x;
                y = slot.y;
            }
        }
        OfferHint(kSameUpgradeHint, x, y);
        return;
    }
    if (!profile.BuyMapItem(mPlacingItem, mSelectedSlot)) {
        return;
    }
    mHeartsFlight = true;
    mApp->PlaySoundId(ResCatalog::SOUND_upgrade);
    mHighlightSlot = mSelectedSlot;
    mHighlightAlpha = 0;
    mHighlightRemaining = kHighlightUpdates;
    mHighlightFalling = false;
    ShowPlacingButtons(false);
    StartHearts(mSelectedSlot);
    mPlacing = false;
    mSelectedSlot = -1;
}

void MapScreen::BeginPlacing(const ShopItem& item) {
    mPlacing = true;
    mPlacingItem = item;
    mPlacingPurp = item.purp;
    // While an item waits the pointer chooses slots, not lands: the land
    // pointed at before, its light and its label, are let go.
    mHoveredLand = -1;
    mLabel.Hide();
}

// The hearts start at the slot, or at the screen centre when the slot is not found. At x=400,
// y=300 with height 600: acceleration is -0.05 and 950/8000 = 0.11875, and the first velocity is
// -0.05 and about -4.88. They rise, then curve left and down.
void MapScreen::StartHearts(int slot) {
    double x = mWidth / 2;
    double y = mHeight / 2;
    if (slot >= 0) {
        const auto found =
            std::find_if(mSlots.begin(), mSlots.end(),
                         [slot](const MapLayout::SlotPos& pos) { return pos.id == slot; });
        if (found != mSlots.end()) {
            x = found->x;
            y = found->y;
        }
    }
    mHeartsX = x;
    mHeartsY = y;
    mHeartsAccelerationX = x / -8000.0;
    mHeartsAccelerationY = (mHeight - y + 650) / 8000.0;
    mHeartsVelocityX = mHeartsAccelerationX;
    mHeartsVelocityY = -5 + mHeartsAccelerationY;
    if (mHearts != nullptr) {
        mHearts->SetPosition(static_cast<float>(x), static_cast<float>(y));
        mHearts->Start();
    }
}

// Each call moves the hearts one step while x is at least -50. Past that point, the particles stop
// and the characters change state: the hero takes 2 after a purpose-1 item and 3 otherwise, and
// the fiancee takes 3.
void MapScreen::AdvanceHearts() {
    if (mHeartsX >= kHeartsGone) {
        mHeartsVelocityX += mHeartsAccelerationX;
        mHeartsVelocityY += mHeartsAccelerationY;
        mHeartsX += mHeartsVelocityX;
        mHeartsY += mHeartsVelocityY;
        if (mHearts != nullptr) {
            mHearts->SetPosition(static_cast<float>(mHeartsX), static_cast<float>(mHeartsY));
        }
        return;
    }
    if (mHearts != nullptr) {
        mHearts->Stop();
    }
    mFiancee.SetState(3);
    mHero.SetState(mPlacingPurp == 1 ? 2 : 3);
    mPlacingPurp = -1;
    EndHeartsFlight();
}

void MapScreen::EndHeartsFlight() {
    // The flight ends once the map has the focus back on a map with a won
    // level; until then it is tried again on every update.
    if (!mHeartsFlight || !HasFocus() || Won() <= 0) {
        return;
    }
    // The loyalty hint comes with the flight's end.
    OfferHint(kLoyaltyHint, kLoyaltyHintX, kLoyaltyHintY);
    mHeartsFlight = false;
    if (mHearts != nullptr) {
        mHearts->Stop();
    }
}

// The free bed is bought into the must-buy slot, and the must-buy slot is cleared to -1 at the
// end.
void MapScreen::PlaceBedInMustBuySlot() {
    PlayerProfile& profile = PlayerProfile::GetInstance();
    const ShopItem bed = PlayerProfile::FreeGardenBed();
    profile.BuyMapItem(bed, profile.mMustBuySlot);
    // The bed is placed once more through the placement, at no cost, for
    // the hearts and the highlight.
    BeginPlacing(bed);
    mSelectedSlot = profile.mMustBuySlot;
    PlaceWaitingItem();
    mPlacing = false;
    profile.mMustBuySlot = -1;
}

// Nothing happens when the shop has no such item; past that check the catalogue is known to be
// non-null. The item is copied before anything else. A typeless item bought while a must-buy slot
// is open first puts the free bed there. Then up to three placements run: by purpose 0, into the
// must-buy slot, and into a preselected slot. An item still waiting gets the install hint.
void MapScreen::OnGardenItemBought(int page, int index) {
    ShopCatalogue* catalogue = ConfigMgr::CurrentMapShop();
    const ShopItem* chosen = catalogue != nullptr ? catalogue->GetItem(page, index) : nullptr;
    if (chosen == nullptr) {
        return;
    }
    const ShopItem item = *chosen;
    PlayerProfile& profile = PlayerProfile::GetInstance();
    if (item.type < 0 && profile.mMustBuySlot > 0) {
        PlaceBedInMustBuySlot();
    }
    BeginPlacing(item);
    ShowPlacingButtons(true);
    CloseShop();
    // Each placement below runs only while the item still waits: a purchase
    // never chooses a land nor leaves the map.
    if (item.purp == 0 && mSelectedSlot == -1) {
        PlaceWaitingItem();
        mPlacing = false;
        mSelectedSlot = -1;
    }
    if (profile.mMustBuySlot > 0) {
        mSelectedSlot = profile.mMustBuySlot;
        PlaceWaitingItem();
        mPlacing = false;
        profile.mMustBuySlot = -1;
    }
    if (mSelectedSlot != -1) {
        PlaceWaitingItem();
        mPlacing = false;
        mSelectedSlot = -1;
    }
    if (mPlacing) {
        OfferInstallHint();
    }
    if (mWidgetManager != nullptr) {
        mWidgetManager->SetFocus(this);
    }
    catalogue->ClearNewNames();
    mShopRequiredPurpose = -1;
    ShowPendingComic();
}

// Closing the shop without buying clears every placement state. A must-buy slot still open then
// gets the free bed.
void MapScreen::OnShopClosed() {
    CloseShop();
    if (mWidgetManager != nullptr) {
        mWidgetManager->SetFocus(this);
    }
    OfferShopHint();
    if (ShopCatalogue* catalogue = ConfigMgr::CurrentMapShop()) {
        catalogue->ClearNewNames();
    }
    mSelectedSlot = -1;
    mPlacing = false;
    mPlacingPurp = -1;
    mShopRequiredPurpose = -1;
    ShowPendingComic();
    if (PlayerProfile::GetInstance().mMustBuySlot > 0) {
        PlaceBedInMustBuySlot();
    }
}

// With no must-buy slot the pending comic shows instead. A must-buy slot that is already filled
// needs nothing. An empty one opens the shop with focus.
void MapScreen::OfferMustBuySlot() {
    PlayerProfile& profile = PlayerProfile::GetInstance();
    if (profile.mMustBuySlot < 1) {
        ShowPendingComic();
        return;
    }
    if (profile.FindGardenItem(profile.mMustBuySlot) != nullptr) {
        return;
    }
    OpenShop(true);
}

// The install hint points at the slot with id 7, and only while an item waits.
void MapScreen::OfferInstallHint() {
    if (!mPlacing) {
        return;
    }
    for (const MapLayout::SlotPos& slot : mSlots) {
        if (slot.id == 7) {
            OfferHint(kInstallHint, slot.x, slot.y);
            return;
        }
    }
}

// The shop hint points at the shop button's centre.
void MapScreen::OfferShopHint() {
    if (MapButton* shop = GetButton(kShopButton)) {
        OfferHint(kShopHint, shop->mX + shop->mWidth / 2, shop->mY + shop->mHeight / 2);
    }
}

}  // namespace Lumo
