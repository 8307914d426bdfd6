// Test helper program: encodes raw 16-bit PCM into an Ogg Vorbis file.
//   lumo_ogg_encode CHANNELS RATE INPUT.raw OUTPUT.ogg [QUALITY]
// It is a program of its own because the encoder's library and the integer
// decoder the framework links export the same symbol names, so the two must
// never share one process.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Pageout hands over only full pages, while flush also hands over a partly filled one; flush is
// used after the headers, so they end their pages before any audio, and again at the end for the
// last audio.
void WritePages(ogg_stream_state& stream, std::ofstream& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with status 2 for wrong usage, and with 1 when the encoder refuses its settings or
    // writing the output fails.
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "usage: lumo_ogg_encode CHANNELS RATE INPUT.raw OUTPUT.ogg [QUALITY]\n");
        return 2;
    }
    const int channels = std::atoi(argv[1]);
    const long rate = std::atol(argv[2]);
    std::ifstream in(argv[3], std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Counts whole frames of interleaved 16-bit samples and drops a trailing partial frame: 4410
    // bytes in stereo give 1102 frames, leaving 2 bytes unused.
    const size_t frames = raw.size() / (2 * static_cast<size_t>(channels));
    const auto* pcm = reinterpret_cast<const int16_t*>(raw.data());

    vorbis_info info;
    vorbis_info_init(&info);
    // Without a fifth argument the quality is 0.4 on Vorbis's variable-bit-rate scale.
    const float quality = argc == 6 ? std::strtof(argv[5], nullptr) : 0.4f;
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        return 1;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::ofstream out(argv[4], std::ios::binary);
    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    // The three header packets enter the stream before any audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    WritePages(stream, out, true);

    constexpr size_t kChunk = 1024;
    size_t done = 0;
    bool finished = false;
    while (!finished) {
        // Frames go in 1024 at a time, so 2500 frames give passes of 1024, 1024 and 452, then a
        // pass with 0.
        const size_t count = std::min(kChunk, frames - done);
        if (count == 0) {
            // Writing 0 frames tells the encoder that the input has ended, so the drain that
            // follows in that pass emits the last packets.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // Each channel has its own buffer, and each sample is scaled from the 16-bit
                    // range to -1 up to just under 1.
                    buffer[c][i] = pcm[(done + i) * channels + c] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // Every block the analysis has ready is encoded and its packets are queued, with pages
        // written out as they fill.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                WritePages(stream, out, false);
            }
        }
        if (count == 0) {
            finished = true;
        }
    }
    WritePages(stream, out, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // The stream tests false if any write to it failed.
    return out ? 0 : 1;
}
