#pragma once

#include <string>

#include "render/Rect.h"
#include "widgets/CheckboxListener.h"
#include "widgets/Dialog.h"
#include "widgets/Widget.h"
#include "world/scene/TNode.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class Checkbox;
class Font;
class GameShell;

// The arrow beside a tutorial hint, pointing from the hint at what the hint
// talks about: from the hint's border toward a place on a window, or with its
// tip on a thing in the garden. It covers the screen around its dialog so that
// it may be drawn wherever it lies, and never takes the pointer.
class HintArrow : public Widget {
public:
    // The picture's pivot, about which it turns, and the direction its shaft
    // points to when drawn unrotated.
    static constexpr float kPivotX = 35.0f;
    static constexpr float kPivotY = 10.0f;
    static constexpr float kShaftX = 97.0f;
    static constexpr float kShaftY = 16.0f;

    HintArrow() { mMouseVisible = false; }

    // How far from the pivot the tip of a picture of the width lies: where
    // the shaft leaves the picture on its far side, at most the shaft's
    // length.
    static float Reach(int pictureWidth);

    void Draw(Graphics& g) override;

    // Screen coordinates of the pivot, and the rotation in radians.
    LumoVector2 mPoint;
    float mAngle = 0.0f;
};

// A tutorial hint: a modal paper note with the hint's text, an OK button, a
// checkbox that switches hints off and an arrow at the target point (screen
// coordinates). It is also a scene node, so that a node animation can make it
// pop in: while its draw scale grows from 0 to 1 the note fades in.
// Enter, Escape and the button close it.
class HintDlg : public Dialog, public tnode<HintDlg>, public CheckboxListener {
public:
    static constexpr int kDialogId = 60000;
    // The slimmest note: 212 : 165, as a float.
    static constexpr float kMinAspect = 212.0f / 165.0f;
    static constexpr int kStartWidth = 212;
    // Room for the margins, the button and the checkbox line below the text.
    static constexpr int kTextPadding = 140;

    // Where the arrow ends: toward the target from the note's border (a place
    // on a window), or on it (a thing in the garden, which the arrow must
    // reach).
    enum class ArrowEnd { kFromBorder, kOnTarget };

    HintDlg(GameShell& shell, const LumoVector2& target, const std::wstring& text,
            ArrowEnd arrowEnd = ArrowEnd::kFromBorder);
    // Takes the arrow and the checkbox out of the tree and deletes them; the
    // node part drops its running animations.
    ~HintDlg() override;

    // The size the note takes when attached: text height + 140 (+ the
    // checkbox's height) at width 212, widened in 5 % steps until the note
    // keeps the proportions 212 : 165.
    float GetFittedWidth() const { return mFittedWidth; }
    float GetFittedHeight() const { return mFittedHeight; }
    const LumoVector2& GetTarget() const { return mTarget; }
    const HintArrow& GetArrow() const { return *mArrow; }
    Checkbox& GetCheckbox() { return *mCheckbox; }

    // The fitted width and height for the text in the font, before the
    // checkbox line is added.
    static LumoVector2 FitSize(const std::wstring& text, Font* font);
    // The arrow's rotation from the note's centre toward the target: the
    // angle between the picture's shaft and that direction, negative
    // (clockwise) when the target lies below the centre or level with it on
    // the left, 0 when it is level with it on the right.
    static float ArrowAngle(const LumoVector2& center, const LumoVector2& target);
    // The target clamped into the rectangle (edges included): where the
    // pivot of an arrow from the border goes.
    static LumoVector2 ArrowPoint(const Rect& rect, const LumoVector2& target);
    // Where the pivot of an arrow of the reach, turned by the angle, goes so
    // that its tip lands on the target.
    static LumoVector2 PivotForTip(const LumoVector2& target, float angle, float reach);

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void UpdateSmooth(float) override {}
    void Draw(Graphics& g) override;
    void Resize(int x, int y, int width, int height) override;
    void KeyDown(int key) override;
    void ButtonReleased(int id) override;
    void CheckboxToggled(int id, bool checked) override;

    // The node part has nothing of its own to draw or update: the widget
    // tree draws the note.
    void draw(Graphics&) override {}
    void update(float) override {}

private:
    // Turns the arrow from the note's centre toward the target and places it
    // as its end asks.
    void AimArrow();
    void Close();

    GameShell& mShell;
    Checkbox* mCheckbox;
    HintArrow* mArrow;
    LumoVector2 mTarget;
    ArrowEnd mArrowEnd;
    std::wstring mTipsLabel;
    float mFittedWidth = 0.0f;
    float mFittedHeight = 0.0f;
};

}  // namespace Lumo
