// A recording whose demo file cannot be written says so, once, instead of
// ending silently with nothing saved.
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "TempDir.h"

namespace {

TEST(DemoWriteFailureTest, ADemoThatCannotBeWrittenIsReportedOnStandardError) {
    LumoTest::TempDir home;
    home.UseAsHome();
    // The demo's folder is a plain file: no user, root included, can write there.
    LumoTest::WriteFile(home / "demos", "not a folder");
    const std::string path = (home / "demos" / "run.dmo").string();
    ::testing::internal::CaptureStderr();
    {
        LumoTest::TestApp app;
        app.mProductVersion = "1.00";
        app.mDemoFilePath = path;
        app.mRecordingDemo = true;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Warning: the recorded demo cannot be written to " + path),
              std::string::npos)
        << said;
}

}  // namespace
