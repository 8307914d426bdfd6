/*
 * Reads a picture's alpha into a grid of square blocks, each marked clear, solid or mixed, and
 * uses that grid to cut a source rectangle into pieces of one coverage. A map is built either from
 * texels or from a finer map whose block divides this one's. Both builds begin with Forget, so a
 * build that refuses its input leaves an empty map, which Split answers with the whole source as
 * one mixed piece.
 */
#include "platform/display/OpacityMap.h"

#include <algorithm>

namespace Lumo::Platform {

// Rounds up so a partial block at the right or bottom edge still gets its own column or row: width
// 100 with blocks of 16 gives 7 columns, the last covering 4 texels.
void OpacityMap::Start(int width, int height) {
    mWidth = width;
    mHeight = height;
    mColumns = (width + mBlock - 1) / mBlock;
    mRows = (height + mBlock - 1) / mBlock;
}

void OpacityMap::Build(const OpacityMap& finer) {
    Forget();
    if (finer.mBlocks.empty() || finer.mBlock <= 0 || mBlock % finer.mBlock != 0) {
        return;
    }
    Start(finer.mWidth, finer.mHeight);
    // Each coarse block gathers factor x factor finer blocks; the std::min bounds below take fewer
    // at the right and bottom, where the finer map ends.
    const int factor = mBlock / finer.mBlock;
    mBlocks.assign(static_cast<size_t>(mColumns) * mRows, Coverage::Mixed);
    for (int row = 0; row < mRows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            bool allClear = true;
            bool allSolid = true;
            for (int y = row * factor; y < std::min((row + 1) * factor, finer.mRows); ++y) {
                for (int x = column * factor; x < std::min((column + 1) * factor, finer.mColumns);
                     ++x) {
                    const Coverage coverage = finer.At(x, y);
                    allClear = allClear && coverage == Coverage::Clear;
                    allSolid = allSolid && coverage == Coverage::Solid;
                }
            }
            // Clear or solid only when every finer block under it is; any mixed finer block, or
            // clear next to solid, makes it mixed.
            mBlocks[static_cast<size_t>(row) * mColumns + column] =
                allClear ? Coverage::Clear : (allSolid ? Coverage::Solid : Coverage::Mixed);
        }
    }
}

void OpacityMap::Build(const uint32_t* texels, int width, int height, int pitchPixels) {
    Forget();
    if (texels == nullptr || width <= 0 || height <= 0 || pitchPixels < width || mBlock <= 0) {
        return;
    }
    Start(width, height);
    // Each block starts as "nothing seen" and learns from every texel:
    // bit 0 a texel that is not clear, bit 1 a texel that is not solid.
    std::vector<uint8_t> seen(static_cast<size_t>(mColumns) * mRows, 0);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = texels + static_cast<size_t>(y) * pitchPixels;
        uint8_t* blocks = seen.data() + static_cast<size_t>(y / mBlock) * mColumns;
        for (int x = 0; x < width; ++x) {
            // Alpha 0 sets only bit 1 (clear), alpha 255 only bit 0 (solid), and anything between
            // sets both, so the block ends as 3 (mixed).
            const uint32_t alpha = row[x] >> 24;
            blocks[x / mBlock] |= static_cast<uint8_t>((alpha != 0 ? 1 : 0) | (alpha != 255 ? 2 : 0));
        }
    }
    mBlocks.resize(seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        // A block seeing both clear and solid texels also reaches 3, and so falls to mixed.
        switch (seen[i]) {
            case 1:
                mBlocks[i] = Coverage::Solid;
                break;
            case 2:
                mBlocks[i] = Coverage::Clear;
                break;
            default:
                mBlocks[i] = Coverage::Mixed;
                break;
        }
    }
}

void OpacityMap::Forget() {
    mWidth = mHeight = mColumns = mRows = 0;
    mBlocks.clear();
}

// Callers keep column and row inside the map.
OpacityMap::Coverage OpacityMap::At(int column, int row) const {
    return mBlocks[static_cast<size_t>(row) * mColumns + column];
}

void OpacityMap::Split(const DisplayRect& source, std::vector<Piece>& pieces) const {
    pieces.clear();
    if (source.IsEmpty()) {
        return;
    }
    const DisplayRect whole{0, 0, mWidth, mHeight};
    if (mBlocks.empty() || !whole.Contains(source)) {
        pieces.push_back(Piece{source, Coverage::Mixed});
        return;
    }
    const int right = source.x + source.width;
    const int bottom = source.y + source.height;
    const int firstColumn = source.x / mBlock;
    // Uses right - 1 so a source ending exactly on a block boundary does not reach into the next
    // column.
    const int lastColumn = (right - 1) / mBlock;
    // Pieces of the block row above, which a run of the same columns and
    // coverage below extends instead of starting a piece of its own.
    std::vector<size_t> above;
    std::vector<size_t> current;
    for (int row = source.y / mBlock; row * mBlock < bottom; ++row) {
        // Clips the block row to the source: with source.y 10 and blocks of 16, the first row
        // starts at 10 and is 6 high.
        const int top = std::max(row * mBlock, source.y);
        const int height = std::min((row + 1) * mBlock, bottom) - top;
        current.clear();
        int column = firstColumn;
        while (column <= lastColumn) {
            const Coverage coverage = At(column, row);
            int end = column + 1;
            while (end <= lastColumn && At(end, row) == coverage) {
                ++end;
            }
            const int left = std::max(column * mBlock, source.x);
            const int width = std::min(end * mBlock, right) - left;
            column = end;
            // The column has already moved past the run, so skipping a clear run loses nothing.
            if (coverage == Coverage::Clear) {
                continue;
            }
            // Only pieces from the row just above are searched, so a joined piece grows straight
            // down without gaps.
            const auto joined = std::find_if(above.begin(), above.end(), [&](size_t index) {
                const Piece& piece = pieces[index];
                return piece.coverage == coverage && piece.rect.x == left &&
                       piece.rect.width == width;
            });
            if (joined != above.end()) {
                pieces[*joined].rect.height += height;
                current.push_back(*joined);
            } else {
                current.push_back(pieces.size());
                pieces.push_back(Piece{DisplayRect{left, top, width, height}, coverage});
            }
        }
        // The row just done becomes the one above; current is cleared at the start of the next
        // row.
        std::swap(above, current);
    }
}

}  // namespace Lumo::Platform
