#pragma once

#include "world/scene/TNode.h"

namespace Lumo {

// The level view: its 2D position is the scroll offset and its size the
// screen's. A group scene is a strip of screens, level i showing
// x in [i * width, (i + 1) * width).
class tcamera : public tnode<tcamera> {
public:
    tcamera(int width, int height) : mWidth(width), mHeight(height) {}

    // The camera shows nothing and moves only when placed.
    void draw(Graphics&) override {}
    void update(float) override {}

    int get_width() const { return mWidth; }
    int get_height() const { return mHeight; }

private:
    int mWidth;
    int mHeight;
};

}  // namespace Lumo
