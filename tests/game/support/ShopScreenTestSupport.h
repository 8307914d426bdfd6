#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DrawLog.h"
#include "GameWindowsTestSupport.h"
#include "ProfileTestSupport.h"
#include "catalog/ResCatalog.h"
#include "game/shop/ShopHints.h"
#include "game/shop/ShopScreen.h"
#include "render/Graphics.h"
#include "widgets/ButtonWidget.h"

namespace ShopTest {

constexpr int kSoundPage = 9101;

// A shop file of its own: map-shop pages of types 1 (three benches), 6 (two
// beds) and 99 (a type no bookmark icon stands for); game-shop pages of
// types 0 (watering devices of levels 0, 1, 2), 1 and 4.
inline const char* const kShopXml = R"(<root>
  <map_shop><pages>
    <page type="1">
      <item img="bench_1" cost="120" purp="3" lvl="0"/>
      <item img="bench_2" cost="300" purp="3" lvl="1"/>
      <item img="bench_3" cost="900" purp="3" lvl="2"/></page>
    <page type="6">
      <item img="garden_bed_1" cost="250" purp="1" lvl="1"/>
      <item img="garden_bed_2" cost="600" purp="1" lvl="2"/></page>
    <page type="99"><item img="odd_item" cost="10" purp="3"/></page>
  </pages></map_shop>
  <game_shop><pages>
    <page type="0">
      <item img="watering_device_lvl0" cost="80" lvl="0" purp="2"/>
      <item img="watering_device_lvl1" cost="600" lvl="1" purp="2"/>
      <item img="watering_device_lvl2" cost="1500" lvl="2" purp="2"/></page>
    <page type="1"><item img="heating_lamp_lvl0" cost="150" lvl="0" purp="2"/></page>
    <page type="4">
      <item img="manure_1" cost="40" lvl="0" purp="2"/>
      <item img="manure_2" cost="800" lvl="1" purp="2"/></page>
  </pages></game_shop>
</root>)";

// Bookmark i at (0, 50 i), sticking out to (5, 50 i); list slot i at
// (100, 60 i) with its picture centred at (130, 60 i + 30); buy button at
// (400, 400), close button at (700, 10).
inline std::string LayoutXml(int bookmarks, int slots) {
    std::string xml = "<root x=\"10\" y=\"20\"><bookmarks>";
    for (int i = 0; i < bookmarks; ++i) {
        const std::string y = std::to_string(50 * i);
        xml += "<bm x=\"0\" y=\"" + y + "\" gx=\"5\" gy=\"" + y + "\" icon=\"bench\"/>";
    }
    xml += "</bookmarks><list_items>";
    for (int i = 0; i < slots; ++i) {
        const std::string y = std::to_string(60 * i);
        xml += "<litem x=\"100\" y=\"" + y + "\" imgx=\"130\" imgy=\"" +
               std::to_string(60 * i + 30) + "\" textx=\"250\" texty=\"" + y + "\"/>";
    }
    xml +=
        "</list_items><preview x=\"400\" y=\"0\" imgx=\"410\" imgy=\"10\" imgw=\"100\" "
        "imgh=\"80\" textx=\"400\" texty=\"100\" textw=\"200\" texth=\"100\" costx=\"400\" "
        "costy=\"200\" costw=\"200\" costh=\"30\"/><buttons><button x=\"400\" y=\"400\" "
        "text=\"IDS_BUY\"/><button x=\"700\" y=\"10\"/></buttons></root>";
    return xml;
}

// The shop's hint queue as a list of what was queued.
class RecordingHints : public Lumo::ShopHints {
public:
    bool IsHintQueued(int hint) const override { return mQueued.count(hint) != 0; }
    void QueueHint(int hint, float delay, int x, int y) override {
        mQueued.insert(hint);
        mLog.push_back("hint " + std::to_string(hint) + " at " + std::to_string(x) + "," +
                       std::to_string(y) + " after " +
                       std::to_string(static_cast<int>(delay * 10)) + "/10 s");
    }
    void ClearHints() override { mQueued.clear(); }
    void Tick(float) override {}

    std::set<int> mQueued;
    std::vector<std::string> mLog;
};

// The game as the shop sees it: sounds at a volume are logged as well.
class ShopGame : public GameWindowsTest::FakeGame {
public:
    void PlaySoundIdVolume(int soundId, double volume) override {
        mLog.push_back("sound " + std::to_string(soundId) + " at " +
                       std::to_string(static_cast<int>(volume * 100 + 0.5)) + "%");
    }
};

// The player profile with the shop file above, a game whose widget tree
// hosts the shop, and named pictures standing in for the catalog's, so
// drawing can be read back by name.
class ShopFixture : public ProfileTest::ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        LumoTest::WriteFile(mHome / "all.xml", kShopXml);
        mConfig->Load();
        // As in a new player's garden: the free bed in slot 7, a free slot a
        // map-shop item can take.
        Profile().mGarden[7] = Lumo::PlayerProfile::FreeGardenBed();
        mGame = std::make_unique<ShopGame>();
        Picture(Lumo::ResCatalog::bm_bookmark, "bm_bookmark", 40, 40);
        Picture(Lumo::ResCatalog::bm_bookmark_glow, "bm_bookmark_glow", 40, 40);
        Picture(Lumo::ResCatalog::bm_bench, "bm_bench", 20, 20);
        Picture(Lumo::ResCatalog::bm_garden_bed, "bm_garden_bed", 20, 20);
        Picture(Lumo::ResCatalog::bm_list_item, "bm_list_item", 200, 50);
        Picture(Lumo::ResCatalog::bm_list_item_glow, "bm_list_item_glow", 40, 40);
        Picture(Lumo::ResCatalog::shop_marker, "shop_marker", 10, 10);
        Picture(Lumo::ResCatalog::button_09_norm, "button_09_norm", 100, 40);
        Picture(Lumo::ResCatalog::button_close_norm, "button_close_norm", 30, 30);
        Picture(Lumo::ResCatalog::shop_bench_3, "shop_bench_3", 48, 48);
        Picture(Lumo::ResCatalog::silh_bench_3, "silh_bench_3", 48, 48);
        Lumo::ResCatalog::SOUND_magazine_appearance = kSoundPage;
        Lumo::ResCatalog::SOUND_button_press = GameWindowsTest::kSoundButtonPress;
    }
    void TearDown() override {
        mShop.reset();
        mGame->mWidgetManager->RemoveAllChildren(false, false);
        mGame.reset();
        for (std::atomic<Lumo::Image*>* global : mPictureGlobals) {
            *global = nullptr;
        }
        Lumo::ResCatalog::SOUND_magazine_appearance = 0;
        Lumo::ResCatalog::SOUND_button_press = 0;
        ProfileFixture::TearDown();
    }

    void Picture(std::atomic<Lumo::Image*>& global, const std::string& name, int width,
                 int height) {
        global = mScreen.MakePicture(name, width, height);
        mPictureGlobals.push_back(&global);
    }
    Lumo::ShopCatalogue& Shop(int kind) {
        return kind == 0 ? *mConfig->GetMapShop() : *mConfig->GetGameShop();
    }
    void Unlock(int kind, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            ASSERT_TRUE(Shop(kind).UnlockItemByName(name)) << name;
        }
    }
    // A shop of the kind laid out by LayoutXml, added to the widget tree.
    Lumo::ShopScreen& Open(int kind, int bookmarks = 8, int slots = 6, int purpose = -1) {
        LumoTest::WriteFile(mHome / "shop.xml", LayoutXml(bookmarks, slots));
        return OpenWithLayout(kind, (mHome / "shop.xml").string(), purpose);
    }
    Lumo::ShopScreen& OpenWithLayout(int kind, const std::string& layout, int purpose = -1) {
        mShop = std::make_unique<Lumo::ShopScreen>(kind);
        mShop->Resize(0, 0, 800, 600);
        mShop->SetLayoutFile(layout);
        mShop->SetRequiredPurpose(purpose);
        // The owner gives the shop its hint queue; a shop without one shows
        // no hints.
        mShop->SetHints(mWithHints ? &mHints : nullptr);
        mShop->Closed.Connect(
            [this](Lumo::ShopScreen*, Lumo::Ext::EventParams&) { mGame->mLog.push_back("close"); },
            &mOwner);
        mShop->Bought.Connect(
            [this](Lumo::ShopScreen*, Lumo::ShopScreen::Purchase& bought) {
                mGame->mLog.push_back("buy " + std::to_string(bought.pageIndex) + "," +
                                      std::to_string(bought.itemIndex));
            },
            &mOwner);
        mGame->mWidgetManager->AddChild(mShop.get());
        return *mShop;
    }
    // Draws the shop and answers the lines that name the picture.
    std::vector<std::string> Drawn(const std::string& name) {
        mScreen.mLines.clear();
        Lumo::Graphics g(&mScreen);
        mShop->Draw(g);
        return mScreen.Of(name);
    }
    bool BuyEnabled() const { return !mShop->GetBuyButton()->mDisabled; }
    // A left press in the middle of list slot i.
    void ClickSlot(int i) { mShop->MouseDown(150, 60 * i + 25, 1); }
    void ClickBookmark(int i) { mShop->MouseDown(10, 50 * i + 20, 1); }

    LumoTest::DrawLog mScreen{800, 600};
    std::vector<std::atomic<Lumo::Image*>*> mPictureGlobals;
    std::unique_ptr<ShopGame> mGame;
    RecordingHints mHints;
    // The owner that listens to the shop's events.
    Lumo::Ext::EventListener mOwner;
    // The next shop opened gets mHints as its hint queue.
    bool mWithHints = false;
    std::unique_ptr<Lumo::ShopScreen> mShop;
};

}  // namespace ShopTest
