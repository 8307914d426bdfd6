#pragma once

// A texture's bilinear samples kept between draws. A bilinear row that steps
// exactly one texel per pixel along one texture row samples every texel at
// the same fractions, so where a picture is drawn at its own size each frame
// (the play screen's layers, whose pixel centres land on texel edges) its
// samples are the same every frame. The vector row loops read such rows from
// here, texel for texel like a nearest row, instead of weighing four taps for
// every pixel; what they draw is the same to the byte, as the samples are made
// by the same table's bilinear row.
//
// Memory stays bounded: at most one smoothed texel per texel of the texture
// (one extra copy of it) and seven numbers a texture row, made as rows are
// drawn and dropped with the texture's texels.

#include <cstdint>
#include <vector>

#include "platform/display/ProcessorRasterizer.h"
#include "render/software/SpanRows.h"
#include "render/software/TriangleSpans.h"

namespace Lumo {

class SmoothedTexels final : public Platform::DerivedTexels {
public:
    // A kept row: its samples indexed by the top-left tap's column (null
    // where the caller samples the texture itself), the columns
    // [mSeenFirst, mSeenEnd) outside which every sample asked for is clear,
    // and the sample of every pixel left of the first column, whose position
    // the clamping moves onto that column's start.
    struct Samples {
        const uint32_t* mTexels = nullptr;
        int mSeenFirst = 0;
        int mSeenEnd = 0;
        uint32_t mLeftOf = 0;
    };

    // The bilinear samples of texture row `row` (the top tap's row) at the
    // 8-bit fractions (fractionX, fractionY); the columns [first, end) are made
    // if they are not kept yet, by `sample`, a bilinear row loop that replaces
    // its destination. A row keeps the samples of one pair of fractions; asked
    // for another, it is made again once that pair is asked for more than the
    // kept one, and until then the answer has no texels.
    Samples Row(const SpanTexture& texture, int row, int32_t fractionX, int32_t fractionY,
                int first, int end, SpanRows::TriangleRowFn sample);

private:
    // The columns [mFirst, mEnd) of a row are kept, sampled at mFractions
    // (x fraction x 256 + y fraction; -1 before any). mCredit: the pixels
    // drawn from the row lately (a few rows' worth at most) less those asked
    // at other fractions.
    // [mSeenFirst, mSeenEnd): the kept columns between the first and the
    // last sample that is not clear.
    struct KeptRow {
        int mFirst = 0;
        int mEnd = 0;
        int32_t mFractions = -1;
        int mCredit = 0;
        int mSeenFirst = 0;
        int mSeenEnd = 0;
        uint32_t mLeftOf = 0;
    };

    static void FindSeen(KeptRow& kept, const uint32_t* samples);
    static uint32_t SampleLeftOf(const SpanTexture& texture, int row, int32_t fractionY,
                                 SpanRows::TriangleRowFn sample);

    void Sample(const SpanTexture& texture, int row, int32_t fractionX, int32_t fractionY,
                int first, int end, SpanRows::TriangleRowFn sample);

    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mTexels;
    std::vector<KeptRow> mRows;
};

}  // namespace Lumo
