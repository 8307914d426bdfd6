// The climate gauge: its blink and the picture it draws.
#include <gtest/gtest.h>

#include "CatalogTestSupport.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/scene/TIndicator.h"

namespace {

using Lumo::Color;
using Lumo::MemoryImage;
using Lumo::tindicator;

// One gauge set up beyond a limit, with the blink period the test expects; the name also names the
// generated test.
struct BlinkCase {
    const char* name;
    float value;
    float low;
    float high;
    float period;
};

class TIndicatorBlinkTest : public ::testing::TestWithParam<BlinkCase> {};

// Turning blinking on for a value outside the limits must choose the case's period, compared with
// a float tolerance.
TEST_P(TIndicatorBlinkTest, TheFartherBeyondALimitTheFasterItBlinks) {
    const BlinkCase& c = GetParam();
    tindicator gauge("termometr_shkala");
    gauge.low_limit = c.low;
    gauge.high_limit = c.high;
    gauge.set_value(c.value);
    EXPECT_TRUE(gauge.is_outside_limits());
    gauge.set_blinking(true);
    EXPECT_TRUE(gauge.is_blinking());
    EXPECT_FLOAT_EQ(gauge.get_blink_period(), c.period);
}

// Expected periods run from 0.05 at the farthest to 0.4 at a limit. A value of 0.3 is 0.1 short of
// a low limit of 0.4, a quarter of the way to 0, giving 0.05 + 0.35 × 0.75. A value of 0.7 over a
// high limit of 0.6 is a quarter of the 0.4 left up to 1, and gives the same period.
INSTANTIATE_TEST_SUITE_P(
    Cases, TIndicatorBlinkTest,
    ::testing::Values(BlinkCase{"EmptyUnderLowLimit", 0.0f, 0.4f, 0.8f, 0.05f},
                      BlinkCase{"ShortOfTheLowLimit", 0.3f, 0.4f, 0.8f, 0.05f + 0.35f * 0.75f},
                      BlinkCase{"FullOverHighLimit", 1.0f, 0.2f, 0.6f, 0.05f},
                      BlinkCase{"OverTheHighLimit", 0.7f, 0.2f, 0.6f, 0.05f + 0.35f * 0.75f},
                      // Limits at the very ends give no distance to scale by.
                      BlinkCase{"TinyLowLimit", 0.0f, 0.0000005f, 0.5f, 0.4f},
                      BlinkCase{"HighLimitNearlyOne", 1.0f, 0.0f, 0.9999995f, 0.4f}),
    [](const ::testing::TestParamInfo<BlinkCase>& info) { return info.param.name; });

// Both limits count as inside, a hundred-thousandth past either is outside, and a value above 1 is
// held at 1.
TEST(TIndicatorTest, TheLimitsThemselvesAreInside) {
    tindicator gauge("barometr_shkala");
    gauge.low_limit = 0.4f;
    gauge.high_limit = 0.8f;
    for (float value : {0.4f, 0.6f, 0.8f}) {
        gauge.set_value(value);
        EXPECT_FALSE(gauge.is_outside_limits()) << value;
    }
    for (float value : {0.39999f, 0.80001f}) {
        gauge.set_value(value);
        EXPECT_TRUE(gauge.is_outside_limits()) << value;
    }
    gauge.set_value(7.0f);
    EXPECT_FLOAT_EQ(gauge.get_value(), 1.0f);
}

TEST(TIndicatorTest, ABlinkingGaugeFlipsItsFadeEachPeriodAndKeepsItsPhaseWhenItSlows) {
    tindicator gauge("termometr_shkala");
    gauge.low_limit = 0.4f;
    gauge.high_limit = 0.8f;
    // An empty gauge under a low limit of 0.4 is as far out as it can be, so it blinks at the
    // fastest period, 0.05.
    gauge.set_value(0.0f);
    gauge.update(1.0f);  // not blinking: nothing runs
    EXPECT_FLOAT_EQ(gauge.get_blink_time(), 0.0f);
    EXPECT_FLOAT_EQ(gauge.get_shown_alpha(), 1.0f);

    gauge.set_blinking(true);  // period 0.05
    // Two steps of 0.02 leave the blink time at 0.04, so the alpha is 1 - 0.04 / 0.05 = 0.2 on the
    // way out.
    gauge.update(0.02f);
    gauge.update(0.02f);
    EXPECT_TRUE(gauge.is_fading_out());
    EXPECT_NEAR(gauge.get_shown_alpha(), 1.0f - 0.04f / 0.05f, 1e-5);
    gauge.update(0.02f);  // past the period: the fade turns
    EXPECT_FALSE(gauge.is_fading_out());
    // At 0.06 the time is expected back at 0, not at the 0.01 overshoot.
    EXPECT_FLOAT_EQ(gauge.get_blink_time(), 0.0f);
    // Leaves 0.02 on the clock for the phase check below.
    gauge.update(0.02f);

    // Just below the limit now: slower, same phase.
    gauge.set_value(0.39f);
    // 0.39 is 0.01 short of 0.4, a fortieth of the way to 0, so the period uses 1 - 0.025 = 0.975.
    // Turning blinking on again keeps both the time and the fade direction.
    gauge.set_blinking(true);
    EXPECT_NEAR(gauge.get_blink_period(), 0.05f + 0.35f * 0.975f, 1e-5);
    EXPECT_FLOAT_EQ(gauge.get_blink_time(), 0.02f);
    EXPECT_FALSE(gauge.is_fading_out());

    // Stopping the blink puts the gauge back at full alpha, set to fade out.
    gauge.set_blinking(false);
    EXPECT_FALSE(gauge.is_blinking());
    EXPECT_TRUE(gauge.is_fading_out());
    EXPECT_FLOAT_EQ(gauge.get_shown_alpha(), 1.0f);
}

// Pictures in plain colours: top 6 x 10 blue, middle 6 x 5 green, scale
// 6 x 100 red and mark 2 x 1 white.
class TIndicatorDrawTest : public ::testing::Test {
protected:
    // Each picture is one flat colour, so every checked pixel tells which picture covered it. The
    // canvas is 20 wide, matching the stride used in At.
    TIndicatorDrawTest() {
        Paint(top, 6, 10, Color(0, 0, 255));
        Paint(middle, 6, 5, Color(0, 255, 0));
        Paint(scale, 6, 100, Color(255, 0, 0));
        Paint(mark, 2, 1, Color(255, 255, 255));
        canvas.SetSize(20, 130);
    }
    static void Paint(MemoryImage& image, int width, int height, const Color& color) {
        image.SetSize(width, height);
        image.FillRect(Lumo::Rect(0, 0, width, height), color, 0);
    }
    // The colour without its lowest bits, which the tinted blend may round.
    uint32_t At(int x, int y) { return canvas.AccessPixels()[y * 20 + x] & 0xFEFEFEu; }

    // Expected values after At's mask, which turns each 0xFF channel into 0xFE and drops the top
    // byte.
    static constexpr uint32_t kRed = 0xFE0000u;
    static constexpr uint32_t kGreen = 0x00FE00u;
    static constexpr uint32_t kBlue = 0x0000FEu;
    static constexpr uint32_t kWhite = 0xFEFEFEu;

    MemoryImage top, middle, scale, mark, canvas;
    // Declared after the images, so each binding receives an image that is already constructed for
    // its catalog name.
    CatalogTest::BoundCatalogImage topBinding{"termometr_verh", &top};
    CatalogTest::BoundCatalogImage middleBinding{"termometr_seredina", &middle};
    CatalogTest::BoundCatalogImage scaleBinding{"termometr_shkala", &scale};
    CatalogTest::BoundCatalogImage markBinding{"riska", &mark};
};

// At a value of 0.5, the 100-row scale under the 10-row top is expected to fill rows 60 to 109
// only.
TEST_F(TIndicatorDrawTest, TheScaleFillsFromBelowAndTheMarksStayOnTheScale) {
    tindicator gauge("termometr_shkala");
    gauge.set_value(0.5f);
    gauge.low_limit = 0.1f;
    gauge.high_limit = 0.95f;
    gauge.set_position_2d(Lumo::LumoVector2(0.0f, 0.0f));
    Lumo::Graphics graphics(&canvas);
    gauge.draw(graphics);
    EXPECT_EQ(At(0, 0), kBlue);
    EXPECT_EQ(At(0, 10), kGreen);
    // The scale starts under the top, its upper half empty.
    EXPECT_EQ(At(0, 59), 0u);
    EXPECT_EQ(At(0, 60), kRed);
    EXPECT_EQ(At(0, 109), kRed);
    EXPECT_EQ(At(0, 110), 0u);
    // Marks at 0.21 and 0.9 instead of 0.1 and 0.95.
    EXPECT_EQ(At(4, 10 + 79), kWhite);
    EXPECT_EQ(At(4, 10 + 10), kWhite);
    EXPECT_EQ(At(4, 10 + 90), kRed);
    EXPECT_EQ(At(4, 10 + 5), 0u);
}

TEST_F(TIndicatorDrawTest, AFullGaugeDrawsTheWholeScaleAndAnEmptyOneNone) {
    // Each value gets its own gauge with default limits, drawn after the canvas is sized again.
    for (float value : {1.0f, 0.0f}) {
        SCOPED_TRACE(value);
        canvas.SetSize(20, 130);
        tindicator gauge("termometr_shkala");
        gauge.set_value(value);
        Lumo::Graphics graphics(&canvas);
        gauge.draw(graphics);
        // Rows 15 and 109 both lie within the scale's rows 10 to 109, so both are red when the
        // gauge is full and empty at 0.
        const uint32_t expected = value > 0.5f ? kRed : 0u;
        EXPECT_EQ(At(0, 15), expected);
        EXPECT_EQ(At(0, 109), expected);
    }
}

}  // namespace
