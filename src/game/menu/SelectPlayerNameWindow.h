#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/toolkit/GameWindow.h"
#include "widgets/EditListener.h"

namespace Lumo {

class EditWidget;
class GameShell;

// Asks a new player for a name: an edit field that takes word characters
// only, no blank and at most eight, an OK and a back button; OK and Enter
// accept only a name of the profile's name rule that no player has yet. A
// refused character or name is answered with the reason under the field.
// The result is 0 when a name was accepted and 1 when the window was left
// without one.
class SelectPlayerNameWindow : public GameWindow, public EditListener {
public:
    enum Result : int { NAME_ACCEPTED = 0, CANCELLED = 1 };

    explicit SelectPlayerNameWindow(GameShell& shell);
    ~SelectPlayerNameWindow() override;

    // The names of the players there are; a name equal to one of them but
    // for the case of its letters is refused.
    void SetTakenNames(std::vector<std::wstring> names) { mTakenNames = std::move(names); }

    int GetResult() const { return mResult; }
    std::wstring GetEnteredName() const;
    EditWidget* GetEditField() const { return mEdit.get(); }
    GameButton* GetOkButton() const { return mOkButton; }
    GameButton* GetBackButton() const { return mBackButton; }
    // The text key of why the last character or name was refused; none when
    // nothing was.
    const char* GetReasonKey() const { return mReasonKey; }

    void Show() override;
    void Draw(Graphics& g) override;
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;

    // ---- EditListener ----
    // Enter acts as the OK button.
    void EditKeyPressed(int id, int key) override;
    bool AcceptChar(int id, wchar_t character) override;

private:
    void OnNameEntered(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnButtonPointerEnter(GUI::Control* sender, GUI::MouseMotionEventParams& params);
    void AcceptName();
    // Shows the text of the key under the field; none clears it.
    void ShowReason(const char* textKey);

    GameShell& mShell;
    std::unique_ptr<EditWidget> mEdit;
    GameButton* mOkButton = nullptr;
    GameButton* mBackButton = nullptr;
    Image* mEditFrame = nullptr;
    GUI::Label* mReason = nullptr;
    const char* mReasonKey = nullptr;
    std::vector<std::wstring> mTakenNames;
    int mResult = CANCELLED;
};

}  // namespace Lumo
