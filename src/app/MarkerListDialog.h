#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/DemoControls.h"
#include "app/NativeDialogWindow.h"
#include "render/Rect.h"
#include "widgets/ListBox.h"
#include "widgets/ListBoxListener.h"
#include "widgets/ListWidget.h"

namespace Lumo {

class AppClock;
class Font;

// The "Marker List" dialog of a demo replay: a window of its own, 200 x 200
// dialog units at (10, 10) dialog units from its owner's corner, with a list
// box of the markers ahead filling it but for 10 pixels on every side. The
// list box has both scroll bars, its sideways extent the widest marker plus
// an average character, and takes the keys. A double click on a marker, or
// Enter on the selected one, answers it; Escape and the close box cancel.
// Being its own window, it leaves the replayed game's widgets, keys and
// pointer as the demo has them.
class MarkerListDialog : private ListBoxListener {
public:
    static constexpr int kListId = 100;
    static constexpr int kCancelled = -1;

    enum class Answer { Picked, Cancel, NoWindow };

    // Where the list lies in the window's client area, in pixels.
    static Rect ListRect();
    static int ClientWidth();
    static int ClientHeight();

    // The owner may be null (no main window).
    MarkerListDialog(AppClock& clock, const Platform::Window* owner,
                     const std::vector<MarkerChoice>& choices);
    ~MarkerListDialog() override;

    // Shows the dialog and waits. On Picked the index holds the choice
    // double-clicked; otherwise it is left alone. NoWindow when no window
    // could be made. onShown runs once the dialog shows and waits for the
    // player.
    Answer Run(int& index, const std::function<void(MarkerListDialog&)>& onShown);

    Platform::WindowHandle Handle() const { return mWindow.Handle(); }
    const ListBox& Box() const { return *mBox; }
    const ListWidget& List() const { return mBox->List(); }
    // Where the line of a choice lies in the client area, scrolled as the
    // list is now.
    Rect LineRect(int index) const;

private:
    void ListBoxLineChosen(int id, int lineIndex) override;

    NativeDialogWindow mWindow;
    bool mOpened = false;
    std::unique_ptr<Font> mFont;
    std::unique_ptr<ListBox> mBox;
};

// The dialog as the replay's "L" key shows it; answers the index of the
// choice picked, or MarkerListDialog::kCancelled. Headless (or where no
// window can be made) it is answered as message boxes are: "Marker List:"
// and the choices go to the standard error stream and it is cancelled.
int AskMarker(AppClock& clock, const Platform::Window* owner,
              const std::vector<MarkerChoice>& choices,
              const std::function<void(MarkerListDialog&)>& onShown);

}  // namespace Lumo
