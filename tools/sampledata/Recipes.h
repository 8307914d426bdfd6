#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Shapes.h"

namespace SampleData {

// What a recipe knows of the picture it draws: the resource name, its options
// from the picture table, and which frame of a strip it is drawing.
struct RecipeArgs {
    std::string name;
    std::map<std::string, std::string> options;
    int frame = 0;
    int frames = 1;
    uint32_t seed = 0;  // from the name, so every picture differs but reruns agree

    std::string Text(const std::string& key, const std::string& fallback = "") const;
    float Number(const std::string& key, float fallback) const;
    Rgba Colour(const std::string& key, const Rgba& fallback) const;  // "rrggbb"
    // The number at the end of the name ("tree_03_big" -> 3), or fallback.
    int NameNumber(int fallback = 0) const;
    // Every number in the name, in order ("apple_trunk_3_1" -> 3, 1).
    std::vector<int> NameNumbers() const;
    bool NameHas(const std::string& part) const { return name.find(part) != std::string::npos; }
    // The phase of this cel within its strip, 0..1.
    float Phase() const { return static_cast<float>(frame) / static_cast<float>(frames > 1 ? frames : 1); }
};

// Draws one picture (or one frame of a strip) into a canvas of its size.
using Recipe = std::function<void(Canvas&, const RecipeArgs&)>;
using RecipeBook = std::map<std::string, Recipe>;

// With the option weather=1 a two-cel strip is fair weather in cel 0 and
// rainy in cel 1; WashForRain greys a rainy cel.
bool IsRainyFrame(const RecipeArgs& a);
void WashForRain(Canvas& c);

void AddInterfaceRecipes(RecipeBook& book);  // buttons, panels, cursors, icons, digits, text
void AddNatureRecipes(RecipeBook& book);     // fruit, leaves, flowers, tree parts, clouds
void AddSceneRecipes(RecipeBook& book);      // backgrounds, landscapes, garden items
void AddCreatureRecipes(RecipeBook& book);   // pests, birds, faces
void AddGaugeRecipes(RecipeBook& book);      // climate gauges, manure glow, falling leaves
void AddTreeRecipes(RecipeBook& book);       // the growing trees' parts
void AddLoadingRecipes(RecipeBook& book);    // the loading screen's sweep and ground
void AddMapPlotRecipes(RecipeBook& book);    // the map's land plots
void AddMapSceneryRecipes(RecipeBook& book); // the map's ground, edges and fixed items
// The main menu's gardener, dog, grass and window backdrop (needs "face").
void AddMenuRecipes(RecipeBook& book);
// The shops' journal, bookmarks, list labels, preview, badges and letter; its
// bookmark icons reuse the garden item and device recipes, so it comes last.
void AddShopRecipes(RecipeBook& book);
void AddHudRecipes(RecipeBook& book);        // the play screen's bar, clock, tools, score bars
void AddHintRecipes(RecipeBook& book);        // the hint note's paper and arrow
void AddWindowFrameRecipes(RecipeBook& book); // the game windows' framed parchment

// Shared drawing helpers of the recipe files.
void DrawSoftGlow(Canvas& c, float cx, float cy, float r, const Rgba& colour);
// A puffy white cloud of the given width centred at (cx, cy), soft at its rim.
void DrawPuffyCloud(Canvas& c, float cx, float cy, float width, uint32_t seed, float alpha = 0.95f);
// A leaf with midrib and veins from base to tip.
void DrawLeaf(Canvas& c, Point base, Point tip, float width, Rgba colour, uint32_t seed);
void DrawBannerText(Canvas& c, const std::string& text, const Rgba& top, const Rgba& bottom,
                    float sizeFraction = 0.62f);

}  // namespace SampleData
