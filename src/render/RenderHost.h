#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

class CriticalSection;
class DDInterface;
class ImageHandle;
class MemoryImage;

// What the drawing layer needs of the application that owns the display.
// Images, fonts and the display device hold a RenderHost (the application
// object implements it); a null host means "no application": images then use
// built-in tables and nothing registers anywhere.
class RenderHost {
public:
    // The display settings the device is (re)initialised with.
    struct DisplaySettings {
        int width = 640;
        int height = 480;
        int colorDepth = 16;
        bool widescreenAware = false;
        bool autoEnable3D = false;
        bool test3DWanted = false;
        bool waitForVSync = false;
        bool windowedSyncOff = true;
    };

    virtual ~RenderHost() = default;

    virtual DisplaySettings GetDisplaySettings() const = 0;
    // The re-entrant lock that guards the display's surfaces, the software
    // cursor, the set of memory images and the shared-image table.
    virtual CriticalSection& GetDisplayLock() = 0;
    // The display device, null before it exists and in headless tests.
    virtual DDInterface* GetDisplayDevice() const = 0;
    // Where the 800x600 picture lies inside the window's client area.
    virtual void SetScreenRect(int x, int y, int width, int height) = 0;
    virtual void SetDisplayRefreshRate(int hertz) = 0;
    // Full-screen presents cannot wait for the monitor's refresh.
    virtual void DisableRefreshSync() = 0;
    virtual void On3DTestFinished() = 0;
    // While a system box is shown over the display, presents are held back.
    virtual bool IsSystemDialogShowing() const = 0;
    // A minimised window draws nothing on the 3D road.
    virtual bool IsMinimized() const = 0;

    // Every live memory image registers itself (for restore, purge and the
    // image dump); both calls take the display lock.
    virtual void RegisterMemoryImage(MemoryImage* image) = 0;
    virtual void UnregisterMemoryImage(MemoryImage* image) = 0;
    // 512 entries: min(i, 255), the saturation table of additive drawing.
    virtual const uint8_t* GetAddClampTable() const = 0;

    virtual void FindOrLoadSharedImage(ImageHandle& handle, const std::string& file,
                                       const std::string& variant, bool& created) = 0;
    // The last use of a shared image went: purge unused ones at the next update.
    virtual void RequestSharedImagePurge() = 0;

    virtual void ShowFatalError(const std::string& text) = 0;

    // The 3D test's results travel through a demo so that a replay takes the
    // same road as the recording.
    virtual bool IsPlayingDemo() const = 0;
    virtual void DemoSyncString(std::string& text) = 0;
    virtual void DemoSyncBool(bool& value) = 0;
    // The settings key the 3D test keeps its cache under.
    virtual std::string GetSettingsKey() const = 0;
    // Writes one string value under the settings key ("Test3D\\RuntimeError")
    // outside any demo: whether a draw fails depends on the machine, not on the
    // demo, so the write must not be a step that a replay has to repeat.
    virtual bool StoreUnrecordedSettingString(const std::string& text,
                                              const std::string& valueName) = 0;
};

// The process's host, set by the application object while it lives; what a
// default-constructed image or font belongs to.
extern RenderHost* gRenderHost;

}  // namespace Lumo
