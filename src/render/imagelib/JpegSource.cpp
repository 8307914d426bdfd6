/*
 * Feeds libjpeg from a PictureSource through a source manager whose record starts with the
 * library's struct, so the src pointer casts back to it. SetJpegSource sets up the record and its
 * buffer; the fill routine reads into the buffer and, when the data runs out, either fails on an
 * empty file or supplies an end-of-image marker.
 */
#include "render/imagelib/JpegSource.h"

#include <jerror.h>

namespace ImageLib {

namespace {

constexpr size_t kJpegInputBufferSize = 4096;

struct JpegSourceRecord {
    jpeg_source_mgr standard;  // first, so the library's pointer is the record's
    PictureSource* picture;
    JOCTET* buffer;
    bool atStartOfFile;
    bool endedEarly;
};

JpegSourceRecord* RecordOf(j_decompress_ptr info) {
    return reinterpret_cast<JpegSourceRecord*>(info->src);
}

}  // namespace

// The record and buffer come from the permanent pool once per decompress object; a later call only
// resets the callbacks, state and source.
void SetJpegSource(j_decompress_ptr info, PictureSource& source) {
    if (info->src == nullptr) {
        auto* record = static_cast<JpegSourceRecord*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegSourceRecord)));
        record->buffer = static_cast<JOCTET*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT,
                                      kJpegInputBufferSize * sizeof(JOCTET)));
        info->src = &record->standard;
    }
    JpegSourceRecord* record = RecordOf(info);
    record->standard.init_source = JpegInitSource;
    record->standard.fill_input_buffer = JpegFillInputBuffer;
    record->standard.skip_input_data = JpegSkipInputData;
    record->standard.resync_to_restart = jpeg_resync_to_restart;
    record->standard.term_source = JpegTermSource;
    // An empty buffer makes the library's first read call JpegFillInputBuffer.
    record->standard.bytes_in_buffer = 0;
    record->standard.next_input_byte = nullptr;
    record->picture = &source;
    record->atStartOfFile = true;
    record->endedEarly = false;
}

void JpegInitSource(j_decompress_ptr info) {
    RecordOf(info)->atStartOfFile = true;
}

// Always returns TRUE, so the library never suspends. Zero bytes on the first fill is an error
// exit; later, two made-up bytes end the data.
boolean JpegFillInputBuffer(j_decompress_ptr info) {
    JpegSourceRecord* record = RecordOf(info);
    size_t count = record->picture->Read(record->buffer, kJpegInputBufferSize);
    if (count == 0) {
        if (record->atStartOfFile) {
            ERREXIT(info, JERR_INPUT_EMPTY);
        }
        WARNMS(info, JWRN_JPEG_EOF);
        // An end-of-image marker lets the library finish what it has.
        record->buffer[0] = 0xFF;
        record->buffer[1] = JPEG_EOI;
        count = 2;
        record->endedEarly = true;
    }
    record->standard.next_input_byte = record->buffer;
    record->standard.bytes_in_buffer = count;
    record->atStartOfFile = false;
    return TRUE;
}

// Refills until the rest fits: skipping 10000 with 100 left goes 9900, then 5804, then advances
// 1708 into the third buffer.
void JpegSkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) {
        return;
    }
    JpegSourceRecord* record = RecordOf(info);
    while (count > static_cast<long>(record->standard.bytes_in_buffer)) {
        count -= static_cast<long>(record->standard.bytes_in_buffer);
        JpegFillInputBuffer(info);
        if (record->endedEarly) {
            // Leave the made-up end marker in place rather than skip past it.
            return;
        }
    }
    record->standard.next_input_byte += count;
    record->standard.bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release: the record and buffer belong to the library's pool.
void JpegTermSource(j_decompress_ptr) {}

}  // namespace ImageLib
