#pragma once

#include "widgets/ButtonWidget.h"

namespace Lumo {

// A button of a framework dialog: one component picture stretched as a 3x3
// box, its face shifted while pressed, white labels and the hand cursor.
class DialogButton : public ButtonWidget {
public:
    DialogButton(int id, Image* componentImage, ButtonListener* listener);

    void Draw(Graphics& g) override;

    Image* mComponentImage;
    // How far the face moves while pressed.
    int mTranslateX = 1;
    int mTranslateY = 1;
};

}  // namespace Lumo
