// The world's error boxes: within a load each error shows once, and an error
// that comes again goes to the log, so one text repeated thousands of times
// holds the player at one box while every other failure of the load still
// shows its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorBoxRecorder.h"
#include "TextPatterns.h"
#include "data/DataLoad.h"
#include "world/toolkit/ErrorBox.h"

namespace {

using LumoTest::Occurrences;

// One DataLoadScope marks a single load. The first of 5000 identical texts shows a box and the
// other 4999 each go to stderr, which CaptureStderr collects. Distinct texts each get their own
// box, and a second copy of a text also adds only one log line.
TEST(ErrorBoxTest, ALoadShowsEachTextOnceAndLogsItsRepeats) {
    WorldTest::ErrorBoxRecorder recorder;
    testing::internal::CaptureStderr();
    {
        const Lumo::DataLoadScope load;
        for (int i = 0; i < 5000; ++i) {
            Lumo::ShowErrorBox("Tree left out.");
        }
        Lumo::ShowErrorBox("Couldn't open \"properties/images.xml\".");
        Lumo::ShowErrorBox("Failed in load images settings!");
        Lumo::ShowErrorBox("Failed in load images settings!");
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(recorder.boxes,
              (std::vector<std::string>{"Error: Tree left out.",
                                        "Error: Couldn't open \"properties/images.xml\".",
                                        "Error: Failed in load images settings!"}));
    // Counting the trailing newline matches whole log lines only.
    EXPECT_EQ(Occurrences(log, "Error: Tree left out.\n"), 4999);
    EXPECT_EQ(Occurrences(log, "Error: Failed in load images settings!\n"), 1);
}

// Only the first of 100 texts about the same subject shows ("Scene 0"). The second ShowLoadFullBox
// and the error about kLoadBoundSubject add no box, so the test expects them to count as already
// shown within this load.
TEST(ErrorBoxTest, ErrorsOfOneSubjectShowOnceWhateverTheirTexts) {
    WorldTest::ErrorBoxRecorder recorder;
    {
        const Lumo::DataLoadScope load;
        for (int i = 0; i < 100; ++i) {
            Lumo::ShowErrorBoxAbout("data/levels/a.lvl", "Scene " + std::to_string(i));
        }
        Lumo::ShowLoadFullBox("data/levels/one.lvl");
        Lumo::ShowLoadFullBox("data/levels/two.lvl");
        Lumo::ShowErrorBoxAbout(Lumo::kLoadBoundSubject, "The trees are left out.");
    }
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0], "Error: Scene 0");
    EXPECT_NE(recorder.boxes[1].find("\"data/levels/one.lvl\" is left out"), std::string::npos)
        << recorder.boxes[1];
}

// A new DataLoadScope starts with nothing shown, so each pass shows its text once. Outside any
// scope there is no suppression, and both "Outside." calls show.
TEST(ErrorBoxTest, EachLoadShowsItsOwnBoxesAndOutsideALoadEveryBoxShows) {
    WorldTest::ErrorBoxRecorder recorder;
    for (int load = 0; load < 2; ++load) {
        const Lumo::DataLoadScope scope;
        Lumo::ShowErrorBox("Failed in load trees xml file!");
        Lumo::ShowErrorBox("Failed in load trees xml file!");
    }
    Lumo::ShowErrorBox("Outside.");
    Lumo::ShowErrorBox("Outside.");
    EXPECT_EQ(recorder.boxes, (std::vector<std::string>{"Error: Failed in load trees xml file!",
                                                        "Error: Failed in load trees xml file!",
                                                        "Error: Outside.", "Error: Outside."}));
}

}  // namespace
