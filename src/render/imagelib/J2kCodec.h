#pragma once

namespace ImageLib {

// The JPEG 2000 codec: OpenJPEG, linked into the program. The application
// switches it on while it starts and off when it quits; while it is off, and
// when the linked library is too old for our use, ".j2k" and ".jp2" pictures
// are unavailable and the other formats are untouched.
struct J2kCodec {
    const char* name;
    const char* version;
};

// Switches the codec on; answers it, or null when the library is unusable.
const J2kCodec* LoadJ2kCodec();
// Switches it off; answers whether it was on.
bool UnloadJ2kCodec();
// The codec while it is on, else null. Safe to call from any thread.
const J2kCodec* ActiveJ2kCodec();

}  // namespace ImageLib
