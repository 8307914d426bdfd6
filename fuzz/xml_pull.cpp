// Feeds arbitrary bytes to the XML pull reader through the pak file layer, as
// the resource manifest is read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/XMLParser.h"

namespace {

const std::string& InputPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/fuzz_xml_pull_XXXXXX";
        int descriptor = mkstemp(pattern);
        if (descriptor < 0)
            std::abort();
        close(descriptor);
        return std::string(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = InputPath();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    Lumo::XMLParser parser;
    if (!parser.OpenFile(path))
        return 0;
    Lumo::XMLElement element;
    // Each item takes at least one character, so the loop ends.
    while (parser.NextElement(&element)) {
    }
    return 0;
}
