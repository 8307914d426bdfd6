// Tracker modules (MOD, S3M, XM, IT, ...) through libopenmpt, rendered straight
// at the mixer's rate in stereo.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/audio/codecs/TrackerPatternCheck.h"

namespace Lumo::Platform {

namespace {

class TrackerModuleDecoder : public StreamDecoder {
public:
    explicit TrackerModuleDecoder(openmpt_module* module) : mModule(module) {
        // The player loops by rewinding, so the module itself plays once.
        openmpt_module_set_repeat_count(mModule, 0);
    }
    ~TrackerModuleDecoder() override { openmpt_module_destroy(mModule); }

    int Channels() const override { return 2; }
    int SampleRate() const override { return kMixRate; }

    int Read(int16_t* interleaved, int frames) override {
        return static_cast<int>(openmpt_module_read_interleaved_stereo(
            mModule, kMixRate, static_cast<size_t>(frames), interleaved));
    }

    bool Rewind() override { return SeekOrder(0); }
    bool SeekFrame(int64_t frame) override {
        openmpt_module_set_position_seconds(mModule, static_cast<double>(frame) / kMixRate);
        return true;
    }
    bool SeekOrder(int order) override {
        if (order < 0 || order >= openmpt_module_get_num_orders(mModule)) {
            return false;
        }
        openmpt_module_set_position_order_row(mModule, order, 0);
        return true;
    }

    // 0.5 is the module's own level; each doubling adds 6 dB.
    void SetAmplify(double amplify) override {
        const double ratio = std::max(amplify, 0.001) / 0.5;
        const auto millibel = static_cast<int32_t>(std::lround(2000.0 * std::log10(ratio)));
        openmpt_module_set_render_param(mModule, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL,
                                        millibel);
    }

private:
    openmpt_module* mModule;
};

}  // namespace

std::unique_ptr<StreamDecoder> OpenTrackerModuleDecoder(const std::vector<uint8_t>& file,
                                                        std::string* error) {
    // The library sets up every declared pattern before it reads a note.
    if (DeclaredPatternCells(file) > kMostPatternCells) {
        if (error) {
            *error = "a tracker module declaring more pattern rows than trackers write";
        }
        return nullptr;
    }
    int code = 0;
    const char* message = nullptr;
    openmpt_module* module =
        openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent,
                                           nullptr, nullptr, nullptr, &code, &message, nullptr);
    if (module == nullptr) {
        if (error) {
            *error = message != nullptr ? message : "not a tracker module";
        }
        openmpt_free_string(message);
        return nullptr;
    }
    openmpt_free_string(message);
    return std::make_unique<TrackerModuleDecoder>(module);
}

}  // namespace Lumo::Platform
