#pragma once

#include <memory>
#include <string>

#include "widgets/ButtonListener.h"
#include "widgets/CheckboxListener.h"
#include "widgets/SliderListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;
class Checkbox;
class GameShell;
class Slider;

// The options dialog: widescreen, full-screen and tips checkboxes, music
// and sound sliders and an OK button, placed by "properties/options.xml"
// ("main" for the main menu, mode 0; "game" for the in-game menu, mode 1),
// which is read again on every showing. Tips and volumes take effect at
// once, the display options with OK, which also saves the profile and closes
// the dialog. The full-screen box follows the display mode while the dialog
// is open (Alt+Enter switches it meanwhile), so OK changes the mode only when
// the player changed a display box. A layout without an OK button is
// refused, so the dialog never opens without a way out.
class Options : public Widget,
                public ButtonListener,
                public SliderListener,
                public CheckboxListener {
public:
    enum ControlId : int { WIDESCREEN = 0, FULLSCREEN = 1, TIPS = 2, MUSIC = 3, SOUND = 4, OK = 5 };
    static constexpr const char* kLayoutFile = "properties/options.xml";

    explicit Options(GameShell& shell);
    ~Options() override;

    // Only 0 and 1 are taken.
    void SetMode(int mode);
    int GetMode() const { return mMode; }
    // Reads the layout of the current mode, places the dialog at the
    // rectangle and adds it to the container; a layout that cannot be used
    // is reported on standard error and the dialog is not shown.
    bool ShowIn(WidgetContainer& root, const Rect& rect);
    // Reads the layout of the current mode; false (with the reason in
    // GetLayoutError) when the file cannot be read or gives no OK button;
    // the controls of an earlier reading then stay.
    bool LoadLayout();
    const std::string& GetLayoutError() const { return mLayoutError; }
    void SetLayoutFile(const std::string& path) { mLayoutFile = path; }

    Checkbox* GetCheckbox(int id) const;
    Slider* GetMusicSlider() const { return mMusicSlider.get(); }
    Slider* GetSoundSlider() const { return mSoundSlider.get(); }
    ButtonWidget* GetOkButton() const { return mOkButton.get(); }
    int GetLayoutX() const { return mLayoutX; }
    int GetLayoutY() const { return mLayoutY; }

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics& g) override;

    void CheckboxToggled(int id, bool checked) override;
    void SliderMoved(int id, double value) override;
    void ButtonReleased(int id) override;
    void ButtonPointerEnter(int id) override;

private:
    // Sets the controls from the application and the profile.
    void ShowCurrentSettings();
    // Ticks the full-screen box when the display mode changed under it.
    void FollowDisplayMode();
    void DrawCaption(Graphics& g, const char* key, int x, int y);
    void ReportLayoutError();

    GameShell& mShell;
    std::unique_ptr<Checkbox> mCheckboxes[3];
    std::unique_ptr<Slider> mMusicSlider;
    std::unique_ptr<Slider> mSoundSlider;
    std::unique_ptr<ButtonWidget> mOkButton;
    int mMode = 0;
    int mLayoutX = 0;
    int mLayoutY = 0;
    std::string mLayoutFile = kLayoutFile;
    std::string mLayoutError;
    // Set by ShowIn, so the attach that follows does not read the file again.
    bool mLayoutJustRead = false;
    // The display mode the full-screen box last showed.
    bool mShownWindowed = true;
};

}  // namespace Lumo
