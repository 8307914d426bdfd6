#pragma once

#include "widgets/ButtonWidget.h"

namespace Lumo {

// A button of the map's bottom bar: its picture stretched as a 3x3 box over
// the whole button, the label centred with a small offset of its own.
class MapButton : public ButtonWidget {
public:
    MapButton(int id, ButtonListener* listener) : ButtonWidget(id, listener) {}

    void Draw(Graphics& g) override;
    // The picture the button shows now.
    Image* CurrentImage() const;

    int mLabelOffsetX = 0;
    int mLabelOffsetY = 0;
};

}  // namespace Lumo
