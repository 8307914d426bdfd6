#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ext/EventSource.h"
#include "render/Rect.h"
#include "widgets/Widget.h"

namespace Lumo::GUI {

// Pointer button events, in the control's own coordinates; button 0 left,
// 1 right, 2 middle.
struct MouseEventParams {
    int mX = 0;
    int mY = 0;
    int mButton = 0;
};

// Pointer motion, in the control's own coordinates.
struct MouseMotionEventParams {
    int mX = 0;
    int mY = 0;
};

// A change of the control's rectangle (parent coordinates).
struct SizeEventParams {
    Rect mOldRect;
    Rect mNewRect;
};

// The base of the skinnable controls: a widget that reports what happens to it
// through typed events, adopts child controls into its client area (placed
// relative to the client origin, owned and deleted with it), can be dragged by
// its drag rectangle inside a clamp rectangle, and carries a name and a text.
class Control : public Widget {
public:
    using PlainEvent = Ext::EventSource<Control, Ext::EventParams>;
    using FocusEvent = Ext::EventSource<Control, bool>;
    using SizeEvent = Ext::EventSource<Control, SizeEventParams>;
    using MouseEvent = Ext::EventSource<Control, MouseEventParams>;
    using MotionEvent = Ext::EventSource<Control, MouseMotionEventParams>;

    Control();
    // Deletes the child controls; a control deleted while it is still the
    // child of another control leaves that control's child list first.
    ~Control() override;

    PlainEvent TextChanged;
    // A second plain notification for derived controls; nothing here raises it.
    PlainEvent Notified;
    FocusEvent FocusChanged;
    SizeEvent Resized;
    MouseEvent Clicked;
    MouseEvent MousePressed;
    MouseEvent MouseReleased;
    MotionEvent MouseEntered;
    MotionEvent MouseLeft;
    MotionEvent MouseMoved;
    MotionEvent MouseDragged;

    // ---- Widget operations ----
    // Clips to the client rectangle; derived controls draw after this step.
    void Draw(Graphics& g) override;
    // Raises Resized when the rectangle changed and lets the parent control
    // place this control (so x and y are relative to the parent's client origin).
    void Resize(int x, int y, int width, int height) override;
    void GotFocus() override;
    void LostFocus() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseUpButton(int x, int y, int button, int clickCode) override;
    void MouseDrag(int x, int y) override;
    // Hits inside the client rectangle (shifted when the control sticks out
    // left of or above its parent).
    bool IsOpaqueAt(int x, int y) override;

    // ---- Control operations ----
    virtual std::wstring GetTypeName() const { return L"Control"; }
    // Raises TextChanged when the text really changes.
    virtual void SetText(const std::wstring& text);
    virtual void SetTextOffset(const Point& offset) { mTextOffset = offset; }
    using WidgetContainer::AddChild;
    using WidgetContainer::RemoveChild;
    // Adopts the child into the client area (moving it by the client origin).
    virtual void AddChild(Control* child);
    // These two leave the child's position as it is.
    virtual void RemoveChildById(int id);
    virtual void RemoveChildByName(const std::wstring& name);
    // Takes the child out again, undoing the client origin shift.
    virtual void RemoveChild(Control* child);
    // Takes every child out, in adoption order, positions unchanged.
    void RemoveAllChildren(bool deleteChildren, bool recursive) override;
    virtual void SetSizeKeepPos(int width, int height);
    // Changes the rectangle without the Resized event or the parent's placement.
    virtual void SetBounds(int x, int y, int width, int height);
    // SetBounds keeping the size: no Resized event, no placement by the
    // parent control. Only a drag moves through the widget's own Move (and so
    // through Resize, which reports it).
    void Move(int x, int y) override;
    virtual void SetSize(int width, int height);
    virtual void OnClick(int x, int y, int button);
    virtual void SetAlpha(uint8_t alpha) { mAlpha = alpha; }
    virtual int GetWidth() const { return mWidth; }
    virtual int GetHeight() const { return mHeight; }
    // Both answer 0; reserved for derived controls.
    virtual int QueryZeroFirst() { return 0; }
    virtual int QueryZeroSecond() { return 0; }
    // The client and drag rectangles follow the size change.
    virtual void OnResized(SizeEventParams& params);
    // The clamp rectangle follows the parent's size change.
    virtual void OnParentResized(Control* parent, const Rect& oldParentRect);
    virtual void PlaceChildInClient(Control* child, SizeEventParams& params);
    // Passes focus within up the chain of parent controls.
    virtual void OnChildFocusChanged(Control* child);

    const std::wstring& GetName() const { return mName; }
    int GetUniqueId() const { return mUniqueId; }
    const std::wstring& GetText() const { return mText; }
    uint8_t GetAlpha() const { return mAlpha; }
    Control* GetParentControl() const { return mParentControl; }
    bool HasFocusWithin() const { return mFocusWithin; }
    const std::vector<Control*>& GetChildControls() const { return mChildControls; }
    bool IsDragging() const { return mDragging; }

protected:
    // Builds the name from the type name; each constructor level calls it.
    void BuildName();
    // Expires when this control is destroyed: code that raises an event and
    // then goes on checks it first, since a handler may delete the control.
    std::weak_ptr<void> Watch() const { return mLifetime; }

    std::wstring mName;
    int mUniqueId;
    std::wstring mText;
    Point mTextOffset;
    uint8_t mAlpha = 255;
    Point mClientOrigin;
    Rect mDragRect;
    Control* mParentControl = nullptr;
    bool mFocusWithin = false;
    std::vector<Control*> mChildControls;
    Rect mClientRect;
    bool mDraggable = false;
    bool mDragging = false;
    Point mGrabPoint;
    bool mClamp = false;
    Rect mClampRect;

private:
    // Takes the child out of the list and the widget tree, position unchanged.
    void DetachChild(Control* child);

    std::shared_ptr<int> mLifetime = std::make_shared<int>(0);
};

}  // namespace Lumo::GUI
