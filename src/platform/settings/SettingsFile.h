#pragma once

#include <string>
#include <vector>

#include "platform/settings/SettingsStore.h"

// Reading and writing one key's file of the settings store; the format is
// described in SettingsStore.h.
namespace Lumo::Platform::SettingsFile {

struct NamedValue {
    std::string name;
    SettingValue value;
};

enum class LoadResult {
    Loaded,
    Missing,
    // The header is right but some lines do not parse: every other line is
    // kept and the dropped lines are listed.
    Damaged,
    // Not a settings file at all (wrong header, or too large): nothing is kept.
    Corrupt,
    Unreadable,
};

// What a key file held when it was read.
struct Contents {
    std::vector<NamedValue> values;
    // Line numbers (from 1) of the lines that did not parse.
    std::vector<int> droppedLines;
};

LoadResult Load(const std::string& path, Contents& contents);
std::string Serialize(const std::vector<NamedValue>& values);
// False when the header is wrong (values then empty). With the header right,
// every line that parses is kept and the others are listed in droppedLines.
bool Parse(const std::string& text, std::vector<NamedValue>& values,
           std::vector<int>& droppedLines);

}  // namespace Lumo::Platform::SettingsFile
