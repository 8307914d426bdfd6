#include "platform/system/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace Lumo::Platform {

void WriteDebugOutput(const std::string& text) {
    // One lock so that lines from the loading and cursor threads do not
    // interleave character by character.
    static std::mutex outputLock;
    std::lock_guard<std::mutex> hold(outputLock);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace Lumo::Platform
