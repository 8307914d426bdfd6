/*
 * Holds the helpers the menu screens share for their layouts: opening a layout file at its root
 * element with an error report, reading a rectangle from one element, and building a green window
 * button from one element with its label looked up through the shell's texts.
 */
#include "game/menu/MenuWindowLayout.h"

#include <iostream>

#include "catalog/ResCatalog.h"
#include "game/shell/GameShell.h"
#include "render/Image.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

// Gives null both when the file fails to load and when it has no root element. The message names
// the file and what the caller loses.
const TiXmlElement* OpenMenuLayout(TiXmlDocument& document, const std::string& file,
                                   const char* lost) {
    const TiXmlElement* root =
        document.LoadFile(file) ? document.FirstChildElement("root") : nullptr;
    if (root == nullptr) {
        std::cerr << file << ": cannot be read; " << lost << "\n";
    }
    return root;
}

// Each of the four attributes is read with 0 as its fallback.
Rect ReadLayoutRect(const TiXmlElement& element) {
    return Rect(IntAttribute(element, "x", 0), IntAttribute(element, "y", 0),
                IntAttribute(element, "width", 0), IntAttribute(element, "height", 0));
}

// The button's size comes from the green normal picture, or 0 by 0 when that picture is not
// loaded. Only the position comes from the element.
std::unique_ptr<ButtonWidget> MakeMenuWindowButton(const TiXmlElement& element, int id,
                                                   ButtonListener* listener, GameShell& shell) {
    auto button = std::make_unique<ButtonWidget>(id, listener);
    button->SetFont(ResCatalog::FONT_HOBOSTD18);
    button->SetColor(0, Color(255, 255, 0, 255));
    button->SetColor(1, Color(255, 255, 255, 255));
    Image* normal = ResCatalog::button_green_norm;
    button->mButtonImage = normal;
    button->mOverImage = ResCatalog::button_green_glow;
    button->mDownImage = ResCatalog::button_green_press;
    button->mLabel = shell.GetText(TextAttribute(element, "text"));
    button->Resize(IntAttribute(element, "x", 0), IntAttribute(element, "y", 0),
                   normal != nullptr ? normal->GetWidth() : 0,
                   normal != nullptr ? normal->GetHeight() : 0);
    return button;
}

}  // namespace Lumo
