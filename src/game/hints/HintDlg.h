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

// The arrow beside a tutorial hint, pointing from the hint's border at the
// thing the hint talks about. It covers the screen around its dialog so that
// it may be drawn wherever the border lies, and never takes the pointer.
class HintArrow : public Widget {
public:
    // The picture's pivot, which sits on the dialog's border, and the
    // direction its shaft points to when drawn unrotated.
    static constexpr float kPivotX = 35.0f;
    static constexpr float kPivotY = 10.0f;
    static constexpr float kShaftX = 97.0f;
    static constexpr float kShaftY = 16.0f;

    HintArrow() { mMouseVisible = false; }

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

    HintDlg(GameShell& shell, const LumoVector2& target, const std::wstring& text);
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
    // arrow's pivot goes.
    static LumoVector2 ArrowPoint(const Rect& rect, const LumoVector2& target);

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
    // Turns the arrow from the note's centre toward the target and puts its
    // pivot on the border point nearest the target.
    void AimArrow();
    void Close();

    GameShell& mShell;
    Checkbox* mCheckbox;
    HintArrow* mArrow;
    LumoVector2 mTarget;
    std::wstring mTipsLabel;
    float mFittedWidth = 0.0f;
    float mFittedHeight = 0.0f;
};

}  // namespace Lumo
