// Feeds arbitrary bytes to the XML pull reader through the pak file layer, as
// the resource manifest is read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ScratchFile.h"
#include "data/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = FuzzSupport::WriteScratchFile(data, size);

    Lumo::XMLParser parser;
    if (!parser.OpenFile(path))
        return 0;
    Lumo::XMLElement element;
    // Each item takes at least one character, so the loop ends.
    while (parser.NextElement(&element)) {
    }
    return 0;
}
