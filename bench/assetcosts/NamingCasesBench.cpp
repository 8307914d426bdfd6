// Files that name one file many times under spellings that reach it through
// a folder's link to itself and "/proc/self/cwd", in other letter cases,
// without its extension, or in many variants: each case is loaded once, in a
// child process of its own, through the application and the file layer as
// the game loads a resource group or a font, and reports the processor time
// and peak memory of the load with the program's counts of its work.
//
//   build/bin/bench_assetcosts --benchmark_filter=NamingCase
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "AudioTestSupport.h"
#include "FileOpenCounter.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "assets/DSoundManager.h"
#include "assets/ResourceManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/system/WorkCounts.h"
#include "render/FontData.h"
#include "render/ImageFont.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"

namespace {

namespace fs = std::filesystem;

// A picture of 4096 x 4096 pixels of one colour: 64 MB decoded from a file
// of about 80 KB.
void WriteLargeFlatPicture(const fs::path& path) {
    fs::create_directories(path.parent_path());
    ImageLib::Image picture;
    picture.Allocate(4096, 4096);
    std::fill_n(picture.GetPixels(), 4096 * 4096, 0xFF336699u);
    ImageLib::SavePng(path.string(), picture);
}

void WriteSmallPicture(const fs::path& path) {
    fs::create_directories(path.parent_path());
    ImageLib::Image picture;
    picture.Allocate(64, 64);
    std::fill_n(picture.GetPixels(), 64 * 64, 0xFF336699u);
    ImageLib::SavePng(path.string(), picture);
}

// Six minutes of stereo silence: about 450 KB of Ogg Vorbis that decodes to
// 63 MB, made once for the run.
const fs::path& SilentOgg() {
    static LumoTest::TempDir folder;
    static const fs::path ogg = folder / "silence.ogg";
    if (!fs::exists(ogg))
        LumoTest::EncodeOggVorbis(LumoTest::SineTone(2, 44100, 6 * 60 * 44100, 440.0, 0.0), 2,
                                  44100, ogg);
    return ogg;
}

// Spelling number index (below 16) of folder/leaf through the folder's link
// "s" to itself, taken 0 to 7 times, half of them from /proc/self/cwd.
std::string Linked(const std::string& folder, const std::string& leaf, int index) {
    std::string path = index / 8 == 1 ? "/proc/self/cwd/" + folder : folder;
    for (int depth = 0; depth < index % 8; ++depth)
        path += "/s";
    return path + "/" + leaf;
}

// The name in letter case number index: letter j flipped when bit j mod 12
// of the index is set.
std::string Cased(const std::string& name, int index) {
    std::string spelling;
    int letter = 0;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const bool flip = std::isalpha(u) != 0 && ((index >> (letter++ % 12)) & 1) != 0;
        spelling +=
            flip ? static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u)) : c;
    }
    return spelling;
}

void LinkToItself(const fs::path& folder) {
    fs::create_directories(folder);
    fs::create_directory_symlink(".", folder / "s");
}

void WriteManifest(const fs::path& folder, const std::string& records) {
    LumoTest::WriteFile(folder / "manifest.xml", "<ResourceManifest><Resources id=\"G\">" +
                                                     records + "</Resources></ResourceManifest>");
}

struct SoundApp : LumoTest::TestApp {
    std::shared_ptr<Lumo::Platform::AudioMixer> mixer =
        std::make_shared<Lumo::Platform::AudioMixer>();
    Lumo::Platform::NullAudioDevice device{mixer};
    SoundApp() { mSoundManager = new Lumo::DSoundManager(mixer, false); }
};

template <typename App>
bool LoadManifestGroup() {
    App app;
    Lumo::ResourceManager& manager = *app.mResourceManager;
    return manager.ParseResourcesFile("manifest.xml") && manager.LoadResources("G");
}

bool LoadFont(const std::string& path) {
    LumoTest::TestApp app;
    Lumo::ImageFont font(&app, path);
    return font.GetFontData()->mInitialized;
}

struct Case {
    // Writes the files into the folder; answers the named file's path.
    std::function<std::string(const fs::path&)> write;
    std::function<bool()> load;
};

struct Counts {
    uint64_t calls = 0;
    uint64_t decodes = 0;
};

void Run(benchmark::State& state, const Case& crafted) {
    for (auto _ : state) {
        LumoTest::TempDir folder;
        const std::string named = crafted.write(folder.Path());
        LumoTest::FileOpenCounter opens(folder / named);
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const fs::path where = folder.Path();
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
            [&] {
                using Lumo::Platform::Work;
                using Lumo::Platform::WorkDone;
                if (chdir(where.c_str()) != 0)
                    return false;
                const uint64_t calls = Lumo::Platform::FileSystemCalls();
                const uint64_t decodes =
                    WorkDone(Work::PictureDecode) + WorkDone(Work::SoundDecode);
                const bool loaded = crafted.load();
                const Counts done{
                    Lumo::Platform::FileSystemCalls() - calls,
                    WorkDone(Work::PictureDecode) + WorkDone(Work::SoundDecode) - decodes};
                return write(channel[1], &done, sizeof done) == sizeof done && loaded;
            },
            std::chrono::seconds(300));
        close(channel[1]);
        Counts done;
        if (read(channel[0], &done, sizeof done) != sizeof done)
            done = Counts();
        close(channel[0]);
        state.SetIterationTime(std::chrono::duration<double>(run.processorTime).count());
        state.counters["loaded"] = run.result ? 1 : 0;
        state.counters["peak_MB"] = static_cast<double>(run.peakBytes) / (1 << 20);
        state.counters["opens"] = opens.Opens();
        state.counters["fs_calls"] = static_cast<double>(done.calls);
        state.counters["decodes"] = static_cast<double>(done.decodes);
    }
}

void Register(const char* name, Case crafted) {
    benchmark::RegisterBenchmark(name, [crafted](benchmark::State& state) { Run(state, crafted); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

std::string SoundRecords(int count) {
    std::string records;
    for (int i = 0; i < count; ++i)
        records += "<Sound id=\"S" + std::to_string(i) + "\" path=\"" +
                   Linked("sounds", "quiet", i) + "\"/>";
    return records;
}

const bool kRegistered = [] {
    Register("NamingCase/OneSoundRecord", {[](const fs::path& folder) {
                                               fs::create_directories(folder / "sounds");
                                               fs::copy_file(SilentOgg(),
                                                             folder / "sounds/quiet.ogg");
                                               WriteManifest(folder, SoundRecords(1));
                                               return std::string("sounds/quiet.ogg");
                                           },
                                           [] { return LoadManifestGroup<SoundApp>(); }});
    Register("NamingCase/SixteenSoundRecordsThroughLinks",
             {[](const fs::path& folder) {
                  LinkToItself(folder / "sounds");
                  fs::copy_file(SilentOgg(), folder / "sounds/quiet.ogg");
                  WriteManifest(folder, SoundRecords(16));
                  return std::string("sounds/quiet.ogg");
              },
              [] { return LoadManifestGroup<SoundApp>(); }});
    Register("NamingCase/SixteenImageRecordsThroughLinks",
             {[](const fs::path& folder) {
                  LinkToItself(folder / "pictures");
                  WriteLargeFlatPicture(folder / "pictures/large.png");
                  std::string records;
                  for (int i = 0; i < 16; ++i)
                      records += "<Image id=\"I" + std::to_string(i) + "\" path=\"" +
                                 Linked("pictures", "large.png", i) + "\"/>";
                  WriteManifest(folder, records);
                  return std::string("pictures/large.png");
              },
              [] { return LoadManifestGroup<LumoTest::TestApp>(); }});
    Register("NamingCase/SixteenFontRecordsThroughLinks",
             {[](const fs::path& folder) {
                  LinkToItself(folder / "fonts");
                  WriteLargeFlatPicture(folder / "fonts/strip.png");
                  LumoTest::WriteFile(folder / "fonts/garden.txt",
                                      "CreateLayer Main;\nLayerSetImage Main 'strip.png';\n");
                  std::string records;
                  for (int i = 0; i < 16; ++i)
                      records += "<Font id=\"F" + std::to_string(i) + "\" path=\"" +
                                 Linked("fonts", "garden.txt", i) + "\"/>";
                  WriteManifest(folder, records);
                  return std::string("fonts/strip.png");
              },
              [] { return LoadManifestGroup<LumoTest::TestApp>(); }});
    Register("NamingCase/SixteenVariantsOfOnePicture",
             {[](const fs::path& folder) {
                  WriteLargeFlatPicture(folder / "pictures/large.png");
                  std::string records;
                  for (int i = 0; i < 16; ++i)
                      records += "<Image id=\"I" + std::to_string(i) +
                                 "\" path=\"pictures/large.png\" variant=\"v" + std::to_string(i) +
                                 "\"/>";
                  WriteManifest(folder, records);
                  return std::string("pictures/large.png");
              },
              [] { return LoadManifestGroup<LumoTest::TestApp>(); }});
    Register("NamingCase/FontDescriptorOf1MBNamingOnePictureInEveryLetterCase",
             {[](const fs::path& folder) {
                  WriteSmallPicture(folder / "fonts/pictures/garden_leaf_sheet.png");
                  std::string descriptor = "CreateLayer Main;\n";
                  for (int i = 0; descriptor.size() < (1 << 20); ++i)
                      descriptor += "LayerSetImage Main '" +
                                    Cased("pictures/garden_leaf_sheet", i % 4096) + "';\n";
                  LumoTest::WriteFile(folder / "fonts/garden.txt", descriptor);
                  return std::string("fonts/pictures/garden_leaf_sheet.png");
              },
              [] { return LoadFont("fonts/garden.txt"); }});
    Register("NamingCase/FiveThousandImageRecordsInEveryLetterCase",
             {[](const fs::path& folder) {
                  WriteSmallPicture(folder / "pictures/garden_leaf_sheet.png");
                  std::string records;
                  for (int i = 0; i < 5000; ++i)
                      records += "<Image id=\"I" + std::to_string(i) + "\" path=\"" +
                                 Cased("pictures/garden_leaf_sheet", i % 4096) +
                                 (i < 4096 ? "" : ".png") + "\"/>";
                  WriteManifest(folder, records);
                  return std::string("pictures/garden_leaf_sheet.png");
              },
              [] { return LoadManifestGroup<LumoTest::TestApp>(); }});
    return true;
}();

}  // namespace
