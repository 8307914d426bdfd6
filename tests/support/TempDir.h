#pragma once

#include <filesystem>
#include <string>

namespace LumoTest {

// A fresh folder below the system's temporary folder, removed with its contents
// when the object goes. Tests that write files make one each, so they can run
// in parallel.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

    // Points HOME and the XDG folders of this process into the temporary folder.
    void UseAsHome() const;

private:
    std::filesystem::path mPath;
};

// Writes bytes to a file, creating parent folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// A checked-in fixture: relative to tests/fixtures/ ("world/tree.xml").
std::string FixturePath(const std::string& relative);
// How many files and folders lie directly in a folder.
size_t EntriesIn(const std::filesystem::path& folder);

}  // namespace LumoTest
