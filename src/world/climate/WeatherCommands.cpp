/*
 * Implements the three commands that show weather changes on the screen, run through the weather
 * state's command queue. Each one reacts to its start and end phases in OnPhase, and Update
 * advances it one frame, returning true when it is done. The background rain command fades the
 * screen brightness over half a second and switches cloud and sky animations between their fair
 * and rainy variants. The sun command fades the sun factor and, when sunny, adds the event's
 * wetness and temperature records. The rain command makes the drops, adds the same records, starts
 * the rain sound and keeps re-placing and revealing drops until its queue is cleared.
 */
#include <string>

#include "render/Image.h"
#include "world/visuals/ImageEntry.h"
#include "world/toolkit/WorldMath.h"
#include "world/toolkit/PlayScreenServices.h"
#include "world/toolkit/RandomTable.h"
#include "world/items/ItemLevel.h"
#include "world/items/TItem.h"
#include "world/items/TWorld.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/climate/WeatherState.h"

namespace Lumo {

namespace {

// Drops are made from these pictures, and KindOf tells a drop's kind by comparing its string id
// with kGlassPicture.
constexpr const char* kStreakPicture = "rain_particles";
constexpr const char* kGlassPicture = "rain_glass";
// Drops are drawn above every scene item.
constexpr int kDropPriority = 10000;
// Glass drops are revealed at most this many at a time, this often.
constexpr int kRevealsPerTick = 3;
// Seconds. WeatherRainyCmd::Update acts only once its timer has passed this, then sets the timer
// back to zero.
constexpr float kRevealPeriod = 0.4f;

bool in_unit(float value) {
    // Values outside 0..1 are never written to the screen's brightness or sun factor.
    return value >= 0.0f && value <= 1.0f;
}

float fade_value(float start, float target, float elapsed, float duration) {
    // The value moves in a straight line from start to target, and a duration of about zero jumps
    // straight to the target. For example, start 1.0, target 0.6 and elapsed 0.25 of 0.5 give 0.8.
    // Callers clamp elapsed to the duration, so t never passes 1.
    const float t = duration > kTiny ? elapsed / duration : 1.0f;
    return start + (target - start) * t;
}

}  // namespace

// ---- brightness and clouds

MakeBackgroundRainyCmd::MakeBackgroundRainyCmd(bool rainy) : mRainy(rainy) {
    SetAutoCreateChildQueue(true);
    ItemLevel* levels = ItemLevel::GetInstance();
    // The rainy brightness is read once, when the command is made. Without a level manager it is
    // 1, so rain leaves the brightness unchanged.
    mRainyBrightness = levels != nullptr ? levels->GetWorld().level.brightness_factor : 1.0f;
}

int MakeBackgroundRainyCmd::OnPhase(int phase) {
    PlayScreenServices* screen = PlayScreenServices::GetInstance();
    if (phase == kPhaseStart) {
        if (screen != nullptr) {
            // The fade starts from the factor the screen holds now, so a new fade starts from
            // wherever the previous one left off.
            mStartBrightness = screen->GetBrightnessFactor();
        }
        SwitchClouds(mRainy);
    } else if (phase == kPhaseEnd && screen != nullptr) {
        // The end phase writes the exact target, so the fade lands on it even when the last Update
        // stopped short of it. A rainy value outside 0..1 is not written.
        if (!mRainy) {
            screen->SetBrightnessFactor(1.0f);
        } else if (in_unit(mRainyBrightness)) {
            screen->SetBrightnessFactor(mRainyBrightness);
        }
    }
    return kRun;
}

bool MakeBackgroundRainyCmd::Update(float dt) {
    mElapsed += dt;
    // The command finishes on the first frame after elapsed passes mDuration (0.5 s). That frame
    // writes nothing, and the end phase sets the target.
    if (mDuration < mElapsed) {
        mElapsed = mDuration;
        return true;
    }
    const float target = mRainy ? mRainyBrightness : 1.0f;
    // Begun at its target (the fair weather a level opens with), the fade has
    // nothing to do; writing the value again would undo the dimming of a
    // page shown over the level meanwhile. Its end still sets the target.
    if (mStartBrightness == target) {
        return false;
    }
    const float value = fade_value(mStartBrightness, target, mElapsed, mDuration);
    PlayScreenServices* screen = PlayScreenServices::GetInstance();
    if (screen != nullptr && in_unit(value)) {
        screen->SetBrightnessFactor(value);
    }
    return false;
}

bool MakeBackgroundRainyCmd::IsWeatherPicture(const std::string& imageName) {
    // These are plain substring tests, so any image name that contains one of these parts counts.
    return imageName.find("oblako") != std::string::npos ||
           imageName.find("cloud") != std::string::npos ||
           imageName.find("back_level_5_sky") != std::string::npos;
}

void MakeBackgroundRainyCmd::SwitchClouds(bool rainy) {
    ItemLevel* levels = ItemLevel::GetInstance();
    if (levels == nullptr) {
        return;
    }
    // Animation 1 is the rainy look and animation 0 the fair one.
    const int variant = rainy ? 1 : 0;
    for (titem* item : levels->GetRoots()) {
        timg* image = item->get_current_image();
        if (image == nullptr || image->get_entry() == nullptr) {
            continue;
        }
        const ImageEntry* entry = image->get_entry();
        // An entry without enough animations is left as it is. For example, a cloud with only one
        // animation stays fair when rain is asked for.
        if (!IsWeatherPicture(entry->name) || entry->animationCount <= variant) {
            continue;
        }
        if (entry->name.find("back_level_5_sky") != std::string::npos) {
            item->get_drawable().set_keep_previous_opaque(true);
        }
        // The picture switch runs over mDuration, the same 0.5 s as the brightness fade.
        item->get_drawable().set_anim(entry, variant, mDuration);
    }
}

// ---- sun rays

MakeBackgroundSunnyCmd::MakeBackgroundSunnyCmd(bool sunny, float wetVelocity, float tempVelocity,
                                               float eventDuration)
    : mSunny(sunny),
      mWetVelocity(wetVelocity),
      mTempVelocity(tempVelocity),
      mEventDuration(eventDuration) {
    SetAutoCreateChildQueue(true);
}

int MakeBackgroundSunnyCmd::OnPhase(int phase) {
    PlayScreenServices* screen = PlayScreenServices::GetInstance();
    if (screen == nullptr) {
        return kRun;
    }
    if (phase == kPhaseStart) {
        mStartSun = screen->GetSunFactor();
        WeatherState* weather = screen->GetWeatherState();
        if (mSunny && weather != nullptr) {
            // Each record adds velocity × event duration over the event duration, which is the
            // velocity per second. A wet velocity of 0.02 over 10 s adds 0.2 wetness. The fair
            // command that StartWeather queues is not sunny, so it adds no records.
            weather->AddEntry(0, mWetVelocity * mEventDuration, mEventDuration);
            weather->AddEntry(1, mTempVelocity * mEventDuration, mEventDuration);
        }
    } else if (phase == kPhaseEnd) {
        // The factor snaps to fully on or fully off, whatever value the fade reached.
        screen->SetSunFactor(mSunny ? 1.0f : 0.0f);
    }
    return kRun;
}

bool MakeBackgroundSunnyCmd::Update(float dt) {
    mElapsed += dt;
    if (mDuration < mElapsed) {
        mElapsed = mDuration;
        return true;
    }
    const float value = fade_value(mStartSun, mSunny ? 1.0f : 0.0f, mElapsed, mDuration);
    PlayScreenServices* screen = PlayScreenServices::GetInstance();
    if (screen != nullptr && in_unit(value)) {
        screen->SetSunFactor(value);
    }
    return false;
}

// ---- rain

WeatherRainyCmd::WeatherRainyCmd(float wetVelocity, float tempVelocity, float eventDuration)
    : mWetVelocity(wetVelocity), mTempVelocity(tempVelocity), mEventDuration(eventDuration) {}

WeatherRainyCmd::~WeatherRainyCmd() {
    ItemLevel* levels = ItemLevel::GetInstance();
    for (titem* drop : mDrops) {
        if (levels != nullptr) {
            levels->DeleteNode(drop);
        }
    }
}

int WeatherRainyCmd::OnPhase(int phase) {
    PlayScreenServices* screen = PlayScreenServices::GetInstance();
    if (phase == kPhaseStart) {
        CreateDrops();
        if (screen != nullptr) {
            if (WeatherState* weather = screen->GetWeatherState()) {
                // These are the same two records a sunny event adds. The rain sound started below
                // is stopped by the end phase.
                weather->AddEntry(0, mWetVelocity * mEventDuration, mEventDuration);
                weather->AddEntry(1, mTempVelocity * mEventDuration, mEventDuration);
            }
            screen->StartRainSound();
        }
    } else if (phase == kPhaseEnd && screen != nullptr) {
        screen->StopRainSound();
    }
    return kRun;
}

bool WeatherRainyCmd::Update(float dt) {
    mRevealTimer += dt;
    // The drop pass runs about every 0.4 s rather than every frame. Update never returns true, so
    // the rain lasts until its queue is cleared.
    if (mRevealTimer <= kRevealPeriod) {
        return false;
    }
    int revealed = 0;
    for (titem* drop : mDrops) {
        // A drop whose alpha has fallen below 0.1 is placed again as a glass drop, which starts at
        // scale 0.
        if (drop->get_alpha() < 0.1f) {
            PlaceDrop(kGlass, drop);
        }
        const LumoVector2 scale = drop->get_draw_scale();
        // At most three shrunken drops get full scale per pass, so glass drops appear a few at a
        // time. A drop re-placed just above can be revealed in the same pass.
        if (revealed < kRevealsPerTick && scale.x < 1.0f && scale.y < 1.0f) {
            drop->set_draw_scale(LumoVector2(1.0f, 1.0f));
            ++revealed;
        }
    }
    // Reset to zero, so any time past 0.4 s is not carried into the next period.
    mRevealTimer = 0.0f;
    return false;
}

int WeatherRainyCmd::KindOf(titem* drop) {
    return drop->get_str_id() == kGlassPicture ? kGlass : kStreak;
}

void WeatherRainyCmd::CreateDrops() {
    ItemLevel* levels = ItemLevel::GetInstance();
    if (levels == nullptr) {
        return;
    }
    const titem_templ streak(titem_templ::kImage, kStreakPicture);
    const titem_templ glass(titem_templ::kImage, kGlassPicture);
    for (int i = 0; i < kDropCount; ++i) {
        // A random value above 0.65 makes a glass drop, and anything else makes a streak.
        const int kind = RandomTable::NextFloat() > 0.65f ? kGlass : kStreak;
        titem* drop = levels->CreateItem(kind == kGlass ? glass : streak, true);
        // A failed creation is skipped, so the rain may hold fewer than kDropCount drops.
        if (drop == nullptr) {
            continue;
        }
        PlaceDrop(kind, drop);
        mDrops.push_back(drop);
    }
}

void WeatherRainyCmd::PlaceDrop(int kind, titem* drop) {
    TNodeAffMgr* affectors = TNodeAffMgr::GetInstance();
    if (affectors != nullptr) {
        // The old affectors are removed first, so a drop placed again carries only its new rain
        // motion.
        affectors->RemoveNodeAffectors(drop);
    }
    const PlayScreenServices* screen = PlayScreenServices::GetInstance();
    ItemLevel* levels = ItemLevel::GetInstance();
    const float w = screen != nullptr ? static_cast<float>(screen->GetScreenWidth()) : 800.0f;
    const float h = screen != nullptr ? static_cast<float>(screen->GetScreenHeight()) : 600.0f;
    // Drops are placed in the screen-wide strip belonging to the level id, because x starts at
    // width × id.
    const float id = levels != nullptr ? static_cast<float>(levels->GetWorld().level.id) : 0.0f;
    const float r1 = RandomTable::NextFloat();
    const float r2 = RandomTable::NextFloat();
    timg* image = drop->get_current_image();
    const ImageEntry* entry = image != nullptr ? image->get_entry() : nullptr;
    if (kind == kStreak) {
        // A streak starts with y between -h/2 and -5h/2 and x shifted a third of a screen to the
        // right, since its direction (-2, 10) drifts left as it falls. For example, w 800, id 2
        // and r2 0.5 put x at 1600 + 400 + 266.7 = 2266.7.
        drop->set_world_position_2d(
            LumoVector2(w * id + w * r2 + w / 3.0f, -h / 2.0f - 2.0f * h * r1));
    } else {
        // A glass drop starts anywhere over the screen's height in the strip, on its first
        // animation at a random point of that animation. It stays hidden at scale 0 until Update
        // reveals it.
        drop->set_world_position_2d(LumoVector2(w * id + w * r2, h * r1));
        if (entry != nullptr && entry->animationCount >= 1) {
            drop->get_drawable().set_anim(entry, 0, 0.0f);
            image = drop->get_current_image();
        }
        const float r3 = RandomTable::NextFloat();
        if (image != nullptr) {
            image->set_anim_time(r3 * image->get_anim_duration());
        }
        drop->set_draw_scale(LumoVector2(0.0f, 0.0f));
    }
    drop->set_draw_priority(kDropPriority);
    const float r = RandomTable::NextFloat();
    // For r of 0 the cycle is 0.3 for a streak and 1.8 for glass; for r of 1 it is 1.3 and 4.1.
    const float cycle = kind == kStreak ? r + 0.3f : 2.3f * r + 1.8f;
    const LumoVector2 direction = kind == kStreak
                                      ? LumoVector2::Normalize(LumoVector2(-2.0f, 10.0f))
                                      : LumoVector2(0.0f, 1.0f);
    float fall = 0.0f;
    if (kind == kStreak) {
        const float celHeight = entry != nullptr && entry->image != nullptr
                                    ? static_cast<float>(entry->image->GetFirstCelRect().mHeight)
                                    : 0.0f;
        // A streak falls the screen height plus its first cel's height plus up to one more screen
        // height. For example, h 600, a cel of 40 and a random value of 0.5 give 940. A glass drop
        // falls 70 to 140.
        fall = h + celHeight + RandomTable::NextFloat() * h;
    } else {
        fall = 70.0f + 70.0f * RandomTable::NextFloat();
    }
    if (affectors != nullptr) {
        affectors->AddRain(drop, direction, fall, kind == kGlass, cycle);
    }
}

}  // namespace Lumo
