// What the play screen's start and a level's start read of the data files
// that name other files: each file once a load however often it is named,
// and one error box a load however much it refuses. The screen runs on the
// real application and file layer, in a copy of the sample set's data files
// with crafted ones in their place.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameScreenTestSupport.h"
#include "MeasuredRun.h"
#include "../../world/support/FileOpens.h"
#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "core/TextUtils.h"
#include "game/play/GameScreen.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/files/UserFolders.h"

namespace {

namespace fs = std::filesystem;

// The game application that records its message boxes instead of showing
// them, answering as a player who presses OK.
class BoxLog : public PlayScreenTest::SoundLog {
public:
    int ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption,
                           unsigned) override {
        boxes.push_back(Lumo::NarrowText(caption) + ": " + Lumo::NarrowText(text));
        return Lumo::Platform::DialogAnswer::Ok;
    }
    std::vector<std::string> boxes;
};

// The text repeated until it holds the bytes.
std::string Repeated(const std::string& text, size_t bytes) {
    std::string out;
    while (out.size() < bytes) {
        out += text;
    }
    return out;
}

// The sample set's resources lent to the application, and its world files
// (properties, level scenes, tree phases) copied to a folder of the test's
// own, where the play screen works: a test puts crafted files in place, then
// makes the screen.
class LevelFileReadsTest : public GameTest::SamplePlayScreenFixture<BoxLog> {
protected:
    void SetUp() override {
        SamplePlayScreenFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        mScreen.reset();
        const fs::path program = Lumo::Platform::ProgramFolder();
        for (const char* folder : {"properties", "data/levels", "data/trees"}) {
            fs::create_directories(mData / folder);
            fs::copy(program / folder, mData / folder, fs::copy_options::recursive);
        }
        fs::current_path(mData.Path());
    }
    void TearDown() override {
        mScreen.reset();
        fs::current_path(Lumo::Platform::ProgramFolder());
        SamplePlayScreenFixture::TearDown();
    }

    void MakeScreen() {
        mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
        mScreen->Resize(0, 0, 800, 600);
    }

    LumoTest::TempDir mData;
};

// A trees.xml that holds no tree kind was read again for every tree the
// group scenes place and every tree a level makes: 78 times at each level
// start with the sample levels, 18.6 s for a file of 1 MB. It is read once a
// load, and what it held kept until the next level start reads it again.
TEST_F(LevelFileReadsTest, ATreesFileWithoutKindsIsReadOnceALoad) {
    LumoTest::WriteFile(mData / "properties/trees.xml",
                        "<Trees>" + Repeated("<Note text=\"no tree here\"/>", 256 << 10) +
                            "</Trees>");
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
        [&] {
            MakeScreen();
            return mScreen->StartLevel(0) && mScreen->StartLevel(1);
        },
        std::chrono::seconds(2));
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.result);
    EXPECT_LT(run.peakBytes, size_t{64} << 20) << run.peakBytes;

    WorldTest::FileOpens opens({"properties"});
    MakeScreen();
    EXPECT_EQ(opens.Of("properties/trees.xml"), 1);
    for (const int level : {0, 1}) {
        opens.Clear();
        ASSERT_TRUE(mScreen->StartLevel(level));
        EXPECT_EQ(opens.Of("properties/trees.xml"), 1) << "level " << level;
    }
    EXPECT_TRUE(opens.Ok());
    EXPECT_TRUE(mApp.boxes.empty()) << mApp.boxes.front();
}

}  // namespace
