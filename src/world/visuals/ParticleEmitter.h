#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/Color.h"

class TiXmlElement;

namespace Lumo {

class Graphics;
class Image;

// One source of particles: spawns them at a rate or in bursts around its
// position, advances each by one fixed step per update (moving, turning,
// sizing and recolouring it over its life) and draws them all with one image.
// Random values come from the platform's 15-bit generator, which the world's
// random tables seed from the run's seed, so a run's effects repeat exactly.
class ParticleEmitter {
public:
    // A live particle; its steps are worked out at spawn from its life.
    struct Particle {
        int life = 0;  // steps left
        double x = 0.0;
        double y = 0.0;
        double vx = 0.0;
        double vy = 0.0;
        double velocityFactor = 0.0;
        float rotation = 0.0f;
        float rotationStep = 0.0f;
        float rotationChange = 0.0f;
        float size = 0.0f;
        float sizeStep = 0.0f;
        Color color;
        int colorStep[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    };

    // The most particles one effect holds alive, all its emitters together
    // (and one emitter alone): spawning stops while it is full. The game's
    // busiest effects hold about a hundred.
    static constexpr int kMostLiveParticles = 512;
    // The largest size at birth or at death a file may give ("sizestart",
    // "sizeend", either sign): a particle is drawn at most this many times
    // its picture's size. The game's effects stay below 1.5. At both bounds
    // an effect of the game's largest particle picture costs about 10 ms a
    // frame.
    static constexpr float kMostSize = 4.0f;

    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Reads the emitter's settings from the element's attributes; unknown
    // attributes are ignored, missing ones keep their values.
    void LoadAttributes(const TiXmlElement* element);
    // A new emitter with every setting of this one and no particles.
    std::unique_ptr<ParticleEmitter> CloneSettings() const;

    // Spawns count particles at once, at most `room` of them (by default
    // what this emitter has room for). With a mask each particle starts at a
    // random pixel of it, and only where that pixel is not fully
    // transparent; a mask without pixels spawns nothing.
    void Emit(int count, Image* mask = nullptr) { Emit(count, mask, Room()); }
    void Emit(int count, Image* mask, int room);
    // One fixed step: the rate's spawning (at most `room` particles, by
    // default what this emitter has room for), then every particle moves;
    // those whose life ran out are removed.
    void Update() { Update(Room()); }
    void Update(int room);
    // How many more particles this emitter may hold on its own.
    int Room() const { return kMostLiveParticles - static_cast<int>(mParticles.size()); }
    void Draw(Graphics& graphics);

    // Borrowed; the image's owner keeps it alive while the emitter draws.
    void SetImage(Image* image) { mImage = image; }
    Image* GetImage() const { return mImage; }
    void SetPosition(float x, float y) {
        mX = x;
        mY = y;
    }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    void SetActive(bool active) { mActive = active; }
    bool IsActive() const { return mActive; }
    void SetBlendMode(int mode) { mBlendMode = mode; }
    int GetBlendMode() const { return mBlendMode; }
    void SetPartPerSec(int rate) { mPartPerSec = rate; }
    int GetPartPerSec() const { return mPartPerSec; }
    // The size of new particles at birth and at death ("sizestart",
    // "sizeend"); particles already alive keep theirs.
    float GetSizeStart() const { return mSizeStart; }
    float GetSizeEnd() const { return mSizeEnd; }
    void SetSizes(float start, float end) {
        mSizeStart = start;
        mSizeEnd = end;
    }
    int GetEmitAngle() const { return mEmitAngle; }
    int GetLifeMin() const { return mLifeMin; }
    int GetLifeMax() const { return mLifeMax; }
    void SetColors(const Color& start, const Color& end) {
        mColorStart = start;
        mColorEnd = end;
    }
    void SetEmitRadius(int radius) { mEmitRadius = radius; }
    Color GetColorStart() const { return mColorStart; }
    Color GetColorEnd() const { return mColorEnd; }
    const std::vector<Particle>& GetParticles() const { return mParticles; }
    // Removes the live particles; the settings stay.
    void ClearParticles() { mParticles.clear(); }

private:
    // One random fraction in [0, 0.5]: the 15-bit value over 65535, so a
    // range min..max drawn with it lands in its lower half.
    static float NextFraction();
    static float Between(float low, float high) { return low + NextFraction() * (high - low); }
    void SpawnOne(Image* mask, const uint32_t* maskPixels);

    int mBlendMode = 1;  // Graphics draw mode: 0 normal, 1 additive
    Image* mImage = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mActive = true;
    // In spawn order, which is also the drawing order.
    std::vector<Particle> mParticles;
    float mRotAngle = 0.0f;  // degrees: the emission direction
    float mRotDelta = 0.0f;  // degrees added to the direction every step
    int mEmitAngle = 1;      // degrees of spread, at least 1
    int mEmitRadius = 0;
    int mPartPerSec = 0;
    int mLifeMin = 0;
    int mLifeMax = 0;
    float mSizeStart = 1.0f;
    float mSizeEnd = 1.0f;
    float mRotStart = 0.0f;  // radians
    float mRotEnd = 0.0f;
    Color mColorStart = Color(0, 0, 0, 255);
    Color mColorEnd = Color(0, 0, 0, 255);
    float mSpeedMin = 0.0f;  // pixels per step
    float mSpeedMax = 0.0f;
    float mAccCoefMin = 0.0f;  // per-step velocity factors
    float mAccCoefMax = 0.0f;
    float mRadAccMin = 0.0f;  // per-step changes of the turning speed
    float mRadAccMax = 0.0f;
    int mStepCounter = 0;  // 0..100
};

}  // namespace Lumo
