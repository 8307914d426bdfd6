#pragma once

#include "ext/Singleton.h"

namespace Lumo {
class Font;
class Image;
}  // namespace Lumo

namespace Lumo::GUI {

class ControlImage;

// The skin of the skinnable controls: five fonts, fifteen control images and
// six plain images (and six spare members no set fills). A set is made valid
// and not loaded; Load fills it, Unload deletes the fonts and control images
// still held and leaves it invalid for good. A derived set clears the members
// it did not make before the base Unload, so only what it made is freed; the
// plain images are never freed here.
class GUIResourceSet {
public:
    GUIResourceSet() = default;
    GUIResourceSet(const GUIResourceSet&) = delete;
    GUIResourceSet& operator=(const GUIResourceSet&) = delete;
    virtual ~GUIResourceSet() = default;

    virtual bool IsLoaded() const { return mValid && mLoaded; }
    virtual Font* GetDefaultFont() const { return mDefaultFont; }
    virtual Font* GetAltFont() const { return mAltFont; }
    virtual Font* GetBoldFont() const { return mBoldFont; }
    // The game windows' title font.
    virtual Font* GetTitleFont() const { return mTitleFont; }
    virtual Font* GetAltBoldFont() const { return mAltBoldFont; }
    virtual ControlImage* GetButtonUpImage() const { return mButtonUpImage; }
    virtual ControlImage* GetButtonDownImage() const { return mButtonDownImage; }
    virtual ControlImage* GetButtonOverImage() const { return mButtonOverImage; }
    virtual ControlImage* GetButtonDisabledImage() const { return mButtonDisabledImage; }
    virtual ControlImage* GetCloseButtonUpImage() const { return mCloseButtonUpImage; }
    virtual ControlImage* GetCloseButtonDownImage() const { return mCloseButtonDownImage; }
    virtual ControlImage* GetCloseButtonOverImage() const { return mCloseButtonOverImage; }
    virtual ControlImage* GetCloseButtonDisabledImage() const { return mCloseButtonDisabledImage; }
    virtual Image* GetCheckboxCheckedImage() const { return mCheckboxCheckedImage; }
    virtual Image* GetCheckboxUncheckedImage() const { return mCheckboxUncheckedImage; }
    virtual ControlImage* GetScrollRightButtonImage() const { return mScrollRightButtonImage; }
    virtual ControlImage* GetScrollLeftButtonImage() const { return mScrollLeftButtonImage; }
    virtual ControlImage* GetScrollUpButtonImage() const { return mScrollUpButtonImage; }
    virtual ControlImage* GetScrollDownButtonImage() const { return mScrollDownButtonImage; }
    virtual ControlImage* GetHorScrollerImage() const { return mHorScrollerImage; }
    virtual ControlImage* GetVertScrollerImage() const { return mVertScrollerImage; }
    virtual Image* GetMinusImage() const { return mMinusImage; }
    virtual Image* GetPlusImage() const { return mPlusImage; }
    virtual Image* GetGroupNodeIcon() const { return mGroupNodeIcon; }
    virtual Image* GetSingleNodeIcon() const { return mSingleNodeIcon; }
    virtual Image* GetExtraResource1() const { return mExtraResources[0]; }
    virtual Image* GetExtraResource2() const { return mExtraResources[1]; }
    virtual Image* GetExtraResource3() const { return mExtraResources[2]; }
    virtual Image* GetExtraResource4() const { return mExtraResources[3]; }
    virtual ControlImage* GetComboBoxButtonImage() const { return mComboBoxButtonImage; }
    virtual Image* GetExtraResource5() const { return mExtraResources[4]; }
    virtual Image* GetExtraResource6() const { return mExtraResources[5]; }
    // Fills the members; does nothing when already loaded.
    virtual void Load() = 0;
    // Deletes the fonts and control images still held, then clears every
    // member; the set is invalid afterwards. Nothing happens unless loaded.
    virtual void Unload();

protected:
    // Sets every member to null without freeing anything.
    void ClearMembers();

    Font* mDefaultFont = nullptr;
    Font* mAltFont = nullptr;
    Font* mBoldFont = nullptr;
    Font* mTitleFont = nullptr;
    Font* mAltBoldFont = nullptr;
    ControlImage* mButtonUpImage = nullptr;
    ControlImage* mButtonDownImage = nullptr;
    ControlImage* mButtonOverImage = nullptr;
    ControlImage* mButtonDisabledImage = nullptr;
    ControlImage* mCloseButtonUpImage = nullptr;
    ControlImage* mCloseButtonDownImage = nullptr;
    ControlImage* mCloseButtonOverImage = nullptr;
    ControlImage* mCloseButtonDisabledImage = nullptr;
    Image* mCheckboxCheckedImage = nullptr;
    Image* mCheckboxUncheckedImage = nullptr;
    ControlImage* mComboBoxButtonImage = nullptr;
    ControlImage* mHorScrollerImage = nullptr;
    ControlImage* mVertScrollerImage = nullptr;
    ControlImage* mScrollRightButtonImage = nullptr;
    ControlImage* mScrollLeftButtonImage = nullptr;
    ControlImage* mScrollUpButtonImage = nullptr;
    ControlImage* mScrollDownButtonImage = nullptr;
    Image* mMinusImage = nullptr;
    Image* mPlusImage = nullptr;
    Image* mGroupNodeIcon = nullptr;
    Image* mSingleNodeIcon = nullptr;
    Image* mExtraResources[6] = {};
    bool mValid = true;
    bool mLoaded = false;
};

// Holds the installed GUI resource set. When none was installed before the
// first control asks, it makes the default set. Process-wide through
// GetInstance; tests may make managers of their own.
class GUIResourceManager : public Ext::Singleton<GUIResourceManager> {
public:
    GUIResourceManager() = default;
    // Unloads the current set and deletes it when owned.
    ~GUIResourceManager() override;

    static GUIResourceManager& GetInstance() { return Instance(); }

    // The current set, loaded (the default set when none was installed).
    GUIResourceSet* GetResourceSet();
    // Takes over a set made by the caller (valid, not loaded); the previous
    // set is unloaded and deleted. A null set, or the current one, is ignored.
    void SetResourceSet(GUIResourceSet* set);
    // Unloads and deletes the set when it is the current one, so that the
    // default set serves from then on; any other set is left alone. For an
    // owner whose set points at resources it is about to free.
    void RemoveResourceSet(const GUIResourceSet* set);

private:
    GUIResourceSet* mCurrentSet = nullptr;
    bool mOwnsSet = true;
};

}  // namespace Lumo::GUI
