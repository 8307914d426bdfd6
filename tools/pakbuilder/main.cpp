// pakbuilder: packs a folder into an archive the game reads as "main.pak".
//
//   pakbuilder SOURCE_FOLDER OUTPUT_FILE [SUBFOLDER...]
//
// Every regular file below SOURCE_FOLDER (or below each SUBFOLDER of it) is
// stored under its path relative to SOURCE_FOLDER with "/" separators, in
// sorted order so that the same input always gives the same archive. The
// archive is scrambled with the build's key (FENWOLD_PAK_KEY), the one the
// game reads with.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "data/PakArchiveWriter.h"
#include "data/PakScrambler.h"

namespace fs = std::filesystem;

namespace {

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return !in.bad();
}

bool CollectFiles(const fs::path& root, const fs::path& folder, const fs::path& output,
                  std::vector<fs::path>& files) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    if (error) {
        std::fprintf(stderr, "pakbuilder: cannot read %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            std::fprintf(stderr, "pakbuilder: cannot read below %s: %s\n", folder.c_str(),
                         error.message().c_str());
            return false;
        }
        if (!it->is_regular_file())
            continue;
        fs::path absolute = fs::absolute(it->path());
        if (fs::equivalent(absolute, output, error))
            continue;
        files.push_back(absolute.lexically_relative(root));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE_FOLDER OUTPUT_FILE [SUBFOLDER...]\n", argv[0]);
        return 2;
    }
    fs::path root = fs::absolute(argv[1]).lexically_normal();
    fs::path output = fs::absolute(argv[2]).lexically_normal();

    std::vector<fs::path> folders;
    for (int i = 3; i < argc; ++i)
        folders.push_back(root / argv[i]);
    if (folders.empty())
        folders.push_back(root);

    std::vector<fs::path> files;
    for (const fs::path& folder : folders) {
        if (!CollectFiles(root, folder, output, files))
            return 1;
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());

    std::vector<Lumo::PakSourceEntry> entries;
    for (const fs::path& relative : files) {
        Lumo::PakSourceEntry entry;
        entry.name = relative.generic_string();
        if (!ReadWholeFile(root / relative, entry.bytes)) {
            std::fprintf(stderr, "pakbuilder: cannot read %s\n", (root / relative).c_str());
            return 1;
        }
        entries.push_back(std::move(entry));
    }

    std::string error;
    if (!Lumo::WritePakArchive(output.string(), entries, Lumo::PakArchiveKey(), error)) {
        std::fprintf(stderr, "pakbuilder: %s\n", error.c_str());
        return 1;
    }
    std::printf("pakbuilder: %zu files into %s\n", entries.size(), output.c_str());
    return 0;
}
