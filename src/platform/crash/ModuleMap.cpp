/*
 * Finds which loaded file mapping holds an address by reading /proc/self/maps with open and read
 * only, using fixed buffers and no heap. LocateModule cuts the stream into lines, parses each with
 * ParseMapLine, keeps file and vdso mappings through IsModulePath, and groups consecutive mappings
 * of one path into a module with SamePath. The mapping that holds the address gives the section
 * number, the offset and the module base. FileNamePart trims a path for display.
 */
#include "platform/crash/ModuleMap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/crash/SafeText.h"
#include "platform/text/HexDigits.h"

namespace Lumo::Platform {

namespace {

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
struct MapLine {
    uintptr_t start = 0;
    uintptr_t end = 0;
    const char* path = "";
};

// Leaves cursor on the first non-hex character; false when there was no digit at all, so a line
// that does not start with a hex number fails the parse.
bool ParseHex(const char*& cursor, uintptr_t& value) {
    value = 0;
    int digits = 0;
    for (;; ++cursor, ++digits) {
        const int digit = HexDigitValue(*cursor);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return digits > 0;
}

void SkipField(const char*& cursor) {
    while (*cursor == ' ') {
        ++cursor;
    }
    while (*cursor != ' ' && *cursor != '\0') {
        ++cursor;
    }
}

// The path points into text and is not copied, so it is valid only until the line buffer is
// reused; a line without a path leaves it on the terminating zero. Example: "7f00-7f80 r-xp
// 00000000 08:01 42   /lib/x.so" gives start 0x7f00, end 0x7f80 and path "/lib/x.so".
bool ParseMapLine(char* text, MapLine& line) {
    const char* cursor = text;
    if (!ParseHex(cursor, line.start) || *cursor != '-') {
        return false;
    }
    ++cursor;
    if (!ParseHex(cursor, line.end)) {
        return false;
    }
    // perms, offset, device, inode
    for (int field = 0; field < 4; ++field) {
        SkipField(cursor);
    }
    while (*cursor == ' ') {
        ++cursor;
    }
    line.path = cursor;
    return true;
}

// Files and the kernel's shared object are modules; the heap, stacks and
// anonymous memory are not.
bool IsModulePath(const char* path) {
    if (path[0] == '/') {
        return true;
    }
    // The comparison runs up to and including the terminator, so only the exact name "[vdso]"
    // matches.
    const char* vdso = "[vdso]";
    for (size_t i = 0;; ++i) {
        if (vdso[i] != path[i]) {
            return false;
        }
        if (vdso[i] == '\0') {
            return true;
        }
    }
}

bool SamePath(const char* a, const char* b) {
    for (size_t i = 0;; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
        if (a[i] == '\0') {
            return true;
        }
    }
}

}  // namespace

bool LocateModule(uintptr_t address, ModuleLocation& location) {
    location = ModuleLocation();
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char chunk[4096];
    char lineText[1024];
    size_t lineLength = 0;
    bool overlong = false;
    // The run of mappings of one file seen last: its path, first start and
    // how many of its mappings have passed.
    char runPath[512] = {};
    uintptr_t runBase = 0;
    uint32_t runCount = 0;
    bool found = false;

    auto takeLine = [&]() {
        lineText[lineLength] = '\0';
        MapLine line;
        if (!overlong && ParseMapLine(lineText, line)) {
            if (IsModulePath(line.path)) {
                // Consecutive mappings of one path count up as its sections, and a non-module line
                // between them resets the count. Example: /lib/x.so at 0x1000-0x2000 then
                // 0x2000-0x5000, with address 0x2100, gives section 2, offset 0x100 and base
                // 0x1000.
                if (runCount > 0 && SamePath(runPath, line.path)) {
                    ++runCount;
                } else {
                    // The path is copied because line.path points into lineText, which the next
                    // line overwrites.
                    SafeCopy(runPath, sizeof(runPath), line.path);
                    runBase = line.start;
                    runCount = 1;
                }
                if (address >= line.start && address < line.end) {
                    location.inModule = true;
                    SafeCopy(location.path, sizeof(location.path), line.path);
                    location.section = runCount;
                    location.offset = address - line.start;
                    location.moduleBase = runBase;
                    found = true;
                }
            } else {
                runCount = 0;
            }
        }
        lineLength = 0;
        overlong = false;
    };

    while (!found) {
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        for (ssize_t i = 0; i < got && !found; ++i) {
            if (chunk[i] == '\n') {
                takeLine();
            } else if (lineLength + 1 < sizeof(lineText)) {
                lineText[lineLength++] = chunk[i];
            } else {
                // A line longer than the 1023 characters lineText holds is still read through to
                // its newline, but it is then skipped whole.
                overlong = true;
            }
        }
    }
    // The last line may end without a newline.
    if (!found && lineLength > 0) {
        takeLine();
    }
    close(fd);
    return found;
}

// Answers a pointer into the same string: "/usr/lib/libm.so.6" gives "libm.so.6", and a trailing
// "/" gives an empty name.
const char* FileNamePart(const char* path) {
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '/') {
            name = c + 1;
        }
    }
    return name;
}

}  // namespace Lumo::Platform
