#include "world/visuals/ParticleEmitter.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/random/CRandom.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/Transform2D.h"

namespace Lumo {

namespace {

constexpr float kRandomScale = 1.5259022e-05f;  // 1 / 65535
constexpr float kDegreesToRadians = 0.017453292f;
constexpr int kLastStep = 100;
// The highest rate a file may set: 100 particles a step. The game's effects
// stay far below it; a larger number would allocate millions of particles in
// one step.
constexpr int kMostPartPerSec = 10000;

// The leading number of the text, held within an int; 0 when there is none.
int LeadingInt(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// The leading decimal number of the text ([sign] digits [. digits]
// [exponent]); 0 when there is none. Words such as "nan" or "inf", hex forms
// and values beyond a float read as 0, so no setting turns a particle's
// position or size into a value that is not a number.
float LeadingFloat(const char* text) {
    const char* end = text;
    while (std::isspace(static_cast<unsigned char>(*end))) {
        ++end;
    }
    const char* start = end;
    if (*end == '+' || *end == '-') {
        ++end;
    }
    const auto digits = [&end]() {
        const char* first = end;
        while (std::isdigit(static_cast<unsigned char>(*end))) {
            ++end;
        }
        return end != first;
    };
    bool any = digits();
    if (*end == '.') {
        ++end;
        any = digits() || any;
    }
    if (!any) {
        return 0.0f;
    }
    if (*end == 'e' || *end == 'E') {
        const char* mantissaEnd = end;
        ++end;
        if (*end == '+' || *end == '-') {
            ++end;
        }
        if (!digits()) {
            end = mantissaEnd;
        }
    }
    const std::string number(start, end);
    const float value = std::strtof(number.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

// An unsigned decimal taken as packed 0xAARRGGBB; a value without alpha bits
// counts as opaque.
Color PackedColor(const char* text) {
    unsigned int packed = 0;
    if (std::sscanf(text, "%u", &packed) != 1) {
        packed = 0;
    }
    return Color(static_cast<uint32_t>(packed));
}

int ClampChannel(int value) {
    return std::clamp(value, 0, 255);
}

}  // namespace

float ParticleEmitter::NextFraction() {
    return static_cast<float>(Platform::NextCRandom()) * kRandomScale;
}

void ParticleEmitter::LoadAttributes(const TiXmlElement* element) {
    if (element == nullptr) {
        return;
    }
    struct FloatField {
        const char* name;
        float ParticleEmitter::*field;
    };
    struct IntField {
        const char* name;
        int ParticleEmitter::*field;
    };
    static const FloatField kFloats[] = {
        {"rotangle", &ParticleEmitter::mRotAngle},
        {"rotdelta", &ParticleEmitter::mRotDelta},
        {"sizestart", &ParticleEmitter::mSizeStart},
        {"sizeend", &ParticleEmitter::mSizeEnd},
        {"rotstart", &ParticleEmitter::mRotStart},
        {"rotend", &ParticleEmitter::mRotEnd},
        {"speedmin", &ParticleEmitter::mSpeedMin},
        {"speedmax", &ParticleEmitter::mSpeedMax},
        {"acccoefmin", &ParticleEmitter::mAccCoefMin},
        {"acccoefmax", &ParticleEmitter::mAccCoefMax},
        {"radaccmin", &ParticleEmitter::mRadAccMin},
        {"radaccmax", &ParticleEmitter::mRadAccMax},
    };
    static const IntField kInts[] = {
        {"emitangle", &ParticleEmitter::mEmitAngle},
        {"emitradius", &ParticleEmitter::mEmitRadius},
        {"partpersec", &ParticleEmitter::mPartPerSec},
        {"lifemin", &ParticleEmitter::mLifeMin},
        {"lifemax", &ParticleEmitter::mLifeMax},
    };
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        const char* value = attribute->Value();
        for (const FloatField& entry : kFloats) {
            if (std::strcmp(name, entry.name) == 0) {
                this->*entry.field = LeadingFloat(value);
            }
        }
        for (const IntField& entry : kInts) {
            if (std::strcmp(name, entry.name) == 0) {
                this->*entry.field = LeadingInt(value);
            }
        }
        if (std::strcmp(name, "colorstart") == 0) {
            mColorStart = PackedColor(value);
        } else if (std::strcmp(name, "colorend") == 0) {
            mColorEnd = PackedColor(value);
        }
    }
    // The spread is the divisor of the direction's random degrees.
    mEmitAngle = std::max(mEmitAngle, 1);
    mPartPerSec = std::min(mPartPerSec, kMostPartPerSec);
    mSizeStart = std::clamp(mSizeStart, -kMostSize, kMostSize);
    mSizeEnd = std::clamp(mSizeEnd, -kMostSize, kMostSize);
}

std::unique_ptr<ParticleEmitter> ParticleEmitter::CloneSettings() const {
    auto copy = std::make_unique<ParticleEmitter>();
    copy->mBlendMode = mBlendMode;
    copy->mImage = mImage;
    copy->mX = mX;
    copy->mY = mY;
    copy->mActive = mActive;
    copy->mRotAngle = mRotAngle;
    copy->mRotDelta = mRotDelta;
    copy->mEmitAngle = mEmitAngle;
    copy->mEmitRadius = mEmitRadius;
    copy->mPartPerSec = mPartPerSec;
    copy->mLifeMin = mLifeMin;
    copy->mLifeMax = mLifeMax;
    copy->mSizeStart = mSizeStart;
    copy->mSizeEnd = mSizeEnd;
    copy->mRotStart = mRotStart;
    copy->mRotEnd = mRotEnd;
    copy->mColorStart = mColorStart;
    copy->mColorEnd = mColorEnd;
    copy->mSpeedMin = mSpeedMin;
    copy->mSpeedMax = mSpeedMax;
    copy->mAccCoefMin = mAccCoefMin;
    copy->mAccCoefMax = mAccCoefMax;
    copy->mRadAccMin = mRadAccMin;
    copy->mRadAccMax = mRadAccMax;
    copy->mStepCounter = mStepCounter;
    return copy;
}

void ParticleEmitter::Emit(int count, Image* mask, int room) {
    const uint32_t* maskPixels = nullptr;
    if (mask != nullptr) {
        // A mask without pixels has no pixel to start from (and its size
        // would divide the random position).
        if (mask->GetWidth() <= 0 || mask->GetHeight() <= 0) {
            return;
        }
        if (auto* memoryMask = dynamic_cast<MemoryImage*>(mask)) {
            maskPixels = memoryMask->AccessPixels();
        }
    }
    // Each try spawns one particle at most.
    const int tries = std::min(count, room);
    for (int i = 0; i < tries; ++i) {
        SpawnOne(mask, maskPixels);
    }
}

void ParticleEmitter::SpawnOne(Image* mask, const uint32_t* maskPixels) {
    Particle particle;
    // Worked out in double: the difference of two ints may not fit one.
    particle.life = static_cast<int>(mLifeMin + NextFraction() * (static_cast<double>(mLifeMax) -
                                                                  static_cast<double>(mLifeMin)));
    if (particle.life == 0) {
        return;
    }
    int px = 0;
    int py = 0;
    if (mask != nullptr) {
        px = Platform::NextCRandom() % mask->GetWidth();
        py = Platform::NextCRandom() % mask->GetHeight();
        if (maskPixels != nullptr && (maskPixels[py * mask->GetWidth() + px] >> 24) == 0) {
            return;
        }
    }
    particle.x = mX + px + NextFraction() * mEmitRadius - mEmitRadius / 4;
    particle.y = mY + py + NextFraction() * mEmitRadius - mEmitRadius / 4;
    const float angle =
        kDegreesToRadians * static_cast<float>(Platform::NextCRandom() % mEmitAngle) +
        kDegreesToRadians * mRotAngle;
    const float speed = Between(mSpeedMin, mSpeedMax);
    particle.vx = std::cos(angle) * speed;
    particle.vy = std::sin(angle) * speed;
    particle.velocityFactor = Between(mAccCoefMin, mAccCoefMax);
    const float life = static_cast<float>(particle.life);
    particle.rotation = mRotStart;
    particle.rotationStep = (mRotEnd - mRotStart) / life;
    particle.rotationChange = Between(mRadAccMin, mRadAccMax);
    particle.size = mSizeStart;
    particle.sizeStep = (mSizeEnd - mSizeStart) / life;
    particle.color = mColorStart;
    particle.colorStep[0] = (mColorEnd.mRed - mColorStart.mRed) / particle.life;
    particle.colorStep[1] = (mColorEnd.mGreen - mColorStart.mGreen) / particle.life;
    particle.colorStep[2] = (mColorEnd.mBlue - mColorStart.mBlue) / particle.life;
    particle.colorStep[3] = (mColorEnd.mAlpha - mColorStart.mAlpha) / particle.life;
    mParticles.push_back(particle);
}

void ParticleEmitter::Update(int room) {
    if (++mStepCounter > kLastStep) {
        mStepCounter = 0;
    }
    mRotAngle += mRotDelta;
    if (mActive) {
        if (mPartPerSec <= 0 || mPartPerSec >= 100) {
            Emit(mPartPerSec / 100, nullptr, room);
        } else if (mStepCounter % (100 / mPartPerSec) == 0) {
            Emit(1, nullptr, room);
        }
    }
    for (Particle& p : mParticles) {
        --p.life;
        p.color.mRed = ClampChannel(p.color.mRed + p.colorStep[0]);
        p.color.mGreen = ClampChannel(p.color.mGreen + p.colorStep[1]);
        p.color.mBlue = ClampChannel(p.color.mBlue + p.colorStep[2]);
        p.color.mAlpha = ClampChannel(p.color.mAlpha + p.colorStep[3]);
        p.x += p.vx;
        p.y += p.vy;
        p.size += p.sizeStep;
        p.rotationStep += p.rotationChange;
        p.rotation += p.rotationStep;
        p.vx *= p.velocityFactor;
        p.vy *= p.velocityFactor;
    }
    // A particle of life L lives through L + 1 steps. The survivors close up
    // in a pass of their own: moving each one right after updating it would
    // read back the stores just made, which stalls.
    mParticles.erase(std::remove_if(mParticles.begin(), mParticles.end(),
                                    [](const Particle& p) { return p.life < 0; }),
                     mParticles.end());
}

void ParticleEmitter::Draw(Graphics& graphics) {
    if (mImage == nullptr) {
        return;
    }
    graphics.SetTintImages(true);
    const int savedMode = graphics.GetDrawMode();
    graphics.SetDrawMode(mBlendMode);
    graphics.SetQuickStretch(true);
    for (const Particle& p : mParticles) {
        Transform2D transform;
        transform.Scale(p.size, p.size);
        transform.RotateRad(p.rotation);
        graphics.SetColor(p.color);
        graphics.DrawImageTransformF(mImage, transform, static_cast<float>(p.x),
                                     static_cast<float>(p.y));
    }
    graphics.SetQuickStretch(false);
    graphics.SetTintImages(false);
    graphics.SetDrawMode(savedMode);
}

}  // namespace Lumo
