/*
 * Queues tutorial hints as commands and shows each one as a HintDlg. QueueHintOnce and
 * QueueHintOnceAt refuse a hint that is out of range, already queued or already shown; otherwise
 * they may queue a delay command first, then add a ShowHintsDialogCmd. Tick runs the queue only
 * while no hint note is open, so hints appear one at a time. A running command turns its target
 * into screen coordinates, opens the note with a pop-in, places it and records the hint as shown.
 * RemoveHintsFor drops the commands tied to a node.
 */
#include "game/hints/TutorialHandler.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/LumoAppBase.h"
#include "core/TextUtils.h"
#include "game/config/TextMgr.h"
#include "game/hints/HintDlg.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameShell.h"
#include "game/shell/PointerTarget.h"
#include "widgets/WidgetManager.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TNode.h"
#include "world/scene/TNodeAffMgr.h"

namespace Lumo {

namespace {

// The pop-in: from nothing up to 1.2 and back to 1 in one second.
constexpr float kPulseOvershoot = 0.2f;
constexpr float kPulseSeconds = 1.0f;

// Hint ids are used directly as text indexes. With no TextMgr, or an id past the table, the text
// is empty.
std::wstring HintText(int hintId) {
    const TextMgr* texts = TextMgr::GetInstance();
    const char* text = texts != nullptr ? texts->GetText(static_cast<unsigned>(hintId)) : nullptr;
    return text != nullptr ? WidenText(text) : std::wstring();
}

// A queued hint command: exactly that name, and of that class.
const ShowHintsDialogCmd* AsHint(const AbstractCommand& command) {
    // The name check rejects other kinds of command before the dynamic_cast is tried.
    if (std::strcmp(command.GetName(), "ShowHintsDialogCmd") != 0) {
        return nullptr;
    }
    return dynamic_cast<const ShowHintsDialogCmd*>(&command);
}

}  // namespace

ShowHintsDialogCmd::ShowHintsDialogCmd(GameShell& shell, int hintId, std::wstring text,
                                       tnode_* node, const LumoVector2& point, bool inWorld,
                                       bool quadrant)
    : mShell(shell),
      mHintId(hintId),
      mText(std::move(text)),
      mNode(node),
      mPoint(point),
      mInWorld(inWorld),
      mQuadrant(quadrant) {}

LumoVector2 ShowHintsDialogCmd::ScreenPoint() const {
    // The node's position is read when the command runs, not when it was queued, so the note
    // points at where the node is by then.
    LumoVector2 point = mNode != nullptr ? mNode->get_world_position_2d() : mPoint;
    if (mInWorld) {
        if (const TLevelMgr* levels = TLevelMgr::GetInstance()) {
            // Without a level manager, a world point is used as it stands.
            point = levels->LayerToScreen(levels->GetCamera(), point, levels->GetDefaultLayerIdx());
        }
    }
    return point;
}

LumoVector2 ShowHintsDialogCmd::PlaceNote(const LumoVector2& point, float width, float height,
                                          bool quadrant) {
    float x = point.x + kGap;
    float y = point.y + kGap;
    if (quadrant) {
        // Quadrant placement puts the note on the side of the point facing the screen's middle.
        // Example: for a point right of the middle, the note's right edge lands kGap to the left
        // of the point.
        x = point.x < kScreenWidth / 2 ? point.x + kGap : point.x - (width + kGap);
        y = point.y < kScreenHeight / 2 ? point.y + kGap : point.y - (height + kGap);
    }
    // Raised to 0 first, so a note wider than the screen keeps its left edge.
    x = std::min(std::max(x, 0.0f), kScreenWidth - width);
    y = std::min(std::max(y, 0.0f), kScreenHeight - height);
    return LumoVector2(x, y);
}

bool ShowHintsDialogCmd::Update(float dt) {
    (void)dt;
    const LumoVector2 point = ScreenPoint();
    // When hints are off, nothing is shown and the hint is not recorded, so it can come again once
    // hints are switched back on.
    if (!mShell.GetShowHints()) {
        return true;
    }
    auto* note = new HintDlg(mShell, point, mText);
    if (TNodeAffMgr* animations = TNodeAffMgr::GetInstance()) {
        // A pulse from 0 to 1 with 0.2 overshoot over one second; HintDlg::Draw turns the growing
        // scale into a fade-in.
        animations->AddPulse(note, 0.0f, 1.0f, kPulseOvershoot, kPulseSeconds);
    }
    LumoAppBase& app = mShell.GetApp();
    app.RegisterDialog(note);
    app.mWidgetManager->SetFocus(note);
    const float width = static_cast<float>(note->mWidth);
    const float height = static_cast<float>(note->mHeight);
    // The size is read from the note after it is registered and focused. The placement goes
    // through Resize, which also re-aims the arrow.
    const LumoVector2 at = PlaceNote(point, width, height, mQuadrant);
    note->Resize(static_cast<int>(at.x), static_cast<int>(at.y), note->mWidth, note->mHeight);
    // Recording the hint as shown is what MayQueue and the buying-hint choice check later.
    PlayerProfile::GetInstance().SetHintShown(mHintId);
    return true;
}

ShowHintsDialogCmd* TutorialHandler::ShowHintForNode(tnode_* node, int hintId) {
    if (hintId < 0 || hintId > kLastHintId) {
        return nullptr;
    }
    auto* command = new ShowHintsDialogCmd(mShell, hintId, HintText(hintId), node,
                                           LumoVector2(0.0f, 0.0f), true, true);
    mQueue.Add(command);
    return command;
}

ShowHintsDialogCmd* TutorialHandler::ShowHintAt(const LumoVector2& point, int hintId, bool inWorld,
                                                bool quadrant) {
    if (hintId < 0 || hintId > kLastHintId) {
        return nullptr;
    }
    auto* command =
        new ShowHintsDialogCmd(mShell, hintId, HintText(hintId), nullptr, point, inWorld, quadrant);
    mQueue.Add(command);
    return command;
}

bool TutorialHandler::IsHintQueued(int hintId) const {
    return mQueue.FindIf([hintId](const AbstractCommand& command) {
        const auto* hint = AsHint(command);
        return hint != nullptr && hint->GetHintId() == hintId;
    }) != nullptr;
}

bool TutorialHandler::MayQueue(int hintId) const {
    return hintId >= 0 && hintId <= kLastHintId && !IsHintQueued(hintId) &&
           !PlayerProfile::GetInstance().IsHintShown(hintId);
}

void TutorialHandler::AddDelay(float delay) {
    // A zero or negative delay adds no command. A positive one is queued ahead of the hint, so the
    // wait comes first.
    if (delay > 0.0f) {
        mQueue.Add(new DelayCmd(delay));
    }
}

bool TutorialHandler::QueueHintOnce(tnode_* node, int hintId, float delay) {
    if (!MayQueue(hintId)) {
        return false;
    }
    AddDelay(delay);
    // MayQueue has already checked the range, so this answers true here.
    return ShowHintForNode(node, hintId) != nullptr;
}

bool TutorialHandler::QueueHintOnceAt(const LumoVector2& point, int hintId, float delay,
                                      bool inWorld, bool quadrant) {
    if (!MayQueue(hintId)) {
        return false;
    }
    AddDelay(delay);
    return ShowHintAt(point, hintId, inWorld, quadrant) != nullptr;
}

void TutorialHandler::Tick(float dt) {
    // While a hint note is open, the whole queue pauses, delays included.
    if (mShell.GetApp().FindDialog(HintDlg::kDialogId) != nullptr) {
        return;
    }
    mQueue.Update(dt);
}

void TutorialHandler::RemoveHintsFor(const tnode_* node) {
    if (node == nullptr) {
        return;
    }
    mQueue.DiscardIf([node](const AbstractCommand& command) {
        const auto* hint = AsHint(command);
        // Delay commands queued ahead of a removed hint stay in the queue and still run.
        return hint != nullptr && IsSameOrBelow(hint->GetNode(), node);
    });
}

}  // namespace Lumo
