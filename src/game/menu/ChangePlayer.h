#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ext/EventSource.h"
#include "widgets/ButtonListener.h"
#include "widgets/ListListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;
class ListWidget;
class MainMenuScreen;

namespace GUI {
class BaseWindow;
}

// The main menu's window in which a player is created, chosen or deleted:
// the players whose profile files lie in the per-user data folder, sorted,
// and four buttons from "properties/chplayer.xml" (new, delete, select,
// close). A chosen player becomes the current profile and the last player
// setting; the window cannot be left without a selected player, and says so
// under the list when OK or back is pressed without one.
class ChangePlayer : public Widget,
                     public ButtonListener,
                     public ListListener,
                     public Ext::EventListener {
public:
    enum ButtonId : int { NEW_PLAYER = 0, DELETE_PLAYER = 1, SELECT = 2, CLOSE = 3 };
    static constexpr int kButtonCount = 4;
    static constexpr int kMaxPlayers = 8;
    static constexpr const char* kLayoutFile = "properties/chplayer.xml";
    static constexpr const char* kLastPlayerSetting = "LastPlayer";

    explicit ChangePlayer(MainMenuScreen* menu);
    ~ChangePlayer() override;

    // Reads the layout: the buttons and the list. A file that cannot be read
    // is reported and leaves the window without them.
    bool LoadLayout();
    bool HasLayout() const { return !mButtons.empty(); }
    void SetLayoutFile(const std::string& file) { mLayoutFile = file; }

    // The list from the folder: one line per "<name>.pfl" whose whole stem is
    // a name of the player-name rule and can be drawn in the list's font.
    void FillPlayerList();
    // The line of the name, ignoring letter case; -1 when it is not listed.
    int FindPlayer(const std::wstring& name);
    // The name as the list spells it; empty for an index outside the list.
    std::wstring GetPlayer(int index);

    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics& g) override;

    void ButtonReleased(int id) override;
    void ListItemClicked(int id, int lineIndex, int clickCode) override;
    // The name window closed: a name given there joins the list, is loaded
    // (a new player's file is made) and becomes the last player. A name
    // listed already (ignoring case) adds nothing, and neither does one
    // outside the player-name rule, which could name no file of its own.
    void OnNameEntered(GUI::BaseWindow* sender, Ext::EventParams& params);
    // The delete question was answered yes: the selected player's file goes;
    // the profile in memory and the last player setting stay.
    void OnDeleteConfirmed();

    ListWidget* GetList() const { return mList.get(); }
    const std::vector<std::unique_ptr<ButtonWidget>>& GetButtons() const { return mButtons; }

private:
    // Loads the player and remembers the name; false when it cannot be loaded.
    bool LoadPlayer(const std::wstring& name);
    int GetSelectedIndex() const;
    // Hands the window back to the menu.
    void Close();

    MainMenuScreen* mMenu;
    std::vector<std::unique_ptr<ButtonWidget>> mButtons;
    std::unique_ptr<ListWidget> mList;
    int mLastButton = -1;
    std::string mLayoutFile = kLayoutFile;
};

}  // namespace Lumo
