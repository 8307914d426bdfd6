// Feeds arbitrary bytes to the font descriptor reader as a descriptor file: every
// statement runs through the tokeniser and the font commands. Without an
// application no picture is loaded and no error box is shown.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "render/FontData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "fuzz_font_descriptor.txt").string();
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
