/*
 * Runs and draws one tree standing in a level. The item owns the tree built from its template's
 * kind. Each update pins every phase root and the trunk to the item's position before the tree
 * runs. After that come the two climate gauges, the manure band and two anti-pest particle
 * effects. The effects are spread over the box the trunk's shapes span and are scaled by how far
 * the trunk has grown.
 */
#include "world/items/TItemTree.h"
#include "world/toolkit/WorldMath.h"

#include <algorithm>
#include <vector>

#include "render/Graphics.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TShape.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/CatalogImage.h"
#include "world/visuals/ParticleEmitter.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

constexpr float kAntiPestOn = 0.999999f;
constexpr float kAntiPestOff = 0.000001f;
constexpr float kStartValue = 0.5f;

// The effect is made stopped, so it stays dark until set_anti_pest starts it; null when there is
// no effect manager or it makes nothing for the name.
std::unique_ptr<ParticleSystem> SilentEffect(const char* name) {
    const TParticleSystemMgr* effects = TParticleSystemMgr::GetInstance();
    std::unique_ptr<ParticleSystem> effect =
        effects != nullptr ? effects->CreateSystem(name) : nullptr;
    if (effect != nullptr) {
        effect->Stop();
    }
    return effect;
}

// Sizes the effect for the tree, moves it to a random point of the box and
// runs it for dt.
void RunEffect(ParticleSystem* effect, titem_tree::EffectSizes& base, float growth, const FRect& box,
               float dt) {
    if (effect == nullptr) {
        return;
    }
    // Only the first emitter is resized.
    if (ParticleEmitter* emitter = effect->GetEmitter(0)) {
        // The unscaled sizes are caught once and each update scales those; scaling the emitter's
        // current sizes instead would compound the growth frame after frame.
        if (!base.known) {
            base = titem_tree::EffectSizes{true, emitter->GetSizeStart(), emitter->GetSizeEnd()};
        }
        emitter->SetSizes(base.start * growth, base.end * growth);
    }
    // Each update moves the effect to a new random point inside the crown box, so it drifts over
    // the whole crown.
    const float x = box.x + box.width * RandomTable::NextFloat();
    const float y = box.y + box.height * RandomTable::NextFloat();
    effect->SetPosition(x, y);
    // The effect runs in fixed 0.01 steps and the remainder is dropped: dt 0.035 gives 3 steps,
    // and dt below 0.01 gives none.
    const int steps = static_cast<int>(dt / 0.01f);
    for (int step = 0; step < steps; ++step) {
        effect->Update(0.01f);
    }
}

}  // namespace

// A tree with no phases or no trunk is refused here, because the constructor, update, draw and
// growth_factor dereference the tree and its trunk without checks.
titem_tree* titem_tree::Create(const titem_templ& templ) {
    TShapeMgr* shapes = TShapeMgr::GetInstance();
    std::unique_ptr<tree> grown(shapes != nullptr ? shapes->CreateTree(templ.str_id) : nullptr);
    if (grown == nullptr || grown->get_phase_count() <= 0 || grown->get_trunk() == nullptr) {
        return nullptr;
    }
    return new titem_tree(templ, std::move(grown));
}

titem_tree::titem_tree(const titem_templ& templ, std::unique_ptr<tree> grown)
    : titem(templ),
      mTree(std::move(grown)),
      mWetnessGauge("barometr_shkala"),
      mTemperatureGauge("termometr_shkala"),
      mClouds(SilentEffect("AntiPest_clouds")),
      mStars(SilentEffect("AntiPest_stars")) {
    mTree->set_owner_item(this);
    mTree->show_phase();
    const TreeDesc& kind = mTree->get_kind();
    // Both gauges start at 0.5, with their limits taken from the tree kind's climate range.
    mTemperatureGauge.set_value(kStartValue);
    mTemperatureGauge.low_limit = kind.temp_min;
    mTemperatureGauge.high_limit = kind.temp_max;
    mWetnessGauge.set_value(kStartValue);
    mWetnessGauge.low_limit = kind.wet_min;
    mWetnessGauge.high_limit = kind.wet_max;
}

titem_tree::~titem_tree() = default;

tshape* titem_tree::current_phase_root() const {
    return mTree->get_phase_root(mTree->get_current_phase());
}

void titem_tree::set_climate(float wetness, float temperature) {
    mWetnessGauge.set_value(wetness);
    mTemperatureGauge.set_value(temperature);
    mTree->check_climate(wetness, temperature);
    const TreeDesc& kind = mTree->get_kind();
    // The range is inclusive at both ends, and a NaN value fails both comparisons, so it blinks.
    mWetnessGauge.set_blinking(!(kind.wet_min <= wetness && wetness <= kind.wet_max));
    mTemperatureGauge.set_blinking(!(kind.temp_min <= temperature && temperature <= kind.temp_max));
}

void titem_tree::set_anti_pest(float level) {
    for (ParticleSystem* effect : {mClouds.get(), mStars.get()}) {
        if (effect == nullptr) {
            continue;
        }
        // Levels strictly between the two thresholds leave each effect as it was.
        if (level >= kAntiPestOn) {
            effect->Start();
        } else if (level <= kAntiPestOff) {
            effect->Stop();
        }
    }
}

void titem_tree::update(float dt) {
    const LumoVector2 position = get_world_position_2d();
    // Every phase root is placed, not only the current one, so a phase change shows at the right
    // spot; this happens before mTree->update so the tree works from the item's present position.
    for (int i = 0; i < mTree->get_phase_count(); ++i) {
        mTree->get_phase_root(i)->set_world_position_2d(position);
    }
    mTree->get_trunk()->set_world_position_2d(position);
    mTree->update(dt);
    mWetnessGauge.update(dt);
    mTemperatureGauge.update(dt);
    mManure.update(dt);
    // The box is taken after the tree has run, so the effects follow this frame's shapes.
    const FRect box = crown_box();
    const float growth = growth_factor();
    RunEffect(mClouds.get(), mCloudSizes, growth, box, dt);
    RunEffect(mStars.get(), mStarSizes, growth, box, dt);
}

FRect titem_tree::crown_box() {
    std::vector<tshape*> shapes;
    tshape::collect_all(mTree->get_trunk(), shapes);
    // The first shape seeds all four edges; with no shapes the box is zero-sized at the item's
    // position.
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const LumoVector2 p = shapes[i]->get_world_position_2d();
        left = i == 0 ? p.x : std::min(left, p.x);
        right = i == 0 ? p.x : std::max(right, p.x);
        top = i == 0 ? p.y : std::min(top, p.y);
        bottom = i == 0 ? p.y : std::max(bottom, p.y);
    }
    const float width = right - left;
    const float height = bottom - top;
    const LumoVector2 position = get_world_position_2d();
    // Centred on x and rising from the item's y: a spread of 200×120 at (500, 400) gives x 400 to
    // 600 and y 280 to 400.
    return FRect{position.x - width / 2, position.y - height, width, height};
}

float titem_tree::growth_factor() const {
    const int phases = mTree->get_phase_count();
    const ShapeTemplate* trunk = mTree->get_trunk()->get_shape_template();
    if (phases <= 0 || trunk == nullptr) {
        return 1.0f;
    }
    // The trunk template's phase over the phase count, capped at 1: phase 2 of 4 gives 1.25, and
    // phase 4 or beyond gives 1.5.
    return 1.0f + 0.5f * std::min(1.0f, static_cast<float>(trunk->phase) / phases);
}

void titem_tree::draw(Graphics& graphics) {
    graphics.PushState();
    std::vector<tshape*> shapes;
    // The current phase root is gathered before the trunk, and either one is skipped while it is
    // nearly transparent.
    if (tshape* root = current_phase_root(); root != nullptr && root->get_world_alpha() > kTiny) {
        tshape::collect_all(root, shapes);
    }
    if (tshape* trunk = mTree->get_trunk(); trunk->get_world_alpha() > kTiny) {
        tshape::collect_all(trunk, shapes);
    }
    // One pass over all shapes per kind, so every trunk is drawn under every shape of a later
    // kind, whatever order they were gathered in.
    for (int kind = tshape::kTrunk; kind <= tshape::kFruit; ++kind) {
        for (tshape* shape : shapes) {
            if (shape->get_kind() == kind) {
                shape->draw(graphics);
            }
        }
    }
    mManure.draw(graphics, CatalogImageByName("manure_fx"), get_world_position_2d());
    for (ParticleSystem* effect : {mClouds.get(), mStars.get()}) {
        if (effect != nullptr) {
            effect->Draw(graphics);
        }
    }
    graphics.PopState();
}

timg* titem_tree::get_current_image() {
    tshape* root = current_phase_root();
    return root != nullptr ? root->get_drawable().get_current() : nullptr;
}

bool titem_tree::get_bounds(FRect& bounds) {
    const LumoVector2 position = get_world_position_2d();
    // The box ignores the item's y: it always spans 0 to kBoundsHeight.
    bounds = FRect{position.x - kBoundsHalfWidth, 0.0f, 2 * kBoundsHalfWidth, kBoundsHeight};
    return true;
}

}  // namespace Lumo
