/*
 * Implements the shop journal widget for the map and game shops. OnAttached loads the layout,
 * builds the buy and close buttons, shows a bookmark for each catalogue page and selects the page
 * of a forced item. Clicks select pages and items and then re-judge whether the buy button is
 * enabled. Releasing the buttons raises Closed or Bought, with a one-time same-upgrade hint that
 * can stand in for a purchase. Update raises a deferred close, fades in pictures and emits
 * sparkles over new items. Draw lays out the journal, the bookmarks, the slots and the preview
 * from the layout. All availability rules read the player profile singleton and the catalogue that
 * matches the shop kind.
 */
#include "game/shop/ShopScreen.h"

#include <algorithm>
#include <iostream>

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/config/TextMgr.h"
#include "game/profile/PlayerProfile.h"
#include "game/shop/ShopHints.h"
#include "game/toolkit/GameWindow.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"
#include "world/toolkit/RandomTable.h"
#include "world/toolkit/WorldText.h"
#include "world/visuals/CatalogImage.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

constexpr int kCentred = 0;
// New-item pictures fade in by this much per update, so going from 0 to 255 takes 51 updates.
constexpr int kFadeStep = 5;
constexpr int kOpaque = 255;
// An unaffordable or unsuitable item's preview is drawn at this alpha.
constexpr int kUnavailablePreviewAlpha = 100;
constexpr double kPageSoundVolume = 0.1;
constexpr float kShopHintDelay = 0.5f;
// The glow, new-item marker and sparkles sit this far inside a list entry.
constexpr int kGlowInset = 12;
constexpr int kMarkerInsetX = 15;
// The box an entry's title is wrapped into, right of its title point.
constexpr int kTitleWidth = 150;
constexpr int kTitleHeight = 32;
constexpr int kSparkleCount = 10;
// Items of this purpose are bought level by level in JudgeBuyButton.
constexpr int kDevicePurpose = 2;
// When this purpose is required, StandsAlready compares the item with the item in the chosen slot.
constexpr int kBedPurpose = 1;

PlayerProfile& Profile() {
    return PlayerProfile::GetInstance();
}

std::wstring ShopTextOfKey(const std::string& key) {
    const TextMgr* texts = TextMgr::GetInstance();
    // Without a text manager, or for an unknown key, the result is an empty string.
    const char* text = texts != nullptr ? texts->GetTextOfKey(key) : nullptr;
    return WidenText(text != nullptr ? text : "");
}

// Draws the image multiplied by the colour.
void DrawTinted(Graphics& g, Image* image, int x, int y, const Color& tint) {
    // Pushing and popping the state keeps the tint and colour from leaking into later drawing.
    g.PushState();
    g.SetColor(tint);
    g.SetTintImages(true);
    g.DrawImage(image, x, y);
    g.PopState();
}

}  // namespace

ShopScreen::ShopScreen(int kind)
    : mKind(kind), mLayoutFile(kind == kGameShop ? kGameShopLayout : kMapShopLayout) {
    mWantsFocus = true;
}

ShopScreen::~ShopScreen() {
    // The buttons are detached from the widget before the unique pointers destroy them, so the
    // widget keeps no child pointer to a freed button.
    if (mBuyButton != nullptr && HasChild(mBuyButton.get())) {
        RemoveChild(mBuyButton.get());
    }
    if (mCloseButton != nullptr && HasChild(mCloseButton.get())) {
        RemoveChild(mCloseButton.get());
    }
}

ShopCatalogue* ShopScreen::Catalogue() const {
    // Any other kind has no catalogue. Draw then shows nothing, and clicks are ignored.
    if (mKind == kMapShop) {
        return ConfigMgr::CurrentMapShop();
    }
    return mKind == kGameShop ? ConfigMgr::CurrentGameShop() : nullptr;
}

const ShopItem* ShopScreen::GetSelectedShopItem() const {
    const ShopCatalogue* catalogue = Catalogue();
    return catalogue != nullptr ? catalogue->GetItem(mCurrentPage, mSelectedItem) : nullptr;
}

std::unique_ptr<ButtonWidget> ShopScreen::MakeButton(int id, const ShopButtonPlace& place) {
    auto button = std::make_unique<ButtonWidget>(id, this);
    button->SetFont(ResCatalog::FONT_HOBOSTD18);
    // Colour slots 0 and 1 are yellow and white.
    button->SetColor(0, Color(255, 255, 0, 255));
    button->SetColor(1, Color(255, 255, 255, 255));
    Image* normal = nullptr;
    // Only the buy button gets a text label and a disabled image. The close button's text key is
    // not used.
    if (id == kBuyButtonId) {
        button->mLabel = ShopTextOfKey(place.textKey);
        normal = ResCatalog::button_09_norm;
        button->mOverImage = ResCatalog::button_09_hl;
        button->mDownImage = ResCatalog::button_09_press;
        button->mDisabledImage = ResCatalog::button_09_disable;
    } else {
        normal = ResCatalog::button_close_norm;
        button->mOverImage = ResCatalog::button_close_glow;
        button->mDownImage = ResCatalog::button_close_press;
    }
    button->mButtonImage = normal;
    // The button's size is taken from its normal image.
    button->Resize(place.x, place.y, WidthOf(normal), HeightOf(normal));
    return button;
}

bool ShopScreen::LoadLayout() {
    ShopLayout layout;
    // The layout is loaded into a local object, so a failed load keeps the previous mLayout. The
    // buttons, however, are dropped, and SetBuyEnabled and the destructor check for that.
    if (!layout.Load(mLayoutFile, mLayoutError)) {
        mBuyButton.reset();
        mCloseButton.reset();
        return false;
    }
    mLayoutError.clear();
    mLayout = std::move(layout);
    // The buttons are rebuilt on every successful load, so each attach gets buttons at the current
    // file's places.
    mBuyButton = MakeButton(kBuyButtonId, mLayout.buyButton);
    mCloseButton = MakeButton(kCloseButtonId, mLayout.closeButton);
    return true;
}

void ShopScreen::ClearLayout() {
    // Only the bookmarks and slots are cleared. The positions and preview boxes stay until the
    // next load.
    mLayout.bookmarks.clear();
    mLayout.slots.clear();
}

void ShopScreen::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    if (manager != nullptr) {
        manager->SetFocus(this);
    }
    // Each opening starts on page 0 with item 0 selected and with new-item pictures fully faded
    // out.
    mCurrentPage = 0;
    mSelectedItem = 0;
    mFadeAlpha = 0;
    mClosePending = false;
    if (!LoadLayout()) {
        // The owner decides what a closed shop means; it is told on the next
        // update, not while it is still adding the shop.
        std::cerr << "Shop: " << mLayoutError << "; the shop closes\n";
        ClearLayout();
        // Update sees this flag, clears it and raises Closed. Draw and MouseDown do nothing while
        // it is set.
        mClosePending = true;
        return;
    }
    AddChild(mBuyButton.get());
    AddChild(mCloseButton.get());
    // The buy button starts disabled, so a shop without a catalogue leaves it off.
    SetBuyEnabled(false);
    // The particle system is created once and kept across openings.
    if (mSparkles == nullptr) {
        if (const TParticleSystemMgr* particles = TParticleSystemMgr::GetInstance()) {
            mSparkles = particles->CreateSystem("Current_level");
            if (mSparkles != nullptr && mSparkles->GetNumEmitters() > 0) {
                // Sparkles come only in bursts over new items.
                mSparkles->GetEmitter(0)->SetPartPerSec(0);
            }
        }
    }
    const ShopCatalogue* catalogue = Catalogue();
    if (catalogue == nullptr) {
        return;
    }
    // Bookmarks are shown before a page is selected, because ShowBookmarks clears every selected
    // flag.
    ShowBookmarks(*catalogue);
    const ShopItem* forced = Profile().FindFirstForcedItem(mKind);
    if (forced != nullptr) {
        // A negative page result falls back to page 0.
        mCurrentPage = std::max(0, catalogue->FindPageOfType(*forced));
    }
    if (mCurrentPage < static_cast<int>(mLayout.bookmarks.size())) {
        mLayout.bookmarks[mCurrentPage].selected = true;
    }
    JudgeBuyButtonOnOpen(forced);
    // The change-page hint points at the centre of the second tab's unselected background. It
    // needs the keyboard focus and a second page that is shown.
    if (mHasFocus && mLayout.bookmarks.size() >= 2 && !mLayout.bookmarks[1].hidden) {
        const ShopBookmark& second = mLayout.bookmarks[1];
        QueueHint(kHintChangePage, kShopHintDelay, second.x + WidthOf(second.background) / 2,
                  second.y + HeightOf(second.background) / 2);
    }
}

void ShopScreen::ShowBookmarks(const ShopCatalogue& catalogue) {
    for (int i = 0; i < static_cast<int>(mLayout.bookmarks.size()); ++i) {
        ShopBookmark& bookmark = mLayout.bookmarks[i];
        // Every tab is reset to hidden and unselected, so a catalogue with fewer pages than tabs
        // hides the extra tabs.
        bookmark.hidden = true;
        bookmark.selected = false;
        const ShopItem* first = catalogue.GetItem(i, 0);
        // A page is shown only if it exists and has an item at index 0, whose type picks the icon.
        if (i >= catalogue.GetPageCount() || first == nullptr) {
            continue;
        }
        bookmark.hidden = false;
        const std::string icon = BookmarkIconName(mKind, first->type);
        // The catalogue's icon replaces the one read from the layout file. A type without an icon
        // leaves the tab with no icon.
        bookmark.icon = icon.empty() ? nullptr : CatalogImageByName(icon);
        bookmark.selectedIcon = icon.empty() ? nullptr : CatalogImageByName(icon + "_glow");
        bookmark.hasNewItems = catalogue.PageHasNewItem(i);
    }
}

void ShopScreen::OnDetached(WidgetManager* manager) {
    // The buttons are taken off before the base class detaches.
    if (mBuyButton != nullptr && HasChild(mBuyButton.get())) {
        RemoveChild(mBuyButton.get());
    }
    if (mCloseButton != nullptr && HasChild(mCloseButton.get())) {
        RemoveChild(mCloseButton.get());
    }
    Widget::OnDetached(manager);
    ClearLayout();
    if (mHints != nullptr) {
        mHints->ClearHints();
    }
    // Forgetting the chosen slot item means the next opening does not take the item to that slot.
    mChosenSlotItem = nullptr;
    mClosePending = false;
}

bool ShopScreen::IsToolOwned(const ShopItem& item) const {
    return Profile().HasGardenTool(item.type, item.level);
}

bool ShopScreen::IsAvailable(const ShopItem& item) const {
    // The checks apply in order, and each one overrides the previous one. For example, a map shop
    // pair already bought counts as available without the money, but a purpose mismatch still
    // makes it unavailable.
    bool available = Profile().mMoney >= item.cost;
    if (mKind == kMapShop && Profile().mBoughtPairs.count({item.type, item.level}) != 0) {
        available = true;
    }
    if (mKind == kGameShop && IsToolOwned(item)) {
        available = false;
    }
    if (mRequiredPurpose != kAnyPurpose && mRequiredPurpose != item.purp) {
        available = false;
    }
    return available;
}

void ShopScreen::SetBuyEnabled(bool enabled) {
    // An item that has nowhere to go is not for sale.
    const ShopItem* item = GetSelectedShopItem();
    // HasNowhereToGo overrides every caller's verdict, including JudgeBuyButtonOnOpen's
    // forced-item override.
    if (item != nullptr && HasNowhereToGo(*item)) {
        enabled = false;
    }
    // A failed layout load leaves no button, so there is nothing to set.
    if (mBuyButton != nullptr) {
        mBuyButton->SetDisabled(!enabled);
    }
}

void ShopScreen::JudgeBuyButtonOnOpen(const ShopItem* forced) {
    const ShopItem* item = GetSelectedShopItem();
    if (item == nullptr) {
        return;
    }
    // Unlike JudgeBuyButton, this ignores the device level rule and the map shop's bought pairs.
    const bool affordable = Profile().mMoney >= item->cost;
    bool enabled = affordable;
    if (mRequiredPurpose != kAnyPurpose && mRequiredPurpose != item->purp) {
        enabled = false;
    }
    // A forced item that is affordable is enabled even against a purpose mismatch, but an owned
    // game shop tool still disables it.
    if (forced != nullptr && forced->name == item->name && affordable) {
        enabled = true;
    }
    if (mKind == kGameShop && IsToolOwned(*item)) {
        enabled = false;
    }
    SetBuyEnabled(enabled);
}

void ShopScreen::JudgeBuyButton() {
    // The button is disabled first, so each early return below leaves it off.
    SetBuyEnabled(false);
    const ShopItem* item = GetSelectedShopItem();
    if (item == nullptr || Profile().mMoney < item->cost ||
        (mRequiredPurpose != kAnyPurpose && mRequiredPurpose != item->purp)) {
        return;
    }
    if (item->purp != kDevicePurpose) {
        SetBuyEnabled(true);
        return;
    }
    // A device is bought level by level: the first one at level 0, then
    // each one above the level owned.
    const ShopItem* owned = Profile().FindGardenTool(item->type);
    // For example, with level 1 owned, only an item of level 2 or higher enables the button. With
    // nothing owned, only level 0 does.
    const bool nextLevel = owned == nullptr ? item->level == 0 : owned->level < item->level;
    SetBuyEnabled(nextLevel && !(mKind == kGameShop && IsToolOwned(*item)));
}

bool ShopScreen::MayQueueHint(int hint) const {
    // A hint is queued only once and never after the profile records it as shown. Without a hint
    // queue, no hint is ever queued.
    return mHints != nullptr && !mHints->IsHintQueued(hint) && !Profile().IsHintShown(hint);
}

void ShopScreen::QueueHint(int hint, float delay, int x, int y) {
    if (!MayQueueHint(hint)) {
        return;
    }
    // Callers give points relative to the shop, and the queue wants screen pixels, so the shop's
    // absolute position is added.
    const Point origin = GetAbsolutePos();
    mHints->QueueHint(hint, delay, origin.mX + x, origin.mY + y);
}

void ShopScreen::ShowBuyHint() {
    // The buy hint points only at a buy button the player can press.
    if (mBuyButton == nullptr || mBuyButton->mDisabled) {
        return;
    }
    QueueHint(kHintBuy, kShopHintDelay, mBuyButton->mX + mBuyButton->mWidth / 2,
              mBuyButton->mY + mBuyButton->mHeight / 2);
}

void ShopScreen::PlaySound(int soundId, double volume) {
    if (gLumoApp == nullptr) {
        return;
    }
    // A volume below 1.0 goes through the volume call. Any volume of 1.0 or more plays at the
    // sound's own level.
    if (volume < 1.0) {
        gLumoApp->PlaySoundIdVolume(soundId, volume);
    } else {
        gLumoApp->PlaySoundId(soundId);
    }
}

void ShopScreen::SelectPage(int page) {
    // The old page index is checked because it may not name a tab. The new page must index
    // mLayout.bookmarks, which MouseDown's loop ensures.
    if (mCurrentPage >= 0 && mCurrentPage < static_cast<int>(mLayout.bookmarks.size())) {
        mLayout.bookmarks[mCurrentPage].selected = false;
    }
    mLayout.bookmarks[page].selected = true;
    mCurrentPage = page;
    mSelectedItem = 0;
    if (mSparkles != nullptr) {
        // Sparkles from the previous page are cleared so that they do not hang over the new page's
        // slots.
        for (int i = 0; i < mSparkles->GetNumEmitters(); ++i) {
            mSparkles->GetEmitter(i)->ClearParticles();
        }
    }
    PlaySound(ResCatalog::SOUND_magazine_appearance, kPageSoundVolume);
    // Restarting the fade makes the new page's new items fade in again.
    mFadeAlpha = 0;
}

void ShopScreen::MouseDown(int x, int y, int clickCode) {
    // Click codes outside 0 to 2 are ignored.
    if (clickCode < 0 || clickCode > 2) {
        return;
    }
    const ShopCatalogue* catalogue = Catalogue();
    if (catalogue == nullptr || mClosePending) {
        return;
    }
    for (int i = 0; i < static_cast<int>(mLayout.bookmarks.size()); ++i) {
        // Clicking the tab that is already current does not reload its page, so the selection and
        // fade are kept.
        if (i != mCurrentPage && mLayout.bookmarks[i].Contains(x, y)) {
            SelectPage(i);
            break;
        }
    }
    // Hits are tested only on slots that hold an item of the current page, after any page change
    // made by this click.
    const int shown =
        std::min(static_cast<int>(mLayout.slots.size()), catalogue->GetPageItemCount(mCurrentPage));
    const int listWidth = WidthOf(ResCatalog::bm_list_item);
    const int listHeight = HeightOf(ResCatalog::bm_list_item);
    for (int i = 0; i < shown; ++i) {
        const ShopListSlot& slot = mLayout.slots[i];
        if (x >= slot.x && y >= slot.y && x < slot.x + listWidth && y < slot.y + listHeight) {
            mSelectedItem = i;
            break;
        }
    }
    // The buy button and its hint are re-judged after every click, even a click that hit nothing.
    JudgeBuyButton();
    ShowBuyHint();
}

bool ShopScreen::HasNowhereToGo(const ShopItem& item) const {
    // Fixed items have their own place; a shop opened for a slot puts the
    // item there.
    if (mKind != kMapShop || item.purp == 0 || mChosenSlotItem != nullptr) {
        return false;
    }
    // A slot that was opened and is empty takes the next slot item.
    const PlayerProfile& profile = Profile();
    if (profile.mMustBuySlot > 0 && profile.FindGardenItem(profile.mMustBuySlot) == nullptr) {
        return false;
    }
    // Otherwise it takes the place of an item in a slot the player chooses,
    // the same item again included: the same-upgrade hint speaks for that.
    for (const auto& entry : profile.mGarden) {
        // A single garden entry with a key of 0 or more gives a place to replace. With only
        // negative keys, or an empty garden, the item has nowhere to go.
        if (entry.first >= 0) {
            return false;
        }
    }
    return true;
}

bool ShopScreen::StandsAlready(const ShopItem& item) const {
    const ShopItem* standing = nullptr;
    // With any purpose allowed, the comparison is with the garden's item of that type. A bed
    // purpose compares with the chosen slot's item. Other purposes never match.
    if (mRequiredPurpose == kAnyPurpose) {
        standing = Profile().FindGardenItem(item.type);
    } else if (mRequiredPurpose == kBedPurpose) {
        standing = mChosenSlotItem;
    }
    return standing != nullptr && standing->type == item.type && standing->level == item.level;
}

void ShopScreen::ButtonPressed(int id) {
    // Pressing buy drops the waiting hints, including the buy hint that points at this button.
    if (id == kBuyButtonId && mHints != nullptr) {
        mHints->ClearHints();
    }
}

void ShopScreen::ButtonReleased(int id) {
    // The press sound plays for every released button, including a buy that ends in no purchase.
    PlaySound(ResCatalog::SOUND_button_press, 1.0);
    if (id == kCloseButtonId) {
        Closed.Raise(this, Ext::EventParams{});
        return;
    }
    const ShopItem* item = GetSelectedShopItem();
    if (id != kBuyButtonId || item == nullptr || HasNowhereToGo(*item)) {
        return;
    }
    // The first time a map shop buyer picks the type and level that already stand, the
    // same-upgrade hint is queued at the item's picture instead of a purchase. Once the hint is
    // queued or shown, MayQueueHint fails and the next press buys.
    if (mKind == kMapShop && Profile().mShowHints && MayQueueHint(kHintSameUpgrade) &&
        StandsAlready(*item) && mSelectedItem < static_cast<int>(mLayout.slots.size())) {
        const ShopListSlot& slot = mLayout.slots[mSelectedItem];
        QueueHint(kHintSameUpgrade, 0.0f, slot.imageX, slot.imageY);
        return;
    }
    // The purchase is reported as the page and the index within the page. The owner does the
    // buying.
    Bought.Raise(this, Purchase{mCurrentPage, mSelectedItem});
}

void ShopScreen::Update() {
    Widget::Update();
    // The close is raised once here, after the owner has finished adding the shop.
    if (mClosePending) {
        mClosePending = false;
        Closed.Raise(this, Ext::EventParams{});
        return;
    }
    mFadeAlpha = std::min(mFadeAlpha + kFadeStep, kOpaque);
    if (mSparkles != nullptr) {
        // Sparkles advance a fixed 0.01 seconds per update.
        mSparkles->Update(0.01f);
    }
    // Every update draws a new divisor from 1 to 100. A burst comes only when the update count is
    // a multiple of it, so bursts come at random intervals.
    const int wait = RandomTable::NextInt() % 100 + 1;
    const ShopCatalogue* catalogue = Catalogue();
    if (mUpdateCount % wait != 0 || catalogue == nullptr || mSparkles == nullptr) {
        return;
    }
    for (int i = 0; i < static_cast<int>(mLayout.slots.size()); ++i) {
        const ShopItem* item = catalogue->GetItem(mCurrentPage, i);
        if (item != nullptr && catalogue->IsNewItem(*item)) {
            // Each new item on the current page gets a burst at its slot's glow corner.
            mSparkles->SetPosition(static_cast<float>(mLayout.slots[i].x + kGlowInset),
                                   static_cast<float>(mLayout.slots[i].y + kGlowInset));
            mSparkles->Emit(kSparkleCount, ResCatalog::bm_list_item_glow);
        }
    }
}

void ShopScreen::UpdateSmooth(float frames) {
    if (mHints != nullptr) {
        // Hint time assumes 100 frames per second. For example, 50 frames advance the hint queue
        // by half a second.
        mHints->Tick(frames * 0.01f);
    }
    // Invalidating on every smooth update keeps the fade and the sparkles redrawn.
    Invalidate();
}

void ShopScreen::Draw(Graphics& g) {
    g.SetFont(ResCatalog::FONT_DEFAULT);
    const ShopCatalogue* catalogue = Catalogue();
    if (catalogue == nullptr || mClosePending) {
        return;
    }
    g.SetColor(Color(0, 0, 0, 64));
    // The whole widget is dimmed with a black layer at alpha 64 before the journal is drawn.
    g.FillRect(0, 0, mWidth, mHeight);
    Image* journal = mKind == kMapShop ? ResCatalog::bm_map_journal : ResCatalog::bm_map_journal_2;
    if (journal != nullptr) {
        g.DrawImage(journal, mLayout.journalX, mLayout.journalY);
    }
    const ShopPreviewBoxes& preview = mLayout.preview;
    // The game shop's grass goes under the preview frame, 15 and 14 pixels inside it.
    if (mKind == kGameShop && ResCatalog::shop_grass != nullptr) {
        g.DrawImage(ResCatalog::shop_grass, preview.x + 15, preview.y + 14);
    }
    if (ResCatalog::bm_preview != nullptr) {
        g.DrawImage(ResCatalog::bm_preview, preview.x, preview.y);
    }
    for (const ShopBookmark& bookmark : mLayout.bookmarks) {
        bookmark.Draw(g, ResCatalog::bm_left_toper, ResCatalog::bm_right_toper);
    }
    // Slots beyond the page's items are left empty. The selected slot draws the preview from
    // within DrawSlot.
    for (int i = 0; i < static_cast<int>(mLayout.slots.size()); ++i) {
        const ShopItem* item = catalogue->GetItem(mCurrentPage, i);
        if (item != nullptr) {
            DrawSlot(g, mLayout.slots[i], *item, i == mSelectedItem);
        }
    }
    if (mSparkles != nullptr) {
        mSparkles->Draw(g);
    }
}

void ShopScreen::DrawSlot(Graphics& g, const ShopListSlot& slot, const ShopItem& item,
                          bool selected) {
    if (ResCatalog::bm_list_item != nullptr) {
        g.DrawImage(ResCatalog::bm_list_item, slot.x, slot.y);
    }
    const bool available = IsAvailable(item);
    // An unavailable item shows its silhouette in the list.
    Image* picture = CatalogImageById(available ? item.shopImage : item.silhouetteImage);
    Image* glow = ResCatalog::bm_list_item_glow;
    if (selected && glow != nullptr) {
        g.DrawImage(glow, slot.x + kGlowInset, slot.y + kGlowInset);
    }
    const ShopCatalogue* catalogue = Catalogue();
    if (picture != nullptr) {
        const int left = slot.imageX - picture->GetWidth() / 2;
        const int top = slot.imageY - picture->GetHeight() / 2;
        if (catalogue != nullptr && catalogue->IsNewItem(item)) {
            // New items fade in through the tint's alpha, which rises with mFadeAlpha.
            DrawTinted(g, picture, left, top, Color(255, 255, 255, mFadeAlpha));
        } else {
            g.DrawImage(picture, left, top);
        }
    }
    if (catalogue != nullptr && catalogue->IsNewItem(item) &&
        ResCatalog::bm_left_toper != nullptr) {
        g.DrawImage(ResCatalog::bm_left_toper, slot.x + kGlowInset, slot.y + kGlowInset);
    }
    if (selected) {
        DrawPreview(g, item, available);
    }
    Image* marker = ResCatalog::shop_marker;
    if (mKind == kGameShop && marker != nullptr && IsToolOwned(item)) {
        // An owned tool's marker sits at the bottom of the glow area, 15 pixels from the slot's
        // left edge.
        g.DrawImage(marker, slot.x + kMarkerInsetX,
                    slot.y + kGlowInset + HeightOf(glow) - marker->GetHeight());
    }
    g.SetFont(ResCatalog::FONT_HOBOSTD10);
    g.SetColor(kInkColor);
    // The title box starts at the title point and is centred on its y. For example, a point of
    // (200, 100) gives a box at (200, 84) that is 150 by 32.
    g.DrawTextWrapped(item.title,
                      Rect(slot.titleX, slot.titleY - kTitleHeight / 2, kTitleWidth, kTitleHeight),
                      -1, kCentred);
}

void ShopScreen::DrawPreview(Graphics& g, const ShopItem& item, bool available) {
    const ShopPreviewBoxes& preview = mLayout.preview;
    // An item without a game image gets no picture but still gets its text and price.
    Image* picture =
        item.gameImage == ShopItem::kNoResource ? nullptr : CatalogImageById(item.gameImage);
    if (picture != nullptr && picture->GetWidth() > 0 && picture->GetHeight() > 0) {
        const Rect& box = preview.image;
        int width = picture->GetWidth(), height = picture->GetHeight();
        const bool fits = width <= box.mWidth && height <= box.mHeight;
        if (!fits) {
            // An oversized picture shrinks by the smaller ratio, which keeps its aspect. For
            // example, a 200 by 100 picture in a 100 by 80 box scales by 0.5 to 100 by 50 and is
            // centred 15 pixels down.
            const double scale = std::min(static_cast<double>(box.mWidth) / width,
                                          static_cast<double>(box.mHeight) / height);
            width = static_cast<int>(width * scale);
            height = static_cast<int>(height * scale);
        }
        const int left = box.mX + (box.mWidth - width) / 2;
        const int top = box.mY + (box.mHeight - height) / 2;
        g.PushState();
        // An unavailable item's picture is drawn faded, at alpha 100.
        if (!available) {
            g.SetColor(Color(255, 255, 255, kUnavailablePreviewAlpha));
            g.SetTintImages(true);
        }
        if (fits) {
            g.DrawImage(picture, left, top);
        } else {
            g.DrawImageStretched(picture, left, top, width, height);
        }
        g.PopState();
    }
    g.SetFont(ResCatalog::FONT_HOBOSTD10);
    g.SetColor(kInkColor);
    g.DrawTextWrapped(item.text, preview.text, -1, kCentred);
    g.SetFont(ResCatalog::FONT_HOBOSTD18);
    // The price is shown as a dollar sign followed by the cost in grouped digits.
    g.DrawTextWrapped(L"$" + WidenText(IntToGroupedString(item.cost)), preview.cost, -1, kCentred);
}

}  // namespace Lumo
