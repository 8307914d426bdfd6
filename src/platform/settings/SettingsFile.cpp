/*
 * Converts a settings key file between text and lists of named values, and loads one from disk.
 * The text is a fixed header line followed by one "type name=value" line per value. Names and
 * string values are percent-escaped so each line stays printable and splits at its first space and
 * first '='; binary values are hex and dwords decimal. Parse keeps every line that reads and
 * records the numbers of those that do not, and Load folds that outcome, together with stat and
 * read failures, into a LoadResult.
 */
#include "platform/settings/SettingsFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/text/HexDigits.h"

namespace Lumo::Platform::SettingsFile {

namespace {

constexpr const char* kHeader = "FenwoldSettings 1";
// Settings are small; anything bigger is not a file this store wrote.
constexpr long long kMaxFileSize = 16 * 1024 * 1024;

const char kHexDigits[] = "0123456789abcdef";

// Bytes outside '!'..'~', plus the two characters the line format gives meaning to, '%' and '=',
// become %hh in lowercase hex. So "a b=c" is written as "a%20b%3dc", and the result never holds a
// space or '='.
std::string Escape(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < '!' || c > '~' || c == '%' || c == '=') {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool Unescape(const std::string& text, std::string& bytes) {
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // A '%' needs two more characters: in "%4" i + 2 equals the size, so the text is
            // refused.
            if (i + 2 >= text.size())
                return false;
            int high = HexDigitValue(text[i + 1]);
            int low = HexDigitValue(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c < '!' || c > '~' || c == '=') {
            return false;
        } else {
            bytes += c;
        }
    }
    return true;
}

// Two lowercase digits per byte: {0x0a, 0xff} gives "0aff".
std::string ToHex(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

bool FromHex(const std::string& text, std::vector<uint8_t>& bytes) {
    // An odd length cannot be whole bytes; empty text gives an empty value.
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigitValue(text[i]);
        int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

bool ParseLine(const std::string& line, NamedValue& entry) {
    // The type is everything before the first space, and the name runs to the first '=' after it.
    // Escape keeps spaces and '=' out of names, so any further '=' belongs to the value.
    size_t space = line.find(' ');
    if (space == std::string::npos)
        return false;
    std::string type = line.substr(0, space);
    size_t equals = line.find('=', space + 1);
    if (equals == std::string::npos)
        return false;
    if (!Unescape(line.substr(space + 1, equals - space - 1), entry.name))
        return false;
    std::string value = line.substr(equals + 1);

    if (type == "dword") {
        uint32_t number = 0;
        const char* end = value.data() + value.size();
        // from_chars takes only plain decimal digits and refuses values above 4294967295 as out of
        // range; stop != end refuses trailing text such as "12 ".
        auto [stop, error] = std::from_chars(value.data(), end, number);
        if (value.empty() || error != std::errc() || stop != end)
            return false;
        entry.value.type = SettingType::DWord;
        // Stored little-endian, the order ReadDWord rebuilds from: 258 becomes {2, 1, 0, 0}.
        entry.value.data = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                            static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
        return true;
    }
    if (type == "string") {
        std::string text;
        if (!Unescape(value, text))
            return false;
        entry.value.type = SettingType::String;
        entry.value.data.assign(text.begin(), text.end());
        return true;
    }
    if (type == "binary") {
        entry.value.type = SettingType::Binary;
        // A bad hex value makes the line fail, and Parse then drops the half-filled entry.
        return FromHex(value, entry.value.data);
    }
    return false;
}

}  // namespace

bool Parse(const std::string& text, std::vector<NamedValue>& values,
           std::vector<int>& droppedLines) {
    values.clear();
    droppedLines.clear();
    std::istringstream lines(text);
    std::string line;
    bool sawHeader = false;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // A '\r' left by CRLF line ends is stripped so such files still match the header.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the first line may be the header; any other first line rejects the whole text.
        if (!sawHeader) {
            if (line != kHeader)
                return false;
            sawHeader = true;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        NamedValue entry;
        if (ParseLine(line, entry))
            values.push_back(std::move(entry));
        else
            droppedLines.push_back(lineNumber);
    }
    return sawHeader;
}

std::string Serialize(const std::vector<NamedValue>& values) {
    std::string out = std::string(kHeader) + "\n";
    for (const NamedValue& entry : values) {
        const std::vector<uint8_t>& data = entry.value.data;
        std::string name = Escape(entry.name);
        switch (entry.value.type) {
            case SettingType::DWord: {
                uint32_t number = 0;
                // Missing high bytes read as zero, and bytes past the fourth are ignored.
                for (size_t i = 0; i < 4 && i < data.size(); ++i)
                    number |= static_cast<uint32_t>(data[i]) << (8 * i);
                out += "dword " + name + "=" + std::to_string(number) + "\n";
                break;
            }
            case SettingType::String:
                out +=
                    "string " + name + "=" + Escape(std::string(data.begin(), data.end())) + "\n";
                break;
            case SettingType::Binary:
                out += "binary " + name + "=" + ToHex(data) + "\n";
                break;
        }
    }
    return out;
}

LoadResult Load(const std::string& path, Contents& contents) {
    contents = Contents();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
    // A folder or device at the path is Unreadable, not Corrupt, so ChangeFile will not replace
    // it.
    if (!S_ISREG(info.st_mode))
        return LoadResult::Unreadable;
    if (info.st_size > kMaxFileSize)
        return LoadResult::Corrupt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return LoadResult::Unreadable;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return LoadResult::Unreadable;
    if (!Parse(content.str(), contents.values, contents.droppedLines)) {
        contents = Contents();
        return LoadResult::Corrupt;
    }
    return contents.droppedLines.empty() ? LoadResult::Loaded : LoadResult::Damaged;
}

}  // namespace Lumo::Platform::SettingsFile
