/*
 * Turns the map's XML into a MapLayout value: the level limit, the buttons, the lands with their
 * lights and tree points, the garden slots, and the animations and lightspots. Read walks the
 * child elements of the root in a fixed order. Lights attach by position to the lands read before
 * them, so lands must be read first. Load wraps Read with file and root checks and reports
 * failures through its error argument. The image-name helpers build catalogue names from land ids.
 */
#include "game/map/MapLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "data/TiXmlDocument.h"
#include "game/config/ShopCatalogue.h"
#include "game/profile/PlayerProfile.h"
#include "world/toolkit/XmlAttributes.h"
#include "world/visuals/KeyframeAnimation.h"

namespace Lumo {

namespace {

template <typename Visit>
void ForEachChildNamed(const TiXmlElement& parent, const char* name, Visit visit) {
    for (const TiXmlElement* child = parent.FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name)) {
        visit(*child);
    }
}

// Accepts a decimal integer with spaces or tabs around it. Example: " 12 " gives 12, while "12a",
// "" and values beyond ±1000000 fail and leave value unchanged.
bool ParseWholeNumber(const std::string& text, int& value) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return false;
    }
    const std::string trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // errno is cleared first because strtol only sets it on overflow, and an old ERANGE would
    // otherwise reject a valid number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(trimmed.c_str(), &end, 10);
    if (end == trimmed.c_str() || *end != '\0' || errno == ERANGE || parsed < -1000000 ||
        parsed > 1000000) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

std::string TwoDigitName(const char* prefix, int landId) {
    char digits[16];
    // Ids are padded to two digits: 7 gives "07", while 123 and -3 are written as they are.
    std::snprintf(digits, sizeof digits, "%02d", landId);
    return std::string(prefix) + digits;
}

}  // namespace

MapLayout MapLayout::Read(const TiXmlElement& root, int won) {
    MapLayout layout;
    // A file without "luc" gives -1, which BeyondLevelLimit treats as no limit.
    layout.levelLimit = IntAttribute(root, "luc", -1);

    ForEachChildNamed(root, "button", [&](const TiXmlElement& element) {
        Button button{IntAttribute(element, "id", -1), IntAttribute(element, "x", 0),
                      IntAttribute(element, "y", 0), TextAttribute(element, "text")};
        // Ids outside 0..4 are dropped, so every kept id can index a five-slot array.
        if (button.id < 0 || button.id >= kButtonCount) {
            return;
        }
        // A later element with the same id replaces the earlier button.
        auto same = std::find_if(layout.buttons.begin(), layout.buttons.end(),
                                 [&](const Button& known) { return known.id == button.id; });
        if (same != layout.buttons.end()) {
            *same = button;
        } else {
            layout.buttons.push_back(button);
        }
    });
    // The sort gives the id order that the buttons field promises, whatever the order of the file.
    std::sort(layout.buttons.begin(), layout.buttons.end(),
              [](const Button& a, const Button& b) { return a.id < b.id; });

    ForEachChildNamed(root, "lands", [&](const TiXmlElement& lands) {
        ForEachChildNamed(lands, "land", [&](const TiXmlElement& element) {
            Land land;
            land.id = IntAttribute(element, "id", 0);
            land.levelIndex = IntAttribute(element, "lvl_idx", 0);
            land.x = IntAttribute(element, "x", 0);
            land.y = IntAttribute(element, "y", 0);
            // Without "ux"/"uy", the won picture sits where the plain one does.
            land.wonX = IntAttribute(element, "ux", land.x);
            land.wonY = IntAttribute(element, "uy", land.y);
            if (land.levelIndex < won) {
                PlayerProfile::ParsePointList(TextAttribute(element, "tpos"), land.treePoints);
            }
            layout.lands.push_back(land);
        });
    });

    // The k-th light of a "lights" element belongs to the k-th land read.
    ForEachChildNamed(root, "lights", [&](const TiXmlElement& lights) {
        // The index restarts for each "lights" element, so a second such element overwrites lights
        // from land 0 on; lights past the last land are skipped.
        size_t index = 0;
        ForEachChildNamed(lights, "light", [&](const TiXmlElement& element) {
            if (index < layout.lands.size()) {
                Land& land = layout.lands[index];
                land.hasLight = true;
                land.lightX = IntAttribute(element, "x", 0);
                land.lightY = IntAttribute(element, "y", 0);
            }
            ++index;
        });
    });

    ForEachChildNamed(root, "up_pos", [&](const TiXmlElement& slots) {
        ForEachChildNamed(slots, "pos", [&](const TiXmlElement& element) {
            layout.slots.push_back({IntAttribute(element, "id", 0), IntAttribute(element, "x", 0),
                                    IntAttribute(element, "y", 0)});
        });
    });

    // Only the first "animations" element is read.
    if (const TiXmlElement* animations = root.FirstChildElement("animations")) {
        ForEachChildNamed(*animations, "animation", [&](const TiXmlElement& element) {
            // animationCount counts every element, including those that fail to load, so it can
            // exceed animations.size().
            ++layout.animationCount;
            auto animation = std::make_shared<KeyframeAnimation>();
            if (animation->LoadFromXml(&element)) {
                layout.animations.push_back(animation);
            }
        });
        ForEachChildNamed(*animations, "lightspot", [&](const TiXmlElement& element) {
            LightSpot spot{TextAttribute(element, "img"),
                           ParseLightSpotPoints(TextAttribute(element, "v"))};
            if (!spot.imageName.empty() && !spot.points.empty()) {
                layout.lightSpots.push_back(spot);
            }
        });
    }
    return layout;
}

bool MapLayout::Load(const std::string& path, int won, MapLayout& layout, std::string& error) {
    // The layout is reset first, so every failure path leaves it empty.
    layout = MapLayout();
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        error = path + ": " + document.ErrorDesc();
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("root");
    if (root == nullptr) {
        error = path + ": no \"root\" element";
        return false;
    }
    layout = Read(*root, won);
    return true;
}

const MapLayout::Button* MapLayout::FindButton(int id) const {
    for (const Button& button : buttons) {
        if (button.id == id) {
            return &button;
        }
    }
    return nullptr;
}

// Example: "1,2,3,4" gives (1,2) and (3,4); "1,2,3" and "1,x" give nothing.
MapLayout::Points MapLayout::ParseLightSpotPoints(const std::string& text) {
    std::vector<int> values;
    for (const std::string& part : SplitList(text, ',')) {
        int value = 0;
        if (!ParseWholeNumber(part, value)) {
            return {};
        }
        values.push_back(value);
    }
    if (values.size() % 2 != 0) {
        return {};
    }
    Points points;
    for (size_t i = 0; i < values.size(); i += 2) {
        points.emplace_back(values[i], values[i + 1]);
    }
    return points;
}

std::string MapLayout::PlotImageName(int landId) {
    // Example: land 3 gives "BASE_BACKGROUND_LEVEL_03".
    return TwoDigitName("BASE_BACKGROUND_LEVEL_", landId);
}

std::string MapLayout::WonImageName(int landId) {
    return TwoDigitName("BASE_BACKGROUND_ONE_LEVEL_", landId);
}

std::string MapLayout::LightImageName(int landId) {
    return TwoDigitName("BASE_BACKGROUND_LIGHT_", landId);
}

}  // namespace Lumo
