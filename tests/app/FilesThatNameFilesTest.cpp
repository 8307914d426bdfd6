// Files that name other files, loaded through the application and the file
// layer: a file that names one picture or sound many times, each time under
// a spelling of its own (through links and "/proc/self/cwd", in any letter
// case, without the extension), reads that file once, decodes it once and
// asks the file system nothing more for each naming. Reading the named file
// once per naming took seconds to minutes and up to gigabytes, and walking
// the disk for each spelling a hundred calls a naming
// (tests/support/NamingTable.h).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "AppLoads.h"
#include "AppTestSupport.h"
#include "AudioTestSupport.h"
#include "NamingTable.h"
#include "PictureBytes.h"
#include "TempDir.h"
#include "assets/ResourceManager.h"
#include "data/DataLoad.h"
#include "ext/AnimationManager.h"
#include "ext/ReportError.h"
#include "ext/ResourceManager.h"
#include "render/ImageHandle.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"

namespace {

namespace fs = std::filesystem;

using LumoTest::LoadManifestGroup;
using LumoTest::SoundApp;
using LumoTest::WriteManifest;

// A picture whose pixels do not compress: its decode costs what its size says.
void WriteNoisyPicture(const fs::path& path, int width, int height) {
    fs::create_directories(path.parent_path());
    ImageLib::Image picture;
    ASSERT_TRUE(picture.Allocate(width, height));
    uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        picture.GetPixels()[i] = 0xFF000000u | (state >> 8);
    }
    ASSERT_TRUE(ImageLib::SavePng(path.string(), picture));
}

// What a load of group "G" paid from its meter, when it loaded.
struct GroupPaid {
    bool loaded = false;
    uint64_t pictures = 0;
    uint64_t fontStrips = 0;
    uint64_t samples = 0;
};

// Loads group "G" of the manifest in the working folder and reads its load's
// meter before the application goes.
template <typename App>
GroupPaid LoadManifestGroupPaying() {
    App app;
    Lumo::ResourceManager& manager = *app.mResourceManager;
    GroupPaid paid;
    if (!manager.ParseResourcesFile("manifest.xml"))
        return paid;
    manager.StartLoadResources("G");
    const std::shared_ptr<const Lumo::DataLoad> load = manager.GroupLoad();
    while (manager.LoadNextResource()) {
    }
    paid.loaded = load != nullptr && !manager.HadError();
    if (load != nullptr) {
        paid.pictures = load->MadeBytesPaid(Lumo::Made::Pictures);
        paid.fontStrips = load->MadeBytesPaid(Lumo::Made::FontStrips);
        paid.samples = load->MadeBytesPaid(Lumo::Made::Samples);
    }
    return paid;
}

const char kPicture[] = "pictures/garden_leaf_sheet.png";

// The animation files in the working folder, read by the extension layer's
// animation manager as the game reads them at start-up; answers whether it
// made the templates it should.
bool LoadAnimationFiles(size_t templates) {
    LumoTest::TestApp app;
    Lumo::Ext::SetReportingSilenced(true);
    return Lumo::Ext::ResourceManager::Instance().GetAnimationManager()->CountTemplates() ==
           templates;
}

class FilesThatNameFilesTest : public testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }

    LumoTest::TempDir mHome;
};

TEST_F(FilesThatNameFilesTest, TheManifestNamingAPicture) {
    LumoTest::ExpectNamingCostsFlat({"manifest naming a picture", 100,
                                     [](const fs::path& folder, int namings) {
                                         WriteNoisyPicture(folder / kPicture, 512, 512);
                                         std::string records;
                                         for (int i = 0; i < namings; ++i)
                                             records += "<Image id=\"I" + std::to_string(i) +
                                                        "\" path=\"" +
                                                        LumoTest::VariedSpelling(kPicture, i) +
                                                        "\"/>";
                                         WriteManifest(folder, records);
                                         return std::string(kPicture);
                                     },
                                     [](int) { return LoadManifestGroup<LumoTest::TestApp>(); }});
}

TEST_F(FilesThatNameFilesTest, TheManifestNamingASound) {
    // Five seconds of stereo sound: 860 KB once decoded. Each naming holds a
    // sound id, of which there are 256.
    LumoTest::TempDir encoded;
    const fs::path ogg = encoded / "tone.ogg";
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(LumoTest::SineTone(2, 44100, 5 * 44100, 440.0, 0.3), 2,
                                          44100, ogg));
    const std::string sound = "sounds/garden_rain_drops";
    LumoTest::ExpectNamingCostsFlat({"manifest naming a sound", 64,
                                     [&](const fs::path& folder, int namings) {
                                         fs::create_directories(folder / "sounds");
                                         fs::copy_file(ogg, folder / (sound + ".ogg"));
                                         std::string records;
                                         for (int i = 0; i < namings; ++i)
                                             records += "<Sound id=\"S" + std::to_string(i) +
                                                        "\" path=\"" +
                                                        LumoTest::VariedSpelling(sound, i) + "\"/>";
                                         WriteManifest(folder, records);
                                         return sound + ".ogg";
                                     },
                                     [](int) { return LoadManifestGroup<SoundApp>(); }});
}

TEST_F(FilesThatNameFilesTest, TheManifestNamingAPictureThroughLinks) {
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming a picture through links and /proc/self/cwd", 64,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / kPicture, 512, 512);
             LumoTest::LinkToItself(folder / "pictures");
             std::string records;
             for (int i = 0; i < namings; ++i)
                 records += "<Image id=\"I" + std::to_string(i) + "\" path=\"" +
                            LumoTest::LinkedSpelling("pictures", "garden_leaf_sheet.png", i, true) +
                            "\"/>";
             WriteManifest(folder, records);
             return std::string(kPicture);
         },
         [](int) { return LoadManifestGroup<LumoTest::TestApp>(); }});
}

// Without its extension a picture's name is looked for in six formats, each
// with its two alpha pictures: eighteen names, each in a letter case of its
// own, found in the listings the load has taken.
TEST_F(FilesThatNameFilesTest, TheManifestNamingAPictureInEveryLetterCaseWithoutItsExtension) {
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming a picture in every letter case without its extension", 250,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / kPicture, 64, 64);
             const std::string withoutExtension = "pictures/garden_leaf_sheet";
             std::string records;
             for (int i = 0; i < namings; ++i)
                 records += "<Image id=\"I" + std::to_string(i) + "\" path=\"" +
                            LumoTest::VariedCase(withoutExtension, i) + "\"/>";
             WriteManifest(folder, records);
             return std::string(kPicture);
         },
         [](int) { return LoadManifestGroup<LumoTest::TestApp>(); }});
}

// The variant keeps the records' pictures apart (each has its own), not what
// they read: one decode, and a copy of it paid for each record after the
// first.
TEST_F(FilesThatNameFilesTest, TheManifestNamingAPictureInManyVariants) {
    const auto [small, large] = LumoTest::ExpectNamingCostsFlat(
        {"manifest naming a picture in many variants", 100,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / kPicture, 64, 64);
             std::string records;
             for (int i = 0; i < namings; ++i)
                 records += "<Image id=\"I" + std::to_string(i) + "\" path=\"" + kPicture +
                            "\" variant=\"v" + std::to_string(i) + "\"/>";
             WriteManifest(folder, records);
             return std::string(kPicture);
         },
         [](int namings) {
             LumoTest::TestApp app;
             Lumo::ResourceManager& manager = *app.mResourceManager;
             if (!manager.ParseResourcesFile("manifest.xml") || !manager.LoadResources("G"))
                 return false;
             // Each variant has a picture of its own.
             const Lumo::ImageHandle first = manager.GetImageRef("I0");
             const Lumo::ImageHandle last = manager.GetImageRef("I" + std::to_string(namings - 1));
             return first.GetImage() != nullptr && last.GetImage() != nullptr &&
                    first.GetImage() != last.GetImage();
         }});
    EXPECT_EQ(small.decodes, 1u);
    EXPECT_EQ(large.decodes, 1u);
    // Each variant more pays for its copy of the picture.
    EXPECT_EQ(large.bytesPaid - small.bytesPaid, uint64_t{3 * 100} * 64 * 64 * 4);
}

TEST_F(FilesThatNameFilesTest, TheManifestNamingASoundThroughLinks) {
    LumoTest::TempDir encoded;
    const fs::path ogg = encoded / "tone.ogg";
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(LumoTest::SineTone(2, 44100, 5 * 44100, 440.0, 0.3), 2,
                                          44100, ogg));
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming a sound through links and /proc/self/cwd", 64,
         [&](const fs::path& folder, int namings) {
             LumoTest::LinkToItself(folder / "sounds");
             fs::copy_file(ogg, folder / "sounds/garden_rain_drops.ogg");
             std::string records;
             for (int i = 0; i < namings; ++i)
                 records += "<Sound id=\"S" + std::to_string(i) + "\" path=\"" +
                            LumoTest::LinkedSpelling("sounds", "garden_rain_drops", i, true) +
                            "\"/>";
             WriteManifest(folder, records);
             return std::string("sounds/garden_rain_drops.ogg");
         },
         [](int) { return LoadManifestGroup<SoundApp>(); }});
}

// Pictures of their own, each given its alpha by one alpha picture: each
// naming reads its own picture (a look at it, an open and a decode).
TEST_F(FilesThatNameFilesTest, TheManifestNamingAnAlphaPicture) {
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming an alpha picture", 100,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / kPicture, 128, 128);
             std::string records;
             for (int i = 0; i < namings; ++i) {
                 const std::string own = "own/leaf" + std::to_string(i) + ".png";
                 fs::create_directories(folder / "own");
                 fs::copy_file(folder / kPicture, folder / own);
                 records += "<Image id=\"I" + std::to_string(i) + "\" path=\"" + own +
                            "\" alphaimage=\"" + LumoTest::VariedSpelling(kPicture, i) + "\"/>";
             }
             WriteManifest(folder, records);
             return std::string(kPicture);
         },
         [](int) { return LoadManifestGroup<LumoTest::TestApp>(); }, std::chrono::seconds(2),
         size_t{64} << 20, 2, 1});
}

// Each font record has a picture of its own: the first reads the file, the
// others copy it.
TEST_F(FilesThatNameFilesTest, TheManifestNamingAFontPicture) {
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming a font picture", 100,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / "data/fonts" / kPicture, 256, 32);
             LumoTest::WriteFile(folder / "data/fonts/widths.txt", "4 24\nA 20\nB 30\n");
             std::string records;
             for (int i = 0; i < namings; ++i)
                 records += "<Font id=\"F" + std::to_string(i) + "\" image=\"" +
                            LumoTest::VariedSpelling(std::string("data/fonts/") + kPicture, i) +
                            "\" path=\"data/fonts/widths.txt\"/>";
             WriteManifest(folder, records);
             return std::string("data/fonts/") + kPicture;
         },
         [](int) { return LoadManifestGroup<LumoTest::TestApp>(); }});
}

// The older font form: a picture and a file of glyph widths, here long.
TEST_F(FilesThatNameFilesTest, TheManifestNamingAFontsWidthsFile) {
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming a font's widths file", 100,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / "data/fonts/strip.png", 256, 32);
             std::string widths = "4 24\n";
             for (int i = 0; i < 50000; ++i)
                 widths += "A 0\n";
             LumoTest::WriteFile(folder / "data/fonts/glyph_widths.txt", widths + "B 30\n");
             std::string records;
             for (int i = 0; i < namings; ++i)
                 records += "<Font id=\"F" + std::to_string(i) +
                            "\" image=\"data/fonts/strip.png\" path=\"" +
                            LumoTest::VariedSpelling("data/fonts/glyph_widths.txt", i) + "\"/>";
             WriteManifest(folder, records);
             return std::string("data/fonts/glyph_widths.txt");
         },
         [](int) { return LoadManifestGroup<LumoTest::TestApp>(); }});
}

TEST_F(FilesThatNameFilesTest, TheManifestNamingAFontDescriptor) {
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming a font descriptor", 250,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / "data/fonts/glyphs.png", 256, 32);
             LumoTest::WriteFile(folder / "data/fonts/garden_font.txt",
                                 "CreateLayer Main;\nLayerSetImage Main 'glyphs.png';\n");
             std::string records;
             for (int i = 0; i < namings; ++i)
                 records += "<Font id=\"F" + std::to_string(i) + "\" path=\"" +
                            LumoTest::VariedSpelling("data/fonts/garden_font.txt", i) + "\"/>";
             WriteManifest(folder, records);
             return std::string("data/fonts/garden_font.txt");
         },
         [](int) { return LoadManifestGroup<LumoTest::TestApp>(); }});
}

TEST_F(FilesThatNameFilesTest, TheManifestNamingAFontDescriptorThroughLinks) {
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming a font descriptor through links and /proc/self/cwd", 64,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / "data/fonts/glyphs.png", 256, 32);
             LumoTest::LinkToItself(folder / "data/fonts");
             LumoTest::WriteFile(folder / "data/fonts/garden_font.txt",
                                 "CreateLayer Main;\nLayerSetImage Main 'glyphs.png';\n");
             std::string records;
             for (int i = 0; i < namings; ++i)
                 records += "<Font id=\"F" + std::to_string(i) + "\" path=\"" +
                            LumoTest::LinkedSpelling("data/fonts", "garden_font.txt", i, true) +
                            "\"/>";
             WriteManifest(folder, records);
             return std::string("data/fonts/garden_font.txt");
         },
         [](int) { return LoadManifestGroup<LumoTest::TestApp>(); }});
}

TEST_F(FilesThatNameFilesTest, AnAnimationFileNamingAPicture) {
    LumoTest::ExpectNamingCostsFlat(
        {"animation file naming a picture", 250,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / "data" / kPicture, 256, 256);
             std::string animations = "<animations>";
             for (int i = 0; i < namings; ++i) {
                 const std::string id = std::to_string(i);
                 animations += "<animation name=\"A" + id + "\"><imageset name=\"S" + id +
                               "\"><texture location=\"" +
                               LumoTest::VariedSpelling(std::string("data/") + kPicture, i) +
                               "\"><image name=\"f\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/>"
                               "</texture></imageset><frame image=\"f\"/></animation>";
             }
             LumoTest::WriteFile(folder / "data/animations/leaves.xml",
                                 animations + "</animations>");
             return std::string("data/") + kPicture;
         },
         [](int namings) { return LoadAnimationFiles(size_t(namings)); }});
}

TEST_F(FilesThatNameFilesTest, AnImageSetNamingAPicture) {
    LumoTest::ExpectNamingCostsFlat(
        {"image set naming a picture", 250,
         [](const fs::path& folder, int namings) {
             // The picture's size lies past 1 MB of text: each read of it
             // reads the text.
             const std::string text(1 << 20, 't');
             LumoTest::WriteFile(folder / "data" / kPicture,
                                 LumoTest::PngWithChunksBeforeItsPixels(LumoTest::PngChunk(
                                     "tEXt", text, static_cast<uint32_t>(text.size()))));
             // Half the locations leave the extension out: the picture is
             // then searched among the known formats, each a failed open
             // before the right one, and the load remembers what it found.
             const std::string withExtension = std::string("data/") + kPicture;
             const std::string withoutExtension =
                 withExtension.substr(0, withExtension.size() - std::string(".png").size());
             std::string textures;
             for (int i = 0; i < namings; ++i) {
                 const std::string id = std::to_string(i);
                 const std::string location =
                     LumoTest::VariedSpelling(i % 4 < 2 ? withExtension : withoutExtension, i);
                 // Listed and grid textures both read the picture's size.
                 textures += i % 2 == 0 ? "<texture location=\"" + location + "\"><image name=\"f" +
                                              id + "\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></texture>"
                                        : "<texture location=\"" + location +
                                              "\" format=\"plain\" prefix=\"g" + id +
                                              "_\" rows=\"1\" cols=\"1\"/>";
             }
             LumoTest::WriteFile(folder / "data/animations/set.xml",
                                 "<animation name=\"A\"><imageset name=\"S\">" + textures +
                                     "</imageset><frame image=\"f0\"/></animation>");
             return std::string("data/") + kPicture;
         },
         [](int) { return LoadAnimationFiles(1); }});
}

TEST_F(FilesThatNameFilesTest, AFontDescriptorNamingAPicture) {
    LumoTest::ExpectNamingCostsFlat(
        {"font descriptor naming a picture", 250,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / "data/fonts" / kPicture, 512, 64);
             // A descriptor holds at most 256 layers: the layers are set
             // again and again, as each picture set stays shared while the
             // descriptor loads.
             std::string descriptor;
             for (int i = 0; i < 64; ++i)
                 descriptor += "CreateLayer L" + std::to_string(i) + ";\n";
             for (int i = 0; i < namings; ++i) {
                 const std::string layer = "L" + std::to_string(i % 64);
                 // A backslash in a descriptor's string escapes the next character.
                 std::string spelling;
                 for (char c : LumoTest::VariedSpelling(kPicture, i))
                     spelling += c == '\\' ? std::string("\\\\") : std::string(1, c);
                 descriptor += "LayerSetImage " + layer + " '" + spelling + "';\n";
             }
             LumoTest::WriteFile(folder / "data/fonts/garden.txt", descriptor);
             return std::string("data/fonts/") + kPicture;
         },
         [](int) { return LumoTest::LoadFontDescriptor("data/fonts/garden.txt"); }});
}

// Font records naming one descriptor whose layer is drawn for another point
// size: the descriptor and its picture are read once, its strip is scaled
// once, and each record's copy of the strip is paid from the group's load.
TEST_F(FilesThatNameFilesTest, TheManifestNamingAScaledFontLayer) {
    // Two glyphs of 32 x 32 drawn for 10 points, in a font of 20: a strip of
    // 128 x 64 pixels.
    constexpr uint64_t kStripBytes = 128 * 64 * 4;
    constexpr uint64_t kPictureBytes = 64 * 32 * 4;
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming a scaled font layer", 100,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / "data/fonts/glyphs.png", 64, 32);
             LumoTest::WriteFile(folder / "data/fonts/scaled_font.txt",
                                 "SetDefaultPointSize 20; CreateLayer Main;"
                                 "LayerSetImage Main 'glyphs.png'; LayerSetPointSize Main 10;"
                                 "LayerSetImageMap Main ('A' 'B') ((0 0 32 32) (32 0 32 32));");
             std::string records;
             for (int i = 0; i < namings; ++i)
                 records += "<Font id=\"F" + std::to_string(i) + "\" path=\"" +
                            LumoTest::VariedSpelling("data/fonts/scaled_font.txt", i) + "\"/>";
             WriteManifest(folder, records);
             return std::string("data/fonts/scaled_font.txt");
         },
         [](int namings) {
             const GroupPaid paid = LoadManifestGroupPaying<LumoTest::TestApp>();
             // One decode of the picture, one strip made, one copy a record.
             return paid.loaded && paid.pictures == kPictureBytes &&
                    paid.fontStrips == uint64_t(namings + 1) * kStripBytes && paid.samples == 0;
         }});
}

// Sound records each naming a file of its own: every file is decoded once,
// and the group's load pays for all their samples together.
TEST_F(FilesThatNameFilesTest, TheManifestNamingManyDistinctSounds) {
    // A tenth of a second of mono sound at 22,050 Hz: 4,410 bytes decoded.
    constexpr uint64_t kSoundBytes = 2205 * 2;
    LumoTest::TempDir encoded;
    const fs::path ogg = encoded / "tone.ogg";
    ASSERT_TRUE(
        LumoTest::EncodeOggVorbis(LumoTest::SineTone(1, 22050, 2205, 440.0, 0.3), 1, 22050, ogg));
    LumoTest::ExpectNamingCostsFlat(
        {"manifest naming many distinct sounds", 50,
         [&](const fs::path& folder, int namings) {
             fs::create_directories(folder / "sounds");
             std::string records;
             for (int i = 0; i < namings; ++i) {
                 const std::string sound = "sounds/garden_drop_" + std::to_string(i);
                 fs::copy_file(ogg, folder / (sound + ".ogg"));
                 records += "<Sound id=\"S" + std::to_string(i) + "\" path=\"" + sound + "\"/>";
             }
             WriteManifest(folder, records);
             return std::string("sounds/garden_drop_0.ogg");
         },
         [](int namings) {
             const GroupPaid paid = LoadManifestGroupPaying<SoundApp>();
             return paid.loaded && paid.samples == uint64_t(namings) * kSoundBytes &&
                    paid.pictures == 0;
         },
         std::chrono::seconds(2), size_t{64} << 20,
         // Each record's own file: its status and its open, and its decode.
         2, 1});
}

// A picture's name without its extension, in a letter case of its own on
// every line: eighteen names to look for each time.
TEST_F(FilesThatNameFilesTest, AFontDescriptorNamingAPictureInEveryLetterCaseWithoutItsExtension) {
    LumoTest::ExpectNamingCostsFlat(
        {"font descriptor naming a picture in every letter case without its extension", 250,
         [](const fs::path& folder, int namings) {
             WriteNoisyPicture(folder / "data/fonts" / kPicture, 512, 64);
             std::string descriptor;
             for (int i = 0; i < 64; ++i)
                 descriptor += "CreateLayer L" + std::to_string(i) + ";\n";
             for (int i = 0; i < namings; ++i)
                 descriptor += "LayerSetImage L" + std::to_string(i % 64) + " '" +
                               LumoTest::VariedCase("pictures/garden_leaf_sheet", i) + "';\n";
             LumoTest::WriteFile(folder / "data/fonts/garden.txt", descriptor);
             return std::string("data/fonts/") + kPicture;
         },
         [](int) { return LumoTest::LoadFontDescriptor("data/fonts/garden.txt"); }});
}

}  // namespace
