#pragma once

#include <list>

namespace Lumo {

class Widget;

// A node of the widget tree: its children in ascending z-order and whether it
// must be drawn again. Children are not owned: whoever adds a widget deletes it.
class WidgetContainer {
public:
    WidgetContainer() = default;
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    void AddChild(Widget* widget);
    void RemoveChild(Widget* widget);
    const std::list<Widget*>& GetChildren() const { return mChildren; }
    WidgetContainer* GetParent() const { return mParent; }

    // One update; the fractional update between whole updates, in update periods.
    virtual void Update() {}
    virtual void UpdateF(float amount) { (void)amount; }

    void MarkDirty() { mDirty = true; }
    bool IsDirty() const { return mDirty; }
    // The container and every descendant are drawn again at the next draw.
    void InvalidateTree();

protected:
    // Updates every child, then answers whether anything in the subtree is dirty.
    bool UpdateChildren();
    bool UpdateChildrenSmooth(float amount);

    std::list<Widget*> mChildren;
    WidgetContainer* mParent = nullptr;
    bool mDirty = false;
};

}  // namespace Lumo
