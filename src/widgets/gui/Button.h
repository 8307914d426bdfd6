#pragma once

#include <map>
#include <string>

#include "render/Color.h"
#include "widgets/gui/Control.h"
#include "widgets/gui/ControlImage.h"
#include "widgets/gui/ControlRenderer.h"

namespace Lumo::GUI {

// A push button's state machine without a look: pointer entry gives hover, a
// press gives pressed, the release turns pressed back into hover, leaving
// gives normal. Disabling keeps the stored state for when it is enabled again.
class BaseButton : public Control {
public:
    enum State : int { NORMAL = 0, PRESSED = 1, HOVER = 2, DISABLED = 3 };

    BaseButton();
    // The text is assigned without a TextChanged event.
    explicit BaseButton(const std::wstring& text);

    std::wstring GetTypeName() const override { return L"BaseButton"; }
    // The control's SetText, then the text is aligned again.
    void SetText(const std::wstring& text) override;
    void OnResized(SizeEventParams& params) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseUpButton(int x, int y, int button, int clickCode) override;

    // A disabled button takes no pointer input.
    virtual void SetEnabled(bool enabled);
    virtual bool IsEnabled() const { return mEnabled; }
    // 0 left, 1 centre, 2 right.
    virtual void SetTextAlign(int alignment);
    // Grows the button to hold its text; never shrinks it.
    virtual void FitToText() {}

    State GetState() const { return mState; }

protected:
    State mState = NORMAL;
    bool mEnabled = true;
    int mTextAlign = 1;
};

// The skinned push button: per-state control images and text colours, drawn
// with the installed GUI resource set's default font and button images.
class Button : public BaseButton {
public:
    using Renderer = StateImageRenderer<BaseButton::State, ControlImage>;

    Button();
    // The text is assigned without an event and the button fits to it.
    explicit Button(const std::wstring& text);

    std::wstring GetTypeName() const override { return L"Button"; }
    void Draw(Graphics& g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseUpButton(int x, int y, int button, int clickCode) override;
    void SetEnabled(bool enabled) override;
    // Left and right alignment keep 10 pixels from the edge; the text offset
    // is added.
    void SetTextAlign(int alignment) override;
    // At least (text width + text x + 20, font height + text y + 10).
    void FitToText() override;
    void OnResized(SizeEventParams& params) override;

    virtual void SetTextColor(const Color& color);

    // Takes the font and the four state images from the installed set.
    void ApplyDefaultLook();
    // Shows the state's image and its registered text colour.
    void SetState(State state);

    const Renderer& GetRenderer() const { return mRenderer; }
    // Text colours by state; derived buttons fill it.
    std::map<State, Color> mTextColors;

protected:
    Renderer mRenderer;
};

}  // namespace Lumo::GUI
