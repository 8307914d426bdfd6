/*
 * Takes the global extension host's place while it lives, records each message box as "caption:
 * text" and answers 0, and puts the former host back on destruction, so nested recorders must end
 * in reverse order. The image calls do nothing and report failure, and ending the program aborts
 * the process.
 */
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "ext/ExtHost.h"

namespace WorldTest {

// Records the error boxes the world shows, as "caption: text", while it lives.
class ErrorBoxRecorder : public Lumo::Ext::ExtHost {
public:
    ErrorBoxRecorder() : mPrevious(Lumo::Ext::gExtHost) { Lumo::Ext::gExtHost = this; }
    ~ErrorBoxRecorder() override { Lumo::Ext::gExtHost = mPrevious; }
    ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
    ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;

    Lumo::DDImage* LoadImageFile(const std::string&, bool) override { return nullptr; }
    bool GetImageFileSize(const std::string&, int&, int&) override { return false; }
    void ShiftImageHue(Lumo::MemoryImage*, int) override {}
    int ShowMessageBox(const std::string& text, const std::string& caption, unsigned) override {
        boxes.push_back(caption + ": " + text);
        return 0;
    }
    [[noreturn]] void EndProgram(int) override { std::abort(); }

    std::vector<std::string> boxes;

private:
    Lumo::Ext::ExtHost* mPrevious;
};

}  // namespace WorldTest
