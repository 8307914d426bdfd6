/*
 * Reads descriptor files and turns their values into command parameters. LoadFile pulls characters
 * through the pak layer, drops carriage returns and '#' comment lines, tracks quotes and backslash
 * escapes, and cuts the text into statements at semicolons or unindented lines. RunStatement
 * splits each statement into a tree of tokens and lists with SplitTokensAtDepth and passes it to
 * the derived ExecuteCommand. The parameter readers resolve names against mDefines, measuring each
 * value with SizeOf before cloning it, so that nesting depth, the size of each resolved list and
 * the file-wide copy total in mCopied stay within the header's bounds. The base ReportError stores
 * the text and answers false, so callers return its result directly.
 */
#include "render/DescParser.h"

#include <algorithm>
#include <cstdio>

#include "core/TextUtils.h"
#include "data/PakInterface.h"

namespace Lumo {

std::unique_ptr<DataElement> SingleDataElement::Clone() const {
    return std::make_unique<SingleDataElement>(mString);
}

// Children are owned through unique_ptr and cannot be copied, so each one is deep-copied with
// Clone.
ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
    for (const auto& child : other.mElementVector)
        mElementVector.push_back(child->Clone());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    // Without this guard, clear() would destroy the children before they could be cloned from the
    // same vector.
    if (this == &other)
        return *this;
    mElementVector.clear();
    for (const auto& child : other.mElementVector)
        mElementVector.push_back(child->Clone());
    return *this;
}

std::unique_ptr<DataElement> ListDataElement::Clone() const {
    return std::make_unique<ListDataElement>(*this);
}

namespace {

// A comma counts as a separator, so "1, 2" and "1 2" both give two tokens; carriage returns never
// get here because LoadFile drops them.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == ',';
}

bool IsQuote(char c) {
    return c == '\'' || c == '"';
}

const char* const kListTooLarge = "List Too Large";
const char* const kListTooDeep = "List Nested Too Deeply";

// Where the statement reader stands within the current statement; a semicolon
// starts the next statement with a fresh state.
struct ReaderState {
    bool atLineStart = true;
    bool inComment = false;
    bool inSingleQuotes = false;
    bool inDoubleQuotes = false;
    bool backslashPending = false;
    // Set when the line began with a space or tab, which marks a continuation line under
    // OPTION_UNINDENTED_LINE_ENDS_STATEMENT.
    bool indentationSeen = false;
};

}  // namespace

// By default only semicolons end statements; unindented lines do not.
DescParser::DescParser() : mOptions(OPTION_SEMICOLON_ENDS_STATEMENT), mCurrentLine(0) {}

DescParser::~DescParser() = default;

bool DescParser::ReportError(const std::string& text) {
    mError = text;
    return false;
}

const DataElement* DescParser::LookupDefine(const std::string& name) {
    // Keys are stored upper-cased, so "font" and "Font" find the same definition.
    auto found = mDefines.find(UpperCaseCopy(name));
    return found == mDefines.end() ? nullptr : found->second.get();
}

bool DescParser::LoadFile(const std::string& path) {
    mCurrentLine = 0;
    mError.clear();
    // The copy budget is reset, so the MAX_COPIED bounds apply to each file separately.
    mCopied = ElementSize{};
    PFILE* file = PakFOpen(path.c_str(), "r");
    // An unopened file answers false without ReportError, so mError stays empty, since it was
    // cleared above.
    if (file == nullptr)
        return false;

    bool ok = true;
    int lineFeeds = 0;
    ReaderState state;
    mCurrentStatement.clear();

    // Runs the pending statement; false stops the reading.
    auto endStatement = [&]() {
        // An empty statement runs nothing and counts as success. The state is reset, so after "a;
        // # note" the space is read as indentation and the '#' then starts a comment.
        bool ran = mCurrentStatement.empty() || RunStatement(mCurrentStatement);
        mCurrentStatement.clear();
        state = ReaderState();
        return ran;
    };

    // Holds one character pushed back to be read again on the next pass.
    int held = EOF;
    while (ok) {
        int read = held != EOF ? held : PakFGetC(file);
        held = EOF;
        if (read == EOF)
            break;
        char c = static_cast<char>(read);
        if (c == '\r')
            continue;
        // Every line feed is counted, including those in comments and blank lines, so statement
        // line numbers match the file.
        if (c == '\n')
            ++lineFeeds;

        if (state.atLineStart) {
            if (c == ' ' || c == '\t') {
                state.indentationSeen = true;
                continue;
            }
            if (c == '\n') {
                state.indentationSeen = false;
                continue;
            }
            // For example, after "Define A 1", a next line starting with 'D' in column 1 runs the
            // pending statement first.
            if ((mOptions & OPTION_UNINDENTED_LINE_ENDS_STATEMENT) != 0 && !state.indentationSeen &&
                !mCurrentStatement.empty()) {
                ok = endStatement();
                // The character opens the next statement: read it again there.
                held = read;
                continue;
            }
            state.atLineStart = false;
            // '#' starts a comment only as the first non-blank character of a line; anywhere else
            // it is ordinary text.
            if (c == '#') {
                state.inComment = true;
                continue;
            }
        }

        // The newline that ends a comment is dropped. Other newlines are kept in the statement,
        // where SplitTokens treats them as separators.
        if (c == '\n') {
            state.atLineStart = true;
            state.indentationSeen = false;
            if (state.inComment) {
                state.inComment = false;
                continue;
            }
        } else if (state.inComment) {
            continue;
        }

        bool inQuotes = state.inSingleQuotes || state.inDoubleQuotes;
        // A backslash inside quotes is held back, so the next character cannot toggle the quote
        // state: in 'it\'s' the single quotes stay open. Both characters are still passed on for
        // SplitTokens to handle.
        if (c == '\\' && inQuotes && !state.backslashPending) {
            state.backslashPending = true;
            continue;
        }
        if (!state.backslashPending) {
            if (c == '\'' && !state.inDoubleQuotes)
                state.inSingleQuotes = !state.inSingleQuotes;
            if (c == '"' && !state.inSingleQuotes)
                state.inDoubleQuotes = !state.inDoubleQuotes;
        }
        if (c == ';' && !inQuotes && (mOptions & OPTION_SEMICOLON_ENDS_STATEMENT) != 0) {
            ok = endStatement();
            continue;
        }

        // The line is recorded at the first character kept. For example, after two blank lines,
        // lineFeeds is 2 and mCurrentLine becomes 3.
        if (mCurrentStatement.empty())
            mCurrentLine = lineFeeds + 1;
        if (state.backslashPending) {
            mCurrentStatement += '\\';
            state.backslashPending = false;
        }
        mCurrentStatement += c;
    }
    // A final statement with no terminator still runs at end of file.
    if (ok)
        ok = endStatement();

    mCurrentStatement.clear();
    mCurrentLine = 0;
    PakFClose(file);
    return ok;
}

bool DescParser::RunStatement(const std::string& statement) {
    ListDataElement list;
    size_t position = 0;
    // Reading starts at depth 0 and outside a list, so a stray ')' fails with "Unexpected List
    // End".
    if (!SplitTokens(statement, list, false, position))
        return false;
    if (list.mElementVector.empty())
        return true;
    // A statement that opens with a list has no command name token.
    if (list.mElementVector.front()->mIsList)
        return ReportError("Missing Command");
    return ExecuteCommand(list);
}

bool DescParser::SplitTokens(const std::string& statement, ListDataElement& target, bool inList,
                             size_t& position) {
    return SplitTokensAtDepth(statement, target, inList, position, inList ? 1 : 0);
}

bool DescParser::SplitTokensAtDepth(const std::string& statement, ListDataElement& target,
                                    bool inList, size_t& position, int depth) {
    bool inSingleQuotes = false;
    bool inDoubleQuotes = false;
    bool escape = false;
    SingleDataElement* token = nullptr;

    // The token is made only when its first character arrives, so runs of separators give no empty
    // tokens.
    auto addToToken = [&](char c) {
        if (token == nullptr) {
            auto fresh = std::make_unique<SingleDataElement>();
            token = fresh.get();
            target.mElementVector.push_back(std::move(fresh));
        }
        token->mString += c;
    };

    while (position < statement.size()) {
        char c = statement[position++];
        // The backslash itself is dropped, and the next character is kept literally, even if it is
        // a quote or a separator.
        if (escape) {
            escape = false;
            addToToken(c);
        } else if (c == '\'' && !inDoubleQuotes) {
            inSingleQuotes = !inSingleQuotes;
            addToToken(c);
        } else if (c == '"' && !inSingleQuotes) {
            inDoubleQuotes = !inDoubleQuotes;
            addToToken(c);
        } else if (c == '\\') {
            escape = true;
        } else if (inSingleQuotes || inDoubleQuotes) {
            addToToken(c);
        } else if (c == ')') {
            // Returns to the caller with position just past the ')'.
            if (inList)
                return true;
            return ReportError("Unexpected List End");
        } else if (c == '(') {
            // A '(' straight after token text, as in "a(", is refused, as is a list that would sit
            // deeper than MAX_LIST_DEPTH.
            if (token != nullptr || depth >= MAX_LIST_DEPTH) {
                return ReportError("Unexpected List Start");
            }
            auto list = std::make_unique<ListDataElement>();
            if (!SplitTokensAtDepth(statement, *list, true, position, depth + 1))
                return false;
            target.mElementVector.push_back(std::move(list));
        } else if (IsSeparator(c)) {
            token = nullptr;
        } else {
            addToToken(c);
        }
    }

    if (inSingleQuotes)
        return ReportError("Unterminated Single Quotes");
    if (inDoubleQuotes)
        return ReportError("Unterminated Double Quotes");
    // The text ran out inside a list that never got its ')'.
    if (inList)
        return ReportError("Unterminated List");
    return true;
}

// Digits, signs and quotes mark a literal: "-3" and "'Red'" stay as written, while Red is a name
// that ResolveNames looks up.
bool DescParser::IsLiteralToken(const std::string& token) {
    if (token.empty())
        return false;
    char first = token[0];
    return (first >= '0' && first <= '9') || first == '-' || first == '+' || IsQuote(first);
}

std::string DescParser::StripQuotes(const std::string& token) {
    if (token.empty() || !IsQuote(token[0]))
        return token;
    char quote = token[0];
    std::string result;
    result.reserve(token.size());
    // Worked example: 'it''s' keeps i and t, drops the quote after t, keeps the quote that follows
    // another quote, keeps s and drops the closing quote, giving it's.
    for (size_t i = 0; i < token.size(); ++i) {
        // A quote right after another one is a quote character of the text.
        if (token[i] != quote || (i > 0 && token[i - 1] == quote))
            result += token[i];
    }
    return result;
}

std::string DescParser::ElementText(const DataElement& value) {
    if (!value.mIsList)
        return static_cast<const SingleDataElement&>(value).mString;
    const auto& list = static_cast<const ListDataElement&>(value);
    // Lists are rendered as "(a, b)", with tokens as written and quotes included.
    std::string text = "(";
    for (size_t i = 0; i < list.mElementVector.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += ElementText(*list.mElementVector[i]);
    }
    return text + ")";
}

// Worked example: (a (bc)) has 4 elements (both lists and both tokens), 3 bytes and depth 2.
DescParser::ElementSize DescParser::SizeOf(const DataElement& value) {
    if (!value.mIsList)
        return {1, static_cast<const SingleDataElement&>(value).mString.size(), 0};
    ElementSize size{1, 0, 1};
    for (const auto& child : static_cast<const ListDataElement&>(value).mElementVector) {
        const ElementSize inner = SizeOf(*child);
        size.elements += inner.elements;
        size.bytes += inner.bytes;
        size.depth = std::max(size.depth, inner.depth + 1);
    }
    return size;
}

bool DescParser::ReportUndefinedName(const std::string& name) {
    return ReportError("Unable to Dereference \"" + name + "\"");
}

bool DescParser::TakeWithin(ElementSize& used, const ElementSize& size, const ElementSize& most) {
    // The check subtracts instead of adding, so the sum cannot overflow; used only grows here and
    // never passes most.
    if (size.elements > most.elements - used.elements || size.bytes > most.bytes - used.bytes)
        return ReportError(kDescriptorTooLarge);
    used.elements += size.elements;
    used.bytes += size.bytes;
    return true;
}

bool DescParser::TakeCopy(const ElementSize& size) {
    return TakeWithin(mCopied, size, {MAX_COPIED_ELEMENTS, MAX_COPIED_BYTES, 0});
}

bool DescParser::ResolveNames(const ListDataElement& list, ListDataElement& out) {
    // Each top-level resolve gets a fresh budget; the file-wide copy total is kept separately in
    // mCopied.
    ElementSize budget{MAX_RESOLVED_ELEMENTS, MAX_RESOLVED_BYTES, 0};
    return ResolveNamesWithin(list, out, budget, 1);
}

bool DescParser::ResolveNamesWithin(const ListDataElement& list, ListDataElement& out,
                                    ElementSize& budget, int depth) {
    out.mElementVector.clear();
    for (const auto& child : list.mElementVector) {
        if (child->mIsList) {
            // A nested list found at depth d is resolved at depth d+1, so it is refused once d
            // reaches the bound.
            if (depth >= MAX_LIST_DEPTH)
                return ReportError(kListTooDeep);
            // Each nested list itself costs one element of the budget.
            if (budget.elements == 0)
                return ReportError(kListTooLarge);
            --budget.elements;
            auto resolved = std::make_unique<ListDataElement>();
            if (!ResolveNamesWithin(static_cast<const ListDataElement&>(*child), *resolved, budget,
                                    depth + 1)) {
                return false;
            }
            out.mElementVector.push_back(std::move(resolved));
            continue;
        }
        const std::string& token = static_cast<const SingleDataElement&>(*child).mString;
        const bool named = !token.empty() && !IsLiteralToken(token);
        const DataElement* value = child.get();
        if (named) {
            value = LookupDefine(token);
            if (value == nullptr)
                return ReportUndefinedName(token);
        }
        // Measured before it is copied, so an oversized value is never made.
        const ElementSize size = SizeOf(*value);
        // A value placed at this depth adds its own depth, so a shallow name whose definition is
        // deep can still be refused.
        if (depth + size.depth > MAX_LIST_DEPTH)
            return ReportError(kListTooDeep);
        if (size.elements > budget.elements || size.bytes > budget.bytes)
            return ReportError(kListTooLarge);
        // Only named values count toward the file's copy total, because literals are already part
        // of the file's text.
        if (named && !TakeCopy(size))
            return false;
        budget.elements -= size.elements;
        budget.bytes -= size.bytes;
        // Only the written token is checked for quotes; a named value is cloned exactly as it was
        // defined.
        if (!token.empty() && IsQuote(token[0])) {
            out.mElementVector.push_back(std::make_unique<SingleDataElement>(StripQuotes(token)));
        } else {
            out.mElementVector.push_back(value->Clone());
        }
    }
    return true;
}

bool DescParser::ReadString(const DataElement& value, std::string& out) {
    out.clear();
    if (value.mIsList)
        return false;
    const std::string& token = static_cast<const SingleDataElement&>(value).mString;
    // The token is looked up first, even when it is quoted or numeric; only if nothing is defined
    // under it is the token itself used.
    if (const DataElement* defined = LookupDefine(token)) {
        if (defined->mIsList)
            return false;
        const std::string& text = static_cast<const SingleDataElement*>(defined)->mString;
        if (!TakeCopy({1, text.size(), 0}))
            return false;
        out = StripQuotes(text);
        return true;
    }
    out = StripQuotes(token);
    return true;
}

bool DescParser::ReadStringList(const DataElement& value, std::vector<std::string>& out) {
    out.clear();
    ListDataElement resolved;
    // A named list is read where it is defined; only its strings are copied.
    const ListDataElement* strings = &resolved;
    if (value.mIsList) {
        if (!ResolveNames(static_cast<const ListDataElement&>(value), resolved))
            return false;
    } else {
        const std::string& name = static_cast<const SingleDataElement&>(value).mString;
        const DataElement* defined = LookupDefine(name);
        if (defined == nullptr)
            return ReportUndefinedName(name);
        // A name defined as a single token fails here without a report; only TakeCopy reports.
        if (!defined->mIsList || !TakeCopy(SizeOf(*defined)))
            return false;
        strings = static_cast<const ListDataElement*>(defined);
    }
    for (const auto& child : strings->mElementVector) {
        if (child->mIsList) {
            // A nested list fails the whole read and leaves out empty.
            out.clear();
            return false;
        }
        // Strings are kept as written; their quotes are not stripped.
        out.push_back(static_cast<const SingleDataElement&>(*child).mString);
    }
    return true;
}

bool DescParser::ReadList(const DataElement& value, ListDataElement& out) {
    if (value.mIsList)
        return ResolveNames(static_cast<const ListDataElement&>(value), out);
    const DataElement* defined = LookupDefine(static_cast<const SingleDataElement&>(value).mString);
    // An undefined name or a definition that is not a list fails without a report, unlike
    // ReadStringList.
    if (defined == nullptr || !defined->mIsList || !TakeCopy(SizeOf(*defined)))
        return false;
    // Assignment deep-clones the definition into out.
    out = static_cast<const ListDataElement&>(*defined);
    return true;
}

bool DescParser::ReadIntList(const DataElement& value, std::vector<int>& out) {
    out.clear();
    std::vector<std::string> strings;
    if (!ReadStringList(value, strings))
        return false;
    for (const std::string& text : strings) {
        int number = 0;
        // A bad entry fails the read; out keeps the numbers parsed before it.
        if (!ParseInteger(text, number))
            return false;
        out.push_back(number);
    }
    return true;
}

bool DescParser::ReadDoubleList(const DataElement& value, std::vector<double>& out) {
    out.clear();
    std::vector<std::string> strings;
    if (!ReadStringList(value, strings))
        return false;
    for (const std::string& text : strings) {
        double number = 0.0;
        if (!ParseDouble(text, number))
            return false;
        out.push_back(number);
    }
    return true;
}

}  // namespace Lumo
