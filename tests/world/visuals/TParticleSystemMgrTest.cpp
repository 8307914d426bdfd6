/*
 * Tests the particle template catalogue: loading templates from XML, making effects by name or
 * index, the limits a template and a live effect must keep, and how a scene node runs an effect.
 * The fixture gives the catalogue an image lookup over a map of two in-memory pictures. Tests can
 * therefore check an emitter's image by its address without a resource manager. The last test
 * takes the game's route instead, through a manifest, a ResourceManager and a loaded group. While
 * a catalogue lives it is the published instance, so each test's catalogue is the one that
 * `GetInstance` returns.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../../assets/TestResourceHost.h"
#include "ErrorBoxRecorder.h"
#include "TempDir.h"
#include "assets/ResourceManager.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/imagelib/PictureWriter.h"
#include "world/scene/TNode.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

using Lumo::ParticleSystem;
using Lumo::TParticleSystemMgr;

// The live-particle cap for a whole effect, summed over all its emitters.
constexpr int kMost = Lumo::ParticleEmitter::kMostLiveParticles;

// A catalogue whose loaded images are two pictures of the test.
class TParticleSystemMgrTest : public ::testing::Test {
protected:
    // The lambda captures `this` and reads `images` only when it is called. The catalogue can
    // therefore be built before the map is filled in the body, as long as no lookup happens during
    // construction.
    TParticleSystemMgrTest()
        : catalogue([this](const std::string& id) -> Lumo::Image* {
              // An id that is not in the map gives no image. This is how the "Unloaded" template
              // ends up without its picture.
              auto found = images.find(id);
              return found != images.end() ? found->second : nullptr;
          }) {
        // The keys are the image ids that the fixture templates name in their `img` attributes.
        images = {{"IMAGE_STAR", &star}, {"IMAGE_PARTICLE", &particle}};
    }

    Lumo::MemoryImage star;
    Lumo::MemoryImage particle;
    std::map<std::string, Lumo::Image*> images;
    // Declared last, so it is built after the pictures and the map its lambda reads, and destroyed
    // before them.
    TParticleSystemMgr catalogue;
};

// A new catalogue replaces the published one. When it dies the instance becomes null; the
// fixture's catalogue, still alive, is not restored.
TEST_F(TParticleSystemMgrTest, TheCatalogueIsPublishedWhileItLives) {
    EXPECT_EQ(TParticleSystemMgr::GetInstance(), &catalogue);
    {
        Lumo::ResourceManager* noResources = nullptr;
        // With a null resource manager, only an image the caller supplies can be used.
        TParticleSystemMgr other(noResources);
        EXPECT_EQ(TParticleSystemMgr::GetInstance(), &other);
        // Without a resource manager no image is loaded.
        other.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
        // "hilite" needs its image looked up, and with no manager the lookup finds nothing, so the
        // request fails.
        EXPECT_EQ(other.CreateSystem("hilite"), nullptr);
        // Passing an image directly bypasses the lookup, so the template is still copied.
        EXPECT_NE(other.CloneTemplate(0, &star), nullptr);
    }
    EXPECT_EQ(TParticleSystemMgr::GetInstance(), nullptr);
}

// The fixture file holds templates under more than one root. Indices 0 to 4 run across all of
// them, and the duplicate "hilite" names are kept as separate entries 0 and 2.
TEST_F(TParticleSystemMgrTest, TemplatesOfEveryRootAreNumberedInOneSequence) {
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    ASSERT_EQ(catalogue.GetNumTemplates(), 5);
    const std::vector<std::string> names = {"hilite", "Sparkle", "hilite", "Unloaded", "Bare"};
    for (int i = 0; i < 5; ++i) {
        // Each clone is given the fixture's star picture, so even the "Unloaded" template at index
        // 3 is copied.
        std::unique_ptr<ParticleSystem> copy = catalogue.CloneTemplate(i, &star);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetName(), names[static_cast<size_t>(i)]);
    }
}

// Every effect made is a copy of its template: a template of more emitters,
// or a longer name, than any effect needs would make each copy (one per tree,
// one per harvest) as costly as the file. Such a file is refused, naming it,
// and leaves the catalogue empty.
TEST_F(TParticleSystemMgrTest, ATemplatePastItsBoundsLeavesTheCatalogueEmptyWithAnError) {
    // Builds a file holding a valid "ok" template followed by one with the given emitter count and
    // name length. Each emitter sets only `partpersec`.
    const auto effect = [](int emitters, size_t nameBytes) {
        std::string text =
            "<root><particle_system name=\"ok\" img=\"IMAGE_STAR\"/>"
            "<particle_system name=\"" +
            std::string(nameBytes, 'n') + "\" img=\"IMAGE_STAR\">";
        for (int i = 0; i < emitters; ++i) {
            text += "<emitter partpersec=\"10\"/>";
        }
        return text + "</particle_system></root>";
    };
    const int most = TParticleSystemMgr::kMaxEmitters;
    // The byte limit covers the name and the image id together. So the longest name accepted is
    // the limit less the 10 bytes of "IMAGE_STAR".
    const size_t longest = TParticleSystemMgr::kMaxNameBytes - std::string("IMAGE_STAR").size();
    // For each limit there is a case exactly at it and one just past it; the emitter limit also
    // gets a case far past it.
    const struct {
        std::string text;
        bool loads;
    } cases[] = {{effect(most, 8), true},
                 {effect(most + 1, 8), false},
                 {effect(100000, 8), false},
                 {effect(1, longest), true},
                 {effect(1, longest + 1), false}};
    LumoTest::TempDir dir;
    const std::string path = (dir / "particles.xml").string();
    for (const auto& c : cases) {
        // Tags any failure with the file size, which tells the five cases apart.
        SCOPED_TRACE(c.text.size());
        LumoTest::WriteFile(path, c.text);
        // A fresh recorder for each case, so the error boxes counted belong to this load only.
        WorldTest::ErrorBoxRecorder recorder;
        catalogue.LoadTemplatesFrom(path);
        // An accepted file gives two templates. A refused one drops the valid "ok" template as
        // well: the load is all or nothing.
        EXPECT_EQ(catalogue.GetNumTemplates(), c.loads ? 2 : 0);
        EXPECT_EQ(catalogue.CreateSystem("ok") != nullptr, c.loads);
        if (c.loads) {
            EXPECT_TRUE(recorder.boxes.empty());
        } else {
            ASSERT_EQ(recorder.boxes.size(), 1u);
            // The one error box must name the file in quotes.
            EXPECT_NE(recorder.boxes[0].find("\"" + path + "\" has a particle effect of more than"),
                      std::string::npos)
                << recorder.boxes[0];
        }
    }
}

// A template whose ten emitters each ask the most particles a second, lives
// of two minutes and sizes in the millions made one effect hold tens of
// thousands of particles, each covering the whole picture: drawing half a
// second of it into 64 x 64 pixels took minutes. At every step the effect
// holds at most the most live particles, all its emitters together, each at
// most the largest size, so what a frame draws is bounded.
TEST_F(TParticleSystemMgrTest, AnEffectHoldsAtMostTheMostParticlesAtTheLargestSize) {
    // The fixture's single template has ten emitters with extreme rates, lives and sizes.
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/endless.xml"));
    Lumo::MemoryImage picture;
    // A small opaque picture keeps each drawn particle cheap, whatever size it is given.
    picture.SetSize(4, 4);
    picture.FillRect(Lumo::Rect(0, 0, 4, 4), Lumo::Color(255, 255, 200, 255), 0);
    std::unique_ptr<ParticleSystem> effect = catalogue.CloneTemplate(0, &picture);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->GetNumEmitters(), 10);
    Lumo::MemoryImage canvas;
    canvas.SetSize(64, 64);
    Lumo::Graphics graphics(&canvas);
    effect->SetPosition(32.0f, 32.0f);
    // Fifty steps of 0.01 s. Steps 0, 10, 20, 30 and 40 also force 50 extra particles, to push the
    // count past the cap.
    for (int step = 0; step < 50; ++step) {
        effect->Update(0.01f);
        if (step % 10 == 0) {
            effect->Emit(50);
        }
        ASSERT_LE(effect->GetNumParticles(), kMost) << "step " << step;
        float largest = 0.0f;
        for (int i = 0; i < effect->GetNumEmitters(); ++i) {
            for (const auto& particle : effect->GetEmitter(i)->GetParticles()) {
                // The absolute value is taken so that a negative size cannot slip under the bound.
                largest = std::max(largest, std::abs(particle.size));
            }
        }
        ASSERT_LE(largest, Lumo::ParticleEmitter::kMostSize) << "step " << step;
        // Drawing every step makes the frame cost part of what this test bounds.
        effect->Draw(graphics);
    }
    // By the last step the effect is full. This shows the cap is reached and held, not just never
    // exceeded.
    EXPECT_EQ(effect->GetNumParticles(), kMost);
}

// A second load replaces the first set, so the count stays 5, not 10.
TEST_F(TParticleSystemMgrTest, TwoLoadsLeaveOneSet) {
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    EXPECT_EQ(catalogue.GetNumTemplates(), 5);
}

TEST_F(TParticleSystemMgrTest, TheFirstTemplateOfANameIsCopiedWithItsImage) {
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    // The first "hilite" (index 0) is the one copied; the later duplicate is never reached by
    // name.
    std::unique_ptr<ParticleSystem> system = catalogue.CreateSystem("hilite");
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->GetNumEmitters(), 1);
    EXPECT_EQ(system->GetEmitter(0)->GetPartPerSec(), 30);
    // The image comes from the fixture map through the template's id "IMAGE_STAR".
    EXPECT_EQ(system->GetEmitter(0)->GetImage(), &star);
    EXPECT_EQ(system->GetEmitter(0)->GetBlendMode(), 0);
    EXPECT_EQ(system->GetImageName(), "IMAGE_STAR");

    std::unique_ptr<ParticleSystem> sparkle = catalogue.CreateSystem("Sparkle");
    ASSERT_NE(sparkle, nullptr);
    ASSERT_EQ(sparkle->GetNumEmitters(), 2);
    // The second emitter's image is the fixture's other picture, not the star.
    EXPECT_EQ(sparkle->GetEmitter(1)->GetImage(), &particle);
}

TEST_F(TParticleSystemMgrTest, RequestsThatCannotBeMetAnswerNone) {
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    EXPECT_EQ(catalogue.CreateSystem("Hilite"), nullptr);  // names are case-sensitive
    EXPECT_EQ(catalogue.CreateSystem("hilit"), nullptr);
    EXPECT_EQ(catalogue.CreateSystem("NotATemplate"), nullptr);
    // A null name is answered with null, not read.
    EXPECT_EQ(catalogue.CreateSystem(nullptr), nullptr);
    EXPECT_EQ(catalogue.CreateSystem("Unloaded"), nullptr);  // its image is not loaded
    EXPECT_EQ(catalogue.CloneTemplate(-1, &star), nullptr);
    // Index 5 is one past the last of the five templates.
    EXPECT_EQ(catalogue.CloneTemplate(5, &star), nullptr);
    // A clone needs an image; a null image is refused even for a valid index.
    EXPECT_EQ(catalogue.CloneTemplate(0, nullptr), nullptr);
    // The caller's own image still makes the template whose image is missing.
    std::unique_ptr<ParticleSystem> unloaded = catalogue.CloneTemplate(3, &particle);
    ASSERT_NE(unloaded, nullptr);
    EXPECT_EQ(unloaded->GetEmitter(0)->GetImage(), &particle);
}

TEST_F(TParticleSystemMgrTest, AFileThatCannotBeReadLeavesTheCatalogueEmpty) {
    for (const char* name : {"truncated.xml", "missing.xml"}) {
        // Loading the good file first shows that a failed load also clears the previous set,
        // rather than leaving it in place.
        catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
        catalogue.LoadTemplatesFrom(LumoTest::FixturePath(std::string("world/particles/") + name));
        EXPECT_EQ(catalogue.GetNumTemplates(), 0) << name;
        EXPECT_EQ(catalogue.CreateSystem("hilite"), nullptr) << name;
    }
}

TEST_F(TParticleSystemMgrTest, CopiesShareNoParticlesWithEachOther) {
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    std::unique_ptr<ParticleSystem> first = catalogue.CreateSystem("Sparkle");
    // One step births 2 particles on emitter 0, and `Emit(4)` adds 4, giving the 6 checked below.
    first->Update(0.01f);
    first->Emit(4);
    std::unique_ptr<ParticleSystem> second = catalogue.CreateSystem("Sparkle");
    EXPECT_EQ(first->GetEmitter(0)->GetParticles().size(), 6u);
    // The new copy starts empty, so the first copy's particles live only in that copy.
    EXPECT_TRUE(second->GetEmitter(0)->GetParticles().empty());
}

TEST_F(TParticleSystemMgrTest, AnEffectWithoutEmittersLoadsAndStaysInactive) {
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    // A template with no emitters still loads.
    std::unique_ptr<ParticleSystem> bare = catalogue.CreateSystem("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetNumEmitters(), 0);
    EXPECT_FALSE(bare->IsActive());
    // An index past the emitter count gives null.
    EXPECT_EQ(bare->GetEmitter(0), nullptr);
    // Starting from -1 shows that `GetPosition` does write both values.
    float x = -1.0f;
    float y = -1.0f;
    bare->GetPosition(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(TParticleSystemMgrTest, ClearingLeavesAnEmptyEffect) {
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    std::unique_ptr<ParticleSystem> system = catalogue.CreateSystem("Sparkle");
    system->Emit(3);
    system->Clear();
    EXPECT_EQ(system->GetNumEmitters(), 0);
    // Clear also drops the name and image name, not just the emitters.
    EXPECT_EQ(system->GetName(), "");
    EXPECT_EQ(system->GetImageName(), "");
    EXPECT_FALSE(system->IsActive());
    // Stepping a cleared effect must still be allowed.
    system->Update(0.01f);
}

TEST_F(TParticleSystemMgrTest, ABlendModeOtherThanZeroOrOneIsIgnored) {
    TiXmlElement element("particle_system");
    element.SetAttribute("blend_mode", "2");
    element.InsertEndChild(TiXmlElement("emitter"));
    ParticleSystem system;
    // Loading straight from an element uses no catalogue or image.
    ASSERT_TRUE(system.LoadFromXml(&element));
    // The value 2 is dropped, and the emitter ends with blend mode 1.
    EXPECT_EQ(system.GetEmitter(0)->GetBlendMode(), 1);
}

TEST_F(TParticleSystemMgrTest, StoppingLetsTheLiveParticlesFinish) {
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    std::unique_ptr<ParticleSystem> system = catalogue.CreateSystem("Sparkle");
    ASSERT_TRUE(system->IsActive());
    // This step births the particles, while the effect is still active.
    system->Update(0.01f);
    system->Stop();
    EXPECT_FALSE(system->IsActive());
    std::vector<size_t> counts;
    for (int i = 0; i < 6; ++i) {
        // After the stop no particles are born; the live ones only age out.
        system->Update(0.01f);
        counts.push_back(system->GetEmitter(0)->GetParticles().size());
    }
    // Life 5: six steps in all, the birth step before the stop.
    EXPECT_EQ(counts, (std::vector<size_t>{2, 2, 2, 2, 0, 0}));
    // Start makes a stopped effect active again.
    system->Start();
    EXPECT_TRUE(system->IsActive());
}

// A node that runs its particle system as the node classes do.
class ParticleNode : public Lumo::tnode<ParticleNode> {
public:
    // Draw and update hand the work to the node's particle-system helpers. Update ignores its
    // seconds.
    void draw(Lumo::Graphics& graphics) override { draw_particle_system(graphics); }
    void update(float) override { update_particle_system(); }
};

TEST_F(TParticleSystemMgrTest, ANodeMovesItsSystemToItsWorldPositionAndStepsItOnce) {
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    ParticleNode parent;
    auto* child = new ParticleNode();
    ParticleNode::append_child(child, &parent);
    // Parent at (100, 50) plus child at (10, 5) gives a world position of (110, 55).
    parent.set_position_2d(Lumo::LumoVector2(100.0f, 50.0f));
    child->set_position_2d(Lumo::LumoVector2(10.0f, 5.0f));
    child->set_particle_system(catalogue.CreateSystem("Sparkle"));
    ASSERT_NE(child->get_particle_system(), nullptr);

    // Seconds do not count: one call is one step.
    child->update(3.0f);
    ParticleSystem* system = child->get_particle_system();
    float x = 0.0f;
    float y = 0.0f;
    system->GetPosition(x, y);
    EXPECT_FLOAT_EQ(x, 110.0f);
    EXPECT_FLOAT_EQ(y, 55.0f);
    // Three seconds gave the same 2 particles as one 0.01 s step elsewhere.
    EXPECT_EQ(system->GetEmitter(0)->GetParticles().size(), 2u);

    // Setting a new system replaces the old one.
    child->set_particle_system(catalogue.CreateSystem("hilite"));
    EXPECT_EQ(child->get_particle_system()->GetName(), "hilite");
    child->set_particle_system(nullptr);
    EXPECT_EQ(child->get_particle_system(), nullptr);
    // Updating a node with no system must be allowed.
    child->update(0.01f);
}

// The game's road: the image is the one the resource manager loaded for the
// template's image id, and none while its group is not loaded.
TEST(TParticleSystemMgrResourcesTest, TheImageComesFromTheLoadedGroup) {
    LumoTest::TempDir dir;
    ImageLib::Image picture;
    ASSERT_TRUE(picture.Allocate(2, 2));
    ASSERT_TRUE(ImageLib::SavePng((dir / "star.png").string(), picture));
    // `idprefix` turns the image id "STAR" into "IMAGE_STAR", the id the templates use.
    LumoTest::WriteFile(dir / "manifest.xml",
                        "<ResourceManifest><Resources id=\"Particles\"><SetDefaults path=\"" +
                            dir.Path().string() +
                            "\" idprefix=\"IMAGE_\"/><Image id=\"STAR\" path=\"star.png\"/>"
                            "</Resources></ResourceManifest>");
    LumoTest::TestResourceHost host;
    Lumo::ResourceManager resources(&host);
    ASSERT_TRUE(resources.ParseResourcesFile((dir / "manifest.xml").string()))
        << resources.GetErrorText();

    TParticleSystemMgr catalogue(&resources);
    catalogue.LoadTemplatesFrom(LumoTest::FixturePath("world/particles/templates.xml"));
    // The group is parsed but not loaded, so there is no image and no effect.
    EXPECT_EQ(catalogue.CreateSystem("hilite"), nullptr);

    ASSERT_TRUE(resources.LoadResources("Particles")) << resources.GetErrorText();
    std::unique_ptr<ParticleSystem> system = catalogue.CreateSystem("hilite");
    ASSERT_NE(system, nullptr);
    // The emitter points at the very image the manager holds for that id.
    EXPECT_EQ(system->GetEmitter(0)->GetImage(), resources.GetImageRef("IMAGE_STAR").GetImage());
    EXPECT_NE(system->GetEmitter(0)->GetImage(), nullptr);
    // The effect is released before its group is deleted, because its emitter points at the
    // group's image.
    system.reset();
    resources.DeleteResources("Particles");
}

}  // namespace
