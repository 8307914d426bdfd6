#pragma once

#include <climits>
#include <cstdint>
#include <list>
#include <vector>

#include "widgets/InputTarget.h"
#include "render/Rect.h"
#include "widgets/WidgetContainer.h"

namespace Lumo {

class Graphics;
class Image;
class WidgetHost;
class Widget;

// One entry of the modal stack: the widget made modal and what it replaced.
struct ModalState {
    Widget* mWidget = nullptr;
    Widget* mPreviousBaseModalWidget = nullptr;
    Widget* mPreviousFocusWidget = nullptr;
    FlagsModifier mPreviousBelowModalFlagsMod;
};

// A deferred draw above the tree; the widget is null once drawn.
struct OverlayRequest {
    Widget* mWidget = nullptr;
    int32_t mPriority = 0;
};

// The root of the one widget tree, owned by the application, and the only way
// input reaches widgets. It keeps the focus widget (keys, characters, wheel),
// the captured widget (every pointer event from a press until all buttons are
// up), the widget under the pointer, the modal stack, the deferred overlays,
// the pointer and button state and the table of keys held down. Pointer
// positions arrive in widget coordinates (the application maps them with
// MapInputPoint first).
class WidgetManager : public WidgetContainer, public InputTarget {
public:
    explicit WidgetManager(WidgetHost* app);
    ~WidgetManager() override;

    // ---- Entry points of the application ----
    // Pointer coordinates of the source rectangle map onto the destination
    // rectangle; the manager's size becomes the destination size plus twice
    // its offset.
    void SetInputMapping(int destX, int destY, int destWidth, int destHeight, int srcX, int srcY,
                         int srcWidth, int srcHeight);
    void MapInputPoint(int& x, int& y) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    void MouseExit() override;
    void MouseWheel(int notches) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void CharInput(uint16_t character) override;
    void GotFocus() override;
    void LostFocus() override;
    void ReleaseCapture() override;
    void InvalidateTree() override;
    void NotifyDisplayChangedTree() override;
    bool IsKeyDown(int key) const override;
    void ClearKeyDownTable() override;
    int HeldButtons() const override { return mCaptureButtons; }
    // One update of the tree; answers the manager's dirty mark.
    bool UpdateTick();
    // The fractional update of the tree; answers the manager's dirty mark.
    bool UpdateTickSmooth(float fraction);
    // Draws the dirty visible top-level widgets, then the deferred overlays,
    // into the target image; true when anything was drawn.
    bool RedrawDirty();
    void PushModalDefault(Widget* widget);
    void PushModal(Widget* widget, const FlagsModifier& belowModalFlagsMod);
    void PopModal(Widget* widget);

    // ---- Used by widgets and inside the manager ----
    void SetFocus(Widget* widget) override;
    void ForgetWidget(Widget* widget) override;
    // A detached widget is no longer remembered by any modal stack entry.
    void ClearModalReferencesTo(const Widget* widget);
    void RequestDrawOnTop(Widget* widget);
    void DrawPendingOnTop(int32_t limit);
    Widget* HitTest(int x, int y, int* localX, int* localY);
    // As HitTest, but a disabled widget answers null (it still shields the
    // widgets below it).
    Widget* FindWidgetUnderPoint(int x, int y, int* localX, int* localY);
    void UpdateMousePosition(int x, int y);
    // After a child was added, or a widget shown, hidden or resized.
    void ReevaluatePointer();
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void SendMouseUps(Widget* widget, int buttonMask);
    void MouseDrag(int x, int y);
    void SetModalWidget(Widget* widget, const FlagsModifier& belowModalFlagsMod);
    int32_t GetWidgetFlags() const { return mWidgetFlags; }
    PassFlags GetFlagsMod() const;

    static constexpr int kKeyCount = 255;

    Graphics* mCurrentGraphics = nullptr;
    WidgetHost* mApp;
    // The image the redraw paints into (the screen image); not owned.
    Image* mImage = nullptr;
    std::vector<OverlayRequest> mOverlayRequests;
    int32_t mLowestPendingPriority = INT_MAX;
    bool mAppHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mCapturedWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    FlagsModifier mBelowModalFlagsMod;
    FlagsModifier mDefaultBelowModalFlagsMod{0, WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS};
    std::list<ModalState> mModalStack;
    Rect mDestRect;
    Rect mSrcRect;
    bool mMouseIn = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    // Buttons pressed while the capture holds, and the physical buttons:
    // 1 left, 2 right, 4 middle.
    int32_t mCaptureButtons = 0;
    int32_t mButtonsDown = 0;
    bool mKeyDown[kKeyCount] = {};
    int32_t mWidgetFlags = WIDGETFLAGS_UPDATE | WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP |
                           WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS;

private:
    // Widget fits below the base modal widget in drawing order.
    bool IsBelowModal(const Widget* widget) const;
};

}  // namespace Lumo
