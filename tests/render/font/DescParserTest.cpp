/*
 * Tests a parser that turns descriptor text into statements of tokens and nested lists and hands
 * each one to ExecuteCommand, reporting problems through ReportError with the line the statement
 * started on. RecordingParser overrides both hooks, so the tests see every statement as text with
 * its line, and every error with its line. Other tests cover the token helpers, named definitions
 * that ResolveNames and the Read readers look up by name, and deep copying of DataElement trees.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "core/TextUtils.h"
#include "render/DescParser.h"

namespace {

using Lumo::DataElement;
using Lumo::DescParser;
using Lumo::ListDataElement;
using Lumo::SingleDataElement;

// Records every statement as text with its line; "Define name value" stores the
// value as written; "Fail" fails the statement.
class RecordingParser : public DescParser {
public:
    // The line is where the statement begins, not where it ends.
    struct Statement {
        int line;
        std::string text;
    };
    struct Error {
        int line;
        std::string text;
    };

    // Recording happens before anything else, so a failing statement still appears in mStatements.
    // Element 0 is cast to a single token, which holds because the parser rejects a list in
    // command position with "Missing Command". Define keys are upper-cased and each value is
    // cloned into mDefines.
    bool ExecuteCommand(ListDataElement& statement) override {
        mStatements.push_back({mCurrentLine, ElementText(statement)});
        const auto& name = static_cast<SingleDataElement&>(*statement.mElementVector[0]).mString;
        if (name == "Define" && statement.mElementVector.size() == 3) {
            const auto& key = static_cast<SingleDataElement&>(*statement.mElementVector[1]);
            mDefines[Lumo::UpperCaseCopy(key.mString)] = statement.mElementVector[2]->Clone();
        }
        // Passes back the base ReportError's result, and the tests expect LoadFile to fail after
        // this.
        if (name == "Fail")
            return ReportError("boom");
        return true;
    }

    // The line is recorded before the base class is called, so GetError still returns the same
    // text.
    bool ReportError(const std::string& text) override {
        mErrors.push_back({mCurrentLine, text});
        return DescParser::ReportError(text);
    }

    // Takes effect only on a LoadFile that follows it.
    void SetOptions(int options) { mOptions = options; }

    std::vector<Statement> mStatements;
    std::vector<Error> mErrors;
};

class DescParserTest : public ::testing::Test {
protected:
    // Every call reuses mParser, so statements and errors from earlier loads stay in its vectors.
    bool Load(const std::string& text) {
        std::string path = (mDir / "font.txt").string();
        LumoTest::WriteFile(path, text);
        return mParser.LoadFile(path);
    }

    LumoTest::TempDir mDir;
    RecordingParser mParser;
};

TEST_F(DescParserTest, TwoStatementsOnOneLineAndACommentLine) {
    ASSERT_TRUE(Load("Define A 1; Define B 2\n# Define C 3\n"));
    ASSERT_EQ(mParser.mStatements.size(), 2u);
    EXPECT_EQ(mParser.mStatements[0].line, 1);
    EXPECT_EQ(mParser.mStatements[0].text, "(Define, A, 1)");
    EXPECT_EQ(mParser.mStatements[1].line, 1);
    EXPECT_EQ(mParser.mStatements[1].text, "(Define, B, 2)");
}

TEST_F(DescParserTest, NumberSignRightAfterASemicolonStartsAComment) {
    ASSERT_TRUE(Load("One 1;# Two 2\nThree 3;Four 4"));
    ASSERT_EQ(mParser.mStatements.size(), 3u);
    EXPECT_EQ(mParser.mStatements[0].text, "(One, 1)");
    EXPECT_EQ(mParser.mStatements[1].text, "(Three, 3)");
    EXPECT_EQ(mParser.mStatements[1].line, 2);
    EXPECT_EQ(mParser.mStatements[2].text, "(Four, 4)");
}

TEST_F(DescParserTest, NumberSignInsideAStatementIsOrdinary) {
    ASSERT_TRUE(Load("Colour #fff"));
    ASSERT_EQ(mParser.mStatements.size(), 1u);
    EXPECT_EQ(mParser.mStatements[0].text, "(Colour, #fff)");
}

TEST_F(DescParserTest, StatementsRunOverLinesAndKeepTheLineOfTheirStart) {
    ASSERT_TRUE(Load("\r\n\r\n  First (1,\r\n    2)\r\n;Second\n"));
    ASSERT_EQ(mParser.mStatements.size(), 2u);
    EXPECT_EQ(mParser.mStatements[0].line, 3);
    EXPECT_EQ(mParser.mStatements[0].text, "(First, (1, 2))");
    EXPECT_EQ(mParser.mStatements[1].line, 5);
}

// Quoted tokens keep their quotes, and position ends at the length of the input.
TEST_F(DescParserTest, ListsAndCommasSplitAsTheyShould) {
    ListDataElement list;
    size_t position = 0;
    ASSERT_TRUE(
        mParser.SplitTokens("LayerSetCharWidths Main (\"a\" \"b\") (3, 4)", list, false, position));
    ASSERT_EQ(list.mElementVector.size(), 4u);
    EXPECT_FALSE(list.mElementVector[0]->mIsList);
    EXPECT_EQ(static_cast<SingleDataElement&>(*list.mElementVector[1]).mString, "Main");
    auto& chars = static_cast<ListDataElement&>(*list.mElementVector[2]);
    ASSERT_TRUE(chars.mIsList);
    ASSERT_EQ(chars.mElementVector.size(), 2u);
    EXPECT_EQ(static_cast<SingleDataElement&>(*chars.mElementVector[0]).mString, "\"a\"");
    EXPECT_EQ(DescParser::ElementText(*list.mElementVector[3]), "(3, 4)");
    EXPECT_EQ(position, std::string("LayerSetCharWidths Main (\"a\" \"b\") (3, 4)").size());
}

TEST_F(DescParserTest, QuotesHoldSeparatorsParenthesesAndSemicolons) {
    ASSERT_TRUE(Load("Say \"a; b, (c)\" 'd\"e' x\\ y"));
    ASSERT_EQ(mParser.mStatements.size(), 1u);
    EXPECT_EQ(mParser.mStatements[0].text, "(Say, \"a; b, (c)\", 'd\"e', x y)");
}

// The backslash is dropped and the escaped quote kept, while the outer quotes stay part of the
// token.
TEST_F(DescParserTest, BackslashInsideQuotesKeepsAQuoteFromClosing) {
    ASSERT_TRUE(Load("Say \"a\\\"b\""));
    ASSERT_EQ(mParser.mStatements.size(), 1u);
    EXPECT_EQ(mParser.mStatements[0].text, "(Say, \"a\"b\")");
}

struct SplitError {
    const char* text;
    const char* error;
    int line;
};

TEST_F(DescParserTest, MalformedStatementsReportTheirErrorAndLine) {
    const SplitError cases[] = {
        {"Ok 1;\nx(", "Unexpected List Start", 2},
        {"Ok 1;\n\n)", "Unexpected List End", 3},
        {"Ok (1\n, 2", "Unterminated List", 1},
        {"Ok 1;\nSay 'abc", "Unterminated Single Quotes", 2},
        {"Say \"abc", "Unterminated Double Quotes", 1},
        {"(Cmd) 1", "Missing Command", 1},
        {"Fail 1", "boom", 1},
    };
    for (const SplitError& test : cases) {
        RecordingParser parser;
        LumoTest::WriteFile(mDir / "bad.txt", test.text);
        EXPECT_FALSE(parser.LoadFile((mDir / "bad.txt").string())) << test.text;
        ASSERT_EQ(parser.mErrors.size(), 1u) << test.text;
        EXPECT_EQ(parser.mErrors[0].text, test.error) << test.text;
        EXPECT_EQ(parser.mErrors[0].line, test.line) << test.text;
        EXPECT_EQ(parser.GetError(), test.error);
    }
}

// "Three 3" is never recorded, because reading ends at the first failure.
TEST_F(DescParserTest, AFailingStatementStopsTheReading) {
    EXPECT_FALSE(Load("One 1\n;Fail\n;Three 3"));
    ASSERT_EQ(mParser.mStatements.size(), 2u);
    EXPECT_EQ(mParser.mStatements[1].text, "(Fail)");
}

TEST_F(DescParserTest, ListsNestedTooDeeplyAreRefused) {
    std::string deep = "Deep " + std::string(100000, '(');
    EXPECT_FALSE(Load(deep));
    ASSERT_EQ(mParser.mErrors.size(), 1u);
    EXPECT_EQ(mParser.mErrors[0].text, "Unexpected List Start");
    EXPECT_EQ(mParser.mErrors[0].line, 1);
}

// A 200,000-character token reaches ExecuteCommand unshortened.
TEST_F(DescParserTest, AVeryLongStatementIsReadWhole) {
    std::string token(200000, 'x');
    ASSERT_TRUE(Load("Long " + token));
    ASSERT_EQ(mParser.mStatements.size(), 1u);
    EXPECT_EQ(mParser.mStatements[0].text, "(Long, " + token + ")");
}

// A file that cannot be opened makes LoadFile fail without calling ReportError.
TEST_F(DescParserTest, AMissingFileFailsWithoutAReport) {
    EXPECT_FALSE(mParser.LoadFile((mDir / "missing.txt").string()));
    EXPECT_TRUE(mParser.mErrors.empty());
}

TEST_F(DescParserTest, AnUnindentedLineEndsTheStatementWhenAsked) {
    mParser.SetOptions(DescParser::OPTION_UNINDENTED_LINE_ENDS_STATEMENT);
    ASSERT_TRUE(Load("One 1\n  2\nTwo; 3\n"));
    ASSERT_EQ(mParser.mStatements.size(), 2u);
    EXPECT_EQ(mParser.mStatements[0].text, "(One, 1, 2)");
    EXPECT_EQ(mParser.mStatements[1].text, "(Two;, 3)");
    EXPECT_EQ(mParser.mStatements[1].line, 3);
}

// Numbers with an optional sign and quoted text are literals. Names and the empty string are not.
TEST(DescParserTokens, LiteralsAndNames) {
    for (const char* literal : {"12", "-3", "+4", "'x'", "\"y\""}) {
        EXPECT_TRUE(DescParser::IsLiteralToken(literal)) << literal;
    }
    for (const char* name : {"Main", "_x", "x12", ""}) {
        EXPECT_FALSE(DescParser::IsLiteralToken(name)) << name;
    }
}

// Inside single quotes a doubled quote becomes one quote. Unquoted text is returned as it is.
TEST(DescParserTokens, StripQuotesKeepsDoubledQuotes) {
    EXPECT_EQ(DescParser::StripQuotes("'it''s'"), "it's");
    EXPECT_EQ(DescParser::StripQuotes("\"a'b\""), "a'b");
    EXPECT_EQ(DescParser::StripQuotes("abc"), "abc");
}

// SetUp leaves three definitions: a list of lists, a quoted token, and a list containing a
// hexadecimal number.
class DefinesTest : public DescParserTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            Load("Define Rects ((0 0 1 1) (1 0 1 1));Define Word 'abc';"
                 "Define Nums (1 2 0x10)"));
    }

    static std::unique_ptr<DataElement> Token(const std::string& text) {
        return std::make_unique<SingleDataElement>(text);
    }
};

// Lookup ignores case but needs the whole name, so "Rect" does not match "Rects".
TEST_F(DefinesTest, NamesAreCaseInsensitive) {
    ASSERT_NE(mParser.LookupDefine("RECTS"), nullptr);
    ASSERT_NE(mParser.LookupDefine("rects"), nullptr);
    EXPECT_EQ(mParser.LookupDefine("Rect"), nullptr);
}

TEST_F(DefinesTest, ResolvingAnUndefinedNameFails) {
    ListDataElement list;
    list.mElementVector.push_back(Token("'q'"));
    list.mElementVector.push_back(Token("Missing"));
    ListDataElement out;
    EXPECT_FALSE(mParser.ResolveNames(list, out));
    EXPECT_EQ(mParser.GetError(), "Unable to Dereference \"Missing\"");
}

// Worked: 'q' loses its quotes and -5 stays as it is. "word" becomes its stored value 'abc' with
// the quotes kept, and NUMS becomes its list.
TEST_F(DefinesTest, ResolvingReplacesNamesAndStripsQuotes) {
    ListDataElement list;
    list.mElementVector.push_back(Token("'q'"));
    list.mElementVector.push_back(Token("-5"));
    list.mElementVector.push_back(Token("word"));
    list.mElementVector.push_back(Token("NUMS"));
    ListDataElement out;
    ASSERT_TRUE(mParser.ResolveNames(list, out));
    EXPECT_EQ(DescParser::ElementText(out), "(q, -5, 'abc', (1, 2, 0x10))");
}

// ReadString resolves a name and strips the quotes. ReadIntList reads 0x10 as 16, and
// ReadDoubleList takes decimals but refuses the exponent form 1e5.
TEST_F(DefinesTest, ParameterReaders) {
    std::string text;
    EXPECT_TRUE(mParser.ReadString(*Token("Word"), text));
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(mParser.ReadString(*Token("\"plain\""), text));
    EXPECT_EQ(text, "plain");
    EXPECT_FALSE(mParser.ReadString(*Token("Nums"), text));

    std::vector<int> numbers;
    EXPECT_TRUE(mParser.ReadIntList(*Token("nums"), numbers));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 16}));
    // A name defined as a token is not a list, and fails without a message.
    mParser.mErrors.clear();
    EXPECT_FALSE(mParser.ReadIntList(*Token("Word"), numbers));
    EXPECT_TRUE(mParser.mErrors.empty());
    EXPECT_FALSE(mParser.ReadIntList(*Token("Nope"), numbers));
    EXPECT_EQ(mParser.GetError(), "Unable to Dereference \"Nope\"");

    std::vector<std::string> strings;
    // Fails because the elements of Rects are lists, and the output is left empty.
    EXPECT_FALSE(mParser.ReadStringList(*Token("Rects"), strings));
    EXPECT_TRUE(strings.empty());

    ListDataElement list;
    EXPECT_TRUE(mParser.ReadList(*Token("Rects"), list));
    EXPECT_EQ(DescParser::ElementText(list), "((0, 0, 1, 1), (1, 0, 1, 1))");
    EXPECT_FALSE(mParser.ReadList(*Token("Word"), list));

    std::vector<double> doubles;
    ListDataElement values;
    values.mElementVector.push_back(Token("1"));
    values.mElementVector.push_back(Token("0.5"));
    EXPECT_TRUE(mParser.ReadDoubleList(values, doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1.0, 0.5}));
    values.mElementVector.push_back(Token("1e5"));
    EXPECT_FALSE(mParser.ReadDoubleList(values, doubles));
}

// Changing outer after the copy leaves the copy alone, and assignment replaces the old element
// instead of adding to it.
TEST(DataElementTest, ListCopiesAreDeep) {
    ListDataElement inner;
    inner.mElementVector.push_back(std::make_unique<SingleDataElement>("a"));
    ListDataElement outer;
    outer.mElementVector.push_back(inner.Clone());
    ListDataElement copy(outer);
    static_cast<SingleDataElement&>(
        *static_cast<ListDataElement&>(*outer.mElementVector[0]).mElementVector[0])
        .mString = "changed";
    EXPECT_EQ(DescParser::ElementText(copy), "((a))");
    ListDataElement assigned;
    assigned.mElementVector.push_back(std::make_unique<SingleDataElement>("old"));
    assigned = copy;
    EXPECT_EQ(DescParser::ElementText(assigned), "((a))");
}

}  // namespace
