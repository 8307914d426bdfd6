#include "game/toolkit/StateAnim.h"

#include "render/CelAnimation.h"
#include "render/Graphics.h"
#include "render/Image.h"

namespace Lumo {

namespace {

// Whether the image shows its last cel at the time. An image without a cel
// animation only ever shows cel 0, so it has nothing more to play.
bool ShowsLastCel(const Image& image, int time) {
    const CelAnimation* animation = image.mAnimInfo;
    if (animation == nullptr) {
        return true;
    }
    return animation->GetFrame(time) >= animation->mNumFrames - 1;
}

}  // namespace

void StateAnim::SetState(int state) {
    if (mImages.empty()) {
        return;
    }
    if (mImages.count(state) != 0) {
        mCurrentState = state;
    } else if (mImages.count(mCurrentState + 1) != 0) {
        mCurrentState = mCurrentState + 1;
    } else {
        mCurrentState = mImages.begin()->first;
    }
    mCounter = 0;
}

void StateAnim::Update() {
    ++mCounter;
    const Image* image = CurrentImage();
    if (image != nullptr && mCurrentState != mLoopState && ShowsLastCel(*image, mCounter)) {
        SetState(mLoopState);
    }
}

void StateAnim::Draw(Graphics& g) {
    Image* image = CurrentImage();
    if (image != nullptr) {
        g.DrawAnimCel(image, mX, mY, mCounter);
    }
}

Image* StateAnim::CurrentImage() const {
    const auto found = mImages.find(mCurrentState);
    return found != mImages.end() ? found->second : nullptr;
}

}  // namespace Lumo
