#pragma once

#include <string>
#include <vector>

#include "render/Color.h"
#include "widgets/WidgetContainer.h"

namespace Lumo {

class Image;

// Virtual key codes the widgets read.
enum WidgetKey : int {
    WIDGETKEY_TAB = 9,
    WIDGETKEY_SHIFT = 16,
    WIDGETKEY_CONTROL = 17,
    WIDGETKEY_ALT = 18,
};

// A widget of the tree: a container that is shown or hidden, enabled or
// disabled, takes the keyboard focus and the pointer, keeps a palette of
// colours and draws text. Every screen, window and control derives from it.
// Click codes: 1 left, 2 left double, -1 right, -2 right double, 3 middle;
// button numbers: 0 left, 1 right, 2 middle.
class Widget : public WidgetContainer {
public:
    Widget() = default;
    // A widget still in a tree takes itself out first, so neither its parent
    // nor the manager keeps a pointer to it.
    ~Widget() override;

    // Called on a child after it moved among its siblings.
    virtual void OnReordered() {}
    virtual void SetVisible(bool visible);
    // quads: count groups of (r, g, b, a); triples: count groups of (r, g, b).
    virtual void SetColorsRGBA(const int (*quads)[4], int count);
    virtual void SetColorsRGB(const int (*triples)[3], int count);
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& fallback) const;
    virtual const Color& GetColor(int index) const;
    virtual void SetDisabled(bool disabled);
    virtual void ShowHandCursor(bool show);
    virtual void ResizeRect(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    virtual bool AcceptsFocus() { return mWantsFocus; }
    virtual void DrawOnTopAtPriority(Graphics& g, int priority);
    // Deferred drawing above every widget, asked for with RequestDrawOnTop.
    virtual void DrawOnTop(Graphics& g) { (void)g; }
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void CharInput(wchar_t character) { (void)character; }
    virtual void KeyDown(int key);
    virtual void KeyUp(int key) { (void)key; }
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int x, int y) {
        (void)x;
        (void)y;
    }
    virtual void MouseDownButton(int x, int y, int button, int clickCode);
    virtual void MouseDown(int x, int y, int clickCode);
    virtual void MouseUpButton(int x, int y, int button, int clickCode);
    virtual void MouseUp(int x, int y, int clickCode);
    virtual void MouseUpAt(int x, int y) {
        (void)x;
        (void)y;
    }
    // The pointer moved while a button held this widget (local point).
    virtual void MouseDrag(int x, int y) {
        (void)x;
        (void)y;
    }
    virtual void MouseWheel(int notches) { (void)notches; }
    virtual bool IsOpaqueAt(int x, int y) {
        (void)x;
        (void)y;
        return true;
    }

    // Text helpers; y is the baseline. Each answers the rectangle or height used.
    virtual Rect DrawCenteredTextShadowed(Graphics& g, int y, const std::wstring& text,
                                          const Color& textColor, const Color& shadowColor,
                                          const Point& offset);
    virtual Rect DrawCenteredText(Graphics& g, int y, const std::wstring& text);
    virtual int DrawTextWithColorCodes(Graphics& g, const std::wstring& text, int x, int y,
                                       int width, int justification, bool draw = true,
                                       int offset = 0, int length = -1);
    virtual int DrawWrappedText(Graphics& g, const Rect& rect, const std::wstring& text,
                                int lineSpacing, int justification);
    virtual int MeasureWrappedText(Graphics& g, int width, const std::wstring& text,
                                   int lineSpacing);
    // Decimal digits of a number below 10^9 (1 for negative numbers).
    virtual int CountDigits(int number);
    // The number drawn from a strip of the digits 0..9, each a tenth of the
    // strip's width, spacing pixels apart.
    virtual void DrawDigitStrip(Graphics& g, int number, int x, int y, Image* strip, int spacing);
    // (px, py) in the parent's coordinates lies in the rectangle.
    virtual bool Contains(int px, int py) const;
    // The rectangle shrunk by the pointer insets.
    virtual Rect GetHitRect() const;

    // Asks the manager for a DrawOnTopAtPriority call after the tree is drawn.
    void RequestDrawOnTop();
    // Shows the cursor of the id (kCursorArrow ...) through the manager's host.
    void SelectAppCursor(int cursorId);

    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    Margins mMouseInsets;
    bool mDoFinger = false;
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;
};

}  // namespace Lumo
