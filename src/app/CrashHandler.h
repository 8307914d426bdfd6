#pragma once

#include <map>
#include <string>

#include "platform/crash/FatalFaults.h"
#include "platform/crash/SafeText.h"

namespace Lumo {

class LumoAppBase;

// Turns every fault that no code handles, in any thread, into a plain-text
// crash report: the exception and where it happened, a walk of the stack with
// symbol names, the processor registers, the system and library versions and
// the application's session lines. The report goes to "crash.txt" in the
// current folder, to the clipboard and to the "Fatal Error!" window; a demo
// being recorded is finished and attached; with a report host set the player
// may send it (HTTPTransfer). Installed before the program's entry point.
//
// "crash.txt" is written twice: first from the fault itself with signal-safe
// calls only (raw symbol names, no session lines), so a report exists even
// when the rest fails; then, best effort, the whole report replaces it.
class CrashHandler {
public:
    static void Install();
    static void Remove();

    // The application's constructor registers it, its destructor passes null.
    static void RegisterApplication(LumoAppBase* app);
    static LumoAppBase* RegisteredApplication();

    // Handles one fault: both stages of the report and the crash window.
    static void UnhandledExceptionFilter(const Platform::FaultRecord& fault);

    // The exception line, module, logical address, stack walk and registers.
    // readableNames demangles the symbols (not signal-safe); without it the
    // text is built with signal-safe calls only.
    static void ComposeFaultSection(Platform::SafeText& text, const Platform::FaultRecord& fault,
                                    bool readableNames);
    // The whole report; the application's lines when one is registered.
    static std::string BuildReport(const Platform::FaultRecord& fault);
    // "Exception at SSSS:OOOOOOOO" for the fault's logical address.
    static std::string ErrorTitleFor(const Platform::FaultRecord& fault);
    // The report's name for an exception code; null for a code not known.
    static const char* ExceptionName(uint32_t code);

    // Rewrites logical addresses in the report with the names of a linker map
    // file's public symbols and line numbers (see the .cpp for the format).
    static std::string ResolveMapSymbols(const std::string& report, const std::string& mapText);
    // The report followed by a line end, replacing "crash.txt" in the current
    // folder; false when it cannot be written.
    static bool WriteCrashFile(const std::string& report);

    // The upload: the request text of the multipart POST, and the thread body
    // that hands it to the process's transfer.
    static std::string BuildUploadRequest();
    static void UploadReport();

    // The crash report windows (CrashWindows.cpp); returns when closed.
    static void ShowCrashWindow(const std::string& report, const std::string& title);

    // What the upload reads: the error title and text, the player's own text,
    // and the file attached (a finished demo, or the application's file).
    static std::string sErrorTitle;
    static std::string sErrorText;
    static std::string sUserText;
    static std::string sAttachmentPath;
    static bool sHasAttachment;
    // Where the report file lies, for a window that shows only part of it.
    static std::string sReportPath;
};

// The file at the crash report's attachment path, read whole through the pak
// layer into the buffer; false when it cannot be opened.
class Buffer;
bool ReadCrashAttachment(Buffer& buffer);

}  // namespace Lumo
