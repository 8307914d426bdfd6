/*
 * Drives the XML reader over small files written to a temporary folder and compares a
 * one-line-per-item trace of what it hands back. TraceOf writes each input to its own file, opens
 * it, and passes the reader to Trace. Trace pulls items with NextElement until it answers false,
 * then appends the error text or a closing dot. The cases cover well-formed and quirky markup,
 * error texts, line counting, byte order marks, broken encodings, reading a file from a registered
 * archive, and a bound on how many characters entity decoding reads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "PakTestSupport.h"
#include "core/TextUtils.h"
#include "data/XMLParser.h"

namespace {

using namespace LumoTest;

// Every item as one line: "S name {attr=value,...}", "E name", "T text",
// "I target"; then "! error" on failure or "." at a clean end.
std::wstring Trace(Lumo::XMLParser& parser) {
    std::wstring trace;
    Lumo::XMLElement element;
    while (parser.NextElement(&element)) {
        switch (element.kind) {
            case Lumo::XMLElement::Start: {
                trace += L"S " + element.value + L" {";
                bool first = true;
                // Attributes are joined in the container's iteration order, and the expected
                // traces depend on that order, as in b=x  y,c=z.
                for (const auto& [name, value] : element.attributes) {
                    trace += (first ? L"" : L",") + name + L"=" + value;
                    first = false;
                }
                trace += L"}\n";
                break;
            }
            case Lumo::XMLElement::End:
                trace += L"E " + element.value + L"\n";
                break;
            case Lumo::XMLElement::Text:
                trace += L"T " + element.value + L"\n";
                break;
            case Lumo::XMLElement::Instruction:
                trace += L"I " + element.value + L"\n";
                break;
            // Any kind other than the four handled ones shows as "?", so an unexpected kind
            // changes the trace instead of dropping out of it.
            default:
                trace += L"? " + element.value + L"\n";
                break;
        }
    }
    // Every trace therefore ends either in "! " plus the error text or in a lone "."; an empty
    // file gives just ".".
    trace += parser.HasFailed() ? L"! " + parser.GetErrorText() : L".";
    return trace;
}

class XMLParserTest : public ::testing::Test {
protected:
    std::wstring TraceOf(const std::string& bytes) {
        // The counter gives each call its own name (input1.xml, input2.xml, ...), so the cases in
        // one test never write to the same file.
        std::filesystem::path path = dir / ("input" + std::to_string(++count) + ".xml");
        WriteFile(path, bytes);
        Lumo::XMLParser parser;
        // A failed open returns a marker string instead of a trace, so the mismatch shows up as a
        // readable value in the failure output.
        if (!parser.OpenFile(path.string()))
            return L"cannot open";
        return Trace(parser);
    }

    TempDir dir;
    int count = 0;
};

// what labels the case in failure messages, text holds the raw bytes written to the file, and
// expected holds the whole trace, end marker included.
struct TraceCase {
    const char* what;
    std::string text;
    std::wstring expected;
};

TEST_F(XMLParserTest, ItemsOfWellFormedAndQuirkyTexts) {
    // Notable cases: a valueless attribute before "/>" keeps the slash in its name (b/=). A value
    // ending in "/" loses the slash and closes the tag. A comment is skipped only when a blank
    // follows "<!--"; otherwise it is a start tag. Single quotes do not group, so b='x y' splits
    // at the blank. Entities are decoded once, so &amp;amp; gives &amp;. Blanks in a text run fold
    // to one and are trimmed, but blanks produced by entities stay.
    const std::vector<TraceCase> cases = {
        {"self-closing with attribute", "<a b=\"1\"/>", L"S a {b=1}\nE a\n."},
        {"blank before />", "<a b=\"1\" />", L"S a {b=1}\nE a\n."},
        {"bare self-closing", "<a/>", L"S a {}\nE a\n."},
        {"valueless attribute before /> keeps the slash", "<r><a b/>x</a></r>",
         L"S r {}\nS a {b/=}\nT x\nE a\nE r\n."},
        {"value ending in a slash closes the tag", "<r><a path=\"dir/\"></r>",
         L"S r {}\nS a {path=dir}\nE a\nE r\n."},
        {"comment with a blank is skipped", "<r><!-- a \"note\" <x> --><b/></r>",
         L"S r {}\nS b {}\nE b\nE r\n."},
        {"comment without a blank is a tag", "<!--x-->", L"S !--x-- {}\n."},
        {"text blanks fold", "<a>  hello \t big\n\n world  </a>",
         L"S a {}\nT hello big world\nE a\n."},
        {"double quotes keep blanks", "<a b=\"x  y\" c = \"z\"/>", L"S a {b=x  y,c=z}\nE a\n."},
        {"single quotes end at a blank", "<a b='x y'>", L"S a {b='x,y'=}\n."},
        {"entities", "<a b=\"&lt;&amp;amp;&unknown;\">&quot;hi&apos; &nbsp;&cr;</a>",
         L"S a {b=<&amp;&}\nT \"hi'  \n\nE a\n."},
        {"ampersand without semicolon", "<a>fish & chips</a>", L"S a {}\nT fish & chips\nE a\n."},
        {"instruction", "<?xml version=\"1.0\"?>\n<a></a>", L"I xml\nS a {}\nE a\n."},
        {"quotes in text are kept", "<a>say \"a <b>\"</a>", L"S a {}\nT say \"a <b>\"\nE a\n."},
        {"NUL inside quotes is a character", std::string("<a b=\"x\0y\"/>", 12),
         std::wstring(L"S a {b=x\0y}\nE a\n.", 17)},
        {"nesting", "<a><b></b><c/></a>", L"S a {}\nS b {}\nE b\nS c {}\nE c\nE a\n."},
        {"empty file", "", L"."},
    };
    // Every case goes through this one assertion, so the streamed name is the only way to tell
    // which case failed.
    for (const TraceCase& c : cases)
        EXPECT_EQ(TraceOf(c.text), c.expected) << c.what;
}

// Two settled choices of the reader: blanks are recognised on the whole 16-bit
// character, and a last value ending in "/" is decoded once only.
TEST_F(XMLParserTest, SettledChoicesOnBlanksAndSlashEndedValues) {
    // Both inputs begin with the UTF-8 mark, so each multi-byte letter reaches the reader as a
    // single 16-bit character. If the reader checked only the low byte, the first name would split
    // and the second text run would fold.
    const std::vector<TraceCase> cases = {
        // U+0120 and U+0D0A (low bytes 0x20 and 0x0A) are letters, not blanks.
        {"letter whose low byte is a blank",
         "\xEF\xBB\xBF<a\xC4\xA0"
         "b c=\"1\"/>",
         L"S a\u0120b {c=1}\nE a\u0120b\n."},
        {"letter whose low byte is a line feed",
         "\xEF\xBB\xBF<a>x\xE0\xB4\x8A"
         "y</a>",
         L"S a {}\nT x\u0D0Ay\nE a\n."},
        {"slash-ended value decoded once", "<r><a b=\"&amp;lt;/\"></r>",
         L"S r {}\nS a {b=&lt;}\nE a\nE r\n."},
    };
    for (const TraceCase& c : cases)
        EXPECT_EQ(TraceOf(c.text), c.expected) << c.what;
}

TEST_F(XMLParserTest, ErrorsStopWithTheirTexts) {
    // Each failure ends the trace after the items already handed back. "<a></b>" still yields the
    // start of a, and text cut by end of file yields its start tag but no text item. NUL fails
    // here outside quotes but is an ordinary character inside them.
    const std::vector<TraceCase> cases = {
        {"mismatched end", "<a></b>", L"S a {}\n! End 'b' Doesn't Match Start 'a'"},
        {"end without start", "</a>", L"! Unexpected End"},
        {"< inside a tag", "<a<", L"! Unexpected '<'"},
        {"> in text", "a>", L"! Unexpected '>'"},
        {"NUL outside quotes", std::string("<a>\0</a>", 8), L"S a {}\n! Illegal Character"},
        {"control character in a tag", "<a\x01>", L"! Illegal Character"},
        {"file ends inside a tag", "<a b=\"1\"", L"! Unexpected End of File"},
        {"file ends inside text", "<a>text", L"S a {}\n! Unexpected End of File"},
        {"file ends inside a comment", "<!-- never closed", L"! Unexpected End of File"},
    };
    for (const TraceCase& c : cases)
        EXPECT_EQ(TraceOf(c.text), c.expected) << c.what;
}

// The mismatch fails on the second read. The third read shows that the failure sticks and the <c/>
// after it is never returned.
TEST_F(XMLParserTest, AfterAFailureEveryReadAnswersFalse) {
    WriteFile(dir / "bad.xml", "<a></b><c/>");
    Lumo::XMLParser parser;
    ASSERT_TRUE(parser.OpenFile((dir / "bad.xml").string()));
    Lumo::XMLElement element;
    EXPECT_TRUE(parser.NextElement(&element));
    EXPECT_FALSE(parser.NextElement(&element));
    EXPECT_FALSE(parser.NextElement(&element));
    EXPECT_TRUE(parser.HasFailed());
}

// The open fails at once and names the path exactly as given. The line count stays at zero because
// nothing was read.
TEST_F(XMLParserTest, MissingFileNamesItself) {
    Lumo::XMLParser parser;
    EXPECT_FALSE(parser.OpenFile("no/such/file.xml"));
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_EQ(parser.GetErrorText(), L"Unable to open file no/such/file.xml");
    EXPECT_EQ(parser.GetCurrentLineNum(), 0);
}

TEST_F(XMLParserTest, LineNumbersCountLineFeedsOnly) {
    struct Case {
        std::string text;
        int line;
    } cases[] = {
        {"<a>\n\n<b>\n</c>", 4},
        {"<a>\r\n\r\n</c>", 3},
        {"<a>\r\r</c>", 1},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "lines.xml", c.text);
        Lumo::XMLParser parser;
        ASSERT_TRUE(parser.OpenFile((dir / "lines.xml").string()));
        Trace(parser);
        EXPECT_TRUE(parser.HasFailed());
        EXPECT_EQ(parser.GetCurrentLineNum(), c.line) << c.text;
        // The file name is the path string exactly as it was passed to OpenFile.
        EXPECT_EQ(parser.GetFileName(), (dir / "lines.xml").string());
    }
}

// Puts the matching byte order mark first (FE FF big-endian, FF FE little-endian), then writes
// each character as a high and a low byte. Only the low 16 bits are written, so callers pass
// characters below 0x10000 or explicit surrogate halves.
std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        char high = char((c >> 8) & 0xFF), low = char(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST_F(XMLParserTest, ByteOrderMarksSelectTheEncoding) {
    // The accented letter and the euro sign exercise the two- and three-byte UTF-8 forms. The text
    // run's leading newline, its blanks and its trailing blank are trimmed, which leaves just x
    // and the accented letter.
    const std::wstring text = L"<a name=\"caf\u00E9 \u20AC\">\n  x\u00E9 </a>";
    const std::string utf8 = "<a name=\"caf\xC3\xA9 \xE2\x82\xAC\">\n  x\xC3\xA9 </a>";
    const std::wstring expected = L"S a {name=caf\u00E9 \u20AC}\nT x\u00E9\nE a\n.";
    EXPECT_EQ(TraceOf("\xEF\xBB\xBF" + utf8), expected);
    EXPECT_EQ(TraceOf(Utf16(text, false)), expected);
    EXPECT_EQ(TraceOf(Utf16(text, true)), expected);
    // Without a mark every byte is one character of the same value.
    EXPECT_EQ(TraceOf("<a>\xC3\xA9</a>"), L"S a {}\nT \u00C3\u00A9\nE a\n.");
}

TEST_F(XMLParserTest, ByteOrderMarksGiveTheSameItemsAsPlainAscii) {
    const std::wstring text = L"<?xml version=\"1.0\"?><r id=\"7\"><!-- c --><i a=\"b\"/> t </r>";
    // Each wide character is narrowed to one byte, which is exact here because the text is plain
    // ASCII. The resulting plain trace is the reference that the three marked forms must match.
    const std::wstring plain = TraceOf(std::string(text.begin(), text.end()));
    EXPECT_EQ(TraceOf("\xEF\xBB\xBF" + std::string(text.begin(), text.end())), plain);
    EXPECT_EQ(TraceOf(Utf16(text, false)), plain);
    EXPECT_EQ(TraceOf(Utf16(text, true)), plain);
}

TEST_F(XMLParserTest, BrokenEncodingsAreIllegalCharacters) {
    const std::string bom = "\xEF\xBB\xBF";
    // Most broken UTF-8 fails as Illegal Character. A bad byte inside a text run reports
    // Unexpected End of File instead. A character beyond 16 bits, whether four-byte UTF-8 or a
    // UTF-16 pair, becomes U+FFFD, while a lone UTF-16 surrogate fails.
    const std::vector<TraceCase> cases = {
        {"overlong two bytes", bom + "\xC0\xAF", L"! Illegal Character"},
        {"overlong three bytes", bom + "\xE0\x80\xAF", L"! Illegal Character"},
        {"overlong four bytes", bom + "\xF0\x80\x80\xAF", L"! Illegal Character"},
        {"lone continuation byte", bom + "\x80", L"! Illegal Character"},
        {"lead byte 0xFC", bom + "\xFC\x80", L"! Illegal Character"},
        {"surrogate", bom + "\xED\xA0\x80", L"! Illegal Character"},
        {"U+FFFE", bom + "\xEF\xBF\xBE", L"! Illegal Character"},
        {"cut sequence", bom + "\xE2\x82", L"! Illegal Character"},
        {"bad byte inside an item", bom + "<a>x\xC3(", L"S a {}\n! Unexpected End of File"},
        {"bad byte between items", bom + "<a>\xC3(", L"S a {}\n! Illegal Character"},
        {"four bytes beyond 16 bits", bom + "<a>\xF0\x9F\x8D\x8E</a>", L"S a {}\nT \uFFFD\nE a\n."},
        {"UTF-16 pair", Utf16(L"<a>\xD83C\xDF4E</a>", false), L"S a {}\nT \uFFFD\nE a\n."},
        {"UTF-16 lone surrogate", Utf16(std::wstring(1, wchar_t(0xD83C)) + L"<a/>", false),
         L"! Illegal Character"},
    };
    for (const TraceCase& c : cases)
        EXPECT_EQ(TraceOf(c.text), c.expected) << c.what;
}

TEST_F(XMLParserTest, ReadsAFileThatExistsOnlyInTheArchive) {
    // The archive is registered by a relative name, so the current directory must point at the
    // folder first.
    ScopedCurrentDir cwd(dir.Path());
    ScopedPakInterface pak;
    WriteArchive(dir / "main.pak", {{"properties/resources.xml", "<r><i id=\"x\"/></r>"}});
    pak.Pak().AddPakFile("main.pak");
    Lumo::XMLParser parser;
    // The path uses a backslash and different letter case from the archive entry, and no loose
    // file exists; the reader still finds the entry in the archive.
    ASSERT_TRUE(parser.OpenFile("properties\\Resources.xml"));
    EXPECT_EQ(Trace(parser), L"S r {}\nS i {id=x}\nE i\nE r\n.");
}

// Every item is entity-decoded as it is handed on, each character read at
// most twice: as it is copied, and by the one search for a ";" that passes
// over it. A text of "&" with no ";" after them, in a text run, an attribute
// value or an attribute name, was searched from each "&" to its end for a
// ";" (minutes for a megabyte).
TEST_F(XMLParserTest, ItemsOfManyAmpersandsDecodeReadingEachCharacterAtMostTwice) {
    // 65536 ampersands with no semicolon, placed in a text run, an attribute value and an
    // attribute name in turn.
    const std::string ampersands(1 << 16, '&');
    const std::pair<const char*, std::string> cases[] = {
        {"a text run", "<r>" + ampersands + "</r>"},
        {"an attribute value", "<r v=\"" + ampersands + "\"/>"},
        {"an attribute name", "<r " + ampersands + "=\"v\"/>"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        const std::filesystem::path path = dir / "ampersands.xml";
        WriteFile(path, text);
        // The counter accumulates across parses, so only the growth from this value counts toward
        // the bound.
        const uint64_t readBefore = Lumo::XmlEntityCharactersRead();
        Lumo::XMLParser parser;
        Lumo::XMLElement element;
        bool whole = false;
        ASSERT_TRUE(parser.OpenFile(path.string()));
        while (parser.NextElement(&element)) {
            for (const auto& [name, value] : element.attributes) {
                whole =
                    whole || name.size() == ampersands.size() || value.size() == ampersands.size();
            }
            whole = whole || element.value.size() == ampersands.size();
        }
        // whole shows the full run reached the reader as one item of its full length, so the count
        // covers every ampersand and not a shortened piece.
        EXPECT_TRUE(whole);
        EXPECT_FALSE(parser.HasFailed());
        // The bound uses the whole file size, markup included. For the text run that is 2 × (65536
        // + 7) = 131086 characters.
        EXPECT_LE(Lumo::XmlEntityCharactersRead() - readBefore, 2 * text.size());
    }
}

}  // namespace
