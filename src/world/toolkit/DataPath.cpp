/*
 * Builds a path inside the data folder from a name read out of a data file.
 */
#include "world/toolkit/DataPath.h"

namespace Lumo {

bool JoinInsideDir(const char* dir, const std::string& name, std::string& path) {
    path.clear();
    const bool leadingSeparator = !name.empty() && (name[0] == '\\' || name[0] == '/');
    const bool driveLetter = name.size() >= 2 && name[1] == ':';
    if (leadingSeparator || driveLetter || name.find("..") != std::string::npos) {
        return false;
    }
    // No separator is added: dir must end with one, as "data/" and "a.xml" give "data/a.xml".
    path = std::string(dir) + name;
    return true;
}

}  // namespace Lumo
