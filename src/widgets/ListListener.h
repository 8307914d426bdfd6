#pragma once

namespace Lumo {

// What a list reports to its owner; every operation carries the list's id and
// does nothing by default.
class ListListener {
public:
    virtual ~ListListener() = default;

    // A press on a line, with its click code (any button counts).
    virtual void ListItemClicked(int id, int lineIndex, int clickCode) {
        (void)id;
        (void)lineIndex;
        (void)clickCode;
    }
    // The list left the widget tree.
    virtual void ListRemoved(int id) { (void)id; }
    // The line under the pointer changed; -1 is none.
    virtual void ListHoverChanged(int id, int oldIndex, int newIndex) {
        (void)id;
        (void)oldIndex;
        (void)newIndex;
    }
};

}  // namespace Lumo
