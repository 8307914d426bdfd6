/*
 * Appends version lines to a SafeText: the kernel's release, version and machine from uname, then
 * the SDL library in use and the GNU C library, each line ending in CR LF.
 */
#include "platform/crash/SystemInfo.h"

#include <SDL.h>
#include <gnu/libc-version.h>
#include <sys/utsname.h>

namespace Lumo::Platform {

void AppendSystemVersionLine(SafeText& text) {
    struct utsname name;
    text.Append("Linux Ver: ");
    // When uname fails the line still ends with CR LF, reading only "Linux Ver: ".
    if (uname(&name) == 0) {
        text.Append(name.release);
        text.AppendChar(' ');
        text.Append(name.version);
        text.AppendChar(' ');
        text.Append(name.machine);
    }
    text.Append("\r\n");
}

void AppendLibraryVersionLines(SafeText& text) {
    SDL_version linked;
    // SDL_GetVersion reports the SDL library linked at run time, not the headers the code was
    // compiled against.
    SDL_GetVersion(&linked);
    text.Append("SDL Ver: ");
    text.AppendDecimal(linked.major);
    text.AppendChar('.');
    text.AppendDecimal(linked.minor);
    text.AppendChar('.');
    text.AppendDecimal(linked.patch);
    text.Append("\r\n");
    text.Append("C Library Ver: ");
    text.Append(gnu_get_libc_version());
    text.Append("\r\n");
}

}  // namespace Lumo::Platform
