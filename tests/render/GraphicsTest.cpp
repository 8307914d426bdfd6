/*
 * Tests the Graphics drawing context against a recording destination image and a fixed-width font.
 * Graphics keeps shared state (translation, clip rectangle, colour, tint flag, scale and font) and
 * turns each high-level call into low-level Image operations. Most calls become one operation,
 * while outlines, tiled boxes and coloured text can become several. The tests check which Image
 * operation is chosen, with what translated and clipped rectangles and positions. They also check
 * how PushState, PopState and copies isolate that state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/Transform2D.h"

namespace {

using Lumo::Color;
using Lumo::Graphics;
using Lumo::Image;
using Lumo::Rect;

// An image that records which drawing operation the context called and with what.
class RecordingImage : public Image {
public:
    // One captured Image operation; the fields an operation does not pass keep their defaults, so
    // each test reads only the ones its op sets.
    struct Call {
        std::string mOp;
        Rect mRect;   // fill / outline / blit source / stretch destination
        Rect mOther;  // stretch source
        double mX = 0, mY = 0, mX2 = 0, mY2 = 0;
        double mAngle = 0, mCenterX = 0, mCenterY = 0;
        Color mColor;
    };
    std::vector<Call> mCalls;

    // Only width and height are set; the context's default clip and the whole-image source
    // rectangles take their size from them.
    RecordingImage(int width, int height) {
        mWidth = width;
        mHeight = height;
    }

    // Returns the calls of one operation in call order, leaving out the others, for tests where
    // several kinds are mixed.
    std::vector<Call> Calls(const std::string& op) const {
        std::vector<Call> result;
        for (const Call& c : mCalls) {
            if (c.mOp == op) {
                result.push_back(c);
            }
        }
        return result;
    }

    void FillRect(const Rect& rect, const Color& color, int) override {
        Call c;
        c.mOp = "FillRect";
        c.mRect = rect;
        c.mColor = color;
        mCalls.push_back(c);
    }
    void DrawRect(const Rect& rect, const Color&, int) override {
        Call c;
        c.mOp = "DrawRect";
        c.mRect = rect;
        mCalls.push_back(c);
    }
    void DrawLine(double x0, double y0, double x1, double y1, const Color&, int) override {
        Call c;
        c.mOp = "DrawLine";
        c.mX = x0, c.mY = y0, c.mX2 = x1, c.mY2 = y1;
        mCalls.push_back(c);
    }
    // Records the integer destination position in mX and mY and the source rectangle, which is
    // where clipping shows up.
    void Blit(Image*, int x, int y, const Rect& src, const Color& color, int) override {
        Call c;
        c.mOp = "Blit";
        c.mX = x, c.mY = y, c.mRect = src, c.mColor = color;
        mCalls.push_back(c);
    }
    void BlitMirrored(Image*, int x, int y, const Rect& src, const Color&, int) override {
        Call c;
        c.mOp = "BlitMirrored";
        c.mX = x, c.mY = y, c.mRect = src;
        mCalls.push_back(c);
    }
    void BlitStretched(Image*, const Rect& dest, const Rect& src, const Rect&, const Color&, int,
                       bool) override {
        Call c;
        c.mOp = "BlitStretched";
        c.mRect = dest, c.mOther = src;
        mCalls.push_back(c);
    }
    void BlitStretchedMirrored(Image*, const Rect& dest, const Rect& src, const Rect&, const Color&,
                               int, bool) override {
        Call c;
        c.mOp = "BlitStretchedMirrored";
        c.mRect = dest, c.mOther = src;
        mCalls.push_back(c);
    }
    void BlitAtFloat(Image*, float x, float y, const Rect& src, const Rect&, const Color&,
                     int) override {
        Call c;
        c.mOp = "BlitAtFloat";
        c.mX = x, c.mY = y, c.mRect = src;
        mCalls.push_back(c);
    }
    // Keeps the angle and rotation centre along with the float position so the rotation test can
    // check both.
    void BlitRotated(Image*, float x, float y, const Rect& src, const Rect&, const Color&, int,
                     double angle, float centerX, float centerY) override {
        Call c;
        c.mOp = "BlitRotated";
        c.mX = x, c.mY = y, c.mRect = src, c.mAngle = angle, c.mCenterX = centerX,
        c.mCenterY = centerY;
        mCalls.push_back(c);
    }
    void BlitTransformed(Image*, float x, float y, const Lumo::Matrix3&, const Rect&, const Color&,
                         int, const Rect& src, bool) override {
        Call c;
        c.mOp = "BlitTransformed";
        c.mX = x, c.mY = y, c.mRect = src;
        mCalls.push_back(c);
    }
};

// A new context clips to the whole destination, draws opaque black in mode 0, does not tint
// images, reads colour codes, has unit scale and has no font.
TEST(GraphicsTest, NewContextStartsWithDocumentedState) {
    RecordingImage dest(800, 600);
    Graphics g(&dest);
    EXPECT_EQ(g.mDestImage, &dest);
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 800, 600));
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetTintImages());
    EXPECT_TRUE(g.mColorCodes);
    EXPECT_EQ(g.mScaleX, 1.0f);
    EXPECT_EQ(g.GetFont(), nullptr);
}

TEST(GraphicsTest, ContextWithoutImageDrawsIntoTheSharedEmptyImage) {
    // A default context and a null-image context both draw into one shared 0x0 image with an empty
    // clip; the calls below only need to complete.
    Graphics a;
    Graphics b(nullptr);
    ASSERT_NE(a.mDestImage, nullptr);
    EXPECT_EQ(a.mDestImage, b.mDestImage);
    EXPECT_EQ(a.mDestImage, Graphics::GetEmptyImage());
    EXPECT_EQ(a.mDestImage->GetWidth(), 0);
    EXPECT_EQ(a.mDestImage->GetHeight(), 0);
    EXPECT_EQ(a.mClipRect, Rect(0, 0, 0, 0));
    a.SetColor(Color::White);
    a.FillRect(0, 0, 10, 10);
    a.DrawLine(0, 0, 5, 5);
    a.DrawImage(Graphics::GetEmptyImage(), 0, 0);
}

TEST(GraphicsTest, IntegerPositionsTruncateTheTranslatedSum) {
    struct Case {
        float mTranslation;
        int mX;
        int mExpected;
    };
    // The translated float sum is cast toward zero: 10.7 + 5 = 15.7 gives 15, -0.5 + 0 gives 0
    // rather than -1, -0.5 + 10 = 9.5 gives 9, and 0.99 + 1 gives 1.
    const Case cases[] = {{10.7f, 5, 15}, {-0.5f, 0, 0}, {-0.5f, 10, 9}, {0.99f, 1, 1}};
    for (const Case& c : cases) {
        RecordingImage dest(800, 600);
        RecordingImage picture(5, 5);
        Graphics g(&dest);
        g.mTransX = c.mTranslation;
        g.DrawImage(&picture, c.mX, 10);
        ASSERT_EQ(dest.mCalls.size(), 1u) << c.mTranslation;
        EXPECT_EQ(dest.mCalls[0].mX, c.mExpected) << c.mTranslation;
    }
}

TEST(GraphicsTest, TranslateOffsetsFillsAndIntersectClip) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    g.SetColor(Color(1, 2, 3, 255));
    g.Translate(10, 20);
    g.Translate(5, 0);
    // Translations add up to (15, 20), and the clip argument is in translated coordinates, so the
    // clip becomes (15, 20, 50, 50).
    g.IntersectClip(0, 0, 50, 50);
    EXPECT_EQ(g.mClipRect, Rect(15, 20, 50, 50));
    // The fill moves to (10, 15, 30, 10), and the clip cuts it to x 15..40 and y 20..25, giving
    // (15, 20, 25, 5).
    g.FillRect(-5, -5, 30, 10);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(15, 20, 25, 5));
    g.ResetClip();
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));
}

TEST(GraphicsTest, FillWithTransparentColourCallsNothingButLinesStillDraw) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // With zero alpha, FillRect and DrawRect reach the image with nothing, while DrawLine still
    // draws.
    g.SetColor(Color(255, 0, 0, 0));
    g.FillRect(0, 0, 10, 10);
    g.DrawRect(0, 0, 10, 10);
    EXPECT_TRUE(dest.mCalls.empty());
    g.DrawLine(1, 1, 8, 5);
    ASSERT_EQ(dest.Calls("DrawLine").size(), 1u);
}

TEST(GraphicsTest, DrawRectInsideClipIsOneOutlineElseFourFills) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    g.SetColor(Color::White);
    // The 10x5 outline covers 11x6 pixels, so a clip of exactly 11x6 holds it whole and it is
    // passed on as one DrawRect.
    g.IntersectClip(0, 0, 11, 6);
    g.DrawRect(0, 0, 10, 5);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "DrawRect");
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(0, 0, 10, 5));

    dest.mCalls.clear();
    g.ResetClip();
    // With the clip one column narrower, the outline is split into four fills, each clipped on its
    // own; the right column at x 10 is cut to width 0 yet still issued.
    g.IntersectClip(0, 0, 10, 6);
    g.DrawRect(0, 0, 10, 5);
    const auto fills = dest.Calls("FillRect");
    ASSERT_EQ(fills.size(), 4u);
    // The four fills of 11x1, 11x1, 1x4 and 1x4, each cut by the clip.
    EXPECT_EQ(fills[0].mRect, Rect(0, 0, 10, 1));
    EXPECT_EQ(fills[1].mRect, Rect(0, 5, 10, 1));
    EXPECT_EQ(fills[2].mRect, Rect(0, 1, 1, 4));
    EXPECT_EQ(fills[3].mRect, Rect(10, 1, 0, 4));
}

TEST(GraphicsTest, DrawImageClipsTheSourceToTheClip) {
    RecordingImage dest(800, 600);
    RecordingImage picture(50, 40);
    Graphics g(&dest);
    // At (-10, -5) the first 10 columns and 5 rows fall outside the clip, so the draw starts at
    // (0, 0) with the source moved in by the same amounts.
    g.DrawImage(&picture, -10, -5);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mX, 0);
    EXPECT_EQ(dest.mCalls[0].mY, 0);
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(10, 5, 40, 35));
    EXPECT_EQ(dest.mCalls[0].mColor, Color::White);

    dest.mCalls.clear();
    // Starting at the clip's right edge, nothing remains and no call is made.
    g.DrawImage(&picture, 800, 0);
    EXPECT_TRUE(dest.mCalls.empty());
}

TEST(GraphicsTest, TintImagesPassesTheColourOtherwiseWhite) {
    RecordingImage dest(100, 100);
    RecordingImage picture(5, 5);
    Graphics g(&dest);
    g.SetColor(Color(10, 20, 30, 40));
    // Without tinting, the image is passed white; with tinting, the current colour is passed.
    g.DrawImage(&picture, 0, 0);
    g.SetTintImages(true);
    g.DrawImage(&picture, 0, 0);
    ASSERT_EQ(dest.mCalls.size(), 2u);
    EXPECT_EQ(dest.mCalls[0].mColor, Color::White);
    EXPECT_EQ(dest.mCalls[1].mColor, Color(10, 20, 30, 40));
}

TEST(GraphicsTest, DrawImagePartBeyondTheImageDrawsNothing) {
    RecordingImage dest(800, 600);
    RecordingImage picture(50, 40);
    Graphics g(&dest);
    // Past any of the four edges.
    for (const Rect& outside : {Rect(0, 0, 51, 40), Rect(0, 1, 50, 40), Rect(-1, 0, 20, 20),
                                Rect(0, -1, 20, 20), Rect(-2000000000, 0, 2000000010, 10)}) {
        // A part rectangle reaching past any edge of the 50x40 image is rejected whole rather than
        // trimmed. The last case is rejected for its negative start even though it ends at x 10.
        g.DrawImagePart(&picture, 0, 0, outside);
        g.DrawImageMirrorPart(&picture, 0, 0, outside, true);
    }
    EXPECT_TRUE(dest.mCalls.empty());
    g.DrawImagePart(&picture, 3, 4, Rect(10, 10, 20, 20));
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(10, 10, 20, 20));
}

TEST(GraphicsTest, ScaleAboutAnOriginStretchesPlainDraws) {
    RecordingImage dest(800, 600);
    RecordingImage picture(10, 10);
    Graphics g(&dest);
    // Scaling by 2 about (100, 100) maps 110 to 100 + 2 * 10 = 120 and the 10x10 image to 20x20.
    // The plain draw therefore becomes a stretched one with the whole image as source.
    g.SetScale(2, 2, 100, 100);
    g.DrawImage(&picture, 110, 110);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "BlitStretched");
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(120, 120, 20, 20));
    EXPECT_EQ(dest.mCalls[0].mOther, Rect(0, 0, 10, 10));
}

TEST(GraphicsTest, MirroredPartCutOnTheRightLosesSourceColumnsOnTheLeft) {
    RecordingImage dest(800, 600);
    RecordingImage picture(40, 10);
    Graphics g(&dest);
    // The image would span dest x 780..820, but the clip ends at 800. Because it is mirrored, the
    // visible left half shows the source's right half, so the source becomes (20, 0, 20, 10).
    g.DrawImageMirrorPart(&picture, 780, 0, Rect(0, 0, 40, 10), true);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "BlitMirrored");
    EXPECT_EQ(dest.mCalls[0].mX, 780);
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(20, 0, 20, 10));

    dest.mCalls.clear();
    // Cut 10 on the left, the mirrored draw instead loses the last 10 source columns, keeping (0,
    // 0, 30, 10).
    g.DrawImageMirror(&picture, -10, 0, true);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mX, 0);
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(0, 0, 30, 10));

    dest.mCalls.clear();
    // With mirroring off, the same call becomes a plain Blit.
    g.DrawImageMirror(&picture, 5, 5, false);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "Blit");
}

TEST(GraphicsTest, ClipLineCases) {
    struct Case {
        double x0, y0, x1, y1;
        bool mVisible;
        double ex0, ey0, ex1, ey1;
    };
    // Against the 5x5 rect, clipped points keep x and y within 0..4, so y = 5 is outside. A line
    // given right to left comes back ordered left to right.
    const Case cases[] = {
        {-10, 5, 10, 5, false, 0, 0, 0, 0}, {-10, 2, 10, 2, true, 0, 2, 4, 2},
        {10, 2, -10, 2, true, 0, 2, 4, 2},  {2, -10, 2, 10, true, 2, 0, 2, 4},
        {6, 0, 9, 4, false, 0, 0, 0, 0},    {1, 1, 3, 3, true, 1, 1, 3, 3},
    };
    for (const Case& c : cases) {
        double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        const bool visible = Graphics::ClipLine(x0, y0, x1, y1, Rect(0, 0, 5, 5));
        ASSERT_EQ(visible, c.mVisible) << c.x0 << "," << c.y0;
        if (visible) {
            EXPECT_DOUBLE_EQ(x0, c.ex0);
            EXPECT_DOUBLE_EQ(y0, c.ey0);
            EXPECT_DOUBLE_EQ(x1, c.ex1);
            EXPECT_DOUBLE_EQ(y1, c.ey1);
        }
    }
}

TEST(GraphicsTest, DrawLineClipsTranslatedEndPoints) {
    RecordingImage dest(5, 5);
    Graphics g(&dest);
    g.DrawLine(-10, 5, 10, 5);
    EXPECT_TRUE(dest.mCalls.empty());
    // With the 0.5 translation the ends become -9.5 and 10.5, which are still cut to 0 and 4.
    g.mTransX = 0.5f;
    g.DrawLine(-10, 2, 10, 2);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_DOUBLE_EQ(dest.mCalls[0].mX, 0);
    EXPECT_DOUBLE_EQ(dest.mCalls[0].mX2, 4);
}

TEST(GraphicsTest, SimpleRotationDrawsRotatedAboutTheCentreUnless3D) {
    RecordingImage dest(800, 600);
    RecordingImage picture(20, 10);
    Graphics g(&dest);
    Lumo::Transform2D t;
    t.RotateRad(static_cast<float>(M_PI / 2));
    // A pure quarter turn of the 20x10 image goes to BlitRotated about its centre (10, 5). Its
    // position is the draw point minus the half size plus 0.5: 100 - 10 + 0.5 = 90.5 and 100 - 5 +
    // 0.5 = 95.5.
    g.DrawImageTransformF(&picture, t, 100, 100);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "BlitRotated");
    EXPECT_FLOAT_EQ(dest.mCalls[0].mX, 90.5f);
    EXPECT_FLOAT_EQ(dest.mCalls[0].mY, 95.5f);
    EXPECT_FLOAT_EQ(dest.mCalls[0].mCenterX, 10);
    EXPECT_FLOAT_EQ(dest.mCalls[0].mCenterY, 5);

    dest.mCalls.clear();
    // In 3D mode the same rotation goes through BlitTransformed, with the whole image as source.
    g.mIs3D = true;
    g.DrawImageTransformF(&picture, t, 100, 100);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "BlitTransformed");
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(0, 0, 20, 10));
}

TEST(GraphicsTest, TransformsPickTheCheapestDraw) {
    RecordingImage dest(800, 600);
    RecordingImage picture(20, 10);
    Graphics g(&dest);

    Lumo::Transform2D plain;
    plain.Translate(3, 4);
    g.DrawImageTransform(&picture, plain, Rect(0, 0, 20, 10), 100, 100);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "Blit");
    EXPECT_EQ(dest.mCalls[0].mX, 93);  // 3 + 100 - 10 + 0.5
    EXPECT_EQ(dest.mCalls[0].mY, 99);  // 4 + 100 - 5 + 0.5

    dest.mCalls.clear();
    Lumo::Transform2D mirror;
    // A scale of -1 in x alone is drawn as a mirrored blit rather than a general transform.
    mirror.Scale(-1, 1);
    g.DrawImageTransformF(&picture, mirror, 100, 100);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "BlitMirrored");

    dest.mCalls.clear();
    Lumo::Transform2D doubled;
    doubled.Scale(2, 2);
    g.DrawImageTransformF(&picture, doubled, 100, 100);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "BlitStretched");
    // Doubling gives a 40x20 destination centred on (100, 100): 100 - 20 = 80 and 100 - 10 = 90.
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(80, 90, 40, 20));

    // A mirrored scale keeps a positive size instead of a negative width.
    dest.mCalls.clear();
    Lumo::Transform2D mirroredDouble;
    mirroredDouble.Scale(-1, 1);
    mirroredDouble.Scale(2, 1);
    ASSERT_FALSE(mirroredDouble.mComplex);
    g.DrawImageTransformF(&picture, mirroredDouble, 100, 100);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "BlitStretchedMirrored");
    // The combined x scale of -2 gives a 40-wide, 10-high destination at 100 - 20 = 80 and 100 - 5
    // = 95, drawn mirrored.
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(80, 95, 40, 10));

    dest.mCalls.clear();
    Lumo::Transform2D complex;
    complex.RotateRad(0.3f);
    complex.Scale(2, 2);
    // Rotation plus scaling fits none of the simple cases and falls back to BlitTransformed.
    g.DrawImageTransformF(&picture, complex, 100, 100);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mOp, "BlitTransformed");
}

TEST(GraphicsTest, Box3x3TileCounts) {
    struct Case {
        int mDestWidth;
        size_t mBlits;
        size_t mTopTiles;
        size_t mMiddleTiles;
    };
    // 4 corners + top/bottom + left/right + middle.
    const Case cases[] = {{100, 4 + 16 + 2 + 8, 8, 8}, {15, 4 + 0 + 2 + 0, 0, 0}};
    for (const Case& c : cases) {
        RecordingImage dest(800, 600);
        RecordingImage picture(30, 30);
        Graphics g(&dest);
        g.DrawImageBox3x3(&picture, Rect(0, 0, c.mDestWidth, 30));
        const auto blits = dest.Calls("Blit");
        ASSERT_EQ(blits.size(), c.mBlits) << c.mDestWidth;
        size_t top = 0, middle = 0, corners = 0;
        for (const auto& b : blits) {
            EXPECT_LE(b.mRect.mWidth, 10);
            EXPECT_LE(b.mRect.mHeight, 10);
            // Source x 10 is the picture's middle column; source row 0 is its top edge and row 10
            // its centre.
            if (b.mRect.mX == 10 && b.mRect.mY == 0) {
                ++top;
            }
            if (b.mRect.mX == 10 && b.mRect.mY == 10) {
                ++middle;
            }
            if (b.mRect.mX != 10 && b.mRect.mY != 10) {
                ++corners;
            }
        }
        EXPECT_EQ(top, c.mTopTiles) << c.mDestWidth;
        EXPECT_EQ(middle, c.mMiddleTiles) << c.mDestWidth;
        EXPECT_EQ(corners, 4u) << c.mDestWidth;
    }
}

TEST(GraphicsTest, Box3x3CutsTheLastTileWithItsClip) {
    RecordingImage dest(800, 600);
    RecordingImage picture(30, 30);
    Graphics g(&dest);
    g.DrawImageBox3x3(&picture, Rect(0, 0, 45, 30));
    // Middle width 25 between corners holds tiles of 10, 10 and a cut 5.
    int coveredTop = 0;
    for (const auto& b : dest.Calls("Blit")) {
        // Destination x from 10 up to 35 is the top edge's middle run between the two corners.
        if (b.mY == 0 && b.mX >= 10 && b.mX < 35) {
            coveredTop += b.mRect.mWidth;
        }
    }
    EXPECT_EQ(coveredTop, 25);
}

TEST(GraphicsTest, PushPopRestoresStateAndUnmatchedPopIsHarmless) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // Popping with nothing pushed leaves the state unchanged.
    g.PopState();
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));
    g.PushState();
    g.Translate(5, 5);
    g.IntersectClip(0, 0, 10, 10);
    g.SetColor(Color(1, 2, 3, 4));
    // PopState restores the translation, clip and colour changed since the matching PushState.
    g.PopState();
    EXPECT_EQ(g.mTransX, 0);
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    g.PopState();
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));
}

TEST(GraphicsTest, CopiesAreIndependent) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    g.Translate(3, 3);
    // The copy constructor and CloneContext both start from the current state and then change
    // independently; CloneContext's result is heap allocated and deleted by the caller.
    Graphics copy(g);
    copy.Translate(10, 10);
    EXPECT_EQ(g.mTransX, 3);
    EXPECT_EQ(copy.mTransX, 13);
    Graphics* clone = g.CloneContext();
    EXPECT_EQ(clone->mTransX, 3);
    delete clone;
}

TEST(GraphicsTest, CelDrawingPicksTheCelRectangle) {
    RecordingImage dest(800, 600);
    RecordingImage picture(320, 40);
    picture.mNumCols = 8;
    Graphics g(&dest);
    // With 8 columns of 40, cel 3 is column 3 of row 0, at x 120.
    g.DrawImageCel(&picture, 0, 0, 3);
    g.DrawImageCel(&picture, 0, 0, 8);  // row 1 does not exist
    // A negative column is skipped too, so only the first call draws.
    g.DrawImageCelColRow(&picture, 0, 0, -1, 0);
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0].mRect, Rect(120, 0, 40, 40));
}

// A font whose every character is 10 pixels wide; it records what it draws.
class FixedFont : public Lumo::Font {
public:
    // One RenderText call: the text piece, its position and the colour it was drawn in.
    struct Drawn {
        std::wstring mText;
        int mX;
        int mY;
        Color mColor;
    };
    std::vector<Drawn> mDrawn;

    FixedFont() {
        // These metrics fix the line positions and heights checked in the wrapping test; only
        // MeasureText, RenderText and CloneFont are overridden.
        mAscent = 10;
        mAscentPadding = 2;
        mHeight = 14;
    }
    int MeasureText(const std::wstring& text) override { return 10 * int(text.size()); }
    void RenderText(Graphics*, int x, int y, const std::wstring& text, const Color& color,
                    const Rect&) override {
        mDrawn.push_back({text, x, y, color});
    }
    Font* CloneFont() override { return new FixedFont(*this); }
};

TEST(GraphicsTest, ColourCodesSwitchTheColourAndOccupyNoWidth) {
    RecordingImage dest(800, 600);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    g.SetColor(Color(1, 2, 3, 200));
    // Codes between carets are left out of both drawing and width. AB and CD are drawn as two
    // pieces, 20 + 20 = 40 wide, and the second starts at x 20.
    const int width = g.DrawStringColored(L"AB^FF0000^CD", 0, 0, 0, -1);
    EXPECT_EQ(width, 40);
    ASSERT_EQ(font.mDrawn.size(), 2u);
    EXPECT_EQ(font.mDrawn[0].mText, L"AB");
    EXPECT_EQ(font.mDrawn[0].mColor, Color(1, 2, 3, 200));
    EXPECT_EQ(font.mDrawn[1].mText, L"CD");
    EXPECT_EQ(font.mDrawn[1].mX, 20);
    // The code replaces red, green and blue but keeps alpha 200 from the colour in force, and the
    // new colour stays set after the call.
    EXPECT_EQ(font.mDrawn[1].mColor, Color(255, 0, 0, 200));
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 200));

    // An unfinished code after AB adds no width, so only AB's 20 counts; "A^^B" measures 30, three
    // character widths.
    EXPECT_EQ(g.DrawStringColored(L"AB^FF00", 0, 0, 0, -1, false), 20);
    EXPECT_EQ(g.DrawStringColored(L"A^^B", 0, 0, 0, -1, false), 30);
    g.mColorCodes = false;
    // With colour codes off, every character is measured, carets included: 8 * 10 = 80.
    EXPECT_EQ(g.DrawStringColored(L"^FF0000^", 0, 0, 0, -1, false), 80);
}

TEST(GraphicsTest, CentredTextTruncatesTheHalfDifference) {
    RecordingImage dest(800, 600);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    // Justification 0 centres the text in the given width: (100 - 50) / 2 = 25. Text wider than
    // the box gets a negative offset, (100 - 120) / 2 = -10.
    g.DrawStringColored(L"ABCDE", 0, 0, 100, 0);
    ASSERT_EQ(font.mDrawn.size(), 1u);
    EXPECT_EQ(font.mDrawn[0].mX, 25);
    g.DrawStringColored(L"ABCDEFGHIJKL", 0, 0, 100, 0);
    EXPECT_EQ(font.mDrawn[1].mX, -10);
}

TEST(GraphicsTest, WrappedTextBreaksAtBlanksAndMeasuresItsHeight) {
    RecordingImage dest(800, 600);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    // At width 45 "aaa" (30) fits, but adding " bbb" would reach 70, so the text breaks at the
    // blank into two lines, each drawn without the blank.
    const int height = g.DrawTextWrapped(L"aaa bbb", Rect(0, 0, 45, 0));
    EXPECT_EQ(height, 26);
    ASSERT_EQ(font.mDrawn.size(), 2u);
    EXPECT_EQ(font.mDrawn[0].mText, L"aaa");
    EXPECT_EQ(font.mDrawn[0].mY, 8);
    EXPECT_EQ(font.mDrawn[1].mText, L"bbb");
    // The lines are 14 apart, the font height, starting from y 8.
    EXPECT_EQ(font.mDrawn[1].mY, 22);
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(g, L"aaa bbb", 45), 26);
    // A trailing newline starts a second, empty line, so "aaa\n" measures the same 26 as two full
    // lines.
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(g, L"aaa\n", 45), 26);
}

}  // namespace
