/*
 * Manages a control's owned appear effect and its chain of child extensions. SetEffect clones a
 * prototype for this control and hands the clone down as the children's prototype. Show starts the
 * effect and makes the control visible, and the effect's Finished event shows the children, so
 * appearance runs down the chain one link at a time. Hide and CompleteEffects walk the same chain
 * to hide everything or to end every effect at once.
 */
#include "game/toolkit/GameControlExt.h"

#include <vector>

#include "game/toolkit/EmergeEffect.h"
#include "widgets/gui/Control.h"

namespace Lumo {

GameControlExt::~GameControlExt() {
    // The effect is owned here; the child extensions are not.
    delete mEffect;
}

void GameControlExt::SetEffect(const ControlEffect* prototype) {
    if (prototype == nullptr) {
        return;
    }
    delete mEffect;
    mEffect = prototype->Clone(GetControl());
    // Connected on every new effect, so the children are shown when it finishes or is stopped
    // early.
    mEffect->Finished.Connect(this, &GameControlExt::OnEffectEnded);
    for (GameControlExt* child : mChildren) {
        // Each child clones this new effect for its own control, so every link gets an effect of
        // the same kind.
        child->SetEffect(mEffect);
    }
}

void GameControlExt::Show() {
    GUI::Control* control = GetControl();
    if (control == nullptr) {
        return;
    }
    if (mEffect != nullptr) {
        // A false result (already running, no control) is ignored; the control is shown anyway.
        mEffect->Start();
    }
    control->SetVisible(true);
}

void GameControlExt::Hide() {
    // A copy: hiding never changes the chain, but the loop must not depend on it.
    const std::vector<GameControlExt*> children(mChildren.begin(), mChildren.end());
    // Without a control, only the second loop below hides the children.
    if (GUI::Control* control = GetControl()) {
        control->SetVisible(false);
        for (GameControlExt* child : children) {
            child->Hide();
        }
        if (mEffect != nullptr) {
            mEffect->Stop();
        }
    }
    // Stopping the effect early raises its finished event, which shows the
    // children again.
    for (GameControlExt* child : children) {
        child->Hide();
    }
}

void GameControlExt::ShowChildren() {
    const std::vector<GameControlExt*> children(mChildren.begin(), mChildren.end());
    for (GameControlExt* child : children) {
        child->Show();
    }
}

void GameControlExt::CompleteEffects() {
    if (mEffect != nullptr) {
        mEffect->Stop();
    }
    // Stop raises Finished only if the last keyframe had not begun, so the children are shown here
    // explicitly as well; their Show starts their effects, which the recursion below stops again.
    ShowChildren();
    const std::vector<GameControlExt*> children(mChildren.begin(), mChildren.end());
    for (GameControlExt* child : children) {
        child->CompleteEffects();
    }
}

void GameControlExt::StepEffect() {
    if (mEffect != nullptr) {
        mEffect->Step();
    }
}

void GameControlExt::OnEffectEnded(ControlEffect*, Ext::EventParams&) {
    // The children are made visible before the subclass hook runs.
    ShowChildren();
    OnEffectFinished();
}

}  // namespace Lumo
