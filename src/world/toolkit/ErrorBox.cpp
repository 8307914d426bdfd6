/*
 * Shows world-file errors, one box per subject within the current data load. The load's Once store
 * records which subjects have been shown, and repeats within the load go to the debug output
 * instead.
 */
#include "world/toolkit/ErrorBox.h"

#include <memory>
#include <string>

#include "data/DataLoad.h"
#include "ext/ExtHost.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/DebugOutput.h"

namespace Lumo {

namespace {

// Whether the current load has not shown a box about the subject yet; marks
// it as shown. Outside every load each box shows.
bool FirstInThisLoad(const std::string& subject) {
    // Outside any load every call counts as first.
    DataLoad* load = CurrentDataLoad();
    if (load == nullptr) {
        return true;
    }
    bool first = false;
    // first turns true only when Once calls this maker; the stored value itself is never read
    // here.
    load->Once<bool>("error box", subject, [&first] {
        first = true;
        return std::make_shared<const bool>(true);
    });
    return first;
}

}  // namespace

const char* const kLoadBoundSubject = "what the load may make";

void ShowErrorBox(const std::string& text) {
    ShowErrorBoxAbout(text, text);
}

void ShowErrorBoxAbout(const std::string& subject, const std::string& text) {
    if (!FirstInThisLoad(subject)) {
        Platform::WriteDebugOutput("Error: " + text + "\n");
        return;
    }
    // Without a host the first report of a subject shows nothing, and unlike a repeat it writes
    // nothing to the debug output either.
    if (Ext::gExtHost != nullptr) {
        Ext::gExtHost->ShowMessageBox(text, "Error", Platform::MessageBoxType::Ok);
    }
}

void ShowLoadFullBox(const std::string& file) {
    const LoadBounds bounds =
        CurrentDataLoad() != nullptr ? CurrentDataLoad()->Bounds() : LoadBounds::Default();
    // bytes >> 20 gives whole mebibytes rounded down, so 3,145,728 bytes read as 3 MB; the fixed
    // subject keeps this to one box per load whatever the file.
    ShowErrorBoxAbout(kLoadBoundSubject, "The copies made by this load would pass " +
                                             std::to_string(bounds.nodes) + " nodes or " +
                                             std::to_string(bounds.bytes >> 20) + " MB: \"" + file +
                                             "\" is left out.");
}

}  // namespace Lumo
