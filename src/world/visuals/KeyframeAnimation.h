#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/Transform2D.h"

class TiXmlElement;

namespace Lumo {

class Font;
class Graphics;
class Image;

// A small scripted sprite: an image moves along keyed positions, turns and
// scales, and shows a sequence of its cels at keyed delays, all counted in
// update ticks. Read from an "animation" element whose children "pos", "z",
// "size", "rot", "img", "frames" and "delay" each hold comma-separated keys.
// The owner loads it, starts it with Play, calls Update once per tick and
// draws it.
class KeyframeAnimation {
public:
    KeyframeAnimation();
    ~KeyframeAnimation();
    KeyframeAnimation(const KeyframeAnimation&) = delete;
    KeyframeAnimation& operator=(const KeyframeAnimation&) = delete;

    // False, with GetLoadError telling why, when a track ends up without keys
    // or a token does not convert whole; the owner then drops the animation.
    bool LoadFromXml(const TiXmlElement* element);
    const std::string& GetLoadError() const { return mLoadError; }

    void Play();
    // One tick; nothing while not playing.
    void Update();
    void Reset();
    void Draw(Graphics& g);

    bool IsPlaying() const { return mPlaying; }
    int GetLength() const { return mLength; }
    int GetFrameCounter() const { return mFrameCounter; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    int GetZ() const;
    Image* GetImage() const;
    // The cel number shown now.
    int GetCel() const;
    const Transform2D& GetTransform() const { return mTransform; }

    struct PositionKey {
        int frame;
        double x;
        double y;
    };
    struct ZKey {
        int frame;
        int z;
    };
    struct RotationKey {
        int frame;
        float angle;
    };
    struct SizeKey {
        int frame;
        double scaleX;
        double scaleY;
    };
    struct ImageKey {
        int frame;
        Image* image;
    };
    struct CelsKey {
        int frame;
        std::vector<int> cels;
    };
    struct DelayKey {
        int frame;
        int delay;
    };

    template <typename Key>
    struct Track {
        std::vector<Key> keys;
        int current = 0;
    };

private:
    bool ReadTrack(const TiXmlElement* child);
    void ComputeVelocity();
    void ComputeRotationStep();
    void ComputeSizeStep();
    void EnterPositionKey(bool wrapped, bool sameFrameAsPrevious);
    // The identity, with no scale gathered.
    void ResetTransform();
    // Scales the transform and the scale gathered since the last reset.
    void ScaleTransform(float scaleX, float scaleY);
    void EnterSizeKey();
    void EnterRotationKey(bool sameFrameAsPrevious);
    void AdvanceCel();

    Transform2D mTransform;
    // The scale the transform holds, kept apart so that clearing its turn
    // keeps it.
    float mScaleX = 1;
    float mScaleY = 1;
    std::shared_ptr<Font> mFont;
    int mCelDelayCounter = 0;
    int mLength = 0;
    float mX = 0;
    float mY = 0;
    double mVelocityX = 0;
    double mVelocityY = 0;
    double mScaleStepX = 1;
    double mScaleStepY = 1;
    float mRotationStep = 0;
    Track<PositionKey> mPositions;
    Track<ZKey> mZs;
    Track<RotationKey> mRotations;
    Track<SizeKey> mSizes;
    Track<ImageKey> mImages;
    Track<CelsKey> mCels;
    Track<DelayKey> mDelays;
    const std::vector<int>* mCurrentCels = nullptr;
    int mCelIndex = 0;
    bool mPlaying = false;
    int mFrameCounter = 0;
    std::string mLoadError;
};

}  // namespace Lumo
