/*
 * Test doubles and a fixture for the game's windows. FakeGame is both the application base and the
 * game shell, and it writes each request it gets as a line in mLog, so a test checks a flow by
 * comparing that log. GameWindowsFixture builds a FakeGame and a GameWindowManager, joins them
 * through SetShell, installs a tagged resource set and fixed sound ids, and undoes all of this in
 * TearDown. Screens are FakeScreen widgets that HostOn puts into the tree. Click then drives the
 * widget manager the way a mouse would.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../widgets/TestFont.h"
#include "../../widgets/gui/GuiTestSupport.h"
#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/app/GameWindowManager.h"
#include "game/shell/GameShell.h"
#include "game/toolkit/GameWindow.h"
#include "game/toolkit/WindowManager.h"
#include "render/Rect.h"
#include "widgets/WidgetManager.h"

namespace GameWindowsTest {

// The fixture writes these ids into ResCatalog, so PlaySoundId can name the two sounds in the log.
constexpr int kSoundButtonPress = 9001;
constexpr int kSoundFocus = 9002;

// The application as the game's windows see it: the framework's object with
// its widget manager, recording sounds, quits, display changes and what the
// windows ask of the game (texts are their keys; the close request asks
// "GameQuitMessage" while a play screen is set, else "QuitMessage").
class FakeGame : public Lumo::LumoAppBase, public Lumo::GameShell {
public:
    FakeGame() {
        mWidth = 800;
        mHeight = 600;
        // Maps the 800x600 window one to one onto the widget area, so mouse coordinates passed to
        // the manager land where the widgets are laid out.
        mWidgetManager->SetInputMapping(0, 0, 800, 600, 0, 0, 800, 600);
    }

    // ---- LumoAppBase ----
    void Quit() override { mLog.push_back("quit"); }
    void PlaySoundId(int soundId) override {
        mLog.push_back(soundId == kSoundButtonPress ? "sound press"
                       : soundId == kSoundFocus     ? "sound focus"
                                                    : "sound " + std::to_string(soundId));
    }
    void ChangeWindowedMode(bool windowed) override {
        mLog.push_back(windowed ? "windowed" : "fullscreen");
        mIsWindowed = windowed;
    }
    std::string TakeTextFromClipboard() override { return mClipboard; }

    // ---- GameShell ----
    Lumo::LumoAppBase& GetApp() override { return *this; }
    // An entry in mTexts wins. Otherwise the key is widened one char at a time, or left empty when
    // mKeysAsTexts is off. For example, "QuitMessage" gives L"QuitMessage".
    std::wstring GetText(const std::string& key) override {
        auto text = mTexts.find(key);
        if (text != mTexts.end()) {
            return text->second;
        }
        return mKeysAsTexts ? std::wstring(key.begin(), key.end()) : std::wstring();
    }
    void EndScreen(int screen) override { mLog.push_back("end screen " + std::to_string(screen)); }
    void ShowOptions(const Lumo::Rect& rect, int mode) override {
        mLog.push_back("options " + std::to_string(rect.mX) + "," + std::to_string(rect.mY) + "," +
                       std::to_string(rect.mWidth) + "," + std::to_string(rect.mHeight) + " mode " +
                       std::to_string(mode));
        // The options widget enters the tree only when a test has set one, but the log line is
        // written either way.
        if (mOptionsWidget != nullptr) {
            mWidgetManager->AddChild(mOptionsWidget);
        }
    }
    void CloseOptions() override {
        mLog.push_back("close options");
        if (mOptionsWidget != nullptr) {
            mWidgetManager->RemoveChild(mOptionsWidget);
        }
        // The event is raised after the widget has left the tree, so its handlers already see the
        // options gone.
        mOptionsClosed.Raise(this, Lumo::Ext::EventParams{});
    }
    OptionsClosedEvent& GetOptionsClosedEvent() override { return mOptionsClosed; }
    void RequestClose() override {
        mLog.push_back("close request");
        // Without a window manager instance, only the log line remains. The second argument to
        // ShowWindow is true exactly when the play screen is not current.
        if (Lumo::WindowManager* manager = Lumo::WindowManager::GetInstance()) {
            const bool onPlayScreen =
                mPlayScreen != nullptr && manager->GetCurrentScreen() == mPlayScreen;
            manager->ShowWindow(onPlayScreen ? "GameQuitMessage" : "QuitMessage", !onPlayScreen);
        }
    }
    Lumo::Widget* GetPlayScreen() override { return mPlayScreen; }
    bool GetShowHints() override { return mShowHints; }
    void SetShowHints(bool show) override {
        mShowHints = show;
        mLog.push_back(show ? "tips on" : "tips off");
    }
    void SaveProfile() override { mLog.push_back("save profile"); }
    bool GetCurrentLevelTarget(int& globalId, int& targetScore) override {
        globalId = mLevelGlobalId;
        targetScore = mTargetScore;
        // Reports false only while mLevelGlobalId keeps its starting value of -2. Any other id is
        // passed out together with its target score.
        return mLevelGlobalId != -2;
    }
    void PlayMusic(int track) override { mLog.push_back("music " + std::to_string(track)); }

    std::vector<std::string> mLog;
    std::map<std::string, std::wstring> mTexts;
    bool mKeysAsTexts = true;
    std::string mClipboard;
    Lumo::Widget* mPlayScreen = nullptr;
    Lumo::Widget* mOptionsWidget = nullptr;
    OptionsClosedEvent mOptionsClosed;
    bool mShowHints = true;
    int mLevelGlobalId = -2;
    int mTargetScore = 0;
};

// A screen that hosts windows.
class FakeScreen : public Lumo::Widget {
public:
    FakeScreen() { Resize(0, 0, 800, 600); }
};

// A game, a window manager working for it, a skin of fixed-metric fonts
// (height 16, 8 pixels a character) and known sound ids.
class GameWindowsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Switches home to the temporary directory first, before any game object is made.
        mHome.UseAsHome();
        mSet = new GuiTest::TaggedSet(&mRendered);
        // The resource manager singleton takes the tagged set that records drawing into mRendered.
        Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(mSet);
        Lumo::ResCatalog::SOUND_button_press = kSoundButtonPress;
        Lumo::ResCatalog::SOUND_focus = kSoundFocus;
        mGame = std::make_unique<FakeGame>();
        mManager = std::make_unique<Lumo::GameWindowManager>();
        // The manager reaches texts, sounds and close handling through this shell, so it must
        // outlive neither the game nor the reset order below.
        mManager->SetShell(mGame.get());
        mManager->SetMessageFont(&mFont);
    }
    void TearDown() override {
        // Children leave the tree and deferred deletions run while the game still exists. The
        // manager then goes before the game it points at. The sound ids go back to 0 because
        // ResCatalog keeps them across tests.
        mGame->mWidgetManager->RemoveAllChildren(false, false);
        mGame->ProcessDeferredDeletions();
        mManager.reset();
        mGame.reset();
        Lumo::ResCatalog::SOUND_button_press = 0;
        Lumo::ResCatalog::SOUND_focus = 0;
    }

    // One application update of the widget tree.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Each UpdateTick is one update of the whole widget tree.
            mGame->mWidgetManager->UpdateTick();
        }
    }
    // Puts the screen into the tree and makes it the window host.
    void HostOn(FakeScreen& screen) {
        mGame->mWidgetManager->AddChild(&screen);
        // The screen is in the tree before it becomes the current window host.
        mManager->SetCurrentScreen(&screen);
    }
    Lumo::Widget* Focus() const { return mGame->mWidgetManager->mFocusWidget; }

    LumoTest::TempDir mHome;
    std::vector<WidgetTest::TestFont::Rendered> mRendered;
    // Declared after mRendered, so the vector it records into is built first.
    WidgetTest::TestFont mFont{&mRendered};
    GuiTest::TaggedSet* mSet = nullptr;
    std::unique_ptr<FakeGame> mGame;
    std::unique_ptr<Lumo::GameWindowManager> mManager;
};

// Presses and releases the left button on a control through the widget
// manager, at the control's centre.
inline void Click(Lumo::WidgetManager& manager, Lumo::Widget& widget, int clickCode = 1) {
    // Aims at the centre in absolute coordinates: a widget at (100,50) of size 80x20 is clicked at
    // (140,60). The move comes first so the manager knows the widget under the pointer before the
    // press.
    const Lumo::Point at = widget.GetAbsolutePos();
    const int x = at.mX + widget.mWidth / 2;
    const int y = at.mY + widget.mHeight / 2;
    manager.MouseMove(x, y);
    manager.MouseDown(x, y, clickCode);
    manager.MouseUp(x, y, clickCode);
}

}  // namespace GameWindowsTest
