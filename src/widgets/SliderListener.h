#pragma once

namespace Lumo {

// What a slider reports; every operation carries the slider's id and does
// nothing by default.
class SliderListener {
public:
    virtual ~SliderListener() = default;

    // The value (0..1) changed while dragging, or was settled by a release.
    virtual void SliderMoved(int id, double value) {
        (void)id;
        (void)value;
    }
    // The button that held the slider came up.
    virtual void SliderDragEnded(int id) { (void)id; }
};

}  // namespace Lumo
