// Feeds arbitrary bytes to the font descriptor reader as a descriptor file: every
// statement runs through the tokeniser and the font commands. Without an
// application no picture is loaded and no error box is shown.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "render/FontData.h"

namespace {

// A folder of this run's own, so that parallel runs (CI jobs, -jobs=N) never
// write each other's input; removed when the run ends.
class RunFolder {
public:
    RunFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fuzz_font_descriptor.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            mFolder = pattern;
        }
    }
    ~RunFolder() {
        if (!mFolder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(mFolder, ignored);
        }
    }
    std::string File() const { return mFolder.empty() ? std::string() : mFolder + "/font.txt"; }

private:
    std::string mFolder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const RunFolder folder;
    static const std::string path = folder.File();
    if (path.empty())
        return 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    auto* fontData = new Lumo::FontData();
    fontData->AddRef();
    fontData->Load(nullptr, path);
    fontData->Release();
    return 0;
}
