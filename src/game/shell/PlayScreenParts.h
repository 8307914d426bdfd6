#pragma once

#include <string>

#include "render/Rect.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class Graphics;
class ShowHintsDialogCmd;
class Widget;
class tnode_;
class tshape;

// What the play screen drives of the parts that plug into it: the HUD, the
// combo texts, the tutorial hints and the pest waves. The screen calls a
// part only while it has one, so a level plays without any of them.

// The bars, buttons and face at the bottom of the play screen.
class PlayHud {
public:
    // Tool buttons.
    static constexpr int kFertilizer = 0;
    static constexpr int kAntiParasite = 1;
    // Faces of the hero.
    static constexpr int kHappy = 3;
    static constexpr int kWorried = 4;

    virtual ~PlayHud() = default;
    // The widget the screen adds as its child while a level is shown.
    virtual Widget& GetWidget() = 0;
    virtual bool HasTodayBar() const = 0;
    virtual void SetTodayTarget(int score) = 0;
    virtual void SetTodayScore(int score) = 0;
    virtual void SetTotalMoney(int money) = 0;
    // Screen rectangle of the level's time bar.
    virtual Rect GetTimeBarRect() const = 0;
    // Both tool buttons end their effect.
    virtual void ResetTimerButtons() = 0;
    // The anti-parasite button, then the fertilizer button.
    virtual void TickTimerButtons(float dt) = 0;
    virtual void HideToolButton(int tool) = 0;
    virtual void ConfigureToolButton(int tool, int level, float maxTime, float effectTime) = 0;
    virtual Rect GetToolButtonRect(int tool) const = 0;
    virtual void SetHeroFace(int state) = 0;
    virtual void EnableMenuButton(bool enabled) = 0;
    // The start-level window's close: the today bar jumps to the point and
    // glides back to its place. A HUD without that glide stays as it is.
    virtual void DisplaceTodayBar(const Point& at) { (void)at; }
    // The statistic window's close: where the today bar writes its text.
    virtual void SetTodayTextPos(const Point& at) { (void)at; }
};

// The combo and encouragement texts with their own queue.
class PlayCombos {
public:
    virtual ~PlayCombos() = default;
    // Empties the queue.
    virtual void Clear() = 0;
    virtual bool IsEmpty() const = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw(Graphics& graphics) = 0;
    virtual void OnFruitHarvested(tshape* fruit) = 0;
    // Quick kills make combos too.
    virtual void OnPestKilled(tnode_* pest) = 0;
    virtual void ShowHurryUp(int x, int y) = 0;
    // An encouragement text scene ahead of everything queued.
    virtual void EncourageFirst(const std::string& scene, int x, int y) = 0;
};

// The queue of the tutorial hints of the play screen.
class PlayTutorial {
public:
    virtual ~PlayTutorial() = default;
    virtual void Clear() = 0;
    virtual bool IsEmpty() const = 0;
    virtual void Tick(float dt) = 0;
    virtual bool IsHintQueued(int hint) const = 0;
    virtual void AddDelay(float seconds) = 0;
    // At a point of the default layer.
    virtual void ShowHintAt(int hint, const LumoVector2& point, bool first, bool second) = 0;
    // The queued hint, or none for a hint without a text.
    virtual ShowHintsDialogCmd* ShowHintForNode(tnode_* node, int hint) = 0;
    // Unless the hint is queued or the player has seen it: a delay of the
    // seconds (none for 0) and the hint at the node, or at a point.
    virtual bool QueueHintOnce(tnode_* node, int hint, float delay) = 0;
    virtual bool QueueHintOnceAt(const LumoVector2& point, int hint, float delay, bool inWorld,
                                 bool quadrant) = 0;
    // The node is about to be deleted with its subtree: the pending hints at
    // it or below it go.
    virtual void RemoveHintsFor(const tnode_* node) = 0;
};

// The pests of one level.
class PlayPests {
public:
    virtual ~PlayPests() = default;
    virtual void Reset() = 0;
    virtual void SetFrozen(bool frozen) = 0;
    virtual void Update(float dt) = 0;
    // Looks again for the pest under the pointer.
    virtual void UpdateHover() = 0;
    // Hits the pest under the pointer, if any.
    virtual void HitHovered() = 0;
    virtual void NotifyFruitTaken(tshape* fruit) = 0;
    // A fruit rotted away, a branch or a leaf left its tree.
    virtual void NotifyFruitRemoved(tshape* fruit) = 0;
    virtual void NotifyBranchRemoved(tshape* branch) = 0;
    virtual void NotifyLeafRemoved(tshape* leaf) = 0;
    virtual void KillAll() = 0;
    // The anti-parasite effect: the insects die and none comes meanwhile.
    virtual void KillAllButRavens() = 0;
    virtual void SetSpawningBlocked(bool blocked) = 0;
    // The manure effect: a burst of ravens, then the raven events from
    // their start.
    virtual void SpawnRavens(int count, int range) = 0;
    virtual void StartRavenClock() = 0;
    // An anti-bird device switched on: every raven flies away.
    virtual void ScareRavens() = 0;
};

}  // namespace Lumo
