#pragma once

#include <string>

#include "render/Rect.h"
#include "widgets/Dialog.h"

namespace Lumo {

// One window of the crash reporter, laid out as the crash report windows
// are, in a client area of 400 x 300: the header text at (8, 8, 384, 84) in
// Arial 9 pt bold, the lines (a short message) or a text field at
// (8, 92, 384, 168), and the buttons
// in Arial 9 pt bold at (8, 268, 188, 24) and (204, 268, 188, 24), or one
// button across (8, 268, 384, 24). It fills the whole window in the button-face
// colour and, being the window, cannot be dragged.
class CrashReportDialog : public Dialog {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    CrashReportDialog(int id, const std::wstring& header, const std::wstring& lines,
                      const std::wstring& footer, int buttonMode);

    // Where a window's text field goes.
    static Rect TextFieldRect() { return Rect(8, 92, 384, 168); }

    void Draw(Graphics& g) override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
};

}  // namespace Lumo
