// A recording keeps the display mode of every display the run sets up: at
// start, after Alt+Enter and after a recovery from a lost display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "TempDir.h"
#include "app/DemoStream.h"
#include "platform/display/RenderDevice.h"
#include "render/DDInterface.h"

namespace {

namespace DemoCode = Lumo::DemoCode;

// Going by the expectations below, windowed is 1 in a window and 0 in full screen, and refreshRate
// is the recorded single byte.
struct DisplayModeRecord {
    int windowed;
    int refreshRate;
    bool operator==(const DisplayModeRecord& other) const {
        return windowed == other.windowed && refreshRate == other.refreshRate;
    }
};

// Walks a recorded stream record by record and collects the display modes;
// every other record's payload is passed over by its known layout.
std::vector<DisplayModeRecord> DisplayModesIn(const Lumo::Buffer& recorded) {
    Lumo::DemoStream demo;
    // The recording's bytes are copied into the stream. Every read through s advances it, so each
    // payload must be consumed exactly.
    demo.Load(std::vector<uint8_t>(recorded.GetData(), recorded.GetData() + recorded.GetDataLen()));
    Lumo::Buffer& s = demo.Stream();
    std::vector<DisplayModeRecord> modes;
    // The limit of 100000 updates bounds the walk if the stream never reports itself exhausted.
    // Each pass reads every record stamped with that update.
    for (int update = 0; update < 100000 && !demo.Exhausted(); ++update) {
        while (demo.ReadRecordHeader(update)) {
            demo.ConsumeRecord();
            const int code = demo.HeaderCode();
            // Short records carry 12 payload bits for a short pointer move and 4 for any other
            // code.
            if (demo.HeaderIsShort()) {
                s.ReadBits(code == DemoCode::ShortPointerMove ? 12 : 4);
                continue;
            }
            // Each payload is skipped at its exact width; skipping one bit too many or too few
            // would misread every later header.
            switch (code) {
                case DemoCode::PointerMoveAbsolute:
                    s.ReadBits(24);
                    break;
                case DemoCode::Activation:
                    s.ReadBits(1);
                    break;
                case DemoCode::SizeChange:
                case DemoCode::KeyDown:
                case DemoCode::KeyUp:
                case DemoCode::MouseWheel:
                    s.ReadBits(8);
                    break;
                case DemoCode::Character:
                    // A flag bit chooses between a 16-bit and an 8-bit character.
                    s.ReadBits(s.ReadBits(1) != 0 ? 16 : 8);
                    break;
                case DemoCode::SettingRead:
                    // A set flag means a value follows: 32 bits, then a 32-bit length, then that
                    // many bytes.
                    if (s.ReadBits(1) != 0) {
                        s.ReadBits(32);
                        const uint32_t length = s.ReadBits(32);
                        for (uint32_t i = 0; i < length; ++i) {
                            s.ReadBits(8);
                        }
                    }
                    break;
                case DemoCode::SettingWrite:
                    s.ReadBits(1);
                    break;
                case DemoCode::ByteBlock: {
                    std::vector<uint8_t> bytes;
                    demo.ReadByteBlock(bytes);
                    break;
                }
                case DemoCode::DisplayMode: {
                    // A display-mode payload is two bytes: the windowed flag, then the refresh
                    // rate.
                    const int windowed = s.ReadByte();
                    const int refreshRate = s.ReadByte();
                    modes.push_back({windowed, refreshRate});
                    break;
                }
                // Any other code has no payload here, so nothing is read.
                default:
                    break;
            }
        }
    }
    return modes;
}

class DisplayModeRecordTest : public ::testing::Test {
protected:
    // The temporary folder serves as both home and working folder for the run; TearDown restores
    // the old working folder.
    void SetUp() override {
        mHome.UseAsHome();
        mOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(mHome.Path());
    }
    void TearDown() override { std::filesystem::current_path(mOldFolder); }

    LumoTest::TempDir mHome;
    std::filesystem::path mOldFolder;
};

TEST_F(DisplayModeRecordTest, EveryDisplayInitialisationIsRecorded) {
    LumoTest::DesktopApp app;
    app.mRecordingDemo = true;
    app.OpenMainWindow();
    ASSERT_NE(app.mMainWindow, nullptr);
    app.PumpAll();
    // Only the low byte is recorded, so the expectation masks the rate the same way: 60 stays 60,
    // while 300 would become 44.
    const int rate = app.mDDInterface->mRefreshRate & 0xFF;
    EXPECT_EQ(DisplayModesIn(app.mDemo.Stream()), (std::vector<DisplayModeRecord>{{1, rate}}));

    // Alt+Enter twice: full screen, then windowed again.
    LumoTest::PushKey(app, SDLK_RETURN, KMOD_LALT);
    app.PumpAll();
    ASSERT_FALSE(app.mIsWindowed);
    LumoTest::PushKey(app, SDLK_RETURN, KMOD_LALT);
    app.PumpAll();
    ASSERT_TRUE(app.mIsWindowed);

    // A lost display is set up again by the next present.
    app.mDDInterface->GetRenderDevice()->MarkLost();
    // The present after the loss sets the display up again, which records a fourth mode, windowed
    // once more.
    app.PresentScreen(nullptr);
    ASSERT_TRUE(app.mDisplayLost);

    // The four records are the opening, full screen, windowed again and the recovery.
    EXPECT_EQ(DisplayModesIn(app.mDemo.Stream()),
              (std::vector<DisplayModeRecord>{{1, rate}, {0, rate}, {1, rate}, {1, rate}}));
    app.mRecordingDemo = false;
}

}  // namespace
