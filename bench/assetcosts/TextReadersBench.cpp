// The costliest input families of the text and table readers: font
// descriptors, animation files, image sets, the resource manifest, demo
// files and the archive's directory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../fuzz/ExtHostStub.h"
#include "CostBench.h"
#include "app/DemoStream.h"
#include "assets/ResourceManager.h"
#include "core/Buffer.h"
#include "data/PakArchiveWriter.h"
#include "data/PakDirectory.h"
#include "data/TiXmlDocument.h"
#include "ext/AnimationManager.h"
#include "ext/IOSystem.h"
#include "ext/ImageSet.h"
#include "ext/ReportError.h"
#include "render/FontData.h"

namespace {

using CostBench::InputBytes;
using CostBench::Measure;
using CostBench::WriteInput;

// Appends the piece made for each count until the text holds the bytes.
std::string Repeated(std::string text, size_t bytes, const std::function<std::string(int)>& piece,
                     const std::string& end = "") {
    for (int i = 0; text.size() + end.size() < bytes; ++i) {
        text += piece(i);
    }
    return text + end;
}

// Loads the descriptor text as a font's data, written as a file of the name.
void LoadFontDescriptor(benchmark::State& state, const std::string& name, const std::string& text) {
    const auto path = WriteInput(name + "_" + std::to_string(state.range(0)) + ".txt", text);
    Measure(state, InputBytes(state), [&] {
        auto* data = new Lumo::FontData();
        data->AddRef();
        data->Load(nullptr, path.string());
        benchmark::DoNotOptimize(data->mInitialized);
        data->Release();
    });
}

// One list of 16,000 one-character strings, then statements of a few bytes
// that each copy it twice over.
void BM_FontDescriptorCopiesOfADefinition(benchmark::State& state) {
    std::string list = "Define F (";
    for (int i = 0; i < 16000; ++i) {
        list += "'a' ";
    }
    LoadFontDescriptor(state, "font_copies", Repeated(list + ");\n", InputBytes(state), [](int) {
                           return "SetCharMap F F;\n";
                       }));
}
BENCHMARK(BM_FontDescriptorCopiesOfADefinition)->Apply(CostBench::AtBothSizes);

// A list of 8,191 elements made by doubling, then statements of a few bytes
// that each define a name as it.
void BM_FontDescriptorNamesOfALargeDefinition(benchmark::State& state) {
    std::string doubling = "Define A0 (1 1);\n";
    for (int i = 1; i <= 12; ++i) {
        const std::string previous = "A" + std::to_string(i - 1);
        doubling += "Define A" + std::to_string(i) + " (" + previous + " " + previous + ");\n";
    }
    LoadFontDescriptor(state, "font_names", Repeated(doubling, InputBytes(state), [](int) {
                           return "Define B A12;\n";
                       }));
}
BENCHMARK(BM_FontDescriptorNamesOfALargeDefinition)->Apply(CostBench::AtBothSizes);

// One composite that plays every other animation, listed before them all:
// it waits for each of their names.
void BM_AnimationFileCompositeWaitingForManyParts(benchmark::State& state) {
    const size_t parts = InputBytes(state) / 90;
    std::string composite = R"(<animations><animation name="all" type="composite"><animations>)";
    std::string animations;
    for (size_t i = 0; i < parts; ++i) {
        const std::string name = "p" + std::to_string(i);
        composite += R"(<animation name=")" + name + R"("/>)";
        animations +=
            R"(<animation name=")" + name + R"(" type="composite"><animations/></animation>)";
    }
    const std::string folder = "animations_" + std::to_string(state.range(0));
    WriteInput(folder + "/data/animations/many.xml",
               composite + "</animations></animation>" + animations + "</animations>");
    FuzzSupport::ExtHostStub host;
    Lumo::Ext::SetReportingSilenced(true);
    Lumo::Ext::IOManager io((CostBench::ScratchFolder() / folder).string());
    Measure(state, InputBytes(state), [&] {
        Lumo::Ext::AnimationManager manager(io);
        benchmark::DoNotOptimize(manager.CountTemplates());
    });
    state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_AnimationFileCompositeWaitingForManyParts)->Apply(CostBench::AtBothSizes);

// One image set of grid textures, each cutting its (4096 x 4096) picture into
// 256 x 256 cells.
void BM_ImageSetGrids(benchmark::State& state) {
    const std::string text =
        Repeated(R"(<imageset name="grids">)", InputBytes(state),
                 [](int i) {
                     return R"(<texture location="grid)" + std::to_string(i) +
                            R"(.png" format="plain" prefix="cell" rows="256" cols="256"/>)";
                 },
                 "</imageset>");
    Lumo::TiXmlDocument document(false);
    document.Parse(text.c_str());
    FuzzSupport::ExtHostStub host;
    Lumo::Ext::SetReportingSilenced(true);
    size_t images = 0;
    Measure(state, InputBytes(state), [&] {
        Lumo::Ext::ImageSetManager manager;
        std::unique_ptr<Lumo::Ext::ImageSet> set(manager.ReadImageSet(*document.RootElement()));
        images = 0;
        for (const auto& texture : set->GetTextures()) {
            images += texture->GetImages().size();
        }
    });
    state.counters["images"] = static_cast<double>(images);
}
BENCHMARK(BM_ImageSetGrids)->Apply(CostBench::AtBothSizes);

// The manifest's three families: one picture listed by group after group; a
// long default path before many short records; records whose cels ping-pong
// through 32,768 frames.
std::string ManifestOf(const std::string& body) {
    return "<ResourceManifest>" + body + "</ResourceManifest>";
}

void ParseManifest(benchmark::State& state, const std::string& name, const std::string& text) {
    const auto path = WriteInput(name + "_" + std::to_string(state.range(0)) + ".xml", text);
    Measure(state, InputBytes(state), [&] {
        Lumo::ResourceManager manager(nullptr);
        benchmark::DoNotOptimize(manager.ParseResourcesFile(path.string()));
    });
}

void BM_ResourceManifestOnePictureInManyGroups(benchmark::State& state) {
    ParseManifest(state, "manifest_groups",
                  ManifestOf(Repeated("", InputBytes(state) - 40, [](int i) {
                      return R"(<Resources id="g)" + std::to_string(i) +
                             R"("><Image id="same" path="same.png"/></Resources>)";
                  })));
}
BENCHMARK(BM_ResourceManifestOnePictureInManyGroups)->Apply(CostBench::AtBothSizes);

void BM_ResourceManifestLongDefaultPath(benchmark::State& state) {
    const std::string start =
        R"(<Resources id="g"><SetDefaults path=")" + std::string(4096, 'd') + R"("/>)";
    ParseManifest(state, "manifest_path",
                  ManifestOf(Repeated(
                      start, InputBytes(state) - 60,
                      [](int i) { return R"(<Image path="a)" + std::to_string(i) + R"("/>)"; },
                      "</Resources>")));
}
BENCHMARK(BM_ResourceManifestLongDefaultPath)->Apply(CostBench::AtBothSizes);

void BM_ResourceManifestPingPongCels(benchmark::State& state) {
    ParseManifest(state, "manifest_cels",
                  ManifestOf(Repeated(R"(<Resources id="g">)", InputBytes(state) - 60,
                                      [](int i) {
                                          return R"(<Image path="a)" + std::to_string(i) +
                                                 R"(" rows="32768" anim="pingpong" enddelay="9"/>)";
                                      },
                                      "</Resources>")));
}
BENCHMARK(BM_ResourceManifestPingPongCels)->Apply(CostBench::AtBothSizes);

// A demo file whose marker table fills it: each marker is a few bytes.
void BM_DemoFileManyMarkers(benchmark::State& state) {
    std::vector<Lumo::DemoMarker> markers(InputBytes(state) / 12);
    for (size_t i = 0; i < markers.size(); ++i) {
        markers[i].name = "m" + std::to_string(i);
        markers[i].update = static_cast<int>(i);
    }
    Lumo::Buffer stream;
    stream.WriteLong(0);
    const std::vector<uint8_t> bytes = Lumo::SerializeDemoFile(1, "1.00", markers, 10, stream);
    Measure(state, bytes.size(), [&] {
        Lumo::DemoFileContents contents;
        std::string error;
        benchmark::DoNotOptimize(Lumo::ParseDemoFile(bytes, "1.00", contents, error));
    });
}
BENCHMARK(BM_DemoFileManyMarkers)->Apply(CostBench::AtBothSizes);

// An archive directory of empty entries whose names share a long beginning,
// so every comparison of two names walks it.
void BM_PakDirectoryLongSharedNames(benchmark::State& state) {
    std::vector<Lumo::PakSourceEntry> entries;
    size_t directory = 7;
    const std::string stem(200, 's');
    while (directory < InputBytes(state)) {
        entries.push_back({stem + std::to_string(entries.size()), std::string()});
        directory += 12 + entries.back().name.size();
    }
    std::string archive;
    Lumo::BuildPakArchive(entries, 0x6D3A91C5u, archive);
    const Lumo::PakRawReader readAt = [&](int64_t offset, unsigned char* destination,
                                          size_t count) {
        const size_t from = static_cast<size_t>(offset);
        const size_t take = from < archive.size() ? std::min(count, archive.size() - from) : 0;
        std::copy_n(archive.data() + from, take, destination);
        return take;
    };
    Measure(state, archive.size(), [&] {
        Lumo::PakDirectory directoryRead;
        Lumo::ReadPakDirectory(readAt, static_cast<int64_t>(archive.size()), 0x6D3A91C5u,
                               directoryRead);
        benchmark::DoNotOptimize(directoryRead.size());
    });
}
BENCHMARK(BM_PakDirectoryLongSharedNames)->Apply(CostBench::AtBothSizes);

}  // namespace

BENCHMARK_MAIN();
