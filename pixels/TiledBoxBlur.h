#pragma once
// One stage of a separable tiled blur: the n box passes along the vertical axis of a region of a
// source channel, one column of 64 x 64 tiles at a time in a float band, written transposed into
// a target channel (source (x, y) lands at target (y - offset.y, x - offset.x)). Two stages make
// a two-dimensional blur. Tiles whose result is known to be one value are neither read nor
// computed, and reach the target as shared uniform tiles.

#include "frame/Rect.h"
#include "pixels/BoxBlur.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::DataStorage {

class DataChannel;
class ProgressData;

// The work buffers of one blur, large enough for both of its stages (the second stage's bounds
// are the first's region transposed). Every buffer starts zeroed; a failed allocation throws.
class BlurContext {
public:
    BlurContext(ISize boundsSize, const IRect& tileRect);
    ~BlurContext();
    BlurContext(const BlurContext&) = delete;
    BlurContext& operator=(const BlurContext&) = delete;

    // Floats per band: 64 lanes by the larger bounds side raised to a multiple of 4.
    std::size_t bandSize() const { return m_bandSize; }
    // Entries of the per-tile flags and values.
    std::size_t flagCount() const { return m_flagCount; }

    float* bandA = nullptr;
    float* bandB = nullptr;
    // Element arrays of the 8-bit and 16-bit readers and their masks (room for 16-bit elements).
    void* rawA = nullptr;
    void* rawB = nullptr;
    float* runningSums = nullptr;
    std::vector<bool> uniformTiles; // U: uniform and continuing the current run of uniform tiles
    std::vector<bool> skippedTiles; // E1: U eroded by the passes' whole reach
    std::vector<bool> unreadTiles;  // E2: E1 eroded by the tiles one pass reads
    std::vector<float> tileValues;
    ISize boundsSize;
    IRect tileRect;

private:
    std::size_t m_bandSize = 0;
    std::size_t m_flagCount = 0;
    std::unique_ptr<float[], void (*)(void*)> m_floats{nullptr, nullptr};
};

// Target bit i is set when every source bit within radius of i is set (bits beyond the ends count
// as set); a radius of 0 or less copies.
void erodeTileFlags(std::vector<bool>& target, const std::vector<bool>& source, int count, int radius);

// S and T are the element types of source and target (uint8_t, uint16_t, float). The source mask
// (type S, or null) weights the source before the passes; the target mask (float, or null)
// divides the result where its magnitude exceeds 1e-6. Integer targets are rounded half away from
// zero and keep the low bits of the result, or are clamped to the type's range with clamp; float
// targets are clamped to 0..1 with clamp. Only the target clip is written.
//
// Preconditions: bounds are the source's extent with the origin on the tile grid, the offset is a
// multiple of 64 on both axes, params.passes is odd, source and target differ, and the region
// lies within the bounds. A cancel through the progress record stops after the current tile; the
// tile columns already stored stay stored, the current one is not written. Channels whose element
// sizes do not match S, T and float, and bounds or an offset off the tile grid, throw
// std::invalid_argument before anything is written; the region is cut to the bounds.
template <class S, class T>
void boxBlurTileColumns(const DataChannel& source, DataChannel& target, const DataChannel* sourceMask,
                        const DataChannel* targetMask, const BoxBlurParams& params, BlurContext& context,
                        const IRect& region, const IRect& targetClip, const IRect& bounds,
                        const IPoint& offset, ProgressData* progress, bool clamp);

// Both stages of a two-dimensional blur at once, with source and target of element type T:
// the vertical passes (params[1], three of them) walk the region one tile row at a time,
// carrying their running sums and the rows a box still reads from one row to the next, and each
// tile row's results go straight into the horizontal passes (params[0]), which write the target
// inside the target clip. The results are bit for bit those of the two stages over a transposed
// float channel of the tile-aligned region (vertical into it with the clamp off, horizontal back
// with clamp), without that channel, and with no progress record. Everything is allocated before
// the first write, and the source is read only ahead of the rows written, so the target may be
// the source. Returns false without writing where this road does not apply: a vertical radius
// over 63, another number of passes, a processor without AVX, or an empty region or clip.
// Element sizes other than T's and bounds off the tile grid throw std::invalid_argument.
template <class T>
bool boxBlurBands(const DataChannel& source, DataChannel& target, const BoxBlurParams params[2],
                  const IRect& region, const IRect& targetClip, const IRect& bounds, bool clamp);
extern template bool boxBlurBands<std::uint8_t>(const DataChannel&, DataChannel&, const BoxBlurParams[2],
                                                const IRect&, const IRect&, const IRect&, bool);
extern template bool boxBlurBands<std::uint16_t>(const DataChannel&, DataChannel&, const BoxBlurParams[2],
                                                 const IRect&, const IRect&, const IRect&, bool);
extern template bool boxBlurBands<float>(const DataChannel&, DataChannel&, const BoxBlurParams[2],
                                         const IRect&, const IRect&, const IRect&, bool);

// Test-only switch: while set, the tiled blur runs its band passes and its integer stores on
// eight lanes to a register even where the processor has AVX-512, so that the roads can be
// compared. Never set by the product.
void forceAvxTiledBlur(bool on);

#define VF_TILED_BOX_BLUR_EXTERN(S, T)                                                                       \
    extern template void boxBlurTileColumns<S, T>(                                                           \
        const DataChannel&, DataChannel&, const DataChannel*, const DataChannel*, const BoxBlurParams&,      \
        BlurContext&, const IRect&, const IRect&, const IRect&, const IPoint&, ProgressData*, bool);
VF_TILED_BOX_BLUR_EXTERN(std::uint8_t, std::uint8_t)
VF_TILED_BOX_BLUR_EXTERN(std::uint8_t, std::uint16_t)
VF_TILED_BOX_BLUR_EXTERN(std::uint8_t, float)
VF_TILED_BOX_BLUR_EXTERN(std::uint16_t, std::uint8_t)
VF_TILED_BOX_BLUR_EXTERN(std::uint16_t, std::uint16_t)
VF_TILED_BOX_BLUR_EXTERN(std::uint16_t, float)
VF_TILED_BOX_BLUR_EXTERN(float, std::uint8_t)
VF_TILED_BOX_BLUR_EXTERN(float, std::uint16_t)
VF_TILED_BOX_BLUR_EXTERN(float, float)
#undef VF_TILED_BOX_BLUR_EXTERN

} // namespace Zenfa::DataStorage
