// What reading a structured data file costs, for the worst input family of
// each reader: the same kind of file at about 1 MB and at about 8 MB (the
// player's file and the high-score table at sizes their bounds allow). The
// time of the larger should be about eight times that of the smaller, not
// sixty-four. Each case also reports, in "peak_MB", how far the resident
// memory of a process rose while it read the file once.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/support/ResidentMemory.h"
#include "../../tests/world/support/WorldTestSupport.h"
#include "core/PathUtils.h"
#include "data/DataLoad.h"
#include "data/TiXmlDocument.h"
#include "data/XMLParser.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TextMgr.h"
#include "game/profile/HighScores.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/PlayerProfile.h"
#include "platform/settings/SettingsFile.h"
#include "render/MemoryImage.h"
#include "world/items/TItem.h"
#include "world/level/TLevelMgr.h"
#include "world/levels/LevelCatalog.h"
#include "world/levels/LevelKindCatalog.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTree.h"
#include "world/visuals/TImgMgr.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMegabyte = size_t{1} << 20;

// A folder of its own for the files of one case, the working folder while
// the case runs.
class CaseFolder {
public:
    CaseFolder() {
        char pattern[] = "/tmp/fenwold-structure-bench-XXXXXX";
        mPath = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        mPrevious = fs::current_path();
        fs::current_path(mPath);
    }
    ~CaseFolder() {
        fs::current_path(mPrevious);
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }
    CaseFolder(const CaseFolder&) = delete;
    CaseFolder& operator=(const CaseFolder&) = delete;

    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories((fs::path(mPath) / name).parent_path());
        std::ofstream(fs::path(mPath) / name, std::ios::binary) << text;
    }
    std::string Path() const { return mPath; }

private:
    std::string mPath;
    fs::path mPrevious;
};

// Repeats part(i) for i = 0, 1, ... until the text reaches the size.
std::string Grown(size_t bytes, const std::function<std::string(size_t)>& part) {
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) {
        text += part(i);
    }
    return text;
}

// How far the resident memory of a child process rises while it reads once.
double PeakMegabytes(const std::function<bool()>& readOnce) {
    int channel[2];
    if (pipe(channel) != 0) {
        return -1.0;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const size_t start = LumoTest::StartResidentCount();
        readOnce();
        const size_t rise = LumoTest::ResidentRise(start);
        const bool sent = ::write(channel[1], &rise, sizeof rise) == sizeof rise;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    size_t rise = 0;
    const bool got = child > 0 && ::read(channel[0], &rise, sizeof rise) == sizeof rise;
    close(channel[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    return got ? static_cast<double>(rise) / static_cast<double>(kMegabyte) : -1.0;
}

// Times read over and over, then measures one read's memory.
void Measure(benchmark::State& state, const std::function<bool()>& read) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(read());
    }
    state.counters["peak_MB"] = PeakMegabytes(read);
}

size_t Bytes(const benchmark::State& state) {
    return static_cast<size_t>(state.range(0));
}

// XML documents: elements of as many attributes as one may hold.
void BM_XmlDocumentCrowdedElements(benchmark::State& state) {
    std::string element = "<e";
    for (int i = 0; i < Lumo::TiXmlDocument::kMaxAttributesPerElement; ++i) {
        element += " a" + std::to_string(i) + "='v'";
    }
    element += "/>";
    const std::string text =
        "<r>" + Grown(Bytes(state), [&element](size_t) { return element; }) + "</r>";
    Measure(state, [&text] {
        Lumo::TiXmlDocument document(false);
        return document.LoadFromMemory(text.data(), text.size());
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The pull reader: one element holding every attribute.
void BM_XmlPullOneElementOfManyAttributes(benchmark::State& state) {
    CaseFolder folder;
    folder.Write("pull.xml", "<e" + Grown(Bytes(state), [](size_t i) {
                                 return " a" + std::to_string(i) + "=\"v\"";
                             }) + "/>");
    Measure(state, [] {
        Lumo::XMLParser parser;
        Lumo::XMLElement element;
        if (!parser.OpenFile("pull.xml")) {
            return false;
        }
        while (parser.NextElement(&element)) {
        }
        return !parser.HasFailed();
    });
}

// Hierarchy files: every shape a sibling of the others.
void BM_HierarchyFileSiblingShapes(benchmark::State& state) {
    CaseFolder folder;
    folder.Write("wide.xml",
                 "<Shapes><Shape id=\"0\"><SubShapes>" + Grown(Bytes(state), [](size_t i) {
                     return "<Shape id=\"" + std::to_string(i) + "\" x=\"1\" y=\"2\"/>";
                 }) + "</SubShapes></Shape></Shapes>");
    Measure(state, [] {
        WorldTest::TestNodeMgr manager;
        return manager.LoadFile("wide.xml") != nullptr;
    });
}

// levels.xml: levels full of events naming the kinds of a pest file of as
// many kinds (half the bytes each).
void BM_LevelsEventsNamingManyKinds(benchmark::State& state) {
    CaseFolder folder;
    const size_t half = Bytes(state) / 2;
    std::string pests = "<Pests>" +
                        Grown(half,
                              [](size_t i) {
                                  return "<Pest name=\"p" + std::to_string(i) +
                                         "\" type=\"0\"><Images><Image id=\"0\" image_id=\"w\"/>"
                                         "</Images></Pest>";
                              }) +
                        "</Pests>";
    const size_t kinds = half / 80;
    folder.Write("pests.xml", pests);
    folder.Write("items.xml", "<FallingItems><Item name=\"leaf\" type=\"0\"/></FallingItems>");
    folder.Write("levels.xml",
                 "<Levels filename=\"g.xml\">" + Grown(half, [kinds](size_t i) {
                     std::string level = "<Level global_id=\"" + std::to_string(i) + "\"><Events>";
                     for (size_t e = 0; e < 50; ++e) {
                         level += "<Event time=\"1\" pest=\"p" +
                                  std::to_string((i * 50 + e) * 7919 % kinds) + "\"/>";
                     }
                     return level + "</Events></Level>";
                 }) + "</Levels>");
    Measure(state, [] {
        Lumo::LevelKindCatalog kinds("pests.xml", "items.xml");
        Lumo::LevelCatalog levels(kinds);
        return levels.LoadLevels("levels.xml");
    });
}

// Level scenes: a group of many levels whose scene spreads tree items over
// all of them (half the bytes each), each looked up among the tree kinds.
// "trees_given" counts the kinds the levels were given.
void BM_LevelSceneTreesOverManyLevels(benchmark::State& state) {
    CaseFolder folder;
    const size_t half = Bytes(state) / 2;
    size_t levels = 0;
    folder.Write("properties/trees.xml",
                 "<Trees><Tree name=\"Apple-tree\"><Phase filename=\"p.xml\"/></Tree></Trees>");
    folder.Write("levels.xml", "<Levels filename=\"g.xml\">" + Grown(half, [&levels](size_t i) {
                                   ++levels;
                                   return "<Level global_id=\"" + std::to_string(i) + "\"/>";
                               }) + "</Levels>");
    folder.Write("data/levels/g.xml",
                 "<Shapes>" + Grown(half, [levels](size_t i) {
                     return "<Shape item_type=\"" + std::to_string(Lumo::titem_templ::kTree) +
                            "\" str_id=\"Apple-tree\" x=\"" +
                            std::to_string((i * 7919 % levels) * 800 + 400) + "\" y=\"300\"/>";
                 }) + "</Shapes>");
    const auto treesGiven = [levels] {
        Lumo::TShapeMgr shapes;
        Lumo::TLevelMgr manager(800, 600);
        if (!shapes.LoadTrees("properties/trees.xml") || !manager.LoadLevels("levels.xml")) {
            return size_t{0};
        }
        size_t given = 0;
        for (size_t i = 0; i < levels; ++i) {
            given += manager.GetLevel(static_cast<int>(i), "g.xml").trees.size();
        }
        return given;
    };
    const size_t given = treesGiven();
    if (given == 0) {
        state.SkipWithError("no level was given a tree");
        return;
    }
    Measure(state, [&treesGiven] { return treesGiven() > 0; });
    state.counters["trees_given"] = static_cast<double>(given);
}

// The shape templates and tree kinds a tree needs, and one phase file.
void WriteTreeFiles(const CaseFolder& folder, const std::string& phases,
                    const std::string& phaseFile) {
    folder.Write("properties/tree_shapes.xml",
                 "<TreeShapes><Tree id=\"T\"><Phase id=\"0\">"
                 "<Trunks><TreeShape id=\"100\" image_id=\"trunk\"/></Trunks>"
                 "<Leafs><TreeShape id=\"120\" image_id=\"leaf\"/></Leafs>"
                 "</Phase></Tree></TreeShapes>");
    folder.Write("properties/trees.xml",
                 "<Trees><Tree name=\"T\" tree_templ=\"T\">" + phases + "</Tree></Trees>");
    folder.Write("data/trees/p.xml", phaseFile);
}

// Trees: a kind listing one phase file of many leaves over and over (the
// kinds half the bytes, the phase file the other half), made twice in one
// load.
void BM_TreeKindRepeatingALargePhase(benchmark::State& state) {
    CaseFolder folder;
    const size_t half = Bytes(state) / 2;
    WriteTreeFiles(
        folder, Grown(half, [](size_t) { return "<Phase filename=\"p.xml\"/>"; }),
        "<Shapes><Shape template_id=\"100\" id=\"1\"><SubShapes>" + Grown(half, [](size_t i) {
            return "<Shape template_id=\"120\" id=\"" + std::to_string(i + 2) + "\"/>";
        }) + "</SubShapes></Shape></Shapes>");
    Measure(state, [] {
        Lumo::TShapeMgr shapes;
        if (!shapes.LoadTreeShapes("properties/tree_shapes.xml") ||
            !shapes.LoadTrees("properties/trees.xml")) {
            return false;
        }
        const Lumo::DataLoadScope levelStart;
        std::unique_ptr<Lumo::tree> first(shapes.CreateTree("T"));
        std::unique_ptr<Lumo::tree> second(shapes.CreateTree("T"));
        return first != nullptr || second != nullptr;
    });
}

// Trees: a phase file of a bare trunk made into a tree for each 60 bytes in
// one load, as a level file of many tree items makes them, until the scene's
// trees hold what they may. "trees_made" counts the trees made.
void BM_TreesOfOnePhaseMadeManyTimes(benchmark::State& state) {
    CaseFolder folder;
    WriteTreeFiles(folder, "<Phase filename=\"p.xml\"/>",
                   "<Shapes><Shape template_id=\"100\" id=\"1\"/></Shapes>");
    const size_t trees = Bytes(state) / 60;
    const auto treesMade = [trees] {
        Lumo::TShapeMgr shapes;
        if (!shapes.LoadTreeShapes("properties/tree_shapes.xml") ||
            !shapes.LoadTrees("properties/trees.xml")) {
            return size_t{0};
        }
        const Lumo::DataLoadScope levelStart;
        std::vector<std::unique_ptr<Lumo::tree>> made;
        for (size_t i = 0; i < trees; ++i) {
            if (Lumo::tree* grown = shapes.CreateTree("T")) {
                made.emplace_back(grown);
            }
        }
        return made.size();
    };
    const size_t made = treesMade();
    if (made == 0) {
        state.SkipWithError("no tree was made");
        return;
    }
    Measure(state, [&treesMade] { return treesMade() > 0; });
    state.counters["trees_made"] = static_cast<double>(made);
}

// The shape template file: templates by the thousand.
void BM_ShapeTemplatesManyTemplates(benchmark::State& state) {
    CaseFolder folder;
    folder.Write(
        "shapes.xml",
        "<TreeShapes><Tree id=\"T\"><Phase id=\"0\"><Leafs>" + Grown(Bytes(state), [](size_t i) {
            return "<TreeShape id=\"" + std::to_string(i % 5000) + "\" image_id=\"leaf\"/>";
        }) + "</Leafs></Phase></Tree></TreeShapes>");
    Measure(state, [] {
        Lumo::TShapeMgr shapes;
        return shapes.LoadTreeShapes("shapes.xml");
    });
}

// The image catalogue: entries of as many animations as one keeps.
void BM_ImageCatalogueManyEntries(benchmark::State& state) {
    CaseFolder folder;
    std::string anims;
    for (int i = 0; i < 40; ++i) {
        anims += "<Anim id=\"" + std::to_string(i) + "\" anim=\"1\" start=\"0\" end=\"3\"/>";
    }
    folder.Write("images.xml", "<Images>" + Grown(Bytes(state), [&anims](size_t i) {
                                   return "<Image image_id=\"i" + std::to_string(i) + "\">" +
                                          anims + "</Image>";
                               }) + "</Images>");
    static Lumo::MemoryImage picture;
    Measure(state, [] {
        Lumo::TImgMgr catalogue([](const std::string&) { return &picture; },
                                [](const Lumo::Image*) { return std::string(); });
        catalogue.SetErrorReport(nullptr);
        return catalogue.LoadFrom("images.xml");
    });
}

// Particle templates: templates of as many emitters as one may hold.
void BM_ParticleTemplatesOfManyEmitters(benchmark::State& state) {
    CaseFolder folder;
    std::string emitters;
    for (int i = 0; i < Lumo::TParticleSystemMgr::kMaxEmitters; ++i) {
        emitters += "<emitter partpersec=\"10\" lifemin=\"1\" lifemax=\"2\"/>";
    }
    folder.Write("particles.xml", "<root>" + Grown(Bytes(state), [&emitters](size_t i) {
                                      return "<particle_system name=\"s" + std::to_string(i) +
                                             "\" img=\"i\">" + emitters + "</particle_system>";
                                  }) + "</root>");
    Measure(state, [] {
        Lumo::TParticleSystemMgr effects([](const std::string&) { return nullptr; });
        effects.LoadTemplatesFrom("particles.xml");
        return effects.GetNumTemplates() > 0;
    });
}

// The text table: entries by the thousand, every one a known key.
void BM_TextTableManyEntries(benchmark::State& state) {
    CaseFolder folder;
    folder.Write("text.xml", "<Common>" + Grown(Bytes(state), [](size_t i) {
                                 return "<string id=\"IDS_BENCH_1\" text=\"t" + std::to_string(i) +
                                        "\"/>";
                             }) + "</Common>");
    Measure(state, [] {
        Lumo::TextMgr texts("text.xml");
        return texts.LoadTexts("text.xml");
    });
}

// Records nothing the profile sets.
class QuietOptions : public Lumo::PlayerOptions {
public:
    bool IsWidescreenAware() const override { return true; }
    void SetWidescreenAware(bool) override {}
    bool IsWindowed() const override { return true; }
    void ChangeWindowedMode(bool) override {}
    void ChangeScreenMode(bool, bool, bool) override {}
    double GetMusicVolume() const override { return 0.5; }
    void SetMusicVolume(double) override {}
    double GetSfxVolume() const override { return 0.5; }
    void SetSfxVolume(double) override {}
};

// The shop file and the player's file: a shop of many items (half the
// bytes) and a player's file unlocking and marking new every one of them.
void BM_PlayerFileUnlockingALargeShop(benchmark::State& state) {
    CaseFolder folder;
    const size_t half = Bytes(state) / 2;
    size_t items = 0;
    folder.Write("all.xml", "<root><map_shop><pages>" + Grown(half, [&items](size_t i) {
                                ++items;
                                return "<page type=\"" + std::to_string(i % 1000) +
                                       "\"><item img=\"m" + std::to_string(i) +
                                       "\" cost=\"1\"/></page>";
                            }) + "</pages></map_shop><game_shop/></root>");
    std::string names;
    for (size_t i = 0; names.size() < half / 2; ++i) {
        names += (i > 0 ? "," : "") + std::string("m") + std::to_string(i % items);
    }
    fs::create_directories("data");
    folder.Write("data/Bench.pfl", "<player><shop map=\"" + names +
                                       "\"/><added new_map_upgrade=\"" + names + "\"/></player>");
    Lumo::SetUserDataFolder(folder.Path() + "/data/");
    QuietOptions options;
    Lumo::TextMgr texts("text.xml");
    Measure(state, [&options] {
        Lumo::ConfigMgr config("all.xml");
        Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
        profile.Reset();
        profile.SetOptions(&options);
        const bool loaded = profile.Load(L"Bench");
        profile.Reset();
        profile.SetOptions(nullptr);
        return loaded;
    });
    Lumo::SetUserDataFolder("");
}

// The high-score table: as many rows as its file may hold bytes.
void BM_HighScoresFullFile(benchmark::State& state) {
    const std::string text = Grown(Bytes(state), [](size_t i) {
        return "player" + std::to_string(i) + " " + std::to_string(i) + "\n";
    });
    Measure(state, [&text] { return !Lumo::HighScores::Parse(text).empty(); });
}

// Settings files: values by the thousand.
void BM_SettingsFileManyValues(benchmark::State& state) {
    CaseFolder folder;
    std::string header;
    {
        std::vector<Lumo::Platform::SettingsFile::NamedValue> none;
        header = Lumo::Platform::SettingsFile::Serialize(none);
    }
    folder.Write("settings", header + Grown(Bytes(state), [](size_t i) {
                                 return "v" + std::to_string(i) + " dword=" + std::to_string(i) +
                                        "\n";
                             }));
    Measure(state, [] {
        Lumo::Platform::SettingsFile::Contents contents;
        return Lumo::Platform::SettingsFile::Load("settings", contents) ==
               Lumo::Platform::SettingsFile::LoadResult::Loaded;
    });
}

void FileSizes(benchmark::internal::Benchmark* b) {
    b->Arg(static_cast<int64_t>(kMegabyte))
        ->Arg(static_cast<int64_t>(8 * kMegabyte))
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

BENCHMARK(BM_XmlDocumentCrowdedElements)->Apply(FileSizes);
BENCHMARK(BM_XmlPullOneElementOfManyAttributes)->Apply(FileSizes);
BENCHMARK(BM_HierarchyFileSiblingShapes)->Apply(FileSizes);
BENCHMARK(BM_LevelsEventsNamingManyKinds)->Apply(FileSizes);
BENCHMARK(BM_LevelSceneTreesOverManyLevels)->Apply(FileSizes);
BENCHMARK(BM_TreeKindRepeatingALargePhase)->Apply(FileSizes);
BENCHMARK(BM_TreesOfOnePhaseMadeManyTimes)->Apply(FileSizes);
BENCHMARK(BM_ShapeTemplatesManyTemplates)->Apply(FileSizes);
BENCHMARK(BM_ImageCatalogueManyEntries)->Apply(FileSizes);
BENCHMARK(BM_ParticleTemplatesOfManyEmitters)->Apply(FileSizes);
BENCHMARK(BM_TextTableManyEntries)->Apply(FileSizes);
// The player's file may hold 4 MB, the high-score table 64 KB.
BENCHMARK(BM_PlayerFileUnlockingALargeShop)
    ->Arg(static_cast<int64_t>(kMegabyte / 2))
    ->Arg(static_cast<int64_t>(4 * kMegabyte))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_HighScoresFullFile)->Arg(8 * 1024)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsFileManyValues)->Apply(FileSizes);

}  // namespace

BENCHMARK_MAIN();
