#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <vector>

#include "render/Rect.h"
#include "widgets/WidgetFlags.h"

namespace Lumo {

class Graphics;
class Widget;
class WidgetManager;

// A node of the widget tree: its children in ascending z-order (the last one
// is on top: drawn last, hit first), its rectangle in the parent's
// coordinates, a dirty mark, a flags modifier for its subtree, and the three
// passes (update, smooth update, draw) and the pointer hit search over it.
// Children are never owned: whoever creates a widget removes and deletes it.
class WidgetContainer {
public:
    using WidgetList = std::list<Widget*>;

    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    // Frees the list only. The children lose their parent link so that none
    // of them reaches back into a container that is gone.
    virtual ~WidgetContainer();

    virtual Rect GetRect() const;
    // The rectangles overlap (both in the parent's coordinates).
    virtual bool Intersects(const WidgetContainer* other) const;
    virtual void AddChild(Widget* widget);
    virtual void RemoveChild(Widget* widget);
    virtual bool HasChild(const Widget* widget) const;
    // Drops every manager reference to the widget; the manager overrides it.
    virtual void ForgetWidget(Widget* widget) { (void)widget; }
    virtual void RemoveAllChildren(bool deleteWidgets, bool recursive);
    virtual void SetFocus(Widget* widget) { (void)widget; }
    // a is met before b in drawing order below this container (b may be null).
    virtual bool IsDrawnBefore(const Widget* a, const Widget* b) const;
    virtual void InvalidateTree();
    virtual void MoveToTop(Widget* child);
    virtual void MoveToBottom(Widget* child);
    virtual void MoveBehind(Widget* child, Widget* reference);
    virtual void MoveInFront(Widget* child, Widget* reference);
    virtual Point GetAbsolutePos() const;
    virtual void InvalidateChild(Widget* child);
    virtual void Invalidate();
    virtual void InvalidateChildWithBelow(Widget* child);
    virtual void InvalidateWithBelow();
    virtual void OnAttached(WidgetManager* manager);
    virtual void OnDetached(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateTree(PassFlags& flags);
    virtual void UpdateSmooth(float fraction) { (void)fraction; }
    virtual void UpdateSmoothTree(PassFlags& flags, float fraction);
    // Paints the container in its own coordinates.
    virtual void Draw(Graphics& g) { (void)g; }
    // g is already translated to this container's origin.
    virtual void DrawTree(PassFlags& flags, Graphics& g);
    virtual void NotifyDisplayChangedTree();
    virtual void OnDisplayChanged() {}

    // The topmost widget at (x, y), local to this container, taking part in
    // the search under the flag word; the point local to it goes to outX/outY.
    Widget* HitSearch(int x, int y, int32_t flags, bool& found, int* outX, int* outY);
    // The walk behind IsDrawnBefore: done is set once a or b was met.
    bool FindDrawOrder(const Widget* a, const Widget* b, bool& done) const;
    // Inserts the widget at its z-order place, searching from the hint.
    void InsertByZOrder(WidgetList::iterator hint, Widget* widget);
    // Detaches the widget and its subtree from the manager.
    void DetachSubtree(Widget* widget);

    WidgetList mChildren;
    WidgetManager* mWidgetManager = nullptr;
    WidgetContainer* mParent = nullptr;
    int32_t mLastUpdateTick = 0;
    int32_t mUpdateCount = 0;
    bool mDirty = false;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mHasAlpha = false;
    bool mClip = true;
    FlagsModifier mWidgetFlagsMod;
    int32_t mPriority = 0;
    int32_t mZOrder = 0;

protected:
    // Visits the children in list order through a registered pass cursor:
    // a child taken out during the walk is not visited, and none is skipped.
    template <typename VisitChild>
    void WalkChildren(VisitChild visit);

private:
    // Where a running pass (update, smooth update or draw) stands in the
    // children list. Every running pass over this container is registered, so
    // a child taken out during any of them (nested ones included) moves its
    // cursor on.
    struct PassCursor {
        WidgetList::iterator mPosition;
        bool mMoved = false;
    };

    // Takes the child out of the list, moving any pass cursor standing on it.
    void UnlinkChild(WidgetList::iterator position);
    // The walk for the update passes, which meet the base modal widget
    // whether it is visible or not.
    template <typename VisitChild>
    void VisitChildrenForPass(PassFlags& flags, VisitChild visit);
    bool IsBaseModal(const Widget* child) const;
    // Takes a child out for a move; false when it is not a child.
    bool TakeOutForMove(Widget* child);

    std::vector<PassCursor*> mActivePasses;
};

template <typename VisitChild>
void WidgetContainer::WalkChildren(VisitChild visit) {
    PassCursor cursor;
    cursor.mPosition = mChildren.begin();
    mActivePasses.push_back(&cursor);
    struct Unregister {
        std::vector<PassCursor*>& passes;
        PassCursor* cursor;
        ~Unregister() { passes.erase(std::find(passes.begin(), passes.end(), cursor)); }
    } unregister{mActivePasses, &cursor};
    while (cursor.mPosition != mChildren.end()) {
        cursor.mMoved = false;
        visit(*cursor.mPosition);
        if (!cursor.mMoved) {
            ++cursor.mPosition;
        }
    }
}

}  // namespace Lumo
