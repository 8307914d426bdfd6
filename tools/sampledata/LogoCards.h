#pragma once

#include <string>

#include "OutputFolder.h"
#include "Recipes.h"

namespace SampleData {

// The pictures the game shows one after another before anything else,
// data/logo/1.png (the studio) and data/logo/2.png (the game's title), each
// filling the 800 x 600 screen.
bool MakeLogoCards(OutputFolder& output, const RecipeBook& recipes, std::string& error);

}  // namespace SampleData
