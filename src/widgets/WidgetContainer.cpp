/*
 * Keeps a container's children sorted by z-order and runs the tree work over them: attaching and
 * detaching children with the manager, reordering, invalidation, the update, smooth update and
 * draw passes, and the pointer hit search. Invalidation climbs to the top-level container, which
 * alone spreads it to overlapping siblings above and, for see-through widgets, below. Passes walk
 * the live list through a registered cursor, and UnlinkChild moves that cursor when a child is
 * erased mid-pass. Each container's flags modifier applies to its subtree through PassFlagsScope.
 * Meeting the base modal widget switches a pass from the below word to the above word.
 */
#include "widgets/WidgetContainer.h"

#include <algorithm>

#include "render/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// Restores both words of the pass flags when a container's part of a pass
// ends, also when an exception passes; the reached switch stays as it is.
class PassFlagsScope {
public:
    PassFlagsScope(PassFlags& flags, const FlagsModifier& modifier)
        : mFlags(flags), mAbove(flags.mAboveFlags), mBelow(flags.mBelowFlags) {
        // Both words take the modifier because Current chooses between them by mReached, which a
        // child may switch on inside the subtree.
        flags.mAboveFlags = modifier.Apply(flags.mAboveFlags);
        flags.mBelowFlags = modifier.Apply(flags.mBelowFlags);
    }
    ~PassFlagsScope() {
        mFlags.mAboveFlags = mAbove;
        mFlags.mBelowFlags = mBelow;
    }
    PassFlagsScope(const PassFlagsScope&) = delete;
    PassFlagsScope& operator=(const PassFlagsScope&) = delete;

private:
    PassFlags& mFlags;
    int32_t mAbove;
    int32_t mBelow;
};

}  // namespace

WidgetContainer::~WidgetContainer() {
    for (Widget* child : mChildren) {
        child->mParent = nullptr;
    }
}

Rect WidgetContainer::GetRect() const {
    return Rect(mX, mY, mWidth, mHeight);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: x 0 width 10
// against x 10 gives 10 < 10, which is false.
bool WidgetContainer::Intersects(const WidgetContainer* other) const {
    return mX < other->mX + other->mWidth && mY < other->mY + other->mHeight &&
           other->mX < mX + mWidth && other->mY < mY + mHeight;
}

bool WidgetContainer::HasChild(const Widget* widget) const {
    return std::find(mChildren.begin(), mChildren.end(), widget) != mChildren.end();
}

// Walks forward from the hint past lower z-orders, then back past higher ones, so the list stays
// sorted and the hint only decides the place among equal z-orders. With z-orders [0, 0, 1, 2] and
// a new z of 1, a search from the end steps back over the 2 and lands after the old 1; a search
// from the begin stops on the old 1 and goes before it.
void WidgetContainer::InsertByZOrder(WidgetList::iterator hint, Widget* widget) {
    const int32_t z = widget->mZOrder;
    WidgetList::iterator position = hint;
    while (position != mChildren.end() && (*position)->mZOrder < z) {
        ++position;
    }
    if (position != mChildren.end() &&
        (position == mChildren.begin() || (*position)->mZOrder == z)) {
        mChildren.insert(position, widget);
        return;
    }
    // At the end, or in front of a higher z-order: step back over the
    // children that still sort above the widget.
    while (position != mChildren.begin() && (*std::prev(position))->mZOrder > z) {
        --position;
    }
    mChildren.insert(position, widget);
}

void WidgetContainer::AddChild(Widget* widget) {
    if (widget == nullptr || HasChild(widget)) {
        return;
    }
    // Searching from the end puts the widget above siblings of equal z-order.
    InsertByZOrder(mChildren.end(), widget);
    widget->mWidgetManager = mWidgetManager;
    // The parent link is set before InvalidateWithBelow, which reaches this container through it.
    widget->mParent = this;
    if (mWidgetManager != nullptr) {
        widget->OnAttached(mWidgetManager);
        widget->InvalidateWithBelow();
        mWidgetManager->ReevaluatePointer();
    }
    Invalidate();
}

void WidgetContainer::UnlinkChild(WidgetList::iterator position) {
    // A pass cursor standing on the erased child moves to the next one and is flagged, so
    // WalkChildren visits that child instead of stepping past it. Erasing a list node leaves
    // iterators to the other nodes valid.
    for (PassCursor* pass : mActivePasses) {
        if (pass->mPosition == position) {
            ++pass->mPosition;
            pass->mMoved = true;
        }
    }
    mChildren.erase(position);
}

void WidgetContainer::RemoveChild(Widget* widget) {
    auto position = std::find(mChildren.begin(), mChildren.end(), widget);
    if (position == mChildren.end()) {
        return;
    }
    // Detaching runs while the widget is still linked in, so its OnDetached and the invalidation
    // of the area it leaves see the tree intact.
    DetachSubtree(widget);
    widget->mParent = nullptr;
    // The detach may have changed the list (an override of OnDetached), so
    // look the child up again.
    position = std::find(mChildren.begin(), mChildren.end(), widget);
    if (position != mChildren.end()) {
        UnlinkChild(position);
    }
}

void WidgetContainer::RemoveAllChildren(bool deleteWidgets, bool recursive) {
    // Takes the front child each round until the list is empty; each child is unlinked and
    // detached before its own children are cleared and before it is deleted.
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        RemoveChild(child);
        if (recursive) {
            child->RemoveAllChildren(deleteWidgets, recursive);
        }
        if (deleteWidgets) {
            delete child;
        }
    }
}

void WidgetContainer::DetachSubtree(Widget* widget) {
    WidgetManager* manager = widget->mWidgetManager;
    if (manager == nullptr) {
        return;
    }
    // A copy, because OnDetached overrides may change the list; children are detached depth-first,
    // before their parent.
    const WidgetList children = widget->mChildren;
    for (Widget* child : children) {
        widget->DetachSubtree(child);
    }
    manager->ForgetWidget(widget);
    manager->ClearModalReferencesTo(widget);
    widget->OnDetached(manager);
    // Runs while mParent still holds, so the invalidation goes through the parent to the siblings
    // that overlap the widget. The manager link is cleared last, so OnDetached still sees it.
    widget->InvalidateChildWithBelow(widget);
    widget->mWidgetManager = nullptr;
}

bool WidgetContainer::FindDrawOrder(const Widget* a, const Widget* b, bool& done) const {
    // Preorder walk: a child is checked before its own subtree, matching drawing order. When
    // neither widget is found the result is false and done stays unset; a null b makes the result
    // whether a was found at all.
    for (const Widget* child : mChildren) {
        if (child == a) {
            done = true;
            return true;
        }
        if (child == b) {
            done = true;
            return false;
        }
        const bool before = child->FindDrawOrder(a, b, done);
        if (done) {
            return before;
        }
    }
    return false;
}

bool WidgetContainer::IsDrawnBefore(const Widget* a, const Widget* b) const {
    bool done = false;
    return FindDrawOrder(a, b, done);
}

void WidgetContainer::InvalidateTree() {
    Invalidate();
    // Marking the child dirty first makes its own Invalidate call stop early in InvalidateChild,
    // so the whole tree is marked without the sibling overlap walks.
    for (Widget* child : mChildren) {
        child->mDirty = true;
        child->InvalidateTree();
    }
}

// Only unlinks: the child keeps its parent, manager and dirty mark, since it is put back right
// away.
bool WidgetContainer::TakeOutForMove(Widget* child) {
    const auto position = std::find(mChildren.begin(), mChildren.end(), child);
    if (position == mChildren.end()) {
        return false;
    }
    UnlinkChild(position);
    return true;
}

void WidgetContainer::MoveToTop(Widget* child) {
    if (!TakeOutForMove(child)) {
        return;
    }
    InsertByZOrder(mChildren.end(), child);
    child->OnReordered();
}

void WidgetContainer::MoveToBottom(Widget* child) {
    if (!TakeOutForMove(child)) {
        return;
    }
    // From the begin hint the child lands below siblings of equal z-order, but never below lower
    // ones.
    InsertByZOrder(mChildren.begin(), child);
    child->OnReordered();
}

void WidgetContainer::MoveBehind(Widget* child, Widget* reference) {
    if (!TakeOutForMove(child)) {
        return;
    }
    // The z-order still wins over the reference. With [A z0, B z1, C z1], moving C behind A walks
    // from A past z 0, stops on B and gives [A, C, B]. A reference not in the list, the child
    // itself included, gives end, as in MoveToTop.
    InsertByZOrder(std::find(mChildren.begin(), mChildren.end(), reference), child);
    child->OnReordered();
}

void WidgetContainer::MoveInFront(Widget* child, Widget* reference) {
    if (!TakeOutForMove(child)) {
        return;
    }
    auto hint = std::find(mChildren.begin(), mChildren.end(), reference);
    if (hint != mChildren.end()) {
        ++hint;
    }
    InsertByZOrder(hint, child);
    child->OnReordered();
}

Point WidgetContainer::GetAbsolutePos() const {
    if (mParent == nullptr) {
        return Point(mX, mY);
    }
    const Point parent = mParent->GetAbsolutePos();
    return Point(mX + parent.mX, mY + parent.mY);
}

void WidgetContainer::Invalidate() {
    if (mParent == nullptr) {
        mDirty = true;
        return;
    }
    mParent->InvalidateChild(static_cast<Widget*>(this));
}

void WidgetContainer::InvalidateWithBelow() {
    if (mParent == nullptr) {
        mDirty = true;
        return;
    }
    mParent->InvalidateChildWithBelow(static_cast<Widget*>(this));
}

void WidgetContainer::InvalidateChild(Widget* child) {
    // An already dirty child needs nothing more, which also keeps the sibling walks from
    // revisiting widgets already marked.
    if (child->mDirty) {
        return;
    }
    Invalidate();
    child->mDirty = true;
    // Nested children need only the mark, because their parent's DrawTree redraws all its visible
    // children. Only top-level siblings are compared for overlap.
    if (mParent != nullptr) {
        return;
    }
    // Top level: what lies above the child is drawn over it and must be
    // drawn again; a see-through child also shows what lies below.
    if (child->mHasAlpha) {
        InvalidateChildWithBelow(child);
        return;
    }
    auto position = std::find(mChildren.begin(), mChildren.end(), child);
    if (position == mChildren.end()) {
        return;
    }
    // Invalidation never changes a children list, so the walks run on it.
    for (auto it = std::next(position); it != mChildren.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->mVisible && sibling->Intersects(child)) {
            InvalidateChild(sibling);
        }
    }
}

void WidgetContainer::InvalidateChildWithBelow(Widget* child) {
    // There is no early return on a dirty child, so the area below is handled even for a child
    // that is already marked.
    InvalidateWithBelow();
    child->mDirty = true;
    if (mParent != nullptr) {
        return;
    }
    auto position = std::find(mChildren.begin(), mChildren.end(), child);
    if (position == mChildren.end()) {
        return;
    }
    // The child's rectangle clipped to this container. Its top-left and bottom-right pixels decide
    // whether a sibling covers it: a child at (10, 10) sized 20 by 20 gives (10, 10) and (29, 29).
    const Rect area = child->GetRect().Intersection(Rect(0, 0, mWidth, mHeight));
    // The reverse iterator starts at the sibling just below the child and walks down.
    for (auto it = std::make_reverse_iterator(position); it != mChildren.rend(); ++it) {
        Widget* sibling = *it;
        if (!sibling->mVisible) {
            continue;
        }
        if (!sibling->mHasTransparencies && !sibling->mHasAlpha &&
            sibling->Contains(area.mX, area.mY) &&
            sibling->Contains(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1)) {
            // An opaque sibling covers the whole area: nothing below it shows.
            sibling->Invalidate();
            break;
        }
        if (sibling->Intersects(child)) {
            InvalidateChild(sibling);
        }
    }
    // Starts at the child itself, which returns at once in InvalidateChild because it is dirty,
    // then goes on to the siblings above it.
    for (auto it = position; it != mChildren.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->mVisible && sibling->Intersects(child)) {
            InvalidateChild(sibling);
        }
    }
}

void WidgetContainer::OnAttached(WidgetManager* manager) {
    // A copy, because an OnAttached override may change the list; each child's own OnAttached
    // carries the manager further down.
    const WidgetList children = mChildren;
    for (Widget* child : children) {
        child->mWidgetManager = manager;
        child->OnAttached(manager);
        Invalidate();
    }
}

void WidgetContainer::OnDetached(WidgetManager* manager) {
    const WidgetList children = mChildren;
    for (Widget* child : children) {
        manager->ForgetWidget(child);
        child->OnDetached(manager);
        child->mWidgetManager = nullptr;
    }
}

void WidgetContainer::Update() {
    ++mUpdateCount;
}

bool WidgetContainer::IsBaseModal(const Widget* child) const {
    return mWidgetManager != nullptr && child == mWidgetManager->mBaseModalWidget;
}

template <typename VisitChild>
void WidgetContainer::VisitChildrenForPass(PassFlags& flags, VisitChild visit) {
    // mReached is switched before the visit, so the base modal widget and everything after it in
    // pass order get the above word. The scope does not restore it.
    WalkChildren([&](Widget* child) {
        if (IsBaseModal(child)) {
            flags.mReached = true;
        }
        visit(child);
    });
}

void WidgetContainer::UpdateTree(PassFlags& flags) {
    PassFlagsScope scope(flags, mWidgetFlagsMod);
    // Checked before the manager test, so a subtree without a manager is still marked dirty, but
    // its children are not visited.
    if (flags.Current() & WIDGETFLAGS_MARK_DIRTY) {
        Invalidate();
    }
    if (mWidgetManager == nullptr) {
        return;
    }
    // Comparing ticks runs Update at most once per manager tick.
    if ((flags.Current() & WIDGETFLAGS_UPDATE) && mLastUpdateTick != mWidgetManager->mUpdateCount) {
        mLastUpdateTick = mWidgetManager->mUpdateCount;
        Update();
    }
    VisitChildrenForPass(flags, [&flags](Widget* child) { child->UpdateTree(flags); });
}

void WidgetContainer::UpdateSmoothTree(PassFlags& flags, float fraction) {
    PassFlagsScope scope(flags, mWidgetFlagsMod);
    if (flags.Current() & WIDGETFLAGS_UPDATE) {
        UpdateSmooth(fraction);
    }
    VisitChildrenForPass(
        flags, [&flags, fraction](Widget* child) { child->UpdateSmoothTree(flags, fraction); });
}

void WidgetContainer::DrawTree(PassFlags& flags, Graphics& g) {
    // Overlays pending at a priority below this container's are drawn first, so the container is
    // drawn over them.
    if (mWidgetManager != nullptr && mWidgetManager->mLowestPendingPriority < mPriority) {
        mWidgetManager->DrawPendingOnTop(mPriority);
    }
    PassFlagsScope scope(flags, mWidgetFlagsMod);
    if (mClip && (flags.Current() & WIDGETFLAGS_CLIP)) {
        g.IntersectClip(0, 0, mWidth, mHeight);
    }
    if (mChildren.empty()) {
        if (flags.Current() & WIDGETFLAGS_DRAW) {
            Draw(g);
        }
        return;
    }
    if (flags.Current() & WIDGETFLAGS_DRAW) {
        // Push and pop keep state changes made by Draw out of the contexts copied for the
        // children.
        g.PushState();
        Draw(g);
        g.PopState();
    }
    // The live list, not a copy: a child that a widget drawn before it takes
    // out of the tree is not drawn in this pass.
    WalkChildren([&](Widget* child) {
        // Unlike the update passes, an invisible base modal widget is skipped here before it can
        // switch mReached.
        if (!child->mVisible) {
            return;
        }
        if (IsBaseModal(child)) {
            flags.mReached = true;
        }
        Graphics childContext(g);
        childContext.Translate(child->mX, child->mY);
        child->DrawTree(flags, childContext);
        child->mDirty = false;
    });
}

void WidgetContainer::NotifyDisplayChangedTree() {
    OnDisplayChanged();
    const WidgetList children = mChildren;
    for (Widget* child : children) {
        child->NotifyDisplayChangedTree();
    }
}

Widget* WidgetContainer::HitSearch(int x, int y, int32_t flags, bool& found, int* outX, int* outY) {
    found = false;
    // Bounds are local and end-exclusive: a container 100 wide is hit from x 0 to 99.
    if (x < 0 || x >= mWidth || y < 0 || y >= mHeight) {
        return nullptr;
    }
    // Reapplying a modifier the caller already applied leaves the word unchanged, so each level
    // applies its own.
    flags = mWidgetFlagsMod.Apply(flags);
    const Widget* baseModal =
        mWidgetManager != nullptr ? mWidgetManager->mBaseModalWidget : nullptr;
    bool belowModal = false;
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        Widget* child = *it;
        int32_t childFlags = child->mWidgetFlagsMod.Apply(flags);
        // Children met after the base modal widget in this top-down walk lie below it and lose
        // what the below-modal modifier removes.
        if (belowModal) {
            childFlags = mWidgetManager->mBelowModalFlagsMod.Apply(childFlags);
        }
        if ((childFlags & WIDGETFLAGS_ALLOW_MOUSE) && child->mVisible) {
            const int localX = x - child->mX;
            const int localY = y - child->mY;
            bool childFound = false;
            // The child's subtree is searched first, so a widget inside it wins over the child
            // itself.
            Widget* hit = child->HitSearch(localX, localY, childFlags, childFound, outX, outY);
            if (childFound) {
                found = true;
                return hit;
            }
            const Rect hitRect = child->GetHitRect();
            // The hit rectangle is compared in this container's coordinates, while IsOpaqueAt gets
            // the point local to the child.
            if (child->mMouseVisible && x >= hitRect.mX && x < hitRect.mX + hitRect.mWidth &&
                y >= hitRect.mY && y < hitRect.mY + hitRect.mHeight &&
                child->IsOpaqueAt(localX, localY)) {
                if (outX != nullptr) {
                    *outX = localX;
                }
                if (outY != nullptr) {
                    *outY = localY;
                }
                found = true;
                return child;
            }
        }
        if (child == baseModal) {
            belowModal = true;
        }
    }
    return nullptr;
}

}  // namespace Lumo
