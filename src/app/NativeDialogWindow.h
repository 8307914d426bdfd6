#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/Window.h"
#include "render/MemoryImage.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

class AppClock;
class Widget;

namespace Platform {
class Cursor;
}

// A small framed window of the program's own, over its owner, with a widget
// tree of its own drawn in software on the button-face colour, run modally:
// while it waits, its own messages drive its widgets, the owner's input and
// timer messages are dropped (the owner takes no input while the dialog is
// up) and the owner's other messages are handed back to the message queue,
// in their order, once the dialog ends. Nothing it does reaches the
// application's widget tree. Enter answers the default button, Escape and the
// close box the escape answer; the wheel goes to the focused widget. The end
// of the session (a logout, a termination signal) ends it with the escape
// answer and is handed on to the program's loop with the owner's messages.
class NativeDialogWindow {
public:
    static constexpr int kUnanswered = -1;

    explicit NativeDialogWindow(AppClock& clock);
    ~NativeDialogWindow();
    NativeDialogWindow(const NativeDialogWindow&) = delete;
    NativeDialogWindow& operator=(const NativeDialogWindow&) = delete;

    // Makes the window (hidden until RunModal); false, with the reason in
    // error, when none can be made.
    bool Open(const Platform::WindowSettings& settings, std::string* error);
    // Opens a dialog with this title and client size a little below and right
    // of its owner's client corner (or of the desktop's, without an owner).
    bool OpenBesideOwner(const Platform::Window* owner, const char* title, int clientWidth,
                         int clientHeight);

    // The dialog's widgets; the creator adds them and keeps them alive until
    // the dialog is destroyed.
    WidgetManager& Widgets() { return mWidgets; }
    Platform::WindowHandle Handle() const { return mWindow ? mWindow->Handle() : 0; }

    // Enter answers with the id and the button gets the default button's
    // dark frame.
    void SetDefaultButton(Widget* button, int answer);
    void SetEscapeAnswer(int answer) { mEscapeAnswer = answer; }
    // Ends RunModal with the answer (at the end of the current message).
    void EndModal(int answer) { mAnswer = answer; }

    // Shows the window with the keyboard focus and waits for an answer;
    // onShown runs once the first picture is shown. Answers EndModal's value.
    int RunModal(const std::function<void()>& onShown);

private:
    void Route(const Platform::WindowMessage& message);
    void HandleOwnMessage(const Platform::WindowMessage& message);
    void HandlePointer(const Platform::WindowMessage& message);
    // Draws the whole tree again and shows it when anything changed, or
    // always with force (the window was uncovered).
    void Paint(bool force);
    bool AnyWidgetDirty() const;

    AppClock& mClock;
    std::unique_ptr<Platform::Window> mWindow;
    std::unique_ptr<Platform::Cursor> mArrow;
    WidgetManager mWidgets{nullptr};
    MemoryImage mCanvas{nullptr};
    Widget* mDefaultButton = nullptr;
    int mDefaultAnswer = kUnanswered;
    int mEscapeAnswer = kUnanswered;
    int mAnswer = kUnanswered;
    // Messages of other windows that wait for the dialog to end.
    std::vector<Platform::WindowMessage> mHeldBack;
};

}  // namespace Lumo
