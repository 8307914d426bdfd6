/*
 * Runs the loading screen's picture and its fruit-picking mini-game. OnGroupsLoaded plants the
 * fruits, Update grows them each update and ends the screen once they are ripe or picked, and
 * MouseDown picks ripe fruit. The first pick starts the game clock, and UpdateMiniGame then
 * settles a result, shows it for kResultUpdates updates and may store a new best time. Draw layers
 * the sky, the progress sweep, the background, the fruits, the particles and the timer, and reads
 * the same state that Update writes. Both particle systems may be null, and every use checks for
 * that.
 */
#include "game/startup/LoadingScreen.h"

#include <algorithm>
#include <cstdio>

#include "catalog/ResCatalog.h"
#include "game/profile/PlayerProfile.h"
#include "game/shell/GameAppBase.h"
#include "platform/random/CRandom.h"
#include "render/Color.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "world/visuals/ParticleEmitter.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

// Where the five fruits grow, in screen pixels.
constexpr int kFruitPlaces[LoadingScreen::kNumFruits][2] = {
    {272, 191}, {351, 108}, {423, 159}, {511, 130}, {563, 240}};
// Particles per pick; the combo burst is emitted every update while a new record is shown.
constexpr int kGatherBurst = 20;
constexpr int kComboBurst = 5;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Null when no particle manager exists, so callers must check the result.
std::unique_ptr<ParticleSystem> MakeSystem(const char* name) {
    TParticleSystemMgr* manager = TParticleSystemMgr::GetInstance();
    return manager != nullptr ? manager->CreateSystem(name) : nullptr;
}

void ClearFirstEmitter(ParticleSystem* system) {
    if (system != nullptr && system->GetNumEmitters() > 0) {
        system->GetEmitter(0)->ClearParticles();
    }
}

// A profile with an empty name counts as no player: fruit cannot be picked and the timer is not
// drawn.
bool HasPlayer() {
    return !PlayerProfile::GetInstance().GetName().empty();
}

// The picture stretched to a share of its size, centred on x; its top at y,
// or centred on y as well.
void DrawScaled(Graphics& g, Image* image, int x, int y, double share, bool centreY) {
    if (image == nullptr) {
        return;
    }
    const int width = static_cast<int>(share * image->GetWidth());
    const int height = static_cast<int>(share * image->GetHeight());
    g.DrawImageStretched(image, x - width / 2, centreY ? y - height / 2 : y, width, height);
}

void DrawIfLoaded(Graphics& g, Image* image, int x, int y) {
    if (image != nullptr) {
        g.DrawImage(image, x, y);
    }
}

// Called only with 0..9 from DrawTime; any other value falls to the nine.
Image* DigitPicture(int digit) {
    switch (digit) {
        case 0:
            return ResCatalog::num0;
        case 1:
            return ResCatalog::num1;
        case 2:
            return ResCatalog::num2;
        case 3:
            return ResCatalog::num3;
        case 4:
            return ResCatalog::num4;
        case 5:
            return ResCatalog::num5;
        case 6:
            return ResCatalog::num6;
        case 7:
            return ResCatalog::num7;
        case 8:
            return ResCatalog::num8;
        default:
            return ResCatalog::num9;
    }
}

}  // namespace

LoadingScreen::LoadingScreen(GameAppBase* app)
    : mApp(app), mGatherParticles(MakeSystem("FruitGather")), mComboParticles(MakeSystem("Combo")) {
    // The combo sparks only burst.
    if (mComboParticles != nullptr && mComboParticles->GetNumEmitters() > 0) {
        // With no steady rate, the combo emitter produces particles only through the Emit bursts
        // in UpdateMiniGame.
        mComboParticles->GetEmitter(0)->SetPartPerSec(0);
    }
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    // Each attach starts a fresh game, but the fruits are kept; ClearFruits removes them
    // separately.
    mResultUpdates = 0;
    mMiniGameRunning = false;
    mResult = kNoResult;
    mElapsedMs = 0;
    ClearFirstEmitter(mGatherParticles.get());
    ClearFirstEmitter(mComboParticles.get());
}

void LoadingScreen::OnGroupsLoaded() {
    if (!mVisible) {
        mApp->EndScreen(GameShell::kLoadingScreen);
    }
    for (const auto& place : kFruitPlaces) {
        // Fruit i starts at ripeness 20*i, giving 0, 20, 40, 60 and 80. The fifth fruit is already
        // at kRipe, so it turns into fruit on the first update.
        const int grown = 20 * static_cast<int>(mFruits.size());
        mFruits.push_back(Fruit{place[0], place[1], kBlossom, grown});
    }
}

// Both flags only consider fruit that is not yet picked. With no fruit, or every fruit picked,
// allRipe stays true. A blossom takes 80 updates from zero to become fruit, and its ripeness then
// restarts at 0 and grows again to 80.
void LoadingScreen::GrowFruits(bool& allRipe, bool& allPicked) {
    allRipe = true;
    allPicked = true;
    for (Fruit& fruit : mFruits) {
        fruit.ripeness = std::min(fruit.ripeness + 1, kRipe);
        if (fruit.stage != kPicked) {
            allPicked = false;
            if (fruit.stage == kBlossom || fruit.ripeness != kRipe) {
                allRipe = false;
            }
        }
        // This check runs after the flags are set, so a blossom that turns into fruit here still
        // counts as not ripe on this update.
        if (fruit.stage == kBlossom && fruit.ripeness >= kRipe) {
            fruit.stage = kFruit;
            fruit.ripeness = 0;
        }
    }
}

void LoadingScreen::Update() {
    Widget::Update();
    bool allRipe = true;
    bool allPicked = true;
    GrowFruits(allRipe, allPicked);
    // The empty check stops the screen from ending before the fruits exist. A running game holds
    // the screen open until its result has been shown in full.
    if (!mFruits.empty() && allRipe && !mMiniGameRunning) {
        mApp->EndScreen(GameShell::kLoadingScreen);
    }
    if (mGatherParticles != nullptr) {
        mGatherParticles->Update(1.0f);
    }
    if (mMiniGameRunning) {
        UpdateMiniGame(allPicked);
    }
    // Every update redraws the screen anyway, so the loading thread's request is simply cleared.
    mRedrawWanted = false;
    Invalidate();
}

void LoadingScreen::UpdateMiniGame(bool allPicked) {
    const bool firstResultUpdate = mResultUpdates == 0;
    // This tests the elapsed time from the previous update, so it can overshoot the limit once; it
    // is then clamped to 3000 so the display shows the limit.
    if (mElapsedMs >= kMiniGameLimitMs) {
        mResult = kNoRecord;
        mElapsedMs = kMiniGameLimitMs;
        if (firstResultUpdate) {
            mApp->PlaySoundId(ResCatalog::SOUND_level_lost);
        }
    } else if (allPicked) {
        const int record = PlayerProfile::GetInstance().GetMiniGameRecord();
        // The time stops advancing once every fruit is picked. For example, a record of 2500
        // against 1800 elapsed is a new record.
        if (static_cast<uint32_t>(record) > mElapsedMs) {
            mResult = kNewRecord;
            // On the first two updates of the result.
            if (mResultUpdates <= 1) {
                mApp->PlaySoundId(ResCatalog::SOUND_level_won);
            }
            if (mComboParticles != nullptr) {
                const int r1 = Platform::NextCRandom();
                const int r2 = Platform::NextCRandom();
                // The combo burst appears at a random offset from (300, 150).
                mComboParticles->SetPosition(static_cast<float>(300 + r2 % 200),
                                             static_cast<float>(150 + r1 % 150));
                mComboParticles->Emit(kComboBurst);
            }
        } else {
            mResult = kNoRecord;
            if (firstResultUpdate) {
                mApp->PlaySoundId(ResCatalog::SOUND_level_lost);
            }
        }
    } else {
        mElapsedMs = mApp->ReadGameTickCount() - mStartTick;
    }
    if (mResult != kNoResult) {
        ++mResultUpdates;
        if (mResultUpdates >= kResultUpdates) {
            mMiniGameRunning = false;
            // Only a finished run that beat the record becomes the best time;
            // a run stopped by the time limit stores nothing.
            PlayerProfile& profile = PlayerProfile::GetInstance();
            // The time is compared with the record again before saving.
            if (mResult == kNewRecord &&
                mElapsedMs < static_cast<uint32_t>(profile.GetMiniGameRecord())) {
                profile.SetMiniGameRecord(static_cast<int>(mElapsedMs));
                profile.Save();
            }
        }
    }
    if (mComboParticles != nullptr) {
        mComboParticles->Update(1.0f);
    }
}

// This box matches the apple as DrawScaled draws it: centred on x with its top at y. For example,
// at ripeness 40 the share is 0.5, so an apple picture 60 wide gives a box 30 wide from x-15 to
// x+15.
bool LoadingScreen::HitsFruit(const Fruit& fruit, int x, int y) {
    const double share = static_cast<double>(fruit.ripeness) / kRipe;
    const int width = static_cast<int>(share * WidthOf(ResCatalog::apple));
    const int height = static_cast<int>(share * HeightOf(ResCatalog::apple));
    const int left = fruit.x - width / 2;
    const int top = fruit.y;
    return left <= x && x < left + width && top <= y && y < top + height;
}

void LoadingScreen::MouseDown(int x, int y, int clickCode) {
    (void)clickCode;
    if (!HasPlayer()) {
        return;
    }
    // Every ripe fruit under the click is picked, so overlapping fruits are picked together.
    for (Fruit& fruit : mFruits) {
        if (fruit.stage == kFruit && HitsFruit(fruit, x, y)) {
            PickFruit(fruit);
        }
    }
}

void LoadingScreen::PickFruit(Fruit& fruit) {
    fruit.stage = kPicked;
    if (mGatherParticles != nullptr) {
        mGatherParticles->SetPosition(static_cast<float>(fruit.x), static_cast<float>(fruit.y));
        mGatherParticles->Emit(kGatherBurst);
    }
    mApp->PlaySoundId(ResCatalog::SOUND_worm_eating_fruit);
    // Only the first pick starts the clock; later picks do not reset it.
    if (!mMiniGameRunning) {
        mMiniGameRunning = true;
        mStartTick = mApp->ReadGameTickCount();
    }
}

// Point p moves along the line through (-400,300) and (400,-500), and q moves along the line
// through (400,-500) and (1200,300). At progress 0 both triangles are flat. At 0.5 the first
// triangle reaches (400,-500), and at 1 the second reaches (1200,300). So the sweep uncovers the
// bar in two halves.
void LoadingScreen::MakeSweepTriangles(double progress, TexVertex (&triangles)[2][3]) {
    const float x = static_cast<float>(1600.0 * progress - 400.0);
    float px = x;
    float py = -100.0f - x;
    float qx = 400.0f;
    float qy = -500.0f;
    if (progress > 0.5) {
        px = 400.0f;
        py = -500.0f;
        qx = x;
        qy = x - 900.0f;
    }
    auto vertex = [](float vx, float vy) {
        return TexVertex(vx, vy, vx / 800.0f, vy / 300.0f, kWhite);
    };
    triangles[0][0] = vertex(px, py);
    triangles[0][1] = vertex(-400.0f, 300.0f);
    triangles[0][2] = vertex(400.0f, 300.0f);
    triangles[1][0] = vertex(400.0f, -500.0f);
    triangles[1][1] = vertex(400.0f, 300.0f);
    triangles[1][2] = vertex(qx, qy);
}

void LoadingScreen::Draw(Graphics& g) {
    g.SetColor(Color::Black);
    g.FillRect(0, 0, mWidth, mHeight);
    DrawIfLoaded(g, ResCatalog::sky, 0, 0);

    if (Image* bar = ResCatalog::progress_bar) {
        TexVertex triangles[2][3];
        MakeSweepTriangles(mApp->GetLoadingProgress(), triangles);
        g.PushState();
        g.DrawTexturedTriangles(bar, triangles, 2);
        g.PopState();
    }
    // The background is drawn over the sweep, so the bar shows only where this picture lets it
    // through.
    DrawIfLoaded(g, ResCatalog::load_background, 0, 0);
    DrawFruits(g);
    if (mGatherParticles != nullptr) {
        mGatherParticles->Draw(g);
    }
    if (mMiniGameRunning && HasPlayer()) {
        DrawMiniGame(g);
    }
}

void LoadingScreen::DrawFruits(Graphics& g) {
    Image* flower = ResCatalog::flower;
    for (const Fruit& fruit : mFruits) {
        const double share = static_cast<double>(fruit.ripeness) / kRipe;
        if (fruit.stage == kBlossom) {
            DrawScaled(g, flower, fruit.x, fruit.y, share, true);
        } else if (fruit.stage == kFruit) {
            // The blossom fades as the fruit grows.
            const int fade = std::clamp(static_cast<int>(share * 255.0), 0, 255);
            g.PushState();
            g.SetTintImages(true);
            g.SetColor(Color(255, 255, 255, 255 - fade));
            DrawScaled(g, flower, fruit.x, fruit.y, 1.0, true);
            g.PopState();
            DrawScaled(g, ResCatalog::apple, fruit.x, fruit.y, share, false);
        }
    }
}

void LoadingScreen::DrawMiniGame(Graphics& g) {
    if (mComboParticles != nullptr) {
        mComboParticles->Draw(g);
    }
    Image* dot = ResCatalog::dot;
    Image* sec = ResCatalog::sec;
    // The time starts three dot widths left of x 400. The seconds label is bottom-aligned with the
    // digits.
    DrawTime(g, 400 - 3 * WidthOf(dot), 20, mElapsedMs / 1000.0);
    DrawIfLoaded(g, sec, 400 + 4 * WidthOf(dot), HeightOf(ResCatalog::num0) - HeightOf(sec) + 20);

    Image* result = nullptr;
    if (mResult == kNewRecord) {
        result = ResCatalog::record;
    } else if (mResult == kNoRecord && mElapsedMs >= kMiniGameLimitMs) {
        result = ResCatalog::incomplete;
    }
    if (result != nullptr) {
        // GetResultTimer rises by 0.05 per update, so the picture grows to full size over 20
        // updates. It is centred 100 pixels above the middle of the screen.
        const double k = std::min(GetResultTimer(), 1.0);
        const int width = static_cast<int>(k * result->GetWidth());
        const int height = static_cast<int>(k * result->GetHeight());
        g.DrawImageStretched(result, mWidth / 2 - static_cast<int>(k * result->GetWidth() * 0.5),
                             mHeight / 2 - static_cast<int>(k * result->GetHeight() * 0.5) - 100,
                             width, height);
    }
    if (Image* best = ResCatalog::best_record) {
        // The best-record picture is drawn 20 pixels narrower and shorter than its size, and the
        // best time is drawn below it.
        g.DrawImageStretched(best, 10, 0, best->GetWidth() - 20, best->GetHeight() - 20);
        DrawTime(g, 20, best->GetHeight() + 10,
                 PlayerProfile::GetInstance().GetMiniGameRecord() / 1000.0);
    }
}

void LoadingScreen::DrawTime(Graphics& g, int x, int y, double seconds) {
    char text[32];
    // For example, 1.234 draws the digits 1, 2, 3 and 4 with the dot picture between them;
    // characters other than digits and the dot are skipped.
    std::snprintf(text, sizeof(text), "%.3f", seconds);
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') {
            Image* digit = DigitPicture(*c - '0');
            DrawIfLoaded(g, digit, x, y);
            x += WidthOf(digit);
        } else if (*c == '.') {
            Image* dot = ResCatalog::dot;
            // The dot's bottom is aligned with the bottom of the digits.
            DrawIfLoaded(g, dot, x, y + HeightOf(ResCatalog::num9) - HeightOf(dot));
            x += WidthOf(dot);
        }
    }
}

}  // namespace Lumo
