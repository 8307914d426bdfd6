// The crash report names threads in one numbering: the fault line gives the
// faulting thread, "Primary ThreadId" the main thread, both as the system
// counts them; a fault on the loading thread, even its stack overflowing,
// still writes the report.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "DesktopTestSupport.h"
#include "TempDir.h"
#include "platform/system/Clock.h"

namespace {

__attribute__((noinline)) void WriteToForbiddenPage() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 7;
}

// Recurses until the stack runs into its guard page.
__attribute__((noinline)) int Recurse(volatile char* previous, int depth) {
    volatile char frame[2048];
    frame[0] = static_cast<char>(depth);
    frame[sizeof(frame) - 1] = previous != nullptr ? previous[0] : 0;
    if (depth == -1) {
        return 0;
    }
    return Recurse(frame, depth + 1) + frame[7];
}

// An application whose loading body faults as it is told.
class FaultingLoadApp : public LumoTest::TestApp {
public:
    explicit FaultingLoadApp(std::function<void()> fault) : mFault(std::move(fault)) {}
    void LoadResourcesInBackground() override { mFault(); }

private:
    std::function<void()> mFault;
};

// Runs the body in a child process in the folder; answers the crash report
// the child wrote there.
std::string ReportOfChild(const LumoTest::TempDir& dir, const std::function<void()>& body,
                          pid_t& childId) {
    LumoTest::ChildProcess child;
    childId = child.Fork();
    if (childId == 0) {
        if (chdir(dir.Path().c_str()) != 0) {
            _exit(3);
        }
        body();
        // The fault ends the process; a body that returns did not fault.
        _exit(0);
    }
    EXPECT_TRUE(WIFSIGNALED(child.Wait()));
    return LumoTest::ReadFile(dir / "crash.txt");
}

std::string Hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%llX", static_cast<unsigned long long>(value));
    return text;
}

// The thread id of the fault line ("... in thread %X") and of the
// "Primary ThreadId: %X" line.
void ThreadIdsOf(const std::string& report, std::string& faulting, std::string& primary) {
    const size_t lineEnd = report.find("\r\n");
    const size_t at = report.rfind(" in thread ", lineEnd);
    faulting = at == std::string::npos ? "" : report.substr(at + 11, lineEnd - at - 11);
    const std::string label = "\r\nPrimary ThreadId: ";
    const size_t primaryAt = report.find(label);
    primary = primaryAt == std::string::npos
                  ? ""
                  : report.substr(
                        primaryAt + label.size(),
                        report.find("\r\n", primaryAt + label.size()) - primaryAt - label.size());
}

TEST(CrashThreadTest, AFaultOnTheMainThreadNamesTheSameThreadTwice) {
    LumoTest::TempDir dir;
    pid_t child = 0;
    const std::string report = ReportOfChild(
        dir,
        [] {
            LumoTest::TestApp app;
            WriteToForbiddenPage();
        },
        child);
    std::string faulting;
    std::string primary;
    ThreadIdsOf(report, faulting, primary);
    // The main thread's system id is the process id.
    EXPECT_EQ(faulting, Hex(static_cast<uint64_t>(child))) << report;
    EXPECT_EQ(primary, faulting) << report;
}

TEST(CrashThreadTest, AFaultOnTheLoadingThreadNamesItAndTheMainThreadAsPrimary) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* firstWords;
    } cases[] = {
        {"access violation", [] { WriteToForbiddenPage(); },
         "Exception: Access Violation (code 0xc0000005)"},
        {"stack overflow", [] { Recurse(nullptr, 0); },
         "Exception: Stack Overflow (code 0xc00000fd)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumoTest::TempDir dir;
        pid_t child = 0;
        const std::string report = ReportOfChild(
            dir,
            [&c] {
                FaultingLoadApp app(c.fault);
                app.LaunchLoadingThread();
                for (;;) {
                    Lumo::Platform::Sleep(10);
                }
            },
            child);
        EXPECT_EQ(report.rfind(c.firstWords, 0), 0u) << report;
        std::string faulting;
        std::string primary;
        ThreadIdsOf(report, faulting, primary);
        EXPECT_FALSE(faulting.empty()) << report;
        EXPECT_NE(faulting, primary) << report;
        EXPECT_EQ(primary, Hex(static_cast<uint64_t>(child))) << report;
    }
}

TEST(CrashThreadTest, HidingForTheReportHidesTheMainWindowAndShowsTheArrow) {
    LumoTest::TempDir home;
    home.UseAsHome();
    LumoTest::DesktopApp app;
    app.OpenMainWindow();
    ASSERT_NE(app.mMainWindow, nullptr);
    ASSERT_TRUE(app.mMainWindow->IsVisible());
    app.mPointerInside = true;
    app.SelectCursor(3);
    const Lumo::Platform::Cursor* textBeam = app.mShownPointer;
    app.HideForCrashReport();
    EXPECT_FALSE(app.mMainWindow->IsVisible());
    EXPECT_TRUE(app.mCrashed);
    EXPECT_NE(app.mShownPointer, textBeam);
    EXPECT_NE(app.mShownPointer, nullptr);
    EXPECT_EQ(app.GetMusicVolume(), 0.0);
}

}  // namespace
