/*
 * Builds the jump-to-time dialog in its own native window and runs it modally. The constructor
 * opens the window, lays out an edit field and two buttons in dialog units, makes Ok the default
 * button and sends Escape to Cancel. Button releases come back through ButtonReleased, which ends
 * the modal loop with an id. Run turns that id into an Answer. AskJumpToTime prints the text and
 * accepts it when dialogs are headless or no window opened.
 */
#include "app/JumpToTimeDialog.h"

#include <cstdio>

#include "app/DialogUnits.h"
#include "core/TextUtils.h"
#include "platform/dialogs/MessageBox.h"
#include "render/SysFont.h"

namespace Lumo {

namespace {

const char kCaption[] = "Jump To Time";

// Converts a rectangle given in dialog units to pixels, each axis by its own unit.
Rect UnitsToPixels(int x, int y, int width, int height) {
    return Rect(DialogUnits::Across(x), DialogUnits::Down(y), DialogUnits::Across(width),
                DialogUnits::Down(height));
}

}  // namespace

Rect JumpToTimeDialog::EditRect() {
    return UnitsToPixels(5, 5, 190, 15);
}

Rect JumpToTimeDialog::OkRect() {
    return UnitsToPixels(30, 25, 60, 15);
}

Rect JumpToTimeDialog::CancelRect() {
    return UnitsToPixels(100, 25, 60, 15);
}

int JumpToTimeDialog::ClientWidth() {
    return DialogUnits::Across(200);
}

int JumpToTimeDialog::ClientHeight() {
    return DialogUnits::Down(50);
}

JumpToTimeDialog::JumpToTimeDialog(AppClock& clock, const Platform::Window* owner,
                                   const std::string& text)
    : mWindow(clock) {
    mOpened = mWindow.OpenBesideOwner(owner, kCaption, ClientWidth(), ClientHeight());

    SysFont font(nullptr, "Tahoma", 8, SysFont::kAnsiCharSet);
    mEdit.mId = kEditId;
    mEdit.SetFont(&font, nullptr);
    mEdit.mMaxChars = kMaxTextChars;
    mEdit.ResizeRect(EditRect());
    mOk.mLabel = L"Ok";
    mOk.SetFont(&font);
    mOk.ResizeRect(OkRect());
    mCancel.mLabel = L"Cancel";
    mCancel.SetFont(&font);
    mCancel.ResizeRect(CancelRect());

    WidgetManager& widgets = mWindow.Widgets();
    widgets.AddChild(&mEdit);
    widgets.AddChild(&mOk);
    widgets.AddChild(&mCancel);
    mWindow.SetDefaultButton(&mOk, kOkId);
    mWindow.SetEscapeAnswer(kCancelId);
    // The field shows the whole text selected, so typing replaces it.
    mEdit.SetText(WidenText(text), true);
    widgets.SetFocus(&mEdit);
}

JumpToTimeDialog::~JumpToTimeDialog() = default;

JumpToTimeDialog::Answer JumpToTimeDialog::Run(
    std::string& text, const std::function<void(JumpToTimeDialog&)>& onShown) {
    if (!mOpened) {
        return Answer::NoWindow;
    }
    // RunModal returns the id passed to EndModal, and any id other than kOkId counts as Cancel.
    const int answer = mWindow.RunModal([&] {
        if (onShown) {
            onShown(*this);
        }
    });
    if (answer != kOkId) {
        return Answer::Cancel;
    }
    // The text is cut to kMaxTextChars again on the way out, whatever the field holds.
    text = NarrowText(mEdit.mText.substr(0, kMaxTextChars));
    return Answer::Ok;
}

void JumpToTimeDialog::ButtonReleased(int id) {
    // Every button other than Ok ends the dialog as Cancel.
    mWindow.EndModal(id == kOkId ? kOkId : kCancelId);
}

bool AskJumpToTime(AppClock& clock, const Platform::Window* owner, std::string& text,
                   const std::function<void(JumpToTimeDialog&)>& onShown) {
    if (!Platform::DialogsAreHeadless()) {
        JumpToTimeDialog dialog(clock, owner, text);
        switch (dialog.Run(text, onShown)) {
            case JumpToTimeDialog::Answer::Ok:
                return true;
            case JumpToTimeDialog::Answer::Cancel:
                return false;
            case JumpToTimeDialog::Answer::NoWindow:
                break;
        }
    }
    // Reached when dialogs are headless or no window could be made. The caption and the unchanged
    // text are printed, and the answer is Ok.
    std::fprintf(stderr, "%s: %s\n", kCaption, text.c_str());
    std::fflush(stderr);
    return true;
}

}  // namespace Lumo
