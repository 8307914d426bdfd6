#pragma once

#include <memory>

#include "ext/AnimationTemplate.h"
#include "ext/EventSource.h"

namespace Lumo::Ext {

// One playing instance of a template, with its own state and two events:
// the frame shown changed, and a non-looping playback finished.
class Animation {
public:
    Animation() = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    virtual ~Animation() = default;

    virtual void Render(RenderTarget& target, int x, int y) = 0;
    virtual void Draw(Graphics& g, int x, int y) = 0;
    virtual bool HitTest(int x, int y, int alphaThreshold) = 0;
    // One tick: raises frame changed when the frame changed, then finished
    // when the playback ended.
    virtual void Update() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsStopped() = 0;
    virtual void Reset() = 0;
    virtual bool IsFinished() = 0;
    virtual void SetLooping(bool looping) = 0;
    virtual bool IsLooping() = 0;
    virtual void SetStopTime(float time, bool normalised) = 0;
    virtual float GetStopTime(bool normalised) = 0;
    virtual void Seek(float time, bool normalised) = 0;
    virtual float GetCurrentTime(bool normalised) = 0;
    virtual void RaiseFrameChanged() = 0;
    virtual void RaiseFinished() = 0;
    virtual BaseAnimationTemplate* GetTemplate() = 0;

    EventSource<Animation, EventParams> mFrameChanged;
    EventSource<Animation, EventParams> mFinished;
};

// The animation of a template; it must not outlive its template.
class BaseAnimation final : public Animation {
public:
    explicit BaseAnimation(BaseAnimationTemplate* animationTemplate)
        : mTemplate(animationTemplate) {}

    void Render(RenderTarget& target, int x, int y) override;
    void Draw(Graphics& g, int x, int y) override;
    bool HitTest(int x, int y, int alphaThreshold) override;
    void Update() override;
    void Play() override;
    void Stop() override;
    bool IsStopped() override;
    void Reset() override;
    bool IsFinished() override;
    void SetLooping(bool looping) override;
    bool IsLooping() override;
    void SetStopTime(float time, bool normalised) override;
    float GetStopTime(bool normalised) override;
    void Seek(float time, bool normalised) override;
    float GetCurrentTime(bool normalised) override;
    void RaiseFrameChanged() override;
    void RaiseFinished() override;
    BaseAnimationTemplate* GetTemplate() override { return mTemplate; }

    const AnimationState& GetState() const { return mState; }

private:
    BaseAnimationTemplate* mTemplate;
    AnimationState mState;
    // Lives exactly as long as the animation, so that Update can tell whether
    // a handler it called deleted it.
    std::shared_ptr<const char> mLifeToken = std::make_shared<const char>('\0');
};

}  // namespace Lumo::Ext
