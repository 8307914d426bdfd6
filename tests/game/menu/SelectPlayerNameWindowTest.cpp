#include <gtest/gtest.h>

#include <string>

#include "GameWindowsTestSupport.h"
#include "game/menu/SelectPlayerNameWindow.h"
#include "game/toolkit/GameButton.h"
#include "widgets/EditWidget.h"

using namespace GameWindowsTest;
using Lumo::SelectPlayerNameWindow;

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr wchar_t kCharPaste = 22;

class SelectPlayerNameWindowTest : public GameWindowsFixture {
protected:
    void SetUp() override {
        GameWindowsFixture::SetUp();
        HostOn(mMainMenu);
        mWindow = dynamic_cast<SelectPlayerNameWindow*>(
            mManager->ShowWindow("SelectPlayerNameWindow", false));
        ASSERT_NE(mWindow, nullptr);
        mWindow->CompleteEffects();
        mEdit = mWindow->GetEditField();
        mEdit->SetFont(&mFont, nullptr);
        mGame->mLog.clear();
    }
    void Type(const std::wstring& text) {
        for (wchar_t c : text) {
            mEdit->CharInput(c);
        }
    }
    void PressButton(Lumo::GameButton* button) {
        Lumo::GUI::MouseEventParams params;
        button->Clicked.Raise(button, params);
    }
    bool IsOpen() const { return mMainMenu.HasChild(mWindow); }

    FakeScreen mMainMenu;
    SelectPlayerNameWindow* mWindow = nullptr;
    Lumo::EditWidget* mEdit = nullptr;
};

TEST_F(SelectPlayerNameWindowTest, TheWindowSitsAt200AndTheFieldHasTheFocus) {
    EXPECT_EQ(mWindow->GetRect(), Lumo::Rect(200, 200, 350, 400));
    EXPECT_EQ(Focus(), mEdit);
    EXPECT_EQ(mEdit->mParent, mWindow);
}

TEST_F(SelectPlayerNameWindowTest, ABlankIsRefusedSoTwoWordsJoin) {
    Type(L"ab cd");
    EXPECT_EQ(mWindow->GetEnteredName(), L"abcd");
}

TEST_F(SelectPlayerNameWindowTest, TheNinthCharacterIsRefusedAndOneMoreFitsAfterADelete) {
    Type(L"abcdefghi");
    EXPECT_EQ(mWindow->GetEnteredName(), L"abcdefgh");
    mEdit->KeyDown(kKeyBackspace);
    Type(L"xy");
    EXPECT_EQ(mWindow->GetEnteredName(), L"abcdefgx");
}

TEST_F(SelectPlayerNameWindowTest, EnterOnAnEmptyFieldDoesNothingAndWithANameAcceptsIt) {
    mEdit->KeyDown(kKeyEnter);
    EXPECT_TRUE(IsOpen());
    Type(L"Mira_7");
    mEdit->KeyDown(kKeyEnter);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(mWindow->GetResult(), SelectPlayerNameWindow::NAME_ACCEPTED);
    EXPECT_EQ(mWindow->GetEnteredName(), L"Mira_7");
    EXPECT_EQ(mManager->FindOpenWindow("SelectPlayerNameWindow"), nullptr);
    mGame->ProcessDeferredDeletions();
}

TEST_F(SelectPlayerNameWindowTest, BackClosesAsCancelledEvenWithAName) {
    Type(L"Mira");
    PressButton(mWindow->GetBackButton());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(mWindow->GetResult(), SelectPlayerNameWindow::CANCELLED);
    mGame->ProcessDeferredDeletions();
}

// OK takes any name that is not empty, as typed or pasted: what becomes of
// it is the change-player window's choice.
TEST_F(SelectPlayerNameWindowTest, OkTakesAnyNameThatIsNotEmpty) {
    // A paste checks each character against the text before the paste, so
    // it can bring in more than eight.
    mGame->mClipboard = "abcdefghijk";
    mEdit->CharInput(kCharPaste);
    ASSERT_EQ(mWindow->GetEnteredName(), L"abcdefghijk");
    PressButton(mWindow->GetOkButton());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(mWindow->GetResult(), SelectPlayerNameWindow::NAME_ACCEPTED);
    EXPECT_EQ(mWindow->GetEnteredName(), L"abcdefghijk");
    mGame->ProcessDeferredDeletions();
}

// A refused character is left out without a word: the window holds its
// title, prompt and two buttons only, whatever is typed.
TEST_F(SelectPlayerNameWindowTest, RefusedCharactersAreSilentlyLeftOut) {
    const size_t controls = mWindow->GetChildControls().size();
    EXPECT_EQ(controls, 4u);
    const struct {
        std::wstring typed;
        std::wstring held;
    } cases[] = {
        {L"Ren\u00e9", L"Ren"},        // an accented letter
        {L"a\xd83d\xde00", L"a"},     // an emoji's two halves
        {L"Jo Jo!", L"JoJo"},          // a blank and a mark
        {L"abcdefghi", L"abcdefgh"},   // a ninth character
    };
    for (const auto& c : cases) {
        const std::string what(c.typed.begin(), c.typed.end());
        mEdit->SetText(L"", true);
        Type(c.typed);
        EXPECT_EQ(mWindow->GetEnteredName(), c.held) << what;
        EXPECT_EQ(mWindow->GetChildControls().size(), controls) << what;
        EXPECT_TRUE(IsOpen()) << what;
    }
}

}  // namespace
