#include "widgets/WidgetContainer.h"

#include <algorithm>

#include "widgets/Widget.h"

namespace Lumo {

WidgetContainer::~WidgetContainer() {
    for (Widget* child : mChildren) {
        child->mParent = nullptr;
    }
    if (mParent != nullptr) {
        mParent->mChildren.remove_if(
            [this](Widget* child) { return static_cast<WidgetContainer*>(child) == this; });
    }
}

void WidgetContainer::AddChild(Widget* widget) {
    if (std::find(mChildren.begin(), mChildren.end(), widget) != mChildren.end()) {
        return;
    }
    if (widget->mParent != nullptr) {
        widget->mParent->RemoveChild(widget);
    }
    mChildren.push_back(widget);
    widget->mParent = this;
    widget->MarkDirty();
}

void WidgetContainer::RemoveChild(Widget* widget) {
    auto found = std::find(mChildren.begin(), mChildren.end(), widget);
    if (found == mChildren.end()) {
        return;
    }
    mChildren.erase(found);
    widget->mParent = nullptr;
    mDirty = true;
}

void WidgetContainer::InvalidateTree() {
    mDirty = true;
    for (Widget* child : mChildren) {
        child->InvalidateTree();
    }
}

bool WidgetContainer::UpdateChildren() {
    bool dirty = mDirty;
    // A child's update may remove children, so walk a copy.
    const std::list<Widget*> children = mChildren;
    for (Widget* child : children) {
        child->Update();
        dirty = child->UpdateChildren() || dirty;
    }
    return dirty;
}

bool WidgetContainer::UpdateChildrenSmooth(float amount) {
    bool dirty = mDirty;
    const std::list<Widget*> children = mChildren;
    for (Widget* child : children) {
        child->UpdateF(amount);
        dirty = child->UpdateChildrenSmooth(amount) || dirty;
    }
    return dirty;
}

}  // namespace Lumo
