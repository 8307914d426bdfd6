/*
 * Stands up a main menu for tests without game data. MenuXml builds wheel layouts, and GapFont
 * measures one chosen character as zero-width. MainMenuFixture's SetUp installs a skin, an app
 * with its own window manager, and test pictures and fonts in the catalog's globals, recording
 * every previous value. It then writes the layouts and builds the menu on them. TearDown undoes
 * this in reverse: it takes the menu off the widget manager, runs deferred deletions, destroys the
 * menu, and only then restores the globals and frees the windows and the app.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../widgets/TestFont.h"
#include "../../widgets/gui/GuiTestSupport.h"
#include "DrawLog.h"
#include "GameTestSupport.h"
#include "ProfileTestSupport.h"
#include "catalog/ResCatalog.h"
#include "game/app/GameWindowManager.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/Credits.h"
#include "game/menu/HowTo.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/Scores.h"
#include "game/toolkit/WindowManager.h"

namespace MainMenuTest {

// The wheel's six slots and the player button of the test layouts.
inline const int kSlots[6][2] = {{578, 101}, {605, 163}, {622, 225},
                                 {628, 287}, {622, 349}, {605, 411}};

// movingButtons must be between 0 and 6, since it indexes kSlots. MenuXml(2) writes buttons at
// (578, 101) and (605, 163) and no player button, which appears only when all six slots are
// filled.
inline std::string MenuXml(int movingButtons) {
    std::string xml = "<root><spot x=\"398\" y=\"30\"/><buttons>";
    for (int i = 0; i < movingButtons; ++i) {
        xml += "<button x=\"" + std::to_string(kSlots[i][0]) + "\" y=\"" +
               std::to_string(kSlots[i][1]) + "\" text=\"IDS_PLAY\"/>";
    }
    if (movingButtons == 6) {
        xml += "<button x=\"200\" y=\"128\" text=\"IDS_PLAYER\"/>";
    }
    return xml + "</buttons></root>";
}

// A font that has no glyph for one character.
class GapFont : public WidgetTest::TestFont {
public:
    GapFont(std::vector<Rendered>* rendered, wchar_t missing)
        : TestFont(rendered), mMissing(missing) {}
    // The missing character measures 0 wide; every other character measures 8, as in the test
    // font.
    int MeasureChar(wchar_t c) override { return c == mMissing ? 0 : 8; }
    // The clone is a GapFont too, so copies of the font keep the same missing character.
    Lumo::Font* CloneFont() override { return new GapFont(*this); }

    wchar_t mMissing;
};

// The main menu of a game application without data: a window manager of its
// own, pictures and fonts of the test put in place of the catalog's, the
// layouts written by the test, the profile in a data folder of the test.
class MainMenuFixture : public ProfileTest::ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The skin of fixed-metric fonts: a set left by an earlier game
        // would name that game's freed fonts. It stays installed after the
        // test, so what it renders goes to a list that outlives the test.
        static std::vector<WidgetTest::TestFont::Rendered> skinTexts;
        Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(
            new GuiTest::TaggedSet(&skinTexts));
        // The window manager is given the app as its shell before any window is opened.
        mApp = std::make_unique<LumoTest::FlowApp>();
        mWindows = std::make_unique<Lumo::GameWindowManager>();
        mWindows->SetShell(mApp.get());
        // Each Swap stores the catalog's current picture so TearDown can put it back.
        Swap(Lumo::ResCatalog::button_07_norm, Picture("button_07_norm", 160, 48));
        Swap(Lumo::ResCatalog::button_07_hl, Picture("button_07_hl", 160, 48));
        Swap(Lumo::ResCatalog::button_07_press, Picture("button_07_press", 160, 48));
        Swap(Lumo::ResCatalog::button_08_norm, Picture("button_08_norm", 160, 48));
        Swap(Lumo::ResCatalog::button_green_norm, Picture("button_green_norm", 180, 52));
        Swap(Lumo::ResCatalog::button_green_glow, Picture("button_green_glow", 180, 52));
        Swap(Lumo::ResCatalog::button_green_press, Picture("button_green_press", 180, 52));
        Swap(Lumo::ResCatalog::border, Picture("border", 60, 60));
        Swap(Lumo::ResCatalog::plate_page, Picture("plate_page", 110, 48));
        Swap(Lumo::ResCatalog::drop_window, Backdrop());
        // mFont14 is a GapFont missing 'Q', so a test can see how text with that character lays
        // out.
        mFont14 = std::make_unique<GapFont>(&mRendered14, L'Q');
        mFont18 = std::make_unique<WidgetTest::TestFont>(&mRendered18);
        // exchange both installs the test font and returns the previous one, which TearDown
        // restores.
        mPreviousFont14 = Lumo::ResCatalog::FONT_HOBOSTD14.exchange(mFont14.get());
        mPreviousFont18 = Lumo::ResCatalog::FONT_HOBOSTD18.exchange(mFont18.get());
        // Six wheel buttons, so the player button is included.
        WriteLayout("mainmenu.xml", MenuXml(6));
        WriteLayout("chplayer.xml",
                    "<root><button x=\"310\" y=\"24\" text=\"IDS_NEW\"/>"
                    "<button x=\"310\" y=\"84\" text=\"IDS_DELETE\"/>"
                    "<button x=\"310\" y=\"144\" text=\"IDS_OK\"/>"
                    "<button x=\"310\" y=\"204\" text=\"IDS_BACK\"/>"
                    "<list x=\"60\" y=\"44\" width=\"200\" height=\"200\"/></root>");
        // Built only after the fonts, pictures and layout files are in place; UseLayouts then
        // points it at them.
        mMenu = std::make_unique<Lumo::MainMenuScreen>(mApp.get());
        UseLayouts(*mMenu);
    }

    void TearDown() override {
        // The menu is detached only if a test showed it and it is still a child.
        if (mMenu != nullptr && mApp->mWidgetManager->HasChild(mMenu.get())) {
            mApp->mWidgetManager->RemoveChild(mMenu.get());
        }
        // Deferred deletions run before the menu and app are destroyed, so nothing pending still
        // refers to them.
        mApp->ProcessDeferredDeletions();
        mMenu.reset();
        // Restored in reverse, so a global swapped twice ends with the value it had before the
        // first swap.
        for (auto it = mSwaps.rbegin(); it != mSwaps.rend(); ++it) {
            it->global->store(it->previous);
        }
        Lumo::ResCatalog::FONT_HOBOSTD14.store(mPreviousFont14);
        Lumo::ResCatalog::FONT_HOBOSTD18.store(mPreviousFont18);
        mWindows.reset();
        mApp.reset();
        ProfileFixture::TearDown();
    }

    Lumo::Image* Picture(const std::string& name, int width, int height) {
        return mLog.MakePicture(name, width, height);
    }
    // 200 x 100, drawn at (600, 500): columns 0..99 clear, 100..149 half
    // transparent, 150..199 opaque.
    Lumo::Image* Backdrop() {
        Lumo::DDImage* image = mLog.MakePicture("drop_window", 200, 100);
        std::vector<uint32_t> bits(200 * 100);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                // The top byte is 0x00 below column 100, 0x80 below 150 and 0xFF from there to
                // 199, with white in every pixel.
                bits[y * 200 + x] = x < 100 ? 0x00FFFFFFu : x < 150 ? 0x80FFFFFFu : 0xFFFFFFFFu;
            }
        }
        image->SetBits(bits.data(), 200, 100, true);
        return image;
    }
    void Swap(std::atomic<Lumo::Image*>& global, Lumo::Image* image) {
        // Keeps the slot's address and its previous picture; the global must outlive the fixture.
        mSwaps.push_back({&global, global.exchange(image)});
    }
    void WriteLayout(const std::string& name, const std::string& xml) {
        LumoTest::WriteFile(mHome / name, xml);
    }
    // The menu's size and layouts as the game gives them.
    void UseLayouts(Lumo::MainMenuScreen& menu) {
        menu.Resize(0, 0, 800, 600);
        menu.SetLayoutFile((mHome / "mainmenu.xml").string());
        menu.GetChangePlayer()->SetLayoutFile((mHome / "chplayer.xml").string());
        menu.GetCredits()->SetLayoutFile((mHome / "credits.xml").string());
        menu.GetHowTo()->SetLayoutFile((mHome / "howto.xml").string());
        menu.GetScores()->SetLayoutFile((mHome / "scores.xml").string());
    }
    void AddPlayerFile(const std::string& name) {
        // A minimal player file with only a minigame record set.
        LumoTest::WriteFile(DataFile(name), "<player minigame_record=\"6000\"/>");
    }
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        // Sorted afterwards, so the result does not depend on the directory's iteration order.
        for (const auto& entry : std::filesystem::directory_iterator(mDataFolder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The menu comes up as screen 2 does.
    void ShowMenu() { mApp->mWidgetManager->AddChild(mMenu.get()); }
    // Updates until the wheel stands still (or the steps run out).
    void StepUntilWheelRests(int maxSteps = 400) {
        // Stops when no button is pending (-1) or after maxSteps steps, so a wheel that never
        // settles cannot hang the test.
        for (int i = 0; i < maxSteps && mMenu->GetPendingButton() != -1; ++i) {
            mApp->Step();
        }
    }
    bool IsShown(Lumo::Widget* window) const { return mMenu->HasChild(window); }
    Lumo::GameWindow* OpenWindow(const std::string& name) const {
        // Looks the window up by name through the fixture's own window manager.
        return mWindows->FindOpenWindow(name);
    }

    struct GlobalSwap {
        std::atomic<Lumo::Image*>* global;
        Lumo::Image* previous;
    };

    LumoTest::DrawLog mLog{800, 600};
    std::unique_ptr<LumoTest::FlowApp> mApp;
    std::unique_ptr<Lumo::WindowManager> mWindows;
    std::unique_ptr<Lumo::MainMenuScreen> mMenu;
    std::vector<GlobalSwap> mSwaps;
    std::vector<WidgetTest::TestFont::Rendered> mRendered14;
    std::vector<WidgetTest::TestFont::Rendered> mRendered18;
    std::unique_ptr<WidgetTest::TestFont> mFont14;
    std::unique_ptr<WidgetTest::TestFont> mFont18;
    Lumo::Font* mPreviousFont14 = nullptr;
    Lumo::Font* mPreviousFont18 = nullptr;
};

}  // namespace MainMenuTest
