// The main menu's four windows on a game application without data: the
// player window's list, creation, choice and deletion; the credits' scroll;
// the how-to pages; the score table and its tip.
#include <gtest/gtest.h>

#include "MainMenuTestSupport.h"
#include "game/menu/SelectPlayerNameWindow.h"
#include "game/profile/PlayerProfile.h"
#include "game/toolkit/MessageWindow.h"
#include "render/Graphics.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"

using namespace MainMenuTest;
using Lumo::ChangePlayer;
using Lumo::MainMenuScreen;

namespace {

// Adds helpers that drive the name window, read the change-player list and the remembered player,
// and collect the texts of one draw.
class MainMenuWindowsTest : public MainMenuFixture {
protected:
    // Returns null both when no such window is open and when the open one is of another type, so a
    // test can check that the window closed by comparing with nullptr.
    Lumo::SelectPlayerNameWindow* NameWindow() const {
        return dynamic_cast<Lumo::SelectPlayerNameWindow*>(OpenWindow("SelectPlayerNameWindow"));
    }
    // The text is put straight into the field instead of typed, so characters the field would
    // refuse when typed still reach the window; key 13 then submits it as Enter would, and the
    // deferred deletions are run so a closed window no longer counts as open.
    void EnterName(const std::wstring& name) {
        Lumo::SelectPlayerNameWindow* window = NameWindow();
        ASSERT_NE(window, nullptr);
        window->GetEditField()->mText = name;
        window->EditKeyPressed(0, 13);
        mApp->ProcessDeferredDeletions();
    }
    std::vector<std::wstring> Listed() const { return mMenu->GetChangePlayer()->GetList()->mLines; }
    // "(none)" stands for a setting that was never stored, so a missing name can't pass for an
    // empty one.
    std::string LastPlayer() {
        std::string name;
        return mApp->FetchSettingString("LastPlayer", name) ? name : "(none)";
    }
    // The texts one font rendered in a draw of the widget, positions relative
    // to the widget's origin.
    std::vector<WidgetTest::TestFont::Rendered> DrawTexts(
        Lumo::Widget& widget, std::vector<WidgetTest::TestFont::Rendered>& rendered) {
        // Only the vector passed in is cleared, so it holds just this draw's texts; it is returned
        // by value, so the result stays as it is when later draws clear the vector.
        rendered.clear();
        Lumo::Graphics g(&mLog);
        widget.Draw(g);
        return rendered;
    }
};

// With no player files the menu opens with the change-player window shown and the name window
// already on top of it.
TEST_F(MainMenuWindowsTest, ANewPlayerIsMadeChosenAndRememberedAndACaseTwinAddsNothing) {
    ShowMenu();
    ChangePlayer* window = mMenu->GetChangePlayer();
    ASSERT_TRUE(IsShown(window));
    // Cancelled: the list stays empty and the window cannot be left.
    ASSERT_NE(NameWindow(), nullptr);
    NameWindow()->Close();
    mApp->ProcessDeferredDeletions();
    // While the list is empty, both Close and Select are refused and the window stays shown.
    for (int button : {ChangePlayer::CLOSE, ChangePlayer::SELECT}) {
        window->ButtonReleased(button);
        EXPECT_TRUE(IsShown(window));
    }
    EXPECT_TRUE(Listed().empty());

    // An accepted name is listed, selected, loaded as the profile, stored as the last player, and
    // written to its own .pfl file with tips switched on.
    window->ButtonReleased(ChangePlayer::NEW_PLAYER);
    EnterName(L"Tester");
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"Tester"}));
    EXPECT_EQ(window->GetList()->mSelectedIndex, 0);
    EXPECT_EQ(Profile().GetName(), L"Tester");
    EXPECT_EQ(LastPlayer(), "Tester");
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Tester.pfl"}));
    EXPECT_NE(ReadData("Tester.pfl").find("show_hints=\"1\""), std::string::npos);

    // A case twin closes the name window and adds nothing; nor does a name
    // outside the player-name rule (too long, or one that would make a path
    // outside the player folder), which the name window lets through when
    // it is pasted.
    for (const std::wstring& name :
         {std::wstring(L"TESTER"), std::wstring(L"abcdefghijk"), std::wstring(L"../x")}) {
        window->ButtonReleased(ChangePlayer::NEW_PLAYER);
        EnterName(name);
        // The name window closes even when the name is refused; the list, the selection and the
        // files stay as they were.
        EXPECT_EQ(NameWindow(), nullptr);
        EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"Tester"}));
        EXPECT_EQ(window->GetList()->mSelectedIndex, 0);
        EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Tester.pfl"}));
    }
    EXPECT_EQ(Profile().GetName(), L"Tester");

    // With a player chosen, Select hides the window and leaves PLAY as the menu's pending button.
    window->ButtonReleased(ChangePlayer::SELECT);
    EXPECT_FALSE(IsShown(window));
    EXPECT_EQ(mMenu->GetPendingButton(), MainMenuScreen::PLAY);
}

TEST_F(MainMenuWindowsTest, DeletingAsksFirstAndKeepsTheCurrentPlayerInMemory) {
    AddPlayerFile("Ann.pfl");
    AddPlayerFile("Tester.pfl");
    ASSERT_TRUE(Profile().Load(L"Tester"));
    ShowMenu();
    mMenu->ButtonReleased(MainMenuScreen::CHANGE_PLAYER);
    ChangePlayer* window = mMenu->GetChangePlayer();
    ASSERT_TRUE(IsShown(window));
    EXPECT_EQ(window->GetList()->mSelectedIndex, 1);  // the current player

    // Delete only opens a question; both files remain until Enter (key 13) answers it.
    window->ButtonReleased(ChangePlayer::DELETE_PLAYER);
    auto* question = dynamic_cast<Lumo::MessageWindow*>(OpenWindow("ChangePlayerConfirmMessage"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(DataFiles().size(), 2u);
    question->KeyDown(13);
    mApp->ProcessDeferredDeletions();
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Ann.pfl"}));
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"Ann"}));
    // After the selected player is deleted nothing is selected, yet the profile in memory keeps
    // Tester's name.
    EXPECT_EQ(window->GetList()->mSelectedIndex, -1);
    EXPECT_EQ(Profile().GetName(), L"Tester");
}

// Left out: a second dot, an upper-case extension, an empty name, a suffix after .pfl, a name
// longer than the rule, and Quinn.pfl, which the test's name ties to the list font; only Ann and
// Bo_2 remain.
TEST_F(MainMenuWindowsTest, OnlyFilesNamedByTheRuleAndDrawableInTheListFontAreListed) {
    for (const char* file : {"Ann.pfl", "Tester.x.pfl", "Quinn.pfl", "Bo_2.pfl", ".pfl", "Cy.PFL",
                             "Dee.pfl.corrupt", "Averylongname.pfl"}) {
        AddPlayerFile(file);
    }
    // A directory with a player-file name is not listed either.
    std::filesystem::create_directories(DataFile("Dir.pfl"));
    ShowMenu();
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"Ann", L"Bo_2"}));
}

// Eight players fill the list, so New opens no name window and only plays its one sound.
TEST_F(MainMenuWindowsTest, WithEightPlayersNewOnlyClicks) {
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
        AddPlayerFile(std::string(name) + ".pfl");
    }
    ShowMenu();
    ChangePlayer* window = mMenu->GetChangePlayer();
    ASSERT_TRUE(IsShown(window));
    const size_t sounds = mApp->mSounds.size();
    window->ButtonReleased(ChangePlayer::NEW_PLAYER);
    EXPECT_EQ(NameWindow(), nullptr);
    EXPECT_EQ(mApp->mSounds.size(), sounds + 1);
}

TEST_F(MainMenuWindowsTest, CreditLinesFollowTheirOffsetsAndStartAgainOnceTheLastHasRisenOut) {
    WriteLayout("credits.xml",
                "<root><view x=\"30\" y=\"20\" width=\"460\" height=\"226\"/>"
                "<button x=\"170\" y=\"258\" text=\"IDS_BACK\"/><credits>"
                "<line font=\"18\" offset=\"0\" text=\"Fenwold\"/>"
                "<line font=\"14\" offset=\"30\" text=\"Team\"/>"
                "<line font=\"99\" offset=\"30\" text=\"Thanks\"/>"
                "</credits></root>");
    AddPlayerFile("Tester.pfl");
    ASSERT_TRUE(Profile().Load(L"Tester"));
    ShowMenu();
    mMenu->ButtonReleased(MainMenuScreen::CREDITS);
    Lumo::Credits* credits = mMenu->GetCredits();
    ASSERT_TRUE(IsShown(credits));
    // Each line is drawn at the scroll plus the offsets summed so far, and its baseline sits the
    // test font's ascent of 12 lower: 200 + 0, 200 + 30 and 200 + 60 give 212, 242 and 272.
    EXPECT_FLOAT_EQ(credits->GetScroll(), 200.0f);
    DrawTexts(*credits, mRendered18);
    // Copies are kept because later draws clear these vectors.
    const auto big = mRendered18;
    const auto small = mRendered14;
    ASSERT_EQ(big.size(), 1u);
    // The unknown font 99 goes on in the 14-point font of the line before.
    ASSERT_EQ(small.size(), 2u);
    const int ascent = 12;
    EXPECT_EQ(big[0].mY, 200 + ascent);
    EXPECT_EQ(small[0].mY, 230 + ascent);
    EXPECT_EQ(small[1].mY, 260 + ascent);

    // A hundred steps of 1.0 move the scroll from 200 to 180, which is 0.2 per unit of time.
    for (int i = 0; i < 100; ++i) {
        credits->UpdateSmooth(1.0f);
    }
    EXPECT_NEAR(credits->GetScroll(), 180.0f, 1e-3);
    // The last line sits 60 below the scroll, at 1 for -59 and at -1 for -61; only the latter has
    // risen past the top, so that draw sets the scroll back to 200.
    credits->SetScroll(-59.0f);
    DrawTexts(*credits, mRendered14);
    EXPECT_FLOAT_EQ(credits->GetScroll(), -59.0f);
    credits->SetScroll(-61.0f);
    DrawTexts(*credits, mRendered14);
    EXPECT_FLOAT_EQ(credits->GetScroll(), 200.0f);

    // A click anywhere on the menu closes the credits and empties their lines.
    mMenu->MouseDown(10, 10, 1);
    EXPECT_FALSE(IsShown(credits));
    EXPECT_TRUE(credits->GetLines().empty());
}

// Which howto_N pictures exist, and how many pages they should give.
struct PagesCase {
    std::vector<int> pictures;
    int pages;
};

TEST_F(MainMenuWindowsTest, HowToPagesRunFromOneToTheFirstGapAndPagingWrapsRound) {
    WriteLayout("howto.xml",
                "<root><view x=\"90\" y=\"48\" width=\"340\" height=\"216\"/>"
                "<button x=\"338\" y=\"0\" text=\"IDS_BACK\"/>"
                "<button x=\"270\" y=\"288\" text=\"IDS_NEXT\"/>"
                "<button x=\"70\" y=\"288\" text=\"IDS_PREV\"/></root>");
    AddPlayerFile("Tester.pfl");
    ASSERT_TRUE(Profile().Load(L"Tester"));
    // Pages count up from 1 to the first missing number: 1, 2, 3 give 3; 1, 2, 4 give 2 because 3
    // is missing; no pictures give 0, and the plate then reads "1/0".
    const PagesCase cases[] = {{{1, 2, 3}, 3}, {{1, 2, 4}, 2}, {{}, 0}};
    for (const PagesCase& c : cases) {
        SCOPED_TRACE(c.pages);
        mApp->mPictures.clear();
        for (int n : c.pictures) {
            mApp->mPictures.push_back({"data/i18n/howto_" + std::to_string(n), 440, 280});
        }
        // A fresh menu for each case counts the pages against that case's pictures only; it is
        // taken off the widget manager before it goes out of scope.
        MainMenuScreen menu(mApp.get());
        UseLayouts(menu);
        mApp->mWidgetManager->AddChild(&menu);
        menu.ButtonReleased(MainMenuScreen::HOW_TO);
        Lumo::HowTo* howTo = menu.GetHowTo();
        ASSERT_TRUE(menu.HasChild(howTo));
        EXPECT_EQ(howTo->GetPageCount(), c.pages);
        EXPECT_EQ(howTo->PlateText(), L"1/" + std::to_wstring(c.pages));
        if (c.pages == 3) {
            // Three Nexts from page 1 wrap past 3 back to 1, and Previous from 1 wraps to 3.
            for (int i = 0; i < 3; ++i) {
                howTo->ButtonReleased(Lumo::HowTo::NEXT);
            }
            EXPECT_EQ(howTo->PlateText(), L"1/3");
            howTo->ButtonReleased(Lumo::HowTo::PREVIOUS);
            EXPECT_EQ(howTo->PlateText(), L"3/3");
            howTo->ButtonReleased(3);  // a further button only clicks
            EXPECT_EQ(howTo->PlateText(), L"3/3");
        }
        // Close leaves, pages or not, and the wheel turns back to play.
        howTo->ButtonReleased(Lumo::HowTo::CLOSE);
        EXPECT_FALSE(menu.HasChild(howTo));
        EXPECT_EQ(menu.GetPendingButton(), MainMenuScreen::PLAY);
        mApp->mWidgetManager->RemoveChild(&menu);
    }
}

TEST_F(MainMenuWindowsTest, ScoresListTheTableAndTipRecordsBelowSixSeconds) {
    WriteLayout("scores.xml",
                "<root><button x=\"170\" y=\"266\" text=\"IDS_BACK\"/>"
                "<view x=\"120\" y=\"20\" width=\"280\" height=\"240\"/></root>");
    // Each line holds a name, the money and a third number; 5500 shows in the tip as 5.500.
    LumoTest::WriteFile(DataFile("top.hs"), "Ann 900 5500\nBob 800 6000\nCyd 700 7000\n");
    AddPlayerFile("Tester.pfl");
    ASSERT_TRUE(Profile().Load(L"Tester"));
    ShowMenu();
    mMenu->ButtonReleased(MainMenuScreen::SCORES);
    Lumo::Scores* scores = mMenu->GetScores();
    ASSERT_EQ(scores->GetEntries().size(), 3u);
    const auto texts = DrawTexts(*scores, mRendered14);
    ASSERT_EQ(texts.size(), 6u);
    // Each entry draws its name 20 and its money 150 right of the view's x of 120, on rows 30
    // apart that start 30 below the view's top: Ann at (140, 50) and 900 at (270, 50).
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[2 * i].mX, 120 + 20);
        EXPECT_EQ(texts[2 * i].mY, 20 + 30 + 30 * i);
        EXPECT_EQ(texts[2 * i + 1].mX, 120 + 150);
        EXPECT_EQ(texts[2 * i + 1].mY, texts[2 * i].mY);
    }
    EXPECT_EQ(texts[0].mText, L"Ann");
    EXPECT_EQ(texts[1].mText, L"900");

    // Ann's name (3 letters of 8 pixels) spans 140..163 on the line 30..45.
    scores->MouseMove(141, 31);
    // The tip opens 16 above the mouse and is 250 by 80.
    EXPECT_EQ(scores->GetTip(), Lumo::Rect(141, 31 - 16, 250, 80));
    EXPECT_EQ(scores->TipText(), L" 5.500 ");
    scores->MouseMove(141, 61);  // Bob, 6000
    // Bob's 6000 is not below six seconds, so no tip opens and its width is 0.
    EXPECT_EQ(scores->GetTip().mWidth, 0);
    scores->MouseMove(170, 31);  // right of Ann's name
    EXPECT_EQ(scores->GetTip().mWidth, 0);

    // A word where a number belongs ends the reading after the lines before.
    LumoTest::WriteFile(DataFile("top.hs"), "Ann 900 5500\nBob 800 6000\nTester x 5500\nCyd 1 1\n");
    // Reading stops at the "x" in Tester's line, so Cyd's valid line after it is dropped as well.
    scores->LoadHighScores();
    EXPECT_EQ(scores->GetEntries().size(), 2u);
    // Only the program folder's table: that one is shown.
    std::filesystem::remove(DataFile("top.hs"));
    LumoTest::WriteFile(mHome / "seed" / "top.hs", "Seed 10 7000\n");
    scores->LoadHighScores();
    ASSERT_EQ(scores->GetEntries().size(), 1u);
    EXPECT_EQ(scores->GetEntries()[0].name, "Seed");
    // A result stored since is read back from the file its writer wrote.
    Profile().mMoney = 1234;
    Profile().UpdateHighScores();
    scores->LoadHighScores();
    ASSERT_EQ(scores->GetEntries().size(), 2u);
    EXPECT_EQ(scores->GetEntries()[0].name, "Tester");
    EXPECT_EQ(scores->GetEntries()[0].money, 1234);
}

}  // namespace
