/*
 * Checks the new-upgrade notice: a letter picture that zooms in from nothing once the notice joins
 * the widget manager, an OK button that turns visible only on the 18th update, and the Answered
 * signal fired by a click. The fixture puts fake pictures into the shared ResCatalog statics,
 * places a 300 by 200 notice at 250,200, and connects Answered to a handler that logs the answer
 * and takes the notice off the manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DrawLog.h"
#include "GameWindowsTestSupport.h"
#include "catalog/ResCatalog.h"
#include "game/levelwindows/NewUpgradeDialog.h"
#include "render/Graphics.h"
#include "widgets/ButtonWidget.h"

namespace {

using Lumo::NewUpgradeDialog;
using Strings = std::vector<std::string>;

class NewUpgradeDialogTest : public GameWindowsTest::GameWindowsFixture {
protected:
    void SetUp() override {
        GameWindowsFixture::SetUp();
        // These catalogue pictures are process-wide statics, so they are set here and cleared
        // again in TearDown for every test.
        Lumo::ResCatalog::new_mail = mScreen.MakePicture("new_mail", 300, 200);
        Lumo::ResCatalog::button_green_norm = mScreen.MakePicture("button_green_norm", 120, 40);
        mNotice = std::make_unique<NewUpgradeDialog>(999);
        mNotice->Resize(250, 200, 300, 200);
        mNotice->Answered.Connect(
            [this](NewUpgradeDialog*, bool& answer) {
                mGame->mLog.push_back(answer ? "answer yes" : "answer no");
                // Removing the notice here is what lets the test check HasChild after a click and
                // then add the same notice again.
                mGame->mWidgetManager->RemoveChild(mNotice.get());
            },
            &mOwner);
    }
    void TearDown() override {
        // The notice is destroyed before the catalogue pictures are cleared, so it never outlives
        // the pictures it draws.
        mNotice.reset();
        Lumo::ResCatalog::new_mail = nullptr;
        Lumo::ResCatalog::button_green_norm = nullptr;
        GameWindowsFixture::TearDown();
    }
    Lumo::ButtonWidget& Ok() { return *mNotice->GetOkButton(); }
    Strings Drawn() {
        // Clearing the log first makes each call return only the lines of this one draw.
        mScreen.mLines.clear();
        Lumo::Graphics g(&mScreen);
        mNotice->Draw(g);
        return mScreen.mLines;
    }

    LumoTest::DrawLog mScreen{800, 600};
    // The owner that listens to the notice's answer.
    Lumo::Ext::EventListener mOwner;
    std::unique_ptr<NewUpgradeDialog> mNotice;
};

TEST_F(NewUpgradeDialogTest, TheLetterZoomsInAndItsOkButtonShowsOnThe18thUpdate) {
    mGame->mWidgetManager->AddChild(mNotice.get());
    // (W / 2 - w / 4, H - h - 10) inside the letter.
    EXPECT_EQ(Ok().mX, 120);
    EXPECT_EQ(Ok().mY, 150);
    EXPECT_FALSE(Ok().mVisible);
    Tick(10);
    // Ten single-precision steps lie just above 0.5, so the corner, cut
    // toward zero, lies one pixel left of and above the exact half.
    EXPECT_EQ(Drawn(), Strings{"new_mail 74 49 150 100"});
    Tick(7);
    EXPECT_FALSE(Ok().mVisible);
    Tick();
    EXPECT_TRUE(Ok().mVisible);
    Tick(2);
    // After 20 updates the letter already fills its full 300 by 200 at its own origin.
    EXPECT_EQ(Drawn(), Strings{"new_mail 0 0 300 200"});
    Tick(5);
    // By the 25th update the zoom has stopped at exactly 1.
    EXPECT_DOUBLE_EQ(mNotice->GetZoom(), 1.0);

    GameWindowsTest::Click(*mGame->mWidgetManager, Ok());
    // The press sound comes before the answer, so the click sound plays before the handler runs.
    EXPECT_EQ(mGame->mLog, (Strings{"sound press", "answer yes"}));
    EXPECT_FALSE(mGame->mWidgetManager->HasChild(mNotice.get()));

    // Shown again, it starts from nothing.
    mGame->mWidgetManager->AddChild(mNotice.get());
    // Adding the notice to the manager again resets both the zoom and the button, so the 18-update
    // wait starts over.
    EXPECT_EQ(mNotice->GetZoom(), 0.0);
    EXPECT_FALSE(Ok().mVisible);
    Tick(17);
    EXPECT_FALSE(Ok().mVisible);
    Tick();
    EXPECT_TRUE(Ok().mVisible);
}

}  // namespace
