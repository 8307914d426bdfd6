#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/random/CRandom.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/ParticleEmitter.h"

namespace {

using Lumo::Color;
using Lumo::ParticleEmitter;

// An emitter read from one "emitter" element written out as attributes.
void Load(ParticleEmitter& emitter,
          const std::vector<std::pair<const char*, const char*>>& attributes) {
    TiXmlElement element("emitter");
    for (const auto& [name, value] : attributes) {
        element.SetAttribute(name, value);
    }
    emitter.LoadAttributes(&element);
}

// A mask whose pixels are all the given ARGB value.
void FillMask(Lumo::MemoryImage& mask, int width, int height, uint32_t pixel) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), pixel);
    mask.SetBits(pixels.data(), width, height, true);
}

TEST(ParticleEmitterTest, AttributesAreReadByTheirWholeNameAsLeadingNumbers) {
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(LumoTest::FixturePath("world/particles/emitter.xml").c_str()));
    ParticleEmitter emitter;
    emitter.LoadAttributes(document.RootElement());

    EXPECT_EQ(emitter.GetPartPerSec(), 40);  // "40x"
    EXPECT_EQ(emitter.GetLifeMin(), 12);     // "Lifemin" is another attribute
    EXPECT_EQ(emitter.GetLifeMax(), 0);      // "x7" has no leading number
    EXPECT_EQ(emitter.GetEmitAngle(), 1);    // "0", raised to the least spread
    EXPECT_EQ(emitter.GetColorStart(), Color(0, 255, 0, 255));
    // A packed value without alpha bits counts as opaque.
    EXPECT_EQ(emitter.GetColorEnd(), Color(255, 0, 0, 255));
}

TEST(ParticleEmitterTest, DecimalSettingsReadOnlyTheLeadingDecimalNumber) {
    const std::vector<std::pair<const char*, double>> cases = {
        {"2.5", 2.5}, {" -3", -3.0}, {"4px", 4.0},  {".5", 0.5},   {"1e1", 10.0},  {"2e", 2.0},
        {"abc", 0.0}, {"nan", 0.0},  {"-inf", 0.0}, {"0x10", 0.0}, {"1e999", 0.0}, {"", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        ParticleEmitter emitter;
        // A speed along x with no spread: the first step moves by the speed.
        Load(emitter, {{"lifemin", "5"}, {"lifemax", "5"}, {"speedmin", text}, {"speedmax", text}});
        emitter.Emit(1);
        emitter.Update();
        EXPECT_DOUBLE_EQ(emitter.GetParticles().front().x, expected) << '"' << text << '"';
    }
}

TEST(ParticleEmitterTest, ASpreadBelowOneDegreeLoadsAsOne) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"0", 1}, {"-5", 1}, {"1", 1}, {"45", 45}};
    for (const auto& [text, expected] : cases) {
        ParticleEmitter emitter;
        Load(emitter, {{"emitangle", text}, {"lifemin", "5"}, {"lifemax", "5"}});
        EXPECT_EQ(emitter.GetEmitAngle(), expected) << text;
        // The spread divides the random degrees: emitting must not fault.
        emitter.Emit(3);
        EXPECT_EQ(emitter.GetParticles().size(), 3u) << text;
    }
}

TEST(ParticleEmitterTest, LivesFromTenToThirtyFallInTheLowerHalf) {
    Lumo::RandomTable::Fill(4711);
    ParticleEmitter emitter;
    Load(emitter, {{"lifemin", "10"}, {"lifemax", "30"}});
    // As many as an emitter holds.
    emitter.Emit(ParticleEmitter::kMostLiveParticles);
    ASSERT_EQ(emitter.GetParticles().size(), 512u);
    int lowest = 1000;
    int highest = -1000;
    for (const ParticleEmitter::Particle& particle : emitter.GetParticles()) {
        lowest = std::min(lowest, particle.life);
        highest = std::max(highest, particle.life);
    }
    EXPECT_EQ(lowest, 10);
    EXPECT_EQ(highest, 19);
}

TEST(ParticleEmitterTest, TheRateEmitsOnFixedSteps) {
    struct Case {
        const char* partpersec;
        int steps;
        size_t particles;
    };
    // 30 a second emits on counter values 0, 3, ..., 99; 1 a second on 0 and
    // 100; a rate of none or below none emits nothing; a file's rate stops at
    // 100 particles a step, even one beyond an int.
    const Case cases[] = {
        {"30", 101, 34},   {"250", 1, 2},          {"250", 101, 202},       {"100", 101, 101},
        {"99", 101, 101},  {"1", 101, 2},          {"0", 101, 0},           {"-300", 101, 0},
        {"10000", 1, 100}, {"2000000000", 2, 200}, {"99999999999", 1, 100}, {"-99999999999", 1, 0},
    };
    for (const Case& c : cases) {
        ParticleEmitter emitter;
        Load(emitter, {{"partpersec", c.partpersec}, {"lifemin", "1000"}, {"lifemax", "1000"}});
        for (int i = 0; i < c.steps; ++i) {
            emitter.Update();
        }
        EXPECT_EQ(emitter.GetParticles().size(), c.particles)
            << c.partpersec << " over " << c.steps << " steps";
    }
}

// A file's sizes stop at the largest size a particle may be drawn at, either
// sign, so that no particle covers the whole picture many times over.
TEST(ParticleEmitterTest, SizesFromAFileStopAtTheirBound) {
    const std::vector<std::pair<const char*, float>> cases = {
        {"1.3", 1.3f}, {"-2", -2.0f},   {"4", 4.0f},    {"4.5", 4.0f},
        {"5e6", 4.0f}, {"-5e6", -4.0f}, {"1e38", 4.0f}, {"0", 0.0f},
    };
    for (const auto& [text, expected] : cases) {
        ParticleEmitter emitter;
        Load(emitter, {{"sizestart", text}, {"sizeend", text}});
        EXPECT_FLOAT_EQ(emitter.GetSizeStart(), expected) << text;
        EXPECT_FLOAT_EQ(emitter.GetSizeEnd(), expected) << text;
    }
}

// An emitter alone holds at most the most particles of an effect, by rate
// or by bursts; as its particles die it spawns again.
TEST(ParticleEmitterTest, AnEmitterHoldsAtMostTheMostLiveParticles) {
    const size_t most = ParticleEmitter::kMostLiveParticles;
    ParticleEmitter emitter;
    Load(emitter, {{"partpersec", "10000"}, {"lifemin", "30"}, {"lifemax", "30"}});
    for (int step = 0; step < 5; ++step) {
        emitter.Update();
    }
    EXPECT_EQ(emitter.GetParticles().size(), 500u);
    emitter.Update();
    EXPECT_EQ(emitter.GetParticles().size(), most);
    emitter.Emit(500);
    EXPECT_EQ(emitter.GetParticles().size(), most);
    // A hundred die at a time from the 31st step on; the next step spawns
    // as many again.
    size_t fewest = most;
    for (int step = 6; step < 80; ++step) {
        emitter.Update();
        EXPECT_LE(emitter.GetParticles().size(), most) << step;
        fewest = std::min(fewest, emitter.GetParticles().size());
    }
    EXPECT_EQ(fewest, most - 100);
}

TEST(ParticleEmitterTest, AStoppedEmitterSpawnsNothingButItsParticlesLiveOn) {
    ParticleEmitter emitter;
    Load(emitter, {{"partpersec", "100"}, {"lifemin", "3"}, {"lifemax", "3"}});
    emitter.Update();
    emitter.SetActive(false);
    std::vector<size_t> counts;
    for (int i = 0; i < 4; ++i) {
        emitter.Update();
        counts.push_back(emitter.GetParticles().size());
    }
    // Born with life 3 and stepped in the first update: it lives through four
    // steps, its birth step included.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 0, 0}));
}

TEST(ParticleEmitterTest, AParticleOfLifeOneSurvivesOneStepAndGoesInTheSecond) {
    ParticleEmitter emitter;
    Load(emitter, {{"lifemin", "1"}, {"lifemax", "1"}});
    emitter.Emit(1);
    emitter.Update();
    EXPECT_EQ(emitter.GetParticles().size(), 1u);
    emitter.Update();
    EXPECT_TRUE(emitter.GetParticles().empty());
}

TEST(ParticleEmitterTest, AParticleWithoutVelocityFactorMovesOnceThenStands) {
    ParticleEmitter emitter;
    Load(emitter, {{"lifemin", "10"}, {"lifemax", "10"}, {"speedmin", "2"}, {"speedmax", "2"}});
    emitter.SetPosition(100.0f, 50.0f);
    emitter.Emit(1);
    emitter.Update();
    const ParticleEmitter::Particle first = emitter.GetParticles().front();
    emitter.Update();
    const ParticleEmitter::Particle& second = emitter.GetParticles().front();
    // Spread 1 and direction 0: straight along x.
    EXPECT_DOUBLE_EQ(first.x, 102.0);
    EXPECT_DOUBLE_EQ(first.y, 50.0);
    EXPECT_DOUBLE_EQ(second.x, 102.0);
    EXPECT_DOUBLE_EQ(second.y, 50.0);
}

TEST(ParticleEmitterTest, ColourSizeAndTurnStepFromStartToEndOverTheLife) {
    ParticleEmitter emitter;
    Load(emitter, {{"lifemin", "4"},
                   {"lifemax", "4"},
                   {"colorstart", "4278190080"},  // opaque black
                   {"colorend", "4294967295"},    // opaque white
                   {"sizestart", "1"},
                   {"sizeend", "3"},
                   {"rotstart", "0"},
                   {"rotend", "2"},
                   {"radaccmin", "0.1"},
                   {"radaccmax", "0.1"}});
    emitter.Emit(1);
    for (int i = 0; i < 4; ++i) {
        emitter.Update();
    }
    const ParticleEmitter::Particle& particle = emitter.GetParticles().front();
    EXPECT_EQ(particle.life, 0);
    EXPECT_EQ(particle.color, Color(252, 252, 252, 255));  // 255 / 4 = 63 a step
    EXPECT_FLOAT_EQ(particle.size, 3.0f);
    // The turning speed starts at 2 / 4 and grows by 0.1 before each turn:
    // 0.6 + 0.7 + 0.8 + 0.9.
    EXPECT_FLOAT_EQ(particle.rotation, 3.0f);
}

TEST(ParticleEmitterTest, ATransparentMaskMakesNoParticlesButDrawsItsRandomValues) {
    Lumo::MemoryImage mask;
    FillMask(mask, 4, 4, 0x00FFFFFF);
    ParticleEmitter emitter;
    Load(emitter, {{"lifemin", "5"}, {"lifemax", "5"}});

    Lumo::RandomTable::Fill(99);
    emitter.Emit(5, &mask);
    const int afterEmit = Lumo::Platform::NextCRandom();
    EXPECT_TRUE(emitter.GetParticles().empty());

    // Life, pixel x and pixel y for each of the five tries.
    Lumo::RandomTable::Fill(99);
    for (int i = 0; i < 15; ++i) {
        Lumo::Platform::NextCRandom();
    }
    EXPECT_EQ(afterEmit, Lumo::Platform::NextCRandom());
}

TEST(ParticleEmitterTest, AZeroSizedMaskEmitsNothing) {
    Lumo::MemoryImage mask;
    ParticleEmitter emitter;
    Load(emitter, {{"lifemin", "5"}, {"lifemax", "5"}});
    emitter.Emit(5, &mask);
    EXPECT_TRUE(emitter.GetParticles().empty());
}

TEST(ParticleEmitterTest, AMaskedParticleStartsAtAnOpaquePixel) {
    Lumo::MemoryImage mask;
    FillMask(mask, 4, 4, 0x00000000);
    mask.AccessPixels()[1 * 4 + 2] = 0xFF000000;
    mask.FlagBitsChanged();
    ParticleEmitter emitter;
    Load(emitter, {{"lifemin", "5"}, {"lifemax", "5"}});
    emitter.SetPosition(10.0f, 20.0f);
    Lumo::RandomTable::Fill(5);
    emitter.Emit(200, &mask);
    ASSERT_FALSE(emitter.GetParticles().empty());
    for (const ParticleEmitter::Particle& particle : emitter.GetParticles()) {
        EXPECT_DOUBLE_EQ(particle.x, 12.0);
        EXPECT_DOUBLE_EQ(particle.y, 21.0);
    }
}

TEST(ParticleEmitterTest, DrawingTintsWithTheParticleColourAndRestoresTheContext) {
    Lumo::MemoryImage canvas;
    FillMask(canvas, 8, 8, 0xFF000000);
    Lumo::MemoryImage dot;
    FillMask(dot, 1, 1, 0xFFFFFFFF);
    ParticleEmitter emitter;
    Load(emitter, {{"lifemin", "5"},
                   {"lifemax", "5"},
                   {"colorstart", "4294901760"},  // opaque red
                   {"colorend", "4294901760"}});
    emitter.SetImage(&dot);
    emitter.SetPosition(3.0f, 4.0f);
    emitter.Emit(1);

    Lumo::Graphics graphics(&canvas);
    graphics.SetDrawMode(Lumo::Image::DRAWMODE_NORMAL);
    emitter.Draw(graphics);

    EXPECT_EQ(graphics.GetDrawMode(), Lumo::Image::DRAWMODE_NORMAL);
    EXPECT_FALSE(graphics.GetTintImages());
    uint32_t reddest = 0;
    for (int i = 0; i < 64; ++i) {
        reddest = std::max(reddest, canvas.AccessPixels()[i] & 0x00FF0000u);
    }
    EXPECT_EQ(reddest, 0x00FF0000u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(canvas.AccessPixels()[i] & 0x0000FFFFu, 0u) << "pixel " << i;
    }
}

}  // namespace
