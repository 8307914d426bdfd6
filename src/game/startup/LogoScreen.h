#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/Widget.h"

namespace Lumo {

class GameAppBase;
class Image;

// The first screen of a run: the pictures "data/logo/1", "2", ... one after
// the other, centred on white, 3000 ms each; a key or a click skips to the
// next. After the last one it ends itself.
class LogoScreen : public Widget {
public:
    static constexpr uint32_t kPictureMs = 3000;

    explicit LogoScreen(GameAppBase* app);
    ~LogoScreen() override;

    // Loads the numbered pictures up to the first that is missing; the first
    // picture's time starts now.
    void LoadImages();
    void FreeImages();
    int GetNumImages() const { return static_cast<int>(mImages.size()); }
    // The picture shown now; one past the last is the closing white frame.
    uint32_t GetIndex() const { return mIndex; }
    // The tick count at which the picture shown now started.
    uint32_t GetStartTick() const { return mStartTick; }

    void Update() override;
    void Draw(Graphics& g) override;
    void KeyDown(int key) override;
    void MouseDown(int x, int y, int clickCode) override;

private:
    // The next update that sees one more millisecond moves on.
    void SkipPicture();

    GameAppBase* mApp;
    uint32_t mStartTick = 0;
    // The tick count the last update read.
    uint32_t mLastTick = 0;
    uint32_t mIndex = 0;
    std::vector<std::unique_ptr<Image>> mImages;
};

}  // namespace Lumo
