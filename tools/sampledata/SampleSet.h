#pragma once

#include <map>
#include <string>

#include "CatalogNames.h"
#include "ManifestWriter.h"
#include "OutputFolder.h"
#include "PictureTable.h"
#include "Recipes.h"

namespace SampleData {

// The whole sample data set: reads the generator's inputs and writes the
// pictures, fonts, sounds, music, the garden levels and finally the manifest.
class SampleSet {
public:
    SampleSet(std::string inputFolder, std::string outputFolder);

    // Also writes pages of thumbnails of every picture to <prefix>_<n>.png.
    void SetContactSheet(const std::string& prefix) { mContactSheet = prefix; }

    bool Generate();
    const std::string& Error() const { return mError; }
    std::string Summary() const;

private:
    bool Fail(const std::string& text);
    bool MakePictures();
    bool MakeFonts();
    bool MakeSounds();
    bool MakeMusic();
    // Draws one picture (all frames of a strip) and encodes it as PNG.
    Canvas DrawPicture(const CatalogEntry& entry, const PictureRule& rule) const;

    std::string mInput;
    OutputFolder mOutput;
    CatalogNames mNames;
    PictureTable mPictures;
    RecipeBook mRecipes;
    std::map<std::string, ImageLayout> mLayouts;
    std::string mContactSheet;
    std::string mError;
};

}  // namespace SampleData
