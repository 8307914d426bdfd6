/*
 * Walks an Ogg file's pages from the first byte to the last through libogg's sync layer. The file
 * is handed over in slices of at most 64 KiB, and only once the pages already handed over are used
 * up. Each page is returned with the file offset where it starts.
 */
#include "platform/audio/codecs/OggPageWalk.h"

#include <algorithm>
#include <cstring>

namespace Lumo::Platform {

namespace {
// What the decoder's paging takes from its file at a time.
constexpr size_t kFeedBytes = 64 * 1024;
}  // namespace

OggPageWalk::OggPageWalk(const std::vector<uint8_t>& file) : mFile(file) {
    ogg_sync_init(&mSync);
}

OggPageWalk::~OggPageWalk() {
    ogg_sync_clear(&mSync);
}

// The offset is counted from what ogg_sync_pageseek reports. A positive result is a whole page of
// that many bytes, and a negative one is that many bytes skipped as no page. Zero asks for more
// data. For example, 10 stray bytes before a 4000-byte page give -10 and then 4000, so the page is
// reported at offset 10.
bool OggPageWalk::Next(ogg_page& page, size_t& offset) {
    for (;;) {
        const long found = ogg_sync_pageseek(&mSync, &page);
        if (found > 0) {
            offset = mOffset;
            mOffset += static_cast<size_t>(found);
            return true;
        }
        if (found < 0) {
            mOffset += static_cast<size_t>(-found);  // bytes that are no page
            continue;
        }
        // Once every byte has been fed and the sync finds no further page, the walk is over, and a
        // partial page left at the end is never returned.
        if (mFed == mFile.size()) {
            return false;
        }
        const size_t count = std::min(kFeedBytes, mFile.size() - mFed);
        char* buffer = ogg_sync_buffer(&mSync, static_cast<long>(count));
        if (buffer == nullptr) {
            return false;
        }
        std::memcpy(buffer, mFile.data() + mFed, count);
        ogg_sync_wrote(&mSync, static_cast<long>(count));
        mFed += count;
    }
}

}  // namespace Lumo::Platform
