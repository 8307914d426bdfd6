#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace Lumo {

class KeyframeAnimation;

// What "properties/map.xml" says about the map screen: the level limit, the
// bottom-bar buttons, the lands with their lights and tree points, the garden
// slot positions and the lightspots. Image names are kept as names; the
// screen resolves them against the resource catalogue.
struct MapLayout {
    using Points = std::vector<std::pair<int, int>>;

    struct Button {
        int id = 0;
        int x = 0;
        int y = 0;
        std::string textKey;
    };

    struct Land {
        int id = 0;
        int levelIndex = 0;
        int x = 0;
        int y = 0;
        int wonX = 0;
        int wonY = 0;
        bool hasLight = false;
        int lightX = 0;
        int lightY = 0;
        Points treePoints;
    };

    struct SlotPos {
        int id = 0;
        int x = 0;
        int y = 0;
    };

    struct LightSpot {
        std::string imageName;
        Points points;
    };

    static constexpr int kButtonCount = 5;

    // The top-left corners of the map's fixed decorations, which the map's
    // painted scenery must give a place: the rabbit, the fish (in water) and
    // the train (on its railway, clear of the lands).
    static constexpr std::pair<int, int> kRabbitAt{170, 550};
    static constexpr std::pair<int, int> kFishAt{660, 429};
    static constexpr std::pair<int, int> kTrainAt{605, 46};

    int levelLimit = -1;
    std::vector<Button> buttons;  // at most one per id 0..4, in id order
    std::vector<Land> lands;
    std::vector<SlotPos> slots;
    std::vector<LightSpot> lightSpots;
    int animationCount = 0;
    // The "animation" elements that read as keyframe animations, in order.
    std::vector<std::shared_ptr<KeyframeAnimation>> animations;

    // Reads the layout from the root element. Tree points are read only for
    // lands whose level index is below won, as only won lands show trees.
    static MapLayout Read(const TiXmlElement& root, int won);

    // Loads the file through the pak layer. On failure the answer is false
    // and error names the file and the reason; layout is left empty.
    static bool Load(const std::string& path, int won, MapLayout& layout, std::string& error);

    // The button of the given id, or nullptr when the file had none.
    const Button* FindButton(int id) const;

    // "v" of a lightspot: integers separated by ",", taken in pairs. A list
    // with an odd count or any value that is not a whole number gives no
    // points, so a damaged list never yields a half-read point.
    static Points ParseLightSpotPoints(const std::string& text);

    // Names of a land's three pictures, by its id written with two digits.
    static std::string PlotImageName(int landId);
    static std::string WonImageName(int landId);
    static std::string LightImageName(int landId);
};

}  // namespace Lumo
