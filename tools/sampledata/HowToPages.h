#pragma once

#include <string>
#include <vector>

#include "Canvas.h"
#include "Recipes.h"

namespace SampleData {

// The how-to window's pages data/i18n/howto_1.png .. howto_4.png: a title,
// a small drawing of what to do and a line or two saying it. They are drawn
// in the size the window shows them (its view in properties/howto.xml), an
// upright page that keeps clear of the main menu's wheel of buttons.
constexpr int kHowToPageWidth = 248;
constexpr int kHowToPageHeight = 204;

// The pages in order; empty with error set when a font is missing.
std::vector<Canvas> DrawHowToPages(const RecipeBook& recipes, std::string& error);

}  // namespace SampleData
