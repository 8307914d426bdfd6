/*
 * Turns fruit harvests and pest kills into combo words and runs them as a command queue. Each kind
 * of event feeds a row of tiers (two for harvests, three for pests); the constructor sets each
 * tier's count and window from built-in values and then lets the settings file override them.
 * CountEvent adds an event to every tier of its row, and a tier that reaches its count within its
 * window calls Fire, which clears the queue and puts a new text command at its front. Each Update
 * moves the sparkles of the text scenes, advances the queue and then lets lapsed streaks reset;
 * Draw paints the scene nodes in sort-key order.
 */
#include "game/hud/ComboMgr.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/TiXmlDocument.h"
#include "game/hud/ComboHost.h"
#include "game/hud/TextSceneCmd.h"
#include "world/items/TItem.h"
#include "world/toolkit/RandomTable.h"

namespace Lumo {

namespace {

// Every combo word stands at one place; the hurry-up warning near the clock.
const LumoVector2 kComboPosition(400.0f, 150.0f);
const LumoVector2 kHurryUpPosition(220.0f, 450.0f);
constexpr int kHurryUpBonus = 15;

// Entry i of a text array, its bonus array and its key arrays all belong to tier i, so each group
// must hold as many entries as its tier array (two for harvests, three for pests).
const char* const kHarvestTexts[] = {"harvesting", "excellent"};
const int kHarvestBonuses[] = {15, 25};
const char* const kPestTexts[] = {"yes", "excellent", "great"};
const int kPestBonuses[] = {15, 25, 50};

// The keys of the file, the count and the window of each tier.
const char* const kHarvestCountKeys[] = {"NumFruitsToHarvesting", "NumFruitsToGoodHarvesting"};
const char* const kHarvestTimeKeys[] = {"TimeToHarvesting", "TimeToGoodHarvesting"};
const char* const kPestCountKeys[] = {"NumPestsToYes", "NumPestsToExcellent", "NumPestsToGreat"};
const char* const kPestTimeKeys[] = {"TimeToYes", "TimeToExcellent", "TimeToGreat"};

// The values of the sample file, kept for any key a file lacks: 3 harvests in
// 2 s, 5 in 4 s; pests 2 in 3 s, 3 in 5 s, 5 in 8 s.
constexpr int kDefaultHarvestCounts[] = {3, 5};
constexpr float kDefaultHarvestTimes[] = {2.0f, 4.0f};
constexpr int kDefaultPestCounts[] = {2, 3, 5};
constexpr float kDefaultPestTimes[] = {3.0f, 5.0f, 8.0f};

// Reads the "val" attribute of the child element named key. It gives false, leaving value
// untouched, when the element or attribute is missing, when the text does not begin with a number,
// or when the number is out of double range. Trailing text is ignored: "3abc" reads as 3.
bool ReadNumber(const TiXmlElement* root, const char* key, double& value) {
    const TiXmlElement* element = root->FirstChildElement(key);
    const char* text = element != nullptr ? element->Attribute("val") : nullptr;
    if (text == nullptr) {
        return false;
    }
    char* end = nullptr;
    // Reset first, so that an ERANGE left over from an earlier call is not taken as this call's
    // overflow.
    errno = 0;
    const double read = std::strtod(text, &end);
    if (end == text || errno == ERANGE) {
        return false;
    }
    value = read;
    return true;
}

// Commands are told apart by name because the queue holds plain AbstractCommand objects. SceneOf
// casts only these two kinds to TextSceneCmd.
bool IsTextCommand(const AbstractCommand& command) {
    const std::string name = command.GetName();
    return name == MakeComboCmd::kName || name == MakeEncourageCmd::kName;
}

titem* SceneOf(const AbstractCommand& command) {
    if (!IsTextCommand(command)) {
        return nullptr;
    }
    return static_cast<const TextSceneCmd&>(command).GetScene();
}

// A sparkle's new place: a random point of the box moved onto its nearer
// vertical or horizontal edge.
LumoVector2 PointOnBorder(const FRect& box) {
    // r1 and r2 choose a point inside the box and r3 chooses the axis. With box.x 0, width 100 and
    // r1 0.3, x is 30; with r3 below 0.5 it snaps to the left edge at 0, and from 50 upward it
    // would snap to 99. The minus 1 keeps the point inside the right edge.
    const float r1 = RandomTable::NextFloat();
    const float r2 = RandomTable::NextFloat();
    const float r3 = RandomTable::NextFloat();
    float x = box.x + box.width * r1;
    float y = box.y + box.height * r2;
    if (r3 < 0.5f) {
        x = x < box.x + box.width / 2.0f ? box.x : box.x + box.width - 1.0f;
    } else {
        y = y < box.y + box.height / 2.0f ? box.y : box.y + box.height - 1.0f;
    }
    return LumoVector2(x, y);
}

// A streak lapses in the update in which its clock passes its window.
void AgeStreak(ComboMgr::Tier& tier, float dt) {
    tier.timer += dt;
    if (tier.timer > tier.window) {
        tier.timer = 0.0f;
        tier.count = 0;
    }
}

}  // namespace

// The defaults go in before LoadConfig runs, so any key the file lacks keeps them.
ComboMgr::ComboMgr(ComboHost* host) : mHost(host) {
    for (int i = 0; i < 2; ++i) {
        mHarvest[i].needed = kDefaultHarvestCounts[i];
        mHarvest[i].window = kDefaultHarvestTimes[i];
    }
    for (int i = 0; i < 3; ++i) {
        mPests[i].needed = kDefaultPestCounts[i];
        mPests[i].window = kDefaultPestTimes[i];
    }
    LoadConfig();
}

ComboMgr::~ComboMgr() {
    Clear(false);
}

void ComboMgr::Warn(const std::string& text) {
    mWarnings.push_back(text);
    std::fprintf(stderr, "Warning: %s\n", text.c_str());
}

void ComboMgr::LoadConfig(const std::string& path) {
    TiXmlDocument document(true);
    const TiXmlElement* root =
        document.LoadFile(path) ? document.FirstChildElement("root") : nullptr;
    if (root == nullptr) {
        Warn("The combo settings \"" + path + "\" could not be read; the usual ones are kept");
        return;
    }
    const auto readCount = [&](const char* key, int& field) {
        double value = 0.0;
        // The range check comes before the cast, because converting a double that is too large for
        // int is undefined. A fractional count is truncated toward zero: 3.7 becomes 3.
        if (ReadNumber(root, key, value) && value >= -1e9 && value <= 1e9) {
            field = static_cast<int>(value);
        } else {
            Warn("The combo settings \"" + path + "\" lack a usable \"" + key + "\"; it stays " +
                 std::to_string(field));
        }
    };
    const auto readTime = [&](const char* key, float& field) {
        double value = 0.0;
        if (ReadNumber(root, key, value) && std::abs(value) <= 1e9) {
            field = static_cast<float>(value);
        } else {
            char seconds[32];
            // %g prints the kept time compactly in the warning, for example 2 rather than
            // 2.000000.
            std::snprintf(seconds, sizeof seconds, "%g", field);
            Warn("The combo settings \"" + path + "\" lack a usable \"" + key + "\"; it stays " +
                 seconds);
        }
    };
    for (int i = 0; i < 2; ++i) {
        readCount(kHarvestCountKeys[i], mHarvest[i].needed);
        readTime(kHarvestTimeKeys[i], mHarvest[i].window);
    }
    for (int i = 0; i < 3; ++i) {
        readCount(kPestCountKeys[i], mPests[i].needed);
        readTime(kPestTimeKeys[i], mPests[i].window);
    }
}

void ComboMgr::OnFruitHarvested(tnode_* fruit) {
    if (fruit != nullptr) {
        CountEvent(mHarvest, 2, kHarvestTexts, kHarvestBonuses, fruit->get_world_position_2d());
    }
}

void ComboMgr::OnPestKilled(tnode_* pest) {
    if (pest != nullptr) {
        CountEvent(mPests, 3, kPestTexts, kPestBonuses, pest->get_world_position_2d());
    }
}

void ComboMgr::CountEvent(Tier* tiers, int count, const char* const* texts, const int* bonuses,
                          const LumoVector2& origin) {
    // A streak's clock starts at its first event.
    for (int i = 0; i < count; ++i) {
        // A tier whose count is 0 has no running streak, so its clock restarts at this event. A
        // tier that has just fired or lapsed starts timing from here and not from an older value.
        if (tiers[i].count == 0) {
            tiers[i].timer = 0.0f;
        }
    }
    for (int i = 0; i < count; ++i) {
        Tier& tier = tiers[i];
        // Each tier counts every event, and every tier keeps its own clock. With the harvest
        // defaults (3 in 2 s, 5 in 4 s), harvests at 0, 0.5 and 1.0 s fire "harvesting" at 1.0 s
        // and close tier 0, while tier 1 keeps its count of 3. Two more harvests before 4 s fire
        // "excellent". When two tiers fire on one event, the higher one runs later, and its text
        // replaces the lower one.
        ++tier.count;
        // Strictly inside the window: a window of 0 s never fires.
        if (tier.count >= tier.needed && tier.window > tier.timer) {
            Fire(texts[i], bonuses[i], origin);
            // Firing closes this window and every lower one, so the next
            // event begins new streaks.
            for (int j = 0; j <= i; ++j) {
                // Once count is 0, the next event restarts the clock through the first loop.
                tiers[j].timer = tiers[j].window;
                tiers[j].count = 0;
            }
        }
    }
}

void ComboMgr::Fire(const char* text, int bonus, const LumoVector2& origin) {
    // A text still showing ends here and pays its bonus at once.
    Clear(false);
    // The new text goes in at the queue's front, so it shows ahead of any level text still
    // waiting.
    AddFront(new MakeComboCmd(mHost, origin, text, kComboPosition, bonus));
    if (mHost != nullptr) {
        mHost->PlaySound("SOUND_combo");
    }
}

void ComboMgr::ShowHurryUp(const LumoVector2& origin) {
    Clear(false);
    AddFront(new MakeComboCmd(mHost, origin, "hurry_up", kHurryUpPosition, kHurryUpBonus));
    if (mHost != nullptr) {
        mHost->PlaySound("SOUND_hurry_up");
    }
}

bool ComboMgr::Update(float dt) {
    FindIf([dt](const AbstractCommand& command) {
        titem* scene = SceneOf(command);
        if (scene == nullptr) {
            return false;
        }
        std::vector<titem*> nodes;
        titem::collect_all(scene, nodes);
        for (titem* node : nodes) {
            FRect box;
            // Only particle-system nodes move, and only when the scene reports its bounds. They
            // jump to a fresh border point on every update, while every node is advanced by dt.
            if (node->get_item_type() == titem_templ::kParticleSystem && scene->get_bounds(box)) {
                node->set_world_position_2d(PointOnBorder(box));
            }
            node->update(dt);
        }
        return false;
    });
    // Streaks age after the queue has run. A tier set to its window by a firing passes that window
    // here for any dt above 0, and resets.
    const bool running = AbstractCmdQueue::Update(dt);
    for (Tier& tier : mHarvest) {
        AgeStreak(tier, dt);
    }
    for (Tier& tier : mPests) {
        AgeStreak(tier, dt);
    }
    return running;
}

void ComboMgr::Draw(Graphics& g) {
    FindIf([&g](const AbstractCommand& command) {
        titem* scene = SceneOf(command);
        if (scene == nullptr) {
            return false;
        }
        std::vector<titem*> nodes;
        titem::collect_all(scene, nodes);
        // stable_sort keeps nodes with equal sort keys in the order collect_all gave them, so
        // their drawing order does not change from frame to frame.
        std::stable_sort(nodes.begin(), nodes.end(), [](const titem* a, const titem* b) {
            return a->get_sort_key() < b->get_sort_key();
        });
        for (titem* node : nodes) {
            node->draw(g);
        }
        return false;
    });
}

}  // namespace Lumo
