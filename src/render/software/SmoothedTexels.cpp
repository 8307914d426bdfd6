#include "render/software/SmoothedTexels.h"

#include <algorithm>
#include <cstddef>

namespace Lumo {

namespace {

constexpr int32_t kHalfTexel = 32768;

// How many whole rows of draws at its fractions a row remembers: other
// fractions take it over once they have been asked for that much more.
constexpr int kCreditRows = 4;

}  // namespace

SmoothedTexels::Samples SmoothedTexels::Row(const SpanTexture& texture, int row, int32_t fractionX,
                                            int32_t fractionY, int first, int end,
                                            SpanRows::TriangleRowFn sample) {
    if (texture.mWidth != mWidth || texture.mHeight != mHeight) {
        mWidth = texture.mWidth;
        mHeight = texture.mHeight;
        mTexels.assign(static_cast<size_t>(mWidth) * mHeight, 0);
        mRows.assign(static_cast<size_t>(mHeight), KeptRow{});
    }
    KeptRow& kept = mRows[static_cast<size_t>(row)];
    const uint32_t* samples = mTexels.data() + static_cast<size_t>(row) * mWidth;
    const int32_t fractions = fractionX * 256 + fractionY;
    const int count = end - first;
    if (kept.mFractions != fractions) {
        // Two draws may ask one row for different fractions every frame (a
        // picture cut by a clip rectangle gets positions a rounding apart):
        // the row keeps the one asked for most and the other is sampled as
        // it is drawn, until it has been asked for more.
        kept.mCredit -= count;
        if (kept.mFractions >= 0 && kept.mCredit >= 0) {
            return Samples{};
        }
        Sample(texture, row, fractionX, fractionY, first, end, sample);
        kept = KeptRow{first, end, fractions, 0};
        FindSeen(kept, samples);
        kept.mLeftOf = SampleLeftOf(texture, row, fractionY, sample);
    } else if (first < kept.mFirst || end > kept.mEnd) {
        // The kept columns grow to one run again; a gap between the two is
        // made too, at most a texture row.
        if (first < kept.mFirst) {
            Sample(texture, row, fractionX, fractionY, first, kept.mFirst, sample);
            kept.mFirst = first;
        }
        if (end > kept.mEnd) {
            Sample(texture, row, fractionX, fractionY, kept.mEnd, end, sample);
            kept.mEnd = end;
        }
        FindSeen(kept, samples);
    }
    kept.mCredit = std::min(kept.mCredit + count, kCreditRows * mWidth);
    return Samples{samples, kept.mSeenFirst, kept.mSeenEnd, kept.mLeftOf};
}

void SmoothedTexels::FindSeen(KeptRow& kept, const uint32_t* samples) {
    const auto seen = [](uint32_t sample) { return (sample >> 24) != 0; };
    const uint32_t* first = std::find_if(samples + kept.mFirst, samples + kept.mEnd, seen);
    const uint32_t* end = samples + kept.mEnd;
    while (end > first && !seen(end[-1])) {
        --end;
    }
    kept.mSeenFirst = static_cast<int>(first - samples);
    kept.mSeenEnd = static_cast<int>(end - samples);
}

// Column c is sampled where a row's pixel on it samples: half a texel into the
// texture plus the fractions (the bits below them never weigh), the positions
// clamped at the last column and row as the row loops clamp them.
void SmoothedTexels::Sample(const SpanTexture& texture, int row, int32_t fractionX,
                            int32_t fractionY, int first, int end, SpanRows::TriangleRowFn sample) {
    if (first >= end) {
        return;
    }
    SpanTexture plain = texture;
    plain.mSmoothed = nullptr;
    SpanRows::TriangleWalk walk{};
    walk.mU = first * 65536 + kHalfTexel + fractionX * 256;
    walk.mDu = 65536;
    walk.mV = row * 65536 + kHalfTexel + fractionY * 256;
    sample(mTexels.data() + static_cast<size_t>(row) * mWidth + first, end - first, walk, plain,
           SpanColor{});
}

uint32_t SmoothedTexels::SampleLeftOf(const SpanTexture& texture, int row, int32_t fractionY,
                                      SpanRows::TriangleRowFn sample) {
    SpanTexture plain = texture;
    plain.mSmoothed = nullptr;
    SpanRows::TriangleWalk walk{};
    walk.mU = kHalfTexel;
    walk.mV = row * 65536 + kHalfTexel + fractionY * 256;
    uint32_t left = 0;
    sample(&left, 1, walk, plain, SpanColor{});
    return left;
}

}  // namespace Lumo
