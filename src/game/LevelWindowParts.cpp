#include "game/LevelWindowParts.h"

#include "game/NewUpgradeDialog.h"
#include "game/ShopScreen.h"
#include "game/TextMgr.h"
#include "game/TutorialShopHints.h"
#include "game/WindowManager.h"
#include "widgets/Widget.h"
#include "world/CmdQueue.h"

namespace Lumo {

namespace {

// A hint waiting in the queue; it leaves the queue when it is reached.
class QueuedHintCmd : public AbstractCommand {
public:
    explicit QueuedHintCmd(int hint) : mHint(hint) {}
    bool Update(float) override { return true; }
    const char* GetName() const override { return "ShowHintsDialogCmd"; }
    int GetHint() const { return mHint; }

private:
    int mHint;
};

class QueuedHints : public PendingHints {
public:
    bool IsHintQueued(int hint) const override {
        return mQueue.FindIf([hint](const AbstractCommand& command) {
            const auto* queued = dynamic_cast<const QueuedHintCmd*>(&command);
            return queued != nullptr && queued->GetHint() == hint;
        }) != nullptr;
    }
    void ShowHintAfter(float delay, const Point&, int hint) override {
        mQueue.Add(new DelayCmd(delay));
        mQueue.Add(new QueuedHintCmd(hint));
    }
    void Tick(float seconds) override { mQueue.Update(seconds); }
    void Clear() override { mQueue.DiscardAll(); }

private:
    AbstractCmdQueue mQueue;
};

// The game shop with a tutorial queue of its own for its hints (none while
// no game hosts the windows).
class GameShop : public ShopScreen {
public:
    GameShop() : ShopScreen(kGameShop) {
        WindowManager* windows = WindowManager::GetInstance();
        if (windows != nullptr && windows->GetShell() != nullptr) {
            mHints = std::make_unique<TutorialShopHints>(*windows->GetShell());
            SetHints(mHints.get());
        }
    }

private:
    std::unique_ptr<ShopHints> mHints;
};

}  // namespace

std::unique_ptr<Widget> MakeGameShop(std::function<void(int, int)> onBought,
                                     std::function<void()> onClosed) {
    auto shop = std::make_unique<GameShop>();
    shop->SetBuyCallback(std::move(onBought));
    shop->SetCloseCallback(std::move(onClosed));
    return shop;
}

std::unique_ptr<Widget> MakeUpgradeNotice(const std::string& secondButtonKey,
                                          std::function<void(bool)> onAnswered) {
    const TextMgr* texts = TextMgr::GetInstance();
    const int secondText =
        texts != nullptr ? static_cast<int>(texts->FindKey(secondButtonKey)) : -1;
    auto notice = std::make_unique<NewUpgradeDialog>(secondText);
    notice->SetCallback(std::move(onAnswered));
    return notice;
}

std::unique_ptr<PendingHints> MakePendingHints() {
    return std::make_unique<QueuedHints>();
}

}  // namespace Lumo
