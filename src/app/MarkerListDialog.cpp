/*
 * Shows the replay's markers in a list box inside a modal window of its own, and turns the
 * window's answer into a picked index or a cancel. The constructor opens the window, fills the
 * list and gives it the focus. Run then waits until a chosen line or Escape ends the modal loop.
 * AskMarker wraps all this, and prints the choices to the standard error stream when no dialog can
 * be shown.
 */
#include "app/MarkerListDialog.h"

#include <cstdio>
#include <string>

#include "app/DialogUnits.h"
#include "core/TextUtils.h"
#include "platform/dialogs/MessageBox.h"
#include "render/SysFont.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

const char kCaption[] = "Marker List";

// The list fills the client area but for this margin on every side.
constexpr int kListMargin = 10;
// The window's answer to Escape and the close box; a marker answers its
// index.
constexpr int kCancelAnswer = -2;
static_assert(kCancelAnswer != NativeDialogWindow::kUnanswered, "an answer must end the dialog");

}  // namespace

// The list is inset by the margin on every side: a client area 300 pixels wide gives a list 280
// wide, starting at x 10.
Rect MarkerListDialog::ListRect() {
    return Rect(kListMargin, kListMargin, ClientWidth() - 2 * kListMargin,
                ClientHeight() - 2 * kListMargin);
}

int MarkerListDialog::ClientWidth() {
    return DialogUnits::Across(200);
}

int MarkerListDialog::ClientHeight() {
    return DialogUnits::Down(200);
}

MarkerListDialog::MarkerListDialog(AppClock& clock, const Platform::Window* owner,
                                   const std::vector<MarkerChoice>& choices)
    : mWindow(clock),
      mFont(std::make_unique<SysFont>(nullptr, "Tahoma", 8, SysFont::kAnsiCharSet)),
      mBox(std::make_unique<ListBox>(kListId, mFont.get(), static_cast<ListBoxListener*>(this))) {
    // When the window fails to open, the list is still built, and Run answers NoWindow.
    mOpened = mWindow.OpenBesideOwner(owner, kCaption, ClientWidth(), ClientHeight());

    for (const MarkerChoice& choice : choices) {
        mBox->AddLine(WidenText(choice.text));
    }
    mBox->FitHorizontalExtent();
    mBox->ResizeRect(ListRect());
    WidgetManager& widgets = mWindow.Widgets();
    widgets.AddChild(mBox.get());
    mWindow.SetEscapeAnswer(kCancelAnswer);
    widgets.SetFocus(mBox.get());
}

MarkerListDialog::~MarkerListDialog() = default;

// The list's own line rectangle is shifted by the list's origin: a line at (0, 15) in the list
// lies at (10, 25) in the client area.
Rect MarkerListDialog::LineRect(int index) const {
    const Rect list = ListRect();
    const Rect line = mBox->LineRect(index);
    return Rect(list.mX + line.mX, list.mY + line.mY, line.mWidth, line.mHeight);
}

MarkerListDialog::Answer MarkerListDialog::Run(
    int& index, const std::function<void(MarkerListDialog&)>& onShown) {
    if (!mOpened) {
        return Answer::NoWindow;
    }
    const int answer = mWindow.RunModal([&] {
        if (onShown) {
            onShown(*this);
        }
    });
    // Any negative answer, including Escape's -2, cancels, and the index is left as it was.
    if (answer < 0) {
        return Answer::Cancel;
    }
    index = answer;
    return Answer::Picked;
}

// A chosen line ends the modal loop with its index. That index is never negative, so Run reports
// Picked.
void MarkerListDialog::ListBoxLineChosen(int id, int lineIndex) {
    (void)id;
    mWindow.EndModal(lineIndex);
}

int AskMarker(AppClock& clock, const Platform::Window* owner,
              const std::vector<MarkerChoice>& choices,
              const std::function<void(MarkerListDialog&)>& onShown) {
    // A headless run, and a dialog whose window could not open, both fall through to the printed
    // list.
    if (!Platform::DialogsAreHeadless()) {
        MarkerListDialog dialog(clock, owner, choices);
        int index = MarkerListDialog::kCancelled;
        switch (dialog.Run(index, onShown)) {
            case MarkerListDialog::Answer::Picked:
                return index;
            case MarkerListDialog::Answer::Cancel:
                return MarkerListDialog::kCancelled;
            case MarkerListDialog::Answer::NoWindow:
                break;
        }
    }
    std::string listed;
    for (const MarkerChoice& choice : choices) {
        // The choices "A" and "B" build " A; B", which prints as "Marker List: A; B".
        listed += (listed.empty() ? " " : "; ") + choice.text;
    }
    std::fprintf(stderr, "%s:%s\n", kCaption, listed.c_str());
    std::fflush(stderr);
    return MarkerListDialog::kCancelled;
}

}  // namespace Lumo
