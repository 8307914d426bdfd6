// The developer keys: off until Ctrl+Alt+D, the screenshot with its
// numbering, the image dump, the overlays and the tunable values read from
// their file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DesktopTestSupport.h"
#include "TempDir.h"
#include "core/PathUtils.h"
#include "app/TunableValues.h"
#include "platform/window/VirtualKeys.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureLoader.h"
#include "widgets/WidgetManager.h"

namespace {

namespace fs = std::filesystem;
namespace VK = Lumo::Platform::VirtualKey;

// A headless application with a display on an offscreen output, its per-user
// folder in the test's folder.
class DevApp : public LumoTest::TestApp {
public:
    // Sends per-user files into the given folder, routes input to the recording target and sets up
    // an 800 x 600 32-bit display that OpenDisplay creates later.
    explicit DevApp(const fs::path& dataFolder) {
        Lumo::SetUserDataFolder(dataFolder.string() + "/");
        SetInputTarget(&mTarget);
        mWidth = 800;
        mHeight = 600;
        mColorDepth = 32;
    }
    ~DevApp() override { mWidgetManager->mImage = nullptr; }
    // The probe is filled in before InitDisplay so display setup sees a 32-bit desktop at 60 Hz.
    // RenewScreenImage then gives the widget manager the screen image the tests draw into.
    void OpenDisplay() {
        mDDInterface = new Lumo::DDInterface(this);
        mDDInterface->GetSystemProbe().desktopBits = 32;
        mDDInterface->GetSystemProbe().refreshRate = 60;
        ASSERT_EQ(InitDisplay(), 0);
        RenewScreenImage();
    }
    // Records each box as "caption: text" and answers 1, so tests can read what the developer keys
    // announced.
    int ShowMessageBox(const std::string& text, const std::string& caption,
                       unsigned type) override {
        (void)type;
        mBoxes.push_back(caption + ": " + text);
        return 1;
    }
    LumoTest::RecordingInputTarget mTarget;
    std::vector<std::string> mBoxes;
};

class DeveloperKeysTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }
    // Clears the per-user folder that DevApp set, so later tests stop writing into this test's
    // temporary folder.
    void TearDown() override { Lumo::SetUserDataFolder(""); }
    LumoTest::TempDir mHome;
};

TEST_F(DeveloperKeysTest, ScreenshotsContinueAfterTheHighestNumber) {
    DevApp app(mHome.Path());
    EXPECT_EQ(app.SaveScreenshot(), "");  // no display, no picture
    app.OpenDisplay();
    const fs::path folder = mHome.Path() / "_screenshots";
    fs::create_directories(folder);
    // The existing shots 7 and 3 leave a gap, but numbering continues after the highest, so the
    // next two are 8 and 9 and the gap is never filled.
    LumoTest::WriteFile(folder / "image7.png", "old");
    LumoTest::WriteFile(folder / "image3.png", "old");
    {
        Lumo::Graphics g(app.mWidgetManager->mImage);
        g.SetColor(Lumo::Color(200, 10, 20));
        g.FillRect(0, 0, 800, 600);
        g.SetColor(Lumo::Color(0, 0, 255));
        g.FillRect(5, 6, 1, 1);
    }
    const std::string first = app.SaveScreenshot();
    const std::string second = app.SaveScreenshot();
    EXPECT_EQ(fs::path(first), folder / "image8.png");
    EXPECT_EQ(fs::path(second), folder / "image9.png");
    auto picture = ImageLib::LoadPicture(first);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 800);
    ASSERT_EQ(picture->GetHeight(), 600);
    // The surface road's opaque fill scales each channel by 255/256.
    EXPECT_EQ(picture->GetPixels()[0], 0xFFC70913u);
    EXPECT_EQ(picture->GetPixels()[6 * 800 + 5], 0xFF0000FEu);
}

TEST_F(DeveloperKeysTest, ImageDumpListsImagesLargestFirst) {
    DevApp app(mHome.Path());
    // Even with no images the dump writes a page with a zero total, no image links, a totals row
    // and the closing tags.
    const std::string emptyPage = app.DumpImageList();
    ASSERT_FALSE(emptyPage.empty());
    const std::string empty = LumoTest::ReadFile(emptyPage);
    EXPECT_NE(empty.find("Total Image Allocation: 0 bytes<BR>"), std::string::npos);
    EXPECT_EQ(empty.find("<A HREF="), std::string::npos);
    EXPECT_NE(empty.find("<TR><TD>Totals</TD>"), std::string::npos);
    EXPECT_NE(empty.find("</TABLE></CENTER></BODY></HTML>"), std::string::npos);

    // Pixels are accessed on both images so each holds memory the dump can count: 10 * 10 * 4 =
    // 400 bytes and 100 * 50 * 4 = 20,000 bytes, 20,400 in all, printed with thousands separators.
    Lumo::MemoryImage small(&app);
    small.SetSize(10, 10);
    small.AccessPixels();
    Lumo::MemoryImage large(&app);
    large.SetSize(100, 50);
    large.mFilePath = "images\\large.png";
    large.AccessPixels()[0] = 0xFF112233u;
    // A stale file from an earlier dump goes with its folder.
    LumoTest::WriteFile(mHome.Path() / "_dump" / "stale.txt", "x");

    const std::string page = app.DumpImageList();
    ASSERT_FALSE(page.empty());
    const std::string html = LumoTest::ReadFile(page);
    EXPECT_NE(html.find("Total Image Allocation: 20,400 bytes<BR>"), std::string::npos);
    // The larger image must be listed first, and file numbering follows that order. img0000 is the
    // 100 x 50 image, whose first pixel is checked below, and thumb0001 belongs to the 10 x 10
    // one, still written 64 pixels wide.
    const size_t first = html.find("100 x 50<BR>20,000 bytes");
    const size_t second = html.find("10 x 10<BR>400 bytes");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_NE(html.find("<TD>mBits<BR>20,000</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD>images\\large.png</TD>"), std::string::npos);
    EXPECT_NE(html.find("<A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A>"),
              std::string::npos);
    const fs::path folder = mHome.Path() / "_dump";
    EXPECT_FALSE(fs::exists(folder / "stale.txt"));
    for (const char* name : {"img0000.png", "img0001.png", "thumb0000.jpg", "thumb0001.jpg"}) {
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
    auto full = ImageLib::LoadPicture((folder / "img0000.png").string());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetWidth(), 100);
    EXPECT_EQ(full->GetPixels()[0], 0xFF112233u);
    auto thumb = ImageLib::LoadPicture((folder / "thumb0001.jpg").string());
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetWidth(), 64);
}

TEST_F(DeveloperKeysTest, KeysActOnTheirState) {
    DevApp app(mHome.Path());
    app.OpenDisplay();
    struct Case {
        int key;
        bool shift, control;
        bool consumed;
    } cases[] = {
        {VK::F10, false, false, true},    {VK::F10, false, true, true},
        {VK::F10, true, false, true},     {VK::F1 + 2, false, false, false},
        {VK::F1 + 2, true, false, false}, {'Q', false, false, false},
    };
    for (const Case& c : cases) {
        // HandleDebugKey reads Shift and Control from the input target's key table, so each row
        // sets both before the call. F10 in every form is consumed, while F3, Shift+F3 and a plain
        // letter are passed on even when they change state.
        app.mTarget.mKeys[VK::Shift] = c.shift;
        app.mTarget.mKeys[VK::Control] = c.control;
        EXPECT_EQ(app.HandleDebugKey(c.key), c.consumed) << c.key;
    }
    // F10 stepped, Ctrl+F10 slowed time, Shift+F10 ran on again.
    EXPECT_EQ(app.mSingleStepMode, 0);
    EXPECT_EQ(app.mTimeScale, 0.25);
    // Ctrl+F10 switches the scale between 0.25 and 1.0, and plain F10 turns single stepping back
    // on.
    app.mTarget.mKeys[VK::Shift] = false;
    app.mTarget.mKeys[VK::Control] = true;
    app.HandleDebugKey(VK::F10);
    EXPECT_EQ(app.mTimeScale, 1.0);
    app.mTarget.mKeys[VK::Control] = false;
    app.HandleDebugKey(VK::F10);
    EXPECT_EQ(app.mSingleStepMode, 1);
    // F3 then Shift+F3: the overlay is on, showing the pointer position.
    EXPECT_TRUE(app.mShowOverlay);
    EXPECT_EQ(app.mOverlayKind, 1);

    // Shift+F8 switches 3D and says so.
    app.mTarget.mKeys[VK::Shift] = true;
    EXPECT_TRUE(app.HandleDebugKey(VK::F1 + 7));
    EXPECT_TRUE(app.Is3DEnabled());
    ASSERT_FALSE(app.mBoxes.empty());
    EXPECT_EQ(app.mBoxes.back(), "Mode Switch: 3D-Mode: ON");
    app.mTarget.mKeys[VK::Shift] = false;
    // Plain F8 then reports the state in a second box, whose text begins with the 3D state.
    EXPECT_TRUE(app.HandleDebugKey(VK::F1 + 7));
    EXPECT_EQ(app.mBoxes.back().rfind("Video Stats: 3D-Mode is On", 0), 0u);
}

TEST_F(DeveloperKeysTest, OverlayIsDrawnInTheBottomRightCorner) {
    DevApp app(mHome.Path());
    app.OpenDisplay();
    app.mShowOverlay = true;
    app.mOverlayKind = 1;
    app.mLastPointerX = 12;
    app.mLastPointerY = 34;
    {
        Lumo::Graphics g(app.mWidgetManager->mImage);
        g.SetColor(Lumo::Color(0, 200, 0));
        g.FillRect(0, 0, 800, 600);
    }
    app.mCursorChanged = true;
    ASSERT_TRUE(app.DrawFrame());
    ASSERT_NE(app.mOverlayImage, nullptr);
    // The box is 50 pixels wide with its bottom-right corner 10 pixels in from the screen's
    // corner. Its height is read from the overlay image after drawing, so the checks below follow
    // whatever the text needs.
    const int height = app.mOverlayImage->mHeight;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(app.mDDInterface->ReadScreen(pixels));
    // Masks off the alpha byte, so comparisons use colour only.
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 800 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(800 - 10 - 50, 600 - 10 - height), 0u);  // the box's black corner
    // The background fill went through the surface road: 200 * 255 / 256.
    EXPECT_EQ(at(800 - 10 - 51, 600 - 10 - height), 0x00C700u);
    EXPECT_EQ(at(800 - 9, 600 - 9), 0x00C700u);
    // The text "12,34", white (antialiased: grey at its edges) on black.
    int lit = 0;
    // Counts pixels inside the box whose red is above 0x40 and equal to their blue, which the
    // green background and the black box never are. More than 10 of them means text was drawn.
    for (int y = 600 - 10 - height; y < 590; ++y) {
        for (int x = 740; x < 790; ++x) {
            const uint32_t p = at(x, y);
            lit += (p >> 16) > 0x40 && (p >> 16) == (p & 0xFF) ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 10);
}

// On a real (dummy-driver) window: the keys do nothing until Ctrl+Alt+D.
TEST_F(DeveloperKeysTest, KeysAreInactiveUntilToggled) {
    // The working folder moves to the temporary home and comes back only after the inner block has
    // destroyed the application.
    const fs::path oldFolder = fs::current_path();
    fs::current_path(mHome.Path());
    {
        LumoTest::DesktopApp app;
        Lumo::SetUserDataFolder(mHome.Path().string() + "/");
        app.OpenMainWindow();
        app.PumpAll();
        app.mTarget.mLog.clear();
        const fs::path shots = mHome.Path() / "_screenshots";

        // With the keys off, F11 saves no screenshot, and its keydown 122 reaches the widgets.
        LumoTest::PushKey(app, SDLK_F11, KMOD_NONE);
        app.PumpAll();
        EXPECT_FALSE(fs::exists(shots / "image1.png"));
        EXPECT_NE(std::find(app.mTarget.mLog.begin(), app.mTarget.mLog.end(), "keydown 122"),
                  app.mTarget.mLog.end());

        // Ctrl, Alt and D are pressed with their modifier masks held and released in reverse
        // order, as a real chord would be.
        LumoTest::PushKey(app, SDLK_LCTRL, KMOD_LCTRL);
        LumoTest::PushKey(app, SDLK_LALT, KMOD_LCTRL | KMOD_LALT);
        LumoTest::PushKey(app, SDLK_d, KMOD_LCTRL | KMOD_LALT);
        LumoTest::PushKey(app, SDLK_d, KMOD_LCTRL | KMOD_LALT, false);
        LumoTest::PushKey(app, SDLK_LALT, KMOD_LCTRL, false);
        LumoTest::PushKey(app, SDLK_LCTRL, KMOD_NONE, false);
        app.PumpAll();
        EXPECT_TRUE(app.mDebugKeysEnabled);
        app.mTarget.mLog.clear();
        // Now F11 is consumed: image1.png is written, numbering from 1 in the empty folder, and
        // the keydown no longer reaches the widgets.
        LumoTest::PushKey(app, SDLK_F11, KMOD_NONE);
        app.PumpAll();
        EXPECT_TRUE(fs::exists(shots / "image1.png"));
        EXPECT_EQ(std::find(app.mTarget.mLog.begin(), app.mTarget.mLog.end(), "keydown 122"),
                  app.mTarget.mLog.end());
    }
    fs::current_path(oldFolder);
}

TEST(TunableValuesTest, ValuesOfEveryKindAndBadLinesReported) {
    Lumo::TunableValues table;
    // Names defined before parsing can stand as values, as TILE_SIZE does for Tile.
    table.DefineConstant("TILE_SIZE", 32);
    const std::string text =
        "// tunables\n"
        "Speed = 12\n"
        "Mask = 0xFF;\n"
        "Drop = -7\n"
        "Tile = TILE_SIZE\n"
        "Gravity = 9.81f\n"
        "Half = -.5\n"
        "Title = \"Fruit \\\"Garden\\\"\\n\" /* inline */\n"
        "Long = \\\n"
        "  42\n"
        "= 5\n"
        "Bad = 12abc\n"
        "Unknown = NO_SUCH_NAME\n"
        "Huge = 99999999999\n"
        "Open = \"never closed\n"
        "After = 3\n"
        "/* unclosed comment\n"
        "Lost = 1\n";
    std::vector<Lumo::TunableReport> reports;
    EXPECT_FALSE(table.ParseText(text, "tunables.txt", reports));
    Lumo::TunableValue value;
    // Each value keeps both forms. The integer is the double cut toward zero, so 9.81 gives 9 and
    // -0.5 gives 0, while Huge, beyond an int, gets 0 and keeps its double.
    struct Expect {
        const char* name;
        int asInt;
        double asDouble;
    } expected[] = {{"Speed", 12, 12.0}, {"Mask", 255, 255.0}, {"Drop", -7, -7.0},
                    {"Tile", 32, 32.0},  {"Gravity", 9, 9.81}, {"Half", 0, -0.5},
                    {"Long", 42, 42.0},  {"After", 3, 3.0},    {"Huge", 0, 99999999999.0}};
    for (const Expect& e : expected) {
        ASSERT_TRUE(table.Find(e.name, value)) << e.name;
        EXPECT_EQ(value.mInt, e.asInt) << e.name;
        EXPECT_DOUBLE_EQ(value.mDouble, e.asDouble) << e.name;
    }
    ASSERT_TRUE(table.Find("Title", value));
    EXPECT_EQ(value.mString, "Fruit \"Garden\"\n");
    for (const char* missing : {"Bad", "Unknown", "Open", "Lost"}) {
        EXPECT_FALSE(table.Find(missing, value)) << missing;
    }
    std::vector<std::string> texts;
    for (const auto& report : reports) {
        texts.push_back(report.mCaption + "|" + report.mText);
    }
    // Quote and comment errors are reported with a colon and a reason, the others with "Parsing
    // Error." after the line number.
    const std::vector<std::string> wanted = {
        "MODVAL ERROR|ERROR in tunables.txt on line 11.  Parsing Error.",
        "MODVAL ERROR|ERROR in tunables.txt on line 12.  Parsing Error.",
        "MODVAL ERROR|ERROR in tunables.txt on line 13.  Parsing Error.",
        "MODVAL ERROR|ERROR in tunables.txt on line 15: Error parsing quotes",
        "MODVAL ERROR|ERROR in tunables.txt on line 17: Error parsing c comment",
    };
    EXPECT_EQ(texts, wanted);
}

TEST(TunableValuesTest, GarbageNeverCrashes) {
    Lumo::TunableValues table;
    std::string noise;
    // The bytes are deterministic, so a crash here reproduces on every run. The shorter inputs
    // below stop in the middle of an escape, a number, a hex prefix or a comment.
    for (int i = 0; i < 4096; ++i) {
        noise.push_back(static_cast<char>((i * 7919 + 13) % 256));
    }
    std::vector<Lumo::TunableReport> reports;
    table.ParseText(noise, "noise", reports);
    table.ParseText("\\", "x", reports);
    table.ParseText("A = \"\\", "x", reports);
    table.ParseText("A = -", "x", reports);
    table.ParseText("A = 0x", "x", reports);
    table.ParseText("/*", "x", reports);
    table.ParseText("A=\"a\\q\"", "x", reports);
    Lumo::TunableValue value;
    // No input defines A, not even the last one, whose quoted string holds the escape \q.
    EXPECT_FALSE(table.Find("A", value));
}

TEST(TunableValuesTest, ReparseReadsTheFileWhenItChanged) {
    LumoTest::TempDir folder;
    Lumo::TunableValues table;
    const fs::path file = folder / "tunables.txt";
    table.SetFile(file.string());
    std::vector<Lumo::TunableReport> reports;
    // Before the file exists, Reparse fails with one error report, and GetInt falls back to the
    // default it is given.
    EXPECT_FALSE(table.Reparse(reports));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].mCaption, "MODVAL ERROR!");
    EXPECT_EQ(reports[0].mText, "ERROR: Unable to open " + file.string() + " for reparsing.");
    EXPECT_EQ(table.GetInt("Speed", 5), 5);

    LumoTest::WriteFile(file, "Speed = 7\n");
    table.Clear();
    EXPECT_EQ(table.GetInt("Speed", 5), 7);  // read on first use
    reports.clear();
    // The file has not changed since that read, so Reparse warns, lists the files it parsed and
    // returns false.
    EXPECT_FALSE(table.Reparse(reports));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].mCaption, "MODVAL WARNING!");
    EXPECT_EQ(reports[0].mText,
              "WARNING: No file changes detected.  Files parsed: \r\n  " + file.string());

    LumoTest::WriteFile(file, "Speed = 9\nName = \"x\"\n");
    // The modification time is moved two seconds ahead so the change is seen even if both writes
    // fall within the file system's timestamp resolution.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    reports.clear();
    EXPECT_TRUE(table.Reparse(reports));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(table.GetInt("Speed", 5), 9);
    EXPECT_EQ(table.GetString("Name", ""), "x");
}

}  // namespace
