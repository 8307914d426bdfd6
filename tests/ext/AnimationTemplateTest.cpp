/*
 * Tests the timing of image animation templates and the animations made from them: frame end times
 * and lookup, updates that raise frame-changed and finished events, looping, stop times, seeking
 * and wrapping, zero durations, very large times, composites of parts at time offsets, and an
 * animation deleted from its own handler. Templates come from MakeTemplate, whose frames all take
 * the default frame time. Three frames therefore last 25 time units, and each Update advances the
 * time by one, so most expected values are counts of updates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ExtTestSupport.h"
#include "ext/Animation.h"
#include "ext/AnimationTemplate.h"
#include "ext/ImageSet.h"

namespace {

using namespace Lumo::Ext;

// An image template of frames cut from a set that is never drawn: the timing
// rules need no pictures.
std::unique_ptr<ImageAnimationTemplate> MakeTemplate(int frames, int width = 10) {
    auto* set = new ImageSet("s");
    ImageSetTexture* texture = set->AddTexture("unused.png", ColorizeParams{});
    // The template starts at offset 0,0. Each frame is added at offset 0,0 with a time of -1, and
    // the tests expect each of those frames to last the default 25/3.
    auto made = std::make_unique<ImageAnimationTemplate>(0, 0, set);
    for (int i = 0; i < frames; ++i) {
        made->AddFrame(
            texture->AddImage("f" + std::to_string(i), 0, 0, Lumo::Rect(0, 0, width, 10), false), 0,
            0, -1.0f);
    }
    // Turns the added frames into the end times and duration that FrameAt and GetDuration read;
    // the tests call it again after SetDefaultFrameTime so the derived times follow the new
    // setting.
    made->RebuildTimes();
    return made;
}

// Counts the events an animation raises.
struct EventLog : EventListener {
    void Watch(Animation& animation) {
        // Frame and finished events go into one vector in the order they are raised, so tests can
        // compare whole sequences.
        animation.mFrameChanged.Connect(this, &EventLog::OnFrameChanged);
        animation.mFinished.Connect(this, &EventLog::OnFinished);
    }
    void OnFrameChanged(Animation*, EventParams&) { mEvents.push_back("frame"); }
    void OnFinished(Animation*, EventParams&) { mEvents.push_back("finished"); }
    std::vector<std::string> mEvents;
};

// Where Render places frame images.
struct RecordingTarget : RenderTarget {
    void DrawImageSetImage(ImageSetImage& image, int x, int y) override {
        mDrawn.push_back(image.mName + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string> mDrawn;
};

class AnimationTemplateTest : public ::testing::Test {
protected:
    LumoTest::RecordingExtHost mHost;
};

TEST_F(AnimationTemplateTest, FramesEndAtTheDefaultFrameTime) {
    auto animation = MakeTemplate(3);
    // Three frames of 25/3 end at 8.33, 16.67 and 25, and the last end time is also the duration.
    ASSERT_EQ(animation->GetFrameEndTimes().size(), 3u);
    EXPECT_FLOAT_EQ(animation->GetFrameEndTimes()[0], 8.333333f);
    EXPECT_FLOAT_EQ(animation->GetFrameEndTimes()[1], 16.666666f);
    EXPECT_FLOAT_EQ(animation->GetFrameEndTimes()[2], 25.0f);
    EXPECT_FLOAT_EQ(animation->GetDuration(), 25.0f);

    // A frame's end time already belongs to the next frame, but the duration itself still maps to
    // the last frame. Times just past 25 give -1, and a negative time within a tiny margin of 0
    // still maps to frame 0.
    const struct {
        float time;
        int frame;
    } cases[] = {{0.0f, 0},      {animation->GetFrameEndTimes()[0], 1},
                 {25.0f, 2},     {25.0002f, -1},
                 {-0.00005f, 0}, {-0.001f, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(animation->FrameAt(c.time), c.frame) << c.time;
    }
}

TEST_F(AnimationTemplateTest, ALoopingAnimationRaisesFrameChangesAndWraps) {
    auto animationTemplate = MakeTemplate(3);
    std::unique_ptr<Animation> animation(animationTemplate->CreateAnimation());
    EventLog log;
    log.Watch(*animation);

    animation->Update();  // 0 -> 1: from before the first frame into it
    EXPECT_EQ(log.mEvents.size(), 1u);
    // Updates 2 to 8 bring the time to 8, still inside frame 0 (which ends at 8.33), so no new
    // event is raised.
    for (int i = 0; i < 7; ++i) {
        animation->Update();
    }
    EXPECT_EQ(log.mEvents.size(), 1u);
    animation->Update();  // 8 -> 9 crosses 8.33
    EXPECT_EQ(log.mEvents.size(), 2u);
    // Of these sixteen updates, the one reaching 17 crosses 16.67 into frame 2 (third event), and
    // the one reaching 25 wraps to 0 (fourth event).
    for (int i = 0; i < 16; ++i) {
        animation->Update();
    }
    EXPECT_FLOAT_EQ(animation->GetCurrentTime(false), 0.0f);  // 25 wraps to 0
    EXPECT_EQ(log.mEvents, std::vector<std::string>(4, "frame"));
}

TEST_F(AnimationTemplateTest, ANonLoopingAnimationFinishesOnItsLastUpdate) {
    auto animationTemplate = MakeTemplate(3);
    std::unique_ptr<Animation> animation(animationTemplate->CreateAnimation());
    animation->SetLooping(false);
    EventLog log;
    log.Watch(*animation);
    // Without looping, the 25th update reaches the end: it raises a last frame change and then
    // finished, and a further update raises nothing.
    for (int i = 0; i < 25; ++i) {
        animation->Update();
    }
    ASSERT_GE(log.mEvents.size(), 2u);
    EXPECT_EQ(log.mEvents[log.mEvents.size() - 2], "frame");
    EXPECT_EQ(log.mEvents.back(), "finished");
    EXPECT_TRUE(animation->IsFinished());
    const size_t count = log.mEvents.size();
    animation->Update();
    EXPECT_EQ(log.mEvents.size(), count);
}

TEST_F(AnimationTemplateTest, AStopTimeHalfWayStopsThereUnfinished) {
    auto animationTemplate = MakeTemplate(3);
    std::unique_ptr<Animation> animation(animationTemplate->CreateAnimation());
    animation->SetLooping(false);
    // With true, the stop time is a fraction of the duration: 0.5 of 25 is 12.5. The 13th update
    // would reach 13 but holds at 12.5, and stopping there does not count as finishing.
    animation->SetStopTime(0.5f, true);
    for (int i = 0; i < 13; ++i) {
        animation->Update();
    }
    EXPECT_TRUE(animation->IsStopped());
    EXPECT_FALSE(animation->IsFinished());
    EXPECT_FLOAT_EQ(animation->GetCurrentTime(false), 12.5f);
}

TEST_F(AnimationTemplateTest, SeekingBackwardsWraps) {
    auto animationTemplate = MakeTemplate(3);
    std::unique_ptr<Animation> animation(animationTemplate->CreateAnimation());
    // Seeking to -3 wraps back by one duration to 22; seeking with true to 0.5 goes to half the
    // duration, 12.5.
    animation->Seek(-3.0f, false);
    EXPECT_FLOAT_EQ(animation->GetCurrentTime(false), 22.0f);
    animation->Seek(0.5f, true);
    EXPECT_FLOAT_EQ(animation->GetCurrentTime(false), 12.5f);

    EventLog log;
    log.Watch(*animation);
    animation->Reset();  // from a frame back to before the first one
    EXPECT_EQ(log.mEvents, std::vector<std::string>{"frame"});
}

TEST_F(AnimationTemplateTest, ATemplateWithoutDurationNeverHangs) {
    // With no frames the duration is 0, so the time cannot be wrapped by subtracting durations.
    // Updates, a negative seek and a non-looping update must all return, with the time held at 0
    // and the last update finishing.
    auto empty = MakeTemplate(0);
    std::unique_ptr<Animation> animation(empty->CreateAnimation());
    for (int i = 0; i < 3; ++i) {
        animation->Update();
    }
    animation->Seek(-5.0f, false);
    EXPECT_FLOAT_EQ(animation->GetCurrentTime(false), 0.0f);
    animation->SetLooping(false);
    animation->Update();
    EXPECT_TRUE(animation->IsFinished());

    // A composite whose only part has no duration is zero long too, and its Update also keeps the
    // time at 0.
    CompositeAnimationTemplate composite(0, 0);
    composite.AddPart(empty.get(), 0, 0, 0.0f);
    std::unique_ptr<Animation> whole(composite.CreateAnimation());
    whole->Update();
    EXPECT_FLOAT_EQ(whole->GetCurrentTime(false), 0.0f);
}

TEST_F(AnimationTemplateTest, WrappingFarPastTheDurationEndsAtOnce) {
    auto animationTemplate = MakeTemplate(3);
    std::unique_ptr<Animation> animation(animationTemplate->CreateAnimation());
    // 1e9 - 25 rounds back to 1e9: subtracting durations one by one never ends.
    const float farTimes[] = {1e9f, -1e9f, 3e38f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    // Each far time, infinity and NaN included, must land in [0, 25) after a single seek.
    for (const float seek : farTimes) {
        animation->Seek(seek, false);
        const float time = animation->GetCurrentTime(false);
        EXPECT_GE(time, 0.0f) << seek;
        EXPECT_LT(time, 25.0f) << seek;
    }
    // The next float above 1e9 lies 14 past a whole number of durations.
    animation->Seek(1e9f + 64.0f, false);
    // 1e9 is an exact multiple of 25 and floats there are 64 apart, so the seek lands on
    // 1000000064, and 1000000064 - 25 × 40000002 = 14.
    EXPECT_FLOAT_EQ(animation->GetCurrentTime(false), 14.0f);

    // 1e30 frames a second: each update steps over about 3e27 durations.
    auto fast = MakeTemplate(3);
    // A frame time of 1e-28 gives a duration of 3e-28 while each update still adds one, so each
    // update must wrap the time in a single step.
    fast->SetDefaultFrameTime(static_cast<float>(100.0 / 1e30));
    fast->RebuildTimes();
    std::unique_ptr<Animation> racing(fast->CreateAnimation());
    for (int i = 0; i < 3; ++i) {
        racing->Update();
        EXPECT_GE(racing->GetCurrentTime(false), 0.0f);
        EXPECT_LT(racing->GetCurrentTime(false), fast->GetDuration());
    }
}

// The frame-changed handler of the last update deletes the animation. Its
// storage is scrubbed after the destructor, so that any later read of the
// animation by Update (the finished event) fails the test.
TEST_F(AnimationTemplateTest, AnAnimationDeletedByItsFrameHandlerIsLeftAlone) {
    auto animationTemplate = MakeTemplate(3);
    // The animation lives in this local buffer so the handler can run its destructor and then
    // overwrite the bytes without freeing them; the test never destroys it again.
    alignas(BaseAnimation) unsigned char storage[sizeof(BaseAnimation)];
    auto* animation = new (storage) BaseAnimation(animationTemplate.get());
    animation->SetLooping(false);
    int frameChanges = 0;
    EventListener listener;
    animation->mFrameChanged.Connect(
        [&](Animation* sender, EventParams&) {
            ++frameChanges;
            if (sender->GetCurrentTime(false) == 0.0f) {  // the last update wrapped to 0
                sender->~Animation();
                std::memset(storage, 0xA5, sizeof storage);
            }
        },
        &listener);
    bool finished = false;
    animation->mFinished.Connect([&](Animation*, EventParams&) { finished = true; }, &listener);
    // The frame changes on updates 1, 9, 17 and 25. On the 25th the handler deletes the animation,
    // so Update must return without raising finished or reading the object.
    for (int i = 0; i < 25; ++i) {
        animation->Update();
    }
    EXPECT_EQ(frameChanges, 4);
    EXPECT_FALSE(finished);
}

TEST_F(AnimationTemplateTest, CompositePartsPlayFromTheirStartAtTheirOffset) {
    auto first = MakeTemplate(3);
    auto second = MakeTemplate(3);
    CompositeAnimationTemplate composite(0, 0);
    // The second part starts at time 10 and lasts 25, so the composite lasts 35. Its 10 by 10
    // frames at offset (5, 7) widen the bounds to 15 by 17.
    composite.AddPart(first.get(), 0, 0, 0.0f);
    composite.AddPart(second.get(), 5, 7, 10.0f);
    EXPECT_FLOAT_EQ(composite.GetDuration(), 35.0f);
    EXPECT_EQ(composite.GetBounds(), Lumo::Rect(0, 0, 15, 17));

    RecordingTarget target;
    composite.Render(30.0f, target, 100, 200);  // only the second part: its time 20
    // Time 20 falls in frame 2, which spans 16.67 to 25, and the image is drawn at the render
    // origin plus the part's offset (5, 7).
    EXPECT_EQ(target.mDrawn, std::vector<std::string>{"f2@105,207"});
    target.mDrawn.clear();
    // At time 5 only the first part plays, in frame 0, because the second part starts at time 10.
    composite.Render(5.0f, target, 0, 0);
    EXPECT_EQ(target.mDrawn, std::vector<std::string>{"f0@0,0"});
}

TEST_F(AnimationTemplateTest, ADisabledSourceCallsNoHandler) {
    auto animationTemplate = MakeTemplate(3);
    std::unique_ptr<Animation> animation(animationTemplate->CreateAnimation());
    EventLog log;
    log.Watch(*animation);
    // Only the frame-changed source is switched off; the finished source stays enabled, so exactly
    // one event is logged.
    animation->mFrameChanged.mEnabled = false;
    animation->RaiseFrameChanged();
    animation->RaiseFinished();
    EXPECT_EQ(log.mEvents, std::vector<std::string>{"finished"});
}

}  // namespace
