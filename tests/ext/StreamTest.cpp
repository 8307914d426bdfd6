/*
 * Tests the file layer through an IOManager rooted at a temporary folder. They cover folder
 * enumeration with its kind masks, name joining and wildcards, the mapping from Mode flags to
 * stdio mode strings, and which names open or are created. They also cover how a Stream's reader,
 * writer and DataBlock relate to its position and lifetime. The fixture records the working
 * directory in SetUp and checks in TearDown that no test changed it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "ext/IOSystem.h"
#include "ext/Stream.h"

namespace {

using namespace Lumo::Ext;
namespace fs = std::filesystem;

// Every operation of the layer leaves the process's working directory alone.
class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { mStartFolder = fs::current_path(); }
    void TearDown() override { EXPECT_EQ(fs::current_path(), mStartFolder); }

    // Names arrive through the callback in whatever order the listing gives; sorting lets the
    // tests compare against fixed vectors.
    std::vector<std::string> Enumerate(const std::string& folder, int kinds, bool fullyQualified,
                                       const std::string& pattern) {
        std::vector<std::string> names;
        mIO.EnumerateFiles([&names](const std::string& name) { names.push_back(name); }, folder,
                           kinds, fullyQualified, pattern);
        std::sort(names.begin(), names.end());
        return names;
    }

    LumoTest::TempDir mFolder;
    // Members are built in declaration order, so mFolder exists before the manager takes its path.
    IOManager mIO{mFolder.Path().string()};
    fs::path mStartFolder;
};

TEST_F(StreamTest, EnumerationNeverYieldsDotNames) {
    fs::create_directories(mFolder / "anims/birds");
    fs::create_directories(mFolder / "anims/.cache");
    LumoTest::WriteFile(mFolder / "anims/a.xml", "x");
    LumoTest::WriteFile(mFolder / "anims/.hidden.xml", "x");

    // The .cache folder and .hidden.xml file are left out under each mask, alone or combined.
    EXPECT_EQ(Enumerate("anims", EnumFolders, false, "*"), std::vector<std::string>{"birds"});
    EXPECT_EQ(Enumerate("anims", EnumFiles, false, "*"), std::vector<std::string>{"a.xml"});
    EXPECT_EQ(Enumerate("anims", EnumFiles | EnumFolders, false, "*"),
              (std::vector<std::string>{"a.xml", "birds"}));
}

TEST_F(StreamTest, FullyQualifiedNamesJoinTheFolderWithOneSlash) {
    LumoTest::WriteFile(mFolder / "anims/a.xml", "x");
    EXPECT_EQ(Enumerate("anims", EnumFiles, true, "*.xml"),
              std::vector<std::string>{"anims/a.xml"});
    // A trailing slash on the folder still gives one slash, and an empty folder gives the bare
    // name.
    EXPECT_EQ(Enumerate("anims/", EnumFiles, true, "*.xml"),
              std::vector<std::string>{"anims/a.xml"});

    LumoTest::WriteFile(mFolder / "top.xml", "x");
    EXPECT_EQ(Enumerate("", EnumFiles, true, "*.xml"), std::vector<std::string>{"top.xml"});
}

TEST_F(StreamTest, PatternsMatchWholeNamesIgnoringCase) {
    LumoTest::WriteFile(mFolder / "a/one.XML", "x");
    LumoTest::WriteFile(mFolder / "a/two.lua-xml", "x");
    LumoTest::WriteFile(mFolder / "a/three.xml.bak", "x");
    // Case is ignored, so one.XML matches "*.xml". three.xml.bak does not match because the
    // pattern must cover the whole name.
    EXPECT_EQ(Enumerate("a", EnumFiles, false, "*.xml"), std::vector<std::string>{"one.XML"});
    EXPECT_EQ(Enumerate("a", EnumFiles, false, "*.lua-xml"),
              std::vector<std::string>{"two.lua-xml"});
    EXPECT_TRUE(MatchesWildcard("frame_12.png", "frame_??.png"));
    EXPECT_FALSE(MatchesWildcard("frame_1.png", "frame_??.png"));
}

struct ModeCase {
    int flags;
    const char* mode;  // null: no mode
};

TEST(StdioModeTest, FlagsChooseTheMode) {
    // For example, Read with Truncate gives "w+b", and AppendRewind maps to plain append.
    // NoExistCheck alone or no flags give no mode at all.
    const ModeCase cases[] = {
        {ModeRead, "rb"},
        {ModeRead | ModeTruncate, "w+b"},
        {ModeRead | ModeAppend, "a+b"},
        {ModeRead | ModeAppendRewind | ModeTruncate, "a+b"},
        {ModeAppend, "ab"},
        {ModeAppendRewind, "ab"},
        {ModeTruncate, "wb"},
        {ModeNoExistCheck, nullptr},
        {0, nullptr},
    };
    for (const ModeCase& c : cases) {
        const char* mode = StdioModeForFlags(c.flags);
        if (c.mode == nullptr) {
            EXPECT_EQ(mode, nullptr) << c.flags;
        } else {
            // ASSERT stops this case before EXPECT_STREQ could read a null mode.
            ASSERT_NE(mode, nullptr) << c.flags;
            EXPECT_STREQ(mode, c.mode) << c.flags;
        }
    }
}

TEST_F(StreamTest, CreatingNeedsTheNoExistCheckFlag) {
    IOSystem& io = mIO.GetIOSystem();
    // Without ModeNoExistCheck a missing name is not created: the open returns null and nothing
    // appears on disk.
    EXPECT_EQ(io.OpenStream("new.txt", ModeTruncate), nullptr);
    EXPECT_FALSE(fs::exists(mFolder / "new.txt"));

    std::shared_ptr<Stream> created = io.OpenStream("new.txt", ModeTruncate | ModeNoExistCheck);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsWritable());
    // Truncate without Read is write-only, so the Read below returns 0.
    EXPECT_FALSE(created->IsReadable());
    EXPECT_EQ(created->Write("abc", 3), 3);
    char byte = 0;
    EXPECT_EQ(created->Read(&byte, 1), 0);
    created->Close();
    EXPECT_FALSE(created->IsOpen());
    EXPECT_EQ(LumoTest::ReadFile(mFolder / "new.txt"), "abc");
}

TEST_F(StreamTest, AppendRewindReadsFromTheStart) {
    LumoTest::WriteFile(mFolder / "log.txt", "hello");
    std::shared_ptr<Stream> stream =
        mIO.GetIOSystem().OpenStream("log.txt", ModeRead | ModeAppendRewind);
    ASSERT_NE(stream, nullptr);
    char text[3] = {};
    EXPECT_EQ(stream->Read(text, 2), 2);
    EXPECT_EQ(std::string(text, 2), "he");
    EXPECT_EQ(stream->Write("!", 1), 1);
    stream->Close();
    EXPECT_EQ(LumoTest::ReadFile(mFolder / "log.txt"), "hello!");
}

TEST_F(StreamTest, FoldersAndMissingNamesDoNotOpen) {
    fs::create_directories(mFolder / "sub");
    EXPECT_TRUE(mIO.GetIOSystem().Exists("sub"));
    // The folder exists, yet it does not open as a reader.
    EXPECT_EQ(mIO.OpenRead("sub"), nullptr);
    EXPECT_EQ(mIO.OpenRead("missing.xml"), nullptr);
    EXPECT_FALSE(mIO.GetIOSystem().Exists("missing.xml"));
}

TEST_F(StreamTest, NamesResolveWithBackslashesAndOtherLetterCase) {
    LumoTest::WriteFile(mFolder / "Data/Anim.xml", "<a/>");
    // Backslashes and a different letter case still find Data/Anim.xml, and Exists also accepts a
    // wildcard name.
    EXPECT_NE(mIO.OpenRead("data\\anim.xml"), nullptr);
    EXPECT_TRUE(mIO.GetIOSystem().Exists("data\\*.xml"));
    EXPECT_FALSE(mIO.GetIOSystem().Exists("data/*.png"));
}

TEST_F(StreamTest, DataBlockHoldsTheRestOfTheStreamAndAZero) {
    LumoTest::WriteFile(mFolder / "five.bin", "12345");
    std::shared_ptr<StreamReader> reader = mIO.OpenRead("five.bin");
    ASSERT_NE(reader, nullptr);
    char skipped[2];
    ASSERT_EQ(reader->GetStream().Read(skipped, 2), 2);
    // GetSize reports 5 bytes and leaves the position at 2, so the DataBlock takes the remaining 3
    // bytes plus a terminating zero.
    EXPECT_EQ(reader->GetStream().GetSize(), 5);
    EXPECT_EQ(reader->GetStream().Tell(), 2);  // GetSize keeps the position

    DataBlock block(*reader);
    EXPECT_EQ(block.GetSize(), 3);
    EXPECT_EQ(std::memcmp(block.GetData(), "345", 4), 0);  // includes the zero
}

TEST_F(StreamTest, DestroyingAReaderClosesTheSharedStream) {
    LumoTest::WriteFile(mFolder / "five.bin", "12345");
    std::shared_ptr<Stream> stream = mIO.GetIOSystem().OpenStream("five.bin", ModeRead);
    ASSERT_NE(stream, nullptr);
    // A read-only stream has no writer, and dropping its reader closes the stream, whereas
    // dropping a writer leaves the stream open.
    EXPECT_EQ(stream->GetWriter(), nullptr);
    stream->GetReader().reset();
    EXPECT_FALSE(stream->IsOpen());

    std::shared_ptr<Stream> written =
        mIO.GetIOSystem().OpenStream("out.bin", ModeTruncate | ModeNoExistCheck);
    written->GetWriter().reset();
    EXPECT_TRUE(written->IsOpen());  // a writer only lets go of its share
}

}  // namespace
