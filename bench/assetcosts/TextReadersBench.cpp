// The costliest input families of the text and table readers: font
// descriptors, animation files, image sets, the resource manifest, demo
// files and the archive's directory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../fuzz/ExtHostStub.h"
#include "CostBench.h"
#include "NamingTable.h"
#include "PictureBytes.h"
#include "app/DemoStream.h"
#include "app/LumoAppBase.h"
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
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"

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

// A picture file of the size whose pixels are one colour; answers its path.
std::filesystem::path WritePlainPicture(const std::string& relative, int width, int height) {
    const std::filesystem::path path = CostBench::ScratchFolder() / relative;
    std::filesystem::create_directories(path.parent_path());
    if (!std::filesystem::exists(path)) {
        ImageLib::Image picture;
        picture.Allocate(width, height);
        std::fill_n(picture.GetPixels(), size_t(width) * size_t(height), 0xFF336633u);
        ImageLib::SavePng(path.string(), picture);
    }
    return path;
}

// The name of the scratch folder's file under spelling number i of its name
// within the folder.
std::string SpelledInScratch(const std::string& relative, int i) {
    return (CostBench::ScratchFolder() / LumoTest::VariedSpelling(relative, i % 4096)).string();
}

// An image set's textures read through the application, whose picture sizes
// come from the files, inside one load as the animation files are read.
size_t ReadImageSetImages(const TiXmlElement& element) {
    Lumo::Ext::ImageSetManager manager;
    std::unique_ptr<Lumo::Ext::ImageSet> set(manager.ReadImageSet(element));
    size_t images = 0;
    for (const auto& texture : set->GetTextures()) {
        images += texture->GetImages().size();
    }
    return images;
}

// Measures reading the image set of this XML text through the application,
// with its error boxes silenced, and counts the images it cut.
void MeasureImageSetRead(benchmark::State& state, const std::string& text) {
    Lumo::TiXmlDocument document(false);
    document.Parse(text.c_str());
    Lumo::LumoAppBase host;
    Lumo::Ext::SetReportingSilenced(true);
    size_t images = 0;
    Measure(state, InputBytes(state),
            [&] { images = ReadImageSetImages(*document.RootElement()); });
    state.counters["images"] = static_cast<double>(images);
}

// One image set of grid textures, each cutting one 4096 x 4096 picture file,
// named under a spelling of its own, into 256 x 256 cells.
void BM_ImageSetGrids(benchmark::State& state) {
    WritePlainPicture("pictures/grid_cells.png", 4096, 4096);
    const std::string text = Repeated(
        R"(<imageset name="grids">)", InputBytes(state),
        [](int i) {
            return R"(<texture location=")" + SpelledInScratch("pictures/grid_cells.png", i) +
                   R"(" format="plain" prefix="cell" rows="256" cols="256"/>)";
        },
        "</imageset>");
    MeasureImageSetRead(state, text);
}
BENCHMARK(BM_ImageSetGrids)->Apply(CostBench::AtBothSizes);

// One image set of listed textures, each naming, under a spelling of its own,
// one picture file whose size lies behind 1 MB of text.
void BM_ImageSetTexturesOfOnePictureBehindText(benchmark::State& state) {
    const std::string text(1 << 20, 't');
    CostBench::WriteInput("pictures/behind_text.png",
                          LumoTest::PngWithChunksBeforeItsPixels(LumoTest::PngChunk(
                              "tEXt", text, static_cast<uint32_t>(text.size()))));
    const std::string set = Repeated(R"(<imageset name="listed">)", InputBytes(state),
                                     [](int i) {
                                         return R"(<texture location=")" +
                                                SpelledInScratch("pictures/behind_text.png", i) +
                                                R"("><image name="i)" + std::to_string(i) +
                                                R"(" x="0" y="0" w="1" h="1"/></texture>)";
                                     },
                                     "</imageset>");
    MeasureImageSetRead(state, set);
}
BENCHMARK(BM_ImageSetTexturesOfOnePictureBehindText)->Apply(CostBench::AtBothSizes);

// A font descriptor whose 64 layers are given one picture file again and
// again, each time under a spelling of its own, read through the application.
void BM_FontDescriptorPictureUnderManySpellings(benchmark::State& state) {
    WritePlainPicture("fonts/pictures/glyph_strip.png", 1024, 64);
    std::string layers;
    for (int i = 0; i < 64; ++i) {
        layers += "CreateLayer L" + std::to_string(i) + ";\n";
    }
    const auto path = WriteInput(
        "fonts/spellings_" + std::to_string(state.range(0)) + ".txt",
        Repeated(layers, InputBytes(state), [](int i) {
            std::string spelling;
            for (char c : LumoTest::VariedSpelling("pictures/glyph_strip.png", i % 4096)) {
                spelling += c == '\\' ? std::string("\\\\") : std::string(1, c);
            }
            return "LayerSetImage L" + std::to_string(i % 64) + " '" + spelling + "';\n";
        }));
    Lumo::LumoAppBase host;
    Measure(state, InputBytes(state), [&] {
        auto* data = new Lumo::FontData();
        data->AddRef();
        data->Load(&host, path.string());
        benchmark::DoNotOptimize(data->mInitialized);
        data->Release();
    });
}
BENCHMARK(BM_FontDescriptorPictureUnderManySpellings)->Apply(CostBench::AtBothSizes);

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
