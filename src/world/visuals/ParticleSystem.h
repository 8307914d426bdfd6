#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/visuals/ParticleEmitter.h"

class TiXmlElement;

namespace Lumo {

class Graphics;
class Image;

// A named particle effect: its emitters, moved, started, stopped, advanced and
// drawn together. Every Update is one fixed step, whatever time has passed.
// The effect holds at most ParticleEmitter::kMostLiveParticles particles,
// all its emitters together, so that no template makes a frame cost without
// bound: while it is full its emitters spawn nothing.
class ParticleSystem {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Reads "name", "img", one emitter per "emitter" child and "blend_mode",
    // which, when 0 or 1, becomes every emitter's blend mode. False only
    // without an element.
    bool LoadFromXml(const TiXmlElement* element);
    // Name, image name and every emitter's settings, without particles.
    std::unique_ptr<ParticleSystem> Clone() const;

    const std::string& GetName() const { return mName; }
    const std::string& GetImageName() const { return mImageName; }
    int GetNumEmitters() const { return static_cast<int>(mEmitters.size()); }
    ParticleEmitter* GetEmitter(int index) const;

    // The first emitter's position; (0, 0) without emitters.
    void GetPosition(float& x, float& y) const;
    void SetPosition(float x, float y);
    // Start and Stop switch spawning by rate; live particles finish their lives.
    void Start();
    void Stop();
    // The first emitter's flag; false without emitters.
    bool IsActive() const;
    void SetBlendMode(int mode);
    void SetImage(Image* image);
    void Emit(int count, Image* mask = nullptr);
    void Update(float seconds);
    void Draw(Graphics& graphics);
    // Deletes the emitters with their particles and empties the names.
    void Clear();
    // The particles alive in all its emitters.
    int GetNumParticles() const;

private:
    // How many more particles the effect may hold.
    int Room() const { return ParticleEmitter::kMostLiveParticles - GetNumParticles(); }

    std::string mName;
    std::string mImageName;
    std::vector<std::unique_ptr<ParticleEmitter>> mEmitters;
};

}  // namespace Lumo
