#pragma once

namespace Lumo {

// What a list box reports to its owner.
class ListBoxListener {
public:
    virtual ~ListBoxListener() = default;

    // A line was chosen: double-clicked, or Enter pressed on the selected
    // line. The box's id and the line's index.
    virtual void ListBoxLineChosen(int id, int lineIndex) {
        (void)id;
        (void)lineIndex;
    }
};

}  // namespace Lumo
