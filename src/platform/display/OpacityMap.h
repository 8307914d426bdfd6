#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/DisplayTypes.h"

namespace Lumo::Platform {

// What a processor-drawn blend of a picture must do, block by block: a block
// whose every texel is clear changes nothing, one whose every texel is solid
// is a plain copy, and only the rest needs the per-texel blend. A still menu
// made of large pictures with wide clear areas (sky, frames, grass strips)
// then costs a fraction of blending every texel.
class OpacityMap {
public:
    enum class Coverage : uint8_t { Clear, Solid, Mixed };

    struct Piece {
        DisplayRect rect;
        Coverage coverage;
    };

    // Blocks of `block` texels square.
    explicit OpacityMap(int block) : mBlock(block) {}

    // Reads the alpha of a picture of 32-bit A8R8G8B8 texels.
    void Build(const uint32_t* texels, int width, int height, int pitchPixels);
    // The same picture in larger blocks, from a finer map of it whose block
    // divides this one's.
    void Build(const OpacityMap& finer);
    // Every block mixed: nothing is known of the picture.
    void Forget();

    // Cuts `source` (inside the picture) into pieces of one coverage, the
    // clear ones left out. Pieces never overlap and cover every texel of
    // `source` that is not clear; neighbouring blocks of one coverage are
    // joined across and down so that few pieces are drawn.
    void Split(const DisplayRect& source, std::vector<Piece>& pieces) const;

private:
    Coverage At(int column, int row) const;
    void Start(int width, int height);

    int mBlock;
    int mWidth = 0;
    int mHeight = 0;
    int mColumns = 0;
    int mRows = 0;
    std::vector<Coverage> mBlocks;
};

}  // namespace Lumo::Platform
