// A dialog holding one of each stock widget, drawn by the widget manager into
// a memory image (no display), compared with a picture made by this code
// (FENWOLD_UPDATE_GOLDEN=1 rewrites it). The widgets show their looks: a
// selected list line, a slider half way, a checked box, an edit field with a
// selection and the focus, the dialog's drawn frame and its two buttons.
// Text comes from the system's DejaVu Sans through FreeType; everything else is
// exact integer drawing, so the picture must match to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "StockWidgetSupport.h"
#include "render/DDImage.h"
#include "render/MemoryImage.h"
#include "render/SysFont.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"
#include "widgets/Checkbox.h"
#include "widgets/Dialog.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/Slider.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A test-data root taken from the environment wins over the relative tests/fixtures, which is
// resolved against the working directory.
std::string GoldenPath() {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/widgets/stock_widgets.png";
}

// Fills a width x height buffer row by row with fill(x, y), so pixel (x, y) sits at index y *
// width + x, then hands the buffer to a new memory image.
template <typename Fill>
std::unique_ptr<Lumo::MemoryImage> MakePicture(int width, int height, Fill fill) {
    auto image = std::make_unique<Lumo::MemoryImage>();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y) * width + x] = fill(x, y);
        }
    }
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

// The catalog's pictures, drawn from simple recipes: a groove with rounded
// ends, a round-topped thumb, and two boxes, the checked one with a tick.
struct StockPictures {
    // The four corner pixels are 0 and the rest of the border is one fixed colour. Each inner row
    // is a grey step: row 3 gives 90 + 30 = 120 in each of the three low bytes through the
    // 0x010101 multiply, with the top byte set.
    std::unique_ptr<Lumo::MemoryImage> track = MakePicture(30, 8, [](int x, int y) -> uint32_t {
        const bool corner = (x == 0 || x == 29) && (y == 0 || y == 7);
        if (corner) {
            return 0u;
        }
        const bool edge = y == 0 || y == 7 || x == 0 || x == 29;
        return edge ? 0xFF303030u : 0xFF000000u | static_cast<uint32_t>(90 + y * 10) * 0x010101u;
    });
    std::unique_ptr<Lumo::MemoryImage> thumb = MakePicture(14, 22, [](int x, int y) -> uint32_t {
        // dx and the matching y term are doubled distances from a point 6.5 across and 6.5 down,
        // which keeps the sums whole. In the top 7 rows, a pixel whose squared distance exceeds
        // 169 + 8 is 0: pixel (0, 0) gives 169 + 169 = 338 and is cut, while (6, 0) gives 1 + 169
        // = 170 and is kept.
        const int dx = 2 * x - 13;
        const bool rounded = y < 7 && dx * dx + (2 * y - 13) * (2 * y - 13) > 13 * 13 + 8;
        if (rounded) {
            return 0u;
        }
        const bool edge = x == 0 || x == 13 || y == 21;
        return edge ? 0xFF604000u : 0xFFE0A020u;
    });
    // MakeBox is a static member declared below; default member initialisers may call it because
    // they are treated as if they came after the whole class.
    std::unique_ptr<Lumo::MemoryImage> unchecked = MakeBox(false);
    std::unique_ptr<Lumo::MemoryImage> checked = MakeBox(true);

    // A 2-pixel border with all bits set surrounds a 16 x 16 inside. The tick is two diagonal
    // bands three pixels wide: (6, 11) has y - x = 5 and (10, 11) has x + y = 21, so both lie on
    // it.
    static std::unique_ptr<Lumo::MemoryImage> MakeBox(bool tick) {
        return MakePicture(20, 20, [tick](int x, int y) -> uint32_t {
            if (x < 2 || y < 2 || x > 17 || y > 17) {
                return 0xFFFFFFFFu;
            }
            // The tick: down from (5, 10) to (8, 14), then up to (15, 5).
            const bool onTick = tick && ((x >= 5 && x <= 8 && y - x >= 4 && y - x <= 6) ||
                                         (x >= 8 && x <= 15 && x + y >= 20 && x + y <= 22));
            return onTick ? 0xFF20C020u : 0xFF202840u;
        });
    }
};

std::vector<uint32_t> LoadGolden(const std::vector<uint32_t>& pixels) {
    const std::string path = GoldenPath();
    // With the update variable set, the drawn pixels are saved as the new picture with the top
    // byte forced to all ones. The file is then read back as in any run, so the comparison also
    // checks what was written.
    if (std::getenv("FENWOLD_UPDATE_GOLDEN") != nullptr) {
        ImageLib::Image out;
        EXPECT_TRUE(out.Allocate(kWidth, kHeight));
        for (size_t i = 0; i < pixels.size(); ++i) {
            out.GetPixels()[i] = pixels[i] | 0xFF000000u;
        }
        EXPECT_TRUE(ImageLib::SavePng(path, out));
    }
    std::unique_ptr<ImageLib::Image> golden = ImageLib::LoadPicture(path, false);
    // A missing or wrongly sized picture fails the test and returns an empty vector, and the
    // caller's size assertion then stops the test.
    if (golden == nullptr || golden->GetWidth() != kWidth || golden->GetHeight() != kHeight) {
        ADD_FAILURE() << "no " << kWidth << " x " << kHeight << " picture in " << path;
        return {};
    }
    return std::vector<uint32_t>(golden->GetPixels(), golden->GetPixels() + kWidth * kHeight);
}

// The stock resources scope is made before any stock widget, so the widgets built after it take
// these pictures and this list font. The pictures and fonts are declared first, so they outlive
// every widget that points at them.
TEST(StockWidgetsGoldenTest, ADialogOfStockWidgetsMatchesItsPicture) {
    StockPictures pictures;
    Lumo::SysFont font("DejaVu Sans", 10);
    Lumo::SysFont headerFont("DejaVu Sans", 14);
    Lumo::StockResources resources;
    resources.mTrack = pictures.track.get();
    resources.mThumb = pictures.thumb.get();
    resources.mChecked = pictures.checked.get();
    resources.mUnchecked = pictures.unchecked.get();
    resources.mListFont = &font;
    WidgetTest::StockResourcesScope scope(resources);

    // The canvas starts as one flat backdrop colour, so a pixel no widget touches still compares
    // exactly.
    Lumo::DDImage canvas(nullptr);
    const std::vector<uint32_t> backdrop(static_cast<size_t>(kWidth) * kHeight, 0xFF406080u);
    canvas.SetBits(backdrop.data(), kWidth, kHeight, true);
    WidgetTest::RecordingHost host;
    Lumo::WidgetManager manager(&host);
    manager.SetInputMapping(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
    manager.mImage = &canvas;

    Lumo::Dialog dialog(nullptr, nullptr, 1, false, L"Options", L"", L"", 2);
    dialog.SetHeaderFont(&headerFont);
    dialog.SetLinesFont(&font);
    dialog.SetButtonFont(&font);
    dialog.Resize(0, 0, kWidth, kHeight);

    Lumo::ListWidget list(nullptr);
    for (const wchar_t* name : {L"Alice", L"Bob", L"Carol", L"Dave", L"Eve", L"Frank"}) {
        list.AddLine(name, false);
    }
    list.SetSelectedIndex(1);
    list.Resize(36, 70, 150, 120);
    Lumo::Slider slider(nullptr);
    slider.Resize(210, 76, 150, 24);
    slider.SetValue(0.5);
    Lumo::Checkbox checkbox(2, nullptr);
    checkbox.Resize(210, 118, 20, 20);
    checkbox.SetChecked(true, false);
    Lumo::EditWidget edit(nullptr);
    edit.SetFont(&font, nullptr);
    edit.Resize(210, 160, 150, 24);
    edit.SetText(L"Fenwold", true);
    edit.mAnchor = 1;
    edit.mCursor = 4;

    // Children added later lie above earlier ones where they overlap.
    for (Lumo::Widget* widget : std::vector<Lumo::Widget*>{&list, &slider, &checkbox, &edit}) {
        dialog.AddChild(widget);
    }
    manager.AddChild(&dialog);
    manager.SetFocus(&edit);
    // Everything is new and dirty, so the first redraw must report that it drew something.
    ASSERT_TRUE(manager.RedrawDirty());

    const uint32_t* drawn = canvas.AccessPixels();
    const std::vector<uint32_t> pixels(drawn, drawn + kWidth * kHeight);
    const std::vector<uint32_t> golden = LoadGolden(pixels);
    ASSERT_EQ(golden.size(), pixels.size());
    // Only the low 24 bits are compared, so the top byte, which the saved picture forces on, never
    // counts. Counting the differences makes one failure report how many pixels differ.
    int differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        differing += (pixels[i] & 0xFFFFFFu) != (golden[i] & 0xFFFFFFu) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);

    // The dialog leaves the manager and the widgets leave the dialog before the locals are
    // destroyed in reverse order, so no widget is destroyed while still in the tree.
    manager.RemoveChild(&dialog);
    for (Lumo::Widget* widget : std::vector<Lumo::Widget*>{&list, &slider, &checkbox, &edit}) {
        dialog.RemoveChild(widget);
    }
}

}  // namespace
