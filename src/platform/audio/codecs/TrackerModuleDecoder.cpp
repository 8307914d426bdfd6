// Tracker modules (MOD, MTM, S3M, XM, IT) through libopenmpt, rendered
// straight at the mixer's rate in stereo.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/audio/codecs/StreamDecoder.h"
#include "platform/audio/codecs/TrackerFormatCheck.h"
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

std::unique_ptr<StreamDecoder> OpenTrackerModuleDecoder(std::vector<uint8_t> file,
                                                        std::string* error) {
    const auto refuse = [error](const char* reason) {
        if (error) {
            *error = reason;
        }
        return nullptr;
    };
    // The library reads some sixty formats, each set up from its headers; it
    // is handed only the five classic ones, recognised first.
    const TrackerFormat format = RecogniseTrackerFormat(file);
    if (format == TrackerFormat::Unknown) {
        return refuse(kNotAClassicModule);
    }
    // The library sets up every declared pattern before it reads a note.
    if (DeclaredPatternCells(file) > kMostPatternCells) {
        return refuse("a tracker module declaring more pattern rows than trackers write");
    }
    BlankTrackerNames(format, file);
    // Plugins are the tracker's own effects, which the classic formats do not
    // have (a module may declare up to 250, each set up with buffers of its
    // own); the song-length scan walks every row of every order at load (an
    // order list of 60,000 entries naming one 1,024-row pattern took 31 s),
    // while the player needs no length: both are left out.
    const openmpt_module_initial_ctl settings[] = {
        {"load.skip_plugins", "1"}, {"load.skip_subsongs_init", "1"}, {nullptr, nullptr}};
    int code = 0;
    const char* message = nullptr;
    openmpt_module* module =
        openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent,
                                           nullptr, nullptr, nullptr, &code, &message, settings);
    if (module == nullptr) {
        if (error) {
            *error = message != nullptr ? message : "not a tracker module";
        }
        openmpt_free_string(message);
        return nullptr;
    }
    openmpt_free_string(message);
    // What the recognition promises, checked: the library read the file as
    // the format recognised.
    const char* type = openmpt_module_get_metadata(module, "type");
    const bool asRecognised = type != nullptr && std::strcmp(type, LibraryTypeName(format)) == 0;
    openmpt_free_string(type);
    if (!asRecognised) {
        openmpt_module_destroy(module);
        return refuse(kReadAsAnotherFormat);
    }
    return std::make_unique<TrackerModuleDecoder>(module);
}

}  // namespace Lumo::Platform
