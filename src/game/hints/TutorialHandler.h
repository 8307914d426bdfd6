#pragma once

#include <string>

#include "game/shell/PlayScreenParts.h"
#include "world/toolkit/CmdQueue.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class GameShell;
class tnode_;

// A pending tutorial hint: when it reaches the front of its queue it opens
// the hint note (unless the player switched hints off) next to its node or
// point and records the hint as shown. It is done in that same update.
class ShowHintsDialogCmd : public AbstractCommand {
public:
    // Distance of the note from the point it talks about.
    static constexpr float kGap = 50.0f;
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;

    ShowHintsDialogCmd(GameShell& shell, int hintId, std::wstring text, tnode_* node,
                       const LumoVector2& point, bool inWorld, bool quadrant);

    bool Update(float dt) override;
    const char* GetName() const override { return "ShowHintsDialogCmd"; }

    int GetHintId() const { return mHintId; }
    tnode_* GetNode() const { return mNode; }
    const std::wstring& GetText() const { return mText; }
    // The point the hint shows at when it has no node.
    const LumoVector2& GetPoint() const { return mPoint; }

    // Where a note of the size opens for a screen point: beside the point,
    // 50 pixels off; with the quadrant flag on the side facing the screen's
    // centre, else below and to the right; always inside the 800 x 600 screen.
    static LumoVector2 PlaceNote(const LumoVector2& point, float width, float height,
                                 bool quadrant);

    // The point the hint talks about on the screen, read when the note opens
    // so that a moving node is met where it is now; the note's arrow points
    // there.
    LumoVector2 ScreenPoint() const;

private:
    GameShell& mShell;
    int mHintId;
    std::wstring mText;
    tnode_* mNode;
    LumoVector2 mPoint;
    bool mInWorld;
    bool mQuadrant;
};

// The pending tutorial hints of one screen or window, each usually behind a
// short delay. The queue stands still while a hint note is open, so the next
// hint (and its delay) waits until the player closed the current one. Every
// hint is shown at most once per player: QueueHintOnce skips a hint that is
// queued or recorded as shown in the player profile.
class TutorialHandler : public PlayTutorial {
public:
    // Hint ids are text-table indexes; there is no text past this one.
    static constexpr int kLastHintId = 238;

    explicit TutorialHandler(GameShell& shell) : mShell(shell) {}
    ~TutorialHandler() override = default;
    TutorialHandler(const TutorialHandler&) = delete;
    TutorialHandler& operator=(const TutorialHandler&) = delete;

    // Appends a hint pointing at the node (a world node: both flags on). The
    // node is borrowed: whoever deletes it (or a node above it) calls
    // RemoveHintsFor first. None for an id without a text.
    ShowHintsDialogCmd* ShowHintForNode(tnode_* node, int hintId) override;
    // Appends a hint pointing at a point (in the level's default layer with
    // inWorld, else on the screen).
    ShowHintsDialogCmd* ShowHintAt(const LumoVector2& point, int hintId, bool inWorld,
                                   bool quadrant);
    void ShowHintAt(int hintId, const LumoVector2& point, bool inWorld, bool quadrant) override {
        ShowHintAt(point, hintId, inWorld, quadrant);
    }
    bool IsHintQueued(int hintId) const override;
    // False when the hint is queued, recorded as shown in the player profile
    // or has no text.
    bool MayQueue(int hintId) const;
    // The once-only rule: unless MayQueue says no, a delay of the seconds
    // (none for 0 or less) and then the hint at the node; true when queued.
    bool QueueHintOnce(tnode_* node, int hintId, float delay) override;
    // The same for a point.
    bool QueueHintOnceAt(const LumoVector2& point, int hintId, float delay, bool inWorld,
                         bool quadrant) override;
    // Queues a wait of the seconds (nothing for 0 or less).
    void AddDelay(float delay) override;

    // Runs the queue for dt seconds unless a hint note is open.
    void Tick(float dt) override;
    // Drops every pending delay and hint without showing them.
    void Clear() override { mQueue.DiscardAll(); }
    bool IsEmpty() const override { return mQueue.IsEmpty(); }
    // Drops the pending hints pointing at the node or a node below it: the
    // node is about to go, and its subtree with it.
    void RemoveHintsFor(const tnode_* node) override;

    AbstractCmdQueue& GetQueue() { return mQueue; }

private:
    GameShell& mShell;
    AbstractCmdQueue mQueue;
};

}  // namespace Lumo
