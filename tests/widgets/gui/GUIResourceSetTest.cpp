/*
 * Checks how GUIResourceManager hands out, loads, replaces and frees resource sets, and how
 * ControlImage and its three-part kinds draw by stretching or tiling. StretchLog is an image that
 * records the destination rectangle of each stretched draw into it, so drawing tests compare lists
 * of rectangles; it can also flag its own deletion. CountingSet, CountingFont and CountingImage
 * add one to a shared counter on deletion. This shows that freeing a set frees its fonts and
 * control images but leaves plain images such as mPlusImage alone. The manager makes the default
 * set on the first request and loads the current set on GetResourceSet, not when it is installed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestSupport.h"
#include "catalog/ResCatalog.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/gui/ControlImage.h"
#include "widgets/gui/DefaultGUIResourceSet.h"
#include "widgets/gui/DefaultSkinImages.h"
#include "widgets/gui/GUIResourceSet.h"

using namespace Lumo::GUI;

namespace {

// A picture of a given size that records every stretched draw into it as a
// destination rectangle, and tells when it is deleted.
class StretchLog : public Lumo::Image {
public:
    StretchLog(int width, int height, bool* deleted = nullptr) : mDeleted(deleted) {
        // Only the size is set; the tiling tests rely on it to split the target area into cells.
        mWidth = width;
        mHeight = height;
    }
    ~StretchLog() override {
        if (mDeleted != nullptr) {
            *mDeleted = true;
        }
    }
    void BlitStretched(Lumo::Image*, const Lumo::Rect& dest, const Lumo::Rect&, const Lumo::Rect&,
                       const Lumo::Color&, int, bool) override {
        // Only the destination is kept; the source rectangles, colour and flags are ignored.
        mDraws.push_back(dest);
    }
    std::vector<Lumo::Rect> mDraws;
    bool* mDeleted;
};

// A set whose fonts and control images report their deletion.
class CountingFont : public WidgetTest::TestFont {
public:
    CountingFont(int* deletions) : TestFont(nullptr), mDeletions(deletions) {}
    ~CountingFont() override { ++*mDeletions; }
    int* mDeletions;
};
class CountingImage : public ControlImage {
public:
    explicit CountingImage(int* deletions) : mDeletions(deletions) {}
    ~CountingImage() override { ++*mDeletions; }
    int* mDeletions;
};
class CountingSet : public GUIResourceSet {
public:
    CountingSet(int* deletions, Lumo::Image* plain) : mDeletions(deletions), mPlain(plain) {}
    ~CountingSet() override { ++*mDeletions; }
    void Load() override {
        // The IsLoaded guard makes a second Load a no-op, so mLoads counts real loads only.
        if (IsLoaded()) {
            return;
        }
        ++mLoads;
        mDefaultFont = new CountingFont(mDeletions);
        mTitleFont = new CountingFont(mDeletions);
        mButtonUpImage = new CountingImage(mDeletions);
        mHorScrollerImage = new CountingImage(mDeletions);
        // The plain image belongs to the test; the tests check that freeing the set leaves it
        // undeleted.
        mPlusImage = mPlain;
        mLoaded = true;
    }
    int mLoads = 0;
    int* mDeletions;
    Lumo::Image* mPlain;
};

TEST(GUIResourceManagerTest, DefaultSetIsMadeOnceAndLoadedOnce) {
    GUIResourceManager manager;
    // The first GetResourceSet creates and loads a DefaultGUIResourceSet. Later calls return the
    // same set with the same font, so it is neither made again nor reloaded.
    GUIResourceSet* first = manager.GetResourceSet();
    ASSERT_NE(dynamic_cast<DefaultGUIResourceSet*>(first), nullptr);
    EXPECT_TRUE(first->IsLoaded());
    Lumo::Font* font = first->GetDefaultFont();
    EXPECT_NE(font, nullptr);
    EXPECT_EQ(manager.GetResourceSet(), first);
    EXPECT_EQ(first->GetDefaultFont(), font);  // not loaded again
}

TEST(GUIResourceManagerTest, InstallingASetFreesTheDefaultSetsOwnButNotTheCatalogs) {
    bool plusDeleted = false;
    bool buttonPictureDeleted = false;
    StretchLog plus(9, 9, &plusDeleted);
    StretchLog buttonPicture(20, 10, &buttonPictureDeleted);
    // The default set reads its pictures from the catalog. The plus picture is used as it is, the
    // button-up picture is wrapped in a stretched ControlImage, and an unbound entry becomes a
    // ControlImage with no picture.
    Lumo::ResCatalog::IMAGE_GUI_PLUS = &plus;
    Lumo::ResCatalog::IMAGE_GUI_BTN_UP = &buttonPicture;

    GUIResourceManager manager;
    GUIResourceSet* defaults = manager.GetResourceSet();
    EXPECT_EQ(defaults->GetPlusImage(), &plus);
    ASSERT_NE(defaults->GetButtonUpImage(), nullptr);
    EXPECT_EQ(defaults->GetButtonUpImage()->mImage, &buttonPicture);
    EXPECT_TRUE(defaults->GetButtonUpImage()->mStretch);
    EXPECT_EQ(defaults->GetButtonOverImage()->mImage, nullptr);  // unbound: drawn as nothing

    int deletions = 0;
    auto* replacement = new CountingSet(&deletions, nullptr);
    EXPECT_FALSE(replacement->IsLoaded());
    // Installing a set frees the default set but none of the catalog's pictures, and it loads
    // nothing until the next GetResourceSet.
    manager.SetResourceSet(replacement);
    EXPECT_FALSE(plusDeleted);
    EXPECT_FALSE(buttonPictureDeleted);
    EXPECT_EQ(replacement->mLoads, 0);
    EXPECT_EQ(manager.GetResourceSet(), replacement);
    EXPECT_EQ(replacement->mLoads, 1);
    // The catalog pointers are cleared before plus and buttonPicture, which live on this stack, go
    // out of scope.
    Lumo::ResCatalog::IMAGE_GUI_PLUS = nullptr;
    Lumo::ResCatalog::IMAGE_GUI_BTN_UP = nullptr;
}

TEST(GUIResourceManagerTest, UnloadFreesFontsAndControlImagesButNotPlainImages) {
    int deletions = 0;
    bool plainDeleted = false;
    StretchLog plain(4, 4, &plainDeleted);
    {
        GUIResourceManager manager;
        auto* first = new CountingSet(&deletions, &plain);
        manager.SetResourceSet(first);
        manager.GetResourceSet();
        manager.SetResourceSet(first);  // the current set again: kept as it is
        EXPECT_EQ(deletions, 0);
        EXPECT_TRUE(first->IsLoaded());

        manager.SetResourceSet(new CountingSet(&deletions, &plain));
        // Two fonts, two control images and the set itself.
        EXPECT_EQ(deletions, 5);
        manager.SetResourceSet(nullptr);  // ignored
        manager.GetResourceSet();
    }
    // Leaving the block destroys the manager, which frees the second set the same way: 5 + 5 = 10.
    // The plain image still survives.
    EXPECT_EQ(deletions, 10);
    EXPECT_FALSE(plainDeleted);
}

// An owner that goes takes its set out: only the current set is freed, and
// the default set serves afterwards.
TEST(GUIResourceManagerTest, RemovingTheCurrentSetFreesItAndTheDefaultSetServes) {
    int deletions = 0;
    bool plainDeleted = false;
    StretchLog plain(4, 4, &plainDeleted);
    GUIResourceManager manager;
    auto* installed = new CountingSet(&deletions, &plain);
    manager.SetResourceSet(installed);
    manager.GetResourceSet();
    CountingSet other(&deletions, &plain);
    manager.RemoveResourceSet(&other);  // not the current set: nothing happens
    manager.RemoveResourceSet(nullptr);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(manager.GetResourceSet(), installed);

    // Removing the current set frees it just as a replacement does, and the next request makes a
    // new default set.
    manager.RemoveResourceSet(installed);
    // Two fonts, two control images and the set itself.
    EXPECT_EQ(deletions, 5);
    EXPECT_NE(dynamic_cast<DefaultGUIResourceSet*>(manager.GetResourceSet()), nullptr);
    EXPECT_FALSE(plainDeleted);
}

TEST(GUIResourceManagerTest, UnloadedDefaultSetIsNotLoadedAgain) {
    DefaultGUIResourceSet set;
    EXPECT_FALSE(set.IsLoaded());
    set.Load();
    EXPECT_TRUE(set.IsLoaded());
    set.Unload();
    EXPECT_FALSE(set.IsLoaded());
    EXPECT_EQ(set.GetDefaultFont(), nullptr);
    // Load after Unload does nothing for the default set: it stays unloaded, with no font and no
    // button image.
    set.Load();
    EXPECT_FALSE(set.IsLoaded());
    EXPECT_EQ(set.GetDefaultFont(), nullptr);
    EXPECT_EQ(set.GetButtonUpImage(), nullptr);
}

TEST(ControlImageTest, TilingTenByTenIntoTwentyFiveByFifteenDrawsSixSqueezedCells) {
    StretchLog canvas(100, 100);
    StretchLog picture(10, 10);
    Lumo::Graphics g(&canvas);
    ControlImage image(&picture, false, 0);
    // A 10 by 10 picture over (2, 3, 25, 15) in mode 0 tiles row by row. Columns sit at x 2, 12
    // and 22 with widths 10, 10 and 5, and rows at y 3 and 13 with heights 10 and 5. The last
    // cells are cut to what is left.
    image.Draw(&g, Lumo::Rect(2, 3, 25, 15));
    const std::vector<Lumo::Rect> expected = {{2, 3, 10, 10}, {12, 3, 10, 10}, {22, 3, 5, 10},
                                              {2, 13, 10, 5}, {12, 13, 10, 5}, {22, 13, 5, 5}};
    EXPECT_EQ(canvas.mDraws, expected);
}

TEST(ControlImageTest, TileModesAndStretch) {
    struct Case {
        bool stretch;
        int mode;
        std::vector<Lumo::Rect> expected;
    };
    // Stretching draws once over the whole area. Mode 1 tiles across only, each cell the full 15
    // high, and mode 2 tiles down only, each row the full 25 wide. Mode 3 draws nothing.
    const Case cases[] = {
        {true, 0, {{0, 0, 25, 15}}},
        {false, 1, {{0, 0, 10, 15}, {10, 0, 10, 15}, {20, 0, 5, 15}}},
        {false, 2, {{0, 0, 25, 10}, {0, 10, 25, 5}}},
        {false, 3, {}},
    };
    for (const Case& c : cases) {
        StretchLog canvas(100, 100);
        StretchLog picture(10, 10);
        Lumo::Graphics g(&canvas);
        ControlImage(&picture, c.stretch, c.mode).Draw(&g, Lumo::Rect(0, 0, 25, 15));
        EXPECT_EQ(canvas.mDraws, c.expected) << c.stretch << " " << c.mode;
    }
}

TEST(ControlImageTest, EmptyPictureIsNotTiled) {
    StretchLog canvas(100, 100);
    StretchLog empty(0, 10);
    Lumo::Graphics g(&canvas);
    // A picture 0 pixels wide gives no tiles in either tiling, and a ControlImage with no picture
    // draws nothing.
    TileImage(&empty, Lumo::Rect(0, 0, 25, 15), &g);
    TileImageHorizontally(&empty, Lumo::Rect(0, 0, 25, 15), &g);
    ControlImage(nullptr, false, 0).Draw(&g, Lumo::Rect(0, 0, 25, 15));
    EXPECT_TRUE(canvas.mDraws.empty());
}

TEST(ControlImageTest, ThreePartImagesDrawTheMiddleThenTheEnds) {
    StretchLog canvas(200, 200);
    StretchLog left(6, 4);
    StretchLog middle(10, 4);
    StretchLog right(8, 4);
    Lumo::Graphics g(&canvas);
    HorControlImage hor;
    hor.mImage = &middle;
    hor.mStretch = true;
    hor.mEnds.mLeftImage = &left;
    hor.mEnds.mRightImage = &right;
    hor.mEnds.mStretch = true;
    // The middle goes first, between the ends: x 10 + 6 = 16, width 100 - 6 - 8 = 86. Then come
    // the left end at 10 and the right end at 110 - 8 = 102, both stretched to the full 30 height.
    hor.Draw(&g, Lumo::Rect(10, 20, 100, 30));
    const std::vector<Lumo::Rect> horizontal = {
        {16, 20, 86, 30}, {10, 20, 6, 30}, {102, 20, 8, 30}};
    EXPECT_EQ(canvas.mDraws, horizontal);

    canvas.mDraws.clear();
    VertControlImage vert;
    vert.mImage = &middle;
    vert.mStretch = true;
    vert.mEnds.mTopImage = &left;      // 4 high
    vert.mEnds.mBottomImage = &right;  // 4 high
    vert.mEnds.mStretch = false;       // tiled horizontally
    // Vertically the middle spans y 4 to 46 (50 - 4 - 4 = 42 high), and the unstretched ends tile
    // across the 15 width. The 6-wide top sits at x 0, 6 and 12, the last cut to 3. The 8-wide
    // bottom sits at x 0 and 8 on y 46, the last cut to 7.
    vert.Draw(&g, Lumo::Rect(0, 0, 15, 50));
    const std::vector<Lumo::Rect> vertical = {{0, 4, 15, 42}, {0, 0, 6, 4},  {6, 0, 6, 4},
                                              {12, 0, 3, 4},  {0, 46, 8, 4}, {8, 46, 7, 4}};
    EXPECT_EQ(canvas.mDraws, vertical);
}

}  // namespace
