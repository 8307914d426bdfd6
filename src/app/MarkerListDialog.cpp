#include "app/MarkerListDialog.h"

#include <algorithm>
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
// A double click of the left button picks a marker.
constexpr int kDoubleClick = 2;
// The window's answer to Escape and the close box; a marker answers its
// index.
constexpr int kCancelAnswer = -2;
static_assert(kCancelAnswer != NativeDialogWindow::kUnanswered, "an answer must end the dialog");
// Lines scrolled by one notch of the wheel.
constexpr int kWheelLines = 3;

// The list scrolls by the wheel, never past its first or last line.
class ScrollingList : public ListWidget {
public:
    explicit ScrollingList(ListListener* listener) : ListWidget(listener) {}

    void MouseWheel(int notches) override {
        const double last = std::max(0.0, GetLineCount() - mPageSize);
        const double position = mScrollPosition - notches * kWheelLines;
        ScrollPositionChanged(mId, std::min(std::max(position, 0.0), last));
    }
};

}  // namespace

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
      mList(std::make_unique<ScrollingList>(static_cast<ListListener*>(this))) {
    mOpened = mWindow.OpenBesideOwner(owner, kCaption, ClientWidth(), ClientHeight());

    mList->mId = kListId;
    mList->mFont = mFont.get();
    mList->mLineHeight = -1;
    // The pointer over the dialog stays the plain arrow.
    mList->mHandOverLines = false;
    mList->mHoverHighlight = false;
    for (const MarkerChoice& choice : choices) {
        mList->AddLine(WidenText(choice.text), false);
    }
    mList->ResizeRect(ListRect());
    WidgetManager& widgets = mWindow.Widgets();
    widgets.AddChild(mList.get());
    mWindow.SetEscapeAnswer(kCancelAnswer);
    widgets.SetFocus(mList.get());
}

MarkerListDialog::~MarkerListDialog() = default;

Rect MarkerListDialog::LineRect(int index) const {
    const Rect list = ListRect();
    const int lineHeight = mList->LineHeight();
    const int top = list.mY + ListWidget::kInset +
                    static_cast<int>((index - mList->mScrollPosition) * lineHeight);
    return Rect(list.mX, top, list.mWidth, lineHeight);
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
    if (answer < 0) {
        return Answer::Cancel;
    }
    index = answer;
    return Answer::Picked;
}

void MarkerListDialog::ListItemClicked(int id, int lineIndex, int clickCode) {
    (void)id;
    mList->SetSelectedIndex(lineIndex);
    if (clickCode == kDoubleClick) {
        mWindow.EndModal(lineIndex);
    }
}

int AskMarker(AppClock& clock, const Platform::Window* owner,
              const std::vector<MarkerChoice>& choices,
              const std::function<void(MarkerListDialog&)>& onShown) {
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
        listed += (listed.empty() ? " " : "; ") + choice.text;
    }
    std::fprintf(stderr, "%s:%s\n", kCaption, listed.c_str());
    std::fflush(stderr);
    return MarkerListDialog::kCancelled;
}

}  // namespace Lumo
