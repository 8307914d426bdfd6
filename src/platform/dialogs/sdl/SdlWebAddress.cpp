#include <SDL.h>

#include <cctype>
#include <cstdio>

#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/WebAddress.h"

namespace Lumo::Platform {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                    static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsOpenableWebAddress(const std::string& address) {
    size_t schemeLength = 0;
    if (StartsWithNoCase(address, "http://")) {
        schemeLength = 7;
    } else if (StartsWithNoCase(address, "https://")) {
        schemeLength = 8;
    } else {
        return false;
    }
    if (address.size() == schemeLength) {
        return false;
    }
    for (unsigned char c : address) {
        // Bytes above 0x7F pass, so UTF-8 characters may appear in the address.
        if (c <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

bool OpenWebAddress(const std::string& address) {
    if (!IsOpenableWebAddress(address)) {
        return false;
    }
    if (DialogsAreHeadless()) {
        std::fprintf(stderr, "open %s\n", address.c_str());
        std::fflush(stderr);
        return true;
    }
    return SDL_OpenURL(address.c_str()) == 0;
}

}  // namespace Lumo::Platform
