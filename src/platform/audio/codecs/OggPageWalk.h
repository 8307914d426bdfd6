#pragma once

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lumo::Platform {

// The Ogg pages of a file in the order they stand, found as the Vorbis
// decoder's own paging finds them when it reads the file from its first byte
// to its last (the same library, the capture pattern and the checksum): bytes
// that form no page are stepped over, and a page's body is never searched for
// pages of its own.
class OggPageWalk {
public:
    // The walk reads the file's bytes in place; they must outlive it.
    explicit OggPageWalk(const std::vector<uint8_t>& file);
    ~OggPageWalk();
    OggPageWalk(const OggPageWalk&) = delete;
    OggPageWalk& operator=(const OggPageWalk&) = delete;

    // The next page and where its bytes begin in the file (a page is its
    // header and body, one after the other); false at the end of the file.
    // The page's pointers hold until the next call.
    bool Next(ogg_page& page, size_t& offset);

private:
    const std::vector<uint8_t>& mFile;
    ogg_sync_state mSync{};
    // The bytes handed to the paging so far, and the place in the file of
    // the first byte it has not yet passed.
    size_t mFed = 0;
    size_t mOffset = 0;
};

}  // namespace Lumo::Platform
