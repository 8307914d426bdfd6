#pragma once

#include <string>

#include "OutputFolder.h"
#include "Recipes.h"

namespace SampleData {

// properties/mapcomix.xml and the pages of every level's page comic,
// "data/i18n/<name>_<n>.png" (GardenComics.cpp).
bool MakeGardenComics(OutputFolder& output, const RecipeBook& recipes, std::string& error);

}  // namespace SampleData
