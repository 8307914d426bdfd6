#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/levelwindows/LevelWindowParts.h"
#include "game/shop/ShopHints.h"
#include "game/toolkit/GameWindow.h"

namespace Lumo {

class GameShell;
class NewUpgradeDialog;
class ShopScreen;

namespace GUI {
struct MouseEventParams;
struct MouseMotionEventParams;
}  // namespace GUI

// The page that opens every level: the level's description and target, an
// OK button that starts play and a button into the game shop. While it is up
// the level behind it is dimmed. It announces a newly unlocked device with
// the new-upgrade notice, opens the game shop by itself when a purchase is
// forced, and points new players at the shop with hints.
class StartLevelDlg : public GameWindow {
public:
    static constexpr int kWidth = 500;
    static constexpr float kDimmed = 0.7f;
    static constexpr float kFadeSeconds = 0.3f;

    StartLevelDlg(GameShell& shell, const std::vector<std::wstring>& lines);
    ~StartLevelDlg() override;

    // Dims the level (when the game shop exists) and judges the shop button.
    void Show() override;
    // Opens the shop when a game-shop item must be bought.
    void OnEffectFinished() override;
    // Shows the notice while a new device waits; otherwise offers the hints.
    void Update() override;
    void UpdateSmooth(float fraction) override;
    // Restores the brightness and gives the play screen the focus back.
    void Close() override;
    void OnDetached(WidgetManager* manager) override;
    // Also true while the notice stands in for the window.
    bool IsShown() const override;

    // What the game shop and the notice report.
    void OnGameItemBought(int page, int item);
    void OnGameShopClosed();
    void OnNoticeAnswered(bool open);
    void ShowNewUpgradeNotice();

    GameButton* GetOkButton() const { return mOkButton; }
    GameButton* GetShopButton() const { return mShopButton; }
    ShopScreen* GetGameShop() const { return mGameShop.get(); }
    NewUpgradeDialog* GetNotice() const { return mNotice.get(); }
    const PendingHints& GetHints() const { return *mHints; }

private:
    void OnOkClicked(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnShopButton(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnButtonHover(GUI::Control* sender, GUI::MouseMotionEventParams& params);
    void OpenGameShop();
    void RemoveFromScreen(Widget* widget);
    bool IsNoticeUp() const;
    bool IsShopUp() const;
    void OfferBuyingHints();
    void PlaySound(int soundId);

    GameShell& mShell;
    GameButton* mOkButton = nullptr;
    GameButton* mShopButton = nullptr;
    std::unique_ptr<ShopScreen> mGameShop;
    std::unique_ptr<ShopHints> mShopHints;
    std::unique_ptr<PendingHints> mHints;
    std::unique_ptr<NewUpgradeDialog> mNotice;
};

}  // namespace Lumo
