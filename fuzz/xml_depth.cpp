// Checks the nesting check of the XML document loader against TinyXML's parser
// itself. Arbitrary bytes are scanned and, when the scan accepts them, parsed:
// the parser must never nest elements deeper than the scan found. Everything
// runs on one thread whose stack holds the permitted depth with little to
// spare, so that a text nested far deeper than the scan found overflows it and
// a smaller miss fails the comparison. The loader itself is run on the same
// bytes as well, and may never hand back a tree deeper than its bound, nor an
// element of more attributes than its bound.
#include <pthread.h>
#include <tinyxml.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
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

int MostAttributes(const TiXmlNode& node) {
    int most = 0;
    if (const TiXmlElement* element = node.ToElement()) {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
            ++most;
    }
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        most = std::max(most, MostAttributes(*child));
    return most;
}

struct Input {
    const uint8_t* data;
    size_t size;
};

void CheckInput(const Input& input) {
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
    if (TreeDepth(loaded) > kBound ||
        MostAttributes(loaded) > Lumo::TiXmlDocument::kMaxAttributesPerElement)
        std::abort();
}

// The thread with the small stack, made once: it checks one input at a time
// while the fuzzer's thread waits.
class SmallStackThread {
public:
    SmallStackThread() {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, kStackBytes);
        pthread_t thread;
        if (pthread_create(&thread, &attributes, Serve, this) != 0)
            std::abort();
        pthread_attr_destroy(&attributes);
        pthread_detach(thread);
    }

    void Check(const Input& input) {
        std::unique_lock<std::mutex> lock(mMutex);
        mInput = &input;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return mInput == nullptr; });
    }

private:
    static void* Serve(void* self) {
        auto& thread = *static_cast<SmallStackThread*>(self);
        std::unique_lock<std::mutex> lock(thread.mMutex);
        for (;;) {
            thread.mChanged.wait(lock, [&thread] { return thread.mInput != nullptr; });
            CheckInput(*thread.mInput);
            thread.mInput = nullptr;
            thread.mChanged.notify_all();
        }
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    const Input* mInput = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: its thread serves until the fuzzer exits.
    static SmallStackThread* const checker = new SmallStackThread();
    checker->Check(Input{data, size});
    return 0;
}
