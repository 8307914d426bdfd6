#include "app/DemoControls.h"

#include <algorithm>
#include <cstdlib>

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
    long seconds = 0;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        const std::string part =
            text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Bounded so that absurd input cannot overflow the arithmetic.
        const long number = std::strtol(part.c_str(), nullptr, 10);
        seconds = seconds * 60 + number;
        if (seconds > 10000000 || seconds < -10000000) {
            seconds = seconds > 0 ? 10000000 : -10000000;
        }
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
    return static_cast<int>(totalUpdates - (seconds + 1) * 1000 / updatePeriodMs);
}

std::vector<MarkerChoice> MarkerChoicesAfter(const std::vector<DemoMarker>& markers,
                                             int currentUpdate, int totalUpdates,
                                             int updatePeriodMs) {
    std::vector<MarkerChoice> choices;
    for (const DemoMarker& marker : markers) {
        if (marker.update <= currentUpdate) {
            continue;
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

Platform::ButtonBoxRequest MarkerListBox(const std::vector<MarkerChoice>& choices,
                                         Platform::WindowHandle owner) {
    Platform::ButtonBoxRequest box;
    box.owner = owner;
    box.caption = "Marker List";
    // A box holds no more buttons than a screen shows: the nearest markers
    // ahead are offered, and later ones come into it as the replay passes
    // the earlier ones.
    constexpr int kNone = -1;
    const size_t shown = std::min(choices.size(), kMarkerListButtons);
    for (size_t i = 0; i < shown; ++i) {
        box.buttons.push_back({static_cast<int>(i), choices[i].text});
    }
    box.buttons.push_back({kNone, "Cancel"});
    box.defaultId = kNone;
    box.escapeId = kNone;
    return box;
}

}  // namespace Lumo
