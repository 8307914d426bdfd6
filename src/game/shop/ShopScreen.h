#pragma once

#include <memory>
#include <string>

#include "ext/EventSource.h"
#include "game/shop/ShopLayout.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;
class ParticleSystem;
class ShopCatalogue;
class ShopHints;
struct ShopItem;

// The shop over the map (kind 0, the map shop) or in the start-level window
// (kind 1, the game shop): an open journal with a bookmark per page of the
// catalogue, the items of the current page in a list, the selected item's
// preview with its description and price, a buy and a close button. It
// decides what may be bought; the owner, listening to its two events, buys
// and closes. The owner sets the layout file, required purpose and the item
// of the chosen garden slot before adding the widget; every attach builds
// the shop afresh from the layout and the current catalogue.
class ShopScreen : public Widget, public ButtonListener {
public:
    static constexpr int kMapShop = 0;
    static constexpr int kGameShop = 1;
    static constexpr const char* kMapShopLayout = "properties/shop.xml";
    static constexpr const char* kGameShopLayout = "properties/gameshop.xml";
    static constexpr int kBuyButtonId = 0;
    static constexpr int kCloseButtonId = 1;
    // Text indexes of the shop's tutorial hints.
    static constexpr int kHintChangePage = 23;
    static constexpr int kHintBuy = 24;
    static constexpr int kHintSameUpgrade = 218;
    // Any purpose may be bought.
    static constexpr int kAnyPurpose = -1;

    // The item the buy button names.
    struct Purchase {
        int pageIndex = 0;
        int itemIndex = 0;
    };
    using ClosedEvent = Ext::EventSource<ShopScreen, Ext::EventParams>;
    using BoughtEvent = Ext::EventSource<ShopScreen, Purchase>;

    explicit ShopScreen(int kind);
    ~ShopScreen() override;

    // The close button (or a close that was asked for); the buy button.
    ClosedEvent Closed;
    BoughtEvent Bought;

    // The kind's own layout (kMapShopLayout or kGameShopLayout) unless set.
    void SetLayoutFile(const std::string& path) { mLayoutFile = path; }
    // The purp of the item standing in the garden slot the shop was opened
    // for; items of another purpose cannot be bought. kAnyPurpose by default.
    void SetRequiredPurpose(int purpose) { mRequiredPurpose = purpose; }
    // The item standing in that garden slot (not owned), or none.
    void SetChosenSlotItem(const ShopItem* item) { mChosenSlotItem = item; }
    // Where the shop's hints go (not owned); none shows no hints.
    void SetHints(ShopHints* hints) { mHints = hints; }

    // Reads the layout file; false (the reason kept) when it cannot be read
    // or lacks a button.
    bool LoadLayout();
    // Forgets bookmarks and list slots.
    void ClearLayout();
    // Queues the buy hint once the buy button may be pressed.
    void ShowBuyHint();

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void UpdateSmooth(float frames) override;
    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCode) override;
    // A press on Buy drops the hints still waiting: the "click Buy" note
    // would open over the button under the player's press and take the click.
    void ButtonPressed(int id) override;
    void ButtonReleased(int id) override;

    int GetKind() const { return mKind; }
    int GetCurrentPage() const { return mCurrentPage; }
    int GetSelectedItem() const { return mSelectedItem; }
    // The item the selection names on the current page, or none.
    const ShopItem* GetSelectedShopItem() const;
    const ShopLayout& GetLayout() const { return mLayout; }
    const std::vector<ShopBookmark>& GetBookmarks() const { return mLayout.bookmarks; }
    const std::vector<ShopListSlot>& GetSlots() const { return mLayout.slots; }
    // Null before the layout is read and after it failed.
    ButtonWidget* GetBuyButton() const { return mBuyButton.get(); }
    ButtonWidget* GetCloseButton() const { return mCloseButton.get(); }
    // The sparkles over new items; none without the particle catalogue.
    const ParticleSystem* GetSparkles() const { return mSparkles.get(); }
    // Why the layout could not be read; empty when it could.
    const std::string& GetLayoutError() const { return mLayoutError; }
    // Whether the player may take the item: affordable (or, in the map shop,
    // a kind bought before), not a tool already owned at that level, and of
    // the required purpose.
    bool IsAvailable(const ShopItem& item) const;

private:
    ShopCatalogue* Catalogue() const;
    void ShowBookmarks(const ShopCatalogue& catalogue);
    void SelectPage(int page);
    // The buy button for the first item of the page when the shop opens.
    void JudgeBuyButtonOnOpen(const ShopItem* forced);
    // The buy button for the selected item after a click.
    void JudgeBuyButton();
    bool IsToolOwned(const ShopItem& item) const;
    bool StandsAlready(const ShopItem& item) const;
    // Whether a map-shop item that goes into a slot has no slot at all to go
    // to: the shop was not opened for a slot, no opened slot waits empty and
    // no slot holds an item to make way for it. Bought, it would wait on the
    // map for good (a forced one with no way to cancel it), so it is not for
    // sale.
    bool HasNowhereToGo(const ShopItem& item) const;
    bool MayQueueHint(int hint) const;
    void QueueHint(int hint, float delay, int x, int y);
    void SetBuyEnabled(bool enabled);
    // Plays the sound, at a lower volume when below 1.
    void PlaySound(int soundId, double volume);
    std::unique_ptr<ButtonWidget> MakeButton(int id, const ShopButtonPlace& place);
    void DrawSlot(Graphics& g, const ShopListSlot& slot, const ShopItem& item, bool selected);
    void DrawPreview(Graphics& g, const ShopItem& item, bool available);

    int mKind;
    std::string mLayoutFile;
    ShopLayout mLayout;
    std::string mLayoutError;
    std::unique_ptr<ButtonWidget> mBuyButton;
    std::unique_ptr<ButtonWidget> mCloseButton;
    int mCurrentPage = 0;
    int mSelectedItem = 0;
    int mRequiredPurpose = kAnyPurpose;
    const ShopItem* mChosenSlotItem = nullptr;
    int mFadeAlpha = 0;
    std::unique_ptr<ParticleSystem> mSparkles;
    ShopHints* mHints = nullptr;
    // The layout failed on attach: the shop closes on its next update.
    bool mClosePending = false;
};

}  // namespace Lumo
