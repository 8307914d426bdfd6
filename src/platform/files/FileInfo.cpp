#include "platform/files/FileInfo.h"

#include <sys/stat.h>

namespace Lumo::Platform {

bool GetFileModifiedSeconds(const std::string& path, uint64_t& seconds) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        seconds = 0;
        return false;
    }
    // Times before 1970 cannot be expressed; they count as the epoch.
    seconds = info.st_mtime > 0 ? static_cast<uint64_t>(info.st_mtime) : 0;
    return true;
}

}  // namespace Lumo::Platform
