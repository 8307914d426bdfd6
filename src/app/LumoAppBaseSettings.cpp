// The framework's settings, kept in the settings store under the registry key.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/LumoAppBase.h"
#include "core/TextUtils.h"
#include "platform/settings/SettingsStore.h"

namespace Lumo {
namespace {

// Text values are read into a buffer of this many bytes, the last one kept
// for the terminating zero.
constexpr size_t kTextBufferSize = 1024;

}  // namespace

// Without a key nothing is written. When ReplaySettingWrite takes the write, its replayed outcome
// is returned and the store is not touched. Otherwise the store's outcome is recorded and
// returned, and a failure warns with the file the value belongs to.
bool LumoAppBase::WriteSettingValue(const std::string& valueName, Platform::SettingType type,
                                    const void* data, size_t size) {
    if (mRegKey.empty()) {
        return false;
    }
    bool replayed = false;
    if (ReplaySettingWrite(replayed)) {
        return replayed;
    }
    const bool written = mSettingsStore->Write(mRegKey, valueName, type, data, size);
    RecordSettingWrite(written);
    if (!written) {
        WarnSettingsNotSaved(mSettingsStore->FileFor(mRegKey, valueName));
    }
    return written;
}

// Writes still pending are flushed here. A failure names the file the store reports; when that
// name is empty, the warning names the settings folder instead.
void LumoAppBase::FlushSettings() {
    std::string failedFile;
    if (!Platform::SettingsStore::FlushPendingWrites(failedFile)) {
        WarnSettingsNotSaved(failedFile);
    }
}

// The flag stays set once it is set, so only the first failure in a run prints, however many
// writes fail.
void LumoAppBase::WarnSettingsNotSaved(const std::string& file) {
    if (mSettingsWarningShown) {
        return;
    }
    mSettingsWarningShown = true;
    std::fprintf(stderr,
                 "Warning: settings cannot be saved to %s; changes made in this run will be "
                 "lost.\n",
                 file.empty() ? "the settings folder" : file.c_str());
    std::fflush(stderr);
}

// This mirrors WriteSettingValue: with no key there is nothing to read, a replayed read answers
// for the store, and each read from the store is recorded together with the value it found.
bool LumoAppBase::ReadSettingValue(const std::string& valueName, Platform::SettingValue& value) {
    if (mRegKey.empty()) {
        return false;
    }
    bool replayed = false;
    if (ReplaySettingRead(value, replayed)) {
        return replayed;
    }
    const bool found = mSettingsStore->Read(mRegKey, valueName, value);
    RecordSettingRead(found, value);
    return found;
}

void LumoAppBase::DeleteSettingValue(const std::wstring& valueName) {
    if (mRegKey.empty()) {
        return;
    }
    mSettingsStore->Delete(mRegKey, NarrowText(valueName));
}

bool LumoAppBase::StoreSettingString(const std::string& text, const std::string& valueName) {
    return WriteSettingValue(valueName, Platform::SettingType::String, text.data(), text.size());
}

// This goes straight to the store, with neither replay nor recording, but it still warns when the
// write fails.
bool LumoAppBase::StoreUnrecordedSettingString(const std::string& text,
                                               const std::string& valueName) {
    if (mRegKey.empty()) {
        return false;
    }
    const bool written = mSettingsStore->Write(mRegKey, valueName, Platform::SettingType::String,
                                               text.data(), text.size());
    if (!written) {
        WarnSettingsNotSaved(mSettingsStore->FileFor(mRegKey, valueName));
    }
    return written;
}

// The int is kept as its 32-bit pattern, and FetchSettingInt casts it back, so -1 is stored as
// 0xFFFFFFFF and reads back as -1.
bool LumoAppBase::StoreSettingInt(int value, const std::string& valueName) {
    const uint32_t word = static_cast<uint32_t>(value);
    return WriteSettingValue(valueName, Platform::SettingType::DWord, &word, sizeof(word));
}

bool LumoAppBase::StoreSettingFlag(const std::string& valueName, bool flag) {
    return StoreSettingInt(flag ? 1 : 0, valueName);
}

bool LumoAppBase::FetchSettingString(const std::string& valueName, std::string& text) {
    Platform::SettingValue value;
    if (!ReadSettingValue(valueName, value) || value.type != Platform::SettingType::String) {
        return false;
    }
    // At most 1023 bytes are kept. A stored text of 2000 bytes yields its first 1023, and a zero
    // byte cuts it even shorter.
    const size_t length = std::min(value.data.size(), kTextBufferSize - 1);
    std::string read(value.data.begin(), value.data.begin() + static_cast<ptrdiff_t>(length));
    // The text ends at the first zero, as a C string read from the buffer would.
    text = read.substr(0, std::strlen(read.c_str()));
    return true;
}

bool LumoAppBase::FetchSettingInt(const std::string& valueName, int& value) {
    Platform::SettingValue stored;
    // A DWord of any size other than four bytes counts as not found, and the value is left
    // unchanged.
    if (!ReadSettingValue(valueName, stored) || stored.type != Platform::SettingType::DWord ||
        stored.data.size() != sizeof(uint32_t)) {
        return false;
    }
    uint32_t word = 0;
    std::memcpy(&word, stored.data.data(), sizeof(word));
    value = static_cast<int>(word);
    return true;
}

bool LumoAppBase::FetchSettingFlag(const std::string& valueName, bool& flag) {
    int value = 0;
    if (!FetchSettingInt(valueName, value)) {
        return false;
    }
    flag = value != 0;
    return true;
}

void LumoAppBase::LoadSettings() {
    mSettingsLoaded = true;
    // The key is replaced by the "RegistryKey" message text, with the current key as its default.
    // If the result is empty, every later read and write does nothing.
    mRegKey = NarrowText(GetMessageText("RegistryKey", WidenText(mRegKey)));
    if (!mRegKey.empty()) {
        int value = 0;
        if (FetchSettingInt("MusicVolume", value)) {
            // Volumes are stored as percentages: a stored 75 gives 0.75.
            mMusicVolume = value / 100.0;
        }
        if (FetchSettingInt("SfxVolume", value)) {
            mSfxVolume = value / 100.0;
        }
        if (FetchSettingInt("Muted", value)) {
            // SaveSettings stores only 0 or 1 here, so a muted run starts again with one mute,
            // which is not counted as automatic.
            mMuteCount = value;
        }
        if (FetchSettingInt("ScreenMode", value)) {
            // A ScreenMode of 0 means windowed; any other value means full screen.
            mIsWindowed = value == 0;
        }
        FetchSettingInt("PreferredX", mPreferredX);
        FetchSettingInt("PreferredY", mPreferredY);
        if (FetchSettingInt("CustomCursors", value)) {
            SetCustomCursorsEnabled(value != 0);
        }
        FetchSettingFlag("WaitForVSync", mWaitForVSync);
        // Read for its place in the order of accesses only.
        FetchSettingInt("InProgress", value);
    }
    // The value stays 1 until SaveSettings writes 0, so a run that never saves leaves it at 1.
    if (!mScreenSaverMode) {
        StoreSettingInt(1, "InProgress");
    }
}

void LumoAppBase::SaveSettings() {
    // The percentage is truncated: a volume of 0.756 is stored as 75.
    StoreSettingInt(static_cast<int>(mMusicVolume * 100), "MusicVolume");
    StoreSettingInt(static_cast<int>(mSfxVolume * 100), "SfxVolume");
    // Only user mutes are saved. A mute count of 2 with 1 automatic saves 1, while a count of 1
    // that is automatic saves 0.
    StoreSettingInt(mMuteCount > mAutoMuteCount ? 1 : 0, "Muted");
    StoreSettingInt(mIsWindowed ? 0 : 1, "ScreenMode");
    StoreSettingInt(mPreferredX, "PreferredX");
    StoreSettingInt(mPreferredY, "PreferredY");
    StoreSettingFlag("CustomCursors", mCustomCursors);
    StoreSettingInt(0, "InProgress");
    StoreSettingFlag("WaitForVSync", mWaitForVSync);
}

}  // namespace Lumo
