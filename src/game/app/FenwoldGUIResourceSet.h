#pragma once

#include "widgets/gui/GUIResourceSet.h"

namespace Lumo {

// The game's skin for the GUI controls: the catalog's fonts (borrowed) and
// three-part button pictures for the normal, hover and pressed states (made
// and freed here). The game's buttons have no disabled picture.
class FenwoldGUIResourceSet : public GUI::GUIResourceSet {
public:
    FenwoldGUIResourceSet() = default;
    ~FenwoldGUIResourceSet() override;

    void Load() override;
    // Frees the pictures it made and forgets the fonts, which stay valid.
    void Unload() override;
};

}  // namespace Lumo
