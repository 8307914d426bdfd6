#include "platform/files/PathResolver.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/text/AsciiCase.h"

namespace Lumo::Platform {

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Finds the entry of folder whose name equals component without regard to
// case; an exact match wins so that two names differing only in case resolve
// predictably.
bool FindEntry(const fs::path& folder, const std::string& component, fs::path& found) {
    fs::path exact = folder / component;
    if (Exists(exact)) {
        found = exact;
        return true;
    }
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    if (error)
        return false;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return false;
        std::string entry = it->path().filename().string();
        if (EqualsIgnoringAsciiCase(entry, component)) {
            found = folder / entry;
            return true;
        }
    }
    return false;
}

std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

}  // namespace

std::string ResolveDataPath(const std::string& name) {
    std::string converted = name;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    if (converted.empty() || Exists(converted))
        return converted;

    std::vector<std::string> parts = SplitComponents(converted);
    fs::path resolved;
    size_t first = 0;
    if (converted.front() == '/') {
        resolved = "/";
        first = 1;
    }
    for (size_t i = first; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // Empty, "." and ".." components are kept as written: they name no
        // entry whose case could differ.
        if (part.empty() || part == "." || part == "..") {
            resolved /= part;
            continue;
        }
        fs::path next;
        if (!FindEntry(resolved, part, next))
            return converted;
        resolved = next;
    }
    return resolved.generic_string();
}

}  // namespace Lumo::Platform
