#include "data/TiXmlDocument.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "data/PakInterface.h"
#include "platform/files/PathResolver.h"

namespace Lumo {

namespace {

constexpr const char* kNestedTooDeepText = "Elements nested too deep.";

// Skips to just past the terminator; the end of the text when there is none.
size_t SkipPast(const std::string& text, size_t from, const char* terminator) {
    const size_t found = text.find(terminator, from);
    return found == std::string::npos ? text.size() : found + std::strlen(terminator);
}

// Whether any element of the text lies more than maxDepth elements deep, by
// counting start and end tags (an unclosed tag counts as open). Comments,
// CDATA sections, declarations and quoted attribute values are skipped, so
// that a '<' or '>' inside them is not taken for a tag.
bool NestsDeeperThan(const std::string& text, int maxDepth) {
    int depth = 0;
    size_t at = text.find('<');
    while (at != std::string::npos && at < text.size()) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = SkipPast(text, at + 4, "-->");
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            at = SkipPast(text, at + 9, "]]>");
        } else if (text.compare(at, 2, "<?") == 0) {
            at = SkipPast(text, at + 2, "?>");
        } else if (text.compare(at, 2, "<!") == 0) {
            at = SkipPast(text, at + 2, ">");
        } else if (text.compare(at, 2, "</") == 0) {
            depth = depth > 0 ? depth - 1 : 0;
            at = SkipPast(text, at + 2, ">");
        } else {
            char quote = 0;
            size_t end = at + 1;
            for (; end < text.size(); ++end) {
                const char c = text[end];
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool selfClosing = end < text.size() && text[end - 1] == '/';
            if (!selfClosing && ++depth > maxDepth) {
                return true;
            }
            at = end + 1;
        }
        at = text.find('<', at);
    }
    return false;
}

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
    std::string path = Platform::ResolveDataPath(fileName);
    // A folder is no document.
    std::error_code ignored;
    std::ifstream in;
    if (!std::filesystem::is_directory(path, ignored))
        in.open(path, std::ios::binary);
    if (!in.is_open()) {
        Clear();
        mNestedTooDeep = false;
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
        return false;
    }
    // Read to the end: the length comes from what arrives.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromMemory(text.data(), text.size(), encoding);
}

bool TiXmlDocument::LoadFileFromPak(const char* fileName, TiXmlEncoding encoding) {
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

bool TiXmlDocument::LoadFromMemory(const char* text, size_t length, TiXmlEncoding encoding) {
    Clear();
    ClearError();
    std::string normalized;
    normalized.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r') {
            normalized += '\n';
            if (i + 1 < length && text[i + 1] == '\n')
                ++i;
        } else {
            normalized += text[i];
        }
    }
    mNestedTooDeep = NestsDeeperThan(normalized, kMaxElementDepth);
    if (mNestedTooDeep) {
        SetError(TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
        return false;
    }
    Parse(normalized.c_str(), nullptr, encoding);
    return !Error();
}

const char* TiXmlDocument::ErrorDesc() const {
    return mNestedTooDeep ? kNestedTooDeepText : ::TiXmlDocument::ErrorDesc();
}

::TiXmlNode* TiXmlDocument::Clone() const {
    return new TiXmlDocument(*this);
}

}  // namespace Lumo
