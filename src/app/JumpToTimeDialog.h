#pragma once

#include <functional>
#include <string>

#include "app/NativeDialogWindow.h"
#include "render/Rect.h"
#include "widgets/ButtonListener.h"
#include "widgets/ButtonWidget.h"
#include "widgets/EditWidget.h"

namespace Lumo {

class AppClock;

// The "Jump To Time" dialog of a demo replay: a window of its own, 200 x 50
// dialog units at (10, 10) dialog units from its owner's corner, with an edit
// field holding the time (given selected), the default button "Ok" and
// "Cancel". Being its own window, it leaves the replayed game's widgets as
// the demo has them.
class JumpToTimeDialog : private ButtonListener {
public:
    static constexpr int kEditId = 100;
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;
    // The most characters of the time that are taken.
    static constexpr int kMaxTextChars = 500;

    enum class Answer { Ok, Cancel, NoWindow };

    // Where the parts lie in the window's client area, in pixels.
    static Rect EditRect();
    static Rect OkRect();
    static Rect CancelRect();
    static int ClientWidth();
    static int ClientHeight();

    // The owner may be null (no main window).
    JumpToTimeDialog(AppClock& clock, const Platform::Window* owner, const std::string& text);
    ~JumpToTimeDialog() override;

    // Shows the dialog and waits. On Ok the text holds what the field holds
    // (at most kMaxTextChars characters); otherwise it is left alone.
    // NoWindow when no window could be made. onShown runs once the dialog
    // shows and waits for the player.
    Answer Run(std::string& text, const std::function<void(JumpToTimeDialog&)>& onShown);

    Platform::WindowHandle Handle() const { return mWindow.Handle(); }
    const EditWidget& Field() const { return mEdit; }

private:
    void ButtonReleased(int id) override;

    NativeDialogWindow mWindow;
    bool mOpened = false;
    EditWidget mEdit{nullptr};
    ButtonWidget mOk{kOkId, this};
    ButtonWidget mCancel{kCancelId, this};
};

// The dialog as the replay's "J" key shows it. Headless (or where no window
// can be made) it is answered as message boxes are: "Jump To Time: <text>"
// goes to the standard error stream and its default button, "Ok", takes the
// text as given. True for Ok, with the text to jump by.
bool AskJumpToTime(AppClock& clock, const Platform::Window* owner, std::string& text,
                   const std::function<void(JumpToTimeDialog&)>& onShown);

}  // namespace Lumo
