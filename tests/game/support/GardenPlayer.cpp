// The scripted gardener of the whole-game checks: keys and clicks queued for
// the frames to come, the ways through the start page, the statistic window,
// the shops and the map, and the tending of a level one update at a time.
#include <algorithm>
#include <cstdlib>

#include "CasualAim.h"
#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/hints/HintDlg.h"
#include "game/levelwindows/InGameMenu.h"
#include "game/levelwindows/NewUpgradeDialog.h"
#include "game/levelwindows/StatisticWindow.h"
#include "game/map/Comix.h"
#include "game/map/DynamicComix.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/play/PestsInfest.h"
#include "game/shop/ShopScreen.h"
#include "game/toolkit/GameButton.h"
#include "platform/window/WindowMessages.h"
#include "render/Image.h"
#include "render/MemoryImage.h"
#include "widgets/ButtonWidget.h"
#include "world/items/TFallItem.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/pests/TPest.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/CatalogImage.h"

namespace LumoTest {

namespace Msg = Lumo::Platform::Msg;

// Adds a non-fatal test failure, without aborting, when input arrives while the game holds it for
// a frame that is never drawn. The message names the update count and the step size.
void GardenPlayer::ExpectTheGameCanTakeIt(const char* what) const {
    if (mGame.HoldsInputForAFrameItWillNotDraw()) {
        ADD_FAILURE() << "a " << what << " at update " << mGame.mUpdateCount
                      << " while the game waits for a frame its loop never draws at steps of "
                      << mGame.mStepMs
                      << " ms before the loading is handed over: a player's game would take "
                         "it, this run would drop it. Step with mStepMs = 1 here, so that the "
                         "loop keeps pace with its clock.";
    }
}

void GardenPlayer::Append(uint32_t kind, int x, int y) {
    // Only a press is checked, so a move or a release on its own reports nothing.
    if (kind == Msg::LButtonDown) {
        ExpectTheGameCanTakeIt("press");
    }
    // The point is packed into the lParam with MakeLParam, and the wParam stays zero.
    mGame.mInputQueue.Append({0, kind, 0, Lumo::Platform::MakeLParam(x, y)});
}

void GardenPlayer::Key(uint32_t code) {
    ExpectTheGameCanTakeIt("key");
    // Down and then up, so each call queues one complete key press.
    mGame.mInputQueue.Append({0, Msg::KeyDown, code, 0});
    mGame.mInputQueue.Append({0, Msg::KeyUp, code, 0});
}

void GardenPlayer::Type(const std::string& text) {
    ExpectTheGameCanTakeIt("typed text");
    for (char c : text) {
        // Each character becomes its own Char message, in the order of the text.
        mGame.mInputQueue.Append({0, Msg::Char, static_cast<uint32_t>(c), 0});
    }
}

void GardenPlayer::EnterName(const std::string& name) {
    Type(name);
    // The name is finished with key 13, the return key.
    Key(13);
}

void GardenPlayer::MoveTo(int x, int y) {
    Append(Msg::MouseMove, x, y);
}

void GardenPlayer::Click(int x, int y, int clicks) {
    MoveTo(x, y);
    // One move, then one down/up pair per click at the same point. A count of 2 queues a double
    // click.
    for (int i = 0; i < clicks; ++i) {
        Append(Msg::LButtonDown, x, y);
        Append(Msg::LButtonUp, x, y);
    }
}

void GardenPlayer::Press(int x, int y) {
    MoveTo(x, y);
    Append(Msg::LButtonDown, x, y);
}

void GardenPlayer::Release(int x, int y) {
    MoveTo(x, y);
    Append(Msg::LButtonUp, x, y);
}

void GardenPlayer::ClickOn(const Lumo::Widget& widget) {
    const Lumo::Point at = widget.GetAbsolutePos();
    Click(at.mX + widget.mWidth / 2, at.mY + widget.mHeight / 2);
}

bool GardenPlayer::PressStartPageOk() {
    // The page is pressed once the play screen shows: presses given while it
    // fades in are held back.
    Lumo::StartLevelDlg* start = OpenStartPage();
    // Nothing is clicked unless the page is visible, has fully appeared, and input is not held. A
    // false result asks the caller to step and try again.
    if (start == nullptr || !start->mVisible || !start->IsAppearComplete() ||
        mGame.mInputHold.IsOn()) {
        return false;
    }
    ClickOn(*start->GetOkButton());
    return true;
}

bool GardenPlayer::ClickStatisticMapButton() {
    auto* statistic = mGame.OpenStatistic();
    if (statistic == nullptr || !statistic->IsAppearComplete() ||
        statistic->GetMapButton() == nullptr || !statistic->GetMapButton()->mVisible) {
        return false;
    }
    ClickOn(*statistic->GetMapButton());
    return true;
}

bool GardenPlayer::ClickStatisticNoticeOk() {
    auto* statistic = mGame.OpenStatistic();
    const Lumo::NewUpgradeDialog* notice = statistic != nullptr ? statistic->GetNotice() : nullptr;
    if (!mGame.GetGameScreen()->HasChild(notice) || !notice->GetOkButton()->mVisible) {
        return false;
    }
    ClickOn(*notice->GetOkButton());
    return true;
}

bool GardenPlayer::ClickInGameMenuMapButton() {
    auto* menu = mGame.OpenInGameMenu();
    if (menu == nullptr) {
        return false;
    }
    ClickOn(*menu->GetMapButton());
    return true;
}

bool GardenPlayer::ClickStartPageShopButton() {
    Lumo::StartLevelDlg* start = OpenStartPage();
    if (start == nullptr || !start->mVisible || !start->IsAppearComplete() ||
        mGame.GetGameScreen()->HasChild(start->GetGameShop())) {
        return false;
    }
    ClickOn(*start->GetShopButton());
    return true;
}

bool GardenPlayer::BuyInGameShop(int page, int item) {
    Lumo::StartLevelDlg* start = OpenStartPage();
    if (start == nullptr || !mGame.GetGameScreen()->HasChild(start->GetGameShop())) {
        return false;
    }
    const Lumo::ShopScreen& shop = *start->GetGameShop();
    // Each call takes one step towards the purchase: open the page, then select the item, then
    // press buy. It returns true while the shop is open, even when a call clicks nothing, so it is
    // called repeatedly.
    if (shop.GetCurrentPage() != page) {
        const Lumo::ShopBookmark& mark = shop.GetBookmarks().at(static_cast<size_t>(page));
        // A bookmark is clicked at the centre of its current background picture.
        Click(mark.CurrentX() + mark.CurrentBackground()->GetWidth() / 2,
              mark.CurrentY() + mark.CurrentBackground()->GetHeight() / 2);
    } else if (shop.GetSelectedItem() != item) {
        const Lumo::ShopListSlot& slot = shop.GetSlots().at(static_cast<size_t>(item));
        Click(slot.imageX, slot.imageY);
    } else if (shop.GetBuyButton() != nullptr) {
        ClickOn(*shop.GetBuyButton());
    }
    return true;
}

bool GardenPlayer::AnswerMessage(const std::string& window, bool yes) {
    if (mGame.GetWindowManager()->FindOpenWindow(window) == nullptr) {
        return false;
    }
    // Answers with the return key (13) for yes and the Escape key (27) for no.
    Key(yes ? 13 : 27);
    return true;
}

bool GardenPlayer::AnswerStartPageNotice() {
    Lumo::StartLevelDlg* start = OpenStartPage();
    Lumo::GameScreen* play = mGame.GetGameScreen();
    if (start == nullptr) {
        return false;
    }
    bool answered = false;
    // A notice and the shop can both be answered in the same call. The result is true if either
    // one was.
    if (play->HasChild(start->GetNotice())) {
        start->OnNoticeAnswered(true);
        answered = true;
    }
    if (play->HasChild(start->GetGameShop())) {
        start->OnGameShopClosed();
        answered = true;
    }
    return answered;
}

namespace {

// A click on a garden item standing on the map opens the shop for it, so a
// land is clicked where no item covers it.
bool UnderGardenItem(const Lumo::MapScreen& map, int x, int y) {
    const Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    for (const Lumo::MapLayout::SlotPos& slot : map.GetSlots()) {
        const Lumo::ShopItem* item = profile.FindGardenItem(slot.id);
        Lumo::Image* image = item != nullptr ? Lumo::CatalogImageById(item->mapImage) : nullptr;
        if (image == nullptr) {
            continue;
        }
        // The item's picture is placed with its anchor (bx,by) on the slot. With the slot at
        // (300,200), an anchor of (20,40) and a 64x64 picture, it covers x 280..343 and y
        // 160..223.
        const int left = slot.x - item->bx;
        const int top = slot.y - item->by;
        if (x >= left && x < left + image->GetWidth() && y >= top && y < top + image->GetHeight()) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool OpaquePointOf(const Lumo::MapScreen& map, int levelIndex, int& x, int& y) {
    const auto& lands = map.GetLands();
    // Lands and land pictures are paired by index, so only the indices both lists share are
    // searched.
    for (size_t i = 0; i < lands.size() && i < map.GetLandPictures().size(); ++i) {
        if (lands[i].levelIndex != levelIndex) {
            continue;
        }
        Lumo::Image* image = map.GetLandPictures()[i].image;
        auto* memory = dynamic_cast<Lumo::MemoryImage*>(image);
        // Only a memory image gives access to pixels. If the first land of the level has any other
        // kind of picture, the search ends with false.
        if (memory == nullptr) {
            return false;
        }
        const int width = image->GetWidth();
        const int height = image->GetHeight();
        // The middle first, then rings around it, until a fully opaque
        // point that no garden item covers.
        constexpr int kRingStep = 4;
        // A 100x60 picture gives max(100,60)/2/4 = 12, so the rings have radii 0, 4 and so on up
        // to 48.
        const int rings = std::max(width, height) / 2 / kRingStep;
        for (int ring = 0; ring <= rings; ++ring) {
            const int r = ring * kRingStep;
            // Walks the square of half-side r in steps of 4 and keeps only its border, so each
            // ring visits only new points. At r=4 that is the 3x3 grid minus its centre, which is
            // 8 points.
            for (int dy = -r; dy <= r; dy += kRingStep) {
                for (int dx = -r; dx <= r; dx += kRingStep) {
                    const int px = width / 2 + dx;
                    const int py = height / 2 + dy;
                    const bool onRing = std::abs(dx) == r || std::abs(dy) == r;
                    if (!onRing || px < 0 || py < 0 || px >= width || py >= height ||
                        (memory->AccessPixels()[py * width + px] >> 24) != 255 ||
                        UnderGardenItem(map, lands[i].x + px, lands[i].y + py)) {
                        continue;
                    }
                    x = lands[i].x + px;
                    y = lands[i].y + py;
                    return true;
                }
            }
        }
        // Only the first land of the level is searched, and false means it has no suitable point.
        return false;
    }
    return false;
}

bool GardenPlayer::PickLand(int levelIndex) {
    int x = 0;
    int y = 0;
    if (!OpaquePointOf(*mGame.GetMapScreen(), levelIndex, x, y)) {
        return false;
    }
    Click(x, y);
    return true;
}

bool GardenPlayer::CloseHint() {
    if (mGame.FindDialog(Lumo::HintDlg::kDialogId) == nullptr) {
        return false;
    }
    Key(13);
    return true;
}

void GardenPlayer::Plan(int x, int y, int clicks) {
    mX = x;
    mY = y;
    mClicks = clicks;
    MoveTo(x, y);
    // The click is due two updates after the move is queued, and Garden fires it at that update.
    mClickAt = mGame.mUpdateCount + 2;
}

void GardenPlayer::Garden(bool thorough) {
    const int update = mGame.mUpdateCount;
    Lumo::GameScreen* screen = mGame.GetGameScreen();
    // Works at most once per update, and only while the play screen shows.
    if (update == mLastUpdate || !mGame.Shows(screen)) {
        return;
    }
    mLastUpdate = update;
    // A planned click whose update passed without the gardener (a hint
    // opened in between, or the caller looked after windows then) is
    // dropped: its target may have moved, and it would hold the gardener
    // back for good.
    if (mClickAt >= 0 && mClickAt < update) {
        mClickAt = -1;
    }
    // A tutorial hint stands the level still: the player reads it for a
    // moment and closes it.
    if (mGame.FindDialog(Lumo::HintDlg::kDialogId) != nullptr) {
        // The hint is closed on every 50th update, which leaves the level still in between.
        if (update % 50 == 0) {
            CloseHint();
        }
        return;
    }
    if (mClickAt == update) {
        for (int i = 0; i < mClicks; ++i) {
            Append(Msg::LButtonDown, mX, mY);
            Append(Msg::LButtonUp, mX, mY);
        }
        mClickAt = -1;
        return;
    }
    // A planned click blocks new planning. Outside thorough mode, new targets are looked for only
    // on every 25th update.
    if (mClickAt >= 0 || (!thorough && update % 25 != 0)) {
        return;
    }
    int x = 0;
    int y = 0;
    // An open start page comes before anything in the garden, and its OK button is planned once
    // the page has fully appeared.
    if (Lumo::StartLevelDlg* start = OpenStartPage()) {
        if (start->mVisible && start->IsAppearComplete()) {
            const Lumo::Point ok = StartPageOkCentre(*start);
            Plan(ok.mX, ok.mY, 1);
        }
    } else if (thorough) {
        if (FindPest(*screen, x, y) || FindShape(*screen, kRipeFruitRank, x, y)) {
            Plan(x, y, 1);
        } else if (FindLeaf(*screen, x, y)) {
            Plan(x, y, 2);
        } else if (FindShape(*screen, kWitheredRank, x, y)) {
            Plan(x, y, 1);
        }
    } else if (FindRipeFruit(*screen, x, y)) {
        Plan(x, y, 1);
    } else if (FindLeaf(*screen, x, y)) {
        Plan(x, y, 2);
    } else if (FindPest(*screen, x, y)) {
        Plan(x, y, 1);
    }
}

namespace {

constexpr int kRipeFruitRank = GardenPlayer::kRipeFruitRank;
constexpr int kWitheredRank = GardenPlayer::kWitheredRank;
// Updates before a clicked shape is aimed at again.
constexpr int kRetryAfter = 150;

// Unclickable shapes rank 0, so any minimum rank above 0 skips them.
int RankOf(Lumo::tshape& shape) {
    if (!shape.is_clickable()) {
        return 0;
    }
    if (shape.get_kind() == Lumo::tshape::kFruit) {
        auto* fruit = dynamic_cast<Lumo::tfruit*>(&shape);
        // Only a fruit at its last step, kStepCount - 1, counts as ripe.
        return fruit != nullptr && fruit->get_step() == Lumo::tfruit::kStepCount - 1
                   ? kRipeFruitRank
                   : 0;
    }
    // Withered leaves count only while still attached. Withered branches count only while not
    // stopped.
    const bool clearable =
        (shape.get_kind() == Lumo::tshape::kLeaf && !shape.Has(Lumo::tshape::kDetached)) ||
        (shape.get_kind() == Lumo::tshape::kBranch && !shape.Has(Lumo::tshape::kStopped));
    return clearable && shape.is_withered() ? kWitheredRank : 0;
}

// The shape a pointer at the point of the level picks, as the play screen
// does: of the clickable shapes whose picture holds the point (leaf buds
// only while an item is held), the one whose place is nearest.
Lumo::tshape* PickedAt(const Lumo::LumoVector2& point, const std::vector<Lumo::tshape*>& clickable,
                       bool holding) {
    Lumo::tshape* picked = nullptr;
    float best = 0.0f;
    for (Lumo::tshape* candidate : clickable) {
        Lumo::timg* image = candidate->get_drawable().get_current();
        if ((candidate->get_kind() == Lumo::tshape::kLeafBud && !holding) || image == nullptr ||
            !image->hit_test(point)) {
            continue;
        }
        const Lumo::LumoVector2 place = candidate->get_world_position_2d();
        const float distance =
            (place.x - point.x) * (place.x - point.x) + (place.y - point.y) * (place.y - point.y);
        // The nearest shape wins by squared distance. On a tie, the one earlier in clickable
        // stays.
        if (picked == nullptr || distance < best) {
            picked = candidate;
            best = distance;
        }
    }
    return picked;
}

// A point of the picture, from its middle outwards, that the test takes.
template <typename Takes>
bool PointOfPicture(Lumo::timg* image, Takes takes, Lumo::LumoVector2& point) {
    if (image == nullptr) {
        return false;
    }
    const Lumo::ImageBounds bounds = image->get_bounds();
    constexpr int kGrid = 5;
    for (int i = 0; i < kGrid * kGrid; ++i) {
        // Adding kGrid/2 with wrap turns 0..4 into 2,3,4,0,1, so the middle cell (2,2) is tried
        // first. Cell centres sit at (g+0.5)/5 of the bounds, so a 50-wide picture gives x+25 for
        // the middle.
        const int gx = (i % kGrid + kGrid / 2) % kGrid;
        const int gy = (i / kGrid + kGrid / 2) % kGrid;
        point = Lumo::LumoVector2(bounds.x + bounds.width * (gx + 0.5f) / kGrid,
                                  bounds.y + bounds.height * (gy + 0.5f) / kGrid);
        if (takes(point)) {
            return true;
        }
    }
    return false;
}

// A point of the shape's picture, from its middle outwards, where the
// pointer picks the shape.
bool AimAt(Lumo::tshape& shape, const std::vector<Lumo::tshape*>& clickable,
           Lumo::LumoVector2& point, bool holding = false) {
    // A point counts only if the pointer would pick this shape there and no nearer clickable one.
    return PointOfPicture(
        shape.get_drawable().get_current(),
        [&](const Lumo::LumoVector2& at) { return PickedAt(at, clickable, holding) == &shape; },
        point);
}

Lumo::LumoVector2 OnScreen(Lumo::GameScreen& screen, const Lumo::LumoVector2& at, int layer) {
    Lumo::TLevelMgr* levels = screen.GetLevelMgr();
    // Turns level coordinates into screen coordinates through the camera, for the given layer.
    return levels->LayerToScreen(levels->GetCamera(), at, layer);
}

}  // namespace

bool AimAtShape(Lumo::GameScreen& screen, Lumo::tshape& shape, bool holding, Lumo::Point& at) {
    Lumo::TLevelMgr* levels = screen.GetLevelMgr();
    Lumo::tworld& world = levels->GetWorld();
    std::vector<Lumo::tshape*> clickable;
    // The clickable shapes come from every tree, because a shape on another tree could be nearer
    // and take the click.
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        Lumo::tshape::collect_clickable(world.get_tree_item(i)->get_tree().get_trunk(), clickable);
    }
    Lumo::timg* image = shape.get_drawable().get_current();
    Lumo::LumoVector2 point;
    // CasualAimPoint picks the point within the picture's bounds, under the same test that the
    // pointer picks this very shape.
    if (image == nullptr ||
        !CasualAimPoint(
            image->get_bounds(),
            [&](const Lumo::LumoVector2& on) { return PickedAt(on, clickable, holding) == &shape; },
            point)) {
        return false;
    }
    const Lumo::LumoVector2 onScreen = OnScreen(screen, point, levels->GetDefaultLayerIdx());
    // The screen point is truncated to whole pixels.
    at = Lumo::Point(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y));
    return true;
}

bool AimAtItem(Lumo::GameScreen& screen, Lumo::titem& item, Lumo::Point& at) {
    Lumo::timg* image = item.get_current_image();
    Lumo::LumoVector2 point;
    if (image == nullptr || !CasualAimPoint(*image, point)) {
        return false;
    }
    const Lumo::LumoVector2 onScreen = OnScreen(screen, point, item.get_layer());
    at = Lumo::Point(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y));
    return true;
}

bool GardenPlayer::FindLeaf(Lumo::GameScreen& screen, int& x, int& y) {
    if (screen.GetFallingItems() == nullptr) {
        return false;
    }
    for (Lumo::tfall_itm* item : screen.GetFallingItems()->GetItems()) {
        const Lumo::LumoVector2 at =
            OnScreen(screen, item->get_world_position_2d(), item->get_layer());
        // Skips the held item, items at alpha 0.5 or below, and anything outside the band from 40
        // to 400 in screen y.
        if (item != screen.GetHeldItem() && item->get_alpha() > 0.5f && at.y > 40.0f &&
            at.y < 400.0f) {
            x = static_cast<int>(at.x);
            y = static_cast<int>(at.y);
            return true;
        }
    }
    return false;
}

bool GardenPlayer::FindRipeFruit(Lumo::GameScreen& screen, int& x, int& y) {
    Lumo::TLevelMgr* levels = screen.GetLevelMgr();
    Lumo::tworld& world = levels->GetWorld();
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        std::vector<Lumo::tshape*> fruits;
        Lumo::tshape::collect_by_kind(world.get_tree_item(i)->get_tree().get_trunk(),
                                      Lumo::tshape::kFruit, fruits);
        for (Lumo::tshape* fruit : fruits) {
            auto* ripe = dynamic_cast<Lumo::tfruit*>(fruit);
            if (ripe != nullptr && ripe->is_clickable() &&
                ripe->get_step() == Lumo::tfruit::kStepCount - 1) {
                const Lumo::LumoVector2 at =
                    OnScreen(screen, fruit->get_world_position_2d(), levels->GetDefaultLayerIdx());
                x = static_cast<int>(at.x);
                y = static_cast<int>(at.y);
                return true;
            }
        }
    }
    return false;
}

bool GardenPlayer::FindPest(Lumo::GameScreen& screen, int& x, int& y) {
    auto* pests = dynamic_cast<Lumo::PestsInfest*>(screen.GetPests());
    if (pests == nullptr) {
        return false;
    }
    for (Lumo::tpest* pest : pests->GetPests()) {
        const Lumo::LumoVector2 at = OnScreen(screen, pest->get_position_2d(), pest->get_layer());
        // Only active pests inside x 20..780 and below y 40 on screen are chosen.
        if (pest->is_active() && at.x > 20.0f && at.x < 780.0f && at.y > 40.0f) {
            x = static_cast<int>(at.x);
            y = static_cast<int>(at.y);
            return true;
        }
    }
    return false;
}

bool GardenPlayer::FindShape(Lumo::GameScreen& screen, int minRank, int& x, int& y) {
    const int update = mGame.mUpdateCount;
    for (auto it = mTried.begin(); it != mTried.end();) {
        // Tried shapes are forgotten after kRetryAfter updates, so a shape missed once is aimed at
        // again 150 updates later.
        it = update - it->second >= kRetryAfter ? mTried.erase(it) : std::next(it);
    }
    Lumo::TLevelMgr* levels = screen.GetLevelMgr();
    Lumo::tworld& world = levels->GetWorld();
    std::vector<Lumo::tshape*> clickable;
    std::vector<Lumo::tshape*> shapes;
    for (int i = 0; i < world.get_tree_item_count(); ++i) {
        Lumo::tshape* trunk = world.get_tree_item(i)->get_tree().get_trunk();
        Lumo::tshape::collect_clickable(trunk, clickable);
        Lumo::tshape::collect_all(trunk, shapes);
    }
    // Higher ranks come first. stable_sort keeps tree order among equal ranks, so the choice is
    // repeatable.
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](Lumo::tshape* a, Lumo::tshape* b) { return RankOf(*a) > RankOf(*b); });
    for (Lumo::tshape* shape : shapes) {
        Lumo::LumoVector2 point;
        // A shape is skipped when it ranks below minRank, was tried recently, or has no point
        // where the pointer picks it.
        if (RankOf(*shape) < minRank || mTried.count(shape) != 0 ||
            !AimAt(*shape, clickable, point)) {
            continue;
        }
        // Recorded at this update, so the next calls move on to other shapes until the retry time
        // passes.
        mTried[shape] = update;
        const Lumo::LumoVector2 at = OnScreen(screen, point, levels->GetDefaultLayerIdx());
        x = static_cast<int>(at.x);
        y = static_cast<int>(at.y);
        return true;
    }
    return false;
}

bool GardenPlayer::EnterFirstLevel() {
    // The most steps any single wait for a screen may take before the way in counts as failed.
    constexpr int kScreenBound = 20000;
    if (!mGame.StepUntil(
            [&] {
                return mGame.Shows(mGame.GetMainMenuScreen()) &&
                       mGame.GetMainMenuScreen()->mVisible;
            },
            kScreenBound)) {
        return false;
    }
    mGame.OnMainMenuButton(0);
    if (!mGame.StepUntil([&] { return mGame.Shows(mGame.GetMapScreen()); }, kScreenBound)) {
        return false;
    }
    // Lets the map settle for 60 updates before the comic is clicked through, 5 updates per click.
    mGame.StepUpdates(60);
    while (ClickThroughMapComic()) {
        mGame.StepUpdates(5);
    }
    // Each step runs only if the one before it succeeded: pick the first land, wait for the play
    // screen, then press OK on the start page within 6000 steps.
    return PickLand(0) &&
           mGame.StepUntil([&] { return mGame.Shows(mGame.GetGameScreen()); }, kScreenBound) &&
           mGame.StepUntil([&] { return PressStartPageOk(); }, 6000);
}

bool GardenPlayer::ClickThroughMapComic() {
    Lumo::MapScreen* map = mGame.GetMapScreen();
    // While the map fades in, clicks would be held back: the comic waits.
    if (mGame.mInputHold.IsOn() &&
        (map->HasChild(map->GetDynamicComix()) || map->HasChild(map->GetComix()))) {
        // Returning true keeps the caller's loop stepping until the hold ends.
        return true;
    }
    if (map->HasChild(map->GetDynamicComix())) {
        Click(400, 300);
        return true;
    }
    Lumo::Comix* comix = map->GetComix();
    if (!map->HasChild(comix)) {
        return false;
    }
    // The Next button is preferred over the End button, and only a visible button in the comic
    // counts.
    for (const Lumo::ButtonWidget* button : {comix->GetNextButton(), comix->GetEndButton()}) {
        if (comix->HasChild(button) && button->mVisible) {
            ClickOn(*button);
            return true;
        }
    }
    // With no visible button, the middle of the 800x600 screen is clicked.
    Click(400, 300);
    return true;
}

bool GardenPlayer::TendShop(const Lumo::ShopScreen& shop) {
    const Lumo::ShopItem* forced =
        Lumo::PlayerProfile::GetInstance().FindFirstForcedItem(shop.GetKind());
    const Lumo::ShopItem* selected = shop.GetSelectedShopItem();
    // With no forced item left for this shop kind, the shop is closed.
    if (forced == nullptr) {
        ClickOn(*shop.GetCloseButton());
        return true;
    }
    if (selected != nullptr && selected->name == forced->name) {
        // The forced item is selected but cannot be bought, so nothing is clicked and false is
        // returned.
        if (shop.GetBuyButton()->mDisabled) {
            return false;
        }
        ClickOn(*shop.GetBuyButton());
        return true;
    }
    const Lumo::ShopCatalogue* catalogue = shop.GetKind() == Lumo::ShopScreen::kMapShop
                                               ? Lumo::ConfigMgr::CurrentMapShop()
                                               : Lumo::ConfigMgr::CurrentGameShop();
    const int page = catalogue != nullptr ? catalogue->FindPageOfType(*forced) : -1;
    if (page < 0 || page >= static_cast<int>(shop.GetBookmarks().size())) {
        return false;
    }
    const Lumo::Point origin = shop.GetAbsolutePos();
    if (page != shop.GetCurrentPage()) {
        const Lumo::ShopBookmark& mark = shop.GetBookmarks()[page];
        // Clicks 4 pixels inside the bookmark's corner, relative to the shop's absolute position.
        Click(origin.mX + mark.x + 4, origin.mY + mark.y + 4);
        return true;
    }
    for (int i = 0; i < static_cast<int>(shop.GetSlots().size()); ++i) {
        // The catalogue is not null here, since a page of 0 or more came from it.
        const Lumo::ShopItem* item = catalogue->GetItem(page, i);
        if (item != nullptr && item->name == forced->name) {
            const Lumo::ShopListSlot& slot = shop.GetSlots()[i];
            Click(origin.mX + slot.x + 4, origin.mY + slot.y + 4);
            return true;
        }
    }
    return false;
}

bool GardenPlayer::PlaceWaitingItem() {
    Lumo::MapScreen* map = mGame.GetMapScreen();
    const Lumo::ShopItem* item = map->GetPlacingItem();
    if (item == nullptr) {
        return false;
    }
    const Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    for (const Lumo::MapLayout::SlotPos& slot : map->GetSlots()) {
        const Lumo::ShopItem* there = profile.FindGardenItem(slot.id);
        // Clicks the first slot whose garden item has the same purp as the item being placed.
        if (there != nullptr && there->purp == item->purp) {
            Click(slot.x, slot.y);
            return true;
        }
    }
    return false;
}

bool GardenPlayer::ClickStatisticWayOn() {
    auto* statistic = mGame.OpenStatistic();
    if (statistic == nullptr || !statistic->IsAppearComplete()) {
        return false;
    }
    // The notice of new garden items stands in for the window: taken, it
    // leads to the map.
    const Lumo::NewUpgradeDialog* notice = statistic->GetNotice();
    if (mGame.GetGameScreen()->HasChild(notice)) {
        ClickOn(*notice->GetOkButton());
        return true;
    }
    // The first button that exists among map, next and replay decides the result. If it is hidden,
    // the result is false and the others are not tried.
    for (const Lumo::GameButton* way :
         {statistic->GetMapButton(), statistic->GetNextButton(), statistic->GetReplayButton()}) {
        if (way != nullptr) {
            if (!way->mVisible) {
                return false;
            }
            ClickOn(*way);
            return true;
        }
    }
    return false;
}

}  // namespace LumoTest
