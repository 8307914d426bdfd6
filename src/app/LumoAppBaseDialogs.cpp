// The framework dialogs kept by id.
#include <algorithm>

#include "app/LumoAppBase.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

// Makes a new dialog that is not yet registered. Until a Register call takes it, the caller owns
// it.
Dialog* LumoAppBase::CreateDialogObject(int id, bool modal, const std::wstring& header,
                                        const std::wstring& lines, const std::wstring& footer,
                                        int buttonMode) {
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* LumoAppBase::ReplaceDialog(int id, bool modal, const std::wstring& header,
                                   const std::wstring& lines, const std::wstring& footer,
                                   int buttonMode) {
    // Any dialog already holding this id is closed and its deletion deferred before the new one is
    // made and takes the id.
    CloseDialogById(id);
    Dialog* dialog = CreateDialogObject(id, modal, header, lines, footer, buttonMode);
    RegisterDialogWithId(id, dialog);
    return dialog;
}

Dialog* LumoAppBase::FindDialog(int id) {
    const auto found = mDialogMap.find(id);
    return found != mDialogMap.end() ? found->second : nullptr;
}

void LumoAppBase::RegisterDialog(Dialog* dialog) {
    RegisterDialogWithId(dialog->mId, dialog);
}

void LumoAppBase::RegisterDialogWithId(int id, Dialog* dialog) {
    // Registering a dialog again must not close (and so delete) itself.
    if (FindDialog(id) == dialog) {
        return;
    }
    CloseDialogById(id);
    // A dialog with no width yet gets half the app's width, centred across and placed a fifth of
    // the way down. For example, in an 800x600 app it gets width 400 at x 200, y 120, with its
    // height from HeightForWidth(400).
    if (dialog->mWidth == 0) {
        const int width = mWidth / 2;
        const int height = dialog->HeightForWidth(width);
        dialog->Resize((mWidth - width) / 2, mHeight / 5, width, height);
    }
    // The map holds one dialog per id, and the list keeps them in the order they were registered.
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddChild(dialog);
    if (dialog->IsModal()) {
        mWidgetManager->PushModalDefault(dialog);
        OnModalDialogOpened();
    }
}

// Returns false when no dialog has the id. deleteWidget also removes the dialog from the widget
// tree, and its delete goes through DeleteWidgetLater, so the object stays valid until the loop's
// next deletion pass.
bool LumoAppBase::CloseDialog(int id, bool removeWidget, bool deleteWidget) {
    const auto found = mDialogMap.find(id);
    if (found == mDialogMap.end()) {
        return false;
    }
    Dialog* dialog = found->second;
    // Closed without an answer.
    if (dialog->mResult == Dialog::kUnanswered) {
        dialog->mResult = 0;
    }
    mDialogList.remove(dialog);
    mDialogMap.erase(found);
    if (removeWidget || deleteWidget) {
        mWidgetManager->RemoveChild(dialog);
    }
    if (dialog->IsModal()) {
        OnModalDialogClosed();
        mWidgetManager->PopModal(dialog);
    }
    if (deleteWidget) {
        DeleteWidgetLater(dialog);
    }
    return true;
}

bool LumoAppBase::CloseDialogById(int id) {
    return CloseDialog(id, true, true);
}

bool LumoAppBase::CloseDialogObject(Dialog* dialog) {
    return CloseDialogById(dialog->mId);
}

int LumoAppBase::CountDialogs() {
    return static_cast<int>(mDialogMap.size());
}

void LumoAppBase::DeleteRegisteredDialogs() {
    // Works on a copy, so the map and list are already empty while the dialogs are deleted.
    // Deletion here is immediate, and the modal stack is emptied at once rather than popped for
    // each dialog.
    const auto dialogs = mDialogMap;
    mDialogMap.clear();
    mDialogList.clear();
    for (const auto& [id, dialog] : dialogs) {
        (void)id;
        mWidgetManager->RemoveChild(dialog);
        delete dialog;
    }
    mWidgetManager->mModalStack.clear();
}

}  // namespace Lumo
