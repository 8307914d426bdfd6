#pragma once

#include <string>
#include <vector>

namespace Lumo {

class TLevelMgr;
class titem;

// Drifts the level's clouds to the right, each by its layer's parallax
// factor, and brings a cloud that has passed the end of the level strip back
// in from the left. A cloud is a root level item whose current image is a
// catalog resource named with "cloud" or "oblako".
class CloudsMoving {
public:
    static constexpr float kPixelsPerSecond = 40.0f;

    explicit CloudsMoving(TLevelMgr* levels) : mLevels(levels) {}
    virtual ~CloudsMoving() = default;

    // Forgets the clouds: the next update collects them afresh.
    void Reset();
    // Collects the clouds among the root items once after each reset; items
    // added later are not seen until the next reset.
    void CollectClouds();
    void Update(float dt);

    const std::vector<titem*>& GetClouds() const { return mClouds; }

protected:
    // The catalog name of the item's current image; "" without one.
    virtual std::string ImageNameOf(titem& item) const;

private:
    TLevelMgr* mLevels;
    std::vector<titem*> mClouds;  // borrowed from the level manager
    bool mCollected = false;
};

}  // namespace Lumo
