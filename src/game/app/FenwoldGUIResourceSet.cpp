#include "game/app/FenwoldGUIResourceSet.h"

#include "catalog/ResCatalog.h"
#include "widgets/gui/ControlImage.h"

namespace Lumo {

namespace {

// The centre tiled between the two ends, which are stretched to the height.
GUI::ControlImage* ThreePart(Image* left, Image* center, Image* right) {
    auto* picture = new GUI::HorControlImage();
    picture->mImage = center;
    picture->mStretch = false;
    picture->mTileMode = 1;
    picture->mEnds.mLeftImage = left;
    picture->mEnds.mRightImage = right;
    picture->mEnds.mStretch = true;
    return picture;
}

}  // namespace

FenwoldGUIResourceSet::~FenwoldGUIResourceSet() {
    FenwoldGUIResourceSet::Unload();
}

void FenwoldGUIResourceSet::Load() {
    if (IsLoaded()) {
        return;
    }
    ClearMembers();
    mDefaultFont = ResCatalog::FONT_HOBOSTD14;
    mBoldFont = ResCatalog::FONT_DEFAULT;
    mTitleFont = ResCatalog::FONT_HOBOSTD18;
    mAltBoldFont = ResCatalog::FONT_DEFAULT;
    mButtonUpImage =
        ThreePart(ResCatalog::IMAGE_GUI_GBTN_UP_LEFT, ResCatalog::IMAGE_GUI_GBTN_UP_CENTER,
                  ResCatalog::IMAGE_GUI_GBTN_UP_RIGHT);
    mButtonDownImage =
        ThreePart(ResCatalog::IMAGE_GUI_GBTN_DOWN_LEFT, ResCatalog::IMAGE_GUI_GBTN_DOWN_CENTER,
                  ResCatalog::IMAGE_GUI_GBTN_DOWN_RIGHT);
    mButtonOverImage =
        ThreePart(ResCatalog::IMAGE_GUI_GBTN_OVER_LEFT, ResCatalog::IMAGE_GUI_GBTN_OVER_CENTER,
                  ResCatalog::IMAGE_GUI_GBTN_OVER_RIGHT);
    mLoaded = true;
}

void FenwoldGUIResourceSet::Unload() {
    if (!IsLoaded()) {
        return;
    }
    // The fonts belong to the resource manager: only the pictures are freed.
    mDefaultFont = mBoldFont = mTitleFont = mAltBoldFont = nullptr;
    // The base leaves a set invalid for good; this one may be loaded again.
    const bool created = mValid;
    GUI::GUIResourceSet::Unload();
    mValid = created;
    mLoaded = false;
}

}  // namespace Lumo
