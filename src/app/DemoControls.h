#pragma once

#include <string>
#include <vector>

#include "app/DemoStream.h"

namespace Lumo {

// The arithmetic of the playback controls, apart from the keys and boxes.

// The jump target of the digit keys: "0" the end of the demo, "4" to "9"
// 120, 90, 60, 30, 10 and 5 seconds before it; -1 for any other key.
int JumpTargetForKey(int character, int totalUpdates, int updatePeriodMs);

// "h:m:s", "m:s" or "s": each ":" multiplies what came before by 60.
int ParseJumpSeconds(const std::string& text);
// The update that lies that long (plus one second) before the end; never
// before the start (0) nor past the largest update number.
int JumpTargetForTime(const std::string& text, int totalUpdates, int updatePeriodMs);

struct MarkerChoice {
    std::string text;  // "name (hh:mm:ss)", the distance from the end
    int update = 0;
};
// A demo's marker table may hold millions of markers, and names of 64 KB:
// the list of choices stops at this many, or once their texts hold this
// many bytes, so that the dialog showing them costs a bounded amount.
constexpr size_t kMostMarkerChoices = 65536;
constexpr size_t kMostMarkerChoiceBytes = 4 * 1024 * 1024;
// The markers still ahead of the current update, in file order, up to the
// bounds above.
std::vector<MarkerChoice> MarkerChoicesAfter(const std::vector<DemoMarker>& markers,
                                             int currentUpdate, int totalUpdates,
                                             int updatePeriodMs);

}  // namespace Lumo
