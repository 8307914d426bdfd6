#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

// A value of the descriptor language: one token or a parenthesised list.
class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;

    // A deep copy owned by the caller.
    virtual std::unique_ptr<DataElement> Clone() const = 0;

    bool mIsList;

protected:
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
};

// One token, kept exactly as written in the statement, quotes included.
class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::string value) : DataElement(false), mString(std::move(value)) {}

    std::unique_ptr<DataElement> Clone() const override;

    std::string mString;
};

// An ordered list of owned tokens and lists.
class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);

    std::unique_ptr<DataElement> Clone() const override;

    std::vector<std::unique_ptr<DataElement>> mElementVector;
};

// Reads a descriptor file: splits it into statements, each statement into a tree
// of values, and hands every statement to ExecuteCommand, which the derived
// parser supplies. Keeps the names that statements define.
class DescParser {
public:
    // Bit 0: a semicolon outside quotes ends a statement.
    static constexpr int OPTION_SEMICOLON_ENDS_STATEMENT = 1;
    // Bit 1: a line that begins in its first column ends the pending statement.
    static constexpr int OPTION_UNINDENTED_LINE_ENDS_STATEMENT = 2;

    // Lists nested deeper than this are refused as malformed, so that a hostile
    // file cannot exhaust the stack of the recursive readers. The bound holds
    // for the lists as written and for the values they resolve to.
    static constexpr int MAX_LIST_DEPTH = 64;
    // The most tokens and lists that a resolved list (a definition among them)
    // may hold, names expanded: definitions that name definitions cannot grow
    // a small file into an exponential amount of memory. A whole 256-character
    // font's image map is 1,281 elements.
    static constexpr size_t MAX_RESOLVED_ELEMENTS = 16384;
    // The most bytes of token text such a list may hold, names expanded: one
    // long token named thousands of times is as large as the elements' bound
    // is meant to prevent. That image map holds about 4 KB.
    static constexpr size_t MAX_RESOLVED_BYTES = 1024 * 1024;
    // What all the copies that the parameter readers make of definitions may
    // come to over one file, in elements and in bytes. Each copy is bounded
    // as above, but a line of a few bytes may ask for one, so without these
    // a file's reading time would grow with its lines times that bound. A
    // generated font copies a few thousand elements.
    static constexpr size_t MAX_COPIED_ELEMENTS = size_t{1} << 22;
    static constexpr size_t MAX_COPIED_BYTES = size_t{64} << 20;

    DescParser();
    virtual ~DescParser();
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;

    // The base stores the text as the error; always false.
    virtual bool ReportError(const std::string& text);
    // The definition of name, compared without regard to case; null when none.
    virtual const DataElement* LookupDefine(const std::string& name);
    // Acts on one statement: element 0 is the command name token.
    virtual bool ExecuteCommand(ListDataElement& statement) = 0;

    // Reads and runs the whole file through the pak layer. False when the file
    // cannot be opened (nothing is reported then) or a statement fails.
    bool LoadFile(const std::string& path);
    bool RunStatement(const std::string& statement);
    // Splits statement from position on into target; position ends past what was read.
    bool SplitTokens(const std::string& statement, ListDataElement& target, bool inList,
                     size_t& position);

    static bool IsLiteralToken(const std::string& token);
    static std::string StripQuotes(const std::string& token);
    static std::string ElementText(const DataElement& value);

    // What a value holds: its tokens and lists, itself included, the bytes
    // of its tokens' text and the depth of its lists (0 for a token).
    struct ElementSize {
        size_t elements = 0;
        size_t bytes = 0;
        int depth = 0;
    };
    static ElementSize SizeOf(const DataElement& value);

    // Parameter readers for the commands. A resolved list beyond the bounds
    // above fails with "List Too Large" or "List Nested Too Deeply", a copy
    // past what the file may copy in all with "Descriptor Too Large".
    bool ResolveNames(const ListDataElement& list, ListDataElement& out);
    bool ReadString(const DataElement& value, std::string& out);
    bool ReadStringList(const DataElement& value, std::vector<std::string>& out);
    bool ReadList(const DataElement& value, ListDataElement& out);
    bool ReadIntList(const DataElement& value, std::vector<int>& out);
    bool ReadDoubleList(const DataElement& value, std::vector<double>& out);

    const std::string& GetError() const { return mError; }

protected:
    // The error of a file that keeps or copies more than its bounds allow.
    static constexpr char kDescriptorTooLarge[] = "Descriptor Too Large";

    bool SplitTokensAtDepth(const std::string& statement, ListDataElement& target, bool inList,
                            size_t& position, int depth);
    bool ReportUndefinedName(const std::string& name);
    // ResolveNames into a list at the given depth (1 for the outermost), with
    // what the list may still hold in budget.
    bool ResolveNamesWithin(const ListDataElement& list, ListDataElement& out, ElementSize& budget,
                            int depth);
    // Adds size to used when the sum stays within most; otherwise reports
    // "Descriptor Too Large" and answers false, used unchanged.
    bool TakeWithin(ElementSize& used, const ElementSize& size, const ElementSize& most);
    // Takes a copy of a definition of the given size from what the file may
    // copy in all; false (reported) when it does not fit.
    bool TakeCopy(const ElementSize& size);

    int mOptions;
    std::string mError;
    // 1-based line of the first character of the statement being read; 0 outside reading.
    int mCurrentLine;
    // The text of the statement being read; empty outside reading.
    std::string mCurrentStatement;
    // Keyed by the upper-cased name. A definition never changes once made, so
    // a name defined as another name shares its value instead of copying it.
    std::map<std::string, std::shared_ptr<const DataElement>> mDefines;
    // What the parameter readers have copied of definitions so far.
    ElementSize mCopied;
};

}  // namespace Lumo
