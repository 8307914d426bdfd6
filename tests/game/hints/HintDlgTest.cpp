/*
 * Tests the hint note on its own, inside the shared hint fixture. The note's size must fit its
 * text, and its arrow must turn and sit correctly; the angle and border point are checked by
 * calling the static HintDlg::ArrowAngle and HintDlg::ArrowPoint directly. Other tests register a
 * real note with the fixture's game and check its laid-out checkbox, button and arrow, which keys
 * close it, what clearing its checkbox does, how its text fades with the draw scale, and that
 * closing it during its pop-in leaves no animation running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HintArrowGeometry.h"
#include "HintTestSupport.h"
#include "render/Graphics.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"

using HintTest::HintFixture;
using Lumo::HintDlg;
using Lumo::LumoVector2;

namespace {

// Without a checkbox picture the checkbox is a 20 x 20 box.
constexpr float kCheckboxHeight = 20.0f;

class HintDlgTest : public HintFixture {
protected:
    // Measures wrapped text with the fixture's own font, the one the note draws with, so the
    // expected heights match the note's layout at the same width.
    int TextHeight(const std::wstring& text, int width) {
        Lumo::Graphics measuring;
        measuring.SetFont(&mFont);
        return Lumo::Graphics::MeasureWrappedTextHeight(measuring, text, width);
    }
};

TEST_F(HintDlgTest, ShortHintKeepsTheStartWidthAndLongOnesWidenInFivePercentSteps) {
    const std::wstring shortText = L"Pick the fruit.";
    HintDlg shortNote(*mGame, LumoVector2(0, 0), shortText);
    // A short text fits at the 212 start width, and the height is its wrapped text height plus 140
    // plus the 20-pixel checkbox.
    EXPECT_FLOAT_EQ(shortNote.GetFittedWidth(), 212.0f);
    EXPECT_FLOAT_EQ(shortNote.GetFittedHeight(),
                    static_cast<float>(TextHeight(shortText, 212) + 140) + kCheckboxHeight);

    std::wstring longText;
    for (int i = 0; i < 60; ++i) {
        longText += L"word ";
    }
    HintDlg longNote(*mGame, LumoVector2(0, 0), longText);
    // The checkbox's 20 is taken off so that the ratio below compares only the text block plus
    // 140, as the fitting does.
    const float width = longNote.GetFittedWidth();
    const float height = longNote.GetFittedHeight() - kCheckboxHeight;
    ASSERT_GT(width, 212.0f);
    // A whole number of 5 % steps from 212 ...
    const double steps = std::log(width / 212.0) / std::log(1.05);
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    // ... the first one that reaches the proportions 212 : 165.
    EXPECT_EQ(height, static_cast<float>(TextHeight(longText, static_cast<int>(width)) + 140));
    // 1.2848485 is 212 / 165. The fitted width must reach it, and one step narrower (width / 1.05,
    // re-wrapped) must still fall short, so the widening stops at the first step that qualifies.
    EXPECT_GE(width / height, 1.2848485f);
    const float before = width / 1.05f;
    EXPECT_LT(before / static_cast<float>(TextHeight(longText, static_cast<int>(before)) + 140),
              1.2848485f);
}

TEST_F(HintDlgTest, ArrowTurnsFromTheNoteCentreTowardTheTarget) {
    const LumoVector2 centre(400, 300);
    // A target straight to the right, or one that coincides with the centre, needs no turn.
    EXPECT_EQ(HintDlg::ArrowAngle(centre, LumoVector2(650, 300)), 0.0f);
    EXPECT_EQ(HintDlg::ArrowAngle(centre, centre), 0.0f);
    const struct {
        LumoVector2 target;
        bool below;
    } cases[] = {
        {{400 + 97, 300 + 16}, true},  // along the shaft: no turn
        {{400, 500}, true},
        {{700, 550}, true},
        {{100, 450}, true},
        {{400, 100}, false},
        {{650, 200}, false},
        {{100, 120}, false},
        // Level on the left: the arrow must not keep pointing right.
        {{150, 300}, true},
    };
    // For every case, the turned shaft must be the unit vector from the centre to the target
    // within 1e-4. Targets with a greater y (below) take non-positive angles and those above take
    // positive ones; the level-left case must turn all the way round and is required on the
    // non-positive side.
    for (const auto& c : cases) {
        const float angle = HintDlg::ArrowAngle(centre, c.target);
        const LumoVector2 aim = HintTest::TurnedShaft(angle);
        const float dx = c.target.x - centre.x;
        const float dy = c.target.y - centre.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        EXPECT_NEAR(aim.x, dx / length, 1e-4f) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(aim.y, dy / length, 1e-4f) << c.target.x << "," << c.target.y;
        EXPECT_EQ(angle <= 0.0f, c.below) << c.target.x << "," << c.target.y;
    }
}

TEST_F(HintDlgTest, ArrowSitsOnTheBorderPointClosestToTheTarget) {
    // The note spans x 300 to 512 and y 200 to 400, so each expected point is the target clamped
    // into that box. For example, (700, 500) clamps to the corner (512, 400), and an inside target
    // stays where it is.
    const Lumo::Rect note(300, 200, 212, 200);
    const struct {
        LumoVector2 target;
        LumoVector2 point;
    } cases[] = {
        {{700, 500}, {512, 400}},  // below right: the corner
        {{350, 50}, {350, 200}},
        {{100, 300}, {300, 300}},
        {{400, 250}, {400, 250}},  // inside: itself
    };
    for (const auto& c : cases) {
        const LumoVector2 point = HintDlg::ArrowPoint(note, c.target);
        EXPECT_EQ(point.x, c.point.x);
        EXPECT_EQ(point.y, c.point.y);
    }
}

TEST_F(HintDlgTest, AttachedNoteLaysOutItsButtonCheckboxAndArrow) {
    mGame->mShowHints = true;
    auto* note = new HintDlg(*mGame, LumoVector2(700, 500), L"Pick the fruit.");
    mGame->RegisterDialog(note);
    // Resize places the note at (300, 200) with its fitted size. The target (700, 500) then lies
    // below and to the right, so the arrow's expected point is the bottom-right corner and its
    // angle is negative.
    note->Resize(300, 200, note->mWidth, note->mHeight);
    EXPECT_EQ(note->mWidth, 212);
    EXPECT_EQ(note->mHeight, static_cast<int>(note->GetFittedHeight()));
    const Lumo::Checkbox& checkbox = note->GetCheckbox();
    EXPECT_TRUE(note->HasChild(&checkbox));
    EXPECT_TRUE(checkbox.mChecked);
    // The checkbox sits 30 in from the left and above the footer: note height minus its own 20,
    // the button height, and 25.
    EXPECT_EQ(checkbox.mX, 30);
    EXPECT_EQ(checkbox.mY, note->mHeight - 20 - note->mButtonHeight - 25);
    // The footer button is centred under the note.
    ASSERT_NE(note->mYesButton, nullptr);
    EXPECT_EQ(note->mYesButton->mX + note->mYesButton->mWidth / 2, 300 + 212 / 2);
    EXPECT_EQ(note->mYesButton->mLabel, L"IDS_OK");
    // The arrow covers the screen around the note and aims at the target.
    const Lumo::HintArrow& arrow = note->GetArrow();
    EXPECT_TRUE(mGame->mWidgetManager->HasChild(const_cast<Lumo::HintArrow*>(&arrow)));
    EXPECT_FALSE(arrow.mMouseVisible);
    // The arrow's widget is an 800 x 600 rectangle centred on the note's centre: 300 + 106 - 400 =
    // 6 across, and half the height minus 300 down.
    EXPECT_EQ(arrow.GetRect(),
              Lumo::Rect(300 + 106 - 400, 200 + note->mHeight / 2 - 300, 800, 600));
    EXPECT_EQ(arrow.mPoint.x, 512.0f);
    EXPECT_EQ(arrow.mPoint.y, static_cast<float>(200 + note->mHeight));
    EXPECT_LT(arrow.mAngle, 0.0f);

    mGame->CloseDialogObject(note);
    mGame->ProcessDeferredDeletions();
}

TEST_F(HintDlgTest, EscapeAndEnterCloseTheNoteOtherKeysDoNot) {
    // 13 and 27 are the Enter and Escape key codes. Before each one, 65 and 32 must leave the note
    // open. ProcessDeferredDeletions then frees the closed note before the next loop pass creates
    // another.
    for (int key : {13, 27}) {
        auto* note = new HintDlg(*mGame, LumoVector2(0, 0), L"Hello.");
        mGame->RegisterDialog(note);
        note->KeyDown(65);
        note->KeyDown(32);
        EXPECT_EQ(OpenNote(), note);
        note->KeyDown(key);
        EXPECT_EQ(OpenNote(), nullptr) << key;
        mGame->ProcessDeferredDeletions();
    }
}

TEST_F(HintDlgTest, ClearingTheCheckboxTurnsHintsOffAtOnceAndTheNoteStaysOpen) {
    mGame->mShowHints = true;
    auto* note = new HintDlg(*mGame, LumoVector2(0, 0), L"Hello.");
    mGame->RegisterDialog(note);
    // Clearing the checkbox turns mShowHints off straight away, without waiting for the note to
    // close.
    note->GetCheckbox().SetChecked(false, true);
    EXPECT_FALSE(mGame->mShowHints);
    EXPECT_EQ(OpenNote(), note);
    CloseNote();
}

TEST_F(HintDlgTest, NoteFadesInWhileItsDrawScaleGrowsToOne) {
    auto* note = new HintDlg(*mGame, LumoVector2(0, 0), L"Hello.");
    mGame->RegisterDialog(note);
    const struct {
        float scale;
        int alpha;
    } cases[] = {{0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {1.2f, 255}};
    for (const auto& c : cases) {
        note->set_draw_scale(LumoVector2(c.scale, c.scale));
        mRendered.clear();
        Lumo::Graphics g;
        note->Draw(g);
        ASSERT_EQ(mRendered.size(), 2u);  // the hint and the tips label
        EXPECT_EQ(mRendered[0].mText, L"Hello.");
        EXPECT_EQ(mRendered[1].mText, L"IDS_SHOWTIPS");
        for (const auto& text : mRendered) {
            EXPECT_EQ(text.mColor, Lumo::Color(112, 24, 0, c.alpha)) << c.scale;
        }
    }
    CloseNote();
}

TEST_F(HintDlgTest, NoteClosedDuringItsPopInLeavesNoAnimationBehind) {
    auto* note = new HintDlg(*mGame, LumoVector2(0, 0), L"Hello.");
    // The pulse is attached before the note is registered, so the note is mid-animation when
    // closed. After 0.25 s it still has affectors, and closing it must drop every one of them.
    mAnimations->AddPulse(note, 0.0f, 1.0f, 0.2f, 1.0f);
    mGame->RegisterDialog(note);
    mAnimations->Update(0.25f);
    EXPECT_TRUE(mAnimations->HasAffectors(note));
    CloseNote();
    EXPECT_EQ(mAnimations->GetCount(), 0u);
    // This update runs after the close, with no affector left to drive.
    mAnimations->Update(0.25f);
}

}  // namespace
