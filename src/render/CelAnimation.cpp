/*
 * Turns a loaded animation record into a time-to-cel lookup. Compute must run first: it fixes the
 * frame count, expands ping-pong into a frame map, applies the begin and end delays and sums the
 * cycle length. GetFrame wraps a time into that cycle and finds the frame position, and GetCel
 * maps that position to a cel.
 */
#include "render/CelAnimation.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

void CelAnimation::Compute(int celCount, int beginDelay, int endDelay) {
    mNumFrames = celCount > 0 ? celCount : 1;
    if (mFrameDelay <= 0) {
        mFrameDelay = 1;
    }

    // With 4 cels the map becomes 0,1,2,3,2,1, which is six positions.
    if (mAnimType == AnimType_PingPong && mNumFrames > 1) {
        // Forward through every cel, then back without repeating either end.
        mFrameMap.clear();
        for (int cel = 0; cel < celCount; ++cel) {
            mFrameMap.push_back(cel);
        }
        for (int cel = celCount - 2; cel >= 1; --cel) {
            mFrameMap.push_back(cel);
        }
    }
    if (!mFrameMap.empty()) {
        mNumFrames = static_cast<int>(mFrameMap.size());
    }

    if (beginDelay > 0) {
        SetDelay(0, beginDelay);
    }
    if (endDelay > 0) {
        SetDelay(mNumFrames - 1, endDelay);
    }

    int64_t total = 0;
    if (!mPerFrameDelay.empty()) {
        // Positions with no delay of their own, or a non-positive one, take mFrameDelay; e.g.
        // delays 0,0,300 with mFrameDelay 100 give 100,100,300 and a cycle of 500.
        mPerFrameDelay.resize(mNumFrames, 0);
        for (int& delay : mPerFrameDelay) {
            if (delay <= 0) {
                delay = mFrameDelay;
            }
            total += delay;
        }
    } else {
        total = int64_t{mNumFrames} * mFrameDelay;
    }
    mTotalAnimTime = static_cast<int>(std::min<int64_t>(total, INT32_MAX));

    if (!mFrameMap.empty()) {
        mFrameMap.resize(mNumFrames, 0);
    }
}

void CelAnimation::SetDelay(int position, int delay) {
    if (position < 0) {
        return;
    }
    if (static_cast<int>(mPerFrameDelay.size()) < position + 1) {
        mPerFrameDelay.resize(position + 1, 0);
    }
    mPerFrameDelay[position] = delay;
}

int CelAnimation::GetFrame(int time) const {
    // A record that never went through Compute has no cycle length; show its
    // first frame rather than divide by zero.
    if (mTotalAnimTime <= 0) {
        return 0;
    }
    int t = time % mTotalAnimTime;
    if (t < 0) {
        t += mTotalAnimTime;  // a time before the start counts within the cycle
    }
    if (!mPerFrameDelay.empty()) {
        // With delays 100,100,300 and t 250 the walk gives 150, then 50, then -50 at position 2.
        for (int position = 0; position < static_cast<int>(mPerFrameDelay.size()); ++position) {
            t -= mPerFrameDelay[position];
            if (t < 0) {
                return position;
            }
        }
        return mNumFrames - 1;
    }
    return (t / mFrameDelay) % mNumFrames;
}

int CelAnimation::GetCel(int time) const {
    // A play-once animation holds its last cel from the end of the cycle on.
    if (mAnimType == AnimType_Once && time >= mTotalAnimTime) {
        return mFrameMap.empty() ? mNumFrames - 1 : mFrameMap.back();
    }
    const int frame = GetFrame(time);
    if (!mFrameMap.empty()) {
        if (frame < 0 || frame >= static_cast<int>(mFrameMap.size())) {
            return 0;
        }
        return mFrameMap[frame];
    }
    return frame;
}

}  // namespace Lumo
