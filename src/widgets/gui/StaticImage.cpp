/*
 * Shows a picture at its own size, and draws it stretched or boxed over the control's current
 * size.
 */
#include "widgets/gui/StaticImage.h"

#include "render/Graphics.h"
#include "render/Image.h"

namespace Lumo::GUI {

StaticImage::StaticImage(Image* image) : mImage(image) {
    mMouseVisible = false;
    if (mImage != nullptr) {
        Resize(mX, mY, mImage->GetWidth(), mImage->GetHeight());
    }
    Invalidate();
}

void StaticImage::Draw(Graphics& g) {
    // A null picture draws nothing and leaves the control at its default size.
    if (mImage == nullptr) {
        return;
    }
    if (mBoxed) {
        g.DrawImageBox3x3(mImage, Rect(0, 0, mWidth, mHeight));
    } else {
        g.DrawImageStretched(mImage, 0, 0, mWidth, mHeight);
    }
}

}  // namespace Lumo::GUI
