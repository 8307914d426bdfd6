#include <gtest/gtest.h>

#include "TestFont.h"
#include "WidgetTestSupport.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/DialogListener.h"

using Lumo::Dialog;
using Lumo::WidgetManager;
using Log = std::vector<std::string>;

namespace {

// Logs each press and each release with the dialog id and the button id, in the order they arrive.
class RecordingDialogListener : public Lumo::DialogListener {
public:
    void DialogButtonPressed(int dialogId, int buttonId) override {
        mLog.push_back("pressed " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    void DialogButtonReleased(int dialogId, int buttonId) override {
        mLog.push_back("released " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    Log mLog;
};

// A dialog on test fonts, so its layout is known to the pixel.
struct DialogFixture : testing::Test {
    DialogFixture() { WidgetTest::SizeManager(manager); }

    std::unique_ptr<Dialog> Make(int mode, const std::wstring& footer = L"footer",
                                 Lumo::Image* buttonImage = nullptr) {
        // Every dialog built here has id 5, the header "Header" and no lines; only the button
        // picture, the footer and the button mode vary.
        auto dialog =
            std::make_unique<Dialog>(nullptr, buttonImage, 5, true, L"Header", L"", footer, mode);
        // All three fonts write into the fixture's rendered vector, so every text the dialog draws
        // lands in one record, in drawing order.
        WidgetTest::TestFont font(&rendered);
        dialog->SetHeaderFont(&font);
        dialog->SetLinesFont(&font);
        dialog->SetButtonFont(&font);
        dialog->mDialogListener = &listener;
        return dialog;
    }

    WidgetManager manager{nullptr};
    std::vector<WidgetTest::TestFont::Rendered> rendered;
    RecordingDialogListener listener;
};

}  // namespace

TEST_F(DialogFixture, ButtonModesMakeTheirButtons) {
    const struct {
        int mode;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {{1, L"YES", L"NO"},
                 {2, L"OK", L"CANCEL"},
                 {3, L"footer", nullptr},
                 {0, nullptr, nullptr},
                 {4, nullptr, nullptr}};
    // Mode 1 gives YES and NO, mode 2 gives OK and CANCEL, mode 3 gives a single button carrying
    // the footer, and modes 0 and 4 give none. In each case the first button is id 1000 and the
    // second 1001, and no dialog starts answered.
    for (const auto& c : cases) {
        auto dialog = Make(c.mode);
        ASSERT_EQ(dialog->mYesButton != nullptr, c.first != nullptr) << c.mode;
        ASSERT_EQ(dialog->mNoButton != nullptr, c.second != nullptr) << c.mode;
        if (c.first != nullptr) {
            EXPECT_EQ(dialog->mYesButton->mLabel, c.first);
            EXPECT_EQ(dialog->mYesButton->mId, 1000);
        }
        if (c.second != nullptr) {
            EXPECT_EQ(dialog->mNoButton->mLabel, c.second);
            EXPECT_EQ(dialog->mNoButton->mId, 1001);
        }
        EXPECT_EQ(dialog->mResult, Dialog::kUnanswered);
    }
}

TEST_F(DialogFixture, HeightForWidthCountsHeaderFooterAndButtons) {
    // 48 of insets, 16 header, 8 + 16 footer line, 8 + 24 + 8 buttons.
    EXPECT_EQ(Make(2)->HeightForWidth(400), 48 + 16 + 8 + 16 + 8 + 24 + 8);
    // One button labelled with an empty footer: no footer line.
    auto single = Make(3, L"");
    ASSERT_NE(single->mYesButton, nullptr);
    EXPECT_EQ(single->mYesButton->mLabel, L"");
    EXPECT_EQ(single->mNoButton, nullptr);
    EXPECT_EQ(single->HeightForWidth(400), 48 + 16 + 8 + 24 + 8);
    // Mode 0 keeps the footer line but adds no button row.
    EXPECT_EQ(Make(0)->HeightForWidth(400), 48 + 16 + 8 + 16);
}

TEST_F(DialogFixture, ButtonsArePlacedInTheDialogsParentCoordinates) {
    auto single = Make(3);
    single->Resize(200, 120, 400, 200);
    // The single button spans the content width, 400 - 48 = 352, from x 200 + 24. It sits 24 above
    // the bottom edge: y = 120 + 200 - 24 - 24 = 272.
    EXPECT_EQ(single->mYesButton->GetRect(), Lumo::Rect(224, 120 + 200 - 24 - 24, 352, 24));

    auto pair = Make(1);
    pair->Resize(200, 120, 400, 200);
    // (400 - 48 - 8) / 2 = 172 wide, 8 apart.
    EXPECT_EQ(pair->mYesButton->GetRect(), Lumo::Rect(224, 272, 172, 24));
    EXPECT_EQ(pair->mNoButton->GetRect(), Lumo::Rect(224 + 172 + 8, 272, 172, 24));
}

TEST_F(DialogFixture, ButtonsFollowTheDialogIntoAndOutOfTheTreeAndStayAboveIt) {
    auto dialog = Make(2);
    Lumo::Widget other;
    // Adding the dialog adds its two buttons with it, so the manager holds four children.
    manager.AddChild(dialog.get());
    manager.AddChild(&other);
    EXPECT_EQ(manager.mChildren.size(), 4u);
    EXPECT_EQ(dialog->mYesButton->mParent, &manager);
    // MoveToTop brings the buttons up with the dialog, No then Yes, so they stay drawn above it.
    manager.MoveToTop(dialog.get());
    const std::vector<Lumo::Widget*> order(manager.mChildren.begin(), manager.mChildren.end());
    EXPECT_EQ(order, (std::vector<Lumo::Widget*>{&other, dialog.get(), dialog->mNoButton,
                                                 dialog->mYesButton}));
    // Removal takes the buttons out too and clears their parent, leaving only other in the
    // manager.
    manager.RemoveChild(dialog.get());
    EXPECT_EQ(manager.mChildren.size(), 1u);
    EXPECT_EQ(dialog->mYesButton->mParent, nullptr);
}

TEST_F(DialogFixture, ButtonsAnswerThroughTheListenerAndSetTheResult) {
    auto dialog = Make(1);
    dialog->Resize(200, 120, 400, 200);
    manager.AddChild(dialog.get());
    const Lumo::Rect no = dialog->mNoButton->GetRect();
    manager.MouseMove(no.mX + 5, no.mY + 5);
    manager.MouseDown(no.mX + 5, no.mY + 5, 1);
    // The press alone only reaches the listener; the result is set on release, to that button's
    // id.
    EXPECT_EQ(dialog->mResult, Dialog::kUnanswered);
    manager.MouseUp(no.mX + 5, no.mY + 5, 1);
    EXPECT_EQ(dialog->mResult, 1001);
    EXPECT_EQ(listener.mLog, (Log{"pressed 5 1001", "released 5 1001"}));

    // Other button ids are not the dialog's.
    dialog->ButtonPressed(7);
    dialog->ButtonReleased(7);
    EXPECT_EQ(dialog->mResult, 1001);
    EXPECT_EQ(listener.mLog.size(), 2u);
}

TEST_F(DialogFixture, DraggingStopsEightPixelsBeyondTheEdgeAndKeepsTheGrabInside) {
    auto dialog = Make(0);
    dialog->Resize(20, 100, 400, 200);
    manager.AddChild(dialog.get());
    manager.MouseMove(30, 110);
    manager.MouseDown(30, 110, 1);
    // The press lands 10 pixels inside the left edge, so dragging to x 0 would put the dialog at
    // -10. It stops at -8, and the grab offset is cut to 8 so the pointer stays on the dialog.
    EXPECT_TRUE(dialog->mDragging);
    manager.MouseMove(0, 110);
    EXPECT_EQ(dialog->mX, -8);
    EXPECT_EQ(dialog->mDragMouseX, 8);
    // Further left, the dialog stays put and the offset stays at 8.
    manager.MouseMove(-50, 110);
    EXPECT_EQ(dialog->mX, -8);
    EXPECT_EQ(dialog->mDragMouseX, 8);
    // The far edges hold the same way.
    manager.MouseMove(2000, 2000);
    EXPECT_EQ(dialog->mX, 800 - 400 + 8);
    EXPECT_EQ(dialog->mY, 600 - 200 + 8);
    // At the far edges, the offset is held to 400 - 9 = 391 across and 200 - 9 = 191 down.
    EXPECT_EQ(dialog->mDragMouseX, 400 - 9);
    EXPECT_EQ(dialog->mDragMouseY, 200 - 9);
    manager.MouseUp(2000, 2000, 1);
    EXPECT_FALSE(dialog->mDragging);
    // A right press does not drag.
    manager.MouseMove(450, 450);
    manager.MouseDown(450, 450, -1);
    EXPECT_FALSE(dialog->mDragging);
}

TEST_F(DialogFixture, ButtonLabelColoursFollowTheButtonPicture) {
    auto plain = Make(2);
    EXPECT_EQ(plain->mYesButton->GetColor(0), Lumo::Color(0, 0, 0));
    EXPECT_EQ(plain->mNoButton->GetColor(1), Lumo::Color(0, 0, 0));
    WidgetTest::FillRecordingImage picture(30, 30);
    auto pictured = Make(2, L"footer", &picture);
    EXPECT_EQ(pictured->mYesButton->GetColor(0), Lumo::Color(255, 255, 255));
    // The pictured dialog's button height follows the 30-high picture.
    EXPECT_EQ(pictured->mButtonHeight, 30);
    // A new plain dialog is black again.
    EXPECT_EQ(Make(2)->mYesButton->GetColor(0), Lumo::Color(0, 0, 0));

    // Setting colour 4 on the dialog sets colour 1 of both its buttons.
    plain->SetColor(4, Lumo::Color(1, 2, 3));
    EXPECT_EQ(plain->mYesButton->GetColor(1), Lumo::Color(1, 2, 3));
    EXPECT_EQ(plain->mNoButton->GetColor(1), Lumo::Color(1, 2, 3));
}

TEST_F(DialogFixture, DrawnFrameHeaderAndFooter) {
    auto dialog = Make(3, L"Go");
    dialog->Resize(0, 0, 400, 200);
    manager.AddChild(dialog.get());
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    manager.RedrawDirty();
    ASSERT_FALSE(screen.mFills.empty());
    // Outline first, then the fill inside it and the shadow.
    bool sawFill = false;
    for (const auto& fill : screen.mFills) {
        // The fill sits 13 pixels inside each edge: 400 - 26 = 374 by 200 - 26 = 174.
        if (fill.mRect == Lumo::Rect(13, 13, 374, 174)) {
            sawFill = true;
            EXPECT_EQ(fill.mColor, Lumo::Color(80, 80, 80));
        }
    }
    EXPECT_TRUE(sawFill);
    ASSERT_FALSE(rendered.empty());
    // The header is centred at the baseline 24 + ascent.
    EXPECT_EQ(rendered[0].mText, L"Header");
    // "Header" is 6 x 8 = 48 pixels wide; centred across 400, it starts at x 176.
    EXPECT_EQ(rendered[0].mX, (400 - 48) / 2);
    EXPECT_EQ(rendered[0].mY, 24 + 12);
    EXPECT_EQ(rendered[0].mColor, Lumo::Color(255, 255, 255));
    // Mode 3 draws no footer line: only the button carries the footer text.
    for (const auto& text : rendered) {
        if (text.mText == L"Go") {
            // The button's label lies within 48 pixels of the dialog's bottom, where the button
            // row is.
            EXPECT_GE(text.mY, 200 - 48);
        }
    }
}

TEST_F(DialogFixture, LinesAreWrappedBelowTheHeaderInTheLinesColour) {
    // Built directly rather than through Make: no button picture, the lines "one two three", an
    // empty footer and mode 0.
    Dialog dialog(nullptr, nullptr, 5, false, L"Head", L"one two three", L"", 0);
    WidgetTest::TestFont font(&rendered);
    dialog.SetHeaderFont(&font);
    dialog.SetLinesFont(&font);
    // 48 of insets, 16 header, 10 after it, then the lines: "one two three"
    // (104 pixels) fits the 248 left at width 300 on one line and takes
    // three lines in the 48 left at width 100.
    EXPECT_EQ(dialog.HeightForWidth(300), 48 + 16 + 10 + 16);
    EXPECT_EQ(dialog.HeightForWidth(100), 48 + 16 + 10 + 48);
    dialog.Resize(0, 0, 300, 200);
    manager.AddChild(&dialog);
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    rendered.clear();
    manager.RedrawDirty();
    ASSERT_EQ(rendered.size(), 2u);
    EXPECT_EQ(rendered[0].mText, L"Head");
    EXPECT_EQ(rendered[1].mText, L"one two three");
    // The lines are drawn in yellow, while the header stays white.
    EXPECT_EQ(rendered[1].mColor, Lumo::Color(255, 255, 0));
    // Justification 0 centres the line in the 300 - 48 - 4 = 248 left.
    EXPECT_EQ(rendered[1].mX, 24 + 2 + (248 - 104) / 2);
    // The header's line, the space after it, then the lines' first baseline.
    EXPECT_EQ(rendered[1].mY, 24 + 16 + 10 + 12);
    manager.RemoveChild(&dialog);
}

TEST_F(DialogFixture, AFramePictureReplacesTheDrawnFrame) {
    WidgetTest::FillRecordingImage frame(60, 60);
    // The frame picture is 60 x 60, so each of its nine parts is 20 square.
    Dialog dialog(&frame, nullptr, 5, false, L"Head", L"", L"", 0);
    WidgetTest::TestFont font(&rendered);
    dialog.SetHeaderFont(&font);
    dialog.SetLinesFont(&font);
    // The insets act as left 5, top 6, right 7 and bottom 8, as the blit positions below show.
    dialog.mContentInsets = Lumo::Margins(5, 6, 7, 8);
    dialog.Resize(100, 50, 300, 200);
    manager.AddChild(&dialog);
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    manager.RedrawDirty();
    // With a frame picture nothing is filled; the frame is only blitted.
    EXPECT_TRUE(screen.mFills.empty());
    ASSERT_FALSE(screen.mBlits.empty());
    // A 3x3 box over the content box: its corner a third of the picture.
    EXPECT_EQ(screen.mBlits[0].mImage, &frame);
    EXPECT_EQ(screen.mBlits[0].mX, 100 + 5);
    EXPECT_EQ(screen.mBlits[0].mY, 50 + 6);
    EXPECT_EQ(screen.mBlits[0].mSource, Lumo::Rect(0, 0, 20, 20));
    // The last corner ends at the content box's far corner.
    bool sawFarCorner = false;
    for (const auto& blit : screen.mBlits) {
        if (blit.mSource == Lumo::Rect(40, 40, 20, 20)) {
            sawFarCorner = true;
            EXPECT_EQ(blit.mX, 100 + 300 - 7 - 20);
            EXPECT_EQ(blit.mY, 50 + 200 - 8 - 20);
        }
    }
    EXPECT_TRUE(sawFarCorner);
    // The header starts below both insets.
    ASSERT_FALSE(rendered.empty());
    // The header's 24-pixel inset plus the top content inset of 6, then the ascent of 12.
    EXPECT_EQ(rendered[0].mY, 50 + 24 + 6 + 12);
    manager.RemoveChild(&dialog);
}

// A listener overrides only what it wants to hear; the other operation keeps
// its empty default.
TEST_F(DialogFixture, AListenerHearsOnlyWhatItOverrides) {
    // Overrides only the release, so the press goes to the base class's empty default.
    struct ReleasesOnly : Lumo::DialogListener {
        void DialogButtonReleased(int dialogId, int buttonId) override {
            mReleased.push_back(std::to_string(dialogId) + " " + std::to_string(buttonId));
        }
        Log mReleased;
    } releasesOnly;
    auto dialog = Make(2);
    dialog->mDialogListener = &releasesOnly;
    dialog->ButtonPressed(1001);
    dialog->ButtonReleased(1001);
    EXPECT_EQ(releasesOnly.mReleased, Log{"5 1001"});
    EXPECT_EQ(dialog->mResult, 1001);

    // A bare DialogListener hears nothing, yet the release still sets the result.
    Lumo::DialogListener silent;
    dialog->mDialogListener = &silent;
    dialog->ButtonPressed(1000);
    dialog->ButtonReleased(1000);
    EXPECT_EQ(dialog->mResult, 1000);
}
