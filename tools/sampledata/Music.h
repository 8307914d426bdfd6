#pragma once

#include <map>
#include <string>

#include "Synth.h"

namespace SampleData {

// A piece in stereo: a melody over a chord progression with a bass line. A
// loop ("loop=1") lasts a minute or more in sections: the tune, the tune
// developed (higher, ornamented, over broken chords), a middle on contrasting
// chords with its own broad motifs and a walking bass, and the tune again with
// a second voice; it is rendered so that the notes still sounding at the end
// wrap into its start, so it repeats without a seam. A jingle plays the tune
// once, ends on the tonic and fades out.
// Options: key (MIDI note of the tonic), tempo (beats per minute), chords
// (scale degrees, e.g. "1,5,6,4"), bars per chord, minor, loop (1 or 0), seed.
AudioBuffer ComposeTrack(const std::map<std::string, std::string>& options);

// Ogg Vorbis bytes of a stereo buffer (quality 0.4, fixed stream serial so the
// same music gives the same bytes). Empty on an encoder failure.
std::string EncodeOggVorbis(const AudioBuffer& buffer);

}  // namespace SampleData
