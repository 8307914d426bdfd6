// A window with a button in each state, a label and static images, drawn on
// the memory road (a memory image, no display) by the widget manager, once in
// the default skin and once in a skin made of this test's own pictures, and
// compared with stored pictures made by this code (FENWOLD_UPDATE_GOLDEN=1
// rewrites them). Text comes from the system fonts fontconfig picks, so a few
// antialiased pixels may differ where another FreeType is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/DDImage.h"
#include "render/Graphics.h"
#include "render/SysFont.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/BaseWindow.h"
#include "widgets/gui/Button.h"
#include "widgets/gui/ControlImage.h"
#include "widgets/gui/ControlRenderer.h"
#include "widgets/gui/DefaultGUIResourceSet.h"
#include "widgets/gui/GUIResourceSet.h"
#include "widgets/gui/Label.h"
#include "widgets/gui/StaticImage.h"

using namespace Lumo;
using namespace Lumo::GUI;

namespace {

// The size of the memory canvas, and of every stored picture compared with it.
constexpr int kGuiWidth = 400;
constexpr int kGuiHeight = 240;

// Builds a width by height picture from fill(x, y), which returns one 0xAARRGGBB pixel. The pixels
// are laid out row by row and given to a DDImage through SetBits.
template <typename Fill>
std::unique_ptr<DDImage> MakeGuiPicture(int width, int height, Fill fill) {
    auto image = std::make_unique<DDImage>(nullptr);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y) * width + x] = fill(x, y);
        }
    }
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

// Packs opaque alpha 0xFF with the three channels into 0xAARRGGBB. Each channel must stay below
// 256, as every gradient in this file does; the highest is 60 + 89 * 2 = 238.
uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

// A rounded end piece: opaque inside a quarter circle of the given radius.
std::unique_ptr<DDImage> MakeEnd(int radius, uint32_t rgb, bool left) {
    // The piece is radius wide and 2 * radius high. dx and dy count from 1 outwards from the
    // circle's centre, on the inner edge at mid-height. For radius 12 on the left, pixel (0, 0)
    // has dx = dy = 12, and 288 > 144 makes it transparent. Pixel (11, 11) has dx = dy = 1 and
    // stays opaque.
    return MakeGuiPicture(radius, 2 * radius, [=](int x, int y) -> uint32_t {
        const int dx = left ? radius - x : x + 1;
        const int dy = y < radius ? radius - y : y - radius + 1;
        const bool corner = dx * dx + dy * dy > radius * radius && dy > 0;
        return corner ? 0u : rgb;
    });
}

// The pictures of the test's own skin.
struct OwnPictures {
    // Ends of radius 12 are 12 by 24, matching the 24-pixel height of the 4-wide middle strip.
    std::unique_ptr<DDImage> upLeft = MakeEnd(12, Rgb(40, 110, 200), true);
    std::unique_ptr<DDImage> upMiddle =
        MakeGuiPicture(4, 24, [](int, int y) { return Rgb(40, 110 + y * 3, 200); });
    std::unique_ptr<DDImage> upRight = MakeEnd(12, Rgb(40, 110, 200), false);
    std::unique_ptr<DDImage> hover =
        MakeGuiPicture(16, 24, [](int x, int y) { return Rgb(230, 160 + y * 2, 40 + x * 4); });
    std::unique_ptr<DDImage> checker = MakeGuiPicture(8, 8, [](int x, int y) {
        return ((x / 4 + y / 4) % 2) != 0 ? Rgb(200, 40, 60) : Rgb(150, 20, 40);
    });
    std::unique_ptr<DDImage> disabled =
        MakeGuiPicture(8, 8, [](int, int) { return Rgb(150, 150, 150); });
    std::unique_ptr<DDImage> panel = MakeGuiPicture(12, 12, [](int x, int y) {
        return (x + y) % 12 == 0 ? Rgb(200, 210, 170) : Rgb(230, 235, 205);
    });
};

// A skin of the test's pictures: three-part rounded buttons, a gradient hover,
// a tiled checker for pressed, a flat grey for disabled.
class OwnPictureSet : public GUIResourceSet {
public:
    // Keeps a reference only: the pictures belong to OwnPictures, and the control images made in
    // Load point at them.
    explicit OwnPictureSet(OwnPictures& pictures) : mPictures(pictures) {}
    void Load() override {
        if (IsLoaded()) {
            return;
        }
        // The up image is three-part, its 4-wide middle tiled across in mode 1 and its rounded
        // ends stretched. The hover gradient goes to mButtonDownImage stretched, the checker to
        // mButtonOverImage tiled in mode 0, and the grey to mButtonDisabledImage stretched.
        mDefaultFont = new SysFont("DejaVu Sans", 9, true);
        auto* up = new HorControlImage();
        up->mImage = mPictures.upMiddle.get();
        up->mStretch = false;
        up->mTileMode = 1;
        up->mEnds.mLeftImage = mPictures.upLeft.get();
        up->mEnds.mRightImage = mPictures.upRight.get();
        up->mEnds.mStretch = true;
        mButtonUpImage = up;
        mButtonDownImage = new ControlImage(mPictures.hover.get(), true);
        mButtonOverImage = new ControlImage(mPictures.checker.get(), false, 0);
        mButtonDisabledImage = new ControlImage(mPictures.disabled.get(), true);
        mLoaded = true;
    }
    void Unload() override {
        // mLoaded is cleared after the base Unload, so a later Load runs again and rebuilds the
        // font and images.
        GUIResourceSet::Unload();
        mLoaded = false;
    }

private:
    OwnPictures& mPictures;
};

// A window that paints its background through an image renderer, or with a
// flat colour when it has no background image.
class PanelWindow : public BaseWindow {
public:
    void Draw(Graphics& g) override {
        // The background is drawn after BaseWindow::Draw. A grey 2-pixel border covers the whole
        // window, a light fill goes inside it, then the renderer draws over the same inner
        // rectangle.
        BaseWindow::Draw(g);
        g.SetColor(Color(120, 120, 130));
        g.FillRect(0, 0, mWidth, mHeight);
        g.SetColor(Color(236, 236, 240));
        g.FillRect(2, 2, mWidth - 4, mHeight - 4);
        mBackground.SetRect(Rect(2, 2, mWidth - 4, mHeight - 4));
        // The renderer borrows the graphics only for this call. It is reset to null afterwards, so
        // no pointer to the caller's Graphics outlives Draw.
        mBackground.mGraphics = &g;
        g.SetColor(Color::White);
        mBackground.DrawBackground();
        mBackground.mGraphics = nullptr;
    }
    BaseImageRenderer<AbstractControlImage> mBackground;
};

std::string GoldenPath(const char* name) {
    // FENWOLD_TEST_DATA picks the data root. Without it the path is relative to the working
    // directory, under tests/fixtures.
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root != nullptr ? root : "tests/fixtures") + "/widgets/" + name;
}

// The pressed text colour is the skin's choice: it has to read on the skin's
// pressed picture.
std::vector<uint32_t> DrawScene(Image* staticPicture, AbstractControlImage* background,
                                const Color& pressedText) {
    DDImage canvas(nullptr);
    // A dark backdrop fills the whole 400 by 240 canvas, so every pixel has a known value before
    // the manager draws.
    const std::vector<uint32_t> backdrop(static_cast<size_t>(kGuiWidth) * kGuiHeight, Rgb(40, 60, 70));
    canvas.SetBits(backdrop.data(), kGuiWidth, kGuiHeight, true);

    WidgetManager manager(nullptr);
    // The input mapping is one to one over the canvas, and mImage makes the manager draw into the
    // memory canvas.
    manager.SetInputMapping(0, 0, kGuiWidth, kGuiHeight, 0, 0, kGuiWidth, kGuiHeight);
    manager.mImage = &canvas;
    auto* window = new PanelWindow();
    window->mBackground.mImage = background;
    window->Resize(10, 10, 380, 220);
    const wchar_t* names[] = {L"Normal", L"Hover", L"Pressed", L"Disabled"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new Button(names[i]);
        button->mTextColors[BaseButton::NORMAL] = Color(0, 0, 0);
        button->mTextColors[BaseButton::HOVER] = Color(20, 40, 200);
        button->mTextColors[BaseButton::PRESSED] = pressedText;
        button->mTextColors[BaseButton::DISABLED] = Color(110, 110, 110);
        // Buttons are 80 wide at x 20, 108, 196 and 284 inside the window. The second is put in
        // hover, the third hovered and then pressed, and the fourth disabled, while the first
        // stays normal.
        button->Resize(20 + i * 88, 20, 80, 30);
        window->AddChild(button);
        if (i == 1 || i == 2) {
            button->MouseEnter();
        }
        if (i == 2) {
            button->MouseDownButton(5, 5, 0, 1);
        }
        if (i == 3) {
            button->SetEnabled(false);
        }
    }
    auto* label = new Label(L"A label in the skin's default font");
    // The label keeps its text-fitted size and is only moved. The plain StaticImage takes its
    // picture's 90 by 60 size, while the boxed one is resized to 150 by 90.
    label->Move(20, 70);
    window->AddChild(label);
    auto* image = new StaticImage(staticPicture);
    image->Move(20, 100);
    window->AddChild(image);
    auto* boxed = new StaticImage(staticPicture);
    boxed->mBoxed = true;
    boxed->Resize(120, 100, 150, 90);
    window->AddChild(boxed);
    manager.AddChild(window);
    // RedrawDirty has to report a redraw. The window is deleted before the manager goes out of
    // scope, and the canvas keeps the drawn frame.
    EXPECT_TRUE(manager.RedrawDirty());
    delete window;

    const uint32_t* pixels = canvas.AccessPixels();
    return std::vector<uint32_t>(pixels, pixels + kGuiWidth * kGuiHeight);
}

void CompareWithGolden(const std::vector<uint32_t>& pixels, const char* name) {
    const std::string path = GoldenPath(name);
    // When FENWOLD_UPDATE_GOLDEN is set, the scene is first saved as the golden PNG with alpha
    // forced opaque, then compared like any other run.
    if (std::getenv("FENWOLD_UPDATE_GOLDEN") != nullptr) {
        ImageLib::Image out;
        ASSERT_TRUE(out.Allocate(kGuiWidth, kGuiHeight));
        for (size_t i = 0; i < pixels.size(); ++i) {
            out.GetPixels()[i] = pixels[i] | 0xFF000000u;
        }
        ASSERT_TRUE(ImageLib::SavePng(path, out));
    }
    std::unique_ptr<ImageLib::Image> golden = ImageLib::LoadPicture(path, false);
    ASSERT_NE(golden, nullptr) << path;
    ASSERT_EQ(golden->GetWidth(), kGuiWidth);
    ASSERT_EQ(golden->GetHeight(), kGuiHeight);
    int offPixels = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Each pixel's difference is the largest over its three colour bytes, with alpha ignored.
        // A pixel counts as off above 2, and at most 400 * 240 / 200 = 480 off pixels pass.
        int diff = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            diff = std::max(diff,
                            std::abs(static_cast<int>((pixels[i] >> shift) & 0xFF) -
                                     static_cast<int>((golden->GetPixels()[i] >> shift) & 0xFF)));
        }
        offPixels += diff > 2 ? 1 : 0;
    }
    EXPECT_LE(offPixels, kGuiWidth * kGuiHeight / 200) << name;
}

std::unique_ptr<DDImage> MakeStaticPicture() {
    // A 90 by 60 picture: a flat yellow 30 by 20 centre (x 30 to 59, y 20 to 39) inside a gradient
    // frame.
    return MakeGuiPicture(90, 60, [](int x, int y) -> uint32_t {
        const bool frame = x < 30 || x >= 60 || y < 20 || y >= 40;
        return frame ? Rgb(60 + x * 2, 140, 90 + y * 2) : Rgb(250, 220, 90);
    });
}

TEST(GuiGoldenTest, DefaultSkinDrawsTextsWithoutPictures) {
    // A fresh default set is installed in the process-wide manager, so this scene does not depend
    // on the set an earlier test left behind.
    GUIResourceManager::GetInstance().SetResourceSet(new DefaultGUIResourceSet());
    auto picture = MakeStaticPicture();
    CompareWithGolden(DrawScene(picture.get(), nullptr, Color(200, 20, 20)),
                      "gui_default_skin.png");
}

TEST(GuiGoldenTest, OwnPictureSkinDrawsEveryButtonState) {
    OwnPictures pictures;
    GUIResourceManager::GetInstance().SetResourceSet(new OwnPictureSet(pictures));
    auto picture = MakeStaticPicture();
    // The panel picture is tiled in mode 0 as the window's background image.
    ControlImage panel(pictures.panel.get(), false, 0);
    CompareWithGolden(DrawScene(picture.get(), &panel, Color(255, 240, 200)), "gui_own_skin.png");
    // The set's pictures die with this test: leave the default skin behind.
    GUIResourceManager::GetInstance().SetResourceSet(new DefaultGUIResourceSet());
}

}  // namespace
