#pragma once

#include "widgets/gui/Control.h"

namespace Lumo {
class Image;
}

namespace Lumo::GUI {

// One picture (not owned) stretched over the control, or drawn as a 3x3 box
// when boxed. It takes the picture's size and no pointer input.
class StaticImage : public Control {
public:
    explicit StaticImage(Image* image);

    void Draw(Graphics& g) override;

    Image* GetImage() const { return mImage; }
    // Draw as a resizable frame: corners kept, edges and middle repeated.
    bool mBoxed = false;

private:
    Image* mImage;
};

}  // namespace Lumo::GUI
