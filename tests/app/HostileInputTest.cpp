// Tiny or sparse hostile files through the real loaders: each is refused, and
// refusing it costs little memory. Each case runs in a child process whose
// allocations are counted (CountingAllocator) and whose address space is
// capped, so a loader that still asks for gigabytes fails the case without
// taking the machine's memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "CountingAllocator.h"
#include "PictureBytes.h"
#include "ProgressiveJpeg.h"
#include "TempDir.h"
#include "app/DemoStream.h"
#include "core/Buffer.h"
#include "render/FontData.h"
#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/PictureLoader.h"

namespace {

// What refusing any of these files may cost at most.
constexpr size_t kMemoryCap = 32 * 1024 * 1024;
// The child's address space may grow this much: enough for any refusal,
// far below what the unbounded loaders asked for.
constexpr rlim_t kAddressSpaceHeadroom = 768ull * 1024 * 1024;

using namespace LumoTest;

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Outcome {
    bool refused = false;
    size_t peakBytes = 0;
};

// Runs load in a child: counts its allocations under an address-space cap and
// answers whether it refused the file and the peak it asked for.
Outcome RunCounted(const std::function<bool()>& load) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    LumoTest::ChildProcess child;
    if (child.Fork() == 0) {
        close(channel[0]);
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) {
                pages = 0;
            }
            std::fclose(statm);
        }
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(getpagesize());
        const rlimit cap{now + kAddressSpaceHeadroom, now + kAddressSpaceHeadroom};
        setrlimit(RLIMIT_AS, &cap);
        LumoTest::CountingAllocator::Start();
        Outcome outcome;
        outcome.refused = !load();
        outcome.peakBytes = LumoTest::CountingAllocator::StopAndTakePeak();
        const bool sent = write(channel[1], &outcome, sizeof outcome) == sizeof outcome;
        _exit(sent ? 0 : 2);
    }
    close(channel[1]);
    // The outcome is far smaller than the pipe: it waits there until read.
    const int status = child.Wait();
    Outcome outcome;
    const bool received = read(channel[0], &outcome, sizeof outcome) == sizeof outcome;
    close(channel[0]);
    EXPECT_TRUE(received && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the loader did not come back; wait status " << status;
    return outcome;
}

struct HostileFile {
    const char* what;
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        if (!LumoTest::CountingAllocator::Available()) {
            GTEST_SKIP() << "a sanitizer's allocator stands in for the counting one";
        }
    }
    LumoTest::TempDir mHome;
};

TEST_F(HostileInputTest, PicturesAreRefusedWithinASmallMemoryBudget) {
    ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr);
    const HostileFile cases[] = {
        {"PNG text chunk claiming 2 GB", "text.png",
         [](const auto& path) {
             WriteBytes(path, PngWithLyingChunk(
                                  "tEXt", "Comment" + std::string(1, '\0') + std::string(240, 'x'),
                                  0x7A000008));
         }},
        {"PNG compressed text chunk claiming 1.7 GB", "ztxt.png",
         [](const auto& path) {
             WriteBytes(path, PngWithLyingChunk(
                                  "zTXt", "Comment" + std::string(2, '\0') + std::string(60, 'y'),
                                  0x65000000));
         }},
        {"PNG colour profile claiming 1.5 GB", "iccp.png",
         [](const auto& path) {
             WriteBytes(path, PngWithLyingChunk(
                                  "iCCP", "Profile" + std::string(2, '\0') + std::string(60, 'z'),
                                  0x60000000));
         }},
        {"JPEG 2000 codestream declaring 65,280 tiles", "tiles.j2k",
         [](const auto& path) { WriteBytes(path, J2kCodestreamWithTinyTiles()); }},
        {"JP2 file declaring 65,280 tiles", "tiles.jp2",
         [](const auto& path) { WriteBytes(path, Jp2WithTinyTiles()); }},
        // The codec sets up every code block before it decodes: a picture at
        // the pixel bound cut into blocks of a few samples, by the blocks'
        // own size or by tiny precincts, in the main header or a tile's.
        {"JPEG 2000 codestream of 4 x 4 code blocks at the pixel bound", "blocks.j2k",
         [](const auto& path) {
             WriteBytes(path, J2kCodestream(5792, 5792, 5792, 1, CodingStyle(5, 0)));
         }},
        {"JPEG 2000 codestream of precincts of a few samples", "precincts.j2k",
         [](const auto& path) {
             WriteBytes(path, J2kCodestream(
                                  5792, 5792, 5792, 1,
                                  CodingStyle(5, 4, std::string("\x22") + std::string(5, '\x33'))));
         }},
        {"JPEG 2000 tile-part header setting 4 x 4 code blocks", "tileblocks.j2k",
         [](const auto& path) {
             WriteBytes(path,
                        J2kCodestream(5792, 5792, 5792, 1, CodingStyle(5, 4), CodingStyle(5, 0)));
         }},
        // The decoder's memory is sized from the header: one pixel row past
        // the bound, or components it would decode but cannot show, are
        // refused before that memory is taken.
        {"progressive JPEG declaring a row past the pixel bound", "bound.jpg",
         [](const auto& path) {
             WriteBytes(path, LumoTest::WithDeclaredJpegSize(
                                  LumoTest::ProgressiveJpeg(16, 16, 3, 1, 1), 8192, 4097));
         }},
        {"progressive JPEG declaring ten components", "components.jpg",
         [](const auto& path) {
             WriteBytes(path, LumoTest::WithDeclaredJpegSize(
                                  LumoTest::ProgressiveJpeg(16, 16, 10, 1, 1), 8192, 4096));
         }},
    };
    for (const HostileFile& file : cases) {
        const std::filesystem::path path = mHome / file.name;
        file.make(path);
        const Outcome outcome =
            RunCounted([&] { return ImageLib::LoadPicture(path.string(), false) != nullptr; });
        EXPECT_TRUE(outcome.refused) << file.what;
        EXPECT_LT(outcome.peakBytes, kMemoryCap) << file.what;
    }
}

// The reader keeps no text or colour-profile chunk: a picture with a hundred
// compressed text chunks of a few hundred bytes, each opening to a megabyte,
// loads without opening them.
TEST_F(HostileInputTest, APicturesCompressedTextChunksAreNotOpened) {
    Bytes chunks;
    const Bytes text = CompressedTextChunk();
    for (int i = 0; i < 100; ++i) {
        chunks += text;
    }
    const std::filesystem::path path = mHome / "texts.png";
    WriteBytes(path, PngWithChunksBeforeItsPixels(chunks));
    ASSERT_LT(std::filesystem::file_size(path), 200u * 1024);
    const Outcome outcome =
        RunCounted([&] { return ImageLib::LoadPicture(path.string(), false) != nullptr; });
    EXPECT_FALSE(outcome.refused);
    EXPECT_LT(outcome.peakBytes, kMemoryCap);
}

// A demo file of 1 GB (sparse: it costs the disk nothing) with a valid header
// is refused by its size before any of it is read.
TEST_F(HostileInputTest, AHugeDemoFileIsRefusedBeforeItIsRead) {
    const std::filesystem::path path = mHome / "huge.dmo";
    Lumo::Buffer stream;
    stream.WriteLong(0);
    WriteBytes(path, [&] {
        const std::vector<uint8_t> bytes = Lumo::SerializeDemoFile(1, "1.00", {}, 10, stream);
        return Bytes(bytes.begin(), bytes.end());
    }());
    std::filesystem::resize_file(path, 1ull << 30);

    LumoTest::TestApp app;
    app.mProductVersion = "1.00";
    app.mDemoFilePath = path.string();
    std::string error;
    const Outcome outcome = RunCounted([&] { return app.ReadDemoFile(error); });
    EXPECT_TRUE(outcome.refused);
    EXPECT_LT(outcome.peakBytes, kMemoryCap);
    // The parent's copy of the reader gives the message the player sees.
    EXPECT_FALSE(app.ReadDemoFile(error));
    EXPECT_EQ(error, "Invalid demo file.");
}

// A font descriptor of 148 KB: one token of 16 KB, then four lists of 16,383
// names that each stand for it. Bounded by elements alone it loaded and held
// a gigabyte of copies; the bytes of the copies are counted, and it is
// refused before they are made.
TEST_F(HostileInputTest, AFontDescriptorOfCopiesOfOneLongTokenIsRefused) {
    const std::filesystem::path path = mHome / "copies.txt";
    std::string names;
    for (int i = 0; i < 16383; ++i) {
        names += "T ";
    }
    std::string text = "Define T '" + std::string(16 * 1024, 'x') + "';\n";
    for (int list = 0; list < 4; ++list) {
        text += "Define L" + std::to_string(list) + " (" + names + ");\n";
    }
    WriteBytes(path, text);
    ASSERT_LT(std::filesystem::file_size(path), 150u * 1024);

    const Outcome outcome = RunCounted([&] {
        auto* data = new Lumo::FontData();
        data->AddRef();
        data->Load(nullptr, path.string());
        const bool loaded = data->mInitialized;
        data->Release();
        return loaded;
    });
    EXPECT_TRUE(outcome.refused);
    EXPECT_LT(outcome.peakBytes, kMemoryCap);
}

}  // namespace
