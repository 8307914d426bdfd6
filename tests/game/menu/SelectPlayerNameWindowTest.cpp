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

TEST_F(SelectPlayerNameWindowTest, OkAcceptsOnlyANameOfTheProfilesRule) {
    // A paste checks each character against the text before the paste, so
    // it can bring in more than eight; other ways may bring in anything.
    mGame->mClipboard = "abcdefghijk";
    mEdit->CharInput(kCharPaste);
    ASSERT_EQ(mWindow->GetEnteredName().size(), 11u);
    for (const std::wstring& bad : {std::wstring(L"abcdefghijk"), std::wstring(L"a.b"),
                                    std::wstring(L"a b"), std::wstring(L"../x")}) {
        mEdit->SetText(bad, true);
        PressButton(mWindow->GetOkButton());
        EXPECT_TRUE(IsOpen()) << std::string(bad.begin(), bad.end());
        mEdit->KeyDown(kKeyEnter);
        EXPECT_TRUE(IsOpen()) << std::string(bad.begin(), bad.end());
        EXPECT_EQ(mWindow->GetResult(), SelectPlayerNameWindow::CANCELLED);
    }
    // Cyrillic letters are word characters.
    mEdit->SetText(L"\x0418\x0432\x0430\x043d", true);
    PressButton(mWindow->GetOkButton());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(mWindow->GetResult(), SelectPlayerNameWindow::NAME_ACCEPTED);
    mGame->ProcessDeferredDeletions();
}

TEST_F(SelectPlayerNameWindowTest, EveryRefusalSaysWhy) {
    mWindow->SetTakenNames({L"Ann", L"Bob"});
    // What is typed (a "\r" stands for Enter), what the field then holds and
    // the key of the reason shown.
    const struct {
        std::wstring typed;
        std::wstring held;
        std::string reason;
    } cases[] = {
        {L"Ren\u00e9", L"Ren", "IDS_NAME_CHARACTERS"},    // an accented letter
        {L"a\xd83d\xde00", L"a", "IDS_NAME_CHARACTERS"},  // an emoji's two halves
        {L"Jo Jo", L"JoJo", ""},  // the letters after the blank clear its reason
        {L"Jo Jo!", L"JoJo", "IDS_NAME_CHARACTERS"},
        {L"abcdefghi", L"abcdefgh", "IDS_NAME_TOO_LONG"},
        {L"\r", L"", "IDS_NAME_EMPTY"},
        {L"ANN\r", L"ANN", "IDS_NAME_TAKEN"},
        {L"bob\r", L"bob", "IDS_NAME_TAKEN"},
    };
    for (const auto& c : cases) {
        const std::string what(c.typed.begin(), c.typed.end());
        mEdit->SetText(L"", true);
        for (wchar_t ch : c.typed) {
            if (ch == L'\r') {
                mEdit->KeyDown(kKeyEnter);
            } else {
                mEdit->CharInput(ch);
            }
        }
        EXPECT_EQ(mWindow->GetEnteredName(), c.held) << what;
        const char* reason = mWindow->GetReasonKey();
        EXPECT_EQ(reason != nullptr ? reason : "", c.reason) << what;
        EXPECT_TRUE(IsOpen()) << what;
    }
    // A name no player has is taken, and the reason goes with the next letter.
    mEdit->SetText(L"", true);
    Type(L"Ann");
    EXPECT_EQ(mWindow->GetReasonKey(), nullptr);
    Type(L"a");
    PressButton(mWindow->GetOkButton());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(mWindow->GetResult(), SelectPlayerNameWindow::NAME_ACCEPTED);
    mGame->ProcessDeferredDeletions();
}

}  // namespace
