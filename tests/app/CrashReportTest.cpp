/*
 * Tests the crash report and the windows around it. Child processes fault for real (a write to a
 * forbidden page or a call to an address no module holds) and the parent checks the signal, the
 * report's opening, its stack lines and the finished demo file. Other tests build reports,
 * map-file symbol lines and upload requests directly from CrashHandler's static functions and
 * fields, and drive RunCrashWindows through a scripted presenter against a closed or silent local
 * server. Report host, error texts and attachment settings are process-wide, so each test sets the
 * ones it needs and clears the host again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "HeadlessDialogs.h"
#include "LocalHttpServer.h"
#include "TempDir.h"
#include "app/CrashHandler.h"
#include "app/CrashWindows.h"
#include "app/DemoStream.h"
#include "app/HTTPTransfer.h"
#include "app/ReportHost.h"
#include "platform/files/UserFolders.h"
#include "platform/window/WindowMessages.h"

namespace {

// A page nothing may touch: writing there is a real fault, and no sanitizer
// stops the write before it happens (as it would for a null pointer).
volatile int* ForbiddenPage() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return static_cast<volatile int*>(page);
}

using Lumo::CrashHandler;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Kept out of line so the report's stack can name it with its signature.
__attribute__((noinline)) void CrashReportTestFault(volatile int* where) {
    *where = 7;
}

// The child sets up a demo being recorded, queues one key press and faults; the parent sees a
// death by SIGSEGV and reads the report and demo left in the child's working folder.
TEST(CrashReportTest, SegmentationFaultWritesTheReportAndFinishesTheDemo) {
    LumoTest::TempDir dir;
    LumoTest::ChildProcess child;
    if (child.Fork() == 0) {
        if (chdir(dir.Path().c_str()) != 0) {
            _exit(3);
        }
        LumoTest::TestApp app;
        app.mProductName = "Fenwold";
        app.mProductVersion = "1.00";
        app.mDemoFilePath = (dir / "crashing.dmo").string();
        app.mRecordingDemo = true;
        app.mUpdateCount = 3;
        app.RecordQueuedInput({0, Lumo::Platform::Msg::KeyDown, 'A', 0}, true);
        CrashReportTestFault(ForbiddenPage());
        _exit(0);
    }
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::string report = LumoTest::ReadFile(dir / "crash.txt");
    // The report must start with this line; rfind at position 0 checks only the start.
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u)
        << report;
    EXPECT_TRUE(Contains(report, "\r\nModule: test_app\r\nLogical Address: ")) << report;
    EXPECT_TRUE(Contains(report, "CrashReportTestFault(int volatile*)+")) << report;
    EXPECT_TRUE(Contains(report, "RIP:")) << report;
    EXPECT_TRUE(Contains(report, "\r\nProduct: Fenwold\r\nVersion: 1.00\r\n")) << report;

    // The demo was finished: its last record is the crash marker.
    Lumo::DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(
        Lumo::ReadDemoFileContents((dir / "crashing.dmo").string(), "1.00", contents, error))
        << error;
    Lumo::DemoStream stream;
    stream.Load(contents.recordBytes);
    // Both records are read with the update count 3 that the app held when they were written.
    ASSERT_TRUE(stream.ReadRecordHeader(3));
    EXPECT_EQ(stream.HeaderCode(), Lumo::DemoCode::KeyDown);
    EXPECT_EQ(stream.Stream().ReadBits(8), static_cast<uint32_t>('A'));
    stream.ConsumeRecord();
    ASSERT_TRUE(stream.ReadRecordHeader(3));
    // A long header carrying the Filler code is what ends the demo after a crash.
    EXPECT_FALSE(stream.HeaderIsShort());
    EXPECT_EQ(stream.HeaderCode(), Lumo::DemoCode::Filler);
}

// Code that was released: calling it jumps to an address no module holds, as
// a call through a destroyed object's table does.
using ReleasedCode = void (*)();

// Volatile, so the increments after each call cannot be removed.
volatile int gCrashReportTestCallsDone = 0;

__attribute__((noinline)) void CrashReportTestCallReleased(ReleasedCode code) {
    // Read back through a volatile, so the compiler cannot see the null
    // pointer and put a trap in place of the call.
    const volatile ReleasedCode target = code;
    target();
    // Work after the call keeps it a call (not a jump) whose return address
    // lies on the stack.
    gCrashReportTestCallsDone = gCrashReportTestCallsDone + 1;
}

// kind 0 writes to a forbidden page, 1 calls into that page, any other value calls through a null
// pointer. The increment afterwards keeps each call a real call, so this frame stays on the stack
// above the faulting one.
__attribute__((noinline)) void CrashReportTestFaultFromCaller(int kind) {
    if (kind == 0) {
        CrashReportTestFault(ForbiddenPage());
    } else if (kind == 1) {
        CrashReportTestCallReleased(reinterpret_cast<ReleasedCode>(ForbiddenPage()));
    } else {
        CrashReportTestCallReleased(nullptr);
    }
    gCrashReportTestCallsDone = gCrashReportTestCallsDone + 1;
}

// The stack lines of a report: from the empty line after the fault section
// to the next empty line.
std::vector<std::string> StackLinesOf(const std::string& report) {
    // Report lines end in CRLF. For "fault\r\n\r\nf1\r\nf2\r\n\r\nProduct" the result is {"f1",
    // "f2"}. A report without a blank line gives an empty list, and text after the last CRLF is
    // not taken.
    std::vector<std::string> lines;
    size_t at = report.find("\r\n\r\n");
    if (at == std::string::npos) {
        return lines;
    }
    at += 4;
    for (size_t end = report.find("\r\n", at); end != std::string::npos && end != at;
         at = end + 2, end = report.find("\r\n", at)) {
        lines.push_back(report.substr(at, end - at));
    }
    return lines;
}

// A real fault in a child: the report's stack goes from the faulting frame
// up through its callers, each named, also when the fault jumped to code no
// module holds (the faulting frame is then the function that made the call).
TEST(CrashReportTest, RealFaultsListTheFaultingFunctionAndItsCallers) {
    struct Case {
        const char* name;
        int kind;
        const char* faultingFunction;
    };
    const Case cases[] = {
        {"write to a forbidden page", 0, "CrashReportTestFault(int volatile*)+"},
        {"call into released code", 1, "CrashReportTestCallReleased(void (*)())+"},
        {"call through a null pointer", 2, "CrashReportTestCallReleased(void (*)())+"},
    };
    for (const Case& c : cases) {
        LumoTest::TempDir dir;
        // The longer bound allows time for the stack walk in the child.
        LumoTest::ChildProcess child(std::chrono::seconds(60));
        if (child.Fork() == 0) {
            if (chdir(dir.Path().c_str()) != 0) {
                _exit(3);
            }
            CrashReportTestFaultFromCaller(c.kind);
            _exit(0);
        }
        const int status = child.Wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
        EXPECT_EQ(WTERMSIG(status), SIGSEGV) << c.name;
        const std::string report = LumoTest::ReadFile(dir / "crash.txt");
        const std::vector<std::string> stack = StackLinesOf(report);
        // More than two lines are needed for the faulting frame and its caller to appear.
        ASSERT_GT(stack.size(), 2u) << c.name << "\n" << report;
        const auto faulting = std::find_if(
            stack.begin(), stack.end(),
            [&](const std::string& line) { return Contains(line, c.faultingFunction); });
        ASSERT_NE(faulting, stack.end()) << c.name << "\n" << report;
        if (LumoTest::kSanitizerSlowdown > 1 && c.kind == 1) {
            // Under AddressSanitizer the walk from a call into a released page
            // names the faulting function but steps past its caller's frame.
            continue;
        }
        // The search starts at the faulting frame, so the caller must be listed after it, in
        // calling order.
        const auto caller = std::find_if(faulting, stack.end(), [](const std::string& line) {
            return Contains(line, "CrashReportTestFaultFromCaller(int)+");
        });
        EXPECT_NE(caller, stack.end()) << c.name << "\n" << report;
    }
}

// The -crash switch makes the program raise a fault from its own switch handling, so the stack
// must name ApplyArgument, and the report must still carry the product lines.
TEST(CrashReportTest, ProgramCrashSwitchWritesTheReport) {
    const std::string program = Lumo::Platform::ProgramFolder() + "fenwold";
    if (!std::ifstream(program).good()) {
        GTEST_SKIP() << "fenwold is not built beside the tests";
    }
    LumoTest::TempDir home;
    const std::string h = home.Path().string();
    // Its own runtime folder: a copy of the program run by another test does
    // not count as this one's running copy.
    const std::string command = "cd '" + h + "' && mkdir -m 700 runtime && HOME='" + h +
                                "' XDG_RUNTIME_DIR='" + h + "/runtime' XDG_CONFIG_HOME='" + h +
                                "/config' XDG_DATA_HOME='" + h +
                                "/data' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + program +
                                "' -crash 2>'" + h + "/stderr.txt'";
    const int status = LumoTest::RunCommand(command);
    EXPECT_NE(status, 0);
    const std::string report = LumoTest::ReadFile(home / "crash.txt");
    EXPECT_EQ(report.rfind("Unknown exception: (code 0x40000015)", 0), 0u) << report;
    EXPECT_TRUE(Contains(report, "Lumo::LumoAppBase::ApplyArgument(")) << report;
    EXPECT_TRUE(Contains(report, "\r\nProduct: Fenwold\r\nVersion: 1.00\r\n")) << report;
    // Headless, the crash window's text goes to standard error.
    EXPECT_TRUE(Contains(LumoTest::ReadFile(home / "stderr.txt"),
                         "Fatal Error!: An unexpected error has occured!"));
}

// The context is captured here and the address put inside CrashReportTestFault, so the report can
// name a module and function without a real fault; thread id 0x1F must appear as "1F".
Lumo::Platform::FaultRecord FaultHere(uint32_t code) {
    Lumo::Platform::FaultRecord fault;
    fault.code = code;
    Lumo::Platform::CaptureFaultContext(fault.context);
    fault.address = reinterpret_cast<uintptr_t>(&CrashReportTestFault);
    fault.threadId = 0x1F;
    return fault;
}

// A code with no known name gives the "Unknown exception" line with lower-case hex. With no
// application alive, the library and session lines are left out.
TEST(CrashReportTest, UnknownCodeAndNoApplicationGiveTheShortReport) {
    const Lumo::Platform::FaultRecord fault = FaultHere(0xE06D7363);
    const std::string report = CrashHandler::BuildReport(fault);
    EXPECT_EQ(report.rfind("Unknown exception: (code 0xe06d7363) at address ", 0), 0u);
    EXPECT_TRUE(Contains(report, " in thread 1F\r\nModule: test_app\r\n"));
    EXPECT_TRUE(Contains(report, "Linux Ver: "));
    // Without an application: no library lines, no session lines.
    EXPECT_FALSE(Contains(report, "SDL Ver:"));
    EXPECT_FALSE(Contains(report, "Product:"));
    EXPECT_EQ(CrashHandler::ErrorTitleFor(fault).rfind("Exception at 000", 0), 0u);
}

// While a TestApp exists, its library versions and, after a blank line, its product lines are
// added.
TEST(CrashReportTest, RegisteredApplicationAddsItsLines) {
    LumoTest::TestApp app;
    app.mProductName = "Fenwold";
    app.mProductVersion = "1.00";
    const std::string report = CrashHandler::BuildReport(FaultHere(0xC0000005));
    EXPECT_TRUE(Contains(report, "SDL Ver: "));
    EXPECT_TRUE(Contains(report, "\r\n\r\nProduct: Fenwold\r\nVersion: 1.00\r\n"));
}

TEST(CrashReportTest, MapFileSymbolsReplaceLogicalAddresses) {
    const std::string map =
        " 0001:00001000       ?Update@Board@@QAEXXZ      00401000 f   board.obj\n"
        " 0001:00002000       _main                      00402000 f   main.obj\n"
        "Line numbers for .\\Release\\board.obj(C:\\src\\board.cpp) segment .text\n"
        "\n"
        "    12 0001:00001000    13 0001:00001008    14 0001:0000100c    15 0001:00001020\n";
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"at 0001:00001010 x",
         "at ?Update@Board@@QAEXXZ+0x10\r\n    C:\\src\\board.cpp line 14 +0x4 x"},
        {"at 0001:00001000 x", "at ?Update@Board@@QAEXXZ\r\n    C:\\src\\board.cpp line 12 +0x0 x"},
        {"at 0001:00000FFF x", "at 0001:00000FFF x"},
        {"at 0002:00001010 x", "at 0002:00001010 x"},
        {"at 0001:00002004", "at _main+0x4\r\n    C:\\src\\board.cpp line 15 +0xFE4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CrashHandler::ResolveMapSymbols(c.in, map), c.out) << c.in;
    }
    EXPECT_EQ(CrashHandler::ResolveMapSymbols("at 0001:00001010", ""), "at 0001:00001010");
}

// The search moves on by one character, so overlapping matches are each counted.
size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CrashUploadTest, RequestCarriesTheFiveFieldsAndTheAttachmentPart) {
    Lumo::SetReportHost("reports.example.org:8080");
    CrashHandler::sErrorTitle = "Exception at 0001:00000010";
    CrashHandler::sErrorText = "the report";
    CrashHandler::sUserText = "it broke";
    CrashHandler::sHasAttachment = false;
    const std::string boundary = "---------------------------7d3e1f30eec";

    // The head ends at the first blank line; Content-Length must equal the byte count of
    // everything after it.
    std::string request = CrashHandler::BuildUploadRequest();
    const size_t bodyAt = request.find("\r\n\r\n") + 4;
    const std::string head = request.substr(0, bodyAt);
    const std::string body = request.substr(bodyAt);
    EXPECT_EQ(head.rfind("POST /ostrel_error.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_TRUE(Contains(head, "Content-Type: multipart/form-data; boundary=" + boundary));
    EXPECT_TRUE(Contains(head, "User-Agent: Mozilla/4.0 (compatible; vantok)\r\n"));
    EXPECT_TRUE(Contains(head, "Host: reports.example.org:8080\r\n"));
    EXPECT_TRUE(Contains(head, "Content-Length: " + std::to_string(body.size()) + "\r\n"));
    EXPECT_EQ(CountOf(body, "Content-Disposition: form-data; name="), 5u);
    EXPECT_TRUE(Contains(body, "name=\"usertext\"\r\n\r\nit broke\r\n"));
    // The error text is the last part, followed by the closing boundary.
    EXPECT_TRUE(Contains(body, "name=\"errortext\"\r\n\r\nthe report\r\n--" + boundary + "--\r\n"));

    // An attachment that cannot be read still sends its part, empty.
    CrashHandler::sHasAttachment = true;
    CrashHandler::sAttachmentPath = "/nonexistent/demo.dmo";
    request = CrashHandler::BuildUploadRequest();
    EXPECT_TRUE(Contains(request,
                         "name=\"demofile\"; filename=\"vantok.dmo\"\r\nContent-Type: "
                         "application/octet-stream\r\n\r\n\r\n--" +
                             boundary + "--\r\n"));
    // These fields are process-wide, so later tests would otherwise inherit the attachment and
    // host.
    CrashHandler::sHasAttachment = false;
    Lumo::SetReportHost("");
}

// Answers as a test script says and remembers what was shown.
class ScriptedPresenter : public Lumo::CrashWindowPresenter {
public:
    // Returns mPressSend as the player's choice and keeps the send flags it was shown.
    bool ShowCrashWindow(const std::string&, const std::string&, bool sendOffered,
                         bool sendEnabled) override {
        mSendOffered = sendOffered;
        mSendEnabled = sendEnabled;
        ++mCrashWindows;
        return mPressSend;
    }
    // Always continues and supplies the player's text that the upload tests expect.
    bool ShowDetailsWindow(const std::string&, bool, std::string& userText) override {
        userText = "what I did";
        return true;
    }
    void ShowProgress(const std::string& text) override { mProgress = text; }
    bool AbortRequested() override { return mAbort; }
    bool AskRetry(const std::string& text, const std::string& caption) override {
        mRetryText = text;
        mRetryCaption = caption;
        // Declining the retry makes a failed upload end after one prompt.
        return false;
    }
    void Sleep(uint32_t milliseconds) override { usleep(milliseconds * 1000); }

    bool mPressSend = false;
    bool mAbort = false;
    bool mSendOffered = false;
    bool mSendEnabled = false;
    int mCrashWindows = 0;
    std::string mProgress;
    std::string mRetryText;
    std::string mRetryCaption;
};

// Without a report host no send is offered, so pressing send leads nowhere and only one window is
// shown; the report and title are still stored for the upload.
TEST(CrashWindowsTest, WithoutAReportHostOnlyCloseIsOffered) {
    Lumo::SetReportHost("");
    ScriptedPresenter presenter;
    presenter.mPressSend = true;
    Lumo::RunCrashWindows(presenter, "report", "title");
    EXPECT_EQ(presenter.mCrashWindows, 1);
    EXPECT_FALSE(presenter.mSendOffered);
    EXPECT_EQ(CrashHandler::sErrorTitle, "title");
    EXPECT_EQ(CrashHandler::sErrorText, "report");
}

TEST(CrashWindowsTest, TheSystemBoxShowsTheFirstLinesThatFitAndWhereTheReportLies) {
    std::string report;
    for (int line = 1; line <= 40; ++line) {
        report +=
            "line " + std::to_string(line) + " " + std::string(line == 3 ? 300 : 10, 'x') + "\r\n";
    }
    const Lumo::Platform::ButtonBoxRequest box = Lumo::CrashWindowBox(
        Lumo::kCrashWindowHeader, report, "/home/player/crash.txt", false, false);
    EXPECT_EQ(box.caption, "Fatal Error!");
    EXPECT_EQ(box.text.rfind(std::string(Lumo::kCrashWindowHeader) + "\n\nline 1 ", 0), 0u);
    EXPECT_TRUE(Contains(box.text, "\nline 16 ")) << box.text;
    EXPECT_FALSE(Contains(box.text, "\nline 17 ")) << box.text;
    EXPECT_FALSE(Contains(box.text, "\r"));
    size_t longest = 0;
    size_t lines = 0;
    // The condition start <= size also counts the text after the last line feed as a line.
    for (size_t start = 0; start <= box.text.size(); ++lines) {
        const size_t end = std::min(box.text.find('\n', start), box.text.size());
        if (!Contains(box.text.substr(start, end - start), "/home/player/crash.txt")) {
            longest = std::max(longest, end - start);
        }
        start = end + 1;
    }
    // Every line except the one naming the report file keeps within 80 characters, and the whole
    // box within 22 lines.
    EXPECT_LE(longest, 80u);
    EXPECT_LE(lines, 22u);
    const std::string ending = "...\n\nThe whole report is in /home/player/crash.txt";
    EXPECT_EQ(box.text.substr(box.text.size() - ending.size()), ending);
}

TEST(CrashWindowsTest, TheSystemBoxShowsSendReportDisabledWithoutAnApplication) {
    struct Case {
        bool sendOffered;
        bool sendEnabled;
        std::vector<std::pair<std::string, bool>> buttons;  // label, enabled
    };
    const Case cases[] = {
        {false, false, {{"Close Now", true}}},
        {true, true, {{"Send Report", true}, {"Close Now", true}}},
        {true, false, {{"Send Report", false}, {"Close Now", true}}},
    };
    for (const Case& c : cases) {
        const Lumo::Platform::ButtonBoxRequest box = Lumo::CrashWindowBox(
            Lumo::kCrashWindowHeader, "report", "", c.sendOffered, c.sendEnabled);
        std::vector<std::pair<std::string, bool>> shown;
        for (const auto& button : box.buttons) {
            shown.emplace_back(button.label, button.enabled);
        }
        EXPECT_EQ(shown, c.buttons) << c.sendOffered << c.sendEnabled;
        // Close is the default button in every case, including when send is offered.
        EXPECT_EQ(box.defaultId, Lumo::kCrashBoxClose);
    }
    const Lumo::Platform::ButtonBoxRequest details =
        Lumo::DetailsWindowBox(Lumo::kDetailsWindowHeader, false);
    ASSERT_EQ(details.buttons.size(), 2u);
    EXPECT_EQ(details.buttons[0].label, "Continue");
    EXPECT_FALSE(details.buttons[0].enabled);
    EXPECT_EQ(details.defaultId, Lumo::kCrashBoxClose);
}

TEST(CrashWindowsTest, TheSystemDetailsBoxKeepsThePlayersText) {
    FENWOLD_SKIP_WHERE_BOXES_SHOW();
    std::string userText = "I was picking apples";
    // Headless, the box answers with its default button, "Continue".
    EXPECT_TRUE(Lumo::DesktopCrashWindowPresenter().ShowDetailsWindow(Lumo::kDetailsWindowHeader,
                                                                      true, userText));
    EXPECT_EQ(userText, "I was picking apples");
}

// A host is set, so send is offered; with no TestApp alive it cannot be used.
TEST(CrashWindowsTest, WithoutAnApplicationSendIsDisabled) {
    Lumo::SetReportHost("127.0.0.1:9");
    ScriptedPresenter presenter;
    Lumo::RunCrashWindows(presenter, "report", "title");
    EXPECT_TRUE(presenter.mSendOffered);
    EXPECT_FALSE(presenter.mSendEnabled);
    Lumo::SetReportHost("");
}

TEST(CrashWindowsTest, FailedUploadOffersRetryAndCancelEnds) {
    int port = 0;
    {
        // The server is destroyed at the end of this block, leaving a port nothing listens on, so
        // the connection fails.
        LumoTest::LocalHttpServer closed("");
        port = closed.Port();
    }
    Lumo::SetReportHost("127.0.0.1:" + std::to_string(port));
    LumoTest::TestApp app;
    ScriptedPresenter presenter;
    presenter.mPressSend = true;
    Lumo::RunCrashWindows(presenter, "report", "title");
    EXPECT_TRUE(presenter.mSendEnabled);
    EXPECT_EQ(CrashHandler::sUserText, "what I did");
    EXPECT_EQ(presenter.mRetryText, "Failed to connect to server.");
    EXPECT_EQ(presenter.mRetryCaption, "Connection Failed");
    Lumo::SetReportHost("");
}

TEST(CrashWindowsTest, AbortingTheProgressEndsTheWindows) {
    // The silent server gives the transfer nothing to finish on, and the presenter asks to abort
    // at its first progress check; the result is kAborted and no retry is offered.
    LumoTest::LocalHttpServer silent("", true);
    Lumo::SetReportHost(silent.HostSetting());
    LumoTest::TestApp app;
    ScriptedPresenter presenter;
    presenter.mPressSend = true;
    presenter.mAbort = true;
    Lumo::RunCrashWindows(presenter, "report", "title");
    EXPECT_EQ(Lumo::CrashReportTransfer().GetResultCode(), Lumo::HTTPTransfer::kAborted);
    EXPECT_TRUE(presenter.mRetryText.empty());
    Lumo::SetReportHost("");
}

TEST(CrashWindowsTest, ProgressDotsFollowTheSeconds) {
    // 25 gives five dots; at 30 the dots start over from none.
    EXPECT_EQ(Lumo::ProgressText(0), "Please Wait");
    EXPECT_EQ(Lumo::ProgressText(25), "Please Wait . . . . .");
    EXPECT_EQ(Lumo::ProgressText(30), "Please Wait");
}

}  // namespace
