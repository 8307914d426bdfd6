#include "widgets/WidgetManager.h"

namespace Lumo {

WidgetManager::WidgetManager(LumoAppBase* app) : mApp(app) {}

bool WidgetManager::UpdateTick() {
    Update();
    return UpdateChildren();
}

bool WidgetManager::UpdateTickSmooth(float amount) {
    UpdateF(amount);
    return UpdateChildrenSmooth(amount);
}

bool WidgetManager::RedrawDirty() {
    // Drawing needs a screen image and a drawing context on it; until the
    // display gives one there is nothing to draw into and nothing is drawn.
    return false;
}

void WidgetManager::SetInputMapping(int destX, int destY, int destWidth, int destHeight, int srcX,
                                    int srcY, int srcWidth, int srcHeight) {
    mDestX = destX;
    mDestY = destY;
    mDestWidth = destWidth;
    mDestHeight = destHeight;
    mSrcX = srcX;
    mSrcY = srcY;
    mSrcWidth = srcWidth;
    mSrcHeight = srcHeight;
    mWidth = destWidth + 2 * destX;
    mHeight = destHeight + 2 * destY;
}

void WidgetManager::MapInputPoint(int& x, int& y) const {
    if (mSrcWidth != 0) {
        x = (x - mSrcX) * mDestWidth / mSrcWidth + mDestX;
    }
    if (mSrcHeight != 0) {
        y = (y - mSrcY) * mDestHeight / mSrcHeight + mDestY;
    }
}

}  // namespace Lumo
