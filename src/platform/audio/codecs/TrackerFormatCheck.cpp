#include "platform/audio/codecs/TrackerFormatCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/audio/codecs/ModuleHeaderBytes.h"

namespace Lumo::Platform {

namespace {

using ModuleHeaderBytes::Big16;
using ModuleHeaderBytes::Byte;
using ModuleHeaderBytes::Little16;

bool MarkAt(const std::vector<uint8_t>& file, size_t at, const char* mark) {
    const size_t length = std::strlen(mark);
    return file.size() >= at + length && std::memcmp(file.data() + at, mark, length) == 0;
}

// The loaders refuse a header whose tables (orders, offsets, sample headers)
// the file is too short to hold.
bool Holds(const std::vector<uint8_t>& file, uint64_t header, uint64_t tables) {
    return file.size() >= header + tables;
}

// An XM: 1 to 127 channels, its order list and a length or offset for every
// pattern and instrument after the 80-byte header, and no Ogg page anywhere,
// so that no sample is a Vorbis stream.
bool IsXm(const std::vector<uint8_t>& file) {
    const uint64_t orders = Little16(file, 64);
    const uint64_t channels = Little16(file, 68);
    const uint64_t patterns = Little16(file, 70);
    const uint64_t instruments = Little16(file, 72);
    const char ogg[] = "OggS";
    return channels >= 1 && channels <= 127 &&
           Holds(file, 80, orders + 4 * (patterns + instruments)) &&
           std::search(file.begin(), file.end(), ogg, ogg + 4) == file.end();
}

// An IT: at most 255 instruments and 3,999 samples, the order list and the
// offsets after the 192-byte header, and a maker's version other than the
// MPTM trackers' (0x0889 to 0x0FFF; 0x0888 is an older tracker's plain IT).
bool IsIt(const std::vector<uint8_t>& file) {
    const uint64_t orders = Little16(file, 0x20);
    const uint64_t instruments = Little16(file, 0x22);
    const uint64_t samples = Little16(file, 0x24);
    const uint64_t patterns = Little16(file, 0x26);
    const uint64_t maker = Little16(file, 0x28);
    const bool mptm = maker > 0x0888 && maker <= 0x0FFF;
    return instruments <= 255 && samples < 4000 && !mptm &&
           Holds(file, 192, orders + 4 * (instruments + samples + patterns));
}

// An S3M: the module type (16), a sample format of version 1 or 2, and the
// order list and offsets after the 96-byte header.
bool IsS3m(const std::vector<uint8_t>& file) {
    const uint64_t orders = Little16(file, 32);
    const uint64_t samples = Little16(file, 34);
    const uint64_t patterns = Little16(file, 36);
    const uint64_t version = Little16(file, 42);
    return Byte(file, 29) == 0x10 && (version == 1 || version == 2) &&
           Holds(file, 96, orders + 2 * (samples + patterns));
}

// An MTM: a version below 2.0, at most 128 orders, 64 rows and 32 channels,
// its sample headers, order list, tracks, pattern table and comment after the
// 66-byte header; and not also an ST2 module, the format the library tries
// before MTM (its file type and major version, both 2, fall on an MTM's
// comment length and sample count).
bool IsMtm(const std::vector<uint8_t>& file) {
    const uint64_t tracks = Little16(file, 24);
    const uint64_t lastPattern = Byte(file, 26);
    const uint64_t comment = Little16(file, 28);
    const uint64_t samples = Byte(file, 30);
    const uint64_t channels = Byte(file, 33);
    const bool alsoSt2 = Byte(file, 29) == 2 && Byte(file, 30) == 2;
    return Byte(file, 3) < 0x20 && Byte(file, 27) <= 127 && Byte(file, 32) <= 64 && channels >= 1 &&
           channels <= 32 && !alsoSt2 &&
           Holds(file, 66, 37 * samples + 128 + 192 * tracks + 64 * (lastPattern + 1) + comment);
}

constexpr size_t kModMarkAt = 1080;
constexpr size_t kModSongName = 20;
constexpr size_t kModSamples = 31;
constexpr size_t kModSampleHeader = 30;
constexpr size_t kModSampleName = 22;
constexpr size_t kS3mSongName = 28;

// The channels a 31-sample MOD's mark gives: ProTracker's and Startrekker's
// marks and the multichannel ones up to 32 channels; 0 for any other.
uint64_t ModChannels(const std::vector<uint8_t>& file) {
    if (MarkAt(file, kModMarkAt, "M.K.") || MarkAt(file, kModMarkAt, "M!K!") ||
        MarkAt(file, kModMarkAt, "FLT4")) {
        return 4;
    }
    if (MarkAt(file, kModMarkAt, "FLT8")) {
        return 8;
    }
    const auto digit = [&file](size_t at) {
        const uint64_t c = Byte(file, kModMarkAt + at);
        return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1;
    };
    if (digit(0) >= 1 && MarkAt(file, kModMarkAt + 1, "CHN")) {
        return static_cast<uint64_t>(digit(0));
    }
    if (digit(0) >= 1 && digit(1) >= 0 && MarkAt(file, kModMarkAt + 2, "CH")) {
        const int channels = digit(0) * 10 + digit(1);
        return channels <= 32 ? static_cast<uint64_t>(channels) : 0;
    }
    return 0;
}

// A MOD whose 31 sample headers are all well formed: a finetune of at most 15,
// a volume of at most 64, a loop starting within the sample. The library
// refuses headers with more malformed bytes than a few; none at all also keeps
// an S3M's or a PTM's mark (at 44, the first sample's finetune and volume)
// out of a file recognised as a MOD.
bool IsMod(const std::vector<uint8_t>& file) {
    if (file.size() < kModMarkAt + 4) {
        return false;
    }
    for (size_t sample = 0; sample < kModSamples; ++sample) {
        const size_t at = kModSongName + sample * kModSampleHeader + kModSampleName;
        const uint64_t words = Big16(file, at);
        if (Byte(file, at + 2) > 15 || Byte(file, at + 3) > 64 || Big16(file, at + 4) > words) {
            return false;
        }
    }
    return true;
}

void Blank(std::vector<uint8_t>& file, size_t at, size_t length) {
    if (at < file.size()) {
        std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min(length, file.size() - at), uint8_t{0});
    }
}

}  // namespace

TrackerFormat RecogniseTrackerFormat(const std::vector<uint8_t>& file) {
    if (MarkAt(file, 0, "Extended Module: ")) {
        return IsXm(file) ? TrackerFormat::Xm : TrackerFormat::Unknown;
    }
    if (MarkAt(file, 0, "IMPM")) {
        return IsIt(file) ? TrackerFormat::It : TrackerFormat::Unknown;
    }
    if (MarkAt(file, 44, "SCRM")) {
        return IsS3m(file) ? TrackerFormat::S3m : TrackerFormat::Unknown;
    }
    if (MarkAt(file, 0, "MTM")) {
        return IsMtm(file) ? TrackerFormat::Mtm : TrackerFormat::Unknown;
    }
    if (ModChannels(file) > 0) {
        return IsMod(file) ? TrackerFormat::Mod : TrackerFormat::Unknown;
    }
    return TrackerFormat::Unknown;
}

void BlankTrackerNames(TrackerFormat format, std::vector<uint8_t>& file) {
    if (format == TrackerFormat::S3m) {
        Blank(file, 0, kS3mSongName);
    } else if (format == TrackerFormat::Mod) {
        Blank(file, 0, kModSongName);
        for (size_t sample = 0; sample < kModSamples; ++sample) {
            Blank(file, kModSongName + sample * kModSampleHeader, kModSampleName);
        }
    }
}

const char* LibraryTypeName(TrackerFormat format) {
    switch (format) {
        case TrackerFormat::Xm:
            return "xm";
        case TrackerFormat::It:
            return "it";
        case TrackerFormat::S3m:
            return "s3m";
        case TrackerFormat::Mtm:
            return "mtm";
        case TrackerFormat::Mod:
            return "mod";
        case TrackerFormat::Unknown:
            break;
    }
    return nullptr;
}

}  // namespace Lumo::Platform
