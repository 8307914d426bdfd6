/*
 * Probes whether the display's 3D device draws correctly and keeps the verdict in a settings
 * store. Run either tests through RunOnDevice or, during demo playback, takes the verdict from the
 * recording. RunOnDevice calls Init, which finds the device, checks video memory, consults a
 * cached verdict and creates a 100x100 render target and two 64x64 textures; RunTests then draws
 * blend and clip scenes and reads the pixels back. Device calls go through Check, whose thrown
 * TestException ends a step and becomes mFailureReason. A failure ends testing; a warning does
 * not.
 */
#include "render/D3DTester.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "render/RenderHost.h"
#include "core/TextUtils.h"
#include "platform/display/RenderDevice.h"
#include "platform/files/PathResolver.h"
#include "platform/files/UserFolders.h"
#include "platform/settings/SettingsStore.h"
#include "render/DDInterface.h"
#include "render/DXErrorName.h"

namespace Lumo {

// Chosen by Init from the device's formats. DrawTestImage packs texels as 32-bit when true and as
// 16-bit 4444 when false. Being static, it is shared by every tester.
bool D3DTester::sTest32BitTextures = true;

namespace {

// Side of the square test texture, and of the render target that is read back, in pixels.
constexpr int kPattern = 64;
constexpr int kSurface = 100;

// Compares only red, green and blue, ignoring alpha, by squared distance. Each channel off by 16
// gives 3*256 = 768, still a match; off by 17 each gives 867, which differs.
bool Differs(uint32_t pixel, uint32_t expected) {
    const int dr =
        static_cast<int>((pixel >> 16) & 0xFF) - static_cast<int>((expected >> 16) & 0xFF);
    const int dg = static_cast<int>((pixel >> 8) & 0xFF) - static_cast<int>((expected >> 8) & 0xFF);
    const int db = static_cast<int>(pixel & 0xFF) - static_cast<int>(expected & 0xFF);
    return dr * dr + dg * dg + db * db > 768;
}

int FileYear(const std::string& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) {
        return 0;
    }
    // Moves the file time onto the system clock by the offset between the two clocks' present
    // moments, because the filesystem clock's epoch need not be the system one.
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        written - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm parts{};
    // The year is taken in UTC. A read error returns 0, which fails IsSupportedCard's year test.
    gmtime_r(&seconds, &parts);
    return parts.tm_year + 1900;
}

// True when a trimmed, non-empty line of the list occurs in the text.
bool ListMatches(const std::string& file, const std::string& text, bool& opened) {
    // opened tells the caller whether the list could be read, so a missing file can be told apart
    // from one with no match. Matching stops at the first hit.
    std::ifstream in(Platform::ResolveDataPath(file));
    opened = in.is_open();
    std::string line;
    while (opened && std::getline(in, line)) {
        // Overlong lines are cut at 4000 characters before trimming. Each entry is searched for in
        // the text without regard to case.
        if (line.size() > 4000) {
            line.resize(4000);
        }
        const std::string entry = TrimBlanks(line);
        if (!entry.empty() && StrFindNoCase(text, entry) >= 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void D3DTestImage::Resize(int width, int height) {
    // Non-positive sizes leave the image unchanged.
    if (width <= 0 || height <= 0) {
        return;
    }
    mStorage.assign(static_cast<size_t>(width) * height, 0);
    // mBits must be taken again after assign, which may reallocate. The new pixels are all zero.
    mBits = mStorage.data();
    mWidth = width;
    mHeight = height;
}

D3DTester::D3DTester() = default;

D3DTester::~D3DTester() {
    Cleanup();
}

void D3DTester::SetVidMemThresholds(unsigned recommendedMB, unsigned minimumMB) {
    mRecVidMemory = recommendedMB;
    mMinVidMemory = minimumMB;
}

void D3DTester::SetSettingsStore(Platform::SettingsStore* store, const std::string& key) {
    mStore = store;
    mKey = key;
}

void D3DTester::Cleanup() {
    // Textures go first, and the device is pointed away from the surface before the surface is
    // released. mDevice and mKeyOpen are cleared, but any store made by Init is kept.
    mTexture1.reset();
    mTexture2.reset();
    if (mDevice != nullptr) {
        mDevice->SetTarget(nullptr);
    }
    mRenderSurface.reset();
    mDevice = nullptr;
    mKeyOpen = false;
}

// Negative results count as failures. The message names the label and the error, and callers catch
// it to set mFailureReason.
void D3DTester::Check(int32_t result, const char* label) {
    if (result < 0) {
        throw TestException(std::string("DXError - ") + label + ": " +
                            DXErrorName(static_cast<uint32_t>(result)));
    }
}

void D3DTester::Run(DDInterface* display) {
    RenderHost* app = display != nullptr ? display->GetApp() : nullptr;
    // During demo playback the outcome comes from the recording and no scene
    // is drawn; while recording it goes into the demo.
    if (app == nullptr || !app->IsPlayingDemo()) {
        RunOnDevice(display);
    }
    if (app != nullptr) {
        app->DemoSyncString(mFailureReason);
        app->DemoSyncString(mWarning);
        app->DemoSyncBool(mFreshResult);
    }
}

void D3DTester::RunOnDevice(DDInterface* display) {
    // Init sets mWriteResult only after it has passed the cached-verdict check; earlier exits
    // leave it false.
    mWriteResult = false;
    if (Init(display)) {
        RunTests();
    } else if (mUseRegistry && !mWriteResult) {
        std::string stored;
        mFreshResult = !(mKeyOpen && mStore->ReadString(mKey, "FailureReason", stored));
        mWriteResult = true;
    }
    if (mWriteResult) {
        WriteCachedResult();
    }
    Cleanup();
}

bool D3DTester::Init(DDInterface* display) {
    try {
        // Starts from released objects, so a repeated Init keeps nothing from an earlier run.
        Cleanup();
        mDisplay = display;
        if (mUseRegistry) {
            // Without a supplied store, one is made in the config folder. Its key is the
            // application's settings key with trailing slashes or backslashes removed, so "Game\"
            // becomes "Game\Test3D". An empty key leaves caching off.
            if (mStore == nullptr) {
                RenderHost* app = display != nullptr ? display->GetApp() : nullptr;
                std::string regKey = app != nullptr ? app->GetSettingsKey() : std::string();
                while (!regKey.empty() && (regKey.back() == '\\' || regKey.back() == '/')) {
                    regKey.pop_back();
                }
                if (!regKey.empty()) {
                    mOwnStore = std::make_unique<Platform::SettingsStore>(Platform::ConfigFolder());
                    // The verdict's six values are saved with the
                    // application's own settings, in one write of the file.
                    mOwnStore->SetDeferredWrites(true);
                    mStore = mOwnStore.get();
                    mKey = regKey + "\\Test3D";
                }
            }
            mKeyOpen = mStore != nullptr && !mKey.empty();
        }
        mDriverYear = 0;
        mDevice = display != nullptr ? display->GetRenderDevice() : nullptr;
        if (mDevice == nullptr) {
            mFailureReason = "No DirectDrawCreateEx";
            return false;
        }
        const Platform::AdapterIdentity identity = mDevice->Identity();
        mDriver = identity.driverFile;
        mDescription = identity.description;
        mDisplayGUID = identity.identifier;

        // The desktop's 4 bytes per pixel are added to the reported video memory, and the sum is
        // rounded down to MB. For example, 1024x768 gives 3,145,728 bytes; with 64 MB this makes
        // 67 MB, which is compared with mMinVidMemory. A negative report skips the check.
        const int64_t videoBytes = display->GetSystemProbe().videoMemoryBytes;
        if (videoBytes >= 0) {
            const int64_t total =
                (int64_t{4} * display->mDesktopWidth * display->mDesktopHeight + videoBytes) >> 20;
            if (total < mMinVidMemory) {
                mFailureReason = "Not enough video memory.";
                return false;
            }
        }

        if (mUseRegistry) {
            // A readable cached pass ends Init here with an empty failure reason, so the tests are
            // skipped. A cached failure, or no usable cache, falls through to a fresh test whose
            // result is written afterwards.
            if (ReadCachedResult() && mFailureReason.empty()) {
                return false;
            }
            mWriteResult = true;
        }
        // Clears any cached failure and warning so the fresh outcome replaces them.
        mFailureReason.clear();
        mWarning.clear();

        if (!mDriver.empty()) {
            mDriverYear = FileYear(mDriver);
        }
        // An unlisted card only warns; the tests still run.
        if (!IsSupportedCard(mDescription)) {
            mWarning = FormatString("Unsupported video card: %s", mDescription.c_str());
        }

        Check(mDevice->CreateTarget(kSurface, kSurface, mRenderSurface), "CreateSurface (Primary)");
        mTestImage.Resize(kSurface, kSurface);

        // Bit 1 is A8R8G8B8 and bit 2 is A4R4G4B4, as the messages show. Lacking the first only
        // warns; lacking both fails.
        const uint32_t formats = mDevice->SupportedTextureFormats();
        if (!(formats & 1)) {
            mWarning = "A8R8G8B8 texture format not supported.";
            if (!(formats & 2)) {
                mFailureReason = "A4R4G4B4 and A8R8G8B8 texture formats not supported.";
                return false;
            }
        }
        sTest32BitTextures = (formats & 1) != 0;
        const auto format = sTest32BitTextures ? Platform::TextureFormat::A8R8G8B8
                                               : Platform::TextureFormat::A4R4G4B4;
        Check(mDevice->CreateTexture(kPattern, kPattern, format, mTexture1),
              "CreateSurface (TextureSurface1)");
        Check(mDevice->CreateTexture(kPattern, kPattern, format, mTexture2),
              "CreateSurface (TextureSurfacd2)");
        return true;
    } catch (const TestException& exception) {
        mFailureReason = exception.mMessage;
        return false;
    }
}

bool D3DTester::ReadCachedResult() {
    // mFreshResult stays true unless every value is read and matches.
    mFreshResult = true;
    if (!mKeyOpen) {
        return false;
    }
    uint32_t version = 0;
    uint32_t minimum = 0;
    uint32_t recommended = 0;
    std::vector<uint8_t> guid;
    std::string failure;
    std::string warning;
    // The cache counts only when version 2, both memory thresholds and the 16-byte adapter
    // identifier all match the current ones. Any mismatch or missing value means testing again.
    if (!mStore->ReadDWord(mKey, "Version", version) || version != 2 ||
        !mStore->ReadDWord(mKey, "MinVidMemory", minimum) || minimum != mMinVidMemory ||
        !mStore->ReadDWord(mKey, "RecVidMemory", recommended) || recommended != mRecVidMemory ||
        !mStore->ReadBinary(mKey, "DisplayGUID", guid) || guid.size() != 16 ||
        !std::equal(guid.begin(), guid.end(), mDisplayGUID.begin()) ||
        !mStore->ReadString(mKey, "FailureReason", failure) ||
        !mStore->ReadString(mKey, "Warning", warning)) {
        return false;
    }
    // Stored texts are capped at 4096 characters. The return is true only for a cached pass.
    mFailureReason = failure.substr(0, 4096);
    mWarning = warning.substr(0, 4096);
    mFreshResult = false;
    return mFailureReason.empty();
}

void D3DTester::WriteCachedResult() {
    if (!mKeyOpen) {
        return;
    }
    // Writes the same six values that ReadCachedResult checks, so a later run with the same
    // thresholds and adapter can reuse the verdict.
    mStore->WriteDWord(mKey, "Version", 2);
    mStore->WriteDWord(mKey, "MinVidMemory", mMinVidMemory);
    mStore->WriteDWord(mKey, "RecVidMemory", mRecVidMemory);
    mStore->WriteBinary(mKey, "DisplayGUID",
                        std::vector<uint8_t>(mDisplayGUID.begin(), mDisplayGUID.end()));
    mStore->WriteString(mKey, "FailureReason", mFailureReason);
    mStore->WriteString(mKey, "Warning", mWarning);
}

bool D3DTester::IsSupportedCard(const std::string& description) {
    bool opened = false;
    // A match in the block list rules the card out first. When the allow list exists, it alone
    // decides. Only when it is missing does a driver year of 2002 or later, or a matching name,
    // admit the card.
    if (ListMatches("vhwb.dat", description, opened)) {
        return false;
    }
    const bool listed = ListMatches("vhw.dat", description, opened);
    if (opened) {
        return listed;
    }
    return mDriverYear >= 2002 || StrFindNoCase(description, "nvidia") >= 0 ||
           StrFindNoCase(description, "radeon") >= 0 || StrFindNoCase(description, "ati ") >= 0;
}

void D3DTester::DrawTestImage(const std::vector<uint32_t>& pattern, int x, int y,
                              uint32_t vertexColor) {
    uint8_t* texels = nullptr;
    int pitch = 0;
    // The lock gives a row pitch that may exceed the row's bytes, so texels are addressed by
    // pitch. memcpy avoids unaligned stores.
    Check(mTexture1->Lock(texels, pitch), "Lock Texture");
    for (int row = 0; row < kPattern; ++row) {
        for (int column = 0; column < kPattern; ++column) {
            const uint32_t p = pattern[static_cast<size_t>(row) * kPattern + column];
            if (sTest32BitTextures) {
                std::memcpy(texels + row * pitch + column * 4, &p, 4);
            } else {
                // The 4444 packing keeps the top four bits of each channel; for example,
                // 0x80FF0000 becomes 0x8F00.
                const uint16_t t =
                    static_cast<uint16_t>(((p >> 16) & 0xF000) | ((p >> 12) & 0xF00) |
                                          ((p >> 8) & 0xF0) | ((p >> 4) & 0xF));
                std::memcpy(texels + row * pitch + column * 2, &t, 2);
            }
        }
    }
    Check(mTexture1->Unlock(true), "Texture Unlock");
    // Shifting by half a pixel puts texel centres on pixel centres, so each texel maps onto
    // exactly one pixel.
    const float left = x - 0.5f;
    const float top = y - 0.5f;
    // The strip runs top-left, bottom-left, top-right, bottom-right, making two triangles. The
    // vertex colour multiplies the texels, which the modulated scene relies on.
    const Platform::RenderVertex quad[4] = {
        {left, top, vertexColor, 0, 0},
        {left, top + kPattern, vertexColor, 0, 1},
        {left + kPattern, top, vertexColor, 1, 0},
        {left + kPattern, top + kPattern, vertexColor, 1, 1},
    };
    Check(mDevice->Draw(Platform::Primitive::TriangleStrip, mTexture1.get(), quad, 4),
          "DrawPrimitive");
}

void D3DTester::CopyPrimary() {
    // Reads the whole 100x100 target into mTestImage with a row stride of 100 pixels. The checks
    // index it as y * kSurface + x.
    Check(mDevice->ReadPixels(mRenderSurface.get(), Platform::DisplayRect{0, 0, kSurface, kSurface},
                              mTestImage.mBits, kSurface),
          "CopyPrimary Lock");
}

bool D3DTester::BlendScene(const char* name, bool additiveFirst, bool additiveSecond,
                           uint32_t first, uint32_t firstVertex, uint32_t second,
                           uint32_t secondVertex, uint32_t expected, const char* failure,
                           const char* warning) {
    (void)name;
    try {
        // Each scene starts from opaque black on the test surface, with filtering and clipping
        // off, so only the blend under test shapes the pixels.
        Check(mDevice->SetTarget(mRenderSurface.get()), "");
        Check(mDevice->Clear(0xFF000000u), "Clear");
        mDevice->SetLinearFilter(false);
        mDevice->SetClipRect(nullptr);
        std::vector<uint32_t> pattern(kPattern * kPattern, first);
        mDevice->SetAdditive(additiveFirst);
        // Both patterns land on the same 64x64 area, and the second is blended over the first with
        // its own additive setting.
        DrawTestImage(pattern, 0, 0, firstVertex);
        std::fill(pattern.begin(), pattern.end(), second);
        mDevice->SetAdditive(additiveSecond);
        DrawTestImage(pattern, 0, 0, secondVertex);
        CopyPrimary();
    } catch (const TestException& exception) {
        mFailureReason = exception.mMessage;
        return false;
    }
    // Only the top-left 10x10 pixels are checked. A pixel outside tolerance fails the scene. If
    // all pass but are not identical, the scene still passes with the warning.
    bool uniform = true;
    const uint32_t corner = mTestImage.mBits[0];
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const uint32_t pixel = mTestImage.mBits[y * kSurface + x];
            if (Differs(pixel, expected)) {
                mFailureReason = failure;
                return false;
            }
            uniform = uniform && pixel == corner;
        }
    }
    if (!uniform) {
        mWarning = warning;
    }
    return true;
}

void D3DTester::ClipScene() {
    try {
        Check(mDevice->SetTarget(mRenderSurface.get()), "");
        Check(mDevice->Clear(0xFF000000u), "Clear");
        mDevice->SetAdditive(false);
        // Alternating opaque columns: even ones black, odd ones white.
        std::vector<uint32_t> stripes(kPattern * kPattern);
        for (int y = 0; y < kPattern; ++y) {
            for (int x = 0; x < kPattern; ++x) {
                stripes[static_cast<size_t>(y) * kPattern + x] =
                    (x % 2 == 0) ? 0xFF000000u : 0xFFFFFFFFu;
            }
        }
        // Drawn two pixels up and left, so the target's top and left edges clip it. Pixel x then
        // shows texel x+2, which has the same parity. The pattern covers pixels 0 to 61, hence the
        // 62x62 check.
        DrawTestImage(stripes, -2, -2, 0xFFFFFFFFu);
        CopyPrimary();
    } catch (const TestException& exception) {
        mFailureReason = exception.mMessage;
        // A device error here sets the failure reason; a wrong pattern only warns.
        return;
    }
    for (int y = 0; y < 62; ++y) {
        for (int x = 0; x < 62; ++x) {
            const uint32_t expected = (x % 2 == 0) ? 0xFF000000u : 0xFFFFFFFFu;
            if (Differs(mTestImage.mBits[y * kSurface + x], expected)) {
                mWarning = "Clip problem detected.";
                return;
            }
        }
    }
}

void D3DTester::RunTests() {
    // Opaque blue under red at alpha 0x80 blends to about half of each, 0x7F007F. Scenes run in
    // order and stop at the first failure.
    if (!BlendScene("alpha", false, false, 0xFF0000FF, 0xFFFFFFFF, 0x80FF0000, 0xFFFFFFFF, 0x7F007F,
                    "Alpha blend Not Supported", "Alpha blend test not uniform.")) {
        return;
    }
    // 0x40 grey added to itself gives 0x80 on each channel.
    if (!BlendScene("additive", true, true, 0xFF404040, 0xFFFFFFFF, 0xFF404040, 0xFFFFFFFF,
                    0x808080, "Additive blend not supported.",
                    "Additive blend test not uniform.")) {
        return;
    }
    // Grey 0x80 at alpha 0x80 adds about 0x40 to the 0x40 base, which again gives 0x80.
    if (!BlendScene("alpha-add", true, true, 0xFF404040, 0xFFFFFFFF, 0x80808080, 0xFFFFFFFF,
                    0x808080, "AlphaAdd blend not supported.",
                    "AlphaAdd blend test not uniform.")) {
        return;
    }
    // Opaque red with vertex alpha 0x80 must blend like the first scene, so vertex alpha has to
    // scale texel alpha.
    if (!BlendScene("alpha-modulated", false, false, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0x80FFFFFF,
                    0x7F007F, "AlphaModulated blend not supported.",
                    "AlphaModulated blend test not uniform.")) {
        return;
    }
    // Runs only when all four blend scenes pass. It adds at most a warning unless a device call
    // fails.
    ClipScene();
}

}  // namespace Lumo
