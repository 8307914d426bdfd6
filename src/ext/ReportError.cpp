/*
 * Shows the extension layer's error box, through the host when one is set and otherwise through
 * the platform's own message box, and acts on the answer. A file-scope flag, set by Ignore or by
 * SetReportingSilenced, turns every later call into a no-op.
 */
#include "ext/ReportError.h"

#include <cstdlib>

#include "ext/ExtHost.h"
#include "platform/dialogs/MessageBox.h"

namespace Lumo::Ext {

namespace {

bool sSilenced = false;

}  // namespace

bool IsReportingSilenced() {
    return sSilenced;
}

void SetReportingSilenced(bool silenced) {
    sSilenced = silenced;
}

void ReportError(const std::string& text) {
    if (sSilenced) {
        return;
    }
    const std::string message = text + "\nContinue?";
    const unsigned type = Platform::MessageBoxType::AbortRetryIgnore;
    const int answer = gExtHost != nullptr ? gExtHost->ShowMessageBox(message, "Error", type)
                                           : Platform::ShowMessageBox(0, message, "Error", type);
    if (answer == Platform::DialogAnswer::Abort) {
        if (gExtHost != nullptr) {
            // The host is told to end first; std::exit still runs if EndProgram returns.
            gExtHost->EndProgram(EXIT_FAILURE);
        }
        std::exit(EXIT_FAILURE);
    }
    if (answer == Platform::DialogAnswer::Ignore) {
        sSilenced = true;
    }
}

}  // namespace Lumo::Ext
