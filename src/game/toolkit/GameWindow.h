#pragma once

#include <string>
#include <vector>

#include "game/toolkit/GameControlExt.h"
#include "render/Color.h"
#include "render/Rect.h"
#include "widgets/gui/BaseWindow.h"

namespace Lumo {

// The brown ink of the game's window and bar texts.
inline const Color kInkColor(112, 24, 0);
// The margin of a menu window's text inside its frame.
constexpr int kWindowBorder = 20;

class ControlEffect;
class GameButton;
class Image;

namespace GUI {
class Label;
}

// The base of the game's windows: the framed picture "dlg_frame" with a
// centred title and a column of buttons that appear one after the other
// after the window. While attached, a widget directly behind the window
// swallows the pointer for everything below it, from the moment the window
// is shown. Not draggable; closing removes and deletes the window and tells
// the window manager.
class GameWindow : public GUI::BaseWindow, public GameControlExt {
public:
    GameWindow();
    ~GameWindow() override;

    // Hides the window and its buttons, closes it by its close mode and, when
    // it is deleted, tells the window manager. Subclasses run this first.
    virtual void Close();
    virtual bool IsShown() const { return mVisible; }

    // A new hidden button at the next place of the column, chained after the
    // previous one (or the window) so it appears when that one has grown.
    GameButton* AddButton(const std::wstring& text);
    // The title, centred at y 25 in the title font and the text colour.
    void SetTitle(const std::wstring& text);

    // ---- GameControlExt ----
    GUI::Control* GetControl() override { return this; }
    // The base Show; the appearance counts as complete once the last button's
    // effect has finished.
    void Show() override;

    // ---- Control and widget operations ----
    void SetAlpha(uint8_t alpha) override;
    // A press during the appearance shows the whole window at once.
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void Update() override;
    void OnResized(GUI::SizeEventParams& params) override;
    void Draw(Graphics& g) override;
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    // Resizes without layout or event; the blocker covers the whole screen.
    void Resize(int x, int y, int width, int height) override;

    bool IsAppearComplete() const { return mAppearComplete; }
    GUI::Label* GetTitle() const { return mTitle; }
    Widget* GetBlocker() const { return mBlocker; }
    const Rect& GetBackgroundRect() const { return mBackgroundRect; }

    // The text colour of the game's dialogs.
    static const Color kTextColor;

protected:
    // Adds each line as a label in the dialogs' text colour, centred across
    // the window, one below the other from y with gap pixels between them;
    // answers the y below the last line and its gap.
    int AddCentredLines(const std::vector<std::wstring>& lines, int y, int gap);

    int mNextButtonX = 0;
    int mNextButtonY = 0;
    int mButtonWidth = 0;
    int mButtonHeight = 0;
    int mButtonGap = 0;

private:
    void OnAppearComplete(ControlEffect* effect, Ext::EventParams& params);
    // Sizes the blocker to the whole application screen.
    void CoverScreen();
    void RemoveBlocker();

    Widget* mBlocker = nullptr;
    GameControlExt* mChainTail = this;
    GUI::Label* mTitle = nullptr;
    bool mFirstShow = true;
    Image* mBackground = nullptr;
    Rect mBackgroundRect;
    uint8_t mBackgroundAlpha = 255;
    bool mAppearComplete = false;
};

}  // namespace Lumo
