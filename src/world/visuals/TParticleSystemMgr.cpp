/*
 * Builds particle systems from templates read from an XML file. LoadTemplatesFrom parses every
 * "particle_system" element under each "root" element into a template and indexes it by name.
 * CreateSystem looks a name up, fetches the template's image through the lookup chosen at
 * construction, and passes both to CloneTemplate, which copies the template and sets the image on
 * the copy. A load always starts from an empty catalogue, and a template past the bounds empties
 * it again, so the template list and the name index stay in step.
 */
#include "world/visuals/TParticleSystemMgr.h"

#include <string>

#include "assets/ResourceManager.h"
#include "data/TiXmlDocument.h"
#include "render/ImageHandle.h"
#include "world/toolkit/ErrorBox.h"

namespace Lumo {

TParticleSystemMgr::TParticleSystemMgr(ResourceManager* resources)
    : mFindImage([resources](const std::string& id) -> Image* {
          // With no manager, every lookup fails, so CreateSystem returns null for every name.
          if (resources == nullptr) {
              return nullptr;
          }
          // The handle is let go at once: the group that loaded the image
          // keeps it alive.
          return resources->GetImageRef(id).GetImage();
      }) {}

TParticleSystemMgr::TParticleSystemMgr(ImageLookup lookup) : mFindImage(std::move(lookup)) {}

TParticleSystemMgr::~TParticleSystemMgr() {
    ClearTemplates();
}

void TParticleSystemMgr::LoadTemplatesFrom(const std::string& path) {
    ClearTemplates();
    TiXmlDocument document(true);
    if (!document.LoadFile(path)) {
        return;
    }
    for (const TiXmlElement* root = document.FirstChildElement("root"); root != nullptr;
         root = root->NextSiblingElement("root")) {
        for (const TiXmlElement* element = root->FirstChildElement("particle_system");
             element != nullptr; element = element->NextSiblingElement("particle_system")) {
            auto system = std::make_unique<ParticleSystem>();
            system->LoadFromXml(element);
            // The bounds are checked after the template is fully parsed; for example, a name of
            // 1000 bytes and an image name of 30 bytes sum to 1030, which is over 1024, and that
            // rejects the whole file.
            if (system->GetNumEmitters() > kMaxEmitters ||
                system->GetName().size() + system->GetImageName().size() > kMaxNameBytes) {
                ShowErrorBox("\"" + path + "\" has a particle effect of more than " +
                             std::to_string(kMaxEmitters) + " emitters or a name too long.");
                ClearTemplates();
                return;
            }
            // emplace keeps the first index when a name repeats, so the earlier template wins for
            // CreateSystem, while the later one is still stored and reachable by position through
            // CloneTemplate.
            mTemplateByName.emplace(system->GetName(), mTemplates.size());
            mTemplates.push_back(std::move(system));
        }
    }
}

void TParticleSystemMgr::ClearTemplates() {
    mTemplates.clear();
    mTemplateByName.clear();
}

std::unique_ptr<ParticleSystem> TParticleSystemMgr::CreateSystem(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = mTemplateByName.find(name);
    if (found == mTemplateByName.end()) {
        return nullptr;
    }
    const size_t i = found->second;
    // Without a lookup the image is null, and CloneTemplate then returns null.
    Image* image = mFindImage ? mFindImage(mTemplates[i]->GetImageName()) : nullptr;
    return CloneTemplate(static_cast<int>(i), image);
}

std::unique_ptr<ParticleSystem> TParticleSystemMgr::CloneTemplate(int index, Image* image) const {
    if (index < 0 || index >= GetNumTemplates() || image == nullptr) {
        return nullptr;
    }
    std::unique_ptr<ParticleSystem> copy = mTemplates[static_cast<size_t>(index)]->Clone();
    copy->SetImage(image);
    return copy;
}

}  // namespace Lumo
