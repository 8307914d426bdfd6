#pragma once

namespace Lumo {

// Something that scrolls: told the new position (in its own units, a line
// index for a list) by whatever scrolls it.
class ScrollListener {
public:
    virtual ~ScrollListener() = default;

    virtual void ScrollPositionChanged(int id, double position) {
        (void)id;
        (void)position;
    }
};

}  // namespace Lumo
