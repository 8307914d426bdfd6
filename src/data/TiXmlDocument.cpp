#include "data/TiXmlDocument.h"

#include <filesystem>
#include <system_error>

#include "data/PakInterface.h"
#include "platform/files/PathResolver.h"

namespace Lumo {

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
    // TinyXML's loader opens a folder and takes its bogus length for a size
    // to allocate; a folder is no document.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        Clear();
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
        return false;
    }
    return ::TiXmlDocument::LoadFile(path.c_str(), encoding);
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
    Parse(normalized.c_str(), nullptr, encoding);
    return !Error();
}

::TiXmlNode* TiXmlDocument::Clone() const {
    return new TiXmlDocument(*this);
}

}  // namespace Lumo
