#pragma once

// Backend-internal: the SDL window behind Platform::Window.

#include <SDL.h>

#include <map>

#include "platform/window/Window.h"

namespace Lumo::Platform::SdlBackend {

// The one renderer of a window: waiting for the monitor's refresh in full
// screen, and SDL's software renderer where the only OpenGL is drawn by the
// processor. Null on failure (SDL_GetError tells why).
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, bool fullScreen);

class SdlWindow final : public Window {
public:
    SdlWindow(SDL_Window* window, const WindowSettings& settings);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    WindowHandle Handle() const override { return mHandle; }
    bool IsHeadless() const override { return mHeadless; }
    bool IsFullScreen() const override { return mSettings.fullScreen; }
    int ClientWidth() const override { return mSettings.clientWidth; }
    int ClientHeight() const override { return mSettings.clientHeight; }
    FrameBorders GetFrameBorders() const override;
    void GetClientPosition(int& x, int& y) const override;
    void MoveClientTo(int x, int y) override;
    void Show(bool activate) override;
    void Hide() override;
    void SetTitle(const std::string& title) override;
    void Minimize() override;
    void Restore() override;
    void BringToFront() override;
    bool IsMinimized() const override;
    bool IsVisible() const override;
    bool HasInputFocus() const override;
    IntRect PresentationRect() const override;
    bool IsPointerInside() const override;
    bool GetPointerPosition(int& x, int& y) const override;
    void SetMouseCapture(bool capture) override;
    void PlaceTextInput(int x, int y) override;
    void SetTimer(uint32_t id, uint32_t intervalMs) override;
    void KillTimer(uint32_t id) override;
    bool Present(const uint32_t* pixels, int pitchPixels) override;
    bool ReadBack(std::vector<uint32_t>& pixels, int& width, int& height) override;
    bool ReadFromServer(std::vector<uint32_t>& pixels, int& width, int& height) override;

    bool IsHelperWindow() const { return mSettings.hidden; }
    SDL_Window* Native() const { return mWindow; }
    // Maps a position in window coordinates into the logical client area.
    void MapToClient(int& x, int& y) const;
    // The id of a timer due at the given tick, restarting its interval; false
    // when none is due.
    bool TakeDueTimer(uint32_t now, uint32_t& id);

private:
    struct TimerState {
        uint32_t interval = 0;
        uint32_t start = 0;
    };

    bool EnsureRenderer();
    void DrawPicture();
    // Once the window manager has framed and placed a newly shown window: its
    // frame is what the next window expects, and a client area that is not
    // where it was asked to stand is asked there once more.
    void SettleAtPlace();

    SDL_Window* mWindow = nullptr;
    WindowHandle mHandle = 0;
    WindowSettings mSettings;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mPicture = nullptr;
    std::map<uint32_t, TimerState> mTimers;
    // Where the client area was asked to stand before the window was shown,
    // until it has been shown there.
    bool mPlacePending = false;
    int mPlaceX = 0;
    int mPlaceY = 0;
    // The frame the window manager said, before the window showed, that it
    // would put round it.
    bool mExpectedFrameKnown = false;
    FrameBorders mExpectedFrame;
    // A full-screen window that no window manager frames or places: none runs
    // that could make it full screen.
    bool mBypassesWindowManager = false;
    // The window lives on an X server, which the window asks itself about
    // frames and places.
    bool mOnX11 = false;
    // The text-input rectangle handed to the system last: a field with the
    // focus places it every frame, the input method hears only changes.
    SDL_Rect mTextInputRect{-1, -1, 0, 0};
    // Headless drivers have no window manager to give the keyboard focus; a
    // window shown with activation takes it, as on a desktop with no other
    // program.
    bool mHeadless = false;
    bool mHeadlessFocus = false;
};

}  // namespace Lumo::Platform::SdlBackend
