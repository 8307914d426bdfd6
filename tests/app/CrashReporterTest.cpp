#include <gtest/gtest.h>

#include <SDL_events.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_stdinc.h>
#include <SDL_video.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "LocalHttpServer.h"
#include "MappedWindows.h"
#include "TempDir.h"
#include "X11Tests.h"
#include "XwdPicture.h"
#include "app/CrashHandler.h"
#include "app/CrashReporter.h"
#include "app/CrashReporterApp.h"
#include "app/CrashTextField.h"
#include "app/HTTPTransfer.h"
#include "app/ReportHost.h"
#include "core/TextUtils.h"
#include "platform/files/UserFolders.h"
#include "platform/window/Window.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

namespace {

const char kSampleReport[] =
    "Exception: Access Violation (code 0xc0000005) at address 0000000000401000 in thread 1F\r\n"
    "Module: fenwold\r\nLogical Address: 0001:00000010\r\n\r\nProduct: Fenwold\r\n";
const char kSampleTitle[] = "Exception at 0001:00000010";

bool ReportContains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using LumoTest::X11TestWanted;

// Waits for something another thread or process does; the limit, what a
// slow machine needs and stretched as the build runs, only ends a test that
// would otherwise hang.
bool WaitFor(const std::function<bool()>& done, const std::function<void()>& between,
             std::chrono::milliseconds bound = std::chrono::seconds(60)) {
    const auto limit = std::chrono::steady_clock::now() + LumoTest::StretchedBound(bound);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        between();
    }
    return true;
}

// The reporter with a player: each window's answer is given by pushing the
// mouse and key events a player would make.
class ScriptedReporter : public Lumo::CrashReporterApp {
public:
    void OnReporterWindowShown(const std::string& title) override {
        mShown.push_back(title);
        if (mPlayer) {
            mPlayer(title);
        }
        // A player stopped by a failed check answers nothing: the reporter
        // quits instead of waiting for a click that will never come.
        if (::testing::Test::HasFatalFailure()) {
            Quit();
        }
    }

    void Click(const Lumo::Widget* widget) {
        ASSERT_NE(widget, nullptr);
        ClickAt(widget->mX + widget->mWidth / 2, widget->mY + widget->mHeight / 2);
    }

    void ClickAt(int x, int y) {
        // On a real X server the pointer itself goes there first: a new
        // window (the progress window) has the pointer only once it is moved
        // in, and the pointer check would take the click's press away.
        if (X11TestWanted()) {
            SDL_Window* window = SDL_GetWindowFromID(mMainWindow->Handle());
            if (window != nullptr && !mMainWindow->IsPointerInside()) {
                SDL_WarpMouseInWindow(window, x, y);
                WaitFor([this] { return mMainWindow->IsPointerInside(); },
                        [this] { ProcessStep(nullptr); });
            }
        }
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = mMainWindow->Handle();
        motion.motion.x = x;
        motion.motion.y = y;
        SDL_PushEvent(&motion);
        for (bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = mMainWindow->Handle();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
        }
    }

    void PressKey(SDL_Keycode key) {
        for (bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = mMainWindow->Handle();
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            SDL_PushEvent(&event);
        }
    }

    void TurnWheel(int notches) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = mMainWindow->Handle();
        event.wheel.y = notches;
        SDL_PushEvent(&event);
    }

    void Type(const std::string& text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = mMainWindow->Handle();
        SDL_strlcpy(event.text.text, text.c_str(), sizeof(event.text.text));
        SDL_PushEvent(&event);
    }

    bool StepUntil(const std::function<bool()>& done) {
        return WaitFor(done, [this] { ProcessStep(nullptr); });
    }

    // The boxes over the progress window are answered by the player too.
    int ShowProgressBox(const Lumo::Platform::ButtonBoxRequest& box) override {
        mBoxes.push_back(box);
        mBoxWindowSize = {mMainWindow->ClientWidth(), mMainWindow->ClientHeight()};
        if (mBoxAnswers.empty()) {
            return Lumo::Platform::DialogAnswer::Cancel;
        }
        const int answer = mBoxAnswers.front();
        mBoxAnswers.erase(mBoxAnswers.begin());
        return answer;
    }

    std::vector<std::string> mShown;
    std::function<void(const std::string&)> mPlayer;
    std::vector<Lumo::Platform::ButtonBoxRequest> mBoxes;
    std::pair<int, int> mBoxWindowSize;
    // Answered in turn; Cancel once they are used up.
    std::vector<int> mBoxAnswers;
};

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lumo::CrashHandler::sHasAttachment = false;
        // The windows' pictures are read back from the X server only when the
        // windows are really there.
        if (X11TestWanted()) {
            const char* driver = std::getenv("SDL_VIDEODRIVER");
            mVideoDriverBefore = driver != nullptr ? driver : "";
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        mReporter.StartUp();
        ASSERT_NE(mReporter.mMainWindow, nullptr);
    }
    void TearDown() override {
        Lumo::SetReportHost("");
        Lumo::CrashReportTransfer().Reset();
        // Later tests of the program run as their caller set them up.
        if (!mVideoDriverBefore.empty()) {
            setenv("SDL_VIDEODRIVER", mVideoDriverBefore.c_str(), 1);
        }
    }

    std::string mVideoDriverBefore;
    LumoTest::TempDir mFolder;
    ScriptedReporter mReporter;
};

TEST_F(CrashReporterTest, TypedTextIsSentAndAbortStopsTheUpload) {
    // A server that takes the report and never answers: the upload runs until
    // the player aborts it.
    LumoTest::LocalHttpServer server("", true);
    Lumo::SetReportHost(server.HostSetting());
    size_t detailsColours = 0;
    mReporter.mPlayer = [&](const std::string& title) {
        Lumo::Dialog* dialog = mReporter.CurrentDialog();
        if (title == "Fatal Error!") {
            EXPECT_EQ(dialog->mYesButton->mLabel, L"Send Report");
            EXPECT_EQ(dialog->mNoButton->mLabel, L"Close Now");
            EXPECT_EQ(dialog->mYesButton->GetRect(), Lumo::Rect(8, 268, 188, 24));
            EXPECT_EQ(dialog->mNoButton->GetRect(), Lumo::Rect(204, 268, 188, 24));
            mReporter.Click(dialog->mYesButton);
        } else if (title == "Error Details") {
            Lumo::CrashTextField* field = mReporter.TextField();
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetRect(), Lumo::Rect(8, 92, 384, 168));
            EXPECT_EQ(dialog->mDialogHeader, Lumo::WidenText(Lumo::kDetailsWindowHeader));
            mReporter.Type("I was picking apples");
            mReporter.PressKey(SDLK_RETURN);
            mReporter.Type("then it closed");
            ASSERT_TRUE(mReporter.StepUntil(
                [&] { return field->GetText() == L"I was picking apples\nthen it closed"; }));
            const int drawsBefore = mReporter.mDrawCount;
            ASSERT_TRUE(mReporter.StepUntil([&] { return mReporter.mDrawCount > drawsBefore; }));
            // What the player sees, as the X server shows it: the window
            // this process has mapped under that caption now.
            if (X11TestWanted()) {
                const std::vector<std::string> shown =
                    LumoTest::MappedWindows(getpid(), "^Error Details$");
                ASSERT_EQ(shown.size(), 1u);
                const std::string shot = (mFolder / "details.xwd").string();
                const std::string command = "xwd -silent -id " + shown[0] + " -out '" + shot + "'";
                ASSERT_EQ(LumoTest::RunCommand(command), 0);
                detailsColours = LumoTest::CountXwdColours(LumoTest::ReadFile(shot));
            }
            mReporter.Click(dialog->mYesButton);
        } else if (title == "Submitting Report") {
            // A window of its own: the one-line text and "Abort" below it.
            EXPECT_EQ(mReporter.mMainWindow->ClientWidth(), 240);
            EXPECT_EQ(mReporter.mMainWindow->ClientHeight(), 64);
            EXPECT_EQ(dialog->GetRect(), Lumo::Rect(0, 0, 240, 64));
            EXPECT_EQ(dialog->mDialogLines.rfind(L"Please Wait", 0), 0u);
            EXPECT_EQ(dialog->mYesButton->mLabel, L"Abort");
            EXPECT_EQ(dialog->mYesButton->GetRect(), Lumo::Rect(72, 36, 96, 22));
            EXPECT_EQ(mReporter.TextField(), nullptr);
            ASSERT_TRUE(mReporter.StepUntil([&] { return server.Answered(); }));
            mReporter.Click(dialog->mYesButton);
        }
    };

    Lumo::RunCrashWindows(mReporter, kSampleReport, kSampleTitle);

    EXPECT_EQ(mReporter.mShown,
              (std::vector<std::string>{"Fatal Error!", "Error Details", "Submitting Report"}));
    if (X11TestWanted()) {
        // The frame, the field, the text and the buttons: far more than a
        // cleared window.
        EXPECT_GE(detailsColours, 4u);
    }
    const std::string request = server.Request();
    EXPECT_TRUE(ReportContains(request,
                               "name=\"usertext\"\r\n\r\nI was picking apples\r\nthen it "
                               "closed\r\n"))
        << request;
    EXPECT_TRUE(ReportContains(request, "name=\"errortitle\"\r\n\r\n" + std::string(kSampleTitle)));
    EXPECT_EQ(Lumo::CrashReportTransfer().GetResultCode(), Lumo::HTTPTransfer::kAborted);
}

TEST_F(CrashReporterTest, TypedCharactersWithoutAByteAreSentAsQuestionMarks) {
    LumoTest::LocalHttpServer server("", true);
    Lumo::SetReportHost(server.HostSetting());
    mReporter.mPlayer = [&](const std::string& title) {
        Lumo::Dialog* dialog = mReporter.CurrentDialog();
        if (title == "Error Details") {
            Lumo::CrashTextField* field = mReporter.TextField();
            ASSERT_NE(field, nullptr);
            mReporter.Type("\xC3\x84pfel f\xC3\xBCr 5 \xE2\x82\xAC fielen");
            ASSERT_TRUE(mReporter.StepUntil([&] { return field->GetText().size() == 20; }));
        } else if (title == "Submitting Report") {
            ASSERT_TRUE(mReporter.StepUntil([&] { return server.Answered(); }));
        }
        mReporter.Click(dialog->mYesButton);
    };

    Lumo::RunCrashWindows(mReporter, kSampleReport, kSampleTitle);

    const std::string request = server.Request();
    EXPECT_TRUE(ReportContains(request, "name=\"usertext\"\r\n\r\n\xC4pfel f\xFCr 5 ? fielen\r\n"))
        << request;
}

TEST_F(CrashReporterTest, WithoutAReportHostOnlyCloseNowIsOffered) {
    Lumo::SetReportHost("");
    mReporter.mPlayer = [&](const std::string& title) {
        Lumo::Dialog* dialog = mReporter.CurrentDialog();
        ASSERT_EQ(title, "Fatal Error!");
        EXPECT_EQ(dialog->mNoButton, nullptr);
        EXPECT_EQ(dialog->mYesButton->mLabel, L"Close Now");
        EXPECT_EQ(dialog->mYesButton->GetRect(), Lumo::Rect(8, 268, 384, 24));
        mReporter.Click(dialog->mYesButton);
    };
    Lumo::RunCrashWindows(mReporter, kSampleReport, kSampleTitle);
    EXPECT_EQ(mReporter.mShown, std::vector<std::string>{"Fatal Error!"});
    EXPECT_EQ(Lumo::CrashReportTransfer().GetResultCode(), Lumo::HTTPTransfer::kIdle);
}

// A report far longer than the window: all of it is in the field, which the
// player scrolls with the wheel and the scroll bar.
TEST_F(CrashReporterTest, TheCrashWindowHoldsTheWholeReportAndScrolls) {
    Lumo::SetReportHost("");
    std::string report;
    for (int line = 1; line <= 60; ++line) {
        report += "Frame " + std::to_string(line) + "\r\n";
    }
    mReporter.mPlayer = [&](const std::string& title) {
        ASSERT_EQ(title, "Fatal Error!");
        Lumo::CrashTextField* field = mReporter.TextField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetRect(), Lumo::Rect(8, 92, 384, 168));
        EXPECT_EQ(Lumo::NarrowText(field->GetTextWithCrLf()), report);
        EXPECT_EQ(field->LineText(0), L"Frame 1");
        EXPECT_EQ(field->FirstVisibleLine(), 0);
        const int pageEnd = field->VisibleLineCount();
        ASSERT_LT(pageEnd, 60);

        mReporter.TurnWheel(-1);
        ASSERT_TRUE(mReporter.StepUntil(
            [&] { return field->FirstVisibleLine() == Lumo::CrashTextField::kWheelLines; }));
        // Below the thumb, the track pages down.
        const Lumo::Rect thumb = field->ThumbRect();
        mReporter.ClickAt(field->mX + thumb.mX + thumb.mWidth / 2,
                          field->mY + field->mHeight - Lumo::CrashTextField::kScrollBarWidth - 2);
        ASSERT_TRUE(mReporter.StepUntil([&] {
            return field->FirstVisibleLine() == Lumo::CrashTextField::kWheelLines + pageEnd;
        }));
        mReporter.Click(mReporter.CurrentDialog()->mYesButton);
    };
    Lumo::RunCrashWindows(mReporter, report, kSampleTitle);
    EXPECT_EQ(mReporter.mShown, std::vector<std::string>{"Fatal Error!"});
}

TEST_F(CrashReporterTest, AFailedUploadOffersRetryAndCancelEnds) {
    int port = 0;
    {
        // A port that was just free: nothing listens there any more.
        LumoTest::LocalHttpServer closed("");
        port = closed.Port();
    }
    Lumo::SetReportHost("127.0.0.1:" + std::to_string(port));
    mReporter.mPlayer = [&](const std::string& title) {
        Lumo::Dialog* dialog = mReporter.CurrentDialog();
        if (title == "Fatal Error!" || title == "Error Details") {
            mReporter.Click(dialog->mYesButton);
        }
    };
    Lumo::RunCrashWindows(mReporter, kSampleReport, kSampleTitle);
    EXPECT_EQ(mReporter.mShown,
              (std::vector<std::string>{"Fatal Error!", "Error Details", "Submitting Report"}));
    // "Connection Failed" is a box over the progress window, which stays.
    ASSERT_EQ(mReporter.mBoxes.size(), 1u);
    const Lumo::Platform::ButtonBoxRequest& box = mReporter.mBoxes[0];
    EXPECT_EQ(box.caption, "Connection Failed");
    EXPECT_EQ(box.text, "Failed to connect to server.");
    EXPECT_EQ(box.owner, mReporter.mMainWindow->Handle());
    ASSERT_EQ(box.buttons.size(), 2u);
    EXPECT_EQ(box.buttons[0].label, "Retry");
    EXPECT_EQ(box.buttons[1].label, "Cancel");
    EXPECT_EQ(mReporter.mBoxWindowSize, std::make_pair(240, 64));
}

// Retry in the box posts the report once more from the same progress window;
// Cancel then ends.
TEST_F(CrashReporterTest, RetryPostsTheReportAgainFromTheProgressWindow) {
    int port = 0;
    {
        LumoTest::LocalHttpServer closed("");
        port = closed.Port();
    }
    Lumo::SetReportHost("127.0.0.1:" + std::to_string(port));
    mReporter.mPlayer = [&](const std::string& title) {
        if (title == "Fatal Error!" || title == "Error Details") {
            mReporter.Click(mReporter.CurrentDialog()->mYesButton);
        }
    };
    mReporter.mBoxAnswers = {Lumo::Platform::DialogAnswer::Retry};
    Lumo::RunCrashWindows(mReporter, kSampleReport, kSampleTitle);
    EXPECT_EQ(mReporter.mShown,
              (std::vector<std::string>{"Fatal Error!", "Error Details", "Submitting Report"}));
    ASSERT_EQ(mReporter.mBoxes.size(), 2u);
    EXPECT_EQ(mReporter.mBoxes[1].caption, "Connection Failed");
    EXPECT_EQ(mReporter.mBoxWindowSize, std::make_pair(240, 64));
}

// Only a reporter that never showed leaves the report to the crashed
// process's system box; one the player closed, or one a signal ended, ends the
// crash handling, so nothing waits for a player who has already answered.
TEST(CrashReporterLaunchTest, TheSystemBoxFollowsOnlyAReporterThatNeverShowed) {
    using End = Lumo::Platform::ProgramRun::End;
    struct Case {
        End end;
        int code;
        bool tookOver;
    };
    const Case cases[] = {
        {End::NotStarted, 0, false},     {End::Exited, Lumo::kCrashReporterNoWindowExitCode, false},
        {End::Exited, 0, true},          {End::Exited, 1, true},
        {End::Exited, -1, true},         {End::Signalled, SIGTERM, true},
        {End::Signalled, SIGKILL, true}, {End::Signalled, SIGSEGV, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lumo::ReporterTookOver(Lumo::Platform::ProgramRun{c.end, c.code}), c.tookOver)
            << static_cast<int>(c.end) << " " << c.code;
    }
}

TEST(CrashReporterArgumentsTest, OnlyTheFullArgumentListIsTaken) {
    Lumo::CrashReporterArguments parsed;
    std::string error;
    EXPECT_TRUE(Lumo::ParseCrashReporterArguments(
        {"-crashreport", "/tmp/crash.txt", "t", "", "Fenwold", "1.00", ""}, parsed, error));
    EXPECT_EQ(parsed.reportPath, "/tmp/crash.txt");
    EXPECT_TRUE(parsed.attachmentPath.empty());
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"-crashreport"},
        {"-crashreport", "/tmp/crash.txt", "t", "", "Fenwold", "1.00"},
        {"-crashreport", "", "t", "", "Fenwold", "1.00", ""},
        {"-other", "/tmp/crash.txt", "t", "", "Fenwold", "1.00", ""},
        {"-crashreport", "/tmp/crash.txt", "t", "", "Fenwold", "1.00", "", "extra"},
    };
    for (const auto& arguments : wrong) {
        EXPECT_FALSE(Lumo::ParseCrashReporterArguments(arguments, parsed, error));
        EXPECT_FALSE(error.empty());
    }
}

// The reporter as its own program, headless: the windows' text goes to
// standard error; wrong arguments and unreadable reports are refused; a
// display it cannot open gives the exit code that has the crashed process
// show the report itself, and no box of its own.
TEST(CrashReporterProgramTest, HeadlessReporterKeepsToTextAndRefusesBadInput) {
    const std::string program = Lumo::Platform::ProgramFolder() + "fenwold";
    if (!std::ifstream(program).good()) {
        GTEST_SKIP() << "fenwold is not built beside the tests";
    }
    LumoTest::TempDir home;
    const std::string h = home.Path().string();
    std::ofstream(home / "report.txt", std::ios::binary) << kSampleReport;
    const std::string homeEnvironment = "cd '" + h + "' && HOME='" + h + "' XDG_CONFIG_HOME='" + h +
                                        "/config' XDG_DATA_HOME='" + h +
                                        "/data' XDG_RUNTIME_DIR='" + h + "/runtime' ";
    const std::string environment = homeEnvironment +
                                    "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + program +
                                    "' -crashreport ";
    ASSERT_EQ(mkdir((h + "/runtime").c_str(), 0700), 0);
    auto run = [&](const std::string& arguments) {
        return LumoTest::ExitCodeOf(
            LumoTest::RunCommand(environment + arguments + " 2>'" + h + "/stderr.txt'"));
    };
    EXPECT_EQ(run("'" + h + "/report.txt' 'Exception at 0001:00000010' '' Fenwold 1.00 ''"), 0);
    const std::string shown = LumoTest::ReadFile(home / "stderr.txt");
    EXPECT_TRUE(ReportContains(shown, "Fatal Error!: An unexpected error has occured!")) << shown;
    EXPECT_TRUE(ReportContains(shown, "Module: fenwold")) << shown;

    EXPECT_EQ(run("'" + h + "/report.txt' title"), 2);
    EXPECT_TRUE(ReportContains(LumoTest::ReadFile(home / "stderr.txt"), "usage: -crashreport"));
    EXPECT_EQ(run("'" + h + "/missing.txt' t '' Fenwold 1.00 ''"), 1);
    EXPECT_EQ(run("'" + h + "' t '' Fenwold 1.00 ''"), 1);

    // An X display that is not there: the reporter's window cannot open.
    const std::string noDisplay =
        homeEnvironment + "SDL_VIDEODRIVER=x11 DISPLAY=:65000 SDL_AUDIODRIVER=dummy '" + program +
        "' -crashreport '" + h + "/report.txt' t '' Fenwold 1.00 '' 2>'" + h + "/stderr.txt'";
    EXPECT_EQ(LumoTest::ExitCodeOf(LumoTest::RunCommand(noDisplay)),
              Lumo::kCrashReporterNoWindowExitCode)
        << LumoTest::ReadFile(home / "stderr.txt");
}

// The process whose parent is the given one and whose first argument is the
// reporter's switch; 0 while there is none.
pid_t FindReporterChild(pid_t parent) {
    pid_t found = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || ppid != parent) {
            continue;
        }
        std::ifstream cmdline("/proc/" + std::string(entry->d_name) + "/cmdline");
        std::string first;
        std::string second;
        std::getline(cmdline, first, '\0');
        std::getline(cmdline, second, '\0');
        if (second == Lumo::kCrashReporterSwitch) {
            found = pid;
        }
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return found;
}

// The game run with "-crash" under the X server, in its own home folder.
class CrashReporterRealCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!X11TestWanted()) {
            GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
        }
        mProgram = Lumo::Platform::ProgramFolder() + "fenwold";
        if (!std::ifstream(mProgram).good()) {
            GTEST_SKIP() << "fenwold is not built beside the tests";
        }
        ASSERT_EQ(mkdir((Home() + "/runtime").c_str(), 0700), 0);
    }

    std::string Home() const { return mHome.Path().string(); }

    void StartCrashingGame() {
        const std::string h = Home();
        if (mGame.Fork() != 0) {
            ASSERT_GT(mGame.Id(), 0);
            return;
        }
        if (chdir(h.c_str()) != 0) {
            _exit(126);
        }
        setenv("HOME", h.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (h + "/runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(mProgram.c_str(), mProgram.c_str(), "-crash", static_cast<char*>(nullptr));
        _exit(127);
    }

    // The reporter process the game started; 0 when none came.
    pid_t WaitForReporter() {
        pid_t reporter = 0;
        WaitFor([&] { return (reporter = FindReporterChild(mGame.Id())) != 0; },
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
        return reporter;
    }

    // The crashed game ends, neither normally nor by the bound.
    void ExpectTheGameEnds() {
        const int status = mGame.Wait();
        EXPECT_FALSE(mGame.TimedOut()) << "the crashed game still waited for a window";
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    LumoTest::TempDir mHome;
    std::string mProgram;
    // The crash, the reporter's start and the player's click, with room to
    // spare on a slow machine.
    LumoTest::ChildProcess mGame{std::chrono::minutes(3)};
};

// A reporter ended by a signal ends the crash handling: no system box takes
// its place to wait for a player who is not there.
TEST_F(CrashReporterRealCrashTest, ARealCrashStartsTheReporterAfterTheWholeReport) {
    StartCrashingGame();
    const pid_t reporter = WaitForReporter();
    EXPECT_NE(reporter, 0);

    // The reporter starts only once the whole report is on disk.
    const std::string report = LumoTest::ReadFile(mHome / "crash.txt");
    EXPECT_EQ(report.rfind("Unknown exception: (code 0x40000015)", 0), 0u) << report;
    EXPECT_TRUE(ReportContains(report, "\r\nProduct: Fenwold\r\nVersion: 1.00\r\n")) << report;
    std::ifstream arguments("/proc/" + std::to_string(reporter) + "/cmdline");
    std::string all((std::istreambuf_iterator<char>(arguments)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(
        ReportContains(all, std::string("-crashreport") + '\0' + Home() + "/crash.txt" + '\0'));

    if (reporter != 0) {
        kill(reporter, SIGKILL);
    }
    ExpectTheGameEnds();
    EXPECT_EQ(LumoTest::ReadFile(mHome / "crash.txt"), report);
}

// The player closes the reporter's crash window with "Close Now".
TEST_F(CrashReporterRealCrashTest, AReporterClosedByThePlayerEndsTheCrashHandling) {
    ASSERT_EQ(LumoTest::RunCommand("command -v xdotool >/dev/null"), 0) << "xdotool is needed";
    StartCrashingGame();
    const pid_t reporter = WaitForReporter();
    ASSERT_NE(reporter, 0);
    // "Close Now" spans the bottom of the window, as no report host is set.
    // Every click looks the reporter's mapped window up again; a click that
    // comes before the window or its buttons are there is clicked again.
    const bool closed =
        WaitFor([&] { return !mGame.IsRunning(); },
                [&] {
                    LumoTest::ActOnMappedWindow(reporter, "^Fatal Error!$",
                                                "mousemove --sync --window %1 200 280 click 1");
                    WaitFor([&] { return !mGame.IsRunning(); },
                            [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); },
                            std::chrono::seconds(1));
                });
    EXPECT_TRUE(closed) << "the reporter's window never took the click";
    ExpectTheGameEnds();
}

}  // namespace
