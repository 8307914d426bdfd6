#pragma once

#include <string>

#include "widgets/Widget.h"

namespace Lumo {

class ButtonListener;
class Font;
class Image;

// The stock push button: a label over either state pictures (normal, over,
// down, disabled, optionally cut from one sheet) or a drawn raised frame. Only
// the left button presses it; a press released outside it is no click. It
// reports presses, releases, holds and pointer movement to its listener.
// Colours: 0 label, 1 label while the pointer is over, 2 dark edge, 3 light
// edge, 4 shadow, 5 face.
class ButtonWidget : public Widget {
public:
    // The listener is mandatory and not owned.
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    // Draws that part of the button sheet when the rectangle has a width,
    // else the image whole.
    virtual void DrawStateImage(Graphics& g, Image* image, const Rect& source, int x, int y);
    // The button keeps its own duplicate of the font.
    virtual void SetFont(Font* font);
    virtual bool LooksPressed();
    virtual bool HasLook(Image* image, const Rect& source);

    void Draw(Graphics& g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseUpButton(int x, int y, int button, int clickCode) override;
    void Update() override;

    int mId;
    std::wstring mLabel;
    // 0 centred, 1 flush right, anything else flush left.
    int mLabelJustify = 0;
    Font* mFont = nullptr;
    Image* mButtonImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;
    bool mBtnNoDraw = false;
    bool mFrameNoDraw = false;
    ButtonListener* mButtonListener;
    // Strength of the over picture while it fades, 0..1, and the steps per
    // update of its fade-out and fade-in (0: no fade).
    double mOverAlpha = 0.0;
    double mOverAlphaSpeed = 0.0;
    double mOverAlphaFadeInSpeed = 0.0;
    int mTextOffsetX = 0;
    int mTextOffsetY = 0;

protected:
    // Whether a release may count as a click: the application window has the
    // keyboard focus.
    bool AppHasFocus() const;
    // The label's baseline for a font of this ascent (and ascent padding).
    int LabelBaseline(int ascent, int ascentPadding) const;

private:
    // Repaints when the look depends on the pointer being over.
    void InvalidateForPointerChange();
    void DrawImageLook(Graphics& g, bool pressed, Color& labelColor);
    void DrawFrameLook(Graphics& g, bool pressed, Color& labelColor);
};

}  // namespace Lumo
