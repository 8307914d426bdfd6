// A broken font descriptor reaches the player as the application's fatal-error
// box: the real application object, with only the window system replaced by
// one that records its boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "app/WindowSystem.h"
#include "platform/dialogs/MessageBox.h"
#include "render/FontData.h"
#include "render/ImageFont.h"

namespace {

// One message box as the application asked for it.
struct Box {
    std::wstring text;
    std::wstring caption;
    unsigned type;
};

// Records each box instead of showing it and answers 1, so the test never waits on the screen.
class RecordingWindowSystem : public Lumo::WindowSystem {
public:
    void PumpMessages() override {}
    int ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                       unsigned type) override {
        mBoxes.push_back({text, caption, type});
        return 1;
    }
    std::vector<Box> mBoxes;
};

class DescriptorFatalBoxTest : public ::testing::Test {
protected:
    // The pointer is cleared in TearDown so mApp does not keep pointing at the recording window
    // system once the test ends.
    void SetUp() override { mApp.SetWindowSystem(&mWindows); }
    void TearDown() override { mApp.SetWindowSystem(nullptr); }

    // Loads the descriptor text as a font; answers whether it loaded.
    bool LoadFont(const std::string& descriptor) {
        // The box, if any, is raised while the ImageFont is being built. The font is gone once
        // this returns.
        LumoTest::WriteFile(Path(), descriptor);
        Lumo::ImageFont font(&mApp, Path());
        return font.GetFontData()->mInitialized;
    }
    std::string Path() const { return (mDir / "font.txt").string(); }
    // Widens each byte to one wide character, which matches only for paths made of single-byte
    // characters.
    std::wstring WidePath() const {
        const std::string path = Path();
        return std::wstring(path.begin(), path.end());
    }

    LumoTest::TempDir mDir;
    RecordingWindowSystem mWindows;
    Lumo::LumoAppBase mApp;
};

struct ErrorCase {
    const char* descriptor;
    const wchar_t* message;
};

// Each message names the path, then gives the reason, "on Line N:", a blank line and the failing
// statement as written. The cases cover a parser error, a command's own error, and an unknown
// command after a good statement on the same line.
TEST_F(DescriptorFatalBoxTest, ErrorsShowWithPathLineAndStatement) {
    const ErrorCase cases[] = {
        {"CreateLayer M;\n\nLayerSetAscent M (1",
         L"\r\nUnterminated List on Line 3:\r\n\r\nLayerSetAscent M (1"},
        {"CreateLayer M;\nLayerSetImageMap M ('a') ((0 0 1 1))",
         L"\r\nLayer image not set on Line 2:\r\n\r\nLayerSetImageMap M ('a') ((0 0 1 1))"},
        {"SetDefaultPointSize 10; Bogus 1", L"\r\nUnknown Command on Line 1:\r\n\r\nBogus 1"},
    };
    for (const ErrorCase& test : cases) {
        // The boxes are cleared before each case so exactly one box is counted per descriptor.
        mWindows.mBoxes.clear();
        EXPECT_FALSE(LoadFont(test.descriptor)) << test.descriptor;
        ASSERT_EQ(mWindows.mBoxes.size(), 1u) << test.descriptor;
        const Box& box = mWindows.mBoxes[0];
        EXPECT_EQ(box.text, L"Font Descriptor Error in " + WidePath() + test.message);
        EXPECT_EQ(box.caption, L"FATAL ERROR");
        EXPECT_EQ(box.type,
                  Lumo::Platform::MessageBoxType::IconError | Lumo::Platform::MessageBoxType::Ok);
    }
}

// A descriptor that loads must raise no box at all.
TEST_F(DescriptorFatalBoxTest, AGoodDescriptorShowsNothing) {
    EXPECT_TRUE(LoadFont("SetDefaultPointSize 10; CreateLayer M; LayerSetAscent M 3"));
    EXPECT_TRUE(mWindows.mBoxes.empty());
}

}  // namespace
