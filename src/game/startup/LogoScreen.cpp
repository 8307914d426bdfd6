#include "game/startup/LogoScreen.h"

#include <string>

#include "game/shell/GameAppBase.h"
#include "render/Color.h"
#include "render/DDImage.h"
#include "render/Graphics.h"

namespace Lumo {

LogoScreen::LogoScreen(GameAppBase* app) : mApp(app) {}

LogoScreen::~LogoScreen() = default;

void LogoScreen::LoadImages() {
    mIndex = 0;
    for (int n = 1;; ++n) {
        DDImage* image = mApp->LoadImageFile("data/logo/" + std::to_string(n), true);
        if (image == nullptr) {
            break;
        }
        // Large pictures keep their full colour depth on the 3D road.
        image->mD3DFlags |= MemoryImage::D3DFLAG_A8R8G8B8;
        mImages.emplace_back(image);
    }
    // The first picture's time starts at start-up, so the screen's fade-in
    // counts toward it. The tick count goes through the demo stream, which
    // carries records written during start-up, so a replay reads the
    // recorded start.
    mStartTick = mApp->ReadGameTickCount();
}

void LogoScreen::FreeImages() {
    mImages.clear();
}

void LogoScreen::Update() {
    Widget::Update();
    mLastTick = mApp->ReadGameTickCount();
    if (mLastTick - mStartTick > kPictureMs) {
        ++mIndex;
        mStartTick = mLastTick;
    }
    if (mIndex == mImages.size()) {
        // The closing white frame lasts one update: the next update that
        // sees one more millisecond ends the screen. This is decided here,
        // not when the frame is drawn, because a replay need not draw the
        // frames the recording drew and must still end the screen at the
        // same update.
        mStartTick = mLastTick - kPictureMs;
    }
    if (mIndex > mImages.size()) {
        mApp->EndScreen(GameShell::kLogoScreen);
    } else {
        Invalidate();
    }
}

void LogoScreen::Draw(Graphics& g) {
    g.SetColor(Color::White);
    g.FillRect(0, 0, mWidth, mHeight);
    if (mIndex < mImages.size()) {
        Image* image = mImages[mIndex].get();
        g.DrawImage(image, mWidth / 2 - image->GetWidth() / 2,
                    mHeight / 2 - image->GetHeight() / 2);
    }
}

void LogoScreen::KeyDown(int key) {
    (void)key;
    SkipPicture();
}

void LogoScreen::MouseDown(int x, int y, int clickCode) {
    (void)x;
    (void)y;
    (void)clickCode;
    SkipPicture();
}

void LogoScreen::SkipPicture() {
    mStartTick = mApp->ReadGameTickCount() - kPictureMs;
}

}  // namespace Lumo
