/*
 * Turns a saved processor state into stack frames and report lines. WalkStack drives libunwind
 * through UnwindFrom. When a signal's faulting instruction lies in no code, WalkStack reports that
 * frame bare and restarts the unwinder from a rebuilt caller context. WalkFramePointers follows
 * saved frame-pointer records, reading every word through process_vm_readv. The register accessors
 * read the same FaultContext bytes as a ucontext_t for each machine.
 */
#include "platform/crash/StackWalk.h"

#define UNW_LOCAL_ONLY
#include <cxxabi.h>
#include <libunwind.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/crash/ModuleMap.h"

namespace Lumo::Platform {

// Both types are laid over the same bytes of FaultContext, so each must fit inside them.
static_assert(sizeof(unw_context_t) <= sizeof(FaultContext::bytes),
              "the context record must fit the fault context");
static_assert(sizeof(ucontext_t) <= sizeof(FaultContext::bytes),
              "the signal context must fit the fault context");

namespace {

unw_context_t* AsUnwindContext(const FaultContext& context) {
    return reinterpret_cast<unw_context_t*>(const_cast<unsigned char*>(context.bytes));
}

const ucontext_t* AsSignalContext(const FaultContext& context) {
    return reinterpret_cast<const ucontext_t*>(context.bytes);
}

// Reads one word of our own memory without touching it directly: the kernel
// answers an error for an unmapped address instead of raising a fault.
bool ReadWordSafely(uintptr_t address, uintptr_t& value) {
    // process_vm_readv on our own pid answers the number of bytes read. An unmapped or only partly
    // readable word gives fewer bytes or -1, and so false, without raising a signal.
    struct iovec local = {&value, sizeof(value)};
    struct iovec remote = {reinterpret_cast<void*>(address), sizeof(value)};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) ==
           static_cast<ssize_t>(sizeof(value));
}

// The walk's notion of writable memory for a saved frame: readable through
// the kernel is what we can check without side effects.
bool FrameIsReadable(uintptr_t frame) {
    uintptr_t ignored = 0;
    // Both words of a frame record, the saved frame pointer and the return address, must be
    // readable.
    return ReadWordSafely(frame, ignored) && ReadWordSafely(frame + sizeof(uintptr_t), ignored);
}

// On x86-64 RBP holds the frame pointer and on AArch64 X29 does; on other machines the answer is
// 0, so WalkFramePointers visits nothing.
uintptr_t ContextFramePointer(const FaultContext& context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(AsSignalContext(context)->uc_mcontext.gregs[REG_RBP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(AsSignalContext(context)->uc_mcontext.regs[29]);
#else
    (void)context;
    return 0;
#endif
}

}  // namespace

uintptr_t ContextProgramCounter(const FaultContext& context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(AsSignalContext(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(AsSignalContext(context)->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

uintptr_t ContextStackPointer(const FaultContext& context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(AsSignalContext(context)->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(AsSignalContext(context)->uc_mcontext.sp);
#else
    (void)context;
    return 0;
#endif
}

namespace {

// Walks with the unwinder from the context, frame by frame.
int UnwindFrom(const FaultContext& context, int maxFrames, StackFrameVisitor visit, void* user) {
    unw_cursor_t cursor;
    const int flags = context.fromSignal ? UNW_INIT_SIGNAL_FRAME : 0;
    if (unw_init_local2(&cursor, AsUnwindContext(context), flags) < 0) {
        return 0;
    }
    int count = 0;
    while (count < maxFrames) {
        StackFrame frame;
        unw_word_t pc = 0;
        unw_word_t cfa = 0;
        unw_get_reg(&cursor, UNW_REG_IP, &pc);
        unw_get_reg(&cursor, UNW_REG_SP, &cfa);
        // A zero IP ends the walk before a frame is visited, so no empty frame is reported.
        if (pc == 0) {
            break;
        }
        frame.programCounter = static_cast<uintptr_t>(pc);
        frame.frameAddress = static_cast<uintptr_t>(cfa);
        unw_word_t offset = 0;
        // Any nonzero answer leaves the symbol empty and symbolOffset 0.
        if (unw_get_proc_name(&cursor, frame.symbol, sizeof(frame.symbol), &offset) == 0) {
            frame.symbolOffset = static_cast<uintptr_t>(offset);
        } else {
            frame.symbol[0] = '\0';
        }
        visit(frame, user);
        ++count;
        // A result of 0 means the outermost frame was reached and a negative result means an
        // error; in both cases the frames already visited stand and are counted.
        if (unw_step(&cursor) <= 0) {
            break;
        }
    }
    return count;
}

// Whether the faulting instruction lies where no code is: a call through a
// null or released function pointer (a destroyed object's table) jumps
// there. The unwinder knows nothing of such an address, so it can neither
// name that frame nor step out of it.
bool FaultIsInNoCode(const FaultContext& context) {
    const uintptr_t pc = ContextProgramCounter(context);
    if (pc == 0) {
        return true;
    }
    unw_cursor_t cursor;
    unw_proc_info_t info;
    // The pc counts as no code only when the unwinder starts, finds no procedure info for it, and
    // no file mapping holds it either. An unwinder that cannot start sends the walk down the
    // ordinary path.
    if (unw_init_local2(&cursor, AsUnwindContext(context), UNW_INIT_SIGNAL_FRAME) < 0 ||
        unw_get_proc_info(&cursor, &info) == 0) {
        return false;
    }
    ModuleLocation location;
    return !LocateModule(pc, location);
}

// The state of the function that made a call into no code: the call only
// saved the return address (on the stack, or in the link register), so its
// caller's registers are the faulting ones with that address taken back.
bool CallerOfCallIntoNoCode(const FaultContext& context, FaultContext& caller) {
    // Only the ucontext_t part is copied. fromSignal is cleared so the unwinder takes the rebuilt
    // pc as a return address.
    std::memcpy(caller.bytes, context.bytes, sizeof(ucontext_t));
    caller.fromSignal = false;
    ucontext_t* signalContext = reinterpret_cast<ucontext_t*>(caller.bytes);
#if defined(__x86_64__)
    greg_t* registers = signalContext->uc_mcontext.gregs;
    uintptr_t returnAddress = 0;
    const uintptr_t stackPointer = static_cast<uintptr_t>(registers[REG_RSP]);
    // On x86-64 the call pushed the return address at RSP, and popping it rebuilds the caller: RSP
    // 0x7ffc1000 holding 0x401234 gives RIP 0x401234 and RSP 0x7ffc1008. An unreadable or zero
    // word answers false.
    if (!ReadWordSafely(stackPointer, returnAddress) || returnAddress == 0) {
        return false;
    }
    registers[REG_RIP] = static_cast<greg_t>(returnAddress);
    registers[REG_RSP] = static_cast<greg_t>(stackPointer + sizeof(uintptr_t));
    return true;
#elif defined(__aarch64__)
    // On AArch64 a branch with link leaves the return address in X30 and the stack unchanged, so
    // only the pc is replaced.
    const uint64_t returnAddress = signalContext->uc_mcontext.regs[30];
    if (returnAddress == 0) {
        return false;
    }
    signalContext->uc_mcontext.pc = returnAddress;
    return true;
#else
    (void)signalContext;
    return false;
#endif
}

}  // namespace

int WalkStack(const FaultContext& context, int maxFrames, StackFrameVisitor visit, void* user) {
    // A context that is not a signal's, a budget of zero frames, or a pc in known code all take
    // the ordinary walk.
    if (!context.fromSignal || maxFrames <= 0 || !FaultIsInNoCode(context)) {
        return UnwindFrom(context, maxFrames, visit, user);
    }
    // The faulting frame has an address and nothing more; the walk goes on
    // from the function that made the call.
    FaultContext caller;
    if (!CallerOfCallIntoNoCode(context, caller)) {
        return UnwindFrom(context, maxFrames, visit, user);
    }
    // This frame has no symbol, and its frame address is the stack pointer at the fault. It uses
    // one frame of the budget, so maxFrames 1 visits this frame alone.
    StackFrame faulting;
    faulting.programCounter = ContextProgramCounter(context);
    faulting.frameAddress = ContextStackPointer(context);
    visit(faulting, user);
    return 1 + UnwindFrom(caller, maxFrames - 1, visit, user);
}

int WalkFramePointers(const FaultContext& context, int maxFrames, StackFrameVisitor visit,
                      void* user) {
    uintptr_t pc = ContextProgramCounter(context);
    uintptr_t frame = ContextFramePointer(context);
    // A zero, misaligned or unreadable frame pointer ends the walk before any frame is visited.
    if (frame == 0 || frame % sizeof(uintptr_t) != 0 || !FrameIsReadable(frame)) {
        return 0;
    }
    int count = 0;
    while (count < maxFrames) {
        StackFrame step;
        step.programCounter = pc;
        step.frameAddress = frame;
        visit(step, user);
        ++count;
        // The record at frame holds the caller's frame pointer followed by the return address into
        // the caller.
        uintptr_t nextFrame = 0;
        uintptr_t nextPc = 0;
        if (!ReadWordSafely(frame, nextFrame) ||
            !ReadWordSafely(frame + sizeof(uintptr_t), nextPc)) {
            break;
        }
        // Each frame must lie strictly above the one before it, which also ends a chain that loops
        // back on itself.
        if (nextFrame % sizeof(uintptr_t) != 0 || nextFrame <= frame ||
            !FrameIsReadable(nextFrame)) {
            break;
        }
        pc = nextPc;
        frame = nextFrame;
    }
    return count;
}

namespace {

struct NamedRegister {
    const char* name;
    uint64_t value;
};

// Writes NAME:HEX pairs with the given number of digits, separated by blanks, and ends the line
// with CR LF, as in "R8:0000000000000001 R9:...".
void AppendRegisterLine(SafeText& text, const NamedRegister* registers, size_t count, int digits) {
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text.AppendChar(' ');
        }
        text.Append(registers[i].name);
        text.AppendChar(':');
        text.AppendHex(registers[i].value, digits);
    }
    text.Append("\r\n");
}

}  // namespace

void AppendRegisterLines(SafeText& text, const FaultContext& context) {
#if defined(__x86_64__)
    const greg_t* g = AsSignalContext(context)->uc_mcontext.gregs;
    auto r = [g](int index) { return static_cast<uint64_t>(g[index]); };
    const NamedRegister general[] = {{"RAX", r(REG_RAX)}, {"RBX", r(REG_RBX)}, {"RCX", r(REG_RCX)},
                                     {"RDX", r(REG_RDX)}, {"RSI", r(REG_RSI)}, {"RDI", r(REG_RDI)}};
    const NamedRegister extended[] = {{"R8", r(REG_R8)},   {"R9", r(REG_R9)},   {"R10", r(REG_R10)},
                                      {"R11", r(REG_R11)}, {"R12", r(REG_R12)}, {"R13", r(REG_R13)},
                                      {"R14", r(REG_R14)}, {"R15", r(REG_R15)}};
    AppendRegisterLine(text, general, 6, 16);
    AppendRegisterLine(text, extended, 4, 16);
    AppendRegisterLine(text, extended + 4, 4, 16);
    text.Append("RIP:");
    text.AppendHex(r(REG_RIP), 16);
    text.Append(" RSP:");
    text.AppendHex(r(REG_RSP), 16);
    text.Append("  RBP:");
    text.AppendHex(r(REG_RBP), 16);
    text.Append("\r\n");
    // CS, GS and FS share one word of the saved context, SS the top part.
    const uint64_t segments = r(REG_CSGSFS);
    // The code takes CS from bits 0-15, GS from 16-31, FS from 32-47 and SS from 48-63, and prints
    // them in the order CS, SS, FS, GS.
    const NamedRegister selectors[] = {{"CS", segments & 0xFFFF},
                                       {"SS", (segments >> 48) & 0xFFFF},
                                       {"FS", (segments >> 32) & 0xFFFF},
                                       {"GS", (segments >> 16) & 0xFFFF}};
    AppendRegisterLine(text, selectors, 4, 4);
    text.Append("Flags:");
    text.AppendHex(r(REG_EFL), 8);
    text.Append("\r\n");
#elif defined(__aarch64__)
    const auto& m = AsSignalContext(context)->uc_mcontext;
    // Prints X0 to X30 four to a line, so the last line holds X28 to X30. Register numbers are not
    // padded, so "X4:" is narrower than "X12:".
    for (int line = 0; line < 31; line += 4) {
        for (int i = line; i < line + 4 && i < 31; ++i) {
            if (i > line) {
                text.AppendChar(' ');
            }
            text.AppendChar('X');
            text.AppendDecimal(i);
            text.AppendChar(':');
            text.AppendHex(m.regs[i], 16);
        }
        text.Append("\r\n");
    }
    text.Append("PC:");
    text.AppendHex(m.pc, 16);
    text.Append(" SP:");
    text.AppendHex(m.sp, 16);
    text.Append("\r\nFlags:");
    text.AppendHex(m.pstate, 8);
    text.Append("\r\n");
#else
    (void)context;
    text.Append("Registers: not available on this machine\r\n");
#endif
}

std::string DemangleSymbol(const char* symbol) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, which is freed here. A nonzero status, as for a
    // name that is not mangled, gives the input back unchanged.
    char* readable = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || readable == nullptr) {
        std::free(readable);
        return symbol;
    }
    std::string result(readable);
    std::free(readable);
    return result;
}

}  // namespace Lumo::Platform
