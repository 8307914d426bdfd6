#include "world/toolkit/ErrorBox.h"

#include <memory>
#include <mutex>
#include <string>

#include "data/DataLoad.h"
#include "ext/ExtHost.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/DebugOutput.h"

namespace Lumo {

namespace {

std::mutex gShownLock;
// The load whose first error was shown last.
std::weak_ptr<DataLoad> gShownIn;

// Whether the load has shown its box already; marks it as having shown one.
bool ShownInThisLoad() {
    const std::shared_ptr<DataLoad> load = CurrentDataLoadShared();
    if (load == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(gShownLock);
    if (gShownIn.lock() == load) {
        return true;
    }
    gShownIn = load;
    return false;
}

}  // namespace

void ShowErrorBox(const std::string& text) {
    if (ShownInThisLoad()) {
        Platform::WriteDebugOutput("Error: " + text + "\n");
        return;
    }
    if (Ext::gExtHost != nullptr) {
        Ext::gExtHost->ShowMessageBox(text, "Error", Platform::MessageBoxType::Ok);
    }
}

void ShowLoadFullBox(const std::string& file) {
    const LoadBounds bounds =
        CurrentDataLoad() != nullptr ? CurrentDataLoad()->Bounds() : LoadBounds::Default();
    ShowErrorBox("The copies made by this load would pass " + std::to_string(bounds.nodes) +
                 " nodes or " + std::to_string(bounds.bytes >> 20) + " MB: \"" + file +
                 "\" is left out.");
}

}  // namespace Lumo
