#pragma once

#include "widgets/gui/Control.h"

namespace Lumo::GUI {

// A draggable window (its whole area is the handle unless a derived window
// sets the drag rectangle) that comes to the front when it or one of its
// controls takes the focus, and closes in one of three ways.
class BaseWindow : public Control {
public:
    // Close mode 0: taken out of the tree and deleted by the application after
    // the current update. 1: hidden. Any other value: only Closed is raised.
    enum CloseMode : int { CLOSE_DELETE = 0, CLOSE_HIDE = 1 };

    BaseWindow();

    Ext::EventSource<BaseWindow, Ext::EventParams> Closed;

    std::wstring GetTypeName() const override { return L"BaseWindow"; }
    void GotFocus() override;
    void LostFocus() override;
    void OnChildFocusChanged(Control* child) override;

    // Acts by the close mode, then raises Closed; the window still exists
    // while the handlers run.
    void Close();

    int mCloseMode = CLOSE_DELETE;
};

}  // namespace Lumo::GUI
