#pragma once

#include <string>

#include "OutputFolder.h"
#include "Recipes.h"

namespace SampleData {

// The main menu's files: properties/mainmenu.xml (the wheel's six buttons,
// the player button, the star's spot and two scene animations), the layouts
// of its four windows (chplayer.xml, credits.xml, howto.xml, scores.xml) and
// the how-to pages data/i18n/howto_1.png .. howto_4.png.
bool MakeMainMenu(OutputFolder& output, const RecipeBook& recipes, std::string& error);

}  // namespace SampleData
