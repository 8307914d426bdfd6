#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

class DDInterface;
namespace Platform {
class RenderDevice;
class RenderTarget;
class RenderTexture;
class SettingsStore;
}  // namespace Platform

// The pixels read back from the test's render target.
class D3DTestImage {
public:
    virtual ~D3DTestImage() = default;
    void Resize(int width, int height);
    uint32_t* mBits = nullptr;
    int mWidth = 0;
    int mHeight = 0;

private:
    std::vector<uint32_t> mStorage;
};

// Decides whether the machine may draw through the 3D device: identifies the
// adapter, checks its video memory and the card lists, then draws five small
// scenes (alpha, additive, alpha-add, alpha-modulated, clipping) into a
// 100 x 100 target, reads them back and compares with the colours correct
// blending must give. The outcome (failure reason, warning, fresh result) is
// kept under "Test3D" in the settings with the conditions it was made under.
class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(std::string message) : mMessage(std::move(message)) {}
        const char* what() const noexcept override { return mMessage.c_str(); }
        std::string mMessage;
    };

    D3DTester();
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;
    virtual ~D3DTester();

    void SetVidMemThresholds(unsigned recommendedMB, unsigned minimumMB);
    // The whole test on the display's device; afterwards the outcome holds.
    void Run(DDInterface* display);
    void Cleanup();

    const std::string& GetFailureReason() const { return mFailureReason; }
    const std::string& GetWarning() const { return mWarning; }
    bool IsFreshResult() const { return mFreshResult; }

    // Where the cached result lives: by default the current user's settings
    // under the application's key; a test may hand in its own store.
    void SetSettingsStore(Platform::SettingsStore* store, const std::string& key);
    bool mUseRegistry = true;

    // Whether the test textures are 32-bit (process-wide).
    static bool sTest32BitTextures;

private:
    void RunOnDevice(DDInterface* display);
    bool Init(DDInterface* display);
    void RunTests();
    bool ReadCachedResult();
    void WriteCachedResult();
    bool IsSupportedCard(const std::string& description);
    void Check(int32_t result, const char* label);
    void DrawTestImage(const std::vector<uint32_t>& pattern, int x, int y, uint32_t vertexColor);
    void CopyPrimary();
    bool BlendScene(const char* name, bool additiveFirst, bool additiveSecond, uint32_t first,
                    uint32_t firstVertex, uint32_t second, uint32_t secondVertex, uint32_t expected,
                    const char* failure, const char* warning);
    void ClipScene();

    DDInterface* mDisplay = nullptr;
    Platform::RenderDevice* mDevice = nullptr;
    std::shared_ptr<Platform::RenderTarget> mRenderSurface;
    std::shared_ptr<Platform::RenderTexture> mTexture1;
    std::shared_ptr<Platform::RenderTexture> mTexture2;
    std::unique_ptr<Platform::SettingsStore> mOwnStore;
    Platform::SettingsStore* mStore = nullptr;
    std::string mKey;
    bool mKeyOpen = false;
    std::array<uint8_t, 16> mDisplayGUID{};
    std::string mDriver;
    std::string mDescription;
    D3DTestImage mTestImage;
    std::string mFailureReason;
    std::string mWarning;
    unsigned mMinVidMemory = 0;
    unsigned mRecVidMemory = 0;
    bool mWriteResult = false;
    bool mFreshResult = false;
    int mDriverYear = 0;
};

}  // namespace Lumo
