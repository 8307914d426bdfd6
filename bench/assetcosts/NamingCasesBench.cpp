// Files that name one file many times under spellings that reach it through
// a folder's link to itself and "/proc/self/cwd", in other letter cases,
// without its extension, or in many variants: each case is loaded once, in a
// child process of its own, through the application and the file layer as
// the game loads a resource group or a font, and reports the processor time
// and peak memory of the load with the program's counts of its work
// (LumoTest::MeasureNamings, as the table of files that name files measures
// a load).
//
//   build/bin/bench_assetcosts --benchmark_filter=NamingCase
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "AppLoads.h"
#include "AppTestSupport.h"
#include "AudioTestSupport.h"
#include "NamingTable.h"
#include "TempDir.h"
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

struct Case {
    // Writes the files into the folder; answers the named file's path.
    std::function<std::string(const fs::path&)> write;
    std::function<bool()> load;
};

void Run(benchmark::State& state, const Case& crafted) {
    LumoTest::NamingRow row;
    row.namings = 1;
    row.write = [&crafted](const fs::path& folder, int) { return crafted.write(folder); };
    row.load = [&crafted](int) { return crafted.load(); };
    row.mostProcessorTime = std::chrono::seconds(300);
    for (auto _ : state) {
        const LumoTest::NamingCost cost = LumoTest::MeasureNamings(row, 1);
        state.SetIterationTime(std::chrono::duration<double>(cost.processorTime).count());
        state.counters["loaded"] = cost.result ? 1 : 0;
        state.counters["peak_MB"] = static_cast<double>(cost.peakBytes) / (1 << 20);
        state.counters["opens"] = cost.opens;
        state.counters["fs_calls"] = static_cast<double>(cost.fileSystemCalls);
        state.counters["decodes"] = static_cast<double>(cost.decodes);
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
    Register("NamingCase/OneSoundRecord",
             {[](const fs::path& folder) {
                  fs::create_directories(folder / "sounds");
                  fs::copy_file(SilentOgg(), folder / "sounds/quiet.ogg");
                  LumoTest::WriteManifest(folder, SoundRecords(1));
                  return std::string("sounds/quiet.ogg");
              },
              [] { return LumoTest::LoadManifestGroup<LumoTest::SoundApp>(); }});
    Register("NamingCase/SixteenSoundRecordsThroughLinks",
             {[](const fs::path& folder) {
                  LumoTest::LinkToItself(folder / "sounds");
                  fs::copy_file(SilentOgg(), folder / "sounds/quiet.ogg");
                  LumoTest::WriteManifest(folder, SoundRecords(16));
                  return std::string("sounds/quiet.ogg");
              },
              [] { return LumoTest::LoadManifestGroup<LumoTest::SoundApp>(); }});
    Register("NamingCase/SixteenImageRecordsThroughLinks",
             {[](const fs::path& folder) {
                  LumoTest::LinkToItself(folder / "pictures");
                  WriteLargeFlatPicture(folder / "pictures/large.png");
                  std::string records;
                  for (int i = 0; i < 16; ++i)
                      records += "<Image id=\"I" + std::to_string(i) + "\" path=\"" +
                                 Linked("pictures", "large.png", i) + "\"/>";
                  LumoTest::WriteManifest(folder, records);
                  return std::string("pictures/large.png");
              },
              [] { return LumoTest::LoadManifestGroup<LumoTest::TestApp>(); }});
    Register("NamingCase/SixteenFontRecordsThroughLinks",
             {[](const fs::path& folder) {
                  LumoTest::LinkToItself(folder / "fonts");
                  WriteLargeFlatPicture(folder / "fonts/strip.png");
                  LumoTest::WriteFile(folder / "fonts/garden.txt",
                                      "CreateLayer Main;\nLayerSetImage Main 'strip.png';\n");
                  std::string records;
                  for (int i = 0; i < 16; ++i)
                      records += "<Font id=\"F" + std::to_string(i) + "\" path=\"" +
                                 Linked("fonts", "garden.txt", i) + "\"/>";
                  LumoTest::WriteManifest(folder, records);
                  return std::string("fonts/strip.png");
              },
              [] { return LumoTest::LoadManifestGroup<LumoTest::TestApp>(); }});
    Register("NamingCase/SixteenVariantsOfOnePicture",
             {[](const fs::path& folder) {
                  WriteLargeFlatPicture(folder / "pictures/large.png");
                  std::string records;
                  for (int i = 0; i < 16; ++i)
                      records += "<Image id=\"I" + std::to_string(i) +
                                 "\" path=\"pictures/large.png\" variant=\"v" + std::to_string(i) +
                                 "\"/>";
                  LumoTest::WriteManifest(folder, records);
                  return std::string("pictures/large.png");
              },
              [] { return LumoTest::LoadManifestGroup<LumoTest::TestApp>(); }});
    Register("NamingCase/FontDescriptorOf1MBNamingOnePictureInEveryLetterCase",
             {[](const fs::path& folder) {
                  WriteSmallPicture(folder / "fonts/pictures/garden_leaf_sheet.png");
                  std::string descriptor = "CreateLayer Main;\n";
                  for (int i = 0; descriptor.size() < (1 << 20); ++i)
                      descriptor += "LayerSetImage Main '" +
                                    LumoTest::VariedCase("pictures/garden_leaf_sheet", i % 4096) +
                                    "';\n";
                  LumoTest::WriteFile(folder / "fonts/garden.txt", descriptor);
                  return std::string("fonts/pictures/garden_leaf_sheet.png");
              },
              [] { return LumoTest::LoadFontDescriptor("fonts/garden.txt"); }});
    Register("NamingCase/FiveThousandImageRecordsInEveryLetterCase",
             {[](const fs::path& folder) {
                  WriteSmallPicture(folder / "pictures/garden_leaf_sheet.png");
                  std::string records;
                  for (int i = 0; i < 5000; ++i)
                      records += "<Image id=\"I" + std::to_string(i) + "\" path=\"" +
                                 LumoTest::VariedCase("pictures/garden_leaf_sheet", i % 4096) +
                                 (i < 4096 ? "" : ".png") + "\"/>";
                  LumoTest::WriteManifest(folder, records);
                  return std::string("pictures/garden_leaf_sheet.png");
              },
              [] { return LumoTest::LoadManifestGroup<LumoTest::TestApp>(); }});
    return true;
}();

}  // namespace
