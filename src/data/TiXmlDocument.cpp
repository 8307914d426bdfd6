#include "data/TiXmlDocument.h"

#include <atomic>
#include <cstdint>
#include <string>

#include "data/DataFileKey.h"
#include "data/DataLoad.h"
#include "data/PakInterface.h"
#include "data/XmlNestingScan.h"

namespace Lumo {

namespace {

constexpr const char* kNestedTooDeepText = "Elements nested too deep.";
constexpr const char* kTooManyAttributesText = "An element has too many attributes.";

// Zero bytes added after the text handed to TinyXML. In UTF-8, TinyXML steps over a
// whole character from its lead byte (up to four bytes) before it looks for
// the terminator again, so a lead byte at the very end would carry it up to
// three bytes past the first zero byte; with these it lands on a zero byte and
// stops, instead of reading (and copying names from) memory after the text.
constexpr size_t kTerminatorPadding = 4;

std::atomic<uint64_t> gBytesParsed{0};

}  // namespace

TiXmlDocument::TiXmlDocument(bool loadFromPak) : mLoadFromPak(loadFromPak) {}

TiXmlDocument::TiXmlDocument(const char* documentName, bool loadFromPak)
    : ::TiXmlDocument(documentName), mLoadFromPak(loadFromPak) {}

bool TiXmlDocument::LoadFile(const char* fileName, TiXmlEncoding encoding) {
    bool loaded =
        mLoadFromPak ? LoadFileFromPak(fileName, encoding) : LoadFromDisk(fileName, encoding);
    SetValue(fileName);
    return loaded;
}

bool TiXmlDocument::LoadFile(const std::string& fileName, TiXmlEncoding encoding) {
    return LoadFile(fileName.c_str(), encoding);
}

bool TiXmlDocument::LoadFile(TiXmlEncoding encoding) {
    std::string fileName = Value();
    return LoadFile(fileName.c_str(), encoding);
}

bool TiXmlDocument::LoadFromDisk(const char* fileName, TiXmlEncoding encoding) {
    std::string text;
    if (!ReadDataFileOnDisk(fileName, text))
        return OpeningFailed(encoding);
    return LoadFromMemory(text.data(), text.size(), encoding);
}

bool TiXmlDocument::LoadFileFromPak(const char* fileName, TiXmlEncoding encoding) {
    // A load asks the disk once for a document that is nowhere.
    DataLoad* load = CurrentDataLoad();
    if (load != nullptr && load->KnownAbsent(load->KeyOf(fileName)))
        return OpeningFailed(encoding);
    if (LoadFromDisk(fileName, encoding))
        return true;
    PFILE* file = PakFOpen(fileName, "r");
    if (file == nullptr)
        return false;
    // Read to the end in blocks: the length comes from what arrives, so a
    // handle whose size and contents disagree cannot overrun the buffer.
    std::string text;
    char block[16 * 1024];
    int got;
    while ((got = PakFRead(block, 1, int(sizeof block), file)) > 0)
        text.append(block, size_t(got));
    PakFClose(file);
    return LoadFromMemory(text.data(), text.size(), encoding);
}

bool TiXmlDocument::OpeningFailed(TiXmlEncoding encoding) {
    Clear();
    mRefusal = Refusal::None;
    SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
    return false;
}

bool TiXmlDocument::LoadFromMemory(const char* text, size_t length, TiXmlEncoding encoding) {
    Clear();
    ClearError();
    std::string normalized;
    normalized.reserve(length + kTerminatorPadding);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r') {
            normalized += '\n';
            if (i + 1 < length && text[i + 1] == '\n')
                ++i;
        } else {
            normalized += text[i];
        }
    }
    // The scan reads the text exactly as the parser will, padding included.
    normalized.append(kTerminatorPadding, '\0');
    const XmlNestingScan::Findings findings = XmlNestingScan::Measure(
        normalized.c_str(), encoding, kMaxElementDepth, kMaxAttributesPerElement);
    mRefusal = findings.deepestElement > kMaxElementDepth           ? Refusal::NestedTooDeep
               : findings.mostAttributes > kMaxAttributesPerElement ? Refusal::TooManyAttributes
                                                                    : Refusal::None;
    if (mRefusal != Refusal::None) {
        SetError(TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
        return false;
    }
    gBytesParsed.fetch_add(normalized.size(), std::memory_order_relaxed);
    Parse(normalized.c_str(), nullptr, encoding);
    return !Error();
}

uint64_t TiXmlDocument::BytesParsed() {
    return gBytesParsed.load(std::memory_order_relaxed);
}

const char* TiXmlDocument::ErrorDesc() const {
    switch (mRefusal) {
        case Refusal::NestedTooDeep:
            return kNestedTooDeepText;
        case Refusal::TooManyAttributes:
            return kTooManyAttributesText;
        case Refusal::None:
            break;
    }
    return ::TiXmlDocument::ErrorDesc();
}

::TiXmlNode* TiXmlDocument::Clone() const {
    return new TiXmlDocument(*this);
}

}  // namespace Lumo
