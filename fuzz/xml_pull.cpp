// Feeds arbitrary bytes to the XML pull reader through the pak file layer, as
// the resource manifest is read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/XMLParser.h"

namespace {

// One scratch file per process, removed when the fuzzer exits.
char gInputPath[] = "/tmp/fuzz_xml_pull_XXXXXX";

const char* InputPath() {
    static const bool created = [] {
        int descriptor = mkstemp(gInputPath);
        if (descriptor < 0)
            std::abort();
        close(descriptor);
        std::atexit([] { std::remove(gInputPath); });
        return true;
    }();
    (void)created;
    return gInputPath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = InputPath();
    std::FILE* out = std::fopen(path, "wb");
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
