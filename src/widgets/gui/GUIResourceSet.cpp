/*
 * Frees a set's owned resources and keeps track of which set is current. Unload deletes the five
 * fonts and fifteen control images, then ClearMembers nulls every pointer. The manager creates the
 * default set on first request and loads the current set on each request. On replacement, removal
 * or its own destruction it unloads the current set, deleting it only when it owns it.
 */
#include "widgets/gui/GUIResourceSet.h"

#include "render/Font.h"
#include "widgets/gui/ControlImage.h"
#include "widgets/gui/DefaultGUIResourceSet.h"

namespace Lumo::GUI {

void GUIResourceSet::ClearMembers() {
    mDefaultFont = mAltFont = mBoldFont = mTitleFont = mAltBoldFont = nullptr;
    mButtonUpImage = mButtonDownImage = mButtonOverImage = mButtonDisabledImage = nullptr;
    mCloseButtonUpImage = mCloseButtonDownImage = nullptr;
    mCloseButtonOverImage = mCloseButtonDisabledImage = nullptr;
    mCheckboxCheckedImage = mCheckboxUncheckedImage = nullptr;
    mComboBoxButtonImage = mHorScrollerImage = mVertScrollerImage = nullptr;
    mScrollRightButtonImage = mScrollLeftButtonImage = nullptr;
    mScrollUpButtonImage = mScrollDownButtonImage = nullptr;
    mMinusImage = mPlusImage = mGroupNodeIcon = mSingleNodeIcon = nullptr;
    for (Image*& extra : mExtraResources) {
        extra = nullptr;
    }
}

void GUIResourceSet::Unload() {
    if (!IsLoaded()) {
        return;
    }
    for (Font* font : {mDefaultFont, mAltFont, mBoldFont, mTitleFont, mAltBoldFont}) {
        delete font;
    }
    for (ControlImage* image :
         {mButtonUpImage, mButtonDownImage, mButtonOverImage, mButtonDisabledImage,
          mCloseButtonUpImage, mCloseButtonDownImage, mCloseButtonOverImage,
          mCloseButtonDisabledImage, mComboBoxButtonImage, mHorScrollerImage, mVertScrollerImage,
          mScrollRightButtonImage, mScrollLeftButtonImage, mScrollUpButtonImage,
          mScrollDownButtonImage}) {
        delete image;
    }
    // Cleared here, so a DefaultGUIResourceSet refuses to load again after this.
    mValid = false;
    ClearMembers();
}

GUIResourceManager::~GUIResourceManager() {
    // Unloads the set even when the manager does not own it.
    if (mCurrentSet != nullptr) {
        mCurrentSet->Unload();
        if (mOwnsSet) {
            delete mCurrentSet;
        }
        mCurrentSet = nullptr;
    }
}

GUIResourceSet* GUIResourceManager::GetResourceSet() {
    if (mCurrentSet == nullptr) {
        mCurrentSet = new DefaultGUIResourceSet();
    }
    mCurrentSet->Load();
    return mCurrentSet;
}

void GUIResourceManager::SetResourceSet(GUIResourceSet* set) {
    // Installing the current set again must not free it under its new owner.
    if (set == nullptr || set == mCurrentSet) {
        return;
    }
    // An old set the manager does not own is neither unloaded nor deleted here.
    if (mCurrentSet != nullptr && mOwnsSet) {
        mCurrentSet->Unload();
        delete mCurrentSet;
    }
    mCurrentSet = set;
    // Every set installed this way becomes the manager's to delete.
    mOwnsSet = true;
}

void GUIResourceManager::RemoveResourceSet(const GUIResourceSet* set) {
    if (set == nullptr || set != mCurrentSet) {
        return;
    }
    mCurrentSet->Unload();
    if (mOwnsSet) {
        delete mCurrentSet;
    }
    // With no set left, the next GetResourceSet makes a new default set, which the manager owns.
    mCurrentSet = nullptr;
    mOwnsSet = true;
}

}  // namespace Lumo::GUI
