#pragma once

namespace Lumo {

// The application settings a player's profile carries: screen mode and
// volumes. The profile reads them when it saves and sets them when it loads
// or gives a new player the defaults.
class PlayerOptions {
public:
    virtual ~PlayerOptions() = default;

    virtual bool IsWidescreenAware() const = 0;
    virtual void SetWidescreenAware(bool aware) = 0;
    virtual bool IsWindowed() const = 0;
    // Windowed or full screen, keeping the 3D setting.
    virtual void ChangeWindowedMode(bool windowed) = 0;
    virtual void ChangeScreenMode(bool windowed, bool use3D, bool force) = 0;
    virtual double GetMusicVolume() const = 0;
    virtual void SetMusicVolume(double volume) = 0;
    virtual double GetSfxVolume() const = 0;
    virtual void SetSfxVolume(double volume) = 0;
};

// The running application's settings; without an application (a tool or a
// test) every read answers the framework's start value and nothing is set.
class AppPlayerOptions : public PlayerOptions {
public:
    bool IsWidescreenAware() const override;
    void SetWidescreenAware(bool aware) override;
    bool IsWindowed() const override;
    void ChangeWindowedMode(bool windowed) override;
    void ChangeScreenMode(bool windowed, bool use3D, bool force) override;
    double GetMusicVolume() const override;
    void SetMusicVolume(double volume) override;
    double GetSfxVolume() const override;
    void SetSfxVolume(double volume) override;
};

}  // namespace Lumo
