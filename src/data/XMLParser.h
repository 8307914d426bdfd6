#pragma once

#include <map>
#include <string>
#include <vector>

class PFILE;

namespace Lumo {

// One item of an XML text, filled by XMLParser::NextElement. The caller owns
// it and hands it in again for the next item.
struct XMLElement {
    enum Kind : int {
        None = 0,
        Start = 1,        // start tag: value is the name, attributes are filled
        End = 2,          // end tag: value is the name
        Text = 3,         // a run of text, blanks folded to single spaces
        Instruction = 4,  // processing instruction: value is the target name
        Comment = 5,      // only while reading; never delivered
    };

    Kind kind = None;
    std::wstring value;
    std::map<std::wstring, std::wstring> attributes;

    void Clear();
};

// A small pull reader of XML text read through the pak file layer: the caller
// opens a file and asks for one item at a time. It detects UTF-8 and UTF-16
// by their byte-order marks (else one byte is one character), checks that
// every end tag matches the open start tag, decodes entities, counts lines and
// stops at the first error with a short English text.
class XMLParser {
public:
    XMLParser() = default;
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    bool OpenFile(const std::string& fileName);
    // Fills element with the next item; false at the end of the text or on an
    // error (HasFailed tells which).
    bool NextElement(XMLElement* element);

    bool HasFailed() const { return mHasFailed; }
    std::wstring GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }

    void Fail(const std::wstring& errorText);

private:
    enum class Encoding { Bytes, Utf8, Utf16 };
    enum class ReadResult { Character, EndOfFile, EncodingError };
    struct ItemState;

    ReadResult ReadCharacter(wchar_t& character);
    ReadResult ReadByteCharacter(wchar_t& character);
    ReadResult ReadUtf8Character(wchar_t& character);
    ReadResult ReadUtf16Character(wchar_t& character);
    bool ReadUtf16Unit(unsigned& unit);
    void PushBack(const std::wstring& text);
    void AddOrdinaryCharacter(XMLElement& element, ItemState& item, wchar_t c);
    bool CompleteStartTag(XMLElement& element, ItemState& item);
    bool CompleteEndTag(XMLElement& element);
    void CloseFile();

    std::string mFileName;
    std::wstring mErrorText;
    int mLineNum = 0;
    PFILE* mFile = nullptr;
    bool mHasFailed = false;
    // Characters the next reads take first, the last pushed first.
    std::vector<wchar_t> mPushBack;
    // Names of the open start tags joined by "/", outermost first.
    std::wstring mSection;
    Encoding mEncoding = Encoding::Bytes;
    bool mFirstChar = true;
    bool mByteSwap = false;
};

}  // namespace Lumo
