#include "data/XMLParser.h"

#include <cstdint>
#include <cstdio>

#include "core/TextUtils.h"
#include "data/PakInterface.h"

namespace Lumo {

namespace {

// Stands in for characters beyond the 16-bit range, so that such a character
// can never turn into markup ("<", "/", a NUL...) through a cut-off value.
constexpr wchar_t kReplacementCharacter = 0xFFFD;

// White space between markup: tab to carriage return and the blank, tested on
// the whole 16-bit character. Testing only its low byte would make a letter
// such as U+0120 or U+0D0A a blank, splitting names and words in two; that is
// a settled choice of this reader.
bool IsBlank(wchar_t c) {
    return (c >= 9 && c <= 13) || c == 32;
}

// White space anywhere in the 16-bit range: what separates an instruction's
// target from the rest of it.
bool IsWideSpace(wchar_t c) {
    return IsBlank(c) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void AddAttribute(XMLElement& element, const std::wstring& name, const std::wstring& value) {
    element.attributes[DecodeXmlEntities(name)] = DecodeXmlEntities(value);
}

}  // namespace

// What one item collects while it is being read.
struct XMLParser::ItemState {
    bool inQuotes = false;
    bool pendingSpace = false;
    bool readingAttributes = false;
    bool inValue = false;
    bool quoted = false;
    std::wstring attributeName;
    std::wstring attributeValue;
    std::wstring comment;
    std::wstring instruction;
};

void XMLElement::Clear() {
    kind = None;
    value.clear();
    attributes.clear();
}

XMLParser::~XMLParser() {
    CloseFile();
}

void XMLParser::CloseFile() {
    if (mFile != nullptr)
        PakFClose(mFile);
    mFile = nullptr;
}

void XMLParser::Fail(const std::wstring& errorText) {
    mHasFailed = true;
    mErrorText = errorText;
}

bool XMLParser::OpenFile(const std::string& fileName) {
    CloseFile();
    mFile = PakFOpen(fileName.c_str(), "r");
    if (mFile == nullptr) {
        mLineNum = 0;
        Fail(L"Unable to open file " + WidenText(fileName));
        return false;
    }
    // The marks are peeked and the file rewound, so the chosen reader sees the
    // whole text from its first byte. A short file answers -1 for the missing
    // bytes, which matches no mark.
    const int first = PakFGetC(mFile);
    const int second = PakFGetC(mFile);
    const int third = PakFGetC(mFile);
    PakFSeek(mFile, 0, SEEK_SET);
    if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF))
        mEncoding = Encoding::Utf16;
    else if (first == 0xEF && second == 0xBB && third == 0xBF)
        mEncoding = Encoding::Utf8;
    else
        mEncoding = Encoding::Bytes;

    mFileName = fileName;
    mSection.clear();
    mPushBack.clear();
    mLineNum = 1;
    mHasFailed = false;
    mErrorText.clear();
    mFirstChar = true;
    mByteSwap = false;
    return true;
}

XMLParser::ReadResult XMLParser::ReadCharacter(wchar_t& character) {
    if (!mPushBack.empty()) {
        character = mPushBack.back();
        mPushBack.pop_back();
        return ReadResult::Character;
    }
    if (mFile == nullptr)
        return ReadResult::EndOfFile;
    switch (mEncoding) {
        case Encoding::Utf8:
            return ReadUtf8Character(character);
        case Encoding::Utf16:
            return ReadUtf16Character(character);
        case Encoding::Bytes:
            break;
    }
    return ReadByteCharacter(character);
}

XMLParser::ReadResult XMLParser::ReadByteCharacter(wchar_t& character) {
    int byte = PakFGetC(mFile);
    if (byte < 0)
        return ReadResult::EndOfFile;
    character = static_cast<wchar_t>(byte);
    return ReadResult::Character;
}

XMLParser::ReadResult XMLParser::ReadUtf8Character(wchar_t& character) {
    for (;;) {
        int lead = PakFGetC(mFile);
        if (lead < 0)
            return ReadResult::EndOfFile;
        if (lead < 0x80) {
            character = static_cast<wchar_t>(lead);
            return ReadResult::Character;
        }
        if ((lead & 0xC0) != 0xC0 || lead >= 0xFC || lead == 0xC0 || lead == 0xC1)
            return ReadResult::EncodingError;

        int length;
        uint32_t value;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = uint32_t(lead) & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = uint32_t(lead) & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = uint32_t(lead) & 0x07;
        } else {
            length = 5;
            value = uint32_t(lead) & 0x03;
        }
        for (int i = 1; i < length; ++i) {
            int next = PakFGetC(mFile);
            if (next < 0 || (next & 0xC0) != 0x80)
                return ReadResult::EncodingError;
            // A longer form than the value needs: the lead carries no bits and
            // the first continuation byte lacks the bits that need this length.
            if (i == 1 && value == 0) {
                static const int kNeededBits[] = {0, 0, 0, 0x20, 0x30, 0x38};
                if ((next & kNeededBits[length]) == 0)
                    return ReadResult::EncodingError;
            }
            value = (value << 6) | (uint32_t(next) & 0x3F);
        }
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
            return ReadResult::EncodingError;
        if (mFirstChar && value == 0xFEFF) {
            mFirstChar = false;
            continue;
        }
        character = value > 0xFFFF ? kReplacementCharacter : static_cast<wchar_t>(value);
        return ReadResult::Character;
    }
}

bool XMLParser::ReadUtf16Unit(unsigned& unit) {
    int low = PakFGetC(mFile);
    if (low < 0)
        return false;
    int high = PakFGetC(mFile);
    if (high < 0)
        return false;
    unit = unsigned(low) | unsigned(high) << 8;
    if (mByteSwap)
        unit = ((unit & 0xFF) << 8) | (unit >> 8);
    return true;
}

XMLParser::ReadResult XMLParser::ReadUtf16Character(wchar_t& character) {
    unsigned unit;
    if (!ReadUtf16Unit(unit))
        return ReadResult::EndOfFile;
    if (mFirstChar) {
        mFirstChar = false;
        if (unit == 0xFFFE)
            mByteSwap = true;
        if (unit == 0xFEFF || unit == 0xFFFE) {
            if (!ReadUtf16Unit(unit))
                return ReadResult::EndOfFile;
        }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        unsigned trail;
        if (!ReadUtf16Unit(trail) || trail < 0xDC00 || trail > 0xDFFF)
            return ReadResult::EncodingError;
        // A pair stands for a character beyond 16 bits; the rest of the system
        // stores 16-bit characters, so it is delivered as the replacement.
        character = kReplacementCharacter;
        return ReadResult::Character;
    }
    character = static_cast<wchar_t>(unit);
    return ReadResult::Character;
}

void XMLParser::PushBack(const std::wstring& text) {
    for (auto it = text.rbegin(); it != text.rend(); ++it)
        mPushBack.push_back(*it);
}

bool XMLParser::NextElement(XMLElement* element) {
    if (mHasFailed)
        return false;
    element->Clear();
    ItemState item;

    for (;;) {
        wchar_t c;
        ReadResult read = ReadCharacter(c);
        if (read != ReadResult::Character) {
            if (read == ReadResult::EncodingError)
                Fail(L"Illegal Character");
            if (element->kind != XMLElement::None)
                Fail(L"Unexpected End of File");
            return false;
        }
        if (c == L'\n')
            ++mLineNum;

        if (element->kind == XMLElement::Comment) {
            item.comment += c;
            if (c == L'>' && EndsWith(item.comment, L"-->")) {
                element->Clear();
                item = ItemState();
            }
            continue;
        }

        if (element->kind == XMLElement::Instruction) {
            std::wstring& target =
                item.instruction.empty() && !IsWideSpace(c) ? element->value : item.instruction;
            target += c;
            if (c == L'>' && target.size() >= 2 && target[target.size() - 2] == L'?') {
                target.resize(target.size() - 2);
                element->value = DecodeXmlEntities(element->value);
                return true;
            }
            continue;
        }

        bool ordinary = false;
        if (c == L'"') {
            item.inQuotes = !item.inQuotes;
            if (!item.inQuotes)
                item.quoted = true;
            if (element->kind != XMLElement::None && element->kind != XMLElement::Text)
                continue;
            ordinary = true;
        } else if (item.inQuotes) {
            ordinary = true;
        }

        if (!ordinary) {
            if (c == L'<') {
                if (element->kind == XMLElement::Text) {
                    mPushBack.push_back(c);
                    element->value = DecodeXmlEntities(element->value);
                    return true;
                }
                if (element->kind == XMLElement::None) {
                    element->kind = XMLElement::Start;
                    continue;
                }
                Fail(L"Unexpected '<'");
                return false;
            }
            if (c == L'>') {
                if (element->kind == XMLElement::Start || element->kind == XMLElement::End) {
                    if (!(element->kind == XMLElement::Start ? CompleteStartTag(*element, item)
                                                             : CompleteEndTag(*element)))
                        return false;
                    element->value = DecodeXmlEntities(element->value);
                    return true;
                }
                Fail(L"Unexpected '>'");
                return false;
            }
            if (element->kind == XMLElement::Start && element->value.empty() &&
                (c == L'/' || c == L'?')) {
                element->kind = c == L'/' ? XMLElement::End : XMLElement::Instruction;
                continue;
            }
            if (IsBlank(c)) {
                if (!element->value.empty())
                    item.pendingSpace = true;
                if (element->kind == XMLElement::Start && element->value == L"!--")
                    element->kind = XMLElement::Comment;
                continue;
            }
            if (c < 0x21) {
                Fail(L"Illegal Character");
                return false;
            }
        }

        AddOrdinaryCharacter(*element, item, c);
    }
}

void XMLParser::AddOrdinaryCharacter(XMLElement& element, ItemState& item, wchar_t c) {
    if (element.kind == XMLElement::None)
        element.kind = XMLElement::Text;
    if (element.kind != XMLElement::Start) {
        // Runs of blanks inside text fold into one space; blanks at either
        // end never reach the value.
        if (item.pendingSpace) {
            element.value += L' ';
            item.pendingSpace = false;
        }
        element.value += c;
        return;
    }

    if (item.pendingSpace) {
        if (!item.readingAttributes) {
            item.readingAttributes = true;
            item.inValue = false;
        } else if ((!item.inValue && c != L'=') ||
                   (item.inValue && (!item.attributeValue.empty() || item.quoted))) {
            AddAttribute(element, item.attributeName, item.attributeValue);
            item.attributeName.clear();
            item.attributeValue.clear();
            item.inValue = false;
            item.quoted = false;
        }
        item.pendingSpace = false;
    }

    if (!item.readingAttributes) {
        element.value += c;
    } else if (c == L'=') {
        if (!item.inValue) {
            item.inValue = true;
            item.quoted = false;
        }
    } else if (item.inValue) {
        item.attributeValue += c;
    } else {
        item.attributeName += c;
    }
}

bool XMLParser::CompleteStartTag(XMLElement& element, ItemState& item) {
    bool selfClosing = false;
    if (item.attributeName == L"/") {
        selfClosing = true;
    } else if (!item.attributeName.empty()) {
        std::wstring name = DecodeXmlEntities(item.attributeName);
        std::wstring value = DecodeXmlEntities(item.attributeValue);
        // A last value ending in "/" (a folder written with its final slash,
        // then "/>") closes the tag and loses that slash. The value is decoded
        // once, like every other value: decoding it again after cutting the
        // slash would turn "&amp;lt;" into "<" instead of "&lt;" (a settled
        // choice of this reader).
        if (!value.empty() && value.back() == L'/') {
            value.pop_back();
            selfClosing = true;
        }
        element.attributes[name] = value;
    } else if (!element.value.empty() && element.value.back() == L'/') {
        element.value.pop_back();
        selfClosing = true;
    }

    if (selfClosing)
        PushBack(L"</" + element.value + L">");
    if (!mSection.empty())
        mSection += L'/';
    mSection += element.value;
    return true;
}

bool XMLParser::CompleteEndTag(XMLElement& element) {
    if (mSection.empty()) {
        Fail(L"Unexpected End");
        return false;
    }
    size_t slash = mSection.rfind(L'/');
    size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    std::wstring open = mSection.substr(start);
    if (open != element.value) {
        Fail(L"End '" + element.value + L"' Doesn't Match Start '" + open + L"'");
        return false;
    }
    mSection.erase(slash == std::wstring::npos ? 0 : slash);
    return true;
}

}  // namespace Lumo
