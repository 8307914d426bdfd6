/*
 * These tests check how the application registers, finds, replaces, closes and waits on dialogs.
 * Each test hands heap-allocated CountedDialogs to a DialogApp, then checks their placement,
 * lookup by id, membership in the widget tree and the modal base widget. A closed or replaced
 * dialog is not destroyed at once. It is destroyed by ProcessDeferredDeletions or by the app's
 * destructor, and the fixture's mDeletions counter shows when that happens. The wait tests drive
 * RunUntilAnswered through ProcessStep, whose mOnStep hook acts on a chosen step number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

namespace {

using Log = std::vector<std::string>;

// Counts its deletion.
class CountedDialog : public Lumo::Dialog {
public:
    // Builds a dialog with both yes and no buttons, so mYesButton and mNoButton both exist. The
    // deletions pointer must outlive the dialog, which is why it points at the fixture's counter
    // rather than at anything the app owns.
    CountedDialog(int id, bool modal, int* deletions)
        : Dialog(nullptr, nullptr, id, modal, L"", L"", L"", BUTTONS_YES_NO),
          mDeletions(deletions) {}
    // Counting here lets a test tell deferred deletion apart from removal from the widget tree.
    ~CountedDialog() override { ++*mDeletions; }
    // Layout without system fonts.
    int HeightForWidth(int width) override { return width / 4; }
    int* mDeletions;
};

// Records the button ids the dialogs relay and the modal hooks; each step of
// the main loop may run an action instead of the real step.
class DialogApp : public LumoTest::TestApp {
public:
    // An 800 x 600 screen with an identity input mapping, so Click's widget coordinates reach the
    // widget manager unchanged.
    DialogApp() {
        mWidth = 800;
        mHeight = 600;
        mWidgetManager->SetInputMapping(0, 0, 800, 600, 0, 0, 800, 600);
    }
    void ButtonPressed(int id) override { mLog.push_back("pressed " + std::to_string(id)); }
    void ButtonReleased(int id) override { mLog.push_back("released " + std::to_string(id)); }
    void OnModalDialogOpened() override { mLog.push_back("modal opened"); }
    void OnModalDialogClosed() override { mLog.push_back("modal closed"); }
    // Counts steps from 1 and runs the hook with that number. Returning false once mShutdown is
    // set lets a waiting loop stop.
    bool ProcessStep(bool* updated) override {
        (void)updated;
        ++mSteps;
        if (mOnStep) {
            mOnStep(mSteps);
        }
        return !mShutdown;
    }
    // Moves, presses and releases 2 pixels inside the widget's top-left corner; the release is
    // what completes a button press.
    void Click(const Lumo::Widget* widget) {
        const Lumo::Rect rect = widget->GetRect();
        mWidgetManager->MouseMove(rect.mX + 2, rect.mY + 2);
        mWidgetManager->MouseDown(rect.mX + 2, rect.mY + 2, 1);
        mWidgetManager->MouseUp(rect.mX + 2, rect.mY + 2, 1);
    }
    Log mLog;
    int mSteps = 0;
    std::function<void(int)> mOnStep;
};

class DialogRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }
    LumoTest::TempDir mHome;
    int mDeletions = 0;
};

}  // namespace

// On an 800 x 600 screen a 400-wide dialog centres at x = 200, gets height 400 / 4 = 100, and sits
// at y = 600 / 5 = 120. Being non-modal, it leaves mBaseModalWidget null.
TEST_F(DialogRegistryTest, ADialogWithoutSizeIsCentredAtAFifthOfTheHeight) {
    DialogApp app;
    auto* dialog = new CountedDialog(3, false, &mDeletions);
    app.RegisterDialog(dialog);
    EXPECT_EQ(dialog->GetRect(), Lumo::Rect(200, 120, 400, 100));
    EXPECT_EQ(app.FindDialog(3), dialog);
    EXPECT_EQ(app.CountDialogs(), 1);
    EXPECT_TRUE(app.mWidgetManager->HasChild(dialog));
    EXPECT_EQ(app.mWidgetManager->mBaseModalWidget, nullptr);

    // A dialog that has a size keeps it.
    auto* placed = new CountedDialog(4, false, &mDeletions);
    // Giving the dialog a size before registering makes registration keep its rectangle as it is.
    placed->Resize(10, 20, 300, 90);
    app.RegisterDialog(placed);
    EXPECT_EQ(placed->GetRect(), Lumo::Rect(10, 20, 300, 90));
}

// The first dialog leaves the tree unanswered at once, but it is only destroyed when the deferred
// deletions run.
TEST_F(DialogRegistryTest, ASecondDialogUnderAnIdInUseReplacesTheFirst) {
    DialogApp app;
    auto* first = new CountedDialog(9, false, &mDeletions);
    auto* second = new CountedDialog(9, false, &mDeletions);
    app.RegisterDialog(first);
    app.RegisterDialog(second);
    EXPECT_EQ(app.CountDialogs(), 1);
    EXPECT_EQ(app.FindDialog(9), second);
    EXPECT_FALSE(app.mWidgetManager->HasChild(first));
    EXPECT_EQ(first->mResult, 0) << "closed unanswered";
    EXPECT_EQ(mDeletions, 0) << "deleted after the current update";
    app.ProcessDeferredDeletions();
    EXPECT_EQ(mDeletions, 1);

    // Registering the same dialog again changes nothing.
    app.RegisterDialog(second);
    app.ProcessDeferredDeletions();
    EXPECT_EQ(mDeletions, 1);
    EXPECT_EQ(app.FindDialog(9), second);
}

// Closing an unknown id reports false. A result the player already chose (Yes, 1000) survives the
// close.
TEST_F(DialogRegistryTest, ClosingAnswersFalseForUnknownIdsAndKeepsAnAnswer) {
    DialogApp app;
    EXPECT_FALSE(app.CloseDialogById(42));
    auto* dialog = new CountedDialog(12, false, &mDeletions);
    app.RegisterDialog(dialog);
    app.Click(dialog->mYesButton);
    EXPECT_EQ(dialog->mResult, 1000);
    EXPECT_TRUE(app.CloseDialogObject(dialog));
    EXPECT_EQ(dialog->mResult, 1000);
    EXPECT_EQ(app.CountDialogs(), 0);
    EXPECT_FALSE(app.CloseDialogById(12));
}

// With id 12, No relays 3012 and Yes relays 2012, each as a press followed by a release.
TEST_F(DialogRegistryTest, DialogButtonsArriveAsTheDialogIdPlus2000And3000) {
    DialogApp app;
    auto* dialog = new CountedDialog(12, false, &mDeletions);
    app.RegisterDialog(dialog);
    app.Click(dialog->mNoButton);
    app.Click(dialog->mYesButton);
    EXPECT_EQ(app.mLog, (Log{"pressed 3012", "released 3012", "pressed 2012", "released 2012"}));
}

// The widget below covers the screen. While the modal dialog is open, a hit at (5, 5), outside the
// dialog, finds nothing; after the close it finds that widget again.
TEST_F(DialogRegistryTest, AModalDialogHoldsThePointerUntilClosed) {
    DialogApp app;
    Lumo::Widget below;
    below.Resize(0, 0, 800, 600);
    app.mWidgetManager->AddChild(&below);
    auto* dialog = new CountedDialog(5, true, &mDeletions);
    app.RegisterDialog(dialog);
    EXPECT_EQ(app.mWidgetManager->mBaseModalWidget, dialog);
    EXPECT_EQ(app.mWidgetManager->HitTest(5, 5, nullptr, nullptr), nullptr);
    EXPECT_EQ(app.mLog, Log{"modal opened"});

    app.CloseDialogById(5);
    EXPECT_EQ(app.mLog, (Log{"modal opened", "modal closed"}));
    EXPECT_EQ(app.mWidgetManager->mBaseModalWidget, nullptr);
    EXPECT_TRUE(app.mWidgetManager->mModalStack.empty());
    EXPECT_EQ(app.mWidgetManager->HitTest(5, 5, nullptr, nullptr), &below);
    app.ProcessDeferredDeletions();
    // The widget below lives on the stack, so it must leave the manager before the test ends.
    app.mWidgetManager->RemoveChild(&below);
}

TEST_F(DialogRegistryTest, WaitingForAnAnswerRunsTheLoopUntilAButtonIsReleased) {
    DialogApp app;
    auto* dialog = new CountedDialog(6, true, &mDeletions);
    app.RegisterDialog(dialog);
    // Clicking No at the third step ends the wait with 1001 after exactly 3 steps. The dialog is
    // unregistered at once and destroyed later.
    app.mOnStep = [&](int step) {
        if (step == 3) {
            app.Click(dialog->mNoButton);
        }
    };
    EXPECT_EQ(dialog->RunUntilAnswered(true), 1001);
    EXPECT_EQ(app.mSteps, 3);
    EXPECT_EQ(app.CountDialogs(), 0);
    app.ProcessDeferredDeletions();
    EXPECT_EQ(mDeletions, 1);
}

TEST_F(DialogRegistryTest, WaitingEndsWhenTheDialogIsClosedAndDeletedMeanwhile) {
    DialogApp app;
    auto* dialog = new CountedDialog(6, true, &mDeletions);
    app.RegisterDialog(dialog);
    // Closing and deleting at step 2 makes the wait return 0 and stop at that step.
    app.mOnStep = [&](int step) {
        if (step == 2) {
            // As the game does on a release: close, and the step's deferred
            // deletions run before the wait looks again.
            app.CloseDialogById(6);
            app.ProcessDeferredDeletions();
        }
    };
    EXPECT_EQ(dialog->RunUntilAnswered(true), 0);
    EXPECT_EQ(mDeletions, 1);
    EXPECT_EQ(app.mSteps, 2);
}

TEST_F(DialogRegistryTest, WaitingEndsWhenTheApplicationShutsDown) {
    DialogApp app;
    auto* dialog = new CountedDialog(6, false, &mDeletions);
    app.RegisterDialog(dialog);
    app.mOnStep = [&](int step) {
        if (step == 4) {
            // A shutdown at step 4 ends a non-modal wait with kUnanswered and leaves the dialog
            // registered.
            app.mShutdown = true;
        }
    };
    EXPECT_EQ(dialog->RunUntilAnswered(false), Lumo::Dialog::kUnanswered);
    EXPECT_EQ(app.CountDialogs(), 1);
    app.mShutdown = false;
}

TEST_F(DialogRegistryTest, ReplaceDialogMakesTheDrawnDialogAndTheDestructorDeletesWhatIsLeft) {
    // The app is heap-allocated so that its destruction can be checked within the test. Only kept
    // is a CountedDialog, so deleting the app raises the count to exactly 1.
    auto* app = new DialogApp();
    auto* kept = new CountedDialog(1, true, &mDeletions);
    app->RegisterDialog(kept);
    // The dialog made here has no component image, an "OK" label on its yes button and width 400,
    // and it joins kept rather than replacing it.
    Lumo::Dialog* made = app->ReplaceDialog(2, false, L"Title", L"", L"", 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mId, 2);
    EXPECT_EQ(made->mComponentImage, nullptr);
    EXPECT_EQ(made->mYesButton->mLabel, L"OK");
    EXPECT_EQ(made->mWidth, 400);
    EXPECT_EQ(app->CountDialogs(), 2);
    delete app;
    EXPECT_EQ(mDeletions, 1);
}
