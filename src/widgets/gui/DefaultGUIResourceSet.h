#pragma once

#include "widgets/gui/GUIResourceSet.h"

namespace Lumo::GUI {

// The skin used when nobody installs one: system fonts of 8 points and the
// catalog's GUI pictures (ids 0 to 24), every control image stretched. It owns
// the fonts and control images it makes; the plain pictures stay the resource
// manager's. No resource group loads those pictures in this game, so the
// default skin draws its texts only.
class DefaultGUIResourceSet : public GUIResourceSet {
public:
    // The set's fonts and control images are freed by Unload, so a loaded set
    // is unloaded before it goes.
    ~DefaultGUIResourceSet() override;

    // Does nothing once the set was unloaded.
    void Load() override;
    void Unload() override;
};

}  // namespace Lumo::GUI
