#include "app/WindowSystem.h"

#include <cstdio>

#include "app/MessageBoxFlags.h"

namespace Lumo {
namespace {

// Standard error takes bytes; characters beyond one byte cannot be shown there.
std::string NarrowForConsole(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        narrow.push_back(static_cast<unsigned>(c) <= 0xFF ? static_cast<char>(c) : '?');
    }
    return narrow;
}

}  // namespace

int HeadlessWindowSystem::DefaultAnswer(unsigned type) {
    using namespace MessageBoxFlags;
    int defaultIndex = 0;
    if ((type & DefaultButtonMask) == DefaultButton2) {
        defaultIndex = 1;
    } else if ((type & DefaultButtonMask) == DefaultButton3) {
        defaultIndex = 2;
    }
    switch (type & ButtonsMask) {
        case OkCancel:
            return defaultIndex == 0 ? MessageBoxAnswer::Ok : MessageBoxAnswer::Cancel;
        case YesNo:
            return defaultIndex == 0 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
        case YesNoCancel: {
            const int answers[] = {MessageBoxAnswer::Yes, MessageBoxAnswer::No,
                                   MessageBoxAnswer::Cancel};
            return answers[defaultIndex];
        }
        default:
            return MessageBoxAnswer::Ok;
    }
}

int HeadlessWindowSystem::ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                                         unsigned type) {
    std::fprintf(stderr, "%s: %s\n", NarrowForConsole(caption).c_str(),
                 NarrowForConsole(text).c_str());
    std::fflush(stderr);
    return DefaultAnswer(type);
}

}  // namespace Lumo
