/*
 * Keeps a process-wide table of named values read from a developer's text file of "Name = value"
 * statements. Find loads the file lazily on first use. Reparse reads it again only when its write
 * stamp has advanced, and hands the text to ParseText. ParseText splits the text into statements,
 * reads each value as quoted text, an integer (decimal, hexadecimal or a defined constant) or a
 * decimal number, and stores the good ones by name. Problems become reports sorted by line, which
 * ReparseModValues shows one message box at a time.
 */
#include "app/TunableValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/LumoAppBase.h"
#include "core/TextUtils.h"
#include "platform/files/PathResolver.h"

namespace Lumo {

namespace {

// A tunables file is a developer's short text; anything larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;

const char* const kErrorCaption = "MODVAL ERROR";

// One "Name = value" with comments and joined lines already removed, and the
// line it started on.
struct Statement {
    std::string mText;
    int mLine = 1;
};

std::string LineError(const std::string& fileName, int line, const char* what) {
    return FormatString("ERROR in %s on line %d: %s", fileName.c_str(), line, what);
}

std::string ParsingError(const std::string& fileName, int line) {
    return FormatString("ERROR in %s on line %d.  Parsing Error.", fileName.c_str(), line);
}

// Splits the text into statements: quoted texts are kept whole, comments
// dropped, a backslash before a line end joins the lines. An unterminated
// quote spoils its own line only; an unterminated block comment ends the file.
std::vector<Statement> SplitStatements(const std::string& text, const std::string& fileName,
                                       std::vector<TunableReport>& reports,
                                       std::vector<int>& reportLines, bool& clean) {
    std::vector<Statement> statements;
    Statement current;
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    // Pushes the current statement even when it is empty, then starts the next one on the current
    // line; ParseText skips statements that trim to nothing.
    auto finish = [&]() {
        statements.push_back(current);
        current = Statement();
        current.mLine = line;
    };
    while (i < n) {
        const char c = text[i];
        // A quote runs to its closing quote on the same line. A backslash skips the next
        // character, so \" does not close the quote, but a backslash never skips a line end, so a
        // quote never spans lines.
        if (c == '"') {
            const int startLine = line;
            size_t j = i + 1;
            bool closed = false;
            while (j < n && text[j] != '\n') {
                if (text[j] == '\\' && j + 1 < n && text[j + 1] != '\n') {
                    j += 2;
                    continue;
                }
                if (text[j] == '"') {
                    closed = true;
                    break;
                }
                ++j;
            }
            if (!closed) {
                reports.push_back(
                    {LineError(fileName, startLine, "Error parsing quotes"), kErrorCaption});
                reportLines.push_back(startLine);
                clean = false;
                // The rest of the line is lost; the statement with it.
                i = j;
                current = Statement();
                current.mLine = line;
                continue;
            }
            // Copied with its quotes and escapes as written; ParseQuoted decodes them later.
            current.mText.append(text, i, j + 1 - i);
            i = j + 1;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            // Stops before the newline, so the newline branch still ends the statement.
            while (i < n && text[i] != '\n') {
                ++i;
            }
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const int startLine = line;
            size_t j = i + 2;
            while (j + 1 < n && !(text[j] == '*' && text[j + 1] == '/')) {
                if (text[j] == '\n') {
                    ++line;
                }
                ++j;
            }
            if (j + 1 >= n) {
                reports.push_back(
                    {LineError(fileName, startLine, "Error parsing c comment"), kErrorCaption});
                reportLines.push_back(startLine);
                clean = false;
                i = n;
                break;
            }
            current.mText.push_back(' ');
            i = j + 2;
        } else if (c == '\\' &&
                   (i + 1 < n && (text[i + 1] == '\n' ||
                                  (text[i + 1] == '\r' && i + 2 < n && text[i + 2] == '\n')))) {
            // Both the LF and CRLF forms are dropped, and the line is counted while the statement
            // goes on, so it keeps the number of its first line.
            i += text[i + 1] == '\r' ? 3 : 2;
            ++line;
        } else if (c == '\n') {
            finish();
            ++line;
            // finish stamped the new statement with the old line; it starts on the next one.
            current.mLine = line;
            ++i;
        } else {
            // A lone carriage return, as in CRLF files, becomes a space that Trim then removes.
            current.mText.push_back(c == '\r' ? ' ' : c);
            ++i;
        }
    }
    // Keeps the last statement of a file that does not end with a newline.
    finish();
    return statements;
}

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    // Cast to unsigned char because isspace is undefined for negative char values.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c) {
    // A dot or colon after the first character stays in the name, so "Board.Width" is read as one
    // name.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ':';
}

bool ParseQuoted(const std::string& text, TunableValue& value) {
    // Both quotes are required; `""` gives the empty string.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return false;
    }
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            // The escaped character may not be the closing quote: for `"a\"` (size 4) the
            // backslash at 2 gives 2 + 2 >= 4 and fails.
            if (i + 2 >= text.size()) {
                return false;
            }
            const char escaped = text[++i];
            switch (escaped) {
                case '"':
                    c = '"';
                    break;
                case '\\':
                    c = '\\';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                // Only \", \\, \n and \t are accepted; any other escape rejects the value.
                default:
                    return false;
            }
        } else if (c == '"') {
            // A bare quote inside fails, as in `"a" "b"`, which SplitStatements keeps as one
            // value.
            return false;
        }
        out.push_back(c);
    }
    value.mString = out;
    // A text value leaves both numbers at zero, so GetInt on it answers 0 and not the fallback.
    value.mInt = 0;
    value.mDouble = 0.0;
    return true;
}

bool ParseInteger(const std::string& text, const std::map<std::string, int>& constants,
                  TunableValue& value) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        i = 1;
    }
    const std::string body = text.substr(i);
    if (body.empty()) {
        return false;
    }
    int64_t magnitude = 0;
    // A body that starts like a name must match a defined constant exactly; an unknown name fails
    // here and in ParseDouble, so it becomes a parse error.
    if (IsNameStart(body[0])) {
        auto found = constants.find(body);
        if (found == constants.end()) {
            return false;
        }
        magnitude = found->second;
    } else {
        int base = 10;
        size_t start = 0;
        // The prefix must have at least one digit after it; from_chars does not accept "0x"
        // itself, so the digits start after it.
        if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
            base = 16;
            start = 2;
        }
        uint32_t parsed = 0;
        const char* first = body.data() + start;
        const char* last = body.data() + body.size();
        const auto [end, error] = std::from_chars(first, last, parsed, base);
        // The whole body must be consumed, so "12f" and "1.5" fail here and go on to ParseDouble;
        // a number beyond 32 bits fails with an out-of-range error.
        if (error != std::errc() || end != last) {
            return false;
        }
        // Hexadecimal may fill all 32 bits (0xFFFFFFFF is -1); decimal stays in range.
        if (base == 10 && parsed > static_cast<uint32_t>(INT32_MAX) + (negative ? 1u : 0u)) {
            return false;
        }
        // Decimal "-2147483648" passes the check above, since 2147483648 <= 2147483647 + 1, and
        // hexadecimal is reinterpreted as signed, so "0xFFFFFFFF" gives -1.
        magnitude = base == 16 ? static_cast<int32_t>(parsed) : static_cast<int64_t>(parsed);
    }
    // The magnitude is 64-bit, so negating 2147483648 does not overflow before the result narrows
    // to -2147483648.
    const int result = static_cast<int>(negative ? -magnitude : magnitude);
    value.mInt = result;
    value.mDouble = result;
    // The text keeps its source form: "0x10" gives the text "0x10", the int 16 and the double
    // 16.0.
    value.mString = text;
    return true;
}

bool ParseDouble(const std::string& text, TunableValue& value) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    // At least one digit must come before or after the optional dot, so "." fails while ".5" and
    // "5." pass; exponents are not accepted.
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    const size_t numberEnd = i;
    // A trailing f or F is allowed, as in "1.5f", but it is left out of the text handed to strtod.
    if (i < text.size() && (text[i] == 'f' || text[i] == 'F')) {
        ++i;
    }
    if (i != text.size()) {
        return false;
    }
    const double parsed = std::strtod(text.substr(0, numberEnd).c_str(), nullptr);
    // With no exponent, only a very long run of digits can overflow to infinity; that value is
    // rejected.
    if (!std::isfinite(parsed)) {
        return false;
    }
    value.mDouble = parsed;
    // Truncated toward zero when it fits in an int ("-3.9" gives -3), and 0 otherwise.
    value.mInt = std::fabs(parsed) < 2147483648.0 ? static_cast<int>(parsed) : 0;
    value.mString = text;
    return true;
}

}  // namespace

TunableValues& TunableValues::Instance() {
    // A function-local static, built on the first call.
    static TunableValues table;
    return table;
}

void TunableValues::SetFile(const std::string& path) {
    ScopedLock lock(mLock);
    mFile = path;
    // Reset so that the next Find reads the new file, and its first read is not held back by the
    // previous file's stamp; values already read are kept.
    mRead = false;
    mFileTime = 0;
}

void TunableValues::DefineConstant(const std::string& name, int value) {
    ScopedLock lock(mLock);
    // Constants are looked up only while parsing, so one defined after a read takes effect at the
    // next reparse.
    mConstants[name] = value;
}

void TunableValues::Clear() {
    ScopedLock lock(mLock);
    mValues.clear();
    // With mRead false, the next Find reads the file again.
    mRead = false;
    mFileTime = 0;
}

// Called by Find with the lock held; Reparse sets mRead even when the file cannot be opened, so a
// missing file is not retried on every lookup.
void TunableValues::LoadOnFirstUse() {
    if (mRead) {
        return;
    }
    // Problems show when the developer asks for a re-read; the first use
    // takes what it can.
    std::vector<TunableReport> ignored;
    Reparse(ignored);
}

bool TunableValues::Find(const std::string& name, TunableValue& value) {
    ScopedLock lock(mLock);
    LoadOnFirstUse();
    auto found = mValues.find(name);
    // Entries not marked valid count as absent, so the callers get their fallbacks.
    if (found == mValues.end() || !found->second.mValid) {
        return false;
    }
    value = found->second;
    return true;
}

int TunableValues::GetInt(const std::string& name, int fallback) {
    TunableValue value;
    // The fallback comes back only when the name has no valid value; a number read as a double
    // still gives its truncated int.
    return Find(name, value) ? value.mInt : fallback;
}

double TunableValues::GetDouble(const std::string& name, double fallback) {
    TunableValue value;
    return Find(name, value) ? value.mDouble : fallback;
}

std::string TunableValues::GetString(const std::string& name, const std::string& fallback) {
    TunableValue value;
    return Find(name, value) ? value.mString : fallback;
}

bool TunableValues::Reparse(std::vector<TunableReport>& reports) {
    ScopedLock lock(mLock);
    const bool firstRead = !mRead;
    // Set before the file is opened, so a failed read also counts as the first one.
    mRead = true;
    const std::string path = Platform::ResolveDataPath(mFile);
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    // A file too large to be a tunables file is refused with the same report as one that cannot be
    // opened.
    if (error || !in || size > kMaxFileBytes) {
        reports.push_back({"ERROR: Unable to open " + mFile + " for reparsing.", "MODVAL ERROR!"});
        return false;
    }
    const int64_t stamp = static_cast<int64_t>(time.time_since_epoch().count());
    // The first read always parses; later reads parse only when the stamp is newer than the one
    // recorded.
    if (!firstRead && stamp <= mFileTime) {
        reports.push_back({"WARNING: No file changes detected.  Files parsed: \r\n  " + mFile,
                           "MODVAL WARNING!"});
        return false;
    }
    // Recorded before parsing, so a file with errors is not parsed again until it changes.
    mFileTime = stamp;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parse errors only add reports; the result is still true, since the file was read anew.
    ParseText(text, mFile, reports);
    return true;
}

bool TunableValues::ParseText(const std::string& text, const std::string& fileName,
                              std::vector<TunableReport>& reports) {
    ScopedLock lock(mLock);
    bool clean = true;
    // Reports come in line order: those of the split first go in between.
    std::vector<std::pair<int, TunableReport>> found;
    std::vector<TunableReport> splitReports;
    std::vector<int> splitLines;
    const std::vector<Statement> statements =
        SplitStatements(text, fileName, splitReports, splitLines, clean);
    for (size_t i = 0; i < splitReports.size(); ++i) {
        found.emplace_back(splitLines[i], splitReports[i]);
    }
    for (const Statement& statement : statements) {
        std::string line = Trim(statement.mText);
        if (line.empty()) {
            continue;
        }
        // The semicolon is optional; "A = 1;" and "A = 1" read the same.
        if (line.back() == ';') {
            line = Trim(line.substr(0, line.size() - 1));
        }
        size_t nameEnd = 0;
        if (!line.empty() && IsNameStart(line[0])) {
            while (nameEnd < line.size() && IsNameChar(line[nameEnd])) {
                ++nameEnd;
            }
        }
        const size_t equals = line.find('=', nameEnd);
        TunableValue value;
        const std::string name = line.substr(0, nameEnd);
        // Only whitespace may stand between the name and '=': "A B = 1" fails, and so does a
        // statement that does not start with a letter or underscore.
        const bool shaped = nameEnd > 0 && equals != std::string::npos &&
                            Trim(line.substr(nameEnd, equals - nameEnd)).empty();
        const std::string valueText = shaped ? Trim(line.substr(equals + 1)) : std::string();
        // A value starting with a quote is only read as text; otherwise integer comes before
        // double, so "10" is the int 10 and "1.5" falls through to ParseDouble.
        const bool parsed = shaped && !valueText.empty() &&
                            (valueText[0] == '"' ? ParseQuoted(valueText, value)
                                                 : (ParseInteger(valueText, mConstants, value) ||
                                                    ParseDouble(valueText, value)));
        if (!parsed) {
            found.emplace_back(
                statement.mLine,
                TunableReport{ParsingError(fileName, statement.mLine), kErrorCaption});
            clean = false;
            continue;
        }
        value.mValid = true;
        // A later statement with the same name overwrites the earlier one. Names absent from the
        // new text keep their old values, because the table is not emptied here.
        mValues[name] = value;
    }
    // The sort is stable and the split's reports are added first, so on the same line they come
    // before the parse error.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : found) {
        reports.push_back(std::move(entry.second));
    }
    return clean;
}

bool ReparseModValues() {
    std::vector<TunableReport> reports;
    const bool changed = TunableValues::Instance().Reparse(reports);
    // Flags 0 are MessageBoxFlags::Ok, one box per report; without an application the reports are
    // dropped, but the result is still returned.
    if (gLumoApp != nullptr) {
        for (const TunableReport& report : reports) {
            gLumoApp->ShowMessageBox(report.mText, report.mCaption, 0);
        }
    }
    return changed;
}

}  // namespace Lumo
