/*
 * Builds per-user folder paths by the XDG base directory rules: an absolute variable wins,
 * otherwise a default below home, where home comes from HOME or the password database. Answers end
 * with "/", and an empty answer means no home was found. PerUserDataFolder also creates its
 * folder.
 */
#include "platform/files/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Lumo::Platform {

namespace {

namespace fs = std::filesystem;

// An empty path stays empty so a failed lookup carries through as "": "/home/a" becomes
// "/home/a/".
std::string WithTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset and falls back to the password entry.
    if (home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

// An XDG variable counts only when it holds an absolute path (the XDG base
// directory rules); otherwise the default below home applies.
std::string XdgFolder(const char* variable, const char* defaultBelowHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return WithTrailingSlash(value);
    std::string home = HomeFolder();
    if (home.empty())
        return {};
    // For home "/home/a" and ".local/share" this gives "/home/a/.local/share/".
    return WithTrailingSlash(WithTrailingSlash(home) + defaultBelowHome);
}

}  // namespace

std::string DataHomeFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string PerUserDataFolder() {
    std::string base = DataHomeFolder();
    if (base.empty())
        return {};
    std::string folder = base + "Omberlu/Fenwold/";
    std::error_code ignored;
    // Creation errors are ignored, so the path is answered even when the folder could not be made.
    fs::create_directories(folder, ignored);
    return folder;
}

std::string ConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string ProgramFolder() {
    std::error_code error;
    // For an executable at "/opt/x/bin/game" the answer is "/opt/x/bin/".
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path())
        return {};
    return WithTrailingSlash(program.parent_path().string());
}

}  // namespace Lumo::Platform
