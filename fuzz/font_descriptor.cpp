// Feeds arbitrary bytes to the font descriptor reader as a descriptor file: every
// statement runs through the tokeniser and the font commands, on an application
// whose shared pictures the layers' pictures become. Beside the descriptor lies
// the picture "strip.png", so that statements naming it, under any spelling,
// load it; the application's error boxes are left unshown.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/LumoAppBase.h"
#include "render/FontData.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"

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
    // Writes the picture the descriptors may name; false when it could not.
    bool WritePicture() const {
        ImageLib::Image picture;
        if (mFolder.empty() || !picture.Allocate(64, 16))
            return false;
        for (int i = 0; i < 64 * 16; ++i)
            picture.GetPixels()[i] = (i % 7 == 0) ? 0xFFFFFFFFu : 0x00000000u;
        return ImageLib::SavePng(mFolder + "/strip.png", picture);
    }

private:
    std::string mFolder;
};

// The application without its error boxes, which would fill the log.
class QuietApp : public Lumo::LumoAppBase {
public:
    void ShowFatalError(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const RunFolder folder;
    static const std::string path = folder.File();
    static const bool pictureWritten = folder.WritePicture();
    static QuietApp app;
    if (path.empty() || !pictureWritten)
        return 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    auto* fontData = new Lumo::FontData();
    fontData->AddRef();
    fontData->Load(&app, path);
    fontData->Release();
    app.PurgeUnusedSharedImages();
    return 0;
}
