/*
 * Tests the options window against a fake game whose log records each display, sound and profile
 * action. The fixture points the resource catalog's images at images that only have a size, so the
 * control sizes are known. It writes an options.xml with a "main" and a "game" layout, which
 * SetMode chooses between, and shows the window inside a fixed rect. Show clears the log, so tests
 * check only the actions that follow. TearDown removes the window and resets the catalog pointers
 * before the base fixture is torn down.
 */
#include <gtest/gtest.h>

#include "GameWindowsTestSupport.h"
#include "game/menu/Options.h"
#include "render/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/Slider.h"

using namespace GameWindowsTest;
using Lumo::Options;

namespace {

// An image that carries only a width and a height, so the widgets built on it measure to known
// pixels.
class OptionsSizedImage : public Lumo::Image {
public:
    OptionsSizedImage(int width, int height) {
        mWidth = width;
        mHeight = height;
    }
};

const char* const kLayout = R"(<root>
  <main x="280" y="280">
    <checkbox id="ws" x="40" y="40"/><checkbox id="fs" x="40" y="80"/>
    <checkbox id="tips" x="40" y="120"/>
    <slider id="music" x="260" y="60"/><slider id="sound" x="260" y="120"/>
    <button x="170" y="240" text="IDS_OK"/>
  </main>
  <game x="210" y="15">
    <checkbox id="ws" x="40" y="100"/><checkbox id="fs" x="40" y="140"/>
    <checkbox id="tips" x="40" y="180"/>
    <slider id="music" x="90" y="270"/><slider id="sound" x="90" y="340"/>
    <button x="100" y="440" text="IDS_OK"/>
  </game>
</root>)";

class OptionsTest : public GameWindowsFixture {
protected:
    void SetUp() override {
        GameWindowsFixture::SetUp();
        namespace RC = Lumo::ResCatalog;
        RC::image_track = &mTrack;
        RC::image_thumb = &mThumb;
        RC::image_checked = &mCheck;
        // The checked and unchecked states share one 24 by 24 image.
        RC::image_unchecked = &mCheck;
        RC::button_green_norm = &mButton;
        mOptions = std::make_unique<Options>(*mGame);
        // The game holds the options widget by raw pointer; TearDown removes it from the manager
        // before the unique_ptr frees it.
        mGame->mOptionsWidget = mOptions.get();
        UseLayout(kLayout);
    }
    void TearDown() override {
        mGame->mWidgetManager->RemoveChild(mOptions.get());
        mOptions.reset();
        namespace RC = Lumo::ResCatalog;
        RC::image_track = nullptr;
        RC::image_thumb = nullptr;
        RC::image_checked = nullptr;
        RC::image_unchecked = nullptr;
        RC::button_green_norm = nullptr;
        GameWindowsFixture::TearDown();
    }
    void UseLayout(const std::string& xml) {
        const std::string path = (mFiles / "options.xml").string();
        LumoTest::WriteFile(path, xml);
        mOptions->SetLayoutFile(path);
    }
    bool Show(int mode = 0) {
        mOptions->SetMode(mode);
        // The result says whether the layout allowed the window to be shown; the log is cleared
        // after the call, so nothing logged while showing is counted.
        const bool shown = mOptions->ShowIn(*mGame->mWidgetManager, Lumo::Rect(280, 280, 520, 320));
        mGame->mLog.clear();
        return shown;
    }
    void PressOk() { mOptions->ButtonReleased(Options::OK); }

    LumoTest::TempDir mFiles;
    // A 200 wide track with a 20 wide thumb leaves 180 pixels of travel; the 180 by 52 button is
    // the size the OK button's rect is checked against.
    OptionsSizedImage mTrack{200, 14}, mThumb{20, 20}, mCheck{24, 24}, mButton{180, 52};
    std::unique_ptr<Options> mOptions;
};

// With only the tips changed, OK logs the tip change, its press sound, a profile save and the
// close, and no display change.
TEST_F(OptionsTest, ChangingOnlyTheTipsSavesTheProfileAndLeavesTheDisplayAlone) {
    ASSERT_TRUE(Show());
    EXPECT_TRUE(mOptions->GetCheckbox(Options::TIPS)->mChecked);
    mOptions->GetCheckbox(Options::TIPS)->MouseDownButton(1, 1, 0, 1);
    PressOk();
    EXPECT_EQ(mGame->mLog, (std::vector<std::string>{"tips off", "sound press", "save profile",
                                                     "close options"}));
    EXPECT_FALSE(mGame->mWidgetManager->HasChild(mOptions.get()));
}

// The widescreen change waits for OK; OK then switches to windowed and back to full screen once,
// and the game ends widescreen aware and still full screen.
TEST_F(OptionsTest, UncheckingWidescreenInFullScreenGoesWindowedAndBackOnce) {
    mGame->mIsWindowed = false;
    mGame->mWidescreenAware = false;
    ASSERT_TRUE(Show());
    Lumo::Checkbox* widescreen = mOptions->GetCheckbox(Options::WIDESCREEN);
    EXPECT_TRUE(widescreen->mChecked);
    EXPECT_TRUE(mOptions->GetCheckbox(Options::FULLSCREEN)->mChecked);
    widescreen->MouseDownButton(1, 1, 0, 1);
    EXPECT_EQ(mGame->mLog, std::vector<std::string>{});  // waits for OK
    PressOk();
    EXPECT_EQ(mGame->mLog, (std::vector<std::string>{"windowed", "fullscreen", "sound press",
                                                     "save profile", "close options"}));
    EXPECT_TRUE(mGame->mWidescreenAware);
    EXPECT_FALSE(mGame->mIsWindowed);
}

TEST_F(OptionsTest, DraggingTheSoundSliderMakesNoTestSoundAndAClickOnItsTrackOne) {
    mGame->SetSfxVolume(0.5);
    ASSERT_TRUE(Show());
    Lumo::Slider* sound = mOptions->GetSoundSlider();
    sound->MouseDown(95, 7, 1);  // the thumb sits at (200 - 20) x 0.5
    sound->MouseDrag(120, 7);
    sound->MouseDrag(150, 7);
    EXPECT_EQ(mGame->mLog, std::vector<std::string>{});
    EXPECT_NEAR(mGame->GetSfxVolume(), (150.0 - 5) / 180.0, 1e-6);  // grabbed 5 into the thumb
    sound->MouseUpAt(150, 7);
    mGame->mLog.clear();
    // A click on the track without a drag plays one test sound, "sound focus", while the drag
    // above played none.
    sound->MouseDown(10, 7, 1);
    sound->MouseUpAt(10, 7);
    EXPECT_EQ(mGame->mLog, std::vector<std::string>{"sound focus"});
    EXPECT_NEAR(mGame->GetSfxVolume(), 0.05, 1e-6);
}

TEST_F(OptionsTest, ReopeningShowsTheCurrentVolumesAndTips) {
    ASSERT_TRUE(Show());
    // A click at x 100 sets the music to 0.5.
    mOptions->GetMusicSlider()->MouseDown(100, 7, 1);
    mOptions->GetMusicSlider()->MouseUpAt(100, 7);
    EXPECT_NEAR(mGame->GetMusicVolume(), 0.5, 1e-6);
    PressOk();
    mGame->SetMusicVolume(0.25);
    mGame->SetSfxVolume(0.75);
    mGame->mShowHints = false;
    // Values changed on the game while the window is closed appear when it reopens, here in mode
    // 1.
    ASSERT_TRUE(Show(1));
    EXPECT_NEAR(mOptions->GetMusicSlider()->mValue, 0.25, 1e-6);
    EXPECT_NEAR(mOptions->GetSoundSlider()->mValue, 0.75, 1e-6);
    EXPECT_FALSE(mOptions->GetCheckbox(Options::TIPS)->mChecked);
    // The in-game layout is the one read this time.
    EXPECT_EQ(mOptions->GetOkButton()->GetRect(), Lumo::Rect(100, 440, 180, 52));
    EXPECT_EQ(mOptions->GetLayoutX(), 210);
}

TEST_F(OptionsTest, ALayoutWithoutAnOkButtonIsNotShownAndTheErrorGoesToStandardError) {
    // An empty file that is missing, a cut-off file, a layout that only has the "game" part while
    // mode 0 is asked for, and a "main" part without a button: each one is refused.
    const std::string cases[] = {
        "",  // no file at all
        "<root><main><button x='1' y='2'",
        "<root><game><button x='1' y='2'/></game></root>",
        "<root><main><slider id='music' x='1' y='2'/></main></root>",
    };
    for (const std::string& xml : cases) {
        if (xml.empty()) {
            mOptions->SetLayoutFile((mFiles / "missing.xml").string());
        } else {
            UseLayout(xml);
        }
        // The reason for refusing is written to standard error and captured here, so the test can
        // check it.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Show(0)) << xml;
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find("not shown"), std::string::npos) << xml;
        EXPECT_FALSE(mGame->mWidgetManager->HasChild(mOptions.get())) << xml;
    }
}

// An absent music slider and tips checkbox are returned as null, yet SliderMoved and
// CheckboxToggled for them still run, and the tips change is logged.
TEST_F(OptionsTest, TheControlsThatExistWorkWhenOthersAreMissing) {
    UseLayout(
        "<root><main><slider id='sound' x='10' y='10'/><slider id='speed' x='1' y='1'/>"
        "<button x='100' y='200' text='IDS_OK'/></main></root>");
    ASSERT_TRUE(Show());
    EXPECT_EQ(mOptions->GetMusicSlider(), nullptr);
    EXPECT_EQ(mOptions->GetCheckbox(Options::TIPS), nullptr);
    mOptions->GetSoundSlider()->MouseDown(100, 7, 1);
    mOptions->GetSoundSlider()->MouseUpAt(100, 7);
    mOptions->SliderMoved(Options::MUSIC, 0.1);
    mOptions->CheckboxToggled(Options::TIPS, false);
    PressOk();
    EXPECT_EQ(mGame->mLog, (std::vector<std::string>{"sound focus", "tips off", "sound press",
                                                     "save profile", "close options"}));
}

}  // namespace
