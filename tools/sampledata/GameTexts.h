#pragma once

#include <string>

#include "OutputFolder.h"

namespace SampleData {

// properties/text.xml from texts/text.txt of the inputs: its "[Section]"
// headers become the file's top-level elements, each "<key> <text>" line a
// "string" element of the current section.
bool MakeGameTexts(const std::string& inputFolder, OutputFolder& output, std::string& error);

}  // namespace SampleData
