/*
 * Builds an effect from an XML element and passes each call on to its emitters, which it owns, in
 * the order they were read. Position and activity are reported from the first emitter only. The
 * effect's particle cap is shared: Emit and Update work out Room again before each emitter, so an
 * emitter sees the particles that earlier emitters spawned in the same call.
 */
#include "world/visuals/ParticleSystem.h"

#include <tinyxml.h>

namespace Lumo {

bool ParticleSystem::LoadFromXml(const TiXmlElement* element) {
    if (element == nullptr) {
        return false;
    }
    const char* name = element->Attribute("name");
    // Missing attributes become empty strings rather than failing the load.
    mName = name != nullptr ? name : "";
    const char* image = element->Attribute("img");
    mImageName = image != nullptr ? image : "";
    // Each "emitter" child starts from the default settings and overrides only the attributes it
    // names; with no children the effect has no emitters but still loads.
    for (const TiXmlElement* child = element->FirstChildElement("emitter"); child != nullptr;
         child = child->NextSiblingElement("emitter")) {
        auto emitter = std::make_unique<ParticleEmitter>();
        emitter->LoadAttributes(child);
        mEmitters.push_back(std::move(emitter));
    }
    // This is applied after the emitters exist so that it reaches all of them; any other value
    // leaves each emitter at its default mode, 1.
    int blendMode = -1;
    if (element->QueryIntAttribute("blend_mode", &blendMode) == TIXML_SUCCESS &&
        (blendMode == 0 || blendMode == 1)) {
        SetBlendMode(blendMode);
    }
    return true;
}

std::unique_ptr<ParticleSystem> ParticleSystem::Clone() const {
    auto copy = std::make_unique<ParticleSystem>();
    copy->mName = mName;
    copy->mImageName = mImageName;
    for (const auto& emitter : mEmitters) {
        // Each copy keeps the borrowed image pointer, position and active flag but starts with no
        // particles.
        copy->mEmitters.push_back(emitter->CloneSettings());
    }
    return copy;
}

ParticleEmitter* ParticleSystem::GetEmitter(int index) const {
    if (index < 0 || index >= GetNumEmitters()) {
        return nullptr;
    }
    return mEmitters[static_cast<size_t>(index)].get();
}

void ParticleSystem::GetPosition(float& x, float& y) const {
    x = mEmitters.empty() ? 0.0f : mEmitters.front()->GetX();
    y = mEmitters.empty() ? 0.0f : mEmitters.front()->GetY();
}

void ParticleSystem::SetPosition(float x, float y) {
    for (const auto& emitter : mEmitters) {
        emitter->SetPosition(x, y);
    }
}

void ParticleSystem::Start() {
    for (const auto& emitter : mEmitters) {
        emitter->SetActive(true);
    }
}

void ParticleSystem::Stop() {
    for (const auto& emitter : mEmitters) {
        emitter->SetActive(false);
    }
}

bool ParticleSystem::IsActive() const {
    return !mEmitters.empty() && mEmitters.front()->IsActive();
}

void ParticleSystem::SetBlendMode(int mode) {
    for (const auto& emitter : mEmitters) {
        emitter->SetBlendMode(mode);
    }
}

void ParticleSystem::SetImage(Image* image) {
    for (const auto& emitter : mEmitters) {
        emitter->SetImage(image);
    }
}

void ParticleSystem::Emit(int count, Image* mask) {
    for (const auto& emitter : mEmitters) {
        // Example: with 500 alive and a cap of 512, Emit(20) lets the first emitter spawn up to 12
        // and the next ones none.
        emitter->Emit(count, mask, Room());
    }
}

void ParticleSystem::Update(float) {
    for (const auto& emitter : mEmitters) {
        // The time is ignored, and each call is one fixed step for every emitter.
        emitter->Update(Room());
    }
}

void ParticleSystem::Draw(Graphics& graphics) {
    for (const auto& emitter : mEmitters) {
        emitter->Draw(graphics);
    }
}

int ParticleSystem::GetNumParticles() const {
    size_t live = 0;
    for (const auto& emitter : mEmitters) {
        live += emitter->GetParticles().size();
    }
    return static_cast<int>(live);
}

// Afterwards IsActive is false and GetPosition gives (0, 0).
void ParticleSystem::Clear() {
    mEmitters.clear();
    mName.clear();
    mImageName.clear();
}

}  // namespace Lumo
