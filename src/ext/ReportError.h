#pragma once

#include <string>

namespace Lumo::Ext {

// The extension layer's error box: the text, then "\nContinue?", captioned
// "Error", with Abort, Retry and Ignore. Abort ends the program with a
// non-zero exit code; Ignore silences every later report of the layer for the
// rest of the run; Retry returns and the caller goes on with its failure.
// Does nothing once silenced.
void ReportError(const std::string& text);

bool IsReportingSilenced();
// Tests start each case with reports on again.
void SetReportingSilenced(bool silenced);

}  // namespace Lumo::Ext
