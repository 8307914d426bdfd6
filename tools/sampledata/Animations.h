#pragma once

#include <string>

#include "OutputFolder.h"

namespace SampleData {

// The extension layer's sample animations under data/animations: a fluttering
// butterfly and a swaying flower (each a strip of frames with its image set),
// and a composite that plays the butterfly over the flower.
bool MakeAnimations(OutputFolder& output, std::string& error);

}  // namespace SampleData
