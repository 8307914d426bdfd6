#pragma once

// The extension layer's host in the fuzz targets: every picture file claims
// the same large size and none can be loaded, error boxes are answered
// "retry" (carry on) and a program end is a failure of the target.
#include <cstdlib>
#include <string>

#include "ext/ExtHost.h"
#include "platform/dialogs/MessageBox.h"

namespace FuzzSupport {

class ExtHostStub : public Lumo::Ext::ExtHost {
public:
    ExtHostStub() { Lumo::Ext::gExtHost = this; }
    ~ExtHostStub() override { Lumo::Ext::gExtHost = nullptr; }

    Lumo::DDImage* LoadImageFile(const std::string&, bool) override { return nullptr; }
    // A name without text has no file; any other is a 4096 x 4096 picture,
    // so that grids of every shape are cut.
    bool GetImageFileSize(const std::string& file, int& width, int& height) override {
        if (file.empty())
            return false;
        width = 4096;
        height = 4096;
        return true;
    }
    void ShiftImageHue(Lumo::MemoryImage*, int) override {}
    int ShowMessageBox(const std::string&, const std::string&, unsigned) override {
        return Lumo::Platform::DialogAnswer::Retry;
    }
    [[noreturn]] void EndProgram(int) override { std::abort(); }
};

}  // namespace FuzzSupport
