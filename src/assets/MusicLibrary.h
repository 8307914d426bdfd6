#pragma once

#include <string>

// The bindings of the two music back ends. Both decoder sets are linked into
// the program, so a binding only checks, once per process while anyone holds
// a reference, that its decoders start; one that does not is a missing back
// end: the program says so in a box and ends with a failure code.
namespace Lumo {

class MusicLibraryBinding {
public:
    // Checks the decoders; false with a reason when they do not start.
    explicit MusicLibraryBinding(std::string* error);
    bool IsLoaded() const { return mLoaded; }

private:
    bool mLoaded;
};

// The stream player's binding, shared by reference count.
class BASS_INSTANCE : public MusicLibraryBinding {
public:
    using MusicLibraryBinding::MusicLibraryBinding;
};

// The sample player's binding, shared by reference count.
class FMOD_INSTANCE : public MusicLibraryBinding {
public:
    using MusicLibraryBinding::MusicLibraryBinding;
};

// The check each new binding makes that its decoders start: by default
// whether the MP3 and tracker-module libraries started. Setting another
// stands in for a back end that is there or missing; answers the check it
// replaces.
using MusicBackendCheck = bool (*)(std::string* error);
MusicBackendCheck SetMusicBackendCheck(MusicBackendCheck check);

// Count one reference; the first makes the binding. When its decoders do not
// start: the box "Can't find bass.dll." (or "fmod.dll."), captioned "Error",
// then the process ends with exit code 1.
void LoadBassDLL();
// Give one back; the last deletes the binding.
void FreeBassDLL();
void LoadFModDLL();
void FreeFModDLL();

}  // namespace Lumo
