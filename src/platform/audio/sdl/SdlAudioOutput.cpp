// The system output through SDL audio: SDL's callback thread renders the
// mixer straight into the device buffer.
#include <SDL.h>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioOutput.h"

namespace Lumo::Platform {

namespace {

class SdlAudioOutput : public AudioOutput {
public:
    explicit SdlAudioOutput(std::shared_ptr<AudioMixer> mixer) : mMixer(std::move(mixer)) {}
    // The device is closed before the subsystem is quit, and mStarted keeps an init that failed
    // from being paired with a quit.
    ~SdlAudioOutput() override {
        if (mDevice != 0) {
            SDL_CloseAudioDevice(mDevice);
        }
        if (mStarted) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool Open(std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return Fail(error);
        }
        // Set right after a successful init, so a later failure to open the device still has the
        // destructor quit the subsystem.
        mStarted = true;
        SDL_AudioSpec wanted{};
        wanted.freq = kMixRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kMixChannels;
        wanted.samples = 1024;
        wanted.callback = &SdlAudioOutput::Fill;
        // Fill gets the object back through userdata; the destructor closes the device before the
        // object goes.
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // The mixer's format is fixed; SDL converts when the device differs.
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (mDevice == 0) {
            return Fail(error);
        }
        // A device opens paused; unpausing starts the callbacks.
        SDL_PauseAudioDevice(mDevice, 0);
        return true;
    }

private:
    static bool Fail(std::string* error) {
        if (error) {
            *error = SDL_GetError();
        }
        return false;
    }

    // SDL gives the buffer size in bytes: with two 16-bit channels, 4096 bytes give 4096 / 4 =
    // 1024 frames.
    static void Fill(void* self, Uint8* stream, int length) {
        auto* output = static_cast<SdlAudioOutput*>(self);
        const int frames = length / static_cast<int>(kMixChannels * sizeof(int16_t));
        output->mMixer->Render(reinterpret_cast<int16_t*>(stream), frames);
    }

    std::shared_ptr<AudioMixer> mMixer;
    SDL_AudioDeviceID mDevice = 0;
    bool mStarted = false;
};

}  // namespace

// Returns nullptr with error filled by Fail; the failed output's destructor undoes any init
// already done.
std::unique_ptr<AudioOutput> OpenSystemAudioOutput(std::shared_ptr<AudioMixer> mixer,
                                                   std::string* error) {
    auto output = std::make_unique<SdlAudioOutput>(std::move(mixer));
    if (!output->Open(error)) {
        return nullptr;
    }
    return output;
}

}  // namespace Lumo::Platform
