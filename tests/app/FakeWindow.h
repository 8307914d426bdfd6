#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/Window.h"

namespace LumoTest {

// A main window that exists only in the test: its pointer is wherever the
// test puts it, so pointer rules can be checked without a desktop.
class FakeWindow : public Lumo::Platform::Window {
public:
    static constexpr Lumo::Platform::WindowHandle kHandle = 77;

    // Over the window: which window the system gives the pointer to (a held
    // button keeps it there) and where the pointer really lies.
    bool mHoldsPointer = false;
    bool mPointerInside = false;
    // Every place the text-input rectangle was given, in order.
    std::vector<Lumo::Platform::IntRect> mTextInputPlaces;
    // Shown and hidden as the program asks; a new window is hidden.
    bool mVisible = false;
    // On a headless video driver; a window of a real display has no
    // renderer here, so no display device can be made for it.
    bool mHeadless = true;

    Lumo::Platform::WindowHandle Handle() const override { return kHandle; }
    bool IsHeadless() const override { return mHeadless; }
    bool IsFullScreen() const override { return false; }
    int ClientWidth() const override { return 800; }
    int ClientHeight() const override { return 600; }
    Lumo::Platform::FrameBorders GetFrameBorders() const override { return {}; }
    void GetClientPosition(int& x, int& y) const override { x = y = 64; }
    void MoveClientTo(int, int) override {}
    void Show(bool) override { mVisible = true; }
    void Hide() override { mVisible = false; }
    void SetTitle(const std::string&) override {}
    void Minimize() override {}
    void Restore() override {}
    void BringToFront() override {}
    bool IsMinimized() const override { return false; }
    bool IsVisible() const override { return mVisible; }
    bool HasInputFocus() const override { return true; }
    Lumo::Platform::IntRect PresentationRect() const override { return {0, 0, 800, 600}; }
    bool IsPointerInside() const override { return mPointerInside; }
    bool GetPointerPosition(int& x, int& y) const override {
        x = y = 10;
        return mHoldsPointer;
    }
    void SetMouseCapture(bool) override {}
    void PlaceTextInput(int x, int y) override { mTextInputPlaces.push_back({x, y, 0, 0}); }
    void SetTimer(uint32_t, uint32_t) override {}
    void KillTimer(uint32_t) override {}
    bool Present(const uint32_t*, int) override { return true; }
    bool ReadBack(std::vector<uint32_t>&, int&, int&) override { return false; }
    bool ReadFromServer(std::vector<uint32_t>&, int&, int&) override { return false; }
};

}  // namespace LumoTest
