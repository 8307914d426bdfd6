// The developer keys (offered every key-down once Ctrl+Alt+D has switched
// them on), the screenshot, the image dump, the video statistics and the
// diagnostic overlays they switch on.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/AppClock.h"
#include "widgets/InputTarget.h"
#include "app/LumoAppBase.h"
#include "core/PathUtils.h"
#include "core/Profiler.h"
#include "app/ScreenshotNumbering.h"
#include "core/TextUtils.h"
#include "app/TunableValues.h"
#include "assets/SoundManager.h"
#include "platform/files/AtomicFile.h"
#include "platform/window/VirtualKeys.h"
#include "render/D3DInterface.h"
#include "render/D3DTester.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"
#include "render/SysFont.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

namespace VK = Platform::VirtualKey;

// Side of the square thumbnails in pixels; the dump page also uses it as the WIDTH and HEIGHT of
// each thumbnail link.
constexpr int kThumbSize = 64;
// Width in pixels of both overlay images; their height comes from the overlay font.
constexpr int kOverlayWidth = 50;
// Creating the dump folder again right after deleting it may fail for a
// moment; it is retried this often, 100 ms apart.
constexpr int kDumpFolderAttempts = 50;

// What one image holds in memory, by form.
struct ImageMemory {
    // Points at an entry of mMemoryImageSet; nothing here deletes it.
    MemoryImage* mImage = nullptr;
    int64_t mBits = 0;
    int64_t mPalette = 0;
    int64_t mSurface = 0;
    int64_t mTexture = 0;
    int64_t mNative = 0;
    int64_t mRLAlpha = 0;
    int64_t mRLAdditive = 0;
    const char* mTextureFormat = "";
    // Sum of every byte count, used to sort the dump and to fill its size column and totals.
    int64_t Total() const {
        return mBits + mPalette + mSurface + mTexture + mNative + mRLAlpha + mRLAdditive;
    }
};

// Maps a texture format code to the name shown in the dump and the video stats; any other code
// gives an empty name.
const char* TextureFormatName(int code) {
    switch (code) {
        case D3DFMT_CODE_A8R8G8B8:
            return "A8R8G8B8";
        case D3DFMT_CODE_A4R4G4B4:
            return "A4R4G4B4";
        case D3DFMT_CODE_R5G6B5:
            return "R5G6B5";
        case D3DFMT_CODE_PALETTE8:
            return "Palette8";
        default:
            return "";
    }
}

// Estimates bytes per form from width times height: 4 per pixel for 32-bit buffers, 1 per pixel
// for the run-length forms. For example, a 100 x 50 image with mBits set counts 20,000 bytes
// there. Forms whose data pointer is null stay 0.
ImageMemory MeasureImage(MemoryImage* image) {
    ImageMemory memory;
    memory.mImage = image;
    const int64_t pixels = int64_t{image->mWidth} * image->mHeight;
    if (image->mBits != nullptr) {
        memory.mBits = 4 * pixels;
    }
    if (auto* surfaceImage = dynamic_cast<DDImage*>(image);
        surfaceImage != nullptr && surfaceImage->PeekSurface() != nullptr) {
        memory.mSurface = 4 * pixels;
    }
    if (image->mColorIndices != nullptr) {
        // The indices count one byte per pixel, plus a fixed 1024 bytes.
        memory.mPalette = pixels + 1024;
    }
    if (image->mNativeAlphaData != nullptr) {
        // With a colour table the native form counts a flat 1024 bytes, otherwise 4 per pixel.
        memory.mNative = image->mColorTable != nullptr ? 1024 : 4 * pixels;
    }
    if (image->mRLAlphaData != nullptr) {
        memory.mRLAlpha = pixels;
    }
    if (image->mRLAdditiveData != nullptr) {
        memory.mRLAdditive = pixels;
    }
    // The texture bytes and format are read from the attached texture data, not worked out from
    // the size.
    if (const auto* data = static_cast<const TextureData*>(image->mD3DData)) {
        memory.mTexture = data->textureMemory;
        memory.mTextureFormat = TextureFormatName(data->format);
    }
    return memory;
}

// GroupThousands takes an int, so values above INT32_MAX are shown as INT32_MAX.
std::string Grouped(int64_t value) {
    return NarrowText(GroupThousands(static_cast<int>(std::min<int64_t>(value, INT32_MAX))));
}

// An empty form still gets a blank cell, so every row has the same columns as the header-less
// table expects.
std::string SizeCell(const char* label, int64_t size) {
    return size > 0 ? std::string("<TD>") + label + "<BR>" + Grouped(size) + "</TD>"
                    : "<TD>&nbsp;</TD>";
}

std::string FlagCell(const char* label, bool on) {
    return std::string("<TD>") + (on ? label : "&nbsp;") + "</TD>";
}

// A copy of the picture in memory, opaque where the display dropped alpha.
std::unique_ptr<ImageLib::Image> CopyPicture(MemoryImage* image) {
    // Empty images give no picture, so MakeThumbnail never gets a zero width or height.
    if (image->mWidth <= 0 || image->mHeight <= 0) {
        return nullptr;
    }
    const uint32_t* pixels = image->AccessPixels();
    auto picture = std::make_unique<ImageLib::Image>();
    if (pixels == nullptr || !picture->Allocate(image->mWidth, image->mHeight)) {
        return nullptr;
    }
    // Copies width times height 32-bit pixels, row after row.
    std::copy(pixels, pixels + static_cast<size_t>(image->mWidth) * image->mHeight,
              picture->GetPixels());
    return picture;
}

// The 64 x 64 thumbnail: for each target pixel the source pixel at
// floor((x + 0.5) x width / 64), floor((y + 0.5) x height / 64).
std::unique_ptr<ImageLib::Image> MakeThumbnail(const ImageLib::Image& picture) {
    auto thumb = std::make_unique<ImageLib::Image>();
    if (!thumb->Allocate(kThumbSize, kThumbSize)) {
        return nullptr;
    }
    for (int y = 0; y < kThumbSize; ++y) {
        // The +0.5 samples the centre of each target cell; with a height of 100, row 0 reads
        // source row floor(0.78) = 0 and row 63 reads floor(99.22) = 99, so the index stays in
        // range.
        const int sy = static_cast<int>(std::floor((y + 0.5) * picture.GetHeight() / kThumbSize));
        for (int x = 0; x < kThumbSize; ++x) {
            const int sx =
                static_cast<int>(std::floor((x + 0.5) * picture.GetWidth() / kThumbSize));
            thumb->GetPixels()[y * kThumbSize + x] =
                picture.GetPixels()[static_cast<size_t>(sy) * picture.GetWidth() + sx];
        }
    }
    return thumb;
}

}  // namespace

// F8, F10 and F11 return true once handled; F2, F3, Alt+R and every other key return false.
bool LumoAppBase::HandleDebugKey(int key) {
    const bool shift = mInputTarget != nullptr && mInputTarget->IsKeyDown(VK::Shift);
    const bool control = mInputTarget != nullptr && mInputTarget->IsKeyDown(VK::Control);
    const bool alt = mInputTarget != nullptr && mInputTarget->IsKeyDown(VK::Menu);
    switch (key) {
        case VK::F1 + 1:  // F2
            // The update timer is reset both when profiling starts and after the report box
            // closes, so time spent there is not caught up.
            if (!Profiler::IsActive()) {
                ResetUpdateTimer();
                Profiler::Start();
            } else {
                Profiler::Stop();
                ShowMessageBox(Profiler::GetReport(), "Perf Results", 0);
                ResetUpdateTimer();
            }
            return false;
        case VK::F1 + 2:  // F3
            // Shift+F3 turns the overlay on and cycles its kind 0, 1, 0; plain F3 only toggles it.
            if (shift) {
                mShowOverlay = true;
                mOverlayKind = (mOverlayKind + 1) % 2;
            } else {
                mShowOverlay = !mShowOverlay;
            }
            // The widget tree is invalidated so the screen is drawn again with or without the
            // overlay.
            mWidgetManager->InvalidateTree();
            if (mShowOverlay) {
                // Makes the next RefreshOverlays show FPS 0 and start counting afresh.
                mResetFrameRate = true;
            }
            return false;
        case VK::F1 + 7:  // F8
            if (shift) {
                Switch3D(!Is3DEnabled(), true);
                ShowMessageBox(FormatString("3D-Mode: %s", Is3DEnabled() ? "ON" : "OFF"),
                               "Mode Switch", 0);
            } else {
                ShowVideoStats();
            }
            return true;
        case VK::F10:
            if (control) {
                // Any scale other than 0.25 goes to 0.25, so Ctrl+F10 from 1.5 lands on 0.25, not
                // 1.0.
                mTimeScale = mTimeScale == 0.25 ? 1.0 : 0.25;
            } else if (shift) {
                // Shift+F10 leaves single-step mode and resets the timer; plain F10 sets
                // single-step mode to 1.
                mSingleStepMode = 0;
                ResetUpdateTimer();
            } else {
                mSingleStepMode = 1;
            }
            return true;
        case VK::F1 + 10:  // F11
            if (shift) {
                DumpImageList();
            } else {
                SaveScreenshot();
            }
            return true;
        case 'R':
            if (alt && !ReparseModValues() && mInputTarget != nullptr) {
                // The boxes took the key-ups of the held keys.
                mInputTarget->ClearKeyDownTable();
            }
            return false;
        default:
            return false;
    }
}

std::string LumoAppBase::SaveScreenshot() {
    // Every failure path returns an empty string; a saved screenshot returns its path.
    if (mDDInterface == nullptr || mDDInterface->GetScreenDDImage() == nullptr) {
        return std::string();
    }
    std::vector<uint32_t> pixels;
    const int width = mDDInterface->mWidth;
    const int height = mDDInterface->mHeight;
    auto picture = std::make_unique<ImageLib::Image>();
    // The read buffer must cover width times height pixels before the copy below indexes it.
    if (!mDDInterface->ReadScreen(pixels) || !picture->Allocate(width, height) ||
        pixels.size() < static_cast<size_t>(width) * height) {
        return std::string();
    }
    // The screen has no transparency: every pixel is written opaque.
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        picture->GetPixels()[i] = pixels[i] | 0xFF000000u;
    }
    const std::string folder = UserDataFolder() + "_screenshots";
    MakeDirectoryPath(folder);
    // The folder path ends in a slash before NextScreenshotPath picks the file name in it.
    const std::string path = NextScreenshotPath(folder + "/");
    const bool saved = ImageLib::SavePng(path, *picture);
    // Reset after the file is written, so the time spent saving is not caught up.
    ResetUpdateTimer();
    return saved ? path : std::string();
}

std::string LumoAppBase::DumpImageList() {
    const std::filesystem::path folder(UserDataFolder() + "_dump");
    std::error_code error;
    // The error_code forms keep filesystem failures from throwing; only the final is_directory
    // check decides whether the dump goes on.
    std::filesystem::remove_all(folder, error);
    for (int attempt = 0; attempt < kDumpFolderAttempts; ++attempt) {
        std::filesystem::create_directories(folder, error);
        if (std::filesystem::is_directory(folder, error)) {
            break;
        }
        mClock->Sleep(100);
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return std::string();
    }

    std::vector<ImageMemory> images;
    std::vector<std::unique_ptr<ImageLib::Image>> pictures;
    {
        // The lock is held only while the set is measured, sorted and its pixels copied; building
        // the page and writing files happen after it is released.
        ScopedLock lock(mDisplayLock);
        for (MemoryImage* image : mMemoryImageSet) {
            images.push_back(MeasureImage(image));
        }
        // Largest total first; stable_sort keeps images of equal size in set order. pictures[n] is
        // copied after sorting, so it matches images[n].
        std::stable_sort(
            images.begin(), images.end(),
            [](const ImageMemory& a, const ImageMemory& b) { return a.Total() > b.Total(); });
        for (const ImageMemory& memory : images) {
            pictures.push_back(CopyPicture(memory.mImage));
        }
    }

    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    std::string html = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>";
    // asctime uses a static buffer, read at once here; a null localtime result leaves the heading
    // empty.
    html += local != nullptr ? std::asctime(local) : "";
    html += "</B></FONT><BR>";
    ImageMemory sums;
    int64_t total = 0;
    std::string rows;
    for (size_t n = 0; n < images.size(); ++n) {
        const ImageMemory& m = images[n];
        const MemoryImage* image = m.mImage;
        // The same index n names the row's links and the files written later, so each row links to
        // its own image and thumbnail.
        const std::string img = FormatString("img%04d.png", static_cast<int>(n));
        const std::string thumb = FormatString("thumb%04d.jpg", static_cast<int>(n));
        rows += "<TR>";
        rows += "<TD><A HREF=" + img + "><IMG SRC=" + thumb +
                FormatString(" WIDTH=%d HEIGHT=%d", kThumbSize, kThumbSize) + "></A></TD>";
        rows += "<TD ALIGN=RIGHT>" + FormatString("%d x %d<BR>", image->mWidth, image->mHeight) +
                Grouped(m.Total()) + " bytes</TD>";
        rows += SizeCell("mBits", m.mBits);
        rows += SizeCell("Palletized", m.mPalette);
        rows += SizeCell("DDSurface", m.mSurface);
        // The texture cell also carries the format name from TextureFormatName.
        rows += m.mTexture > 0 ? std::string("<TD>Texture<BR>") + m.mTextureFormat + "<BR>" +
                                     Grouped(m.mTexture) + "</TD>"
                               : "<TD>&nbsp;</TD>";
        rows += FlagCell("Volatile", image->mIsVolatile);
        rows += FlagCell("Forced", image->mForcedMode);
        rows += FlagCell("HasAlpha", image->mHasAlpha);
        rows += FlagCell("HasTrans", image->mHasTrans);
        rows += SizeCell("NativeAlpha", m.mNative);
        rows += SizeCell("RLAlpha", m.mRLAlpha);
        rows += SizeCell("RLAdditive", m.mRLAdditive);
        rows += "<TD>" + (image->mFilePath.empty() ? std::string("&nbsp;") : image->mFilePath) +
                "</TD>";
        rows += "</TR>\n";
        // Per-form sums are kept for the totals row at the bottom of the table.
        total += m.Total();
        sums.mBits += m.mBits;
        sums.mPalette += m.mPalette;
        sums.mSurface += m.mSurface;
        sums.mTexture += m.mTexture;
        sums.mNative += m.mNative;
        sums.mRLAlpha += m.mRLAlpha;
        sums.mRLAdditive += m.mRLAdditive;
    }
    html += "Total Image Allocation: " + Grouped(total) + " bytes<BR>";
    html += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>\n" + rows;
    html += "<TR><TD>Totals</TD><TD ALIGN=RIGHT>" + Grouped(total) + " bytes</TD>";
    // The totals row follows the column order: four size columns, four blanks under the flag
    // columns, three more size columns, and a blank under the file path.
    for (int64_t sum : {sums.mBits, sums.mPalette, sums.mSurface, sums.mTexture}) {
        html += "<TD>" + Grouped(sum) + "</TD>";
    }
    html += "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>";
    for (int64_t sum : {sums.mNative, sums.mRLAlpha, sums.mRLAdditive}) {
        html += "<TD>" + Grouped(sum) + "</TD>";
    }
    html += "<TD>&nbsp;</TD></TR>\n</TABLE></CENTER></BODY></HTML>";

    // Images whose copy failed get no files; the thumbnail is written only when it could be
    // allocated.
    for (size_t n = 0; n < pictures.size(); ++n) {
        if (pictures[n] == nullptr) {
            continue;
        }
        if (auto thumb = MakeThumbnail(*pictures[n])) {
            ImageLib::SaveJpeg(
                (folder / FormatString("thumb%04d.jpg", static_cast<int>(n))).string(), *thumb);
        }
        ImageLib::SavePng((folder / FormatString("img%04d.png", static_cast<int>(n))).string(),
                          *pictures[n]);
    }
    const std::string page = (folder / "imagelist.html").string();
    // Returns the page path only if it was written in full.
    return Platform::WriteFileAtomically(page, html) ? page : std::string();
}

void LumoAppBase::ShowVideoStats() {
    // Indexed by format code, so only codes 1 to 8 are counted per format; codes outside that
    // still add to textureTotal.
    int64_t counts[9] = {};
    int64_t sizes[9] = {};
    int64_t textureTotal = 0;
    int64_t surfaceVideo = 0;
    int images = 0;
    {
        ScopedLock lock(mDisplayLock);
        images = static_cast<int>(mMemoryImageSet.size());
        for (MemoryImage* image : mMemoryImageSet) {
            if (const auto* data = static_cast<const TextureData*>(image->mD3DData)) {
                if (data->format > 0 && data->format < 9) {
                    ++counts[data->format];
                    sizes[data->format] += data->textureMemory;
                }
                textureTotal += data->textureMemory;
            }
            // Only surfaces that sit in video memory count, at 4 bytes per pixel.
            if (auto* surfaceImage = dynamic_cast<DDImage*>(image);
                surfaceImage != nullptr && surfaceImage->PeekSurface() != nullptr &&
                surfaceImage->PeekSurface()->InVideoMemory()) {
                surfaceVideo += 4 * int64_t{image->mWidth} * image->mHeight;
            }
        }
    }
    int64_t videoTotal = 0;
    if (mDDInterface != nullptr && mDDInterface->GetSurfaceDevice() != nullptr) {
        // A negative budget is shown as 0.
        videoTotal = std::max<int64_t>(0, mDDInterface->GetSurfaceDevice()->VideoMemoryBudget());
    }
    const char* support = "Unsupported";
    // Recommended wins over Supported; neither test gives Unsupported.
    if (Is3DTestClean()) {
        support = "Recommended";
    } else if (Is3DTestPassed()) {
        support = "Supported";
    }
    std::string text = FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n",
                                    Is3DEnabled() ? "On" : "Off", support);
    text += FormatString("Num Images: %d\r\n", images);
    text += FormatString("Num Sounds: %d\r\n",
                         mSoundManager != nullptr ? mSoundManager->GetNumSounds() : 0);
    // Byte totals are shown in KB by integer division, e.g. 1,536,000 bytes shows as 1,500 KB.
    text += "Video Memory: " + Grouped((surfaceVideo + textureTotal) / 1024) + "/" +
            Grouped(videoTotal / 1024) + " KB\r\n";
    text += "Texture Memory: " + Grouped(textureTotal / 1024) + " KB\r\n";
    // Only these four codes are listed, each named through TextureFormatName.
    for (int code : {1, 2, 4, 8}) {
        text += FormatString("%s: %d - ", TextureFormatName(code), static_cast<int>(counts[code])) +
                Grouped(sizes[code] / 1024) + " KB\r\n";
    }
    ShowMessageBox(text, "Video Stats", 0);
}

void LumoAppBase::RefreshOverlays() {
    if (mOverlayFont == nullptr) {
        // Font and overlay images are made on first use and kept until DeleteOverlayImages.
        mOverlayFont = new SysFont(this, "Tahoma", 8, 0);
    }
    auto makeImage = [this](MemoryImage*& image) {
        if (image == nullptr) {
            image = new MemoryImage(this);
            // An image is sized once, at the overlay width and font height plus 4 pixels; later
            // text is drawn into it again.
            image->SetSize(kOverlayWidth, mOverlayFont->GetHeight() + 4);
        }
    };
    // Clears the whole image to black, then writes white text 2 pixels in, with its baseline at
    // ascent plus 2.
    auto drawText = [this](MemoryImage* image, const std::string& text) {
        Graphics g(image);
        g.SetColor(Color(0, 0, 0));
        g.FillRect(0, 0, image->mWidth, image->mHeight);
        g.SetColor(Color(255, 255, 255));
        g.SetFont(mOverlayFont);
        g.DrawString(WidenText(text), 2, mOverlayFont->GetAscent() + 2);
    };
    const uint32_t now = mClock->GetTimer();
    makeImage(mOverlayImage);
    if (mOverlayKind == 0) {
        ++mOverlayFrames;
        // Unsigned subtraction still gives the right interval when the timer wraps.
        const uint32_t elapsed = now - mOverlayClock;
        if (elapsed >= 1000 || mResetFrameRate) {
            // After a reset the rate shows 0, which also avoids dividing by a zero interval;
            // otherwise 45 frames over 1500 ms gives round(30.0) = 30.
            const int rate = mResetFrameRate
                                 ? 0
                                 : static_cast<int>(std::lround(mOverlayFrames * 1000.0 / elapsed));
            drawText(mOverlayImage, FormatString("FPS: %d", rate));
            mOverlayFrames = 0;
            mOverlayClock = now;
            mResetFrameRate = false;
        }
    } else if (mOverlayKind == 1) {
        // Pointer coordinates are redrawn on every refresh, not once a second.
        drawText(mOverlayImage, FormatString("%d,%d", mLastPointerX, mLastPointerY));
    }
    // A scale of zero or below is treated as 1, so the interval below stays finite.
    const double scale = mTimeScale > 0.0 ? mTimeScale : 1.0;
    // The demo clock is redrawn when first made and then every 1000 / scale ms, e.g. every 500 ms
    // at scale 2.
    if (mPlayingDemo && (mDemoClockImage == nullptr || now - mDemoClockDrawn >= 1000.0 / scale)) {
        makeImage(mDemoClockImage);
        // Remaining updates times the update period, divided by 1000; 9,000 updates left at period
        // 10 gives 90, shown as 00:01:30. Updates past the end count as 0.
        const int64_t left = std::max<int64_t>(0, int64_t{mDemo.mTotalUpdates} - mUpdateCount) *
                             mUpdatePeriod / 1000;
        drawText(mDemoClockImage,
                 FormatString("%02d:%02d:%02d", static_cast<int>(left / 3600),
                              static_cast<int>(left / 60 % 60), static_cast<int>(left % 60)));
        mDemoClockDrawn = now;
    }
}

void LumoAppBase::DrawOverlays() {
    // Without the main overlay image nothing is drawn, the demo clock included.
    if (mWidgetManager->mImage == nullptr || mOverlayImage == nullptr) {
        return;
    }
    Graphics g(mWidgetManager->mImage);
    // Bottom right corner, 10 pixels in from each edge.
    g.DrawImage(mOverlayImage, mWidth - mOverlayImage->mWidth - 10,
                mHeight - mOverlayImage->mHeight - 10);
    if (mPlayingDemo && mDemoClockImage != nullptr) {
        // Stacked above the main overlay with a 5-pixel gap: 10 of margin plus 5 makes the 15.
        g.DrawImage(mDemoClockImage, mWidth - mDemoClockImage->mWidth - 10,
                    mHeight - mOverlayImage->mHeight - mDemoClockImage->mHeight - 15);
    }
}

void LumoAppBase::DeleteOverlayImages() {
    // Pointers are set to null so RefreshOverlays makes them again on its next call.
    delete mOverlayImage;
    mOverlayImage = nullptr;
    delete mDemoClockImage;
    mDemoClockImage = nullptr;
    delete mOverlayFont;
    mOverlayFont = nullptr;
}

}  // namespace Lumo
