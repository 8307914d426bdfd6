#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/crash/StackWalk.h"

// Fatal faults of any thread, caught: the signals SIGSEGV, SIGBUS, SIGFPE,
// SIGILL and SIGABRT on an alternate signal stack (so that a stack overflow
// can still be reported), and std::terminate, which every uncaught C++
// exception reaches. Each fault is handed once, on the faulting thread, to
// the handler given at installation; a second thread that faults meanwhile
// waits for the process to end, and a fault inside the handler itself ends
// the process at once.
namespace Lumo::Platform {

// Exception codes the report names faults by: one 32-bit code per kind of fault,
// stable across versions because reports and their readers key on them (see
// the crash report's table).
namespace FaultCode {
constexpr uint32_t AccessViolation = 0xC0000005;
constexpr uint32_t InPageError = 0xC0000006;
constexpr uint32_t DataTypeMisalignment = 0x80000002;
constexpr uint32_t IllegalInstruction = 0xC000001D;
constexpr uint32_t PrivilegedInstruction = 0xC0000096;
constexpr uint32_t IntegerDivideByZero = 0xC0000094;
constexpr uint32_t IntegerOverflow = 0xC0000095;
constexpr uint32_t FloatDivideByZero = 0xC000008E;
constexpr uint32_t FloatOverflow = 0xC0000091;
constexpr uint32_t FloatUnderflow = 0xC0000093;
constexpr uint32_t FloatInexactResult = 0xC000008F;
constexpr uint32_t FloatInvalidOperation = 0xC0000090;
constexpr uint32_t ArrayBoundsExceeded = 0xC000008C;
constexpr uint32_t StackOverflow = 0xC00000FD;
// An uncaught C++ exception.
constexpr uint32_t CppException = 0xE06D7363;
// abort(), or std::terminate without an exception.
constexpr uint32_t FatalAppExit = 0x40000015;
}  // namespace FaultCode

struct FaultRecord {
    uint32_t code = 0;
    // 0 for std::terminate.
    int signalNumber = 0;
    // The faulting instruction (for std::terminate, the place it was caught).
    uintptr_t address = 0;
    // The memory address a memory fault concerned (0 when none).
    uintptr_t dataAddress = 0;
    uint64_t threadId = 0;
    FaultContext context;
    // For an uncaught C++ exception: its type (mangled) and its what() text.
    char exceptionType[256] = {};
    char exceptionText[512] = {};
};

using FatalFaultHandler = void (*)(const FaultRecord& fault);

// Installs the handlers for the whole process (and the alternate stack of the
// calling thread). Answers false when a signal action could not be set.
bool InstallFatalFaultHandlers(FatalFaultHandler handler);
// Puts back the signal actions and the terminate handler found at
// installation.
void RemoveFatalFaultHandlers();
// Gives the calling thread its own alternate signal stack, so that its stack
// overflowing can be reported too. Threads that skip this are still covered
// for every other fault.
void PrepareThreadForFaults();
// A thread about to end gives its alternate signal stack back (nothing when
// it has none), so threads started again and again do not leave one each.
void ReleaseThreadFaultStack();

// The code a signal stands for. A memory fault close to the stack pointer is
// a stack overflow.
uint32_t FaultCodeForSignal(int signalNumber, int signalCode, uintptr_t dataAddress,
                            uintptr_t stackPointer);

// Ends the process after a report: a signal is raised again with its default
// action (so a parent sees how the process died), a terminate aborts.
[[noreturn]] void EndProcessAfterFault(const FaultRecord& fault);

// Writes the bytes to "<path>.partial" with open/write/fsync/close and renames
// that over the path, so the file is either the previous one or the whole new
// text, never a half-written report; false on any failure (and the partial
// file removed). Uses only async-signal-safe calls and no heap: safe in a
// signal handler. The path must be shorter than 4096 bytes.
bool WriteFileSignalSafe(const char* path, const char* data, size_t size);

// Captures the calling thread's context here (for reports without a signal).
void CaptureFaultContext(FaultContext& context);

// The kernel's id of the calling thread.
uint64_t CurrentThreadId();

}  // namespace Lumo::Platform
