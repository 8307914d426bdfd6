#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Lumo {

// TinyXML's document with one addition: an archive flag, fixed at
// construction, that lets loading by file name fall back to the pak file
// layer (a file on disk, else an entry of a registered archive). Without the
// flag a document loads from disk only. Inside namespace Lumo this class is
// what the name TiXmlDocument means.
class TiXmlDocument : public ::TiXmlDocument {
public:
    explicit TiXmlDocument(bool loadFromPak);
    TiXmlDocument(const char* documentName, bool loadFromPak);

    bool LoadsFromPak() const { return mLoadFromPak; }

    // Keeps the file name as the document's value, then loads through
    // LoadFileFromPak when the archive flag is set, else from disk.
    bool LoadFile(const char* fileName, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    bool LoadFile(const std::string& fileName, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    // Loads the file named by the document's value.
    bool LoadFile(TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

    // Disk first; when that fails, the pak file layer. A name neither has
    // leaves TinyXML's "Failed to open file".
    bool LoadFileFromPak(const char* fileName, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

    // Parses length bytes of text after turning CR LF and lone CR into LF, as
    // TinyXML's own file loader does, so both roads give the same document and
    // the same row numbers. Several top-level elements are accepted.
    bool LoadFromMemory(const char* text, size_t length,
                        TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

    // A clone keeps the archive flag.
    ::TiXmlNode* Clone() const override;

    // Elements may nest this deep at most. TinyXML reads (and frees) nested
    // elements by recursion, so a deeper document would overflow the stack:
    // it is refused before it is parsed.
    static constexpr int kMaxElementDepth = 512;
    // One element may hold this many attributes at most, far more than any
    // file of the program writes or reads. TinyXML checks each attribute
    // against every earlier one of its element, so an element's cost grows
    // with the square of its attributes: past this the document is refused
    // before it is parsed.
    static constexpr int kMaxAttributesPerElement = 256;
    // Whether the last load was refused for nesting deeper than that.
    bool IsNestedTooDeep() const { return mRefusal == Refusal::NestedTooDeep; }
    // Whether the last load was refused for an element with too many
    // attributes.
    bool HasTooManyAttributes() const { return mRefusal == Refusal::TooManyAttributes; }
    // Whether the last load was refused before parsing, for either reason.
    bool IsRefusedUnparsed() const { return mRefusal != Refusal::None; }
    // TinyXML's description of the last error, or the refusal of a document
    // before parsing.
    const char* ErrorDesc() const;
    // The bytes every document of this process, on every thread, has handed
    // TinyXML's parser: a document refused before parsing adds none, so what
    // a refusal costs is told by counting them.
    static uint64_t BytesParsed();

private:
    enum class Refusal { None, NestedTooDeep, TooManyAttributes };

    bool LoadFromDisk(const char* fileName, TiXmlEncoding encoding);
    // Empties the document with the error of a file that did not open.
    bool OpeningFailed(TiXmlEncoding encoding);

    bool mLoadFromPak;
    Refusal mRefusal = Refusal::None;
};

}  // namespace Lumo
