#pragma once
// The normal blend of an all-8-bit layer onto an all-8-bit target that walks the target's tiles
// once: at each tile position the colour channels in turn, all of them sharing the weight of a
// pixel (formed once per row chunk from the two alpha planes), then the alpha step. The
// channel-by-channel road forms that weight again for every colour channel, and there it is half
// the work.

// The forward declarations of the combine functions serve here too.
#include "compositing/CombineFunctions.h"

#include <cstdint>

namespace Zenfa::DataStorage::Simd {

// The normal blend of count 8-bit colour planes under one 8-bit backdrop alpha a1 and one 8-bit
// layer alpha a2: plane c writes dst[c] from the backdrop colour x1[c] (which may be dst[c]) and
// the layer colour x2[c], byte for byte what blendRows at opacity (or, with fullOpacity,
// blendFullOpacityRows) gives that plane alone. dims as the tile driver hands a piece (rows 64
// elements apart). False, with nothing written, where the 32-element road is not taken (a
// processor without AVX2, the test switch of the 8-bit members, a width the vector rows do not
// take): the caller then runs each plane's own kernel. With alphaDst (which may be a1) the alpha
// step runs too, byte for byte the alpha-blend rows at opacity (the full-opacity rows where it is 1)
// over the same piece.
bool blendPlanesInLockstep(const ISize& dims, int count, uint8_t* const* dst, const uint8_t* const* x1,
                           const uint8_t* const* x2, const uint8_t* a1, const uint8_t* a2, bool fullOpacity,
                           float opacity, uint8_t* alphaDst = nullptr);

} // namespace Zenfa::DataStorage::Simd

namespace Zenfa::Document {

// CombineNormal's road for a target that is its own backdrop, all planes 8-bit, the layer and
// its alpha on the tile grid (offsets multiples of 64) and an opacity that neither skips the
// colour nor leaves it untouched: byte for byte what the channel-by-channel road gives, tile
// states included. Tiles where either alpha plane holds a uniform tile take the
// channel-by-channel road after the walk (its shortcuts answer them without element work), but
// for the alpha step over an opaque backdrop tile of a target that is its own backdrop alpha:
// there the step keeps every byte, and the tile is left as it is, where that road's driver would
// rewrite it into a private copy of the same bytes.
// False, with nothing written, where it does not apply; the caller then takes the
// channel-by-channel road.
bool CombineNormalInLockstep(DataStorage::PixelPlane& target, const RectList& rects,
                             DataStorage::ChannelSet channels, const DataStorage::PixelPlane& backdrop,
                             const DataStorage::DataChannel* backdropAlpha,
                             const DataStorage::PixelPlane& layer, const DataStorage::DataChannel& layerAlpha,
                             IPoint layerOffset, IPoint alphaOffset, float opacity);

// Test-only switch: while set, CombineNormalInLockstep declines every call, so that the
// channel-by-channel road can be compared with it. Never set by the product.
void forceChannelByChannelCombine(bool on);

} // namespace Zenfa::Document
