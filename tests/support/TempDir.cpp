/*
 * Test file-system helpers: TempDir makes a unique folder with mkdtemp and deletes it with its
 * contents on destruction, and UseAsHome points the process's home and XDG variables into it. The
 * free functions write, read and locate fixture files and count folder entries.
 */
#include "TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace LumoTest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fenwold-test-XXXXXX").string();
    // mkdtemp fills in the X's inside the string's own buffer, which is why pattern is a mutable
    // string.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    mPath = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure instead of throwing, so the destructor never throws.
    std::filesystem::remove_all(mPath, ignored);
}

void TempDir::UseAsHome() const {
    for (const char* sub : {"config", "data", "runtime"})
        std::filesystem::create_directories(mPath / sub);
    // Owner-only access, which the XDG rules require of a runtime folder.
    std::filesystem::permissions(mPath / "runtime", std::filesystem::perms::owner_all);
    // Overwrites existing values for the whole process, and they stay after this object is gone.
    setenv("HOME", mPath.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mPath / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (mPath / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (mPath / "runtime").c_str(), 1);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string FixturePath(const std::string& relative) {
    // The test programs' start-up points the variable at the checked-in fixtures.
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    // Without the variable, the path is relative to the working directory.
    return std::string(root != nullptr ? root : "tests/fixtures") + "/" + relative;
}

size_t EntriesIn(const std::filesystem::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

}  // namespace LumoTest
