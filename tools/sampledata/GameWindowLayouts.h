#pragma once

#include <string>

#include "OutputFolder.h"

namespace SampleData {

// properties/options.xml: where the options dialog places its OK button, its
// two sliders and its three checkboxes, for the main menu's 520 x 320 dialog
// ("main", no frame) and the in-game menu's 380 x 530 framed one ("game").
bool MakeOptionsLayout(OutputFolder& output, std::string& error);

}  // namespace SampleData
