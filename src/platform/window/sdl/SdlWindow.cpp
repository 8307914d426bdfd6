#include "platform/window/sdl/SdlWindow.h"

#include <cstring>

#include "platform/system/Clock.h"
#include "platform/window/sdl/SdlVideo.h"
#include "platform/window/sdl/X11WindowManager.h"

namespace Lumo::Platform {

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
    if (settings.clientWidth <= 0 || settings.clientHeight <= 0) {
        if (error) {
            *error = "window size must be positive";
        }
        return nullptr;
    }
    if (!SdlBackend::AcquireVideo(error)) {
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    int x = settings.x;
    int y = settings.y;
    int width = settings.clientWidth;
    int height = settings.clientHeight;
    if (settings.fullScreen) {
        // Hidden until shown, so that it can still be kept from a window
        // manager that would frame it.
        flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        // Full screen is asked of the window manager; without one that can
        // grant it (a bare X server, a simple window manager, which then
        // leaves it alone) the window keeps the size and place it was made
        // with while SDL draws for the whole desktop, so it is made as large
        // as the desktop and at its corner in the first place.
        SDL_Rect desktop{};
        if (SDL_GetDisplayBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            x = desktop.x;
            y = desktop.y;
            width = desktop.w;
            height = desktop.h;
        } else {
            x = SDL_WINDOWPOS_UNDEFINED;
            y = SDL_WINDOWPOS_UNDEFINED;
        }
    } else if (settings.maximizeBox) {
        // A maximise box needs a resizable frame here; the minimum and maximum
        // sizes below keep the client area fixed until it is maximised.
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (settings.hidden) {
        flags = SDL_WINDOW_HIDDEN;
    }
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), x, y, width, height, flags);
    if (!window) {
        if (error) {
            *error = SDL_GetError();
        }
        SdlBackend::ReleaseVideo();
        return nullptr;
    }
    if (settings.maximizeBox && !settings.fullScreen) {
        SDL_SetWindowMinimumSize(window, settings.clientWidth, settings.clientHeight);
        SDL_SetWindowMaximumSize(window, settings.clientWidth, settings.clientHeight);
    }
    if (settings.owner != 0) {
        // Drivers without window managers refuse this; the dialog still works.
        if (SDL_Window* owner = SDL_GetWindowFromID(settings.owner)) {
            SDL_SetWindowModalFor(window, owner);
        }
    }
    auto made = std::make_unique<SdlBackend::SdlWindow>(window, settings);
    if (!settings.fullScreen && !settings.hidden) {
        made->MoveClientTo(settings.x, settings.y);
    }
    return made;
}

IntRect GetWorkArea() {
    SDL_Rect rect{};
    if (SDL_GetDisplayUsableBounds(0, &rect) != 0) {
        return GetDesktopBounds();
    }
    return {rect.x, rect.y, rect.w, rect.h};
}

IntRect GetDesktopBounds() {
    SDL_Rect rect{};
    if (SDL_GetDisplayBounds(0, &rect) != 0) {
        return {0, 0, 0, 0};
    }
    return {rect.x, rect.y, rect.w, rect.h};
}

std::string VideoDriverName() {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

}  // namespace Lumo::Platform

namespace Lumo::Platform::SdlBackend {

namespace {

// The frame the window manager gave the last window it framed: what a window
// not shown yet expects to get where the window manager does not say.
FrameBorders gLastFrame;

// How long a window waits at most for the window manager's answer to a
// question (its frame) or a request (a move). A window manager answers both
// at once; the bound only keeps one that never answers from holding the
// program.
constexpr uint32_t kWindowManagerAnswerMs = 1000;

// Whether the renderer's OpenGL is drawn by the processor (Mesa's llvmpipe,
// softpipe or swrast).
bool DrawsOpenGLInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetStringFn = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) {
        return false;
    }
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(text, software) != nullptr) {
            return true;
        }
    }
    return false;
}

// Whether the renderer SDL would pick is an OpenGL drawn by the processor.
// Asked once per process, on a hidden window of its own: a window that has
// carried an OpenGL renderer no longer shows the software renderer's picture.
bool OnlySoftwareOpenGL() {
    static const bool answer = [] {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) {
            return false;
        }
        SDL_Window* probe =
            SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!probe) {
            return false;
        }
        SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, 0);
        const bool software = renderer != nullptr && DrawsOpenGLInSoftware(renderer);
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        SDL_DestroyWindow(probe);
        return software;
    }();
    return answer;
}

int SoftwareRendererIndex() {
    for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && std::strcmp(info.name, "software") == 0) {
            return index;
        }
    }
    return -1;
}

}  // namespace

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, bool fullScreen) {
    // In full screen a present waits for the monitor's refresh, as a flip
    // does (SDL times the wait itself for a renderer that cannot); a window's
    // presents are paced by the frame loop.
    const Uint32 presentFlags = fullScreen ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Without a graphics card the processor draws either way; SDL's software
    // renderer straight into the window's own picture costs a fraction of a
    // software OpenGL, whose every present runs the whole GL pipeline on
    // several threads. The window's picture must then be the display
    // server's own, not a texture of yet another OpenGL renderer.
    if (OnlySoftwareOpenGL()) {
        const int software = SoftwareRendererIndex();
        if (software >= 0) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (SDL_Renderer* renderer = SDL_CreateRenderer(window, software, presentFlags)) {
                return renderer;
            }
        }
    }
    return SDL_CreateRenderer(window, -1, presentFlags);
}

SdlWindow::SdlWindow(SDL_Window* window, const WindowSettings& settings)
    : mWindow(window), mHandle(SDL_GetWindowID(window)), mSettings(settings) {
    const char* driver = SDL_GetCurrentVideoDriver();
    mHeadless =
        driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    mOnX11 = driver && std::strcmp(driver, "x11") == 0;
    if (settings.fullScreen && !mHeadless) {
        mBypassesWindowManager = KeepFromWindowManagerWithoutFullScreen(mWindow);
    }
    if (!settings.fullScreen && !settings.hidden && mOnX11) {
        // The client area stands where it is asked to, and the frame the
        // window will get is known before it shows where the window manager
        // tells it beforehand.
        KeepClientAreaWhereAsked(mWindow);
        mExpectedFrameKnown =
            AskFrameBeforeMapping(mWindow, mExpectedFrame, kWindowManagerAnswerMs);
    }
    RegisterWindow(this);
}

SdlWindow::~SdlWindow() {
    UnregisterWindow(this);
    if (mPicture) {
        SDL_DestroyTexture(mPicture);
    }
    if (mRenderer) {
        SDL_DestroyRenderer(mRenderer);
    }
    SDL_DestroyWindow(mWindow);
    ReleaseVideo();
}

FrameBorders SdlWindow::GetFrameBorders() const {
    if (mSettings.fullScreen || mHeadless) {
        return {};
    }
    if (!IsVisible()) {
        return mExpectedFrameKnown ? mExpectedFrame : gLastFrame;
    }
    FrameBorders frame;
    if (mOnX11) {
        // Read from the server: SDL learns of the frame only when the event
        // that tells it is pumped.
        return ReadFrame(mWindow, frame) ? frame : FrameBorders{};
    }
    if (SDL_GetWindowBordersSize(mWindow, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0) {
        return {};
    }
    return frame;
}

void SdlWindow::GetClientPosition(int& x, int& y) const {
    // The server's answer where there is one: SDL learns of a move only when
    // the event that tells it is pumped.
    if (!mOnX11 || !ReadClientPosition(mWindow, x, y)) {
        SDL_GetWindowPosition(mWindow, &x, &y);
    }
}

void SdlWindow::MoveClientTo(int x, int y) {
    if (!IsVisible()) {
        // Checked once the window shows.
        mPlacePending = true;
        mPlaceX = x;
        mPlaceY = y;
    }
    if (mOnX11) {
        // Asked of the server itself: SDL would take the frame it last heard
        // of off the place, where the window manager keeps the client area
        // where it is asked to stand.
        MoveClientArea(mWindow, x, y, kWindowManagerAnswerMs);
    } else {
        SDL_SetWindowPosition(mWindow, x, y);
    }
}

void SdlWindow::SettleAtPlace() {
    if (!mPlacePending || !IsVisible()) {
        return;
    }
    mPlacePending = false;
    gLastFrame = GetFrameBorders();
    // A window manager that places a new window by a rule of its own is
    // asked once more for the place, and its answer is taken.
    int x = 0;
    int y = 0;
    if (mOnX11 && ReadClientPosition(mWindow, x, y) && (x != mPlaceX || y != mPlaceY)) {
        MoveClientArea(mWindow, mPlaceX, mPlaceY, kWindowManagerAnswerMs);
    }
}

void SdlWindow::Show(bool activate) {
    SDL_ShowWindow(mWindow);
    SettleAtPlace();
    if (mBypassesWindowManager) {
        // No window manager hands the keyboard to a window it does not manage.
        SDL_SetWindowInputFocus(mWindow);
    }
    if (activate) {
        SDL_RaiseWindow(mWindow);
        if (mHeadless && !mHeadlessFocus) {
            mHeadlessFocus = true;
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = mHandle;
            event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            SDL_PushEvent(&event);
        }
    }
}

void SdlWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(mWindow, title.c_str());
}

void SdlWindow::Hide() {
    const bool wasShown = IsVisible();
    SDL_HideWindow(mWindow);
    mHeadlessFocus = false;
    // An owned window that goes away hands the keyboard back to its owner, as
    // a desktop does. Without a window manager nobody else would: the X server
    // leaves the keyboard on no window, and the owner hears no key again.
    if (wasShown && mSettings.owner != 0) {
        if (SDL_Window* owner = SDL_GetWindowFromID(mSettings.owner)) {
            if ((SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN) != 0) {
                SDL_SetWindowInputFocus(owner);
            }
        }
    }
}

void SdlWindow::Minimize() {
    SDL_MinimizeWindow(mWindow);
}

void SdlWindow::Restore() {
    SDL_RestoreWindow(mWindow);
}

void SdlWindow::BringToFront() {
    SDL_RaiseWindow(mWindow);
}

bool SdlWindow::IsMinimized() const {
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

bool SdlWindow::IsVisible() const {
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_SHOWN) != 0;
}

bool SdlWindow::HasInputFocus() const {
    if (mHeadless) {
        return mHeadlessFocus;
    }
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

IntRect SdlWindow::PresentationRect() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(mWindow, &width, &height);
    if (!mSettings.fullScreen) {
        return {0, 0, mSettings.clientWidth, mSettings.clientHeight};
    }
    return FitPresentation(width, height, mSettings.clientWidth, mSettings.clientHeight,
                           mSettings.stretch);
}

bool SdlWindow::IsPointerInside() const {
    if (SDL_GetMouseFocus() != mWindow) {
        return false;
    }
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    const IntRect area = PresentationRect();
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

bool SdlWindow::GetPointerPosition(int& x, int& y) const {
    // SDL keeps the pointer state the main thread's event pump last saw; reading
    // it touches no window-system connection, so other threads may ask.
    if (SDL_GetMouseFocus() != mWindow) {
        return false;
    }
    SDL_GetMouseState(&x, &y);
    MapToClient(x, y);
    return true;
}

void SdlWindow::SetMouseCapture(bool capture) {
    // Capturing needs the keyboard focus; without it the pointer simply stops
    // reporting outside the window, which is harmless.
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::PlaceTextInput(int x, int y) {
    MapLogicalToOutput(PresentationRect(), mSettings.clientWidth, mSettings.clientHeight, x, y);
    if (x == mTextInputRect.x && y == mTextInputRect.y) {
        return;
    }
    mTextInputRect = SDL_Rect{x, y, 0, 0};
    SDL_SetTextInputRect(&mTextInputRect);
}

void SdlWindow::MapToClient(int& x, int& y) const {
    MapOutputToLogical(PresentationRect(), mSettings.clientWidth, mSettings.clientHeight, x, y);
}

void SdlWindow::SetTimer(uint32_t id, uint32_t intervalMs) {
    mTimers[id] = TimerState{intervalMs, Platform::GetTickCount()};
}

void SdlWindow::KillTimer(uint32_t id) {
    mTimers.erase(id);
}

bool SdlWindow::TakeDueTimer(uint32_t now, uint32_t& id) {
    for (auto& [timerId, timer] : mTimers) {
        if (now - timer.start >= timer.interval) {
            timer.start = now;
            id = timerId;
            return true;
        }
    }
    return false;
}

bool SdlWindow::EnsureRenderer() {
    if (!mRenderer) {
        mRenderer = CreateWindowRenderer(mWindow, mSettings.fullScreen);
        if (!mRenderer) {
            return false;
        }
    }
    if (!mPicture) {
        mPicture =
            SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              mSettings.clientWidth, mSettings.clientHeight);
        if (!mPicture) {
            return false;
        }
        SDL_SetTextureBlendMode(mPicture, SDL_BLENDMODE_NONE);
        // Until the first picture arrives the window shows black.
        std::vector<uint32_t> black(
            static_cast<size_t>(mSettings.clientWidth) * mSettings.clientHeight, 0xFF000000u);
        SDL_UpdateTexture(mPicture, nullptr, black.data(),
                          mSettings.clientWidth * static_cast<int>(sizeof(uint32_t)));
    }
    return true;
}

void SdlWindow::DrawPicture() {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(mRenderer, &outputWidth, &outputHeight);
    const IntRect target = mSettings.fullScreen
                               ? FitPresentation(outputWidth, outputHeight, mSettings.clientWidth,
                                                 mSettings.clientHeight, mSettings.stretch)
                               : IntRect{0, 0, outputWidth, outputHeight};
    // Only the borders around a fitted picture need the black; a picture that
    // covers the whole output is copied over it as it is.
    const bool coversOutput = target.x <= 0 && target.y <= 0 &&
                              target.x + target.width >= outputWidth &&
                              target.y + target.height >= outputHeight;
    if (!coversOutput) {
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
    }
    const SDL_Rect destination{target.x, target.y, target.width, target.height};
    SDL_RenderCopy(mRenderer, mPicture, nullptr, &destination);
}

bool SdlWindow::Present(const uint32_t* pixels, int pitchPixels) {
    if (!EnsureRenderer()) {
        return false;
    }
    if (pixels) {
        if (pitchPixels < mSettings.clientWidth ||
            SDL_UpdateTexture(mPicture, nullptr, pixels,
                              pitchPixels * static_cast<int>(sizeof(uint32_t))) != 0) {
            return false;
        }
    } else {
        std::vector<uint32_t> black(
            static_cast<size_t>(mSettings.clientWidth) * mSettings.clientHeight, 0xFF000000u);
        SDL_UpdateTexture(mPicture, nullptr, black.data(),
                          mSettings.clientWidth * static_cast<int>(sizeof(uint32_t)));
    }
    DrawPicture();
    SDL_RenderPresent(mRenderer);
    return true;
}

bool SdlWindow::ReadBack(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!EnsureRenderer()) {
        return false;
    }
    DrawPicture();
    if (SDL_GetRendererOutputSize(mRenderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        return false;
    }
    pixels.assign(static_cast<size_t>(width) * height, 0);
    return SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                width * static_cast<int>(sizeof(uint32_t))) == 0;
}

}  // namespace Lumo::Platform::SdlBackend
