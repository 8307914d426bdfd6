/*
 * Gives falling leaves and bonuses their shared behaviour. Each update advances the drawable and
 * particle system, moves sparkle children around the item's outline, and counts down a life timer
 * that clears the alive flag. It also fades out an item whose fading flag is set. The fade
 * duration is read from the falling item file once per run and cached in a function-local static.
 * burst_bubbles and the subclasses' grab set the flags and timers that update then acts on.
 */
#include "world/items/TFallItem.h"

#include <algorithm>
#include <cstdlib>

#include "data/TiXmlDocument.h"
#include "world/levels/LevelKindCatalog.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

// Fade durations at or below this count as zero, so the item shows as gone at once instead of
// dividing by a near-zero duration.
constexpr float kInstant = 0.000001f;
constexpr int kBubbleCount = 20;
constexpr float kBubbleLife = 1.0f;

// The "value" attribute as a number; none for text that is not one whole.
bool NumberValue(const TiXmlElement* element, float& value) {
    const char* text = element != nullptr ? element->Attribute("value") : nullptr;
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    // Trailing text fails the whole value: "1.5" gives 1.5, "1.5s" gives false.
    if (*end != '\0') {
        return false;
    }
    value = static_cast<float>(number);
    return true;
}

// The point of the rectangle's outline nearest to a random point inside it,
// snapped to a side edge or to the top or bottom edge at random.
LumoVector2 RandomOutlinePoint(const FRect& box) {
    float x = box.x + box.width * RandomTable::NextFloat();
    float y = box.y + box.height * RandomTable::NextFloat();
    if (RandomTable::NextFloat() < 0.5f) {
        // Half the time x is snapped to the nearer side edge, else y to the nearer top or bottom
        // edge: with box.x 0 and width 100, an x of 30 becomes 0 and an x of 70 becomes 99.
        x = x < box.x + box.width / 2 ? box.x : box.x + box.width - 1;
    } else {
        y = y < box.y + box.height / 2 ? box.y : box.y + box.height - 1;
    }
    return LumoVector2(x, y);
}

}  // namespace

tfall_itm::tfall_itm(const titem_templ& templ, const FallingItemDesc& kind)
    : titem(templ), mFadeDuration(GetFadeTimeMax()), mKind(kind) {
    set_draw_priority(kDrawPriority);
}

float tfall_itm::GetFadeTimeMax() {
    // A negative value marks "not read yet"; ReadFadeTimeMax never returns a negative, so the file
    // is read only on the first call.
    static float fadeTimeMax = -1.0f;
    if (fadeTimeMax < 0.0f) {
        fadeTimeMax = ReadFadeTimeMax(LevelKindCatalog::kFallingItemsXmlPath);
    }
    return fadeTimeMax;
}

float tfall_itm::ReadFadeTimeMax(const std::string& path) {
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        return 0.0f;
    }
    const TiXmlElement* settings = document.FirstChildElement("LeafsCfg");
    // LeafsCfg is looked for at the document's top level, then under the root element.
    if (settings == nullptr && document.RootElement() != nullptr) {
        settings = document.RootElement()->FirstChildElement("LeafsCfg");
    }
    float value = 0.0f;
    if (settings == nullptr || !NumberValue(settings->FirstChildElement("FadeTimeMax"), value)) {
        return 0.0f;
    }
    return std::max(0.0f, value);
}

bool tfall_itm::has_known_type() const {
    return mKind.type >= 0 && mKind.type <= 5;
}

void tfall_itm::draw(Graphics& graphics) {
    draw_particle_system(graphics);
    get_drawable().draw(graphics);
}

void tfall_itm::update(float dt) {
    get_drawable().update(dt);
    update_particle_system();
    if (mKind.type != 0) {
        place_and_update_sparkles(dt);
    }
    // The timer is off at kLifeTimerOff. Once set, for example to 1 second by burst_bubbles, it
    // ends the item when it reaches 0 and then switches itself off.
    if (mLifeTimer > kLifeTimerOff) {
        mLifeTimer -= dt;
        if (mLifeTimer <= 0.0f) {
            mLifeTimer = kLifeTimerOff;
            mAlive = false;
        }
    }
    if (mFading) {
        mFadeTime = std::min(mFadeTime + dt, mFadeDuration);
        // Alpha falls linearly: with a 2 second duration, 0.5 seconds in gives alpha 0.75.
        const float shown = mFadeDuration <= kInstant ? 1.0f : mFadeTime / mFadeDuration;
        set_alpha(1.0f - shown);
    }
}

void tfall_itm::place_and_update_sparkles(float dt) {
    for (titem* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
        if (child->get_item_type() == titem_templ::kParticleSystem) {
            FRect box;
            if (!get_bounds(box)) {
                box = FRect{};
            }
            child->set_world_position_2d(RandomOutlinePoint(box));
        }
        child->update(dt);
    }
}

void tfall_itm::burst_bubbles() {
    std::unique_ptr<ParticleSystem> bubbles;
    if (const TParticleSystemMgr* effects = TParticleSystemMgr::GetInstance()) {
        bubbles = effects->CreateSystem("Bubbles");
    }
    if (bubbles != nullptr) {
        const LumoVector2 position = get_world_position_2d();
        bubbles->SetPosition(position.x, position.y);
        bubbles->Emit(kBubbleCount);
        bubbles->Stop();
    }
    set_particle_system(std::move(bubbles));
    set_scale_2d(LumoVector2(0.0f, 0.0f));
    mLifeTimer = kBubbleLife;
}

void tfall_itm::stop_fading() {
    mFadeTime = 0.0f;
    mFading = false;
    set_alpha(1.0f);
}

tbonus_spray::tbonus_spray(const titem_templ& templ, const FallingItemDesc& kind)
    : tfall_itm(templ, kind) {}

void tbonus_spray::grab() {
    stop_fading();
    set_alive(false);
}

}  // namespace Lumo
