#pragma once

#include <string>

namespace Lumo {

class DialogListener;
class Widget;

// What the widget layer needs of the application that owns the widget tree:
// cursors, deferred deletion, nested steps for modal waits, dialogs, sounds and
// the clipboard. The application object implements it; a null host leaves the
// widgets working without those services.
class WidgetHost {
public:
    virtual ~WidgetHost() = default;

    // Makes the id the cursor shown (kCursorArrow ... below).
    virtual void SelectCursor(int cursorId) = 0;
    virtual bool Is3DEnabled() const = 0;
    // Deletes the widget once the loop is back at the current nesting depth.
    virtual void DeleteWidgetLater(Widget* widget) = 0;
    // One pass of the frame loop, for modal waits; false when the program quits.
    virtual bool ProcessStep(bool* updated) = 0;
    virtual bool CloseDialogById(int id) = 0;
    // Where the yes/no buttons of dialogs report.
    virtual DialogListener* GetDialogListener() = 0;
    virtual void PlaySoundId(int soundId) = 0;
    // Clipboard text, recorded into and replayed from demos.
    virtual void PutTextOnClipboard(const std::string& text) = 0;
    virtual std::string TakeTextFromClipboard() = 0;
    // The system caret tells the system where typed text goes, so that it
    // shows its input help (the input method's window) there. A host without
    // a window to place it in does not use it.
    virtual bool UsesSystemCaret() const = 0;
    // Places it at a position of the application's screen.
    virtual void PlaceSystemCaret(int x, int y) = 0;
};

// The cursors SelectCursor shows.
constexpr int kCursorArrow = 0;
constexpr int kCursorHand = 1;
constexpr int kCursorDrag = 2;
constexpr int kCursorText = 3;

// The process's host, set by the application object while it lives.
extern WidgetHost* gWidgetHost;

}  // namespace Lumo
