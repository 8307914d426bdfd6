/*
 * Builds the default skin from five system fonts and control images that wrap catalog pictures,
 * while the checkbox, plus, minus and node pictures stay bare. Load clears the members, fills them
 * and marks the set loaded. Unload drops the bare pictures, lets the base class free the fonts and
 * control images, and clears the loaded flag. Because the base Unload also clears mValid, a set
 * goes through Load only once.
 */
#include "widgets/gui/DefaultGUIResourceSet.h"

#include "render/SysFont.h"
#include "widgets/gui/ControlImage.h"
#include "widgets/gui/DefaultSkinImages.h"

namespace Lumo::GUI {

namespace {

constexpr int kPointSize = 8;

// Each call makes a new ControlImage that the set owns and that GUIResourceSet::Unload deletes;
// the picture inside it stays borrowed.
ControlImage* Stretched(int catalogId) {
    return new ControlImage(GetDefaultSkinImage(catalogId), true, 0);
}

}  // namespace

DefaultGUIResourceSet::~DefaultGUIResourceSet() {
    // Frees the fonts and control images if they are still loaded; a set that was never loaded, or
    // was already unloaded, is left as it is.
    DefaultGUIResourceSet::Unload();
}

void DefaultGUIResourceSet::Load() {
    // An unloaded set stays empty: loading it again would make fonts and
    // control images that no Unload frees any more.
    if (IsLoaded() || !mValid) {
        return;
    }
    // Every member, the extra resources included, is set to null before the new objects go in.
    ClearMembers();
    mDefaultFont = new SysFont("MS Sans Serif", kPointSize);
    mAltFont = new SysFont("Arial", kPointSize);
    mBoldFont = new SysFont("MS Sans Serif", kPointSize, true);
    // This has the same specification as the bold font but is a separate object: Unload deletes
    // each font member, so a shared font would be freed twice.
    mTitleFont = new SysFont("MS Sans Serif", kPointSize, true);
    mAltBoldFont = new SysFont("Arial", kPointSize, true);

    mButtonUpImage = Stretched(SKIN_IMAGE_GUI_BTN_UP);
    mButtonDownImage = Stretched(SKIN_IMAGE_GUI_BTN_DOWN);
    mButtonOverImage = Stretched(SKIN_IMAGE_GUI_BTN_OVER);
    mButtonDisabledImage = Stretched(SKIN_IMAGE_GUI_BTN_DISABLED);
    mCloseButtonUpImage = Stretched(SKIN_IMAGE_GUI_CLOSE_BTN_UP);
    mCloseButtonDownImage = Stretched(SKIN_IMAGE_GUI_CLOSE_BTN_DOWN);
    mCloseButtonOverImage = Stretched(SKIN_IMAGE_GUI_CLOSE_BTN_OVER);
    mCloseButtonDisabledImage = Stretched(SKIN_IMAGE_GUI_CLOSE_BTN_DISABLED);
    mCheckboxCheckedImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_CHECKBOX_CHECKED);
    mCheckboxUncheckedImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_CHECKBOX_UNCHECKED);
    mComboBoxButtonImage = Stretched(SKIN_IMAGE_GUI_COMBOBOX_BTN);

    // In both three-part scroller images the middle and both ends are stretched.
    auto* horScroller = new HorControlImage();
    horScroller->mImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_SCROLLER_HOR_CENTER);
    horScroller->mStretch = true;
    horScroller->mEnds.mLeftImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_SCROLLER_HOR_LEFT);
    horScroller->mEnds.mRightImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_SCROLLER_HOR_RIGHT);
    horScroller->mEnds.mStretch = true;
    mHorScrollerImage = horScroller;

    auto* vertScroller = new VertControlImage();
    vertScroller->mImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_SCROLLER_VERT_CENTER);
    vertScroller->mStretch = true;
    vertScroller->mEnds.mTopImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_SCROLLER_VERT_TOP);
    vertScroller->mEnds.mBottomImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_SCROLLER_VERT_BOTTOM);
    vertScroller->mEnds.mStretch = true;
    mVertScrollerImage = vertScroller;

    mScrollRightButtonImage = Stretched(SKIN_IMAGE_GUI_SCROLLBAR_BTN_RIGHT);
    mScrollLeftButtonImage = Stretched(SKIN_IMAGE_GUI_SCROLLBAR_BTN_LEFT);
    mScrollUpButtonImage = Stretched(SKIN_IMAGE_GUI_SCROLLBAR_BTN_TOP);
    mScrollDownButtonImage = Stretched(SKIN_IMAGE_GUI_SCROLLBAR_BTN_BOTTOM);
    mMinusImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_MINUS);
    mPlusImage = GetDefaultSkinImage(SKIN_IMAGE_GUI_PLUS);
    mGroupNodeIcon = GetDefaultSkinImage(SKIN_IMAGE_GUI_NODE_ICON_GROUP);
    mSingleNodeIcon = GetDefaultSkinImage(SKIN_IMAGE_GUI_NODE_ICON_SINGLE);
    // Set last, once every member has been filled.
    mLoaded = true;
}

void DefaultGUIResourceSet::Unload() {
    if (!IsLoaded()) {
        return;
    }
    // The plain pictures belong to the resource manager.
    mCheckboxCheckedImage = mCheckboxUncheckedImage = nullptr;
    mMinusImage = mPlusImage = mGroupNodeIcon = mSingleNodeIcon = nullptr;
    GUIResourceSet::Unload();
    mLoaded = false;
}

}  // namespace Lumo::GUI
