#include "Music.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Shapes.h"

namespace SampleData {

namespace {

int OptionInt(const std::map<std::string, std::string>& o, const std::string& key, int fallback) {
    const auto it = o.find(key);
    return it == o.end() ? fallback : std::atoi(it->second.c_str());
}

std::vector<int> Degrees(const std::map<std::string, std::string>& o) {
    const auto it = o.find("chords");
    std::vector<int> out;
    std::stringstream in(it == o.end() ? "1,5,6,4" : it->second);
    std::string item;
    while (std::getline(in, item, ',')) {
        out.push_back(std::max(1, std::min(7, std::atoi(item.c_str()))));
    }
    return out;
}

// Semitone of a scale degree (0-based, may exceed 6 or be negative).
int ScaleStep(int degree, bool minor) {
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int index = degree - octave * 7;
    return octave * 12 + (minor ? kMinor : kMajor)[index];
}

}  // namespace

AudioBuffer ComposeTrack(const std::map<std::string, std::string>& o) {
    const int key = OptionInt(o, "key", 60);
    const int tempo = std::max(40, OptionInt(o, "tempo", 100));
    const bool minor = OptionInt(o, "minor", 0) != 0;
    const bool loop = OptionInt(o, "loop", 1) != 0;
    const int barsPerChord = std::max(1, OptionInt(o, "bars", 1));
    const std::vector<int> chords = Degrees(o);
    Dice dice(static_cast<uint32_t>(OptionInt(o, "seed", 7)));

    const float beat = 60.0f / tempo;
    const int beats = static_cast<int>(chords.size()) * barsPerChord * 4;
    const float length = beats * beat;
    // Loops get room for tails that wrap; jingles a fading ending.
    const float tail = loop ? 2.5f : 2.0f;
    std::vector<float> left(static_cast<size_t>((length + tail) * kSampleRate), 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    const auto at = [](float seconds) { return static_cast<size_t>(seconds * kSampleRate); };

    int melodyDegree = 7;  // start an octave above the tonic
    for (size_t c = 0; c < chords.size(); ++c) {
        const int root = chords[c] - 1;
        const float chordStart = c * barsPerChord * 4 * beat;
        const float chordLength = barsPerChord * 4 * beat;
        // Chord pad (root, third, fifth) a little left, bass on the beats centre.
        std::vector<float> pad(at(chordLength), 0.0f);
        for (int voice : {0, 2, 4}) {
            AddPad(pad, 0, NoteFrequency(key - 12 + ScaleStep(root + voice, minor)), chordLength,
                   0.06f);
        }
        for (size_t i = 0; i < pad.size(); ++i) {
            left[at(chordStart) + i] += pad[i];
            right[at(chordStart) + i] += pad[i] * 0.75f;
        }
        for (int b = 0; b < barsPerChord * 4; b += 2) {
            const float f = NoteFrequency(key - 24 + ScaleStep(root + (b % 4 == 2 ? 4 : 0), minor));
            AddPluck(left, at(chordStart + b * beat), f, beat * 1.8f, 0.22f, 0.2f);
            AddPluck(right, at(chordStart + b * beat), f, beat * 1.8f, 0.22f, 0.2f);
        }
        // Melody: steps mostly by scale step, landing on chord tones on strong beats.
        float t = 0;
        while (t < chordLength - 0.01f) {
            const bool strong = std::fmod(t, 2 * beat) < 0.01f;
            if (strong) {
                const int tones[3] = {root, root + 2, root + 4};
                int best = tones[0] + 7;
                for (int tone : tones) {
                    for (int oct : {7, 14}) {
                        if (std::abs(tone + oct - melodyDegree) < std::abs(best - melodyDegree)) {
                            best = tone + oct;
                        }
                    }
                }
                melodyDegree = best;
            } else {
                melodyDegree += dice.Int(-2, 2);
                melodyDegree = std::max(5, std::min(15, melodyDegree));
            }
            const float duration = (dice.Next() < 0.3f ? 1.0f : 0.5f) * beat * (strong ? 2 : 1);
            const bool rest = !strong && dice.Next() < 0.12f;
            if (!rest) {
                const float f = NoteFrequency(key + ScaleStep(melodyDegree, minor));
                AddPluck(right, at(chordStart + t), f, duration * 2.2f, 0.22f, 0.35f, 0.25f);
                AddPluck(left, at(chordStart + t), f, duration * 2.2f, 0.14f, 0.35f, 0.25f);
            }
            t += std::min(duration, chordLength - t);
        }
    }
    // Ending: a jingle closes on the tonic chord.
    if (!loop) {
        for (int voice : {0, 2, 4, 7}) {
            const float f = NoteFrequency(key + ScaleStep(voice, minor));
            AddPluck(left, at(length), f, tail, 0.16f, 0.3f, 0.3f);
            AddPluck(right, at(length), f, tail, 0.16f, 0.3f, 0.3f);
        }
    }
    AudioBuffer out;
    out.channels = 2;
    const size_t frames = loop ? at(length) : left.size();
    if (loop) {
        // Tails that ring past the loop's end are folded onto its beginning.
        for (size_t i = frames; i < left.size(); ++i) {
            left[i - frames] += left[i];
            right[i - frames] += right[i];
        }
    }
    float peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        peak = std::max(peak, std::max(std::fabs(left[i]), std::fabs(right[i])));
    }
    const float scale = peak > 0 ? 0.8f / peak : 1.0f;
    out.samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float fade = loop ? 1.0f : std::min(1.0f, (frames - i) / (0.3f * kSampleRate));
        out.samples[2 * i] = left[i] * scale * fade;
        out.samples[2 * i + 1] = right[i] * scale * fade;
    }
    return out;
}

std::string EncodeOggVorbis(const AudioBuffer& buffer) {
    std::string bytes;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, buffer.channels, kSampleRate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return bytes;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Fenwold sample music");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x46454E57);  // fixed serial: same input, same bytes
    const auto appendPage = [&bytes](const ogg_page& page) {
        bytes.append(reinterpret_cast<const char*>(page.header), page.header_len);
        bytes.append(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendPage(page);
    }
    const size_t frames = buffer.Frames();
    const size_t chunk = 4096;
    bool ended = false;
    for (size_t done = 0; !ended;) {
        const size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** in = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int ch = 0; ch < buffer.channels; ++ch) {
                    in[ch][i] = buffer.samples[(done + i) * buffer.channels + ch];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page) != 0) {
                        ended = true;
                    }
                }
            }
        }
        if (n == 0) {
            ended = true;
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendPage(page);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

}  // namespace SampleData
