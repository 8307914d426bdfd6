#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "render/Color.h"
#include "render/Rect.h"

namespace Lumo {
class Font;
class Graphics;
}  // namespace Lumo

namespace Lumo::GUI {

// Draws a control's text (and, in the image renderers, its picture) into the
// graphics the control hands it for the length of its Draw. It owns neither
// its font nor its images: they belong to the GUI resource set or the
// resource manager.
class ControlRenderer {
public:
    virtual ~ControlRenderer() = default;

    virtual void DrawBackground() {}
    virtual void DrawOverlay() {}
    // The text in the renderer's font and colour, its baseline at the font's
    // ascent below the text position.
    virtual void DrawText(const std::wstring& text);
    // A negative width or height is turned round, moving x or y back by it.
    virtual void SetRect(const Rect& rect);
    // Places the text in the rectangle: 0 left, 1 centred, 2 right (x 0 for
    // any other value), centred vertically.
    void AlignText(const std::wstring& text, int alignment);

    Graphics* mGraphics = nullptr;
    Rect mRect;
    Font* mFont = nullptr;
    Color mTextColor{0, 0, 0, 255};
    int mTextX = 0;
    int mTextY = 0;
    uint8_t mAlpha = 255;
};

// A renderer that also draws a control image into its rectangle. The overlay
// draws the image a second time, so its colour's alpha applies twice.
template <typename ImageClass>
class BaseImageRenderer : public ControlRenderer {
public:
    void DrawBackground() override {
        if (mImage != nullptr && mGraphics != nullptr) {
            mImage->Draw(mGraphics, mRect);
        }
    }
    void DrawOverlay() override { DrawBackground(); }

    ImageClass* mImage = nullptr;
};

// A table of images by state; only registered states can be shown.
template <typename State, typename ImagePointer>
class BaseStateRenderer {
public:
    virtual ~BaseStateRenderer() = default;

    virtual void SetAllStateImages(ImagePointer image) {
        for (auto& entry : mStateImages) {
            entry.second = image;
        }
        SetState(mState);
    }
    // Replaces the image of a registered state; an unknown state is not added.
    virtual void SetStateImage(State state, ImagePointer image) {
        auto entry = mStateImages.find(state);
        if (entry == mStateImages.end()) {
            return;
        }
        entry->second = image;
        if (state == mState) {
            SetState(state);
        }
    }
    virtual void SetState(State state) = 0;

    // The registered image of the state, or null when the state is unknown.
    ImagePointer* FindStateImage(State state) {
        auto entry = mStateImages.find(state);
        return entry == mStateImages.end() ? nullptr : &entry->second;
    }

    State mState{};
    std::map<State, ImagePointer> mStateImages;
};

// Shows the image registered for the current state.
template <typename State, typename ImageClass>
class StateImageRenderer : public BaseImageRenderer<ImageClass>,
                           public BaseStateRenderer<State, ImageClass*> {
public:
    // An unregistered state changes nothing.
    void SetState(State state) override {
        ImageClass** image = this->FindStateImage(state);
        if (image == nullptr) {
            return;
        }
        this->mImage = *image;
        this->mState = state;
    }
};

}  // namespace Lumo::GUI
