#include "Music.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "Shapes.h"

namespace SampleData {

namespace {

int OptionInt(const std::map<std::string, std::string>& o, const std::string& key, int fallback) {
    const auto it = o.find(key);
    return it == o.end() ? fallback : std::atoi(it->second.c_str());
}

// The progression's scale degrees: at most 32 chords, and the usual 1,5,6,4
// when the line gives none.
std::vector<int> Degrees(const std::map<std::string, std::string>& o) {
    constexpr size_t kMostChords = 32;
    const auto it = o.find("chords");
    std::vector<int> out;
    std::stringstream in(it == o.end() ? "" : it->second);
    std::string item;
    while (out.size() < kMostChords && std::getline(in, item, ',')) {
        out.push_back(std::max(1, std::min(7, std::atoi(item.c_str()))));
    }
    return out.empty() ? std::vector<int>{1, 5, 6, 4} : out;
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
// its notes; a track repeats a few of them so its tune is recognisable.
struct Motif {
    std::vector<float> beats;
    std::vector<int> steps;
};

using Rhythms = std::vector<std::vector<float>>;

Motif MakeMotif(Dice& dice, const Rhythms& rhythms) {
    Motif motif;
    motif.beats = rhythms[dice.Int(0, static_cast<int>(rhythms.size()) - 1)];
    const int direction = dice.Next() < 0.5f ? 1 : -1;
    for (size_t i = 0; i < motif.beats.size(); ++i) {
        // Mostly steps in one direction, now and then a leap back.
        motif.steps.push_back(i == 0 ? 0 : dice.Next() < 0.25f ? -2 * direction : direction);
    }
    return motif;
}

// The same rhythm with its melody turned upside down.
Motif Inverted(Motif motif) {
    for (int& step : motif.steps) {
        step = -step;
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

// The contrasting section's chords: each chord moves to the one a third below
// (I to vi, V to iii, IV to ii), a diminished chord giving way to the
// dominant or subdominant, and the section ends on the dominant so it leads
// back into the tune.
std::vector<int> ContrastChords(const std::vector<int>& chords, bool minor) {
    std::vector<int> out;
    for (int degree : chords) {
        int moved = (degree + 4) % 7 + 1;  // two scale steps down, 1..7
        if (!minor && moved == 7) {
            moved = 5;
        } else if (minor && moved == 2) {
            moved = 4;
        }
        out.push_back(moved);
    }
    out.back() = 5;
    return out;
}

// How one pass through a chord progression is played. A track is a string of
// sections: the tune, the tune developed, a contrasting middle, the tune
// again in full.
struct Section {
    std::vector<int> chords;
    int lift = 0;           // scale steps the melody starts higher
    bool invert = false;    // the second motif upside down
    bool ornament = false;  // long notes end on an upper neighbour
    bool broad = false;     // the middle's own motifs in long notes
    bool arpeggio = false;  // broken-chord eighths under the melody
    bool walking = false;   // the bass on every beat
    bool harmony = false;   // a second voice a third below the melody
    float level = 1.0f;
};

// The track as three mono buses, each with its place between the speakers,
// so a note is synthesised once whatever side it sounds on (and a minute and
// a half of music takes three buffers, not six).
struct Buses {
    explicit Buses(size_t frames) : centre(frames), left(frames), right(frames) {}
    std::vector<float> centre;  // the bass
    std::vector<float> left;    // the held chords, harmony, every other broken-chord note
    std::vector<float> right;   // the melody and the other broken-chord notes

    // Left and right speaker samples of frame i.
    float Left(size_t i) const { return centre[i] + left[i] + 0.6f * right[i]; }
    float Right(size_t i) const { return centre[i] + 0.6f * left[i] + right[i]; }
};

// Plucks synthesised once per sound (pitch, length, loudness, brightness,
// bell) and added again wherever that sound returns: a track plays the same
// few notes over and over, and adding a note's samples costs a small part of
// synthesising them.
class PluckBank {
public:
    void Add(std::vector<float>& out, size_t start, float freq, float seconds, float gain,
             float brightness, float bell = 0.0f) {
        if (start >= out.size()) {
            return;
        }
        std::vector<float>& note = mNotes[{freq, seconds, gain, brightness, bell}];
        if (note.empty()) {
            note = PluckSamples(freq, seconds, gain, brightness, bell);
        }
        AddSamples(out, start, note);
    }

private:
    std::map<std::array<float, 5>, std::vector<float>> mNotes;
};

// Renders a track's sections one after another into a stereo mix.
class Composer {
public:
    Composer(int key, float beat, bool minor, int barsPerChord, uint32_t seed)
        : mKey(key), mBeat(beat), mMinor(minor), mBars(barsPerChord), mDice(seed) {
        static const Rhythms kTune = {{1, 0.5f, 0.5f, 1, 1},
                                      {0.5f, 0.5f, 1, 0.5f, 0.5f, 1},
                                      {1.5f, 0.5f, 1, 1},
                                      {1, 1, 0.5f, 0.5f, 1},
                                      {0.5f, 0.5f, 0.5f, 0.5f, 2}};
        static const Rhythms kBroad = {{2, 2}, {3, 1}, {1, 1, 2}, {2, 1, 1}};
        mMotifA = MakeMotif(mDice, kTune);
        mMotifB = MakeMotif(mDice, kTune);
        mMotifC = MakeMotif(mDice, kBroad);
        mMotifD = MakeMotif(mDice, kBroad);
    }

    float SectionSeconds(const Section& s) const {
        return static_cast<float>(s.chords.size()) * mBars * 4 * mBeat;
    }

    void Render(const Section& s, float start, Buses& mix) {
        const float chordLength = mBars * 4 * mBeat;
        for (size_t c = 0; c < s.chords.size(); ++c) {
            const int root = s.chords[c] - 1;
            const float chordStart = start + c * chordLength;
            const std::vector<float>& pad = HeldChord(root);
            const size_t from = At(chordStart);
            for (size_t i = 0; i < pad.size() && from + i < mix.left.size(); ++i) {
                mix.left[from + i] += pad[i] * s.level;
            }
            Bass(root, chordStart, s, mix);
            if (s.arpeggio) {
                Arpeggio(root, chordStart, s.level, mix);
            }
            const bool cadence = (c + 1) % std::max<size_t>(1, s.chords.size() / 2) == 0;
            const Motif& first = s.broad ? mMotifC : mMotifA;
            const Motif& answer = s.broad ? mMotifD : mMotifB;
            const Motif second = s.invert ? Inverted(answer) : answer;
            Melody(cadence ? mClosing : (c % 2 == 0 ? first : second), root, chordStart, s, mix);
        }
    }

private:
    size_t At(float seconds) const { return static_cast<size_t>(seconds * kSampleRate); }
    float Note(int octaveOffset, int degree) const {
        return NoteFrequency(mKey + octaveOffset + ScaleStep(degree, mMinor));
    }

    // The chord on `root` held for one chord's length (root, third, fifth),
    // synthesised the first time a section asks for it: a track returns to the
    // same few chords again and again.
    const std::vector<float>& HeldChord(int root) {
        std::vector<float>& pad = mHeldChords[root];
        if (pad.empty()) {
            const float length = mBars * 4 * mBeat;
            pad.assign(At(length), 0.0f);
            for (int voice : {0, 2, 4}) {
                AddPad(pad, 0, Note(-12, root + voice), length, 0.06f);
            }
        }
        return pad;
    }

    // Root and fifth on the strong beats, or a walk through the chord on
    // every beat, in the middle.
    void Bass(int root, float start, const Section& s, Buses& mix) {
        static const int kWalk[4] = {0, 2, 4, 2};
        const int step = s.walking ? 1 : 2;
        for (int b = 0; b < mBars * 4; b += step) {
            const int degree = s.walking ? root + kWalk[b % 4] : root + (b % 4 == 2 ? 4 : 0);
            const float f = Note(-24, degree);
            const float gain = (s.walking ? 0.18f : 0.22f) * s.level;
            mPlucks.Add(mix.centre, At(start + b * mBeat), f, mBeat * 1.8f, gain, 0.2f);
        }
    }

    // Soft bell-like eighths up and down the chord, swaying between the sides.
    void Arpeggio(int root, float start, float level, Buses& mix) {
        static const int kPattern[6] = {0, 2, 4, 7, 4, 2};
        for (int e = 0; e < mBars * 8; ++e) {
            const float f = Note(-12, root + kPattern[e % 6]);
            const size_t at = At(start + e * mBeat * 0.5f);
            mPlucks.Add(e % 2 == 0 ? mix.left : mix.right, at, f, mBeat * 1.2f, 0.07f * level,
                        0.15f, 0.35f);
        }
    }

    // The phrase's motif over one chord. Its first note lands on the chord tone
    // nearest the point between the previous note and the section's home note
    // (the tune's register raised by its lift), so phrases move smoothly and
    // never drift away; the others follow the motif's steps.
    void Melody(const Motif& motif, int root, float start, const Section& s, Buses& mix) {
        const float chordBeats = mBars * 4.0f;
        float t = 0;  // in beats from the chord's start
        for (size_t n = 0; n < motif.beats.size() && t < chordBeats - 0.01f; ++n) {
            if (n == 0) {
                mDegree = NearestChordTone(root, (mDegree + kHome + s.lift) / 2);
            } else {
                mDegree = std::max(4, std::min(16, mDegree + motif.steps[n]));
            }
            const float beats = std::min(motif.beats[n] * mBars, chordBeats - t);
            const bool split = s.ornament && beats >= 1.0f && n + 1 < motif.beats.size();
            const float held = split ? beats * 0.5f : beats;
            Sing(mDegree, start + t * mBeat, held, s, mix);
            if (split) {
                Sing(mDegree + 1, start + (t + held) * mBeat, beats - held, s, mix);
            }
            t += beats;
        }
    }

    void Sing(int degree, float start, float beats, const Section& s, Buses& mix) {
        const float f = Note(0, degree);
        const size_t at = At(start);
        const float ring = beats * mBeat * 2.0f;
        mPlucks.Add(mix.right, at, f, ring, 0.22f * s.level, 0.35f, 0.25f);
        if (s.harmony) {
            mPlucks.Add(mix.left, at, Note(0, degree - 2), ring, 0.1f * s.level, 0.25f, 0.2f);
        }
    }

    int mKey;
    float mBeat;
    bool mMinor;
    int mBars;
    Dice mDice;
    Motif mMotifA, mMotifB, mMotifC, mMotifD;
    std::map<int, std::vector<float>> mHeldChords;  // by the chord's root degree
    PluckBank mPlucks;
    const Motif mClosing{{3, 1}, {0, -1}};
    static constexpr int kHome = 9;  // the third above the tonic's octave
    int mDegree = kHome;
};

// A loop plays its tune, the tune developed (higher, ornamented, over broken
// chords), a contrasting middle on other chords and the tune again in full;
// middles and developments alternate before the last return until the loop
// lasts a minute. A jingle plays its tune once.
std::vector<Section> PlanSections(const std::vector<int>& chords, bool minor, bool loop,
                                  float sectionSeconds) {
    Section tune;
    tune.chords = chords;
    if (!loop) {
        return {tune};
    }
    Section developed = tune;
    developed.lift = 2, developed.invert = true, developed.ornament = true;
    developed.arpeggio = true, developed.level = 0.95f;
    Section middle;
    middle.chords = ContrastChords(chords, minor);
    middle.lift = -2, middle.broad = true, middle.walking = true, middle.level = 0.85f;
    Section full = tune;
    full.arpeggio = true, full.harmony = true;
    std::vector<Section> plan = {tune, developed, middle};
    constexpr float kLeastLoopSeconds = 60.0f;
    while ((plan.size() + 1) * sectionSeconds < kLeastLoopSeconds) {
        Section again = middle;
        again.invert = true, again.lift = 1;
        plan.push_back(developed);
        plan.push_back(again);
    }
    plan.push_back(full);
    return plan;
}

}  // namespace

AudioBuffer ComposeTrack(const std::map<std::string, std::string>& o) {
    const int key = OptionInt(o, "key", 60);
    // Tempo, bars and chords are bounded so that no line of the table can ask
    // for hours of samples or thousands of sections.
    const int tempo = std::clamp(OptionInt(o, "tempo", 100), 40, 240);
    const bool minor = OptionInt(o, "minor", 0) != 0;
    const bool loop = OptionInt(o, "loop", 1) != 0;
    const int barsPerChord = std::clamp(OptionInt(o, "bars", 1), 1, 8);
    const std::vector<int> chords = Degrees(o);

    const float beat = 60.0f / tempo;
    Composer composer(key, beat, minor, barsPerChord,
                      static_cast<uint32_t>(OptionInt(o, "seed", 7)));
    Section probe;
    probe.chords = chords;
    const float sectionSeconds = composer.SectionSeconds(probe);
    const std::vector<Section> plan = PlanSections(chords, minor, loop, sectionSeconds);
    const float length = sectionSeconds * plan.size();
    // Loops get room for tails that wrap; jingles a fading ending.
    const float tail = loop ? 2.5f : 2.0f;
    Buses mix(static_cast<size_t>((length + tail) * kSampleRate));
    const auto at = [](float seconds) { return static_cast<size_t>(seconds * kSampleRate); };
    for (size_t i = 0; i < plan.size(); ++i) {
        composer.Render(plan[i], i * sectionSeconds, mix);
    }
    // Ending: a jingle closes on the tonic chord.
    if (!loop) {
        for (int voice : {0, 2, 4, 7}) {
            const float f = NoteFrequency(key + ScaleStep(voice, minor));
            AddPluck(mix.centre, at(length), f, tail, 0.16f, 0.3f, 0.3f);
        }
    }
    const size_t total = mix.centre.size();
    const size_t frames = loop ? at(length) : total;
    AudioBuffer out;
    out.channels = 2;
    out.samples.resize(frames * 2);
    float peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        float left = mix.Left(i), right = mix.Right(i);
        // A loop's tails that ring past its end are folded onto its beginning.
        if (loop && i + frames < total) {
            left += mix.Left(i + frames);
            right += mix.Right(i + frames);
        }
        out.samples[2 * i] = left;
        out.samples[2 * i + 1] = right;
        peak = std::max(peak, std::max(std::fabs(left), std::fabs(right)));
    }
    const float scale = peak > 0 ? 0.8f / peak : 1.0f;
    for (size_t i = 0; i < frames; ++i) {
        const float fade = loop ? 1.0f : std::min(1.0f, (frames - i) / (0.3f * kSampleRate));
        out.samples[2 * i] *= scale * fade;
        out.samples[2 * i + 1] *= scale * fade;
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
