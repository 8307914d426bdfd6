#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/crash/SafeText.h"

namespace Lumo::Platform {

// The processor state a walk starts from: the context of a fatal signal, or
// one captured on the spot by CaptureFaultContext. Big enough for the
// machine's context record; its layout is the platform's.
struct FaultContext {
    alignas(16) unsigned char bytes[4096];
    // True for the context of a signal: the walk then starts at the faulting
    // instruction itself rather than at a return address.
    bool fromSignal = false;
};

struct StackFrame {
    uintptr_t programCounter = 0;
    // The frame's canonical frame address (the stack pointer of its caller).
    uintptr_t frameAddress = 0;
    // The symbol as the object file names it (mangled); empty when unknown.
    char symbol[512] = {};
    uintptr_t symbolOffset = 0;
};

using StackFrameVisitor = void (*)(const StackFrame& frame, void* user);

// Walks the stack from the context with the unwinder, naming each frame from
// the loaded modules' symbol tables. A signal's context whose instruction lies
// where no code is (a call through a null or released pointer) gives that
// frame unnamed and goes on from the function that made the call. Safe in a
// signal handler. Answers the number of frames visited (0 when the unwinder
// cannot start).
int WalkStack(const FaultContext& context, int maxFrames, StackFrameVisitor visit, void* user);

// Follows the chain of saved frame pointers from the context instead; used
// when the unwinder gives nothing. Every word is read through the kernel, so
// a broken chain ends the walk instead of faulting. Safe in a signal handler.
int WalkFramePointers(const FaultContext& context, int maxFrames, StackFrameVisitor visit,
                      void* user);

// The program counter, stack pointer and frame pointer of the context.
uintptr_t ContextProgramCounter(const FaultContext& context);
uintptr_t ContextStackPointer(const FaultContext& context);

// The register lines of the report for this machine ("RAX:... RBX:..."), each
// ending with CR LF. Safe in a signal handler.
void AppendRegisterLines(SafeText& text, const FaultContext& context);

// A symbol in its source form ("Lumo::CrashHandler::Install()"); the
// symbol itself when it is no mangled C++ name. Allocates: never call it
// inside a signal handler's first, signal-safe stage.
std::string DemangleSymbol(const char* symbol);

}  // namespace Lumo::Platform
