/*
 * Installs handlers for fatal signals and for std::terminate that fill one shared FaultRecord with
 * the signal, thread, addresses, machine context and any pending C++ exception, pass it to the
 * registered handler, then end the process with the signal (SIGABRT for terminate). ClaimReport
 * lets only the first faulting thread report; other threads park, and a second fault on the
 * reporting thread ends the process at once. Signal handlers run on a per-thread alternate stack
 * that each thread maps with PrepareThreadForFaults. Previous actions are saved at install so
 * removal can restore them.
 */
#include "platform/crash/FatalFaults.h"

#define UNW_LOCAL_ONLY
#include <cxxabi.h>
#include <fcntl.h>
#include <libunwind.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "platform/crash/SafeText.h"

namespace Lumo::Platform {

namespace {

// gPreviousActions is indexed in step with this list.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
// Room for the whole report, with the demangler, the clipboard and the
// message box of its best-effort stage, to run on the alternate stack.
constexpr size_t kAlternateStackSize = 1024 * 1024;
// A memory fault this close below or above the stack pointer is taken for
// the stack running into its guard.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

// Atomic because a handler on any faulting thread reads it while another thread may replace it.
std::atomic<FatalFaultHandler> gHandler{nullptr};
struct sigaction gPreviousActions[kSignalCount];
std::terminate_handler gPreviousTerminate = nullptr;
std::atomic<bool> gInstalled{false};
// The thread handling a fault (0 while none is).
std::atomic<uint64_t> gReportingThread{0};
// One record for the one report per process: too big for a crashing stack.
FaultRecord gRecord;
thread_local void* tAlternateStack = nullptr;

// Another thread is already reporting: wait for the process to end. A fault
// inside the report itself: end the process now, the first stage is on disk.
// Answers true when the caller may report.
bool ClaimReport(uint64_t thread) {
    // gettid ids are positive, so 0 means no report. On a lost exchange, expected holds the
    // reporter: our own id means this thread faulted again while reporting.
    uint64_t expected = 0;
    if (gReportingThread.compare_exchange_strong(expected, thread)) {
        return true;
    }
    if (expected == thread) {
        return false;
    }
    for (;;) {
        pause();
    }
}

[[noreturn]] void ResetToDefaultAndRaise(int signalNumber) {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
    // The signal stays blocked inside its own handler; unblocking lets raise deliver it at once.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signalNumber);
    // Reached only if the raised signal did not end the process; 128 plus the signal is the status
    // shells give that death.
    _exit(128 + signalNumber);
}

void OnFatalSignal(int signalNumber, siginfo_t* info, void* rawContext) {
    const uint64_t thread = CurrentThreadId();
    if (!ClaimReport(thread)) {
        ResetToDefaultAndRaise(signalNumber);
    }
    FaultRecord& record = gRecord;
    record.signalNumber = signalNumber;
    record.threadId = thread;
    record.dataAddress = reinterpret_cast<uintptr_t>(info != nullptr ? info->si_addr : nullptr);
    // The whole machine context is kept so the handler can walk the faulting stack; program
    // counter and stack pointer are read back from the copy.
    std::memcpy(record.context.bytes, rawContext, sizeof(ucontext_t));
    record.context.fromSignal = true;
    record.address = ContextProgramCounter(record.context);
    // A null info reads as code 0 and data address 0.
    record.code = FaultCodeForSignal(signalNumber, info != nullptr ? info->si_code : 0,
                                     record.dataAddress, ContextStackPointer(record.context));
    record.exceptionType[0] = '\0';
    record.exceptionText[0] = '\0';
    FatalFaultHandler handler = gHandler.load();
    if (handler != nullptr) {
        handler(record);
    }
    // Whether or not a handler ran, the process still ends with the same signal.
    ResetToDefaultAndRaise(signalNumber);
}

// Rethrowing is the only way to reach the object: std::exception types give what(), any other type
// leaves the text empty but keeps its type name.
void DescribeCurrentException(FaultRecord& record) {
    std::exception_ptr current = std::current_exception();
    if (!current) {
        return;
    }
    record.code = FaultCode::CppException;
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        SafeCopy(record.exceptionType, sizeof(record.exceptionType), type->name());
    }
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        SafeCopy(record.exceptionText, sizeof(record.exceptionText), error.what());
    } catch (...) {
    }
}

// Terminate has no signal, so signalNumber 0 makes EndProcessAfterFault raise SIGABRT.
[[noreturn]] void OnTerminate() {
    const uint64_t thread = CurrentThreadId();
    if (!ClaimReport(thread)) {
        ResetToDefaultAndRaise(SIGABRT);
    }
    FaultRecord& record = gRecord;
    record.signalNumber = 0;
    record.threadId = thread;
    record.dataAddress = 0;
    record.code = FaultCode::FatalAppExit;
    record.exceptionType[0] = '\0';
    record.exceptionText[0] = '\0';
    DescribeCurrentException(record);
    // Captured here, so the reported address lies in this handling path rather than at the throw.
    CaptureFaultContext(record.context);
    record.address = ContextProgramCounter(record.context);
    FatalFaultHandler handler = gHandler.load();
    if (handler != nullptr) {
        handler(record);
    }
    EndProcessAfterFault(record);
}

}  // namespace

uint64_t CurrentThreadId() {
    return static_cast<uint64_t>(syscall(SYS_gettid));
}

void CaptureFaultContext(FaultContext& context) {
    // Zeroed so bytes past what unw_getcontext fills are defined; fromSignal false marks a
    // libunwind context rather than a ucontext_t.
    std::memset(context.bytes, 0, sizeof(context.bytes));
    unw_getcontext(reinterpret_cast<unw_context_t*>(context.bytes));
    context.fromSignal = false;
}

// Without an alternate stack a thread takes signals on its own stack, where an overflow cannot be
// reported.
void PrepareThreadForFaults() {
    if (tAlternateStack != nullptr) {
        return;
    }
    void* memory = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    stack_t stack;
    std::memset(&stack, 0, sizeof(stack));
    stack.ss_sp = memory;
    stack.ss_size = kAlternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, kAlternateStackSize);
        return;
    }
    // Recorded only once sigaltstack accepts it, which also makes later calls do nothing.
    tAlternateStack = memory;
}

void ReleaseThreadFaultStack() {
    if (tAlternateStack == nullptr) {
        return;
    }
    stack_t stack;
    std::memset(&stack, 0, sizeof(stack));
    stack.ss_flags = SS_DISABLE;
    // Disabling fails while the thread runs on that stack; the memory then stays mapped.
    if (sigaltstack(&stack, nullptr) != 0) {
        return;
    }
    munmap(tAlternateStack, kAlternateStackSize);
    tAlternateStack = nullptr;
}

// The handler is replaced on every call, but signal actions and the terminate handler are set
// once; only the calling thread gets an alternate stack.
bool InstallFatalFaultHandlers(FatalFaultHandler handler) {
    gHandler.store(handler);
    if (gInstalled.load()) {
        return true;
    }
    PrepareThreadForFaults();
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool allSet = true;
    for (size_t i = 0; i < kSignalCount; ++i) {
        // A signal that could not be set records SIG_DFL as its previous action, so removal
        // restores the default; the others stay installed.
        if (sigaction(kFatalSignals[i], &action, &gPreviousActions[i]) != 0) {
            allSet = false;
            std::memset(&gPreviousActions[i], 0, sizeof(gPreviousActions[i]));
            gPreviousActions[i].sa_handler = SIG_DFL;
        }
    }
    gPreviousTerminate = std::set_terminate(OnTerminate);
    gInstalled.store(true);
    return allSet;
}

void RemoveFatalFaultHandlers() {
    // Only the first of several calls restores anything.
    if (!gInstalled.exchange(false)) {
        return;
    }
    for (size_t i = 0; i < kSignalCount; ++i) {
        sigaction(kFatalSignals[i], &gPreviousActions[i], nullptr);
    }
    std::set_terminate(gPreviousTerminate);
    gHandler.store(nullptr);
}

// For SIGSEGV, a stack pointer of 0x7000 and a data address of 0x6000 are 4,096 bytes apart, under
// 64 KB, so StackOverflow; address 0 always gives AccessViolation.
uint32_t FaultCodeForSignal(int signalNumber, int signalCode, uintptr_t dataAddress,
                            uintptr_t stackPointer) {
    switch (signalNumber) {
        case SIGSEGV: {
            const uintptr_t distance = dataAddress > stackPointer ? dataAddress - stackPointer
                                                                  : stackPointer - dataAddress;
            if (dataAddress != 0 && distance < kStackOverflowReach) {
                return FaultCode::StackOverflow;
            }
            return FaultCode::AccessViolation;
        }
        case SIGBUS:
            return signalCode == BUS_ADRALN ? FaultCode::DataTypeMisalignment
                                            : FaultCode::InPageError;
        case SIGILL:
            return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG
                       ? FaultCode::PrivilegedInstruction
                       : FaultCode::IllegalInstruction;
        case SIGFPE:
            switch (signalCode) {
                case FPE_INTDIV:
                    return FaultCode::IntegerDivideByZero;
                case FPE_INTOVF:
                    return FaultCode::IntegerOverflow;
                case FPE_FLTDIV:
                    return FaultCode::FloatDivideByZero;
                case FPE_FLTOVF:
                    return FaultCode::FloatOverflow;
                case FPE_FLTUND:
                    return FaultCode::FloatUnderflow;
                case FPE_FLTRES:
                    return FaultCode::FloatInexactResult;
                case FPE_FLTSUB:
                    return FaultCode::ArrayBoundsExceeded;
                // Every other SIGFPE code, including FPE_FLTINV, lands here.
                default:
                    return FaultCode::FloatInvalidOperation;
            }
        default:
            return FaultCode::FatalAppExit;
    }
}

// Handlers are removed first so the raised signal meets the default action, not OnFatalSignal.
void EndProcessAfterFault(const FaultRecord& fault) {
    RemoveFatalFaultHandlers();
    ResetToDefaultAndRaise(fault.signalNumber != 0 ? fault.signalNumber : SIGABRT);
    _exit(1);
}

// Writes path plus .partial, syncs it and renames it over path, so path holds its old content or
// all of data; on failure the partial file is removed.
bool WriteFileSignalSafe(const char* path, const char* data, size_t size) {
    // The temporary name is built in place: no allocation in a signal handler.
    static const char kSuffix[] = ".partial";
    char temporary[4096];
    const size_t pathLength = std::strlen(path);
    // sizeof kSuffix counts its NUL: a 4,087-byte path needs 4,087 + 9 = 4,096 bytes and fits; one
    // byte more is refused.
    if (pathLength + sizeof kSuffix > sizeof temporary) {
        return false;
    }
    std::memcpy(temporary, path, pathLength);
    std::memcpy(temporary + pathLength, kSuffix, sizeof kSuffix);

    const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    size_t written = 0;
    while (written < size) {
        const ssize_t got = write(fd, data + written, size - written);
        // A write cut short by a signal is retried; a zero or failed write ends the loop.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(got);
    }
    // Synced before the rename, so path never names data still only in memory.
    ok = ok && fsync(fd) == 0;
    if (close(fd) != 0) {
        ok = false;
    }
    if (ok && rename(temporary, path) != 0) {
        ok = false;
    }
    if (!ok) {
        unlink(temporary);
    }
    return ok;
}

}  // namespace Lumo::Platform
