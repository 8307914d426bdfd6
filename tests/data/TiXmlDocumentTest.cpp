#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "MeasuredRun.h"
#include "PakTestSupport.h"
#include "data/TiXmlDocument.h"

namespace {

using namespace LumoTest;

class TiXmlDocumentTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCurrentDir cwd{dir.Path()};
    ScopedPakInterface pak;
};

std::string Printed(const TiXmlNode& node) {
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.CStr();
}

// Every element with its row, in document order.
std::string Rows(const TiXmlNode& node) {
    std::string rows;
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
        if (child->ToElement())
            rows += std::string(child->Value()) + "@" + std::to_string(child->Row()) + " ";
        rows += Rows(*child);
    }
    return rows;
}

TEST_F(TiXmlDocumentTest, FlaggedDocumentLoadsFromTheArchiveUnflaggedDoesNot) {
    WriteArchive(dir / "main.pak",
                 {{"properties/levels.xml", "<levels><level id=\"1\"/></levels>"}});
    pak.Pak().AddPakFile("main.pak");

    Lumo::TiXmlDocument flagged(true);
    ASSERT_TRUE(flagged.LoadFile("properties\\levels.xml")) << flagged.ErrorDesc();
    EXPECT_STREQ(flagged.Value(), "properties\\levels.xml");
    ASSERT_NE(flagged.RootElement(), nullptr);
    EXPECT_STREQ(flagged.RootElement()->FirstChildElement("level")->Attribute("id"), "1");

    Lumo::TiXmlDocument unflagged(false);
    EXPECT_FALSE(unflagged.LoadFile("properties\\levels.xml"));
    EXPECT_STREQ(unflagged.ErrorDesc(), "Failed to open file");
}

TEST_F(TiXmlDocumentTest, MissingEverywhereFailsToOpen) {
    Lumo::TiXmlDocument doc(true);
    EXPECT_FALSE(doc.LoadFile("properties/none.xml"));
    EXPECT_STREQ(doc.ErrorDesc(), "Failed to open file");
}

TEST_F(TiXmlDocumentTest, FolderIsNoDocument) {
    std::filesystem::create_directories(dir / "properties/folder.xml");
    for (bool flag : {true, false}) {
        Lumo::TiXmlDocument doc(flag);
        EXPECT_FALSE(doc.LoadFile("properties/folder.xml"));
        EXPECT_STREQ(doc.ErrorDesc(), "Failed to open file");
    }
}

TEST_F(TiXmlDocumentTest, DiskWinsOverTheArchive) {
    WriteFile(dir / "properties/a.xml", "<disk/>");
    WriteArchive(dir / "main.pak", {{"properties/a.xml", "<archive/>"}});
    pak.Pak().AddPakFile("main.pak");
    Lumo::TiXmlDocument doc(true);
    ASSERT_TRUE(doc.LoadFile("properties/a.xml"));
    EXPECT_STREQ(doc.RootElement()->Value(), "disk");
}

TEST_F(TiXmlDocumentTest, EmptyArchiveEntryIsAnEmptyDocument) {
    WriteArchive(dir / "main.pak", {{"empty.xml", ""}});
    pak.Pak().AddPakFile("main.pak");
    Lumo::TiXmlDocument doc(true);
    EXPECT_FALSE(doc.LoadFile("empty.xml"));
    EXPECT_STREQ(doc.ErrorDesc(), "Error document empty.");
}

TEST_F(TiXmlDocumentTest, BrokenArchiveEntryReportsTheParseError) {
    WriteArchive(dir / "main.pak", {{"broken.xml", "<a>\n<b></a>"}});
    pak.Pak().AddPakFile("main.pak");
    Lumo::TiXmlDocument doc(true);
    EXPECT_FALSE(doc.LoadFile("broken.xml"));
    EXPECT_TRUE(doc.Error());
    EXPECT_STRNE(doc.ErrorDesc(), "Failed to open file");
}

TEST_F(TiXmlDocumentTest, LineEndVariantsGiveTheSameTreeAndRows) {
    const std::string lf = "<a>\n  <b x=\"1\">two\nlines</b>\n</a>\n<c/>\n<d>\n</d>\n";
    auto with = [&](const std::string& end) {
        std::string text;
        for (char ch : lf)
            text += ch == '\n' ? end : std::string(1, ch);
        return text;
    };
    std::vector<Lumo::PakSourceEntry> entries = {
        {"lf.xml", lf}, {"crlf.xml", with("\r\n")}, {"cr.xml", with("\r")}};
    WriteArchive(dir / "main.pak", entries);
    pak.Pak().AddPakFile("main.pak");
    for (const auto& entry : entries)
        WriteFile(dir / "disk" / entry.name, entry.bytes);

    Lumo::TiXmlDocument reference(true);
    ASSERT_TRUE(reference.LoadFile("lf.xml"));
    EXPECT_EQ(Rows(reference), "a@1 b@2 c@5 d@6 ");
    for (const auto& entry : entries) {
        for (const std::string& name : {entry.name, "disk/" + entry.name}) {
            Lumo::TiXmlDocument doc(name.rfind("disk/", 0) == 0 ? false : true);
            ASSERT_TRUE(doc.LoadFile(name)) << name << ": " << doc.ErrorDesc();
            EXPECT_EQ(Printed(doc), Printed(reference)) << name;
            EXPECT_EQ(Rows(doc), Rows(reference)) << name;
        }
    }
}

TEST_F(TiXmlDocumentTest, SeveralTopLevelElementsAreKept) {
    Lumo::TiXmlDocument doc(false);
    const std::string text = "<bush id=\"1\"/>\n<bush id=\"2\"/>\n<layer/>";
    ASSERT_TRUE(doc.LoadFromMemory(text.data(), text.size()));
    std::string names;
    for (const TiXmlElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement())
        names += std::string(e->Value()) + " ";
    EXPECT_EQ(names, "bush bush layer ");
}

TEST_F(TiXmlDocumentTest, LoadingAgainReplacesTheOldTree) {
    Lumo::TiXmlDocument doc(false);
    ASSERT_TRUE(doc.LoadFromMemory("<one/>", 6));
    ASSERT_TRUE(doc.LoadFromMemory("<two/>", 6));
    EXPECT_EQ(Printed(doc), "<two />\n");
}

TEST_F(TiXmlDocumentTest, CloneKeepsTheArchiveFlag) {
    for (bool flag : {true, false}) {
        Lumo::TiXmlDocument doc("name.xml", flag);
        ASSERT_TRUE(doc.LoadFromMemory("<x/>", 4));
        std::unique_ptr<TiXmlNode> clone(doc.Clone());
        auto* copy = dynamic_cast<Lumo::TiXmlDocument*>(clone.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->LoadsFromPak(), flag);
        EXPECT_EQ(Printed(*copy), "<x />\n");
    }
}

std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Elements nested the given number of levels deep, with the text between.
std::string Nested(int levels, const std::string& inside) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<e a=\"x>y\" b='/>'>";
    text += inside;
    for (int i = 0; i < levels; ++i)
        text += "</e>";
    return text;
}

TEST_F(TiXmlDocumentTest, ADocumentNestedTooDeepIsRefusedBeforeItIsParsed) {
    const int most = Lumo::TiXmlDocument::kMaxElementDepth;
    // Tags inside comments, CDATA and quoted values and empty elements count
    // for nothing.
    const std::string extras = "<!-- <a><a> --><![CDATA[<a><a>]]><?pi <a>?><leaf/>";
    const struct {
        std::string text;
        bool loads;
    } cases[] = {{Nested(most, ""), true},         {Nested(most - 1, extras), true},
                 {Nested(most + 1, ""), false},    {Nested(100000, ""), false},
                 {Repeated("<a>", 100000), false},  // unclosed tags count as open
                 {Nested(most, "<leaf>"), false}};
    for (const auto& c : cases) {
        WriteFile(dir / "doc.xml", c.text);
        Lumo::TiXmlDocument fromDisk(false);
        Lumo::TiXmlDocument fromMemory(false);
        const bool loaded = fromDisk.LoadFile("doc.xml");
        EXPECT_EQ(fromMemory.LoadFromMemory(c.text.data(), c.text.size()), loaded);
        EXPECT_EQ(loaded, c.loads) << c.text.substr(0, 80) << ": " << fromDisk.ErrorDesc();
        EXPECT_EQ(fromDisk.IsNestedTooDeep(), !c.loads);
        if (!c.loads) {
            EXPECT_STREQ(fromDisk.ErrorDesc(), "Elements nested too deep.");
        }
    }
}

// An element of n attributes, each named anew.
std::string Crowded(int n) {
    std::string text = "<e";
    for (int i = 0; i < n; ++i)
        text += " a" + std::to_string(i) + "='v'";
    return text + "/>";
}

// The parser checks each attribute against every earlier one of its element:
// an element of 200,000 attributes (2.3 MB) took minutes. Past the bound the
// document is refused before any of it reaches the parser, in little memory;
// many elements at the bound each load.
TEST_F(TiXmlDocumentTest, AnElementWithTooManyAttributesIsRefusedBeforeItIsParsed) {
    const int most = Lumo::TiXmlDocument::kMaxAttributesPerElement;
    const struct {
        std::string text;
        bool loads;
    } cases[] = {{Crowded(most), true},
                 {"<r>" + Repeated(Crowded(most), 1000) + "</r>", true},
                 {Crowded(most + 1), false},
                 {"<r><a/>" + Crowded(200000) + "</r>", false}};
    for (const auto& c : cases) {
        WriteFile(dir / "doc.xml", c.text);
        const LumoTest::MeasuredRun run =
            LumoTest::RunMeasuredCounting([&](LumoTest::ChildCounts& counts) {
                const uint64_t parsedBefore = Lumo::TiXmlDocument::BytesParsed();
                Lumo::TiXmlDocument fromDisk(false);
                Lumo::TiXmlDocument fromMemory(false);
                const bool loaded = fromDisk.LoadFile("doc.xml");
                const bool refusedAsCrowded =
                    std::string(fromDisk.ErrorDesc()) == "An element has too many attributes.";
                const bool same = fromMemory.LoadFromMemory(c.text.data(), c.text.size()) == loaded;
                counts[0] = Lumo::TiXmlDocument::BytesParsed() - parsedBefore;
                return same && loaded == c.loads && refusedAsCrowded != c.loads;
            });
        ASSERT_TRUE(run.ended) << c.text.size() << " bytes";
        EXPECT_TRUE(run.result) << c.text.size() << " bytes";
        // Each load parses the text once, with its padding of zero bytes; a
        // refused one parses none of it.
        if (c.loads) {
            EXPECT_GE(run.counts[0], 2 * c.text.size()) << c.text.size() << " bytes";
            EXPECT_LE(run.counts[0], 2 * (c.text.size() + 8)) << c.text.size() << " bytes";
        } else {
            EXPECT_EQ(run.counts[0], 0u) << c.text.size() << " bytes";
        }
        // Two copies of the text and, when it loads, TinyXML's tree of it
        // (some 250 bytes an attribute).
        EXPECT_LT(run.peakBytes, 40 * c.text.size() + (size_t{8} << 20)) << run.peakBytes;
    }
}

// In UTF-8 the parser steps over a whole character from its lead byte, and
// only then looks for the end of the text: a stray lead byte at the very end
// of a tag, a value or a text must leave it on a zero byte, never past the
// text. Each text comes in many lengths, many times over, so that the bytes
// after it in memory vary (an over-read runs on through them).
TEST_F(TiXmlDocumentTest, AStrayUtf8LeadByteAtTheEndIsAParseErrorNotAnOverRead) {
    const std::string starts[] = {"\xEF\xBB\xBF", "<?xml version=\"1.0\"?>"};
    const std::string tails[] = {"<a\xF4",         "<a b=\"\xF4",        "<a b='\xE0",
                                 "<a>\xF4",        "<a>x\xC2",           "<a><![CDATA[\xF4",
                                 "<a><b x=\"\xF0", "<a>\xF4\xF4\xF4\xF4"};
    for (int round = 0; round < 100; ++round) {
        for (const std::string& start : starts) {
            for (const std::string& tail : tails) {
                for (int blanks = 0; blanks < 40; ++blanks) {
                    const std::string text = start + std::string(blanks, ' ') + tail;
                    Lumo::TiXmlDocument doc(false);
                    ASSERT_FALSE(doc.LoadFromMemory(text.data(), text.size())) << text;
                    EXPECT_FALSE(doc.IsNestedTooDeep());
                }
            }
        }
    }
}

}  // namespace
