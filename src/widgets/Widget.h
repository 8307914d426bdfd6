#pragma once

#include "widgets/WidgetContainer.h"

namespace Lumo {

// A widget of the tree: a container that something can draw and deliver input to.
class Widget : public WidgetContainer {
public:
    Widget() = default;
    ~Widget() override = default;

    bool mVisible = true;
};

}  // namespace Lumo
