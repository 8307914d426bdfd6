/*
 * Tests ChangedAreas, which compares the draw calls of two FrameRecordings and returns the
 * rectangles of the target that must be drawn again. Frame builds a recording from Calls, one draw
 * of one vertex each, and Sorted orders results so that lists can be compared. The cases cover
 * pairing of equal calls, joining of touching areas, growth over calls that cannot be clipped
 * exactly, the cap on the number of areas, falling back to the whole target, clamping to the
 * target, texture versions and pixels nothing covers. CoverMask is also tested on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "MeasuredRun.h"
#include "platform/display/FrameRecording.h"

using namespace Lumo::Platform;

namespace {

// The 200x100 target every case passes as the third argument.
const DisplayRect kWhole{0, 0, 200, 100};

// A call told apart from others by its colour, touching `bounds`.
struct Call {
    DisplayRect bounds;
    uint32_t colour;
    // Defaults to true; only calls built with false make an area grow to their bounds.
    bool clipExact = true;
};

// The vertex sits at the bounds' corner and carries the colour, so a change of either bounds or
// colour makes a call differ from its counterpart.
FrameRecording Frame(const std::vector<Call>& calls) {
    FrameRecording frame;
    for (const Call& call : calls) {
        RecordedDraw draw;
        draw.primitive = Primitive::TriangleStrip;
        draw.vertexCount = 1;
        draw.bounds = call.bounds;
        draw.clipExact = call.clipExact;
        const RenderVertex vertex{static_cast<float>(call.bounds.x),
                                  static_cast<float>(call.bounds.y), call.colour, 0, 0};
        frame.Add(draw, &vertex);
    }
    return frame;
}

// ChangedAreas fixes no order among several areas; sorting by row then column makes the comparison
// independent of it.
std::vector<DisplayRect> Sorted(std::vector<DisplayRect> areas) {
    std::sort(areas.begin(), areas.end(), [](const DisplayRect& a, const DisplayRect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return areas;
}

// Background covers the whole target; the other three lie apart from each other.
const Call kBackground{{0, 0, 200, 100}, 1};
const Call kTree{{10, 10, 20, 20}, 2};
const Call kBird{{100, 60, 8, 8}, 3};
const Call kCloud{{150, 5, 30, 10}, 4};

}  // namespace

TEST(FrameRecordingTest, AFrameLikeTheOneBeforeChangesNothing) {
    const FrameRecording frame = Frame({kBackground, kTree, kBird, kCloud});
    // Identical recordings give no areas at all.
    EXPECT_TRUE(ChangedAreas(frame, Frame({kBackground, kTree, kBird, kCloud}), kWhole).empty());
}

struct ChangeCase {
    const char* name;
    std::vector<Call> before;
    std::vector<Call> after;
    std::vector<DisplayRect> areas;
};

TEST(FrameRecordingTest, OnlyCallsWithoutAnEqualPartnerMarkAreas) {
    // movedBird sits 20 pixels to the right; touchingBird starts at x 108, exactly at kBird's
    // right edge, so old and new join into {100, 60, 16, 8}.
    const Call movedBird{{120, 60, 8, 8}, 3};
    const Call recolouredTree{{10, 10, 20, 20}, 7};
    const Call touchingBird{{108, 60, 8, 8}, 3};
    const ChangeCase cases[] = {
        {"a call moved: its old and its new place",
         {kBackground, kTree, kBird, kCloud},
         {kBackground, kTree, movedBird, kCloud},
         {{100, 60, 8, 8}, {120, 60, 8, 8}}},
        {"a call changed in place",
         {kBackground, kTree, kBird, kCloud},
         {kBackground, recolouredTree, kBird, kCloud},
         {{10, 10, 20, 20}}},
        {"a call put in: the rest still pair up",
         {kBackground, kTree, kCloud},
         {kBackground, kTree, kBird, kCloud},
         {{100, 60, 8, 8}}},
        {"a call taken out",
         {kBackground, kTree, kBird, kCloud},
         {kBackground, kTree, kCloud},
         {{100, 60, 8, 8}}},
        {"a call added at the end",
         {kBackground, kTree},
         {kBackground, kTree, kCloud},
         {{150, 5, 30, 10}}},
        {"areas side by side are joined",
         {kBackground, kTree, kBird, kCloud},
         {kBackground, kTree, touchingBird, kCloud},
         {{100, 60, 16, 8}}},
        {"two calls swapped: one is paired, the other drawn again",
         {kBackground, kTree, kBird, kCloud},
         {kBackground, kTree, kCloud, kBird},
         {{100, 60, 8, 8}}},
    };
    for (const ChangeCase& change : cases) {
        // Names the failing case in the output.
        SCOPED_TRACE(change.name);
        EXPECT_EQ(Sorted(ChangedAreas(Frame(change.before), Frame(change.after), kWhole)),
                  Sorted(change.areas));
    }
}

// A call that cannot be drawn clipped exactly (a stretched or turned picture)
// and reaches into an area is drawn whole: the area grows to its bounds, and
// may reach further such calls in turn.
TEST(FrameRecordingTest, AnAreaGrowsOverCallsThatCannotBeClippedExactly) {
    // Bird moves 1 pixel: {100,60,8,8} and {101,60,8,8} join to {100,60,9,8}, which meets
    // stretched (x 90..120, y 50..80) and grows to it; that meets turned (x 115..135, y 75..95),
    // giving {90,50,45,45}. exactNeighbour ends at x 85 and stays outside.
    const Call stretched{{90, 50, 30, 30}, 8, false};
    const Call turned{{115, 75, 20, 20}, 9, false};
    const Call exactNeighbour{{60, 50, 25, 10}, 10};
    const Call movedBird{{101, 60, 8, 8}, 3};
    const std::vector<DisplayRect> areas =
        ChangedAreas(Frame({kBackground, kBird, stretched, turned, exactNeighbour}),
                     Frame({kBackground, movedBird, stretched, turned, exactNeighbour}), kWhole);
    EXPECT_EQ(areas, (std::vector<DisplayRect>{{90, 50, 45, 45}}));
}

// Changes scattered all over the target, as leaves falling over a picture:
// past the most areas the nearest are joined, never into the rectangle
// around them all.
TEST(FrameRecordingTest, ManyScatteredChangesJoinTheNearestOnly) {
    std::vector<Call> before{kBackground};
    std::vector<Call> after{kBackground};
    std::vector<DisplayRect> changes;
    // 24 changes of 4x4 on a 6x4 grid, 34 pixels apart across and 27 down (rows at y 0, 27, 54,
    // 81); only the colour changes.
    for (int i = 0; i < 24; ++i) {
        const DisplayRect change{(i % 6) * 34, (i / 6) * 27, 4, 4};
        changes.push_back(change);
        before.push_back(Call{change, 100u + i});
        after.push_back(Call{change, 200u + i});
    }
    const std::vector<DisplayRect> areas = ChangedAreas(Frame(before), Frame(after), kWhole);
    EXPECT_GT(areas.size(), 1u);
    // 16 is the most areas this case may yield.
    EXPECT_LE(areas.size(), 16u);
    int64_t drawn = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        drawn += static_cast<int64_t>(areas[i].width) * areas[i].height;
        for (size_t j = i + 1; j < areas.size(); ++j) {
            // No two areas overlap, so no pixel is drawn twice.
            EXPECT_TRUE(areas[i].Intersect(areas[j]).IsEmpty()) << i << " and " << j;
        }
    }
    for (const DisplayRect& change : changes) {
        EXPECT_TRUE(std::any_of(areas.begin(), areas.end(),
                                [&](const DisplayRect& area) { return area.Contains(change); }))
            << change.x << "," << change.y;
    }
    // Eight pairs of changes one above the other join: 8 x 4 x 31 + 8 x 16.
    EXPECT_EQ(drawn, 8 * 4 * 31 + 8 * 16);
}

// Changes scattered wider still (hundreds of small sprites moving all over
// the picture) are drawn whole: sorting them into areas cost the cube of
// their number, minutes for a few thousand, and drawing them area by area
// costs more than the whole frame.
TEST(FrameRecordingTest, ChangesScatteredTooWideAreDrawnWhole) {
    const DisplayRect large{0, 0, 2000, 1500};
    // 60 changes fill one row; 3000 fill 50 rows of 60. Each call moves by (2, 1), so both places
    // change.
    for (int changes : {60, 3000}) {
        SCOPED_TRACE(changes);
        // RunMeasured stops waiting after 2 seconds; ended says the call finished in time, and
        // result says it returned the whole target as its only area.
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
            [&] {
                std::vector<Call> before{{large, 1}};
                std::vector<Call> after{{large, 1}};
                for (int i = 0; i < changes; ++i) {
                    const DisplayRect change{(i % 60) * 33, (i / 60) * 29, 4, 4};
                    before.push_back(Call{change, 100u + i});
                    after.push_back(Call{{change.x + 2, change.y + 1, 4, 4}, 100u + i});
                }
                return ChangedAreas(Frame(before), Frame(after), large) ==
                       std::vector<DisplayRect>{large};
            },
            std::chrono::seconds(2));
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(run.result);
    }
    // A few dozen stay apart.
    std::vector<Call> before{kBackground};
    std::vector<Call> after{kBackground};
    // 30 changes on a 6x5 grid, 20 rows apart, still come back as 16 areas rather than the whole
    // target.
    for (int i = 0; i < 30; ++i) {
        const DisplayRect change{(i % 6) * 34, (i / 6) * 20, 4, 4};
        before.push_back(Call{change, 100u + i});
        after.push_back(Call{change, 200u + i});
    }
    EXPECT_EQ(ChangedAreas(Frame(before), Frame(after), kWhole).size(), 16u);
}

TEST(FrameRecordingTest, AreasStayInsideTheTarget) {
    const Call offEdge{{190, 90, 30, 30}, 5};
    // {190,90,30,30} reaches past the 200x100 target and is cut to {190,90,10,10}.
    EXPECT_EQ(ChangedAreas(Frame({kBackground}), Frame({kBackground, offEdge}), kWhole),
              (std::vector<DisplayRect>{{190, 90, 10, 10}}));
}

TEST(FrameRecordingTest, ATextureChangedUnderTheSameCallIsAChange) {
    FrameRecording before;
    FrameRecording after;
    RecordedDraw draw;
    draw.bounds = {5, 5, 10, 10};
    // The draw's own address serves as the texture's identity; only the version differs between
    // the frames.
    draw.texture = &draw;
    draw.textureVersion = 1;
    before.Add(draw, nullptr);
    draw.textureVersion = 2;
    after.Add(draw, nullptr);
    EXPECT_EQ(ChangedAreas(before, after, kWhole), (std::vector<DisplayRect>{{5, 5, 10, 10}}));
    EXPECT_TRUE(after.Uses(&draw, 0));
    EXPECT_FALSE(after.Uses(&draw, 1));
}

TEST(FrameRecordingTest, TheCoverTellsTheUncoveredPixelsBandByBand) {
    CoverMask cover;
    cover.Reset(40, 20);
    // Uncovered reports in bands of 16 rows: 20 rows give a 16-row band and a 4-row band.
    EXPECT_EQ(cover.Uncovered(), (std::vector<DisplayRect>{{0, 0, 40, 16}, {0, 16, 40, 4}}));
    cover.Cover({0, 0, 40, 3});
    // Rectangles reaching outside the mask are cut to it; these two cover every row.
    cover.Cover({-5, 3, 50, 17});
    EXPECT_TRUE(cover.Uncovered().empty());
    // Two holes in the first band of 16 rows, one in the second.
    cover.Reset(40, 20);
    for (const DisplayRect& part :
         {DisplayRect{0, 0, 40, 5}, DisplayRect{0, 5, 7, 1}, DisplayRect{9, 5, 31, 1},
          DisplayRect{0, 6, 30, 1}, DisplayRect{33, 6, 7, 1}, DisplayRect{0, 7, 40, 11},
          DisplayRect{0, 18, 2, 2}, DisplayRect{3, 18, 37, 2}}) {
        cover.Cover(part);
    }
    // Per band, the holes are joined into one rectangle: row 5 is open at x 7..8 and row 6 at x
    // 30..32, giving {7,5,26,2}; rows 18 and 19 are open at x 2, giving {2,18,1,2}.
    EXPECT_EQ(cover.Uncovered(), (std::vector<DisplayRect>{{7, 5, 26, 2}, {2, 18, 1, 2}}));
    cover.Reset(40, 20);
    cover.CoverAll();
    EXPECT_TRUE(cover.Uncovered().empty());
}

// Pixels nothing solid covers are drawn again even where no call changed.
TEST(FrameRecordingTest, UncoveredPixelsAreDrawnAgainAsChanges) {
    const Call moved{{150, 10, 5, 5}, 7};
    const Call movedOn{{152, 10, 5, 5}, 7};
    // The fourth argument lists uncovered pixels: they are returned as areas beside the moved
    // call's {150,10,7,5}, and {190,95,30,30} is cut to {190,95,10,5}.
    EXPECT_EQ(Sorted(ChangedAreas(Frame({kBackground, moved}), Frame({kBackground, movedOn}),
                                  kWhole, {{10, 60, 20, 5}, {190, 95, 30, 30}})),
              (std::vector<DisplayRect>{{150, 10, 7, 5}, {10, 60, 20, 5}, {190, 95, 10, 5}}));
    // Even between identical frames, uncovered pixels come back as an area.
    EXPECT_EQ(ChangedAreas(Frame({kBackground}), Frame({kBackground}), kWhole, {{0, 0, 3, 3}}),
              (std::vector<DisplayRect>{{0, 0, 3, 3}}));
}
