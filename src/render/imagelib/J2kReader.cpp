/*
 * Decodes JPEG 2000 pictures with OpenJPEG, reading a PictureSource through three stream
 * callbacks. ReadHeaders tells the format by its signature, runs CheckJ2kDeclaredSize before any
 * codec object exists, then sets up a strict decoder and reads the main header into a
 * J2kDecodeJob, whose destructor frees whatever was created. DecodeJ2k applies the picture limits,
 * pays for the picture, decodes it and has ConvertPixels turn it into opaque 8-bit grey or RGB
 * through one ComponentSampler per component used. ReadJ2kSize stops after the headers.
 */
#include "render/imagelib/J2kReader.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/J2kHeaderCheck.h"
#include "render/imagelib/PakPictureSource.h"

namespace ImageLib {

// Declared ahead with external linkage so ReadHeaders can install them on the stream; they are
// defined after the anonymous namespace.
OPJ_SIZE_T J2kReadCallback(void* buffer, OPJ_SIZE_T count, void* userData);
OPJ_OFF_T J2kSkipCallback(OPJ_OFF_T count, void* userData);
OPJ_BOOL J2kSeekCallback(OPJ_OFF_T position, void* userData);

namespace {

constexpr OPJ_SIZE_T kStreamChunk = 64 * 1024;
// DetectFormat matches only these 4 bytes for a raw codestream, but all 12 bytes of the next table
// for a JP2 file.
constexpr uint8_t kCodestreamSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                       0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
// Highest precision IsUsable accepts, which also keeps the signed offset 1 << (prec - 1) within an
// int.
constexpr OPJ_UINT32 kMaxPrecision = 16;

// The codec's messages are not for the player; failures come back as results.
void IgnoreMessage(const char*, void*) {}

// Everything one decode owns, released in the right order whatever happens.
struct J2kDecodeJob {
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;

    // Each pointer stays null until its creation succeeds, so a job abandoned at any step of
    // ReadHeaders frees only what it got.
    ~J2kDecodeJob() {
        if (image != nullptr) {
            opj_image_destroy(image);
        }
        if (codec != nullptr) {
            opj_destroy_codec(codec);
        }
        if (stream != nullptr) {
            opj_stream_destroy(stream);
        }
    }
};

// Seeks back to 0 before judging the bytes, so the check and the codec both start at the
// beginning, and a failed seek refuses the file. A file under 12 bytes can still pass as a raw
// codestream but never as JP2.
bool DetectFormat(PictureSource& source, OPJ_CODEC_FORMAT& format) {
    uint8_t head[12] = {};
    const size_t got = source.Read(head, sizeof head);
    if (!source.Seek(0)) {
        return false;
    }
    if (got >= sizeof kCodestreamSignature &&
        std::memcmp(head, kCodestreamSignature, sizeof kCodestreamSignature) == 0) {
        format = OPJ_CODEC_J2K;
        return true;
    }
    if (got == sizeof kJp2Signature && std::memcmp(head, kJp2Signature, sizeof head) == 0) {
        format = OPJ_CODEC_JP2;
        return true;
    }
    return false;
}

// Opens the stream and the codec and reads the headers into job.image, with
// what the check found the file to declare.
bool ReadHeaders(J2kDecodeJob& job, PictureSource& source, J2kDeclaredSize& declared) {
    if (ActiveJ2kCodec() == nullptr) {
        return false;
    }
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    if (!DetectFormat(source, format)) {
        return false;
    }
    const int64_t size = source.Size();
    // The declared geometry is refused or accepted before the codec sets up any tile records, and
    // the check leaves the source at 0 for the codec.
    if (size <= 0 || !CheckJ2kDeclaredSize(source, declared)) {
        return false;
    }
    job.stream = opj_stream_create(kStreamChunk, OPJ_TRUE);
    if (job.stream == nullptr) {
        return false;
    }
    // The source is borrowed, with no free function, so it must outlive the job.
    opj_stream_set_user_data(job.stream, &source, nullptr);
    opj_stream_set_user_data_length(job.stream, static_cast<OPJ_UINT64>(size));
    opj_stream_set_read_function(job.stream, J2kReadCallback);
    opj_stream_set_skip_function(job.stream, J2kSkipCallback);
    opj_stream_set_seek_function(job.stream, J2kSeekCallback);

    job.codec = opj_create_decompress(format);
    if (job.codec == nullptr) {
        return false;
    }
    opj_set_info_handler(job.codec, IgnoreMessage, nullptr);
    opj_set_warning_handler(job.codec, IgnoreMessage, nullptr);
    opj_set_error_handler(job.codec, IgnoreMessage, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // Strict mode makes the codec refuse a truncated codestream rather than decode what it has.
    if (!opj_setup_decoder(job.codec, &parameters) ||
        !opj_decoder_set_strict_mode(job.codec, OPJ_TRUE)) {
        return false;
    }
    // An empty or inverted area is a failure, so callers may take x1 - x0 and y1 - y0 as positive.
    return opj_read_header(job.stream, job.codec, &job.image) && job.image != nullptr &&
           job.image->x1 > job.image->x0 && job.image->y1 > job.image->y0;
}

// One component scaled to 8 bits, sampled for every picture pixel (components
// may be subsampled, so each has its own size).
class ComponentSampler {
public:
    // Columns are precomputed as x * w / width, clamped to w - 1: for width 100 and a 50-column
    // component, x = 99 gives 49. The sampler holds a reference, so it must not outlive the
    // decoded image, and IsUsable must have passed first because prec - 1 is a shift count.
    ComponentSampler(const opj_image_comp_t& component, int width, int height)
        : mComponent(component), mColumns(static_cast<size_t>(width)) {
        for (int x = 0; x < width; ++x) {
            mColumns[x] = std::min<OPJ_UINT32>(
                static_cast<OPJ_UINT32>(static_cast<uint64_t>(x) * component.w / width),
                component.w - 1);
        }
        mHeight = height;
        // Signed samples move up by half their range: 8-bit -128..127 becomes 0..255.
        mOffset = component.sgnd != 0 ? (1 << (component.prec - 1)) : 0;
    }

    static bool IsUsable(const opj_image_comp_t& component) {
        return component.data != nullptr && component.w > 0 && component.h > 0 &&
               component.prec >= 1 && component.prec <= kMaxPrecision;
    }

    // Rows are found like the columns, per call. Above 8 bits low bits are dropped (12-bit 4095 >>
    // 4 = 255); below 8 the value is stretched (1-bit 1 * 255 / 1 = 255); results are clamped to
    // 0..255.
    int At(int x, int y) const {
        const OPJ_UINT32 row = std::min<OPJ_UINT32>(
            static_cast<OPJ_UINT32>(static_cast<uint64_t>(y) * mComponent.h / mHeight),
            mComponent.h - 1);
        int64_t value =
            static_cast<int64_t>(
                mComponent.data[static_cast<size_t>(row) * mComponent.w + mColumns[x]]) +
            mOffset;
        const OPJ_UINT32 precision = mComponent.prec;
        if (precision > 8) {
            value >>= precision - 8;
        } else if (precision < 8) {
            value = value * 255 / ((int64_t{1} << precision) - 1);
        }
        return static_cast<int>(std::clamp<int64_t>(value, 0, 255));
    }

private:
    const opj_image_comp_t& mComponent;
    std::vector<OPJ_UINT32> mColumns;
    int mHeight = 0;
    int mOffset = 0;
};

// Adding 0.5 before the truncating cast rounds to nearest.
uint8_t ClampByte(double value) {
    return static_cast<uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

uint32_t OpaquePixel(int red, int green, int blue) {
    return 0xFF000000u | (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
           static_cast<uint32_t>(blue);
}

// Three or more components give colour from the first three, any further one ignored; one or two
// give grey from the first alone. Only the components used are checked, and pixels are written row
// by row, so the image must hold width by height.
bool ConvertPixels(const opj_image_t& decoded, Image& image) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool color = decoded.numcomps >= 3;
    const OPJ_UINT32 used = color ? 3 : 1;
    for (OPJ_UINT32 c = 0; c < used; ++c) {
        if (!ComponentSampler::IsUsable(decoded.comps[c])) {
            return false;
        }
    }
    uint32_t* pixels = image.GetPixels();
    if (!color) {
        ComponentSampler grey(decoded.comps[0], width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int value = grey.At(x, y);
                *pixels++ = OpaquePixel(value, value, value);
            }
        }
        return true;
    }
    ComponentSampler first(decoded.comps[0], width, height);
    ComponentSampler second(decoded.comps[1], width, height);
    ComponentSampler third(decoded.comps[2], width, height);
    // Any other colour space is taken as RGB as it stands.
    const bool ycc = decoded.color_space == OPJ_CLRSPC_SYCC;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int a = first.At(x, y);
            const int b = second.At(x, y);
            const int c = third.At(x, y);
            if (ycc) {
                // Full-range YCbCr as JP2's sYCC colour space defines it.
                const double cb = b - 128.0;
                const double cr = c - 128.0;
                *pixels++ = OpaquePixel(ClampByte(a + 1.402 * cr),
                                        ClampByte(a - 0.344136 * cb - 0.714136 * cr),
                                        ClampByte(a + 1.772 * cb));
            } else {
                *pixels++ = OpaquePixel(a, b, c);
            }
        }
    }
    return true;
}

}  // namespace

// A read of nothing is reported as (OPJ_SIZE_T)-1, which OpenJPEG takes as the end of the stream.
OPJ_SIZE_T J2kReadCallback(void* buffer, OPJ_SIZE_T count, void* userData) {
    const size_t got = static_cast<PictureSource*>(userData)->Read(buffer, count);
    return got == 0 ? static_cast<OPJ_SIZE_T>(-1) : got;
}

// A negative count skips backward; a target before 0 or a failed seek gives -1, otherwise the
// whole count is reported skipped.
OPJ_OFF_T J2kSkipCallback(OPJ_OFF_T count, void* userData) {
    auto* source = static_cast<PictureSource*>(userData);
    const int64_t target = source->Tell() + count;
    if (target < 0 || !source->Seek(target)) {
        return -1;
    }
    return count;
}

OPJ_BOOL J2kSeekCallback(OPJ_OFF_T position, void* userData) {
    return static_cast<PictureSource*>(userData)->Seek(position) ? OPJ_TRUE : OPJ_FALSE;
}

std::unique_ptr<Image> DecodeJ2k(PictureSource& source) {
    J2kDecodeJob job;
    J2kDeclaredSize declared;
    if (!ReadHeaders(job, source, declared)) {
        return nullptr;
    }
    const opj_image_t& header = *job.image;
    // Taken in 64 bits so the difference of the unsigned coordinates cannot wrap.
    const int64_t width = static_cast<int64_t>(header.x1) - header.x0;
    const int64_t height = static_cast<int64_t>(header.y1) - header.y0;
    // ConvertPixels would read CMYK or eYCC samples as plain RGB, so they are refused here, as are
    // more components than kMaxJ2kComponents.
    if (!Image::IsAcceptableSize(width, height) || header.numcomps < 1 ||
        header.numcomps > kMaxJ2kComponents || header.color_space == OPJ_CLRSPC_CMYK ||
        header.color_space == OPJ_CLRSPC_EYCC) {
        return nullptr;
    }
    // The codec keeps a 32-bit sample per component and pixel, and a palette
    // adds a component for each of its channels: hold that to the budget of
    // one picture's pixels rather than four times it.
    if (width * height * (header.numcomps + declared.paletteChannels) > kMaxPicturePixels) {
        // For example 1000 by 1000 with 3 components and a 3-channel palette counts 6,000,000
        // against kMaxPicturePixels.
        return nullptr;
    }
    // The picture is paid for before the codec decodes its samples.
    if (!PayForPicture(width, height)) {
        return nullptr;
    }
    // A failure at either step leaves the partly decoded image to the job's destructor.
    if (!opj_decode(job.codec, job.stream, job.image) ||
        !opj_end_decompress(job.codec, job.stream)) {
        return nullptr;
    }
    auto image = std::make_unique<Image>();
    if (!image->Allocate(static_cast<int>(width), static_cast<int>(height)) ||
        !ConvertPixels(*job.image, *image)) {
        return nullptr;
    }
    return image;
}

// Only the headers are read, after the same declared-size check; no picture limits apply and
// nothing is paid for.
bool ReadJ2kSize(PictureSource& source, int& width, int& height) {
    J2kDecodeJob job;
    J2kDeclaredSize declared;
    if (!ReadHeaders(job, source, declared)) {
        return false;
    }
    width = static_cast<int>(job.image->x1 - job.image->x0);
    height = static_cast<int>(job.image->y1 - job.image->y0);
    return true;
}

std::unique_ptr<Image> LoadJ2k(const std::string& path) {
    return DecodePakFile(path, DecodeJ2k);
}

bool ReadJ2kSize(const std::string& path, int& width, int& height) {
    return ReadPakFileSize(path, ReadJ2kSize, width, height);
}

}  // namespace ImageLib
