#include "app/DemoControls.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/TextUtils.h"

namespace Lumo {

int JumpTargetForKey(int character, int totalUpdates, int updatePeriodMs) {
    static const int kSecondsBack[] = {120000, 90000, 60000, 30000, 10000, 5000};
    if (character == '0') {
        return totalUpdates;
    }
    if (character >= '4' && character <= '9' && updatePeriodMs > 0) {
        return totalUpdates - kSecondsBack[character - '4'] / updatePeriodMs;
    }
    return -1;
}

int ParseJumpSeconds(const std::string& text) {
    // Bounded so that absurd input cannot overflow the arithmetic: each
    // number and every partial sum stay within the bound.
    const auto bounded = [](long value) {
        constexpr long kBound = 10000000;
        return std::max(-kBound, std::min(value, kBound));
    };
    long seconds = 0;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        const std::string part =
            text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const long number = bounded(std::strtol(part.c_str(), nullptr, 10));
        seconds = bounded(seconds * 60 + number);
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    return static_cast<int>(seconds);
}

int JumpTargetForTime(const std::string& text, int totalUpdates, int updatePeriodMs) {
    if (updatePeriodMs <= 0) {
        return totalUpdates;
    }
    const long long seconds = ParseJumpSeconds(text);
    const long long target =
        static_cast<long long>(totalUpdates) - (seconds + 1) * 1000 / updatePeriodMs;
    // A time longer than the demo jumps to its start, not before it.
    return static_cast<int>(
        std::max(0LL, std::min(target, static_cast<long long>(std::numeric_limits<int>::max()))));
}

// " (hh:mm:ss)" with hours of up to seven digits and signs.
constexpr size_t kTimeTextBytes = 24;

std::vector<MarkerChoice> MarkerChoicesAfter(const std::vector<DemoMarker>& markers,
                                             int currentUpdate, int totalUpdates,
                                             int updatePeriodMs) {
    std::vector<MarkerChoice> choices;
    size_t bytes = 0;
    for (const DemoMarker& marker : markers) {
        if (marker.update <= currentUpdate) {
            continue;
        }
        // Counted before it is copied: the name and the longest time after it.
        bytes += marker.name.size() + kTimeTextBytes;
        if (choices.size() == kMostMarkerChoices || bytes > kMostMarkerChoiceBytes) {
            break;
        }
        const long long ms = static_cast<long long>(totalUpdates - marker.update) * updatePeriodMs;
        const long long seconds = ms / 1000;
        choices.push_back(
            {FormatString("%s (%02d:%02d:%02d)", marker.name.c_str(),
                          static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                          static_cast<int>(seconds % 60)),
             marker.update});
    }
    return choices;
}

}  // namespace Lumo
