#pragma once

#include <string>
#include <vector>

#include "CatalogNames.h"
#include "OutputFolder.h"
#include "PictureTable.h"

// The garden's game data: forty levels in five groups, the kinds their events
// and generators name, the tree kinds that stand on them, the parallax layers
// and each group's scene, a strip of eight 800 x 600 screens.
namespace SampleData {

constexpr int kGardenGroups = 5;
constexpr int kLevelsPerGroup = 8;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

inline bool StartsWith(const std::string& name, const char* prefix) {
    return name.rfind(prefix, 0) == 0;
}

// The parallax layers, far to near; the garden layer holds the trees.
enum GardenLayer { kSkyLayer, kFarLayer, kNearLayer, kGardenLayer, kFrontLayer, kLayerCount };
extern const float kLayerShift[kLayerCount];

struct TreeKind {
    std::string name;
    std::string fruit;  // the ripe fruit's catalogue picture
    float wetMin, wetMax, tempMin, tempMax;
    int crownBranches = 8;  // branches of the grown tree, 8..kMaxTreeBranches
};
// Every tree kind the scenes plant, in trees.xml order.
const std::vector<TreeKind>& GardenTreeKinds();

// "garden_<group + 1>.xml", the scene file of group 0..4.
std::string GroupSceneName(int group);

// properties/pests.xml, falling_items.xml and layers_config.xml.
bool MakeGardenKinds(OutputFolder& output, std::string& error);
// properties/levels.xml.
bool MakeGardenLevels(OutputFolder& output, std::string& error);
// data/levels/garden_1.xml .. garden_5.xml.
bool MakeGardenScenes(OutputFolder& output, std::string& error);

// properties/particles.xml: the effects the game asks for by name and those
// of the scenes' particle items.
bool MakeGardenParticles(OutputFolder& output, std::string& error);
constexpr const char* kPollenEffect = "Pollen";
constexpr const char* kFirefliesEffect = "Fireflies";

// properties/images.xml: the weather's fair and rainy cels, the sky, the
// looping fan_* pictures and the foot pivots of standing art.
bool MakeGardenImages(OutputFolder& output, const CatalogNames& names, const PictureTable& pictures,
                      std::string& error);

// A falling item kind: its falling_items.xml name and type (0 leaf, 1..3
// sprays of 2, 4, 6 leaves, 4 golden, 5 money, 6 bonus), the picture it
// shows and the particle effects that sparkle around it.
struct FallingKind {
    const char* name;
    int type;
    const char* look;
    std::vector<const char*> sparkles;
};
const std::vector<FallingKind>& GardenFallingKinds();
// "fall_<name>.lvl", the kind's scene under data/levels.
std::string FallingSceneFile(const FallingKind& kind);
// The falling items' scenes.
bool MakeGardenFallingScenes(OutputFolder& output, std::string& error);
// properties/bush1.xml .. bush5.xml: the flowers and leaves that move over
// each bush.
bool MakeGardenBushes(OutputFolder& output, std::string& error);

// The growing trees (GardenTrees.h): four phases, fruit from the third.
constexpr int kTreePhases = 4;
constexpr int kFruitingPhase = 2;
constexpr int kMaxTreeBranches = 12;
constexpr int kSpecialFlowerTemplate = 8;
constexpr int kSpecialFruitTemplate = 9;
constexpr const char* kSpecialFlowerPicture = "special_frovary_0_0";
constexpr const char* kSpecialFruitPicture = "special_fr_0_0";
// "<kind name>_<phase>.xml", a phase file under data/trees.
std::string TreePhaseFile(const std::string& kindName, int phase);
// The images.xml entry of a tree part's picture (its pivot and its healthy,
// withered or opening cels), or "" for any other picture.
std::string TreeImageXml(const std::string& name, const PictureRule& rule);

// The images.xml entry of a pest's or garden device's picture or of the
// glass rain drop, or "" for any other picture.
std::string PestImageXml(const std::string& name, const PictureRule& rule);

// One "Anim" element of an images.xml entry.
std::string AnimXml(int id, int mode, int start, int end);

// Formats a number the same way on every run: integers without a point,
// others with up to six significant digits.
std::string Num(double value);

// properties/map.xml: the map screen's lands, buttons, garden slots and
// decorations (GardenMap.cpp).
bool MakeGardenMap(OutputFolder& output, std::string& error);

// The page comic a level opens, "" for none (GardenComics.cpp).
std::string LevelComic(int globalLevel);

// A small scene: the picture `look` with the particle effects under it
// (GardenFalling.cpp).
std::string SparkleSceneXml(const std::string& look, const std::vector<const char*>& sparkles);

// The HUD (GardenHud.cpp): properties/combos.xml, properties/hud.xml and the
// scenes of the words that pop up over the garden; the images.xml entry of
// the clock's faces, or "" for any other picture.
bool MakeGardenHud(OutputFolder& output, std::string& error);
std::string HudImageXml(const std::string& name, const PictureRule& rule);

}  // namespace SampleData

// The garden beds (GardenBeds.cpp). Every level shows the bed of the garden
// slot that holds the starter bed, so the bed the player owns there, the
// starter bed or one bought in its place, stands in each level. A level's bed
// holder is an upgrade item named after a bed of the map shop, standing on
// the garden's ground clear of the devices.
namespace SampleData {
// The garden's ground lies above the play screen's bottom bar (its top at
// y 520, the score bar reaching up to 484): a tree's foot stands on it, and
// fruit that falls from the tree lands 20 pixels lower, so even a fruit
// lying stalk up (37 pixels below its stalk) stays in view. The house and
// the bushes stand on the same ground; the devices and the bed stand in
// front of it, below the trees' crowns and clear of the bottom bar.
constexpr float kGardenGround = 420;
constexpr int kGardenBeds = 4;
constexpr int kCourtSlot = 7;
constexpr const char* kBedHolderName = "garden_bed_1";
// The bed stands in the garden's front between the watering device and the
// score bar, its foot just above the bottom bar; it is drawn behind the
// trees, so fruit that falls there lies in front of it.
constexpr float kBedHolderX = 335;
constexpr float kBedHolderY = 518;
// "garden_bed_<bed>", the bed's picture and, with ".lvl", its scene under
// data/levels.
std::string BedSceneName(int bed);
// data/levels/garden_bed_0.lvl .. garden_bed_3.lvl, and a scene of the same
// kind for every other map-shop item a garden slot holds (shops/shops.txt of
// the inputs), so whatever the player sets in the bed's slot stands in the
// levels, no larger than a bed.
bool MakeGardenBeds(const std::string& inputFolder, const PictureTable& pictures,
                    OutputFolder& output, std::string& error);
}  // namespace SampleData
