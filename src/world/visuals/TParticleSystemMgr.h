#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/toolkit/Singleton.h"
#include "world/visuals/ParticleSystem.h"

namespace Lumo {

class Image;
class ResourceManager;

// The catalogue of particle effects: templates read once from
// "properties/particles.xml", copied on request with their image. The caller
// owns every system it gets; the image stays the resource manager's, so a
// system must not outlive the loaded group its image belongs to.
class TParticleSystemMgr : public Singleton<TParticleSystemMgr> {
public:
    static constexpr const char* kTemplatesFile = "properties/particles.xml";
    // Every effect made is a copy of its template: a template may hold this
    // many emitters, and its name and image name this many bytes together,
    // so that each copy costs a bounded amount however the file is made.
    static constexpr int kMaxEmitters = 64;
    static constexpr size_t kMaxNameBytes = 1024;

    // Finds an image by resource id; null when none is loaded.
    using ImageLookup = std::function<Image*(const std::string& id)>;

    // Images come from the given resource manager.
    explicit TParticleSystemMgr(ResourceManager* resources);
    // Images come from the lookup (a resource manager's, or a test's).
    explicit TParticleSystemMgr(ImageLookup lookup);
    ~TParticleSystemMgr() override;

    // Reads the templates file through the pak layer, replacing every
    // template; a missing or broken file leaves the catalogue empty, and so
    // does a template past the bounds above, after an error box naming the
    // file.
    void LoadTemplates() { LoadTemplatesFrom(kTemplatesFile); }
    void LoadTemplatesFrom(const std::string& path);
    void ClearTemplates();

    // A copy of the first template of exactly that name (case-sensitive),
    // drawing the template's image; null for an unknown name or an image
    // that is not loaded.
    std::unique_ptr<ParticleSystem> CreateSystem(const char* name) const;
    // A copy of the template at that position whose emitters all draw the
    // given image; null for a position out of range or no image.
    std::unique_ptr<ParticleSystem> CloneTemplate(int index, Image* image) const;

    int GetNumTemplates() const { return static_cast<int>(mTemplates.size()); }

private:
    ImageLookup mFindImage;
    std::vector<std::unique_ptr<ParticleSystem>> mTemplates;
    // The first template of each name.
    std::unordered_map<std::string, size_t> mTemplateByName;
};

}  // namespace Lumo
