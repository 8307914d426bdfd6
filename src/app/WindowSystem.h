#pragma once

#include <string>

namespace Lumo {

// What the application needs of the windowing system before it has a window
// of its own: draining the system's message queue and modal message boxes.
// The window layer supplies the real one; without it the application runs
// headless through HeadlessWindowSystem.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Takes every pending system message and hands it on; answers at once
    // when nothing is pending.
    virtual void PumpMessages() = 0;

    // A modal box with the text, caption and type (Platform::MessageBoxType);
    // answers the button chosen (Platform::DialogAnswer).
    virtual int ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                               unsigned type) = 0;
};

// No windows at all: no messages ever arrive, and a message box writes its
// caption and text to standard error and answers its default button.
class HeadlessWindowSystem : public WindowSystem {
public:
    void PumpMessages() override {}
    int ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                       unsigned type) override;

    // The button a box of this type answers when nobody is there to choose.
    static int DefaultAnswer(unsigned type);
};

}  // namespace Lumo
