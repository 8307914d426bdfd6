#pragma once

namespace Lumo {
class Image;
}

namespace Lumo::GUI {

// The resource catalog ids 0 to 24: the pictures of the default GUI skin,
// which no resource group loads.
enum DefaultSkinImageId : int {
    SKIN_IMAGE_GUI_PLUS = 0,
    SKIN_IMAGE_GUI_MINUS,
    SKIN_IMAGE_GUI_BTN_UP,
    SKIN_IMAGE_GUI_BTN_DOWN,
    SKIN_IMAGE_GUI_BTN_OVER,
    SKIN_IMAGE_GUI_BTN_DISABLED,
    SKIN_IMAGE_GUI_CLOSE_BTN_UP,
    SKIN_IMAGE_GUI_CLOSE_BTN_DOWN,
    SKIN_IMAGE_GUI_CLOSE_BTN_OVER,
    SKIN_IMAGE_GUI_CLOSE_BTN_DISABLED,
    SKIN_IMAGE_GUI_CHECKBOX_CHECKED,
    SKIN_IMAGE_GUI_CHECKBOX_UNCHECKED,
    SKIN_IMAGE_GUI_SCROLLBAR_BTN_LEFT,
    SKIN_IMAGE_GUI_SCROLLBAR_BTN_RIGHT,
    SKIN_IMAGE_GUI_SCROLLBAR_BTN_TOP,
    SKIN_IMAGE_GUI_SCROLLBAR_BTN_BOTTOM,
    SKIN_IMAGE_GUI_SCROLLER_HOR_CENTER,
    SKIN_IMAGE_GUI_SCROLLER_HOR_LEFT,
    SKIN_IMAGE_GUI_SCROLLER_HOR_RIGHT,
    SKIN_IMAGE_GUI_SCROLLER_VERT_CENTER,
    SKIN_IMAGE_GUI_SCROLLER_VERT_TOP,
    SKIN_IMAGE_GUI_SCROLLER_VERT_BOTTOM,
    SKIN_IMAGE_GUI_NODE_ICON_GROUP,
    SKIN_IMAGE_GUI_NODE_ICON_SINGLE,
    SKIN_IMAGE_GUI_COMBOBOX_BTN,
    DEFAULT_SKIN_IMAGE_COUNT
};

// The picture the catalog's global of the id holds now (borrowed; null when
// unbound or out of range). No resource group binds these ids, so the default
// skin draws without pictures unless something stores them there.
Image* GetDefaultSkinImage(int catalogId);

}  // namespace Lumo::GUI
