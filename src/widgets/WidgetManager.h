#pragma once

#include "widgets/WidgetContainer.h"

namespace Lumo {

class LumoAppBase;
class DDImage;

// The root of the widget tree, owned by the application: the loop updates it
// every update and asks it to redraw what is dirty into the screen image.
class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(LumoAppBase* app);
    ~WidgetManager() override = default;

    // One update of the whole tree; true when anything is dirty afterwards.
    bool UpdateTick();
    // The fractional update of the whole tree, in update periods; true when
    // anything is dirty afterwards.
    bool UpdateTickSmooth(float amount);
    // Redraws the dirty widgets into the screen image; true when anything was
    // drawn. Without a screen image there is nothing to draw into.
    bool RedrawDirty();

    // Pointer coordinates of the source rectangle map onto the destination
    // rectangle; the manager's size becomes the destination size plus twice its
    // offset.
    void SetInputMapping(int destX, int destY, int destWidth, int destHeight, int srcX, int srcY,
                         int srcWidth, int srcHeight);
    // A point of the main window's client area in widget coordinates.
    void MapInputPoint(int& x, int& y) const;

    LumoAppBase* mApp;
    DDImage* mImage = nullptr;
    int mWidth = 0;
    int mHeight = 0;

private:
    int mDestX = 0, mDestY = 0, mDestWidth = 1, mDestHeight = 1;
    int mSrcX = 0, mSrcY = 0, mSrcWidth = 1, mSrcHeight = 1;
};

}  // namespace Lumo
