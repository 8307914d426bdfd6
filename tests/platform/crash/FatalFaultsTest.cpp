/*
 * Tests fatal-fault reporting and its helpers. Each fault test sets gReportPath, forks a child
 * that installs WriteFaultSummary as the fatal handler and then faults or throws; the handler
 * fills the fixed gReport buffer with the code, any exception text and the frame names, then
 * writes it to gReportPath. The parent checks how the child died and reads the report back. The
 * remaining tests check signal-to-code mapping, module lookup, SafeText formatting and truncation,
 * and demangling without any child.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/crash/FatalFaults.h"
#include "platform/crash/ModuleMap.h"
#include "platform/crash/SafeText.h"
#include "platform/crash/StackWalk.h"

namespace {

// A page nothing may touch: writing there is a real fault, and no sanitizer
// stops the write before it happens (as it would for a null pointer).
volatile int* ForbiddenPage() {
    // One 4096-byte anonymous mapping with no access rights, so the store in
    // FenwoldTestWriteToForbiddenPage raises SIGSEGV.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return static_cast<volatile int*>(page);
}

using namespace Lumo::Platform;

// Static storage, so the handler builds its report without allocating; at 16 KiB, text past the
// end is cut by SafeText rather than overrunning.
char gReport[16 * 1024];
// Set by each test before the fork; the child inherits it, and the handler only reads its c_str().
std::string gReportPath;

// Stack walk callback: user is the SafeText being filled, and a frame without a symbol still gets
// its own line, as "?".
void AppendFrameName(const StackFrame& frame, void* user) {
    SafeText& text = *static_cast<SafeText*>(user);
    text.Append(frame.symbol[0] != '\0' ? frame.symbol : "?");
    text.Append("\n");
}

// The handler a child process installs: the code and the raw frame names,
// written with signal-safe calls only.
void WriteFaultSummary(const FaultRecord& fault) {
    // Starts writing at the start of gReport on every call.
    SafeText text(gReport, sizeof(gReport));
    text.Append("code ");
    text.AppendLowerHex(fault.code);
    text.Append("\n");
    // Left empty for signals, so a "what" line appears only when an exception carried text.
    if (fault.exceptionText[0] != '\0') {
        text.Append("what ");
        text.Append(fault.exceptionText);
        text.Append("\n");
    }
    // Walks at most 64 frames from the faulting context, so the faulting function appears even
    // though the handler runs on top of it.
    WalkStack(fault.context, 64, AppendFrameName, &text);
    WriteFileSignalSafe(gReportPath.c_str(), text.Data(), text.Size());
}

// noinline keeps this function as a frame of its own, so its name can be found in the report.
__attribute__((noinline)) void FenwoldTestWriteToForbiddenPage(volatile int* where) {
    *where = 42;
}

__attribute__((noinline)) void FenwoldTestThrowUncaught() {
    throw std::runtime_error("nobody catches this");
}

// Runs the body in a child with the handlers installed; answers the child's
// wait status.
template <typename Body>
int RunFaultInChild(Body body) {
    LumoTest::ChildProcess child;
    // Only the child installs the handlers and runs the body; _exit skips atexit handlers and
    // gtest teardown in the child if the body returns.
    if (child.Fork() == 0) {
        InstallFatalFaultHandlers(WriteFaultSummary);
        body();
        _exit(0);
    }
    return child.Wait();
}

TEST(FatalFaultsTest, SegmentationFaultInAChildIsReportedWithOurFunctionNames) {
    LumoTest::TempDir dir;
    gReportPath = (dir / "fault.txt").string();
    const int status = RunFaultInChild([] { FenwoldTestWriteToForbiddenPage(ForbiddenPage()); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string report = LumoTest::ReadFile(dir / "fault.txt");
    EXPECT_NE(report.find("code c0000005"), std::string::npos) << report;
    EXPECT_NE(report.find("FenwoldTestWriteToForbiddenPage"), std::string::npos) << report;
}

TEST(FatalFaultsTest, UncaughtExceptionReachesTheHandlerWithItsText) {
    LumoTest::TempDir dir;
    gReportPath = (dir / "fault.txt").string();
    // Thrown on a thread of its own, which nothing there catches.
    const int status = RunFaultInChild([] { std::thread(FenwoldTestThrowUncaught).join(); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const std::string report = LumoTest::ReadFile(dir / "fault.txt");
    EXPECT_NE(report.find("code e06d7363"), std::string::npos) << report;
    EXPECT_NE(report.find("what nobody catches this"), std::string::npos) << report;
    EXPECT_NE(report.find("FenwoldTestThrowUncaught"), std::string::npos) << report;
}

TEST(FatalFaultsTest, SignalsMapToTheReportsExceptionCodes) {
    struct Case {
        int signal;
        int code;
        uint32_t expected;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, FaultCode::AccessViolation},
        {SIGBUS, BUS_ADRALN, FaultCode::DataTypeMisalignment},
        {SIGBUS, BUS_ADRERR, FaultCode::InPageError},
        {SIGILL, ILL_ILLOPC, FaultCode::IllegalInstruction},
        {SIGILL, ILL_PRVOPC, FaultCode::PrivilegedInstruction},
        {SIGFPE, FPE_INTDIV, FaultCode::IntegerDivideByZero},
        {SIGFPE, FPE_FLTDIV, FaultCode::FloatDivideByZero},
        {SIGFPE, FPE_FLTINV, FaultCode::FloatInvalidOperation},
        {SIGABRT, 0, FaultCode::FatalAppExit},
    };
    for (const Case& c : cases) {
        // The fault address 0x1000 lies far from the stack pointer 0x7fff0000, so none of these
        // rows can count as a stack overflow.
        EXPECT_EQ(FaultCodeForSignal(c.signal, c.code, 0x1000, 0x7fff0000), c.expected)
            << c.signal << "/" << c.code;
    }
    // A fault just below the stack pointer is the stack running out.
    EXPECT_EQ(FaultCodeForSignal(SIGSEGV, SEGV_MAPERR, 0x7ffeff00, 0x7fff0000),
              FaultCode::StackOverflow);
}

// The address of a test function must resolve to the test binary and a section of 1 or more; a
// heap address resolves to nothing, and the location's fields are then zeroed.
TEST(ModuleMapTest, CodeLiesInItsModuleAndTheHeapInNone) {
    ModuleLocation location;
    ASSERT_TRUE(
        LocateModule(reinterpret_cast<uintptr_t>(&FenwoldTestWriteToForbiddenPage), location));
    EXPECT_TRUE(location.inModule);
    EXPECT_STREQ(FileNamePart(location.path), "test_platform");
    EXPECT_GE(location.section, 1u);

    auto heap = std::make_unique<int>(5);
    EXPECT_FALSE(LocateModule(reinterpret_cast<uintptr_t>(heap.get()), location));
    EXPECT_FALSE(location.inModule);
    EXPECT_EQ(location.section, 0u);
    EXPECT_EQ(location.offset, 0u);
}

TEST(SafeTextTest, FormatsNumbersAndCutsWhatDoesNotFit) {
    char storage[64];
    SafeText text(storage, sizeof(storage));
    // AppendHex pads to 8 upper-case digits ("000000AB"), AppendLowerHex uses no padding, and
    // AppendDecimalWidth(42, 6) right-aligns to six places ("    42").
    text.AppendHex(0xAB, 8);
    text.AppendChar(' ');
    text.AppendLowerHex(0xC0000005);
    text.AppendChar(' ');
    text.AppendDecimal(-1234);
    text.AppendChar(' ');
    text.AppendDecimalWidth(42, 6);
    EXPECT_STREQ(text.Data(), "000000AB c0000005 -1234     42");

    // Five bytes leave room for four characters and the terminator, so "overflowing" becomes
    // "over" and the text is marked truncated.
    char tiny[5];
    SafeText cut(tiny, sizeof(tiny));
    cut.Append("overflowing");
    EXPECT_STREQ(cut.Data(), "over");
    EXPECT_TRUE(cut.Truncated());
}

TEST(StackWalkTest, DemanglesOurNamesAndKeepsPlainOnes) {
    // A mangled name is demangled; a plain one such as "main" comes back unchanged.
    EXPECT_EQ(DemangleSymbol("_ZN4Lumo8Platform15CurrentThreadIdEv"),
              "Lumo::Platform::CurrentThreadId()");
    EXPECT_EQ(DemangleSymbol("main"), "main");
}

}  // namespace
