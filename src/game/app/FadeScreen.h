#pragma once

#include "widgets/Widget.h"

namespace Lumo {

// The full-window black overlay through which every screen change fades. It
// draws after the whole widget tree, so it covers the screens whatever its
// place among them.
class FadeScreen : public Widget {
public:
    // 0 transparent .. 1 opaque black.
    float GetFade() const { return mFade; }
    void SetFade(float fade) { mFade = fade; }
    // The alpha the overlay fills with: the fade value scaled to 0..255,
    // truncated.
    int GetAlpha() const { return static_cast<int>(mFade * 255.0f); }

    // Redrawn every frame while it is shown.
    void Update() override;
    // Nothing in the tree pass; asks for the deferred draw instead.
    void Draw(Graphics& g) override;
    void DrawOnTop(Graphics& g) override;

private:
    float mFade = 0.0f;
};

}  // namespace Lumo
