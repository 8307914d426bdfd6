/*
 * Lists the players whose profile files lie in the user data folder and lets the user add, delete
 * or choose one. LoadLayout builds the buttons and the list from the layout file. OnAttached
 * refills the list, attaches the children, and then either opens the name window at once (when no
 * player exists) or selects the current profile's line. ButtonReleased dispatches on the button
 * id. A new name returns through the name window's Closed event to OnNameEntered. A delete returns
 * through the confirm window's event to OnDeleteConfirmed, which acts only while mLastButton still
 * says delete.
 */
#include "game/menu/ChangePlayer.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "catalog/ResCatalog.h"
#include "core/PathUtils.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/MenuWindowLayout.h"
#include "game/menu/SelectPlayerNameWindow.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "game/toolkit/WindowManager.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "widgets/ListWidget.h"

namespace Lumo {

namespace {

// Whether the font can draw every character of the name: a character it has
// no glyph for measures 0. Without the font nothing is drawn to check by.
bool CanDraw(Font* font, const std::wstring& name) {
    if (font == nullptr) {
        return true;
    }
    for (wchar_t c : name) {
        if (font->MeasureChar(c) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

ChangePlayer::ChangePlayer(MainMenuScreen* menu) : mMenu(menu) {}

ChangePlayer::~ChangePlayer() = default;

bool ChangePlayer::LoadLayout() {
    GameAppBase* app = mMenu->GetApp();
    TiXmlDocument document(true);
    const TiXmlElement* root =
        OpenMenuLayout(document, mLayoutFile, "the player window has no buttons");
    // Buttons cannot be built without the app, so a missing app fails the load just as a missing
    // layout root does.
    if (root == nullptr || app == nullptr) {
        return false;
    }
    // Cleared so that loading again replaces the buttons instead of appending a second set.
    mButtons.clear();
    // Ids follow document order, so the first button acts as NEW_PLAYER, the second as
    // DELETE_PLAYER, the third as SELECT and the fourth as CLOSE.
    int id = 0;
    for (const TiXmlElement* button = root->FirstChildElement("button"); button != nullptr;
         button = button->NextSiblingElement("button")) {
        mButtons.push_back(MakeMenuWindowButton(*button, id++, this, *app));
    }
    if (const TiXmlElement* list = root->FirstChildElement("list")) {
        mList = std::make_unique<ListWidget>(this);
        mList->ResizeRect(ReadLayoutRect(*list));
        const Color colors[] = {Color(0, 0, 0, 0),    Color(0, 0, 0, 0), Color(112, 24, 0),
                                Color(255, 255, 255), Color(112, 24, 0), Color(255, 214, 108)};
        for (int i = 0; i < 6; ++i) {
            mList->SetColor(i, colors[i]);
        }
    }
    // An incomplete layout is only reported and still counts as loaded; the other methods check
    // for a null list and attach only the buttons that exist.
    if (mButtons.size() < static_cast<size_t>(kButtonCount) || mList == nullptr) {
        std::cerr << mLayoutFile << ": the player window needs four buttons and a list\n";
    }
    return true;
}

void ChangePlayer::FillPlayerList() {
    if (mList == nullptr) {
        return;
    }
    // Emptied first so that each fill reflects the folder as it is now.
    mList->RemoveAll();
    const std::string folder = UserDataFolder();
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overloads keep an unreadable folder from throwing; an empty folder path or an
    // open error leaves the list empty.
    fs::directory_iterator entry(folder, error);
    if (folder.empty() || error) {
        return;
    }
    const std::string extension = PlayerProfile::kFileExtension;
    // An error while stepping ends the scan, and the lines found so far stay.
    for (; entry != fs::directory_iterator(); entry.increment(error)) {
        if (error) {
            break;
        }
        // On an error is_directory reports false, so the entry is still checked as a file.
        if (entry->is_directory(error)) {
            continue;
        }
        const std::string file = entry->path().filename().string();
        // The suffix test is case-sensitive. For example, "Alice.pfl" (9 characters, a 4-character
        // extension) gives the stem "Alice", while a file named only ".pfl" fails the size test
        // and is skipped.
        if (file.size() <= extension.size() ||
            file.compare(file.size() - extension.size(), extension.size(), extension) != 0) {
            continue;
        }
        // The whole stem is the name: a stem outside the name rule (a dot in
        // it, say) is no player of this game and stays out of the list.
        std::wstring name;
        if (PlayerNameFromUtf8(file.substr(0, file.size() - extension.size()), name) &&
            CanDraw(ResCatalog::FONT_HOBOSTD14, name)) {
            mList->AddLine(name, true);
        }
    }
}

int ChangePlayer::FindPlayer(const std::wstring& name) {
    return mList != nullptr ? mList->FindLine(name) : -1;
}

std::wstring ChangePlayer::GetPlayer(int index) {
    return mList != nullptr ? mList->GetLine(index) : std::wstring();
}

int ChangePlayer::GetSelectedIndex() const {
    return mList != nullptr ? mList->mSelectedIndex : -1;
}

void ChangePlayer::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    // Refilled on every showing, so files made or deleted since the last one are picked up.
    FillPlayerList();
    // At most kButtonCount buttons are attached, even when the layout has more.
    for (size_t i = 0; i < mButtons.size() && i < static_cast<size_t>(kButtonCount); ++i) {
        AddChild(mButtons[i].get());
    }
    if (mList == nullptr) {
        return;
    }
    AddChild(mList.get());
    // With no players, this behaves as if the new-player button were pressed: the click sound
    // plays and the name window opens.
    if (mList->GetLineCount() == 0) {
        ButtonReleased(NEW_PLAYER);
    } else {
        // Selects the loaded profile's line when its name is listed.
        mList->SetSelectedIndex(mList->FindLine(PlayerProfile::GetInstance().GetName()));
    }
}

void ChangePlayer::OnDetached(WidgetManager* manager) {
    for (auto& button : mButtons) {
        RemoveChild(button.get());
    }
    if (mList != nullptr) {
        RemoveChild(mList.get());
    }
    // The base class is detached last, in the reverse order of OnAttached.
    Widget::OnDetached(manager);
}

void ChangePlayer::Draw(Graphics& g) {
    if (mList == nullptr) {
        return;
    }
    // The frame extends kWindowBorder past each side of the list, so a list of width w gets a box
    // of width w + 2·kWindowBorder.
    if (Image* border = ResCatalog::border) {
        g.DrawImageBox3x3(
            border, Rect(mList->mX - kWindowBorder, mList->mY - kWindowBorder,
                         mList->mWidth + 2 * kWindowBorder, mList->mHeight + 2 * kWindowBorder));
    }
}

void ChangePlayer::ButtonReleased(int id) {
    // The sound plays for every press, including presses the switch ignores.
    mMenu->PlaySound(ResCatalog::SOUND_button_press);
    // Remembered so that a delete confirmation arriving later is acted on only when delete was the
    // last button pressed.
    mLastButton = id;
    WindowManager* windows = WindowManager::GetInstance();
    const int selected = GetSelectedIndex();
    switch (id) {
        case NEW_PLAYER: {
            // Adding stops once the list holds kMaxPlayers (8) lines.
            if (mList == nullptr || mList->GetLineCount() >= kMaxPlayers || windows == nullptr) {
                break;
            }
            auto* window = dynamic_cast<SelectPlayerNameWindow*>(
                windows->ShowWindow("SelectPlayerNameWindow", false));
            // The window can be shown many times; connecting only when not yet connected keeps
            // OnNameEntered from running more than once per close.
            if (window != nullptr && window->Closed.CountConnections(this) == 0) {
                window->Closed.Connect(this, &ChangePlayer::OnNameEntered);
            }
            break;
        }
        case DELETE_PLAYER:
            if (selected >= 0 && windows != nullptr) {
                // The confirm event is shared by name, so Replace drops whatever handler an
                // earlier caller left on it.
                windows->GetConfirmEvent("ChangePlayerConfirmMessage")
                    .Replace([this](WindowManager*, Ext::EventParams&) { OnDeleteConfirmed(); },
                             this);
                windows->ShowWindow("ChangePlayerConfirmMessage", false);
            }
            break;
        case SELECT:
            // The window closes only after the profile loads; a failed load keeps it open.
            if (selected >= 0 && LoadPlayer(GetPlayer(selected))) {
                Close();
            }
            break;
        case CLOSE:
            // Back also needs a selection, so the window cannot be left with no player chosen.
            if (selected >= 0) {
                Close();
            }
            break;
        default:
            break;
    }
}

void ChangePlayer::ListItemClicked(int, int lineIndex, int) {
    if (mList != nullptr) {
        // A click only selects; loading waits for the select button.
        mList->SetSelectedIndex(lineIndex);
    }
}

void ChangePlayer::OnNameEntered(GUI::BaseWindow* sender, Ext::EventParams&) {
    auto* window = dynamic_cast<SelectPlayerNameWindow*>(sender);
    if (window == nullptr || window->GetResult() == SelectPlayerNameWindow::CANCELLED ||
        mList == nullptr) {
        return;
    }
    const std::wstring name = window->GetEnteredName();
    // A pasted name can break the rule the typed characters keep; such a
    // name could make a path outside the player folder and is left out.
    if (mList->FindLine(name) >= 0 || !IsValidPlayerName(name)) {
        return;
    }
    // The new line's index comes back from AddLine and becomes the selection.
    mList->SetSelectedIndex(mList->AddLine(name, true));
    // The result is ignored, so the line stays even if the load fails.
    LoadPlayer(name);
}

void ChangePlayer::OnDeleteConfirmed() {
    const int selected = GetSelectedIndex();
    // A confirmation that arrives after another button was pressed, or with no selection, deletes
    // nothing.
    if (mLastButton != DELETE_PLAYER || selected < 0) {
        return;
    }
    PlayerProfile::GetInstance().DeleteFile(GetPlayer(selected));
    // After the delete nothing is selected, so select and back do nothing until another line is
    // chosen.
    mList->RemoveLine(selected);
    mList->SetSelectedIndex(-1);
}

bool ChangePlayer::LoadPlayer(const std::wstring& name) {
    if (!PlayerProfile::GetInstance().Load(name)) {
        return false;
    }
    if (GameAppBase* app = mMenu->GetApp()) {
        // The name is stored only after a successful load, as UTF-8 under kLastPlayerSetting.
        app->StoreSettingString(PlayerNameToUtf8(name), kLastPlayerSetting);
    }
    return true;
}

void ChangePlayer::Close() {
    mMenu->CloseWindow(this);
}

}  // namespace Lumo
