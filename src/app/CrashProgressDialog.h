#pragma once

#include <string>

#include "render/Rect.h"
#include "widgets/Dialog.h"

namespace Lumo {

// The crash reporter's "Submitting Report" window, in a client area of
// 240 x 64 of its own: the one-line progress text at (24, 10, 224, 24) in
// Tahoma 10 pt bold and "Abort" at (72, 36, 96, 22) in Tahoma 8 pt, on the
// button-face colour. The text is the dialog's lines; "Abort" its footer
// button.
class CrashProgressDialog : public Dialog {
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 64;

    CrashProgressDialog(int id, const std::wstring& text);

    static Rect TextRect() { return Rect(24, 10, 224, 24); }
    static Rect AbortRect() { return Rect(72, 36, 96, 22); }

    void Draw(Graphics& g) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
};

}  // namespace Lumo
