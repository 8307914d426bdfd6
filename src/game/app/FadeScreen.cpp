/*
 * Draws the fade as a black rectangle over the whole widget, deferred to the on-top pass and
 * redrawn every update.
 */
#include "game/app/FadeScreen.h"

#include "render/Color.h"
#include "render/Graphics.h"
#include "render/Image.h"

namespace Lumo {

void FadeScreen::Update() {
    Widget::Update();
    Invalidate();
}

void FadeScreen::Draw(Graphics& g) {
    (void)g;
    RequestDrawOnTop();
}

void FadeScreen::DrawOnTop(Graphics& g) {
    g.SetDrawMode(Image::DRAWMODE_NORMAL);
    // The alpha follows the fade: 0.5 gives 127.5, truncated to 127.
    g.SetColor(Color(0, 0, 0, GetAlpha()));
    g.FillRect(0, 0, mWidth, mHeight);
}

}  // namespace Lumo
