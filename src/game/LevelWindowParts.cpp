/*
 * Makes the level windows' hint queue: each hint enters behind a delay command, and its own
 * command reports done on its first Update. A hint counts as queued while that command still sits
 * in the queue; the screen point is dropped.
 */
#include "game/LevelWindowParts.h"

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
            // The cast skips the delay commands, which carry no hint.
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

}  // namespace

std::unique_ptr<PendingHints> MakePendingHints() {
    return std::make_unique<QueuedHints>();
}

}  // namespace Lumo
