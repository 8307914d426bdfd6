// One step and one drawing of a particle effect into the 800 x 600 screen,
// with a 24 x 24 picture (the largest of the game's particle pictures): the
// game's busiest effect (drifting fireflies, with a burst of twenty every
// second) beside a hostile template at the bounds (ten emitters at the most
// rate, lives of two minutes, sizes in the millions), each once it is full.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/ParticleSystem.h"

// Named, so that a unity batch of this folder keeps these apart.
namespace ParticleBounds {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

const char kBusiest[] =
    "<particle_system name=\"Fireflies\" blend_mode=\"1\"><emitter partpersec=\"10\" "
    "lifemin=\"200\" lifemax=\"500\" emitangle=\"360\" emitradius=\"220\" speedmin=\"0.05\" "
    "speedmax=\"0.3\" acccoefmin=\"1\" acccoefmax=\"1\" sizestart=\"0.3\" sizeend=\"0.5\" "
    "colorstart=\"4293459824\" colorend=\"15269744\"/></particle_system>";

std::string Hostile() {
    std::string text = "<particle_system name=\"endless\" blend_mode=\"1\">";
    for (int i = 0; i < 10; ++i) {
        text +=
            "<emitter partpersec=\"99999\" lifemin=\"12000\" lifemax=\"12000\" emitangle=\"360\" "
            "emitradius=\"400\" "
            "sizestart=\"3000000\" sizeend=\"5e6\" colorstart=\"4294967295\" "
            "colorend=\"4294967295\"/>";
    }
    return text + "</particle_system>";
}

void Run(benchmark::State& state, const std::string& xml, bool bursts) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    Lumo::ParticleSystem effect;
    effect.LoadFromXml(document.RootElement());
    Lumo::MemoryImage picture;
    picture.SetSize(24, 24);
    picture.FillRect(Lumo::Rect(0, 0, 24, 24), Lumo::Color(255, 240, 160, 255), 0);
    effect.SetImage(&picture);
    effect.SetPosition(kWidth / 2.0f, kHeight / 2.0f);
    Lumo::RandomTable::Fill(1234);
    int step = 0;
    const auto advance = [&] {
        if (bursts && step % 100 == 0) {
            effect.Emit(20);
        }
        effect.Update(0.01f);
        ++step;
    };
    for (int i = 0; i < 1000; ++i) {
        advance();
    }
    Lumo::MemoryImage canvas;
    canvas.SetSize(kWidth, kHeight);
    for (auto _ : state) {
        advance();
        Lumo::Graphics graphics(&canvas);
        effect.Draw(graphics);
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = effect.GetNumParticles();
}

void BM_ParticleEffectBusiestOfTheGame(benchmark::State& state) {
    Run(state, kBusiest, true);
}

void BM_ParticleEffectAtTheBounds(benchmark::State& state) {
    Run(state, Hostile(), false);
}

}  // namespace ParticleBounds

BENCHMARK(ParticleBounds::BM_ParticleEffectBusiestOfTheGame)->Unit(benchmark::kMillisecond);
BENCHMARK(ParticleBounds::BM_ParticleEffectAtTheBounds)->Unit(benchmark::kMillisecond);
