// Feeds arbitrary bytes to the particle system manager as its template file
// ("particles.xml"): every template is read with its emitters, made into a
// system with a small picture, started, run for a few seconds of updates,
// made to emit and drawn into a small picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ScratchFile.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TParticleSystemMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made anew for every run: a picture drawn into by an earlier run would
    // make what this run draws depend on it.
    Lumo::MemoryImage picture;
    picture.SetSize(4, 4);
    Lumo::MemoryImage canvas;
    canvas.SetSize(64, 64);
    const std::string path = FuzzSupport::WriteScratchFile(data, size, "particles.xml");

    Lumo::TParticleSystemMgr manager([&picture](const std::string&) { return &picture; });
    manager.LoadTemplatesFrom(path);
    for (int i = 0; i < manager.GetNumTemplates(); ++i) {
        std::unique_ptr<Lumo::ParticleSystem> system = manager.CloneTemplate(i, &picture);
        if (system == nullptr)
            continue;
        system->SetPosition(32.0f, 32.0f);
        system->Start();
        Lumo::Graphics g(&canvas);
        for (int step = 0; step < 30; ++step) {
            system->Update(0.1f);
            system->Draw(g);
        }
        system->Emit(16);
        system->Update(0.1f);
        system->Draw(g);
        system->Stop();
        system->Update(5.0f);
    }
    return 0;
}
