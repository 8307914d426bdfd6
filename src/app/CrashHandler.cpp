/*
 * Builds and delivers crash reports. Install hooks OnFatalFault into the platform's fatal-fault
 * handlers, and UnhandledExceptionFilter then writes a raw signal-safe report, builds the full one
 * with demangled names and the registered application's lines, resolves logical addresses against
 * a linker map in the current folder, and replaces crash.txt. It then launches a separate reporter
 * or, failing that, shows the crash window itself. The static fields carry the texts and
 * attachment from the crash to BuildUploadRequest, which assembles the multipart POST that
 * UploadReport sends. gRegisteredApp is the only link to the application and may be null at any
 * step.
 */
#include "app/CrashHandler.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "app/CrashReporter.h"
#include "app/HTTPTransfer.h"
#include "app/LumoAppBase.h"
#include "app/ReportHost.h"
#include "core/Buffer.h"
#include "core/TextUtils.h"
#include "data/PakInterface.h"
#include "platform/crash/ModuleMap.h"
#include "platform/crash/StackWalk.h"
#include "platform/crash/SystemInfo.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/HexDigits.h"

namespace Lumo {

// Read by BuildUploadRequest; the crash filter itself sets only the attachment fields and
// sReportPath, and resets sHasAttachment on every fault it handles.
std::string CrashHandler::sErrorTitle;
std::string CrashHandler::sErrorText;
std::string CrashHandler::sUserText;
std::string CrashHandler::sAttachmentPath;
bool CrashHandler::sHasAttachment = false;
std::string CrashHandler::sReportPath;

namespace {

// A relative name, so both stages write into the current working folder and the map file is looked
// up there too.
const char kCrashFileName[] = "crash.txt";
// Caps each of the two stack walks at this many frames.
constexpr int kMaxFrames = 64;

// The first, signal-safe report is built here: a faulting stack may have no
// room left for it.
char gFirstStageStorage[128 * 1024];
// Static like the first-stage buffer; the fault section, system and library lines of the full
// report are built here before being copied into a std::string.
char gFullReportStorage[256 * 1024];

// Set by RegisterApplication and read once at the start of each step that needs it; null means no
// session lines, clipboard, demo or application upload fields.
LumoAppBase* gRegisteredApp = nullptr;

struct ExceptionNameEntry {
    uint32_t code;
    const char* name;
};

// Searched linearly by ExceptionName; a code not listed yields null, and the report then says
// Unknown exception with the raw code.
const ExceptionNameEntry kExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

// Hex digits of a full pointer: 16 on a 64-bit build, 8 on a 32-bit one, so addresses line up in
// columns.
constexpr int kAddressDigits = static_cast<int>(sizeof(uintptr_t) * 2);

// Writes SSSS:OOOOOOOO, the exact form ResolveMapSymbols later searches for; an address outside
// any module prints 0000:00000000.
void AppendLogicalAddress(Platform::SafeText& text, const Platform::ModuleLocation& location) {
    text.AppendHex(location.inModule ? location.section : 0, 4);
    text.AppendChar(':');
    text.AppendHex(location.inModule ? location.offset : 0, 8);
}

// Carries the output text and the demangling choice through the walkers' void* user argument.
struct WalkState {
    Platform::SafeText* text;
    bool readableNames;
};

// "<frame> <pc> <name>+<offset>", or with no name "<frame> <pc> <logical
// address> <module file>".
void AppendUnwoundFrame(const Platform::StackFrame& frame, void* user) {
    WalkState& state = *static_cast<WalkState*>(user);
    Platform::SafeText& text = *state.text;
    text.AppendHex(frame.frameAddress, kAddressDigits);
    text.AppendChar(' ');
    text.AppendHex(frame.programCounter, kAddressDigits);
    text.AppendChar(' ');
    if (frame.symbol[0] != '\0') {
        if (state.readableNames) {
            // Demangling happens only for the full report; the first stage keeps raw names so it
            // stays within signal-safe calls.
            text.Append(Platform::DemangleSymbol(frame.symbol).c_str());
        } else {
            text.Append(frame.symbol);
        }
        text.Append("+");
        text.AppendHex(frame.symbolOffset, 1);
    } else {
        Platform::ModuleLocation location;
        // With no symbol the frame falls back to its module and section-relative address, which a
        // linker map can resolve afterwards.
        Platform::LocateModule(frame.programCounter, location);
        AppendLogicalAddress(text, location);
        text.AppendChar(' ');
        text.Append(Platform::FileNamePart(location.path));
    }
    text.Append("\r\n");
}

// "<pc>  <frame>  <logical address> <module file>".
void AppendFramePointerFrame(const Platform::StackFrame& frame, void* user) {
    // Used only when the unwinder yielded no frames; it never looks up symbols, so every line
    // carries a logical address for map resolution.
    Platform::SafeText& text = *static_cast<WalkState*>(user)->text;
    Platform::ModuleLocation location;
    Platform::LocateModule(frame.programCounter, location);
    text.AppendHex(frame.programCounter, kAddressDigits);
    text.Append("  ");
    text.AppendHex(frame.frameAddress, kAddressDigits);
    text.Append("  ");
    AppendLogicalAddress(text, location);
    text.AppendChar(' ');
    text.Append(Platform::FileNamePart(location.path));
    text.Append("\r\n");
}

// The signal-safe stage: the fault section straight to "crash.txt".
void WriteFirstStage(const Platform::FaultRecord& fault) {
    Platform::SafeText text(gFirstStageStorage, sizeof(gFirstStageStorage));
    // readableNames false keeps this section to signal-safe calls, so mangled names appear as the
    // unwinder found them.
    CrashHandler::ComposeFaultSection(text, fault, false);
    text.Append("\r\n");
    Platform::WriteFileSignalSafe(kCrashFileName, text.Data(), text.Size());
}

void OnFatalFault(const Platform::FaultRecord& fault) {
    // Every fatal fault the platform reports arrives here once the handlers are installed.
    CrashHandler::UnhandledExceptionFilter(fault);
}

// A global object: constructing it during static initialisation installs the handlers, and
// destroying it at exit removes them.
struct Installer {
    Installer() { CrashHandler::Install(); }
    ~Installer() { CrashHandler::Remove(); }
};
Installer gInstaller;

// Parses exactly length hex digits from start; false if the field is empty, runs past the end or
// holds a non-hex character. Example: "00A1" gives 161.
bool HexField(const std::string& text, size_t start, size_t length, uint32_t& value) {
    if (start + length > text.size() || length == 0) {
        return false;
    }
    value = 0;
    for (size_t i = start; i < start + length; ++i) {
        const int digit = Platform::HexDigitValue(text[i]);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

// Reads a right-aligned decimal: leading blanks are skipped, then only digits may follow to the
// field's end. "    42" gives 42; all blanks or "4 2" give false. The caller must keep start +
// length within text, as the index is not checked.
bool DecimalField(const std::string& text, size_t start, size_t length, int& value) {
    size_t i = start;
    while (i < start + length && text[i] == ' ') {
        ++i;
    }
    if (i == start + length) {
        return false;
    }
    value = 0;
    for (; i < start + length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

using MapAddress = std::pair<uint32_t, uint32_t>;
// One line-table cell: the file named by the latest "Line numbers" header and the source line
// number.
struct MapLineEntry {
    std::string file;
    int line = 0;
};

// The entry with the greatest address not above the given one, same section.
template <typename Value>
const std::pair<const MapAddress, Value>* FindNearest(const std::map<MapAddress, Value>& table,
                                                      const MapAddress& address) {
    // upper_bound finds the first key above address, so one step back is the greatest key at or
    // below it. With symbols at (1,0x100) and (1,0x200), (1,0x250) finds (1,0x200); (2,0x10) steps
    // back to a section-1 key and yields null.
    auto it = table.upper_bound(address);
    if (it == table.begin()) {
        return nullptr;
    }
    --it;
    return it->first.first == address.first ? &*it : nullptr;
}

// One multipart part: boundary line, disposition header, blank line, then the value copied as-is
// with a line end.
void AddField(std::string& body, const std::string& boundary, const std::string& name,
              const std::string& value) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value + "\r\n";
}

}  // namespace

void CrashHandler::Install() {
    Platform::InstallFatalFaultHandlers(OnFatalFault);
}

void CrashHandler::Remove() {
    Platform::RemoveFatalFaultHandlers();
}

void CrashHandler::RegisterApplication(LumoAppBase* app) {
    gRegisteredApp = app;
}

LumoAppBase* CrashHandler::RegisteredApplication() {
    return gRegisteredApp;
}

const char* CrashHandler::ExceptionName(uint32_t code) {
    for (const ExceptionNameEntry& entry : kExceptionNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return nullptr;
}

void CrashHandler::ComposeFaultSection(Platform::SafeText& text, const Platform::FaultRecord& fault,
                                       bool readableNames) {
    const char* name = ExceptionName(fault.code);
    if (name != nullptr) {
        text.Append("Exception: ");
        text.Append(name);
        text.Append(" (code 0x");
    } else {
        text.Append("Unknown exception: (code 0x");
    }
    text.AppendLowerHex(fault.code);
    text.Append(") at address ");
    text.AppendHex(fault.address, kAddressDigits);
    text.Append(" in thread ");
    text.AppendHex(fault.threadId, 1);
    text.Append("\r\n");

    Platform::ModuleLocation location;
    // The faulting address is mapped to its module and logical address, the same lookup
    // ErrorTitleFor uses for the title.
    Platform::LocateModule(fault.address, location);
    text.Append("Module: ");
    text.Append(Platform::FileNamePart(location.path));
    text.Append("\r\nLogical Address: ");
    AppendLogicalAddress(text, location);
    text.Append("\r\n");
    // An empty exceptionType means the fault was not a C++ exception, so this line is left out.
    if (fault.exceptionType[0] != '\0') {
        text.Append("C++ Exception: ");
        if (readableNames) {
            text.Append(Platform::DemangleSymbol(fault.exceptionType).c_str());
        } else {
            text.Append(fault.exceptionType);
        }
        if (fault.exceptionText[0] != '\0') {
            text.Append(": ");
            text.Append(fault.exceptionText);
        }
        text.Append("\r\n");
    }
    text.Append("\r\n");

    WalkState state{&text, readableNames};
    // A zero count from WalkStack means nothing was unwound; the frame-pointer walk then gives a
    // plainer list with logical addresses only.
    if (Platform::WalkStack(fault.context, kMaxFrames, AppendUnwoundFrame, &state) == 0) {
        Platform::WalkFramePointers(fault.context, kMaxFrames, AppendFramePointerFrame, &state);
    }
    text.Append("\r\n");
    Platform::AppendRegisterLines(text, fault.context);
    text.Append("\r\n");
}

// A small local buffer suffices: "Exception at " plus SSSS:OOOOOOOO is 26 characters.
std::string CrashHandler::ErrorTitleFor(const Platform::FaultRecord& fault) {
    Platform::ModuleLocation location;
    Platform::LocateModule(fault.address, location);
    char storage[64];
    Platform::SafeText text(storage, sizeof(storage));
    text.Append("Exception at ");
    AppendLogicalAddress(text, location);
    return text.Data();
}

std::string CrashHandler::BuildReport(const Platform::FaultRecord& fault) {
    Platform::SafeText text(gFullReportStorage, sizeof(gFullReportStorage));
    // readableNames true: this runs after the signal-safe file exists, so demangling is allowed
    // here.
    ComposeFaultSection(text, fault, true);
    Platform::AppendSystemVersionLine(text);
    LumoAppBase* app = gRegisteredApp;
    if (app != nullptr) {
        Platform::AppendLibraryVersionLines(text);
    }
    // The session text is appended to the std::string, not the fixed buffer, so its length is not
    // limited by that storage.
    std::string report = text.Data();
    if (app != nullptr) {
        const std::string session = app->GetSessionInfoText();
        if (!session.empty()) {
            report += "\r\n" + session;
        }
    }
    return report;
}

void CrashHandler::UnhandledExceptionFilter(const Platform::FaultRecord& fault) {
    // Order of steps: raw file, hide the application, full report, clipboard, map resolution,
    // final file, attachments, then reporter or window.
    WriteFirstStage(fault);

    LumoAppBase* app = gRegisteredApp;
    if (app != nullptr) {
        app->HideForCrashReport();
    }
    std::string report = BuildReport(fault);
    if (app != nullptr) {
        app->PutTextOnClipboard(report);
    }
    std::error_code error;
    // Only the first .map file the listing yields is used; a listing error ends the loop at once
    // and leaves the report unresolved.
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        if (entry.path().extension() == ".map") {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string mapText((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
            report = ResolveMapSymbols(report, mapText);
            break;
        }
    }
    const bool reportWritten = WriteCrashFile(report);
    std::error_code pathError;
    const std::filesystem::path reportPath = std::filesystem::absolute(kCrashFileName, pathError);
    // Falls back to the bare file name when the absolute path cannot be formed.
    sReportPath = pathError ? std::string(kCrashFileName) : reportPath.string();

    // Reset so an attachment from an earlier call is not reused; when both a demo and an
    // application file exist, the application's file wins because it is set last.
    sHasAttachment = false;
    if (app != nullptr) {
        // Called whenever an application is registered, so its recording is finished even when the
        // application's file then replaces it as the attachment.
        const std::string demoPath = app->FinishDemoForCrash();
        if (!demoPath.empty()) {
            sAttachmentPath = demoPath;
            sHasAttachment = true;
        }
        const std::string extra = app->GetCrashAttachmentFile();
        if (!extra.empty()) {
            sAttachmentPath = extra;
            sHasAttachment = true;
        }
    }
    // The windows are drawn by a reporter process of their own once the
    // report is safely on disk; this process may be unable to draw. The
    // system box shows the report only when no reporter could show it.
    const std::string title = ErrorTitleFor(fault);
    // Short-circuit: the reporter is launched only once the file was written, since it is given
    // the file name; if the write or the launch fails, this process shows the window.
    if (!(reportWritten && LaunchCrashReporter(kCrashFileName, title))) {
        ShowCrashWindow(report, title);
    }
}

bool CrashHandler::WriteCrashFile(const std::string& report) {
    // Adds the trailing line end and replaces crash.txt through the atomic write.
    return Platform::WriteFileAtomically(kCrashFileName, report + "\r\n");
}

// A linker map file names public symbols and source lines by logical address:
//  - " SSSS:OOOOOOOO       name  ..." (":" at column 5, a blank at 20, the
//    name from 21 to the next blank) is a public symbol;
//  - "Line numbers for ... (file) ..." starts the line table of a file, whose
//    80-column lines hold four entries "LLLLLL SSSS:OOOOOOOO" at columns 0,
//    20, 40 and 60.
// Every "SSSS:OOOOOOOO" of the report that falls at or after a symbol of its
// section becomes the symbol's name, its distance and its nearest line.
std::string CrashHandler::ResolveMapSymbols(const std::string& report, const std::string& mapText) {
    // Both tables are keyed by (section, offset); a later map entry at the same address overwrites
    // an earlier one.
    std::map<MapAddress, std::string> symbols;
    std::map<MapAddress, MapLineEntry> lines;
    std::string currentFile;
    bool haveFile = false;
    size_t start = 0;
    while (start < mapText.size()) {
        size_t end = mapText.find('\n', start);
        if (end == std::string::npos) {
            end = mapText.size();
        }
        // Lines are cut at 4095 characters, and a trailing CR is dropped, so LF and CRLF files
        // both parse.
        std::string line = mapText.substr(start, std::min<size_t>(end - start, 4095));
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Public-symbol line. Example: " 0001:00000200       name  ..." gives section 1, offset
        // 0x200 and the name from column 21 to the next blank; a name running to the line end with
        // no blank after it is skipped.
        if (line.size() > 22 && line[5] == ':') {
            uint32_t section = 0;
            uint32_t offset = 0;
            if (HexField(line, 1, 4, section) && HexField(line, 6, 8, offset) && line[20] == ' ') {
                const size_t blank = line.find(' ', 21);
                if (blank != std::string::npos) {
                    symbols[{section, offset}] = line.substr(21, blank - 21);
                }
            }
        } else if (line.compare(0, 12, "Line numbers") == 0) {
            // The file is the text between the first '(' and the last ')', or to the line end when
            // no ')' follows the '('.
            const size_t open = line.find('(');
            const size_t close = line.rfind(')');
            if (open != std::string::npos) {
                const size_t stop =
                    close != std::string::npos && close > open ? close : line.size();
                currentFile = line.substr(open + 1, stop - open - 1);
                haveFile = true;
            }
        } else if (haveFile && line.size() == 80) {
            // Only lines of exactly 80 columns after a header count as table rows; each of the
            // four 20-column cells is parsed on its own, and a blank or malformed cell is skipped.
            for (size_t column = 0; column < 80; column += 20) {
                int number = 0;
                uint32_t section = 0;
                uint32_t offset = 0;
                if (DecimalField(line, column, 6, number) &&
                    HexField(line, column + 7, 4, section) &&
                    HexField(line, column + 12, 8, offset)) {
                    lines[{section, offset}] = {currentFile, number};
                }
            }
        }
    }
    // Without symbols nothing is rewritten; line entries are used only alongside a symbol.
    if (symbols.empty()) {
        return report;
    }

    std::string result = report;
    // Starting the search at 4 guarantees colon - 4 is a valid index for the section field; colons
    // with no hex before them, as in "Module:", fail the section parse and are left alone.
    size_t colon = result.find(':', 4);
    while (colon != std::string::npos) {
        uint32_t section = 0;
        uint32_t offset = 0;
        size_t offsetLength = 0;
        // Counts up to 8 hex digits after the colon; with none, the offset stays 0 and only the
        // section is parsed.
        while (offsetLength < 8 && colon + 1 + offsetLength < result.size() &&
               std::isxdigit(static_cast<unsigned char>(result[colon + 1 + offsetLength]))) {
            ++offsetLength;
        }
        const bool parsed =
            HexField(result, colon - 4, 4, section) &&
            (offsetLength == 0 || HexField(result, colon + 1, offsetLength, offset));
        const auto* symbol = parsed ? FindNearest(symbols, {section, offset}) : nullptr;
        if (symbol != nullptr) {
            std::string replacement = Platform::DemangleSymbol(symbol->second.c_str());
            const uint32_t distance = offset - symbol->first.second;
            if (distance != 0) {
                replacement += FormatString("+0x%X", distance);
            }
            if (const auto* entry = FindNearest(lines, {section, offset})) {
                replacement += FormatString("\r\n    %s line %d +0x%X", entry->second.file.c_str(),
                                            entry->second.line, offset - entry->first.second);
            }
            const size_t replaceStart = colon - 4;
            // Replaces the 13 characters of SSSS:OOOOOOOO, fewer if the report ends sooner; the
            // search then resumes one past the old colon position.
            const size_t replaceLength = std::min<size_t>(13, result.size() - replaceStart);
            result.replace(replaceStart, replaceLength, replacement);
        }
        colon = result.find(':', colon + 1);
    }
    return result;
}

std::string CrashHandler::BuildUploadRequest() {
    const std::string boundary = "---------------------------7d3e1f30eec";
    std::string body;
    LumoAppBase* app = gRegisteredApp;
    // A std::map, so the application's fields go out in key order, ahead of the fixed fields.
    std::map<std::string, std::string> fields;
    if (app != nullptr) {
        app->AddCrashReportFields(fields);
    }
    for (const auto& field : fields) {
        AddField(body, boundary, field.first, field.second);
    }
    // Without an application the product and version parts are still sent, empty.
    AddField(body, boundary, "prod", app != nullptr ? app->mProductName : std::string());
    AddField(body, boundary, "version", app != nullptr ? app->mProductVersion : std::string());
    AddField(body, boundary, "usertext", sUserText);
    AddField(body, boundary, "errortitle", sErrorTitle);
    AddField(body, boundary, "errortext", sErrorText);
    if (sHasAttachment) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"demofile\"; filename=\"vantok.dmo\"\r\n";
        body += "Content-Type: application/octet-stream\r\n\r\n";
        Buffer attachment;
        // If the file cannot be read, the demo part is still sent, with no bytes between its
        // headers and the line end.
        if (ReadCrashAttachment(attachment) && attachment.GetData() != nullptr) {
            body.append(reinterpret_cast<const char*>(attachment.GetData()),
                        static_cast<size_t>(attachment.GetDataLen()));
        }
        body += "\r\n";
    }
    // The closing delimiter, with its trailing dashes, ends the multipart body.
    body += "--" + boundary + "--\r\n";

    std::string request = "POST /ostrel_error.php HTTP/1.1\r\n";
    request += "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n";
    request += "User-Agent: Mozilla/4.0 (compatible; vantok)\r\n";
    request += "Host: " + GetReportHost() + "\r\n";
    // Content-Length counts the body only, not these headers.
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Connection: close\r\n\r\n";
    return request + body;
}

void CrashHandler::UploadReport() {
    CrashReportTransfer().SendRequestString(BuildUploadRequest());
}

bool ReadCrashAttachment(Buffer& buffer) {
    // Opened by path through the pak layer; the size comes from seeking to the end, and a zero or
    // negative size reads nothing.
    PFILE* file = PakFOpen(CrashHandler::sAttachmentPath.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    PakFSeek(file, 0, SEEK_END);
    const int size = PakFTell(file);
    PakFSeek(file, 0, SEEK_SET);
    std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
    const int got = bytes.empty() ? 0 : PakFRead(bytes.data(), 1, size, file);
    PakFClose(file);
    buffer.Clear();
    // Returns true whenever the file opened, even if fewer bytes, or none, were read.
    buffer.SetData(bytes.data(), got > 0 ? got : 0);
    return true;
}

}  // namespace Lumo
