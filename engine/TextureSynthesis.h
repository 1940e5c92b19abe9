#pragma once
// Patch-based texture synthesis: grows a sample into a larger image with the sample's look and
// no visible tiling. Square patches are laid row by row on an overlapping grid; each is the
// block of the sample whose overlap with what is already laid differs least (searched coarse to
// fine: exhaustively by FFT cross-correlation at the coarsest pyramid level, then in the 3 x 3
// neighbourhood at each finer one) and is stitched in along a graph-cut seam.
//
// Images are packed buffers of 4 bytes a pixel (row stride = width x 4), the four bytes treated
// alike as channels 0 to 3; the block search compares all four, the seams channels 0 to 2.

#include <QString>

#include <cstdint>

namespace Zenfa::DataStorage {
class ProgressData;
}

// Synthesises an outputWidth x outputHeight image from the width x height sample `texture`
// into `output`, which must be all zero on entry (pixels not yet covered take part in the
// comparisons with their stored value). Patches are patchWidth x patchHeight with a left overlap
// of overlapWidth and a top overlap of overlapHeight; the search pyramid has levels halvings.
//
// Returns true when every patch of the grid has been laid (at once when the grid has no row).
// Returns false when the cancel flag of progress was found set (the output then holds the
// patches laid so far; errorText is left alone), or when the run could not be done: the
// parameters break 1 <= overlap < patch <= sample size, or working storage could not be
// allocated; then errorText (when given) receives the reason and the output may hold the patches
// laid so far. Nothing is thrown.
//
// Progress: 5 + 2 x (rows + 1) x (cols + 1) steps in all, reported as 1, 2, 1, 1, then 2 per
// patch, each after a cancel check; a null progress reports nothing and cannot be cancelled.
//
// The rows of patches are laid side by side on the job pool's threads, each patch once the
// earlier patches whose regions meet its own are in place, so the output is exactly that of a
// row-by-row scan. The patch reports are made in scan order, under a lock, from whichever thread
// completes the patch that allows them; after a cancel, the output may also hold patches of
// later rows that were being laid when the flag was found.
bool synthesizeTexture(Zenfa::DataStorage::ProgressData* progress, int width, int height, int outputWidth,
                       int outputHeight, int patchWidth, int patchHeight, int overlapWidth, int overlapHeight,
                       const std::uint8_t* texture, std::uint8_t* output, int levels,
                       QString* errorText = nullptr);
