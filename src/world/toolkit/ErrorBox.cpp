#include "world/toolkit/ErrorBox.h"

#include "ext/ExtHost.h"
#include "platform/dialogs/MessageBox.h"

namespace Lumo {

void ShowErrorBox(const std::string& text) {
    if (Ext::gExtHost != nullptr) {
        Ext::gExtHost->ShowMessageBox(text, "Error", Platform::MessageBoxType::Ok);
    }
}

}  // namespace Lumo
