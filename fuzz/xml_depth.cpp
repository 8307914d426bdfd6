// Checks the nesting check of the XML document loader against TinyXML's parser
// itself. Arbitrary bytes are scanned and, when the scan accepts them, parsed:
// the parser must never nest elements deeper than the scan found. Everything
// runs on a thread whose stack holds the permitted depth with little to spare,
// so that a text nested far deeper than the scan found overflows it and a
// smaller miss fails the comparison. The loader itself is run on the same
// bytes as well, and may never hand back a tree deeper than its bound.
#include <pthread.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/TiXmlDocument.h"
#include "data/XmlNestingScan.h"

namespace {

constexpr int kBound = Lumo::TiXmlDocument::kMaxElementDepth;
// Room for the parser, the freeing of its tree and the depth count at the
// bound (a small part of this), but not for a few thousand levels more.
constexpr size_t kStackBytes = 1024 * 1024;

int TreeDepth(const TiXmlNode& node) {
    int deepest = 0;
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(*child));
    return deepest + (node.ToElement() != nullptr ? 1 : 0);
}

struct Input {
    const uint8_t* data;
    size_t size;
};

void* CheckInput(void* argument) {
    const Input& input = *static_cast<const Input*>(argument);
    // The text as the loader hands it on: zero bytes after it.
    std::string text(reinterpret_cast<const char*>(input.data), input.size);
    text.append(4, '\0');
    const int scanned =
        Lumo::XmlNestingScan::DeepestElement(text.c_str(), TIXML_ENCODING_UNKNOWN, kBound);
    if (scanned <= kBound) {
        ::TiXmlDocument parsed;
        parsed.Parse(text.c_str());
        if (TreeDepth(parsed) > scanned)
            std::abort();
    }

    Lumo::TiXmlDocument loaded(false);
    loaded.LoadFromMemory(reinterpret_cast<const char*>(input.data), input.size);
    if (TreeDepth(loaded) > kBound)
        std::abort();
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input{data, size};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, CheckInput, &input) != 0)
        std::abort();
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return 0;
}
