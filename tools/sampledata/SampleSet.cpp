/*
 * Drives one full generation run. The constructor fills a single recipe book from every recipe
 * group, and Generate loads the names catalogue and the picture table, then calls each maker in a
 * fixed order, stopping at the first one that fails. Pictures are drawn from recipes into frame
 * strips. Fonts and sounds come from small whitespace tables keyed by catalogue name, and music
 * comes from its own table. The garden, text, shop, map, menu and HUD makers follow. Every failure
 * goes through Fail, which keeps only the first message. The manifest is written last because it
 * needs the layouts that MakePictures records.
 */
#include "SampleSet.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "Animations.h"
#include "ContactSheet.h"
#include "FontMaker.h"
#include "GameTexts.h"
#include "GameWindowLayouts.h"
#include "Garden.h"
#include "GardenComics.h"
#include "GardenShopLayouts.h"
#include "GardenShops.h"
#include "GardenTrees.h"
#include "LogoCards.h"
#include "MainMenuData.h"
#include "Music.h"
#include "Synth.h"

namespace SampleData {

namespace {

// Lines "<name> <word> key=value..." of a simple input table; '#' comments.
struct TableLine {
    // name is the first word of a line and is matched against catalogue entry names; word is the
    // second word and stays empty when a line holds only a name.
    std::string name, word;
    // Filled by ParseOptions from whatever follows the first two words.
    std::map<std::string, std::string> options;
};

// Appends one TableLine per non-blank line to out. It returns false only when the file cannot be
// opened, never because a line is malformed.
bool ReadTable(const std::string& path, std::vector<TableLine>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string text;
    while (std::getline(in, text)) {
        // Everything from the first '#' onwards is cut, so a value can never contain '#'. For
        // example, "thud noise # soft" becomes "thud noise ".
        const size_t hash = text.find('#');
        if (hash != std::string::npos) {
            text.resize(hash);
        }
        std::istringstream words(text);
        TableLine line;
        // Lines that are empty or all spaces after the cut are skipped rather than stored with an
        // empty name.
        if (!(words >> line.name)) {
            continue;
        }
        words >> line.word;
        ParseOptions(words, line.options);
        out.push_back(std::move(line));
    }
    return true;
}

}  // namespace

SampleSet::SampleSet(std::string inputFolder, std::string outputFolder)
    : mInput(std::move(inputFolder)), mOutput(std::move(outputFolder)) {
    // The book must be complete before any drawing, because MakePictures checks recipe names
    // against it and DrawPicture looks recipes up with at().
    AddInterfaceRecipes(mRecipes);
    AddNatureRecipes(mRecipes);
    AddSceneRecipes(mRecipes);
    AddDeviceRecipes(mRecipes);
    AddCreatureRecipes(mRecipes);
    AddGaugeRecipes(mRecipes);
    AddTreeRecipes(mRecipes);
    AddLoadingRecipes(mRecipes);
    AddMapPlotRecipes(mRecipes);
    AddMapSceneryRecipes(mRecipes);
    AddMenuRecipes(mRecipes);
    AddShopRecipes(mRecipes);
    AddHudRecipes(mRecipes);
    AddHintRecipes(mRecipes);
    AddWindowFrameRecipes(mRecipes);
}

// Only the first message is kept, so the reported error is the earliest cause. It always returns
// false, so callers can write return Fail(...).
bool SampleSet::Fail(const std::string& text) {
    if (mError.empty()) {
        mError = text;
    }
    return false;
}

// Resource count comes from the catalogue; the file counts and the root come from the output
// folder.
std::string SampleSet::Summary() const {
    return std::to_string(mNames.Entries().size()) + " resources; " +
           std::to_string(mOutput.FilesWritten()) + " files written, " +
           std::to_string(mOutput.FilesUnchanged()) + " unchanged, in " + mOutput.Root();
}

// The four internal makers in the first group report through Fail themselves, so their failure
// returns plain false here. Every later step fills the shared error string and gets a prefix
// naming the step.
bool SampleSet::Generate() {
    if (!mNames.Load(mInput + "/catalog/names.txt")) {
        return Fail("catalog/names.txt: " + mNames.Error());
    }
    if (!mPictures.Load(mInput + "/art/pictures.txt")) {
        return Fail(mPictures.Error());
    }
    // Short-circuit evaluation means a failing maker keeps every maker after it from running.
    if (!MakePictures() || !MakeFonts() || !MakeSounds() || !MakeMusic()) {
        return false;
    }
    std::string error;
    if (!MakeAnimations(mOutput, error)) {
        return Fail("writing animations: " + error);
    }
    if (!MakeGardenKinds(mOutput, error) || !MakeGardenLevels(mOutput, error) ||
        !MakeGardenScenes(mOutput, error) || !MakeGardenParticles(mOutput, error) ||
        !MakeGardenImages(mOutput, mNames, mPictures, error) ||
        !MakeGardenFallingScenes(mOutput, error) || !MakeGardenBushes(mOutput, error) ||
        !MakeGardenBeds(mInput, mPictures, mOutput, error)) {
        return Fail("writing the garden levels: " + error);
    }
    // The grown trees are kept so the optional preview can draw them once they are written.
    std::vector<GrownTree> trees;
    if (!MakeGardenTrees(mOutput, mNames, mPictures, trees, error)) {
        return Fail("writing the trees: " + error);
    }
    if (!mContactSheet.empty() &&
        !WriteTreePreview(mContactSheet + "_tree", trees, mPictures, [&](const std::string& name) {
            const CatalogEntry& entry = mNames.Entries()[mNames.Find(name)];
            return DrawPicture(entry, *mPictures.Match(name));
        })) {
        return Fail("cannot write the tree pictures " + mContactSheet + "_tree_*.png");
    }
    if (!MakeGameTexts(mInput, mOutput, error)) {
        return Fail("writing the game texts: " + error);
    }
    if (!MakeLogoCards(mOutput, mRecipes, error)) {
        return Fail("drawing the logo cards: " + error);
    }
    if (!MakeGardenShops(mInput, mOutput, error)) {
        return Fail("writing the shops: " + error);
    }
    if (!MakeShopLayouts(mOutput, error)) {
        return Fail("writing the shop layouts: " + error);
    }
    if (!MakeOptionsLayout(mOutput, error)) {
        return Fail("writing the options layout: " + error);
    }
    if (!MakeGardenMap(mOutput, error) || !MakeGardenComics(mOutput, mRecipes, error)) {
        return Fail("writing the map: " + error);
    }
    if (!MakeMainMenu(mOutput, mRecipes, error)) {
        return Fail("writing the main menu: " + error);
    }
    if (!MakeGardenHud(mOutput, error)) {
        return Fail("writing the HUD: " + error);
    }
    // The manifest lists the catalogue entries together with the frame layouts that MakePictures
    // stored in mLayouts.
    if (!mOutput.Write("properties/resources.xml", WriteManifest(mNames, mLayouts))) {
        return Fail(mOutput.Error());
    }
    return true;
}

// Draws rule.frames cells side by side into one strip. Every frame gets the same seed, hashed from
// the entry name, so output repeats across runs and frames differ only through args.frame. For
// example, 4 frames of 32x32 give a 128x32 strip with frame 2 at x=64.
Canvas SampleSet::DrawPicture(const CatalogEntry& entry, const PictureRule& rule) const {
    const int cellWidth = rule.width, height = rule.height;
    Canvas strip(cellWidth * rule.frames, height);
    // at() throws on an unknown recipe; MakePictures rejects such rules before any drawing starts.
    const Recipe& recipe = mRecipes.at(rule.recipe);
    for (int frame = 0; frame < rule.frames; ++frame) {
        RecipeArgs args;
        args.name = entry.name;
        args.options = rule.options;
        args.frame = frame;
        args.frames = rule.frames;
        args.seed = HashName(entry.name);
        Canvas cell(cellWidth, height);
        recipe(cell, args);
        strip.Draw(cell, frame * cellWidth, 0);
    }
    return strip;
}

// A first pass on this thread validates every image entry and records its layout. Only after that
// are pictures drawn in parallel, so the workers never touch mLayouts or Fail.
bool SampleSet::MakePictures() {
    std::vector<std::pair<const CatalogEntry*, const PictureRule*>> jobs;
    for (const CatalogEntry& entry : mNames.Entries()) {
        if (entry.kind != "image") {
            continue;
        }
        const PictureRule* rule = mPictures.Match(entry.name);
        if (rule == nullptr) {
            return Fail("no picture recipe matches " + entry.name);
        }
        if (mRecipes.count(rule->recipe) == 0) {
            return Fail("art/pictures.txt line " + std::to_string(rule->line) +
                        ": unknown recipe " + rule->recipe);
        }
        // Only multi-frame pictures get a layout. Frames become columns, anim defaults to "loop"
        // and the delay defaults to 100. A non-numeric delay reads as 0 through atoi.
        if (rule->frames > 1) {
            ImageLayout layout;
            layout.cols = rule->frames;
            const auto anim = rule->options.find("anim");
            layout.anim = anim == rule->options.end() ? "loop" : anim->second;
            const auto delay = rule->options.find("delay");
            layout.frameDelay =
                delay == rule->options.end() ? 100 : std::atoi(delay->second.c_str());
            mLayouts[entry.name] = layout;
        }
        // These are pointers into mNames and mPictures, which nothing changes while the workers
        // run.
        jobs.emplace_back(&entry, rule);
    }
    // Pictures are independent, so they are drawn on several threads; each
    // one's bytes depend only on its own recipe, never on the order.
    std::unique_ptr<ContactSheet> sheet;
    if (!mContactSheet.empty()) {
        sheet = std::make_unique<ContactSheet>(jobs.size());
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    // Uses between one and four threads. hardware_concurrency may report 0, and max turns that
    // into 1.
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // Each worker claims the next unclaimed index from the shared counter, so every job is
            // drawn exactly once. After any failure, workers stop claiming new jobs, but jobs
            // already under way still finish.
            for (size_t i = next++; i < jobs.size() && !failed; i = next++) {
                const Canvas picture = DrawPicture(*jobs[i].first, *jobs[i].second);
                if (sheet) {
                    // The sheet receives the job index, so thumbnail order follows the catalogue
                    // whichever thread finishes first.
                    sheet->Add(i, jobs[i].first->name, picture);
                }
                const std::string png =
                    EncodePng(picture.ToArgb(), picture.Width(), picture.Height());
                // An empty PNG counts as a failure just like a failed write.
                if (png.empty() || !mOutput.Write(ResourcePath(*jobs[i].first), png)) {
                    failed = true;
                }
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    if (failed) {
        return Fail("writing pictures: " + mOutput.Error());
    }
    // The contact sheet is written only after every picture has succeeded.
    if (sheet && !sheet->Write(mContactSheet)) {
        return Fail("cannot write the contact sheet " + mContactSheet);
    }
    return true;
}

// Every catalogue font needs a fonts.txt line. Its word is the face file, and size and outline
// come from the options.
bool SampleSet::MakeFonts() {
    std::vector<TableLine> lines;
    std::string error;
    if (!ReadTable(mInput + "/fonts/fonts.txt", lines, error)) {
        return Fail(error);
    }
    for (const CatalogEntry& entry : mNames.Entries()) {
        if (entry.kind != "font") {
            continue;
        }
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const TableLine& l) { return l.name == entry.name; });
        if (line == lines.end()) {
            return Fail("fonts/fonts.txt has no line for " + entry.name);
        }
        FontStyle style;
        style.faceFile = line->word;
        // operator[] inserts an empty value for a missing option, and atoi reads that as 0.
        style.size = std::atoi(line->options["size"].c_str());
        style.outline = std::atoi(line->options["outline"].c_str());
        const std::string path = ResourcePath(entry);
        // Splits the resource path into folder and bare name, dropping four characters of
        // extension. For example, "data/fonts/big.txt" (18 chars, folder 10) gives file =
        // substr(11, 3) = "big".
        const std::string folder = path.substr(0, path.rfind('/'));
        const std::string file = path.substr(folder.size() + 1, path.size() - folder.size() - 5);
        // A size of zero or less fails before any drawing. "bad size" appears only when no maker
        // filled the error string.
        if (style.size <= 0 || !MakeBitmapFont(mOutput, folder, file, style, error)) {
            return Fail(entry.name + ": " + (error.empty() ? "bad size" : error));
        }
    }
    return true;
}

bool SampleSet::MakeSounds() {
    std::vector<TableLine> lines;
    std::string error;
    if (!ReadTable(mInput + "/audio/sounds.txt", lines, error)) {
        return Fail(error);
    }
    for (const CatalogEntry& entry : mNames.Entries()) {
        if (entry.kind != "sound") {
            continue;
        }
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const TableLine& l) { return l.name == entry.name; });
        if (line == lines.end()) {
            return Fail("audio/sounds.txt has no line for " + entry.name);
        }
        // Seeded by the entry-name hash, so each sound is the same on every run. The line's word
        // selects the effect kind.
        const AudioBuffer sound = SynthesizeEffect(line->word, line->options, HashName(entry.name));
        // An empty sample buffer is taken to mean the effect kind was not recognised.
        if (sound.samples.empty()) {
            return Fail("audio/sounds.txt: unknown sound kind " + line->word);
        }
        if (!mOutput.Write(ResourcePath(entry), EncodeWav(sound))) {
            return Fail(mOutput.Error());
        }
    }
    return true;
}

bool SampleSet::MakeMusic() {
    std::vector<TableLine> lines;
    std::string error;
    if (!ReadTable(mInput + "/audio/music.txt", lines, error)) {
        return Fail(error);
    }
    // Every table line is checked and later made into a track, whether or not the catalogue names
    // it.
    for (const TableLine& line : lines) {
        if (line.word != "loop" && line.word != "jingle") {
            return Fail("audio/music.txt: " + line.name + " must be a loop or a jingle");
        }
    }
    // Tracks are composed and encoded on parallel threads, each taking the
    // next track; no more threads than cores (and at most four), since a
    // track being made holds some 80 MB of samples.
    std::vector<std::string> encoded(lines.size());
    std::atomic<size_t> next{0};
    // The thread count is the smallest of the line count, the core count (at least 1) and 4. For
    // example, 3 lines on 8 cores give 3 threads; an empty table starts none.
    const size_t threads =
        std::min<size_t>({lines.size(), std::max(1u, std::thread::hardware_concurrency()), 4});
    std::vector<std::thread> workers;
    for (size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // Each index is claimed once, and a worker writes only encoded[i].
            for (size_t i = next++; i < lines.size(); i = next++) {
                std::map<std::string, std::string> options = lines[i].options;
                // The word decides the loop option and overrides any loop option given on the
                // line: a jingle gets "0", a loop gets "1".
                options["loop"] = lines[i].word == "jingle" ? "0" : "1";
                encoded[i] = EncodeOggVorbis(ComposeTrack(options));
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    // Results are checked and written in table order after every thread has joined, so the first
    // failing track in the table is the one reported.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (encoded[i].empty()) {
            return Fail("encoding music " + lines[i].name + " failed");
        }
        if (!mOutput.Write("data/music/" + lines[i].name + ".ogg", encoded[i])) {
            return Fail(mOutput.Error());
        }
    }
    return true;
}

}  // namespace SampleData
