/*
 * Backs the headless window system's message box: the caption and text go to standard error as
 * bytes, and the answer is the default button the platform gives for the box type.
 */
#include "app/WindowSystem.h"

#include <cstdio>

#include "platform/dialogs/MessageBox.h"

namespace Lumo {
namespace {

// Standard error takes bytes; characters beyond one byte cannot be shown there.
std::string NarrowForConsole(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        // Characters up to 0xFF are written as single bytes and every wider one as '?'.
        narrow.push_back(static_cast<unsigned>(c) <= 0xFF ? static_cast<char>(c) : '?');
    }
    return narrow;
}

}  // namespace

int HeadlessWindowSystem::DefaultAnswer(unsigned type) {
    // Only the type matters for the default button, so the other arguments are left empty.
    return Platform::DescribeMessageBox(0, std::string(), std::string(), type).defaultId;
}

int HeadlessWindowSystem::ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                                         unsigned type) {
    std::fprintf(stderr, "%s: %s\n", NarrowForConsole(caption).c_str(),
                 NarrowForConsole(text).c_str());
    std::fflush(stderr);
    return DefaultAnswer(type);
}

}  // namespace Lumo
