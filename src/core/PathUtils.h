#pragma once

#include <cstdint>
#include <string>

// Path and folder helpers. Paths may use "\" or "/" as separators; the
// operations that touch the file system pass names through the data-file
// resolver, so "\" works there too.
namespace Lumo {

// The per-user data folder, empty until start-up sets it; once set it ends
// with a separator (a "\" is appended when it ends with neither).
std::string UserDataFolder();
void SetUserDataFolder(const std::string& folder);

// Joins a relative path onto a base folder (used to find a font's picture
// next to its descriptor). Separators are unified to "\" when either input
// has one, else "/". The leading "." and ".." parts of the relative path are
// taken into the folder ("..\img\a.png" on "fonts\big\" gives
// "fonts\img\a.png"; leading ".." parts of a folder that climbs already add
// up); its first plain component ends that, and the rest is kept as written
// ("sub\..\a.png" on "f\" gives "f\sub\..\a.png"). A relative path that
// starts with a separator replaces the base folder (a drive letter of the
// base stays); one with a drive letter is returned unchanged; an empty base
// gives the relative path with its separators unified.
std::string ResolveRelativePath(const std::string& relative, const std::string& base);

// Creates every level of the folder path; failures (existing folders) are
// ignored.
void MakeDirectoryPath(const std::string& path);

// Deletes the folder and everything below it. Symbolic links are removed as
// links, never followed, so nothing outside the folder is touched; a path that
// is itself a link, or not a folder, is refused. Any failure makes the answer
// false but the walk goes on.
bool DeleteFolderTree(const std::string& path);

// The file name after the last separator without the text from its last "."
// on: "dir\file.tar.gz" -> "file.tar".
std::string GetFileStem(const std::string& path);
// The text before the last separator; empty when there is none.
std::string DirectoryOfPath(const std::string& path);
// Without one final "\" or "/".
std::string StripTrailingSeparator(const std::string& path);
// Empty stays empty; a path without a final separator gets "\" (backslash set)
// or "/".
std::string EnsureTrailingSeparator(bool backslash, const std::string& path);

// Last-write time in whole seconds since 1970-01-01 UTC; 0 when no such file.
uint64_t FileModifiedTime(const std::string& path);

// Whether the program runs on the Windows 9x family: never here.
bool IsWin9x();

}  // namespace Lumo
