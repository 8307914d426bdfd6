#pragma once

#include <memory>

#include "world/items/TItem.h"
#include "world/scene/TIndicator.h"
#include "world/tree/ManureBand.h"
#include "world/visuals/ParticleSystem.h"

namespace Lumo {

class tree;
class tshape;

// A tree standing in a level: the item owns the growing tree, keeps its
// shapes at the item's place and runs it, shows a thermometer and a
// barometer that blink while the climate is wrong for the tree, and draws
// the player's tools over it: the manure glow at its foot and the anti-pest
// clouds and stars over its crown.
class titem_tree : public titem {
public:
    // Half the width of the box a tree item answers to, and its height.
    static constexpr float kBoundsHalfWidth = 150.0f;
    static constexpr float kBoundsHeight = 300.0f;

    // The item of the template's tree kind; none when the kind yields no
    // tree (an unknown kind, a missing phase file).
    static titem_tree* Create(const titem_templ& templ);
    ~titem_tree() override;

    // The tree's shapes kind by kind (trunks first, fruit last), the manure
    // glow, then the anti-pest effects.
    void draw(Graphics& graphics) override;
    // Places and runs the tree, the gauges, the manure glow and the
    // anti-pest effects.
    void update(float dt) override;
    // The current phase's picture.
    timg* get_current_image() override;
    // 300 wide centred on the item, always from 0 to 300 high.
    bool get_bounds(FRect& bounds) override;

    // The level's climate: the gauges show it, the tree checks it, and a
    // gauge blinks while its value lies outside the tree's range.
    void set_climate(float wetness, float temperature);
    // 1 starts the anti-pest effects, 0 stops them; values between change
    // nothing.
    void set_anti_pest(float level);
    // 1 while manure acts on the tree, 0 when it ends.
    void set_manure_target(float target) { mManure.set_target(target); }
    float get_manure_level() const { return mManure.get_level(); }

    tree& get_tree() { return *mTree; }
    tindicator& get_wetness_gauge() { return mWetnessGauge; }
    tindicator& get_temperature_gauge() { return mTemperatureGauge; }
    ParticleSystem* get_clouds() const { return mClouds.get(); }
    ParticleSystem* get_stars() const { return mStars.get(); }

    // The sizes an anti-pest effect's first emitter had before the tree first
    // scaled it; each update scales those by the tree's growth.
    struct EffectSizes {
        bool known = false;
        float start = 0.0f;
        float end = 0.0f;
    };

private:
    titem_tree(const titem_templ& templ, std::unique_ptr<tree> grown);

    tshape* current_phase_root() const;
    // The box over the trunk's shapes: as wide and as high as they spread,
    // standing on the item's position.
    FRect crown_box();
    // Bigger anti-pest effects for a bigger tree.
    float growth_factor() const;

    std::unique_ptr<tree> mTree;
    tindicator mWetnessGauge;
    tindicator mTemperatureGauge;
    ManureBand mManure;
    std::unique_ptr<ParticleSystem> mClouds;
    std::unique_ptr<ParticleSystem> mStars;
    EffectSizes mCloudSizes;
    EffectSizes mStarSizes;
};

}  // namespace Lumo
