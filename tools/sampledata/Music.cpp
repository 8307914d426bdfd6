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

// A rhythm (beats per note, summing to one bar) and the scale steps between
// its notes; a track repeats two of them so its tune is recognisable.
struct Motif {
    std::vector<float> beats;
    std::vector<int> steps;
};

Motif MakeMotif(Dice& dice) {
    static const std::vector<std::vector<float>> kRhythms = {{1, 0.5f, 0.5f, 1, 1},
                                                             {0.5f, 0.5f, 1, 0.5f, 0.5f, 1},
                                                             {1.5f, 0.5f, 1, 1},
                                                             {1, 1, 0.5f, 0.5f, 1},
                                                             {0.5f, 0.5f, 0.5f, 0.5f, 2}};
    Motif motif;
    motif.beats = kRhythms[dice.Int(0, static_cast<int>(kRhythms.size()) - 1)];
    const int direction = dice.Next() < 0.5f ? 1 : -1;
    for (size_t i = 0; i < motif.beats.size(); ++i) {
        // Mostly steps in one direction, now and then a leap back.
        motif.steps.push_back(i == 0 ? 0 : dice.Next() < 0.25f ? -2 * direction : direction);
    }
    return motif;
}

// The degree of the chord tone (root, third or fifth) closest to `near`.
int NearestChordTone(int root, int near) {
    int best = root + 7;
    for (int tone : {root, root + 2, root + 4}) {
        for (int octave : {0, 7, 14}) {
            if (std::abs(tone + octave - near) < std::abs(best - near)) {
                best = tone + octave;
            }
        }
    }
    return best;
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

    int melodyDegree = 9;  // start near the third above the tonic's octave
    const Motif motifA = MakeMotif(dice);
    const Motif motifB = MakeMotif(dice);
    const Motif closing{{3, 1}, {0, -1}};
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
        // Melody: the phrase's motif over this chord. Its first note lands on
        // the chord tone nearest the previous note; the others follow the
        // motif's steps. The last chord of each half gets a long closing note.
        const bool cadence = (c + 1) % std::max<size_t>(1, chords.size() / 2) == 0;
        const Motif& motif = cadence ? closing : (c % 2 == 0 ? motifA : motifB);
        const float chordBeats = barsPerChord * 4.0f;
        float t = 0;  // in beats from the chord's start
        for (size_t n = 0; n < motif.beats.size() && t < chordBeats - 0.01f; ++n) {
            if (n == 0) {
                melodyDegree = NearestChordTone(root, melodyDegree);
            } else {
                melodyDegree = std::max(4, std::min(16, melodyDegree + motif.steps[n]));
            }
            const float beats = std::min(motif.beats[n] * barsPerChord, chordBeats - t);
            const float f = NoteFrequency(key + ScaleStep(melodyDegree, minor));
            const size_t start = at(chordStart + t * beat);
            AddPluck(right, start, f, beats * beat * 2.0f, 0.22f, 0.35f, 0.25f);
            AddPluck(left, start, f, beats * beat * 2.0f, 0.14f, 0.35f, 0.25f);
            t += beats;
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
