// The two shops on the generated sample set (pictures, fonts, texts, shop
// file and layouts beside the test programs): every page of the sample
// catalogues is reachable through a bookmark with its own icon, the layouts
// keep bookmarks, list entries, preview and buttons apart and on the
// screen, and every item has a shop picture and a silhouette of one shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../assets/TestResourceHost.h"
#include "GameWindowsTestSupport.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/config/TextMgr.h"
#include "game/profile/PlayerProfile.h"
#include "game/shop/ShopScreen.h"
#include "platform/files/UserFolders.h"
#include "render/DDImage.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/ButtonWidget.h"
#include "world/visuals/CatalogImage.h"

namespace {

namespace RC = Lumo::ResCatalog;
using Lumo::Rect;
using Lumo::ShopScreen;

// SetUp loads these groups in order, and each also has to pass its ResCatalog binder; TearDown
// deletes the same groups.
const char* const kShopGroups[] = {"Init", "MapScreen", "Levels", "Game"};

// A null image gives a zero-size rectangle at (x, y).
Rect RectOf(const Lumo::Image* image, int x, int y) {
    return image == nullptr ? Rect(x, y, 0, 0) : Rect(x, y, image->GetWidth(), image->GetHeight());
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: (0,0,10,10)
// and (10,0,5,5) fail at 10 < 10.
bool Overlap(const Rect& a, const Rect& b) {
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight &&
           b.mY < a.mY + a.mHeight;
}

// Edges may coincide, so the full screen (0,0,800,600) counts as inside itself.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.mX >= outer.mX && inner.mY >= outer.mY &&
           inner.mX + inner.mWidth <= outer.mX + outer.mWidth &&
           inner.mY + inner.mHeight <= outer.mY + outer.mHeight;
}

// Builds failure text such as "(10, 20, 30 x 40)".
std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.mX) + ", " + std::to_string(r.mY) + ", " +
           std::to_string(r.mWidth) + " x " + std::to_string(r.mHeight) + ")";
}

class ShopSampleSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        mPrevious = std::filesystem::current_path();
        // The resource file path is relative, so the working directory moves to the program
        // folder; the old directory is restored last in TearDown.
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        mResources = std::make_unique<Lumo::ResourceManager>(&mHost);
        ASSERT_TRUE(mResources->ParseResourcesFile("properties\\resources.xml"))
            << mResources->GetErrorText();
        for (const char* group : kShopGroups) {
            ASSERT_TRUE(mResources->LoadResources(group) && RC::FindBinder(group)(mResources.get()))
                << group << ": " << mResources->GetErrorText();
        }
        mTexts = std::make_unique<Lumo::TextMgr>();
        mConfig = std::make_unique<Lumo::ConfigMgr>();
        mConfig->Load();
        // The profile is reset so that no earlier test's unlocks or money carry over.
        Lumo::PlayerProfile::GetInstance().Reset();
        mGame = std::make_unique<GameWindowsTest::FakeGame>();
    }
    void TearDown() override {
        // The fake game is destroyed first, so the shop screen is no longer one of its widgets
        // while the rest is torn down.
        mGame.reset();
        Lumo::PlayerProfile::GetInstance().Reset();
        mConfig.reset();
        mTexts.reset();
        // Groups are deleted while the resource manager still exists, since the manager is passed
        // to each deletion.
        for (const char* group : kShopGroups) {
            RC::DeleteGroupResources(mResources.get(), group);
        }
        mResources.reset();
        std::filesystem::current_path(mPrevious);
    }

    // Unlocks every item of the shop's file and opens the shop over it.
    ShopScreen& OpenWithEverything(int kind) {
        Lumo::ShopCatalogue& catalogue =
            kind == ShopScreen::kMapShop ? *mConfig->GetMapShop() : *mConfig->GetGameShop();
        // Each pass unlocks the current front entry, so the loop ends once the locked list is
        // empty.
        while (!catalogue.GetLockedItems().empty()) {
            const std::string name = catalogue.GetLockedItems().front().name;
            EXPECT_TRUE(catalogue.UnlockItemByName(name)) << name;
        }
        // The screen is sized to 800×600 before the layout is set, then attached to the widget
        // manager; an empty layout error means the layout was accepted.
        mShop = std::make_unique<ShopScreen>(kind);
        mShop->Resize(0, 0, 800, 600);
        mShop->SetLayoutFile(kind == ShopScreen::kMapShop ? ShopScreen::kMapShopLayout
                                                          : ShopScreen::kGameShopLayout);
        mGame->mWidgetManager->AddChild(mShop.get());
        EXPECT_EQ(mShop->GetLayoutError(), "");
        return *mShop;
    }

    LumoTest::TempDir mHome;
    std::filesystem::path mPrevious;
    LumoTest::TestResourceHost mHost;
    std::unique_ptr<Lumo::ResourceManager> mResources;
    std::unique_ptr<Lumo::TextMgr> mTexts;
    std::unique_ptr<Lumo::ConfigMgr> mConfig;
    std::unique_ptr<GameWindowsTest::FakeGame> mGame;
    std::unique_ptr<ShopScreen> mShop;
};

TEST_F(ShopSampleSetTest, EveryPageHasABookmarkWithAnIconAndTheLayoutKeepsThingsApart) {
    const struct {
        int kind;
        size_t bookmarks;
        Lumo::Image* journal;
    } shops[] = {{ShopScreen::kMapShop, 12, RC::bm_map_journal},
                 {ShopScreen::kGameShop, 5, RC::bm_map_journal_2}};
    const Rect screen(0, 0, 800, 600);
    for (const auto& s : shops) {
        SCOPED_TRACE(s.kind);
        ShopScreen& shop = OpenWithEverything(s.kind);
        const Lumo::ShopCatalogue& catalogue =
            s.kind == ShopScreen::kMapShop ? *mConfig->GetMapShop() : *mConfig->GetGameShop();
        // Every catalogue page needs its own bookmark, and each shop shows six list entries.
        ASSERT_EQ(shop.GetBookmarks().size(), s.bookmarks);
        ASSERT_EQ(shop.GetSlots().size(), 6u);
        EXPECT_EQ(static_cast<size_t>(catalogue.GetPageCount()), s.bookmarks);

        const Lumo::ShopLayout& layout = shop.GetLayout();
        const Rect journal = RectOf(s.journal, layout.journalX, layout.journalY);
        EXPECT_TRUE(Inside(journal, screen)) << Describe(journal);
        const Rect preview = RectOf(RC::bm_preview, layout.preview.x, layout.preview.y);
        EXPECT_TRUE(Inside(preview, journal)) << Describe(preview);
        EXPECT_TRUE(Inside(layout.preview.image, preview));
        // The preview, buy button and close button are the fixed areas that no bookmark or list
        // entry may cover.
        std::vector<Rect> taken = {preview, shop.GetBuyButton()->GetRect(),
                                   shop.GetCloseButton()->GetRect()};
        EXPECT_TRUE(Inside(taken[1], journal)) << Describe(taken[1]);
        EXPECT_TRUE(Inside(taken[2], screen)) << Describe(taken[2]);
        for (size_t i = 0; i < shop.GetBookmarks().size(); ++i) {
            const Lumo::ShopBookmark& bookmark = shop.GetBookmarks()[i];
            EXPECT_FALSE(bookmark.hidden) << i;
            EXPECT_NE(bookmark.icon, nullptr) << i;
            EXPECT_NE(bookmark.selectedIcon, nullptr) << i;
            EXPECT_NE(bookmark.icon, bookmark.selectedIcon) << i;
            // Both the normal and the selected tab are checked: each must lie on the screen, touch
            // the journal and stay clear of the fixed areas.
            for (const Rect& tab :
                 {RectOf(bookmark.background, bookmark.x, bookmark.y),
                  RectOf(bookmark.selectedBackground, bookmark.selectedX, bookmark.selectedY)}) {
                EXPECT_TRUE(Inside(tab, screen)) << i << " " << Describe(tab);
                EXPECT_TRUE(Overlap(tab, journal)) << i << " " << Describe(tab);
                for (const Rect& other : taken) {
                    EXPECT_FALSE(Overlap(tab, other)) << i << " " << Describe(tab);
                }
            }
        }
        for (size_t i = 0; i < shop.GetSlots().size(); ++i) {
            const Lumo::ShopListSlot& slot = shop.GetSlots()[i];
            const Rect entry = RectOf(RC::bm_list_item, slot.x, slot.y);
            EXPECT_TRUE(Inside(entry, journal)) << i << " " << Describe(entry);
            for (const Rect& other : taken) {
                EXPECT_FALSE(Overlap(entry, other)) << i << " " << Describe(entry);
            }
            // Each entry joins the taken list after its checks, so later entries must also avoid
            // the earlier ones.
            taken.push_back(entry);
        }
        // Removing the screen lets the next iteration replace mShop without leaving a destroyed
        // widget in the manager.
        mGame->mWidgetManager->RemoveChild(&shop);
    }
}

TEST_F(ShopSampleSetTest, EveryItemHasAPictureAndASilhouetteOfOneShape) {
    for (const Lumo::ShopCatalogue* catalogue : {mConfig->GetMapShop(), mConfig->GetGameShop()}) {
        // A freshly loaded catalogue must list locked items, and only those are checked here.
        ASSERT_FALSE(catalogue->GetLockedItems().empty());
        for (const Lumo::ShopItem& item : catalogue->GetLockedItems()) {
            SCOPED_TRACE(item.name);
            Lumo::Image* shown = Lumo::CatalogImageById(item.shopImage);
            Lumo::Image* silhouette = Lumo::CatalogImageById(item.silhouetteImage);
            ASSERT_NE(shown, nullptr);
            ASSERT_NE(silhouette, nullptr);
            ASSERT_NE(Lumo::CatalogImageById(item.gameImage), nullptr);
            ASSERT_EQ(shown->GetWidth(), silhouette->GetWidth());
            ASSERT_EQ(shown->GetHeight(), silhouette->GetHeight());
            // The raw pixels are 32-bit values with alpha in the top 8 bits, which is what the
            // shifts below read.
            auto* shownPixels = dynamic_cast<Lumo::DDImage*>(shown);
            auto* shadowPixels = dynamic_cast<Lumo::DDImage*>(silhouette);
            ASSERT_TRUE(shownPixels != nullptr && shadowPixels != nullptr);
            const uint32_t* picture = shownPixels->AccessPixels();
            const uint32_t* shadow = shadowPixels->AccessPixels();
            ASSERT_NE(picture, nullptr);
            ASSERT_NE(shadow, nullptr);
            int differentShape = 0;
            for (int i = 0; i < shown->GetWidth() * shown->GetHeight(); ++i) {
                // A silhouette is laid over at 85 % of its shape's cover.
                const bool solid = (picture[i] >> 24) > 128;
                // 85 % of the picture's threshold of 128 is about 108, so a pixel counts as a
                // shape mismatch when the picture and the silhouette fall on different sides of
                // their thresholds.
                differentShape += solid != ((shadow[i] >> 24) > 108) ? 1 : 0;
                // A fully opaque silhouette pixel must be dark (every channel below 120) and
                // nearly grey (channel spread at most 24); for example (100, 90, 80) passes with a
                // maximum of 100 and a spread of 20.
                if ((shadow[i] >> 24) == 255) {
                    // Flat dark grey: no colour of its own.
                    const int r = (shadow[i] >> 16) & 0xFF, g = (shadow[i] >> 8) & 0xFF,
                              b = shadow[i] & 0xFF;
                    EXPECT_LT(std::max({r, g, b}), 120);
                    EXPECT_LE(std::max({r, g, b}) - std::min({r, g, b}), 24);
                }
            }
            // At most 2 % of the pixels may differ in shape: a 100×80 image, with 8000 pixels,
            // allows 160.
            EXPECT_LE(differentShape, shown->GetWidth() * shown->GetHeight() / 50);
        }
    }
}

}  // namespace
