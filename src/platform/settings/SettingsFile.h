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
    Corrupt,
    Unreadable,
};

LoadResult Load(const std::string& path, std::vector<NamedValue>& values);
std::string Serialize(const std::vector<NamedValue>& values);
bool Parse(const std::string& text, std::vector<NamedValue>& values);

}  // namespace Lumo::Platform::SettingsFile
