/*
 * Builds the options dialog from its XML layout and keeps its controls tied to the application's
 * settings. ShowIn reads the layout and then adds the dialog to a container. The attach that
 * follows runs OnAttached, which fills the controls from the current settings and adds them as
 * children; it reads the file itself only when ShowIn did not. LoadLayout builds every control
 * into locals and keeps them only when the layout has an OK button. Volumes and tips change as
 * soon as their controls move. The display boxes are applied, the profile saved and the dialog
 * closed when OK is released, while Update keeps the full-screen box in step with mode changes
 * made elsewhere.
 */
#include "game/menu/Options.h"

#include <tinyxml.h>

#include <iostream>

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "data/TiXmlDocument.h"
#include "game/shell/GameShell.h"
#include "game/toolkit/GameWindow.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/Slider.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

constexpr int kOptionsTitleY = 40;
constexpr int kCheckboxCaptionGap = 10;
constexpr int kSliderCaptionX = 10;
constexpr int kSliderCaptionAbove = 5;
// Both tables are indexed by WIDESCREEN, FULLSCREEN and TIPS (0 to 2), so their order must match
// those ids.
const char* const kCheckboxNames[] = {"ws", "fs", "tips"};
const char* const kCheckboxCaptions[] = {"IDS_WIDESCREEN", "IDS_FULLSCREEN", "IDS_SHOWTIPS"};

}  // namespace

Options::Options(GameShell& shell) : mShell(shell) {}

Options::~Options() = default;

void Options::SetMode(int mode) {
    // Any other value is ignored and the previous mode stays.
    if (mode == 0 || mode == 1) {
        mMode = mode;
    }
}

Checkbox* Options::GetCheckbox(int id) const {
    // Null for an id outside 0 to 2, and also for a box that no layout has given yet.
    return id >= 0 && id < 3 ? mCheckboxes[id].get() : nullptr;
}

bool Options::LoadLayout() {
    // Mode 1 reads the "game" element; mode 0 reads "main".
    const char* const element = mMode == 1 ? "game" : "main";
    TiXmlDocument document(true);
    if (!document.LoadFile(mLayoutFile)) {
        mLayoutError = mLayoutFile + ": cannot be read";
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("root");
    const TiXmlElement* layout = root != nullptr ? root->FirstChildElement(element) : nullptr;
    if (layout == nullptr) {
        mLayoutError = mLayoutFile + ": no \"" + element + "\" element";
        return false;
    }
    // The controls are built into locals, so a layout refused further down leaves the dialog's
    // current controls untouched.
    std::unique_ptr<ButtonWidget> ok;
    std::unique_ptr<Slider> sliders[2];
    std::unique_ptr<Checkbox> checkboxes[3];
    // An element of an unknown kind, or a slider or checkbox with an unknown id, is skipped. A
    // second element for the same control replaces the first one built.
    for (const TiXmlElement* item = layout->FirstChildElement(); item != nullptr;
         item = item->NextSiblingElement()) {
        const std::string kind = item->Value();
        const int x = IntAttribute(*item, "x", 0);
        const int y = IntAttribute(*item, "y", 0);
        const std::string id = TextAttribute(*item, "id");
        if (kind == "button") {
            ok = std::make_unique<ButtonWidget>(OK, this);
            ok->SetFont(ResCatalog::FONT_HOBOSTD18);
            ok->SetColor(0, Color(255, 255, 0, 255));
            ok->SetColor(1, Color(255, 255, 255, 255));
            ok->mLabel = mShell.GetText(TextAttribute(*item, "text"));
            ok->mButtonImage = ResCatalog::button_green_norm;
            ok->mOverImage = ResCatalog::button_green_glow;
            ok->Resize(x, y, WidthOf(ResCatalog::button_green_norm),
                       HeightOf(ResCatalog::button_green_norm));
        } else if (kind == "slider" && (id == "music" || id == "sound")) {
            auto slider = std::make_unique<Slider>(this);
            slider->mId = id == "music" ? MUSIC : SOUND;
            slider->Resize(x, y, WidthOf(ResCatalog::image_track),
                           HeightOf(ResCatalog::image_track));
            // Index 0 is music and 1 is sound, which matches the moves into the members below.
            sliders[id == "music" ? 0 : 1] = std::move(slider);
        } else if (kind == "checkbox") {
            for (int i = 0; i < 3; ++i) {
                if (id == kCheckboxNames[i]) {
                    checkboxes[i] = std::make_unique<Checkbox>(i, this);
                    checkboxes[i]->Resize(x, y, WidthOf(ResCatalog::image_checked),
                                          HeightOf(ResCatalog::image_checked));
                }
            }
        }
    }
    // The error is kept for ReportLayoutError, and the controls from an earlier reading stay.
    if (ok == nullptr) {
        mLayoutError = mLayoutFile + ": the \"" + element + "\" element has no OK button";
        return false;
    }
    mLayoutX = IntAttribute(*layout, "x", 0);
    mLayoutY = IntAttribute(*layout, "y", 0);
    mOkButton = std::move(ok);
    // Only controls the new layout gave are replaced, so a slider or box missing from it keeps the
    // one from an earlier reading.
    if (sliders[0] != nullptr) {
        mMusicSlider = std::move(sliders[0]);
    }
    if (sliders[1] != nullptr) {
        mSoundSlider = std::move(sliders[1]);
    }
    for (int i = 0; i < 3; ++i) {
        if (checkboxes[i] != nullptr) {
            mCheckboxes[i] = std::move(checkboxes[i]);
        }
    }
    // Cleared so that GetLayoutError speaks only of the last failed reading.
    mLayoutError.clear();
    return true;
}

void Options::ReportLayoutError() {
    std::cerr << "Options: " << mLayoutError << "; the dialog is not shown\n";
}

bool Options::ShowIn(WidgetContainer& root, const Rect& rect) {
    if (!LoadLayout()) {
        ReportLayoutError();
        return false;
    }
    // A dialog left in the tree by a failed attach is taken out, so this
    // showing attaches it again.
    if (root.HasChild(this)) {
        // Without this, AddChild would not attach the dialog again, and OnAttached would not run.
        root.RemoveChild(this);
    }
    mLayoutJustRead = true;
    // An attach without ShowIn whose layout failed hides the dialog, so it is made visible again
    // here.
    SetVisible(true);
    ResizeRect(rect);
    root.AddChild(this);
    // Reset at once, so a later attach that does not go through ShowIn reads the file itself.
    mLayoutJustRead = false;
    return true;
}

void Options::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    // When ShowIn has set the flag, the layout was read just before this attach.
    if (!mLayoutJustRead && !LoadLayout()) {
        // Added without ShowIn: stay out of sight rather than shut the player in.
        ReportLayoutError();
        SetVisible(false);
        return;
    }
    // The settings are filled in before the controls become children.
    ShowCurrentSettings();
    for (int i = 0; i < 3; ++i) {
        AddChild(mCheckboxes[i].get());
    }
    AddChild(mMusicSlider.get());
    AddChild(mSoundSlider.get());
    AddChild(mOkButton.get());
}

void Options::ShowCurrentSettings() {
    LumoAppBase& app = mShell.GetApp();
    if (mCheckboxes[WIDESCREEN] != nullptr) {
        // A ticked widescreen box stands for widescreen awareness off; ButtonReleased reads it the
        // same way.
        mCheckboxes[WIDESCREEN]->SetChecked(!app.mWidescreenAware, false);
    }
    if (mCheckboxes[FULLSCREEN] != nullptr) {
        mCheckboxes[FULLSCREEN]->SetChecked(!app.mIsWindowed, false);
    }
    // Recorded so that FollowDisplayMode can tell when the mode changes while the dialog is open.
    mShownWindowed = app.mIsWindowed;
    if (mCheckboxes[TIPS] != nullptr) {
        mCheckboxes[TIPS]->SetChecked(mShell.GetShowHints(), false);
    }
    if (mMusicSlider != nullptr) {
        mMusicSlider->SetValue(app.GetMusicVolume());
    }
    if (mSoundSlider != nullptr) {
        mSoundSlider->SetValue(app.GetSfxVolume());
    }
}

void Options::OnDetached(WidgetManager* manager) {
    for (Widget* child : std::initializer_list<Widget*>{mCheckboxes[0].get(), mCheckboxes[1].get(),
                                                        mCheckboxes[2].get(), mMusicSlider.get(),
                                                        mSoundSlider.get(), mOkButton.get()}) {
        // All six controls leave the dialog before the base class detaches it.
        RemoveChild(child);
    }
    Widget::OnDetached(manager);
}

void Options::Update() {
    Widget::Update();
    // Runs every update, so a mode switch reaches the box before the next drawing.
    FollowDisplayMode();
}

void Options::FollowDisplayMode() {
    const bool windowed = mShell.GetApp().mIsWindowed;
    // While the mode stays the same, a tick the player made is left as it is.
    if (windowed == mShownWindowed) {
        return;
    }
    // The mode changed under the dialog: a change of the box the player made
    // before is overtaken by it.
    mShownWindowed = windowed;
    if (mCheckboxes[FULLSCREEN] != nullptr) {
        mCheckboxes[FULLSCREEN]->SetChecked(!windowed, false);
    }
}

void Options::DrawCaption(Graphics& g, const char* key, int x, int y) {
    g.DrawString(mShell.GetText(key), x, y);
}

void Options::Draw(Graphics& g) {
    Font* font = ResCatalog::FONT_HOBOSTD18;
    // Only the in-game dialog (mode 1) draws its own frame.
    if (mMode == 1 && ResCatalog::dlg_frame != nullptr) {
        g.DrawImageBox3x3(ResCatalog::dlg_frame, Rect(0, 0, mWidth, mHeight));
    }
    if (font == nullptr) {
        return;
    }
    g.SetFont(font);
    g.SetColor(kInkColor);
    if (mMode == 1) {
        const std::wstring title = mShell.GetText("IDS_OPTIONS");
        // The title is centred: in a 400-pixel dialog, a 120-pixel title starts at x 140.
        g.DrawString(title, (mWidth - font->MeasureText(title)) / 2, kOptionsTitleY);
    }
    for (int i = 0; i < 3; ++i) {
        if (const Checkbox* box = mCheckboxes[i].get()) {
            // The caption starts 10 pixels right of the box, with its y 10 pixels above the box's
            // bottom.
            DrawCaption(g, kCheckboxCaptions[i], box->mX + box->mWidth + kCheckboxCaptionGap,
                        box->mY + box->mHeight - kCheckboxCaptionGap);
        }
    }
    if (const Slider* music = mMusicSlider.get()) {
        // The slider captions start 10 pixels in from the slider's left and 5 pixels above its
        // top.
        DrawCaption(g, "IDS_MUSIC", music->mX + kSliderCaptionX, music->mY - kSliderCaptionAbove);
    }
    if (const Slider* sound = mSoundSlider.get()) {
        DrawCaption(g, "IDS_SOUND", sound->mX + kSliderCaptionX, sound->mY - kSliderCaptionAbove);
    }
}

void Options::CheckboxToggled(int id, bool checked) {
    // The display options wait for OK.
    if (id == TIPS) {
        mShell.SetShowHints(checked);
    }
}

void Options::SliderMoved(int id, double value) {
    LumoAppBase& app = mShell.GetApp();
    if (id == MUSIC) {
        app.SetMusicVolume(value);
    } else if (id == SOUND) {
        app.SetSfxVolume(value);
        // A sample sound plays at the new volume, but only when the slider is not being dragged.
        if (mSoundSlider != nullptr && !mSoundSlider->mDragging) {
            app.PlaySoundId(ResCatalog::SOUND_focus);
        }
    }
}

void Options::ButtonReleased(int id) {
    if (id != OK) {
        return;
    }
    // A switch of the mode in this very update is not undone by OK.
    FollowDisplayMode();
    LumoAppBase& app = mShell.GetApp();
    // A missing box asks for the setting as it is.
    const bool fullScreen =
        mCheckboxes[FULLSCREEN] != nullptr ? mCheckboxes[FULLSCREEN]->mChecked : !app.mIsWindowed;
    const bool widescreenOff = mCheckboxes[WIDESCREEN] != nullptr
                                   ? mCheckboxes[WIDESCREEN]->mChecked
                                   : !app.mWidescreenAware;
    // The mode is changed only when a box differs from the current setting. For example, if the
    // game is windowed and the full-screen box is ticked, then fullScreen and mIsWindowed are both
    // true, so the mode changes.
    if (fullScreen == app.mIsWindowed || widescreenOff == app.mWidescreenAware) {
        app.mWidescreenAware = !widescreenOff;
        // Through windowed mode, so a changed widescreen setting gets a fresh
        // display mode.
        app.ChangeWindowedMode(true);
        // A windowed target makes this a second switch to windowed mode.
        app.ChangeWindowedMode(!fullScreen);
    }
    app.PlaySoundId(ResCatalog::SOUND_button_press);
    // The profile is saved before the dialog closes, so the new settings are stored with it.
    mShell.SaveProfile();
    mShell.CloseOptions();
}

void Options::ButtonPointerEnter(int) {
    // Entering the OK button plays the focus sound.
    mShell.GetApp().PlaySoundId(ResCatalog::SOUND_focus);
}

}  // namespace Lumo
