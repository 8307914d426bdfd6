/*
 * Keeps one binding per binding type alive by reference count, each in a function-local static
 * with its own mutex, so the stream player's and the sample player's bindings are counted apart.
 * Each binding runs the current backend check when it is built, and SetMusicBackendCheck swaps
 * that check atomically.
 */
#include "assets/MusicLibrary.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/dialogs/MessageBox.h"

namespace Lumo {

namespace {

constexpr int kMissingBackendExitCode = 1;

// The check is read once per binding built, so a replaced check affects only bindings made after
// it.
std::atomic<MusicBackendCheck> gBackendCheck{&Platform::MusicCodecsAvailable};

template <typename Binding>
struct SharedBinding {
    std::mutex lock;
    int references = 0;
    std::unique_ptr<Binding> instance;
};

template <typename Binding>
SharedBinding<Binding>& Shared() {
    static SharedBinding<Binding> shared;
    return shared;
}

// The program ends only after the shared lock is given back: the audio
// thread and the exit's own clean-up may still take it.
template <typename Binding>
void Acquire(const char* missingText) {
    {
        auto& shared = Shared<Binding>();
        std::lock_guard<std::mutex> hold(shared.lock);
        if (shared.instance != nullptr) {
            ++shared.references;
            return;
        }
        std::string reason;
        // The binding is built under the lock, so two threads acquiring at once make only one; the
        // reason it writes is not shown, and the box has fixed text.
        auto binding = std::make_unique<Binding>(&reason);
        if (binding->IsLoaded()) {
            ++shared.references;
            shared.instance = std::move(binding);
            return;
        }
    }
    Platform::ShowMessageBox(0, missingText, "Error",
                             Platform::MessageBoxType::Ok | Platform::MessageBoxType::IconError);
    std::exit(kMissingBackendExitCode);
}

template <typename Binding>
void Release() {
    auto& shared = Shared<Binding>();
    std::lock_guard<std::mutex> hold(shared.lock);
    // A release with no binding held does nothing, and the count is reset to 0 when the binding
    // goes.
    if (shared.instance != nullptr && --shared.references <= 0) {
        shared.instance.reset();
        shared.references = 0;
    }
}

}  // namespace

MusicLibraryBinding::MusicLibraryBinding(std::string* error) : mLoaded(gBackendCheck.load()(error)) {}

MusicBackendCheck SetMusicBackendCheck(MusicBackendCheck check) {
    return gBackendCheck.exchange(check);
}

void LoadBassDLL() {
    Acquire<BASS_INSTANCE>("Can't find bass.dll.");
}
void FreeBassDLL() {
    Release<BASS_INSTANCE>();
}
void LoadFModDLL() {
    Acquire<FMOD_INSTANCE>("Can't find fmod.dll.");
}
void FreeFModDLL() {
    Release<FMOD_INSTANCE>();
}

}  // namespace Lumo
