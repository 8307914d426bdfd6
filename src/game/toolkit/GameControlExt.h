#pragma once

#include <set>

#include "ext/EventSource.h"

namespace Lumo::GUI {
class Control;
}

namespace Lumo {

class ControlEffect;

// What a control carries to appear through an effect: it owns the effect,
// shows and hides the control through it, and keeps child extensions that are
// shown only once its own effect has finished, so a window and its buttons
// appear one after the other.
class GameControlExt : public Ext::EventListener {
public:
    GameControlExt() = default;
    GameControlExt(const GameControlExt&) = delete;
    GameControlExt& operator=(const GameControlExt&) = delete;
    ~GameControlExt() override;

    // The control this extension belongs to.
    virtual GUI::Control* GetControl() { return nullptr; }
    // Starts the effect (when there is one), then makes the control visible.
    virtual void Show();
    // Hides the control and every chained extension and stops the effect.
    virtual void Hide();
    // Called after the own effect finished and the children were shown.
    virtual void OnEffectFinished() {}

    // Replaces the effect by a clone of the prototype for this control and
    // hands the new effect on to the children as their prototype. A null
    // prototype changes nothing.
    void SetEffect(const ControlEffect* prototype);
    ControlEffect* GetEffect() const { return mEffect; }
    // Ends the effects of the whole chain below this extension at once: every
    // chained control visible, at full size and alpha.
    void CompleteEffects();
    void ShowChildren();

    void AddChildExt(GameControlExt* child) { mChildren.insert(child); }
    void RemoveChildExt(GameControlExt* child) { mChildren.erase(child); }
    const std::set<GameControlExt*>& GetChildExts() const { return mChildren; }

protected:
    // One step of the effect, when there is one.
    void StepEffect();

private:
    void OnEffectEnded(ControlEffect* effect, Ext::EventParams& params);

    ControlEffect* mEffect = nullptr;
    std::set<GameControlExt*> mChildren;
};

}  // namespace Lumo
