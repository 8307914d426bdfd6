#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/LumoAppBase.h"
#include "ext/ExtHost.h"
#include "ext/ReportError.h"
#include "platform/dialogs/MessageBox.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"

namespace LumoTest {

// The extension layer's host in tests: pictures and the hue shift come from a
// headless application, error boxes are recorded and answered as the test says.
class RecordingExtHost : public Lumo::Ext::ExtHost {
public:
    RecordingExtHost() {
        mPrevious = Lumo::Ext::gExtHost;
        Lumo::Ext::gExtHost = this;
        Lumo::Ext::SetReportingSilenced(false);
    }
    ~RecordingExtHost() override { Lumo::Ext::gExtHost = mPrevious; }

    Lumo::DDImage* LoadImageFile(const std::string& file, bool updateFlags) override {
        ++mLoads;
        return mApp.LoadImageFile(file, updateFlags);
    }
    bool GetImageFileSize(const std::string& file, int& width, int& height) override {
        return mApp.GetImageFileSize(file, width, height);
    }
    void ShiftImageHue(Lumo::MemoryImage* image, int shift) override {
        mApp.ShiftImageHue(image, shift);
    }
    int ShowMessageBox(const std::string& text, const std::string& caption, unsigned) override {
        mReports.push_back(caption + ": " + text);
        return mAnswer;
    }
    [[noreturn]] void EndProgram(int exitCode) override { std::exit(exitCode); }

    Lumo::LumoAppBase mApp;
    std::vector<std::string> mReports;
    int mAnswer = Lumo::Platform::DialogAnswer::Retry;
    int mLoads = 0;

private:
    Lumo::Ext::ExtHost* mPrevious = nullptr;
};

// Writes a PNG of the size whose pixels the function gives (0xAARRGGBB).
template <typename PixelAt>
void WritePicture(const std::filesystem::path& path, int width, int height, PixelAt pixelAt) {
    std::filesystem::create_directories(path.parent_path());
    ImageLib::Image picture;
    picture.Allocate(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.GetPixels()[y * width + x] = pixelAt(x, y);
        }
    }
    ImageLib::SavePng(path.string(), picture);
}

}  // namespace LumoTest
