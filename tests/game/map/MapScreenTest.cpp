// The map screen on a small map of its own: forty 24 x 24 lands in rows of
// ten, nine garden slots, the catalogue's pictures made by the draw log.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DrawLog.h"
#include "GameTestSupport.h"
#include "ShopScreenTestSupport.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/hints/HintDlg.h"
#include "game/hints/TutorialHandler.h"
#include "game/map/Comix.h"
#include "game/map/DynamicComix.h"
#include "game/map/MapButton.h"
#include "game/profile/PlayerProfile.h"
#include "game/shop/ShopScreen.h"
#include "render/Graphics.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "world/levels/LevelDesc.h"
#include "world/scene/TNodeAffMgr.h"

namespace {

namespace Cat = Lumo::ResCatalog;
using Lumo::MapScreen;
using Lumo::PlayerProfile;

constexpr int kPressSound = 1;
constexpr int kUpgradeSound = 2;
constexpr int kNewLevelSound = 3;
constexpr int kLandSize = 24;

std::atomic<Lumo::Image*>& Global(const std::string& name) {
    return *static_cast<std::atomic<Lumo::Image*>*>(
        Cat::kGlobals[Cat::GetIdByName(name.c_str())].global);
}

// The top-left corner of land k (lvl_idx k, id k + 1).
int LandX(int k) {
    return 20 + (k % 10) * 30;
}
int LandY(int k) {
    return 20 + (k / 10) * 30;
}
int SlotX(int id) {
    return 100 + id * 40;
}
constexpr int kSlotY = 400;

// The drawing, with the part of a picture that was cut out of it.
class CutLog : public LumoTest::DrawLog {
public:
    using DrawLog::DrawLog;
    void Blit(Lumo::Image* image, int x, int y, const Lumo::Rect& source, const Lumo::Color& colour,
              int mode) override {
        DrawLog::Blit(image, x, y, source, colour, mode);
        mLines.back() += " w " + std::to_string(source.mWidth);
    }
};

class MapScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        PlayerProfile& profile = Profile();
        profile.Reset();
        profile.SetName(L"Ann");
        profile.mShowHints = true;
        profile.mGarden[7] = PlayerProfile::FreeGardenBed();
        const auto lookup = [this](int id) { return Level(id); };
        profile.SetLevelLookup(lookup);
        Map().SetLevelLookup(lookup);
        Map().SetLayoutFile((mHome / "map.xml").string());
        Map().SetComicLayoutFile((mHome / "mapcomix.xml").string());
        Map().Resize(0, 0, 800, 600);
        WriteMap(-1);
        WriteShop();
        mConfig = std::make_unique<Lumo::ConfigMgr>((mHome / "all.xml").string());
        mConfig->Load();
        for (int k = 0; k < 40; ++k) {
            const std::string number = (k < 9 ? "0" : "") + std::to_string(k + 1);
            Picture("BASE_BACKGROUND_LEVEL_" + number, kLandSize, kLandSize);
            Picture("BASE_BACKGROUND_ONE_LEVEL_" + number, kLandSize, kLandSize);
            Picture("BASE_BACKGROUND_LIGHT_" + number, kLandSize + 4, kLandSize + 4);
        }
        for (const char* name : {"lock", "tree_01_big", "tree_06_small"}) {
            Picture(name, 16, 16);
        }
        Picture("map_bench_1", 32, 32);
        Picture("map_bench_2", 32, 32);
        Picture("map_garden_bed_0", 30, 20);
        Picture("map_house_1", 800, 600);
        Picture("IMAGE_GUI_GBORDER", 300, 100);
        for (const char* name : {"button_green_norm", "button_round_norm", "button_close_norm"}) {
            Picture(name, 120, 30);
        }
        for (const char* name :
             {"comix_start_01", "comix_start_02", "comix_final_01", "MAP_BG_CENTER"}) {
            Picture(name, 800, 600);
        }
        Picture("Map_Screen_rainbow", 200, 100);
        for (int chapter = 1; chapter <= 4; ++chapter) {
            Picture("heart_" + std::to_string(chapter) + "_empty", 28, 26);
            Picture("heart_" + std::to_string(chapter) + "_full", 28, 26);
        }
        Cat::SOUND_button_press = kPressSound;
        Cat::SOUND_upgrade = kUpgradeSound;
        Cat::SOUND_new_map_level = kNewLevelSound;
    }
    void TearDown() override {
        Detach();
        for (const std::string& name : mPictureNames) {
            Global(name) = nullptr;
        }
        Cat::SOUND_button_press = 0;
        Cat::SOUND_upgrade = 0;
        Cat::SOUND_new_map_level = 0;
        Profile().SetLevelLookup(nullptr);
        Profile().Reset();
    }

    static PlayerProfile& Profile() { return PlayerProfile::GetInstance(); }
    MapScreen& Map() { return *mApp.GetMapScreen(); }

    Lumo::LevelDesc Level(int id) const {
        Lumo::LevelDesc level;
        if (id < 0 || id >= 40) {
            return level;
        }
        level.name = "Garden " + std::to_string(id);
        level.global_id = id;
        const auto court = mOpenCourts.find(id);
        level.open_court_id = court != mOpenCourts.end() ? court->second : -1;
        const auto comic = mComics.find(id);
        level.open_comix = comic != mComics.end() ? comic->second : "";
        return level;
    }

    Lumo::DDImage* Picture(const std::string& name, int width, int height) {
        Lumo::DDImage* picture = mLog.MakePicture(name, width, height);
        uint32_t* pixels = picture->AccessPixels();
        std::fill(pixels, pixels + width * height, 0xFF000000u);
        Global(name) = picture;
        mPictureNames.push_back(name);
        return picture;
    }

    void WriteMap(int limit) {
        std::string xml = "<root luc=\"" + std::to_string(limit) + "\">";
        const char* texts[] = {"IDS_PLAY", "IDS_MENU", "IDS_MAP_SHOP", "IDS_CANCEL", ""};
        for (int id = 0; id < 5; ++id) {
            xml += "<button id=\"" + std::to_string(id) + "\" x=\"" +
                   std::to_string(10 + id * 130) + "\" y=\"550\" text=\"" + texts[id] + "\"/>";
        }
        std::string lights;
        xml += "<lands>";
        for (int k = 0; k < 40; ++k) {
            const std::string x = std::to_string(LandX(k)), y = std::to_string(LandY(k));
            xml += "<land id=\"" + std::to_string(k + 1) + "\" lvl_idx=\"" + std::to_string(k) +
                   "\" x=\"" + x + "\" y=\"" + y + "\" ux=\"" + x + "\" uy=\"" + y + "\" tpos=\"" +
                   std::to_string(LandX(k) + 5) + "," + std::to_string(LandY(k) + 10) + ";" +
                   std::to_string(LandX(k) + 15) + "," + std::to_string(LandY(k) + 12) + "\"/>";
            lights += "<light x=\"" + std::to_string(LandX(k) - 2) + "\" y=\"" +
                      std::to_string(LandY(k) - 2) + "\"/>";
        }
        xml += "</lands><lights>" + lights + "</lights><up_pos>";
        for (int id = 0; id < 9; ++id) {
            xml += "<pos id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(SlotX(id)) +
                   "\" y=\"" + std::to_string(kSlotY) + "\"/>";
        }
        xml += "</up_pos></root>";
        LumoTest::WriteFile(mHome / "map.xml", xml);
    }

    void WriteShop() {
        LumoTest::WriteFile(mHome / "all.xml", R"(<root><map_shop><pages>
            <page type="-1"><item img="house_1" cost="300" purp="0"/></page>
            <page type="1"><item img="bench_1" cost="120" purp="3" bx="16" by="30" lvl="1"/>
                           <item img="bench_2" cost="200" purp="3" bx="16" by="30" lvl="1"/></page>
            </pages></map_shop><game_shop><pages/></game_shop></root>)");
    }

    // Unlocks the item in the map shop; its page and index there.
    std::pair<int, int> Unlock(const std::string& name) {
        Lumo::ShopCatalogue& shop = *mConfig->GetMapShop();
        shop.UnlockItemByName(name);
        const Lumo::ShopItem* item = shop.FindItem(name);
        const int page = shop.FindPageOfType(*item);
        int index = 0;
        while (shop.GetItem(page, index) != item) {
            ++index;
        }
        return {page, index};
    }

    void Win(int level, int total = 300, std::vector<std::pair<int, int>> trees = {}) {
        Lumo::LevelStats stats;
        stats.result = Lumo::LevelStats::kWon;
        stats.levelGlobalId = level;
        stats.total = total;
        stats.trees = std::move(trees);
        Profile().StoreLevelResult(stats);
    }
    void WinFirst(int count) {
        for (int level = 0; level < count; ++level) {
            Profile().MarkLevelWon(level);
        }
    }

    void Attach() { mApp.mWidgetManager->AddChild(&Map()); }
    void Detach() {
        if (mApp.mWidgetManager->HasChild(&Map())) {
            mApp.mWidgetManager->RemoveChild(&Map());
        }
    }
    void Update(int times) {
        for (int i = 0; i < times; ++i) {
            mApp.mClock.Advance(10);
            Map().Update();
        }
    }
    void Draw() {
        mLog.mLines.clear();
        Lumo::Graphics g(&mLog);
        Map().Draw(g);
    }
    void PointAt(int x, int y) { Map().MouseMove(x, y); }
    void ClickLand(int k) {
        PointAt(LandX(k) + 5, LandY(k) + 5);
        Map().MouseDown(LandX(k) + 5, LandY(k) + 5, 1);
    }
    bool Focused(Lumo::Widget* widget) { return mApp.mWidgetManager->mFocusWidget == widget; }
    int CountSounds(int sound) const {
        return static_cast<int>(std::count(mApp.mSounds.begin(), mApp.mSounds.end(), sound));
    }
    bool HasHint(int id) { return Map().GetTutorial()->IsHintQueued(id); }
    // Where the queued hint points.
    std::pair<float, float> HintPoint(int id) {
        std::pair<float, float> point{-1, -1};
        Map().GetTutorial()->GetQueue().FindIf([&](const AbstractCommand& command) {
            const auto* hint = dynamic_cast<const Lumo::ShowHintsDialogCmd*>(&command);
            if (hint != nullptr && hint->GetHintId() == id) {
                point = {hint->GetPoint().x, hint->GetPoint().y};
                return true;
            }
            return false;
        });
        return point;
    }
    int MapEnds() { return mApp.CountCommands("ScreenEndCmd"); }
    Lumo::HintDlg* OpenNote() {
        return dynamic_cast<Lumo::HintDlg*>(mApp.FindDialog(Lumo::HintDlg::kDialogId));
    }
    // The widget tree's fractional updates of the seconds.
    void UpdateSmooth(float seconds) {
        Map().UpdateSmooth(seconds * 100);
        if (Map().IsShopShown()) {
            Map().GetShop()->UpdateSmooth(seconds * 100);
        }
    }
    // Closes the open note with Enter and lets the application delete it.
    void CloseNote() {
        ASSERT_NE(OpenNote(), nullptr);
        OpenNote()->KeyDown(13);
        mApp.ProcessDeferredDeletions();
        ASSERT_EQ(OpenNote(), nullptr);
    }

    LumoTest::TempDir mHome;
    LumoTest::FlowApp mApp;
    CutLog mLog{800, 600};
    std::unique_ptr<Lumo::ConfigMgr> mConfig;
    std::vector<std::string> mPictureNames;
    std::map<int, int> mOpenCourts;
    std::map<int, std::string> mComics;
};

TEST_F(MapScreenTest, TransparentPixelsLetTheSearchGoOnAndLockedLandsHideThoseBehind) {
    WinFirst(3);
    // Land 2 (won) is drawn after land 12 (locked) when both overlap: move
    // land 12 under land 2 by giving it land 2's corner.
    std::string xml =
        "<root><lands>"
        "<land id=\"3\" lvl_idx=\"2\" x=\"100\" y=\"100\" ux=\"100\" uy=\"100\"/>"
        "<land id=\"13\" lvl_idx=\"12\" x=\"100\" y=\"100\" ux=\"100\" uy=\"100\"/>"
        "<land id=\"4\" lvl_idx=\"3\" x=\"100\" y=\"100\" ux=\"100\" uy=\"100\"/>"
        "</lands></root>";
    LumoTest::WriteFile(mHome / "map.xml", xml);
    // The won land's picture is clear on its left half.
    uint32_t* won =
        static_cast<Lumo::DDImage*>(Global("BASE_BACKGROUND_ONE_LEVEL_03").load())->AccessPixels();
    for (int y = 0; y < kLandSize; ++y) {
        std::fill(won + y * kLandSize, won + y * kLandSize + kLandSize / 2, 0x00FFFFFFu);
    }
    // The locked land's picture is clear on its top half.
    uint32_t* locked =
        static_cast<Lumo::DDImage*>(Global("BASE_BACKGROUND_LEVEL_13").load())->AccessPixels();
    std::fill(locked, locked + kLandSize * kLandSize / 2, 0x80FFFFFFu);
    Attach();
    const struct {
        int x, y, level;
    } cases[] = {
        {120, 105, 2},   // the won land's opaque half
        {105, 105, 3},   // clear there and on the locked land: the current land behind
        {105, 120, -1},  // the locked land's opaque half hides the current land
        {99, 105, -1},   // outside every land
    };
    for (const auto& c : cases) {
        const int land = Map().LandAt(c.x, c.y);
        EXPECT_EQ(land == -1 ? -1 : Map().GetLands()[land].levelIndex, c.level)
            << c.x << "," << c.y;
    }
}

TEST_F(MapScreenTest, TheLevelLimitHoldsBackLandsAndPlayStartsTheLastLevelWhenAllAreWon) {
    const struct {
        int limit, land;
        bool chosen;
    } cases[] = {{10, 10, false}, {10, 9, true}, {0, 10, true}, {40, 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        Profile().mLevelRecords.clear();
        WinFirst(c.land);
        WriteMap(c.limit);
        Map().SetChosenLevel(-1);
        Attach();
        ClickLand(c.land);
        EXPECT_EQ(Map().ChosenLevel(), c.chosen ? c.land : -1);
        EXPECT_EQ(mApp.FindDialog(MapScreen::kUnderConstructionDialog) != nullptr, !c.chosen);
        mApp.CloseDialogById(MapScreen::kUnderConstructionDialog);
        Detach();
    }
    WinFirst(40);
    Attach();
    mApp.mWidgetManager->SetFocus(&Map());
    Map().ButtonReleased(MapScreen::kPlayButton);
    EXPECT_EQ(Map().ChosenLevel(), 39);
}

TEST_F(MapScreenTest, ANewPlayerClosesTheStartComicThenChoosesTheBlinkingFirstLand) {
    enum Way { kPicture, kNext };
    const std::vector<std::vector<Way>> ways = {
        {kPicture, kPicture}, {kNext, kNext}, {kPicture, kNext}};
    for (const auto& way : ways) {
        Map().SetChosenLevel(-1);
        Attach();
        Lumo::Comix* comix = Map().GetComix();
        ASSERT_TRUE(Map().HasChild(comix));
        EXPECT_TRUE(Focused(comix));
        for (Way step : way) {
            EXPECT_TRUE(Map().HasChild(comix));
            if (step == kPicture) {
                comix->MouseDown(300, 300, 1);
            } else {
                comix->ButtonReleased(Lumo::Comix::kNextButton);
            }
        }
        EXPECT_FALSE(Map().HasChild(comix));
        EXPECT_TRUE(Focused(&Map()));
        // Closing it records nothing in the profile.
        EXPECT_TRUE(Profile().mComics.empty());
        Detach();
    }
    // With nothing won and no level chosen the start comic shows on every
    // attach, also for a profile that holds an older "seen" record of it.
    Profile().mComics = {"comix_start"};
    Attach();
    ASSERT_TRUE(Map().HasChild(Map().GetComix()));
    Map().GetComix()->MouseDown(300, 300, 1);
    Map().GetComix()->MouseDown(300, 300, 1);
    EXPECT_FALSE(Map().HasChild(Map().GetComix()));
    EXPECT_TRUE(Focused(&Map()));
    // No sound for a new map level: the start comic was shown.
    EXPECT_EQ(CountSounds(kNewLevelSound), 0);
    EXPECT_TRUE(Map().GetButton(MapScreen::kShopButton)->mDisabled);
    // Land 0 blinks: its light and won look every other 81 updates.
    std::vector<bool> lit;
    for (int i = 0; i < 2; ++i) {
        Update(81);
        Draw();
        lit.push_back(!mLog.Of("BASE_BACKGROUND_LIGHT_01").empty());
        EXPECT_TRUE(mLog.Of("tree_01_big").empty());
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, false}));

    mApp.mSounds.clear();
    ClickLand(0);
    EXPECT_EQ(Map().ChosenLevel(), 0);
    EXPECT_EQ(MapEnds(), 1);
    EXPECT_EQ(CountSounds(kPressSound), 1);
}

// The comic's button (next, or the end of the final comic) stands at
// (650, 535) with the green button picture's size, whatever that size is:
// the sample set draws the picture narrow enough to leave a margin there.
TEST_F(MapScreenTest, TheComicButtonStandsAtItsPlaceWithThePicturesSize) {
    Picture("button_green_norm", 150, 52);
    Attach();
    Lumo::Comix* comix = Map().GetComix();
    for (int variant : {Lumo::Comix::kStart, Lumo::Comix::kFinal}) {
        SCOPED_TRACE(variant == Lumo::Comix::kStart ? "start comic" : "final comic");
        if (Map().HasChild(comix)) {
            Map().RemoveChild(comix);
        }
        comix->SetVariant(variant);
        comix->Resize(0, 0, 800, 600);
        Map().AddChild(comix);
        const Lumo::ButtonWidget* button =
            variant == Lumo::Comix::kStart ? comix->GetNextButton() : comix->GetEndButton();
        ASSERT_TRUE(comix->HasChild(button));
        EXPECT_EQ(button->GetRect(), Lumo::Rect(650, 535, 150, 52));
    }
}

TEST_F(MapScreenTest, AWonLandFirstShowsTheReplayHintThenStarts) {
    WinFirst(3);
    Map().SetChosenLevel(2);
    Attach();
    ClickLand(1);
    EXPECT_TRUE(HasHint(MapScreen::kReplayHint));
    EXPECT_EQ(MapEnds(), 0);
    ClickLand(1);
    EXPECT_EQ(Map().ChosenLevel(), 1);
    EXPECT_EQ(MapEnds(), 1);
}

TEST_F(MapScreenTest, TheLabelRisesOnTheLandAndComesBackHalfASecondAfterTheLastOne) {
    WinFirst(3);
    Profile().mLevelRecords[2].total = 700;
    Map().SetChosenLevel(2);
    Attach();
    EXPECT_EQ(Map().LabelText(Map().GetLands()[2]), L": 3 \n: $700");
    EXPECT_EQ(Map().LabelText(Map().GetLands()[3]), L": 4 \n: $0");
    PointAt(LandX(2) + 5, LandY(2) + 5);
    for (int i = 0; i < 100 && !Map().IsLabelShown(); ++i) {
        Update(1);
    }
    ASSERT_TRUE(Map().IsLabelShown());
    const int centreY = LandY(2) + kLandSize / 2;
    std::vector<int> heights;
    for (int i = 0; i < 3; ++i) {
        heights.push_back(Map().GetLabel().GetRect().height);
        EXPECT_EQ(Map().GetLabel().GetRect().y, centreY - heights.back());
        Update(1);
    }
    EXPECT_EQ(heights, (std::vector<int>{5, 10, 15}));
    Update(20);
    EXPECT_EQ(Map().GetLabel().GetRect().height, 82);

    // Another land: the label hides and waits until 500 ms after it appeared.
    PointAt(LandX(1) + 5, LandY(1) + 5);
    EXPECT_FALSE(Map().IsLabelShown());
    Update(27);
    EXPECT_FALSE(Map().IsLabelShown());
    Update(1);
    EXPECT_TRUE(Map().IsLabelShown());
}

// The label of a land at the top edge is drawn inside the screen; a shop
// taking the focus in front of the map leaves it where it is, beneath it.
TEST_F(MapScreenTest, TheLabelStaysOnTheScreenAndStaysWhenTheShopOpensOverIt) {
    WinFirst(3);
    Map().SetChosenLevel(2);
    Attach();
    PointAt(LandX(0) + 5, LandY(0) + 5);
    for (int i = 0; i < 100 && Map().GetLabel().GetRect().height < 82; ++i) {
        Update(1);
    }
    ASSERT_TRUE(Map().IsLabelShown());
    ASSERT_LT(Map().GetLabel().GetRect().y, 0);  // it grew above the screen's top
    Draw();
    const std::vector<std::string> border = mLog.Of("IMAGE_GUI_GBORDER");
    ASSERT_FALSE(border.empty());
    for (const std::string& line : border) {
        std::istringstream fields(line.substr(line.find(' ') + 1));
        int x = -1, y = -1;
        fields >> x >> y;
        EXPECT_GE(x, 0) << line;
        // Below the land, away from the buttons along the top.
        EXPECT_GE(y, LandY(0) + kLandSize) << line;
    }

    Map().AddChild(Map().GetShop());
    mApp.mWidgetManager->SetFocus(Map().GetShop());
    Update(1);
    EXPECT_TRUE(Map().IsLabelShown());
    EXPECT_EQ(Map().GetLabel().GetRect().height, 82);
}

// Without the keyboard focus the map brings up no label: the land pointed at
// gets its label only once the map has the focus again.
TEST_F(MapScreenTest, NoLabelComesUpWhileSomethingInFrontHoldsTheFocus) {
    WinFirst(3);
    Map().SetChosenLevel(2);
    Attach();
    PointAt(LandX(1) + 5, LandY(1) + 5);
    Map().AddChild(Map().GetShop());
    mApp.mWidgetManager->SetFocus(Map().GetShop());
    Update(100);
    EXPECT_FALSE(Map().IsLabelShown());
    Draw();
    EXPECT_TRUE(mLog.Of("IMAGE_GUI_GBORDER").empty());
    Map().RemoveChild(Map().GetShop());
    mApp.mWidgetManager->SetFocus(&Map());
    for (int i = 0; i < 100 && !Map().IsLabelShown(); ++i) {
        Update(1);
    }
    EXPECT_TRUE(Map().IsLabelShown());
}

// The map shop is closed until the first win, its button greyed; pointing
// at it shows nothing over the map.
TEST_F(MapScreenTest, PointingAtTheClosedShopShowsNoNote) {
    Map().SetChosenLevel(0);  // back from a level: no start comic
    Attach();
    Lumo::MapButton* shop = Map().GetButton(MapScreen::kShopButton);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->mDisabled);
    mApp.mWidgetManager->MouseMove(shop->mX + 5, shop->mY + 5);
    Draw();
    for (const std::string& line : mLog.Of("IMAGE_GUI_GBORDER")) {
        std::istringstream fields(line.substr(line.find(' ') + 1));
        int px = -1, py = -1;
        fields >> px >> py;
        EXPECT_FALSE(py >= 0 && py < shop->mY) << line;
    }
    Detach();
}

TEST_F(MapScreenTest, WonLandsShowTheirTreesSlotsTheirItemsAndTheHeartsTheChapters) {
    WinFirst(14);
    Profile().mLevelRecords[3].trees = {{0, 1}, {3, 0}};
    Profile().mGarden[-1] = mConfig->GetMapShop()->GetLockedItems()[0];
    Profile().mGarden[-1].mapImage = Cat::GetIdByName("map_house_1");
    Map().SetChosenLevel(13);
    Attach();
    PointAt(SlotX(7) - 10, kSlotY - 5);
    Update(1);
    Draw();
    EXPECT_EQ(mLog.Of("tree_01_big"), (std::vector<std::string>{"tree_01_big 107 22 w 16"}));
    EXPECT_EQ(mLog.Of("tree_06_small"), (std::vector<std::string>{"tree_06_small 117 24 w 16"}));
    // Slots 1 to 6 and 8 are empty, 7 holds the bed, pointed at: its halo
    // is seven stretched copies.
    EXPECT_EQ(mLog.Of("lock").size(), 7u);
    const auto bed = mLog.Of("map_garden_bed_0");
    ASSERT_EQ(bed.size(), 8u);
    EXPECT_EQ(bed.front(), "map_garden_bed_0 358 390 31 21");
    EXPECT_EQ(bed.back(), "map_garden_bed_0 358 390 w 30");
    // The fixed house, and chapter 2 a quarter full (14 won, 4 items).
    for (int slot : {3, 4, -2}) {
        Profile().mGarden[slot] = Profile().mGarden[7];
    }
    Draw();
    EXPECT_EQ(mLog.Of("map_house_1"), (std::vector<std::string>{"map_house_1 0 0 w 800"}));
    EXPECT_EQ(mLog.Of("heart_1_full"), (std::vector<std::string>{"heart_1_full 47 575 w 28"}));
    EXPECT_EQ(mLog.Of("heart_2_full"), (std::vector<std::string>{"heart_2_full 62 562 w 7"}));
    EXPECT_TRUE(mLog.Of("heart_3_full").empty());
    // A garden grown past the chapter's needs fills its heart.
    for (int slot : {1, 2, 5, 6, 8}) {
        Profile().mGarden[slot] = Profile().mGarden[7];
    }
    Draw();
    EXPECT_EQ(mLog.Of("heart_2_full"), (std::vector<std::string>{"heart_2_full 62 562 w 28"}));
}

TEST_F(MapScreenTest, TheRainbowFirstShowsAfter480Updates) {
    WinFirst(1);
    Map().SetChosenLevel(0);
    Attach();
    Update(479);
    Draw();
    EXPECT_TRUE(mLog.Of("Map_Screen_rainbow").empty());
    Update(1);
    EXPECT_EQ(Map().GetRainbowAlpha(), 0);
}

TEST_F(MapScreenTest, AnOpenedSlotGetsAFreeBedWhenTheShopClosesAndItsHintAfterTheHearts) {
    mOpenCourts[2] = 8;
    WinFirst(2);
    Win(2);
    ASSERT_EQ(Profile().mMustBuySlot, 8);
    Map().SetChosenLevel(2);
    Attach();
    EXPECT_TRUE(Map().IsShopShown());
    EXPECT_TRUE(Focused(Map().GetShop()));
    Map().OnShopClosed();
    EXPECT_FALSE(Map().IsShopShown());
    ASSERT_NE(Profile().FindGardenItem(8), nullptr);
    EXPECT_EQ(Profile().FindGardenItem(8)->type, 6);
    EXPECT_EQ(Profile().mMustBuySlot, -1);
    EXPECT_TRUE(Map().IsHeartsFlying());
    EXPECT_EQ(Map().GetHighlightRemaining(), 100);
    EXPECT_EQ(Map().GetHighlightSlot(), 8);
    EXPECT_FALSE(HasHint(MapScreen::kLoyaltyHint));
    Update(200);
    EXPECT_FALSE(Map().IsHeartsFlying());
    ASSERT_TRUE(HasHint(MapScreen::kLoyaltyHint));
    EXPECT_EQ(HintPoint(MapScreen::kLoyaltyHint), std::make_pair(55.0f, 590.0f));

    // Winning the level again leaves the slot as the player made it.
    const Lumo::ShopItem placed = *Profile().FindGardenItem(8);
    Detach();
    Win(2);
    EXPECT_EQ(Profile().mMustBuySlot, -1);
    Attach();
    EXPECT_FALSE(Map().IsShopShown());
    EXPECT_EQ(Profile().FindGardenItem(8)->mapImage, placed.mapImage);
}

TEST_F(MapScreenTest, AFixedItemBoughtWhileASlotWaitsFirstPutsABedThere) {
    mOpenCourts[2] = 8;
    WinFirst(2);
    Win(2, 500);
    Map().SetChosenLevel(2);
    Attach();
    const auto house = Unlock("house_1");
    // A land was pointed at before the shop came up.
    Profile().mShowHints = false;
    mApp.mWidgetManager->SetFocus(&Map());
    PointAt(LandX(1) + 5, LandY(1) + 5);
    ASSERT_EQ(Map().GetHoveredLand(), 1);
    mApp.mWidgetManager->SetFocus(Map().GetShop());
    Map().OnGardenItemBought(house.first, house.second);
    EXPECT_EQ(Profile().FindGardenItem(8)->type, 6);
    ASSERT_NE(Profile().FindGardenItem(-1), nullptr);
    EXPECT_EQ(Profile().FindGardenItem(-1)->name, "house_1");
    EXPECT_EQ(CountSounds(kUpgradeSound), 2);
    // The second flight starts again from the screen's centre.
    const auto hearts = Map().GetHeartsPosition();
    EXPECT_EQ(hearts, std::make_pair(400.0, 300.0));
    // A purchase never chooses a land nor leaves the map.
    EXPECT_EQ(Map().ChosenLevel(), 2);
    EXPECT_EQ(MapEnds(), 0);
    EXPECT_EQ(Profile().mMoney, 500 - 300);
}

TEST_F(MapScreenTest, AFreeSlotItemWaitsForASlotAndItsMoney) {
    WinFirst(1);
    Map().SetChosenLevel(0);
    Profile().mMoney = 100;
    Attach();
    const auto bench = Unlock("bench_1");
    const struct {
        bool forced;
        bool cancelShown;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        Profile().mForceBuyNames =
            c.forced ? std::vector<std::string>{"bench_1"} : std::vector<std::string>{};
        Map().OnGardenItemBought(bench.first, bench.second);
        ASSERT_NE(Map().GetPlacingItem(), nullptr);
        EXPECT_EQ(Map().GetButton(MapScreen::kCancelButton)->mVisible, c.cancelShown);
        EXPECT_FALSE(Map().GetButton(MapScreen::kPlayButton)->mVisible);
    }
    // Too little money: the click on the bed's slot leaves the bench waiting.
    PointAt(SlotX(7), kSlotY);
    EXPECT_EQ(Map().GetSelectedSlot(), 7);
    Map().MouseDown(SlotX(7), kSlotY, 1);
    EXPECT_NE(Map().GetPlacingItem(), nullptr);
    EXPECT_EQ(Profile().FindGardenItem(7)->type, 6);
    Profile().mMoney = 150;
    Map().MouseDown(SlotX(7), kSlotY, 1);
    EXPECT_EQ(Map().GetPlacingItem(), nullptr);
    EXPECT_EQ(Profile().FindGardenItem(7)->name, "bench_1");
    EXPECT_TRUE(Map().GetButton(MapScreen::kPlayButton)->mVisible);
    EXPECT_FALSE(Map().GetButton(MapScreen::kCancelButton)->mVisible);
}

TEST_F(MapScreenTest, WhileAnItemWaitsArrowsStandOnTheFilledSlotsCentredOnTheirPictures) {
    // Two cels side by side, and two above each other.
    Picture("arrow_jump", 80, 40)->mNumCols = 2;
    Picture("arrow_rotate", 40, 80)->mNumRows = 2;
    // The one arrow drawn of the picture, where it starts.
    const auto arrowAt = [this](const std::string& name) {
        const std::vector<std::string> lines = mLog.Of(name);
        if (lines.size() != 1) {
            return std::to_string(lines.size()) + " arrows";
        }
        std::istringstream words(lines[0]);
        std::string picture, x, y;
        words >> picture >> x >> y;
        return x + " " + y;
    };
    WinFirst(1);
    Map().SetChosenLevel(0);
    Attach();
    Draw();
    EXPECT_EQ(arrowAt("arrow_jump"), "0 arrows");
    const auto bench = Unlock("bench_1");
    Map().OnGardenItemBought(bench.first, bench.second);
    ASSERT_NE(Map().GetPlacingItem(), nullptr);
    // Only slot 7 holds an item (the bed): its arrow is centred on the
    // picture's 80 pixels and stands one cel of 40 high above the slot.
    Draw();
    EXPECT_EQ(arrowAt("arrow_jump"),
              std::to_string(SlotX(7) - 40) + " " + std::to_string(kSlotY - 40));
    PointAt(SlotX(7), kSlotY);
    Draw();
    EXPECT_EQ(arrowAt("arrow_jump"), "0 arrows");
    EXPECT_EQ(arrowAt("arrow_rotate"),
              std::to_string(SlotX(7) - 20) + " " + std::to_string(kSlotY - 40));
}

// A bought item waiting for its slot: the land label pointed at before goes
// and stays away, and only the slot item under the pointer glows (the arrows
// mark where the item can go).
TEST_F(MapScreenTest, WhileAnItemWaitsTheLandLabelGoesAndOnlyThePointedSlotGlows) {
    WinFirst(1);
    Map().SetChosenLevel(0);
    Attach();
    PointAt(LandX(0) + 5, LandY(0) + 5);
    for (int i = 0; i < 100 && !Map().IsLabelShown(); ++i) {
        Update(1);
    }
    ASSERT_TRUE(Map().IsLabelShown());
    const auto glowingSlots = [this] {
        int glowing = 0;
        for (const MapScreen::DrawEntry& entry : Map().GetDrawList()) {
            glowing += entry.slot && entry.glow ? 1 : 0;
        }
        return glowing;
    };
    EXPECT_EQ(glowingSlots(), 0);

    const auto bench = Unlock("bench_1");
    Map().OnGardenItemBought(bench.first, bench.second);
    ASSERT_NE(Map().GetPlacingItem(), nullptr);
    Update(30);
    EXPECT_FALSE(Map().IsLabelShown());
    EXPECT_EQ(Map().GetHoveredLand(), -1);
    // Only slot 7 holds an item (the bed): it glows only under the pointer.
    EXPECT_EQ(glowingSlots(), 0);
    PointAt(SlotX(7), kSlotY);
    Update(1);
    EXPECT_EQ(glowingSlots(), 1);
}

TEST_F(MapScreenTest, TheSameUpgradeAgainShowsItsHintOnceThenGoesThrough) {
    WinFirst(1);
    Map().SetChosenLevel(0);
    Profile().mMoney = 1000;
    Attach();
    const auto bench = Unlock("bench_1");
    const auto second = Unlock("bench_2");
    Map().OnGardenItemBought(bench.first, bench.second);
    PointAt(SlotX(7), kSlotY);
    Map().MouseDown(SlotX(7), kSlotY, 1);
    ASSERT_EQ(Profile().FindGardenItem(7)->name, "bench_1");
    // bench_2 has bench_1's type and level.
    Map().OnGardenItemBought(second.first, second.second);
    PointAt(SlotX(7), kSlotY);
    Map().MouseDown(SlotX(7), kSlotY, 1);
    EXPECT_TRUE(HasHint(MapScreen::kSameUpgradeHint));
    EXPECT_EQ(Profile().FindGardenItem(7)->name, "bench_1");
    Map().MouseDown(SlotX(7), kSlotY, 1);
    EXPECT_EQ(Profile().FindGardenItem(7)->name, "bench_2");
    EXPECT_EQ(Profile().mMoney, 1000 - 120 - 200);
}

TEST_F(MapScreenTest, APageComicShowsOnceCentredOverTheDimmedMap) {
    mComics[5] = "valley";
    for (int page : {1, 2, 3, 5}) {
        mApp.mPictures.push_back({"data/i18n/valley_" + std::to_string(page), 560, 460});
    }
    WinFirst(5);
    Win(5);
    ASSERT_EQ(Profile().GetPendingComic(), "valley");
    Map().SetChosenLevel(5);
    Attach();
    Lumo::DynamicComix* comic = Map().GetDynamicComix();
    ASSERT_TRUE(Map().HasChild(comic));
    EXPECT_EQ(comic->GetPageCount(), 3);
    EXPECT_EQ(comic->mX + 20 + 560 / 2, 420);
    EXPECT_EQ(comic->mY + 20 + 460 / 2, 270);
    Draw();
    EXPECT_EQ(mLog.mLines.back(), "fill 64");
    mApp.mSounds.clear();
    for (int click = 1; click <= 3; ++click) {
        EXPECT_TRUE(Map().HasChild(comic)) << click;
        comic->MouseDown(10, 10, 1);
    }
    EXPECT_FALSE(Map().HasChild(comic));
    EXPECT_TRUE(mApp.mSounds.empty());
    EXPECT_TRUE(Focused(&Map()));
    Detach();
    Attach();
    EXPECT_FALSE(Map().HasChild(comic));
}

// A comic whose first page is missing stands at the layout file's rectangle
// showing nothing, and the first click ends it; without the layout file the
// viewer keeps the place it had.
TEST_F(MapScreenTest, AComicWithoutPagesShowsNothingAndEndsAtTheFirstClick) {
    mComics[5] = "valley";
    WinFirst(5);
    Win(5);
    Map().SetChosenLevel(5);
    LumoTest::WriteFile(mHome / "mapcomix.xml",
                        R"(<root x="150" y="120" width="500"><view x="20" y="20"/></root>)");
    Attach();
    Lumo::DynamicComix* comic = Map().GetDynamicComix();
    ASSERT_TRUE(Map().HasChild(comic));
    EXPECT_EQ(comic->GetPageCount(), 0);
    EXPECT_EQ(comic->mX, 150);
    EXPECT_EQ(comic->mY, 120);
    EXPECT_EQ(comic->mWidth, 500);
    Draw();
    EXPECT_TRUE(mLog.Of("valley").empty());
    comic->MouseDown(10, 10, 1);
    EXPECT_FALSE(Map().HasChild(comic));
    Detach();

    std::filesystem::remove(mHome / "mapcomix.xml");
    comic->Resize(30, 40, 50, 60);
    Profile().mComics = {"valley"};
    Profile().mMustShowComic = true;
    Attach();
    ASSERT_TRUE(Map().HasChild(comic));
    EXPECT_EQ(comic->GetRect(), Lumo::Rect(30, 40, 50, 60));
    comic->MouseDown(10, 10, 1);
    EXPECT_FALSE(Map().HasChild(comic));
}

TEST_F(MapScreenTest, OnlyAComicSomeLevelGivesIsShown) {
    mComics[5] = "valley";
    mApp.mPictures.push_back({"data/i18n/valley_1", 560, 460});
    WinFirst(6);
    Map().SetChosenLevel(5);
    for (const char* name : {"../x", "other", "valley"}) {
        Profile().mComics = {name};
        Profile().mMustShowComic = true;
        Attach();
        EXPECT_EQ(Map().HasChild(Map().GetDynamicComix()), std::string(name) == "valley") << name;
        Detach();
    }
}

TEST_F(MapScreenTest, TheFinalComicComesOnceAfterTheLastWinAndLeadsToTheMainMenu) {
    WinFirst(39);
    Map().SetChosenLevel(39);
    Win(39);
    Attach();
    Lumo::Comix* comix = Map().GetComix();
    ASSERT_TRUE(Map().HasChild(comix));
    EXPECT_EQ(comix->GetPage(), Global("comix_final_01").load());
    // The comic comes with the game-won tune.
    ASSERT_FALSE(mApp.mMusic.empty());
    EXPECT_EQ(mApp.mMusic.back(), Lumo::GameShell::kGameWonTrack);
    comix->MouseDown(300, 300, 1);
    EXPECT_TRUE(Map().HasChild(comix));
    comix->ButtonReleased(Lumo::Comix::kEndButton);
    EXPECT_EQ(Map().ChosenLevel(), -1);
    EXPECT_EQ(MapEnds(), 1);
    Detach();
    mApp.mMusic.clear();
    Attach();
    EXPECT_FALSE(Map().HasChild(comix));
    EXPECT_EQ(std::count(mApp.mMusic.begin(), mApp.mMusic.end(), Lumo::GameShell::kGameWonTrack),
              0);
}

TEST_F(MapScreenTest, WithoutALayoutFileTheMapHasNoButtonsAndNamesTheFile) {
    Map().SetLayoutFile((mHome / "missing.xml").string());
    WinFirst(1);
    Map().SetChosenLevel(0);
    testing::internal::CaptureStderr();
    Attach();
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("missing.xml"), std::string::npos) << reported;
    EXPECT_NE(Map().GetLayoutError().find("missing.xml"), std::string::npos);
    for (int id = 0; id < MapScreen::kButtonCount; ++id) {
        EXPECT_EQ(Map().GetButton(id), nullptr);
    }
    EXPECT_TRUE(Map().GetLands().empty());
    // With no land the map still updates and draws.
    Update(40);
    Draw();
    Map().MouseDown(10, 10, 1);
    EXPECT_EQ(MapEnds(), 0);
}

}  // namespace

namespace {

// The map's shop has a hint queue of its own: its notes open over the map
// and grow in, like the map's own.
TEST_F(MapScreenTest, TheMapShopShowsItsPageBuyAndSameUpgradeHints) {
    WinFirst(1);
    Map().SetChosenLevel(0);
    Profile().mMoney = 1000;
    Attach();
    Unlock("house_1");
    Unlock("bench_1");
    Picture("bm_list_item", 200, 50);
    Picture("button_09_norm", 100, 40);
    LumoTest::WriteFile(mHome / "shop.xml", ShopTest::LayoutXml(3, 4));
    Map().GetShop()->SetLayoutFile((mHome / "shop.xml").string());
    Map().ButtonReleased(MapScreen::kShopButton);
    ASSERT_TRUE(Map().IsShopShown());

    // "Change page" after its half second, at the second bookmark.
    UpdateSmooth(0.4f);
    EXPECT_EQ(OpenNote(), nullptr);
    UpdateSmooth(0.2f);
    Lumo::HintDlg* note = OpenNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(Profile().IsHintShown(Lumo::ShopScreen::kHintChangePage));
    // The note pops in over a second of the map's updates.
    Lumo::TNodeAffMgr* animations = Lumo::TNodeAffMgr::GetInstance();
    ASSERT_NE(animations, nullptr);
    EXPECT_TRUE(animations->HasAffectors(note));
    UpdateSmooth(0.05f);
    EXPECT_LT(note->get_draw_scale().x, 0.5f);
    UpdateSmooth(0.45f);
    EXPECT_GT(note->get_draw_scale().x, 1.0f);
    UpdateSmooth(0.6f);
    EXPECT_FALSE(animations->HasAffectors(note));
    EXPECT_FLOAT_EQ(note->get_draw_scale().x, 1.0f);
    CloseNote();

    // "Buy" once an item may be bought.
    Lumo::ShopScreen& shop = *Map().GetShop();
    shop.MouseDown(150, 25, 1);
    UpdateSmooth(0.6f);
    ASSERT_NE(OpenNote(), nullptr);
    EXPECT_TRUE(Profile().IsHintShown(Lumo::ShopScreen::kHintBuy));
    CloseNote();

    // "Same upgrade" instead of buying the kind that stands in its slot.
    const Lumo::ShopItem* house = mConfig->GetMapShop()->FindItem("house_1");
    ASSERT_NE(house, nullptr);
    Profile().mGarden[house->type] = *house;
    shop.ButtonReleased(Lumo::ShopScreen::kBuyButtonId);
    EXPECT_EQ(Profile().mMoney, 1000);
    UpdateSmooth(0.01f);
    ASSERT_NE(OpenNote(), nullptr);
    EXPECT_TRUE(Profile().IsHintShown(Lumo::ShopScreen::kHintSameUpgrade));
    CloseNote();
    shop.ButtonReleased(Lumo::ShopScreen::kBuyButtonId);
    EXPECT_EQ(Profile().mMoney, 1000 - house->cost);
}

}  // namespace
