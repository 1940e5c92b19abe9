#pragma once
// Compositing by blend-mode code, without a combiner object: the two alpha channels a combine
// function needs are prepared in scratch planes of the caller's cache ("CmbFn_Alpha", the opaque
// backdrop alpha of a destination without one; "CmbFn_dissAlpha", the dissolved layer alpha).

#include "frame/Rect.h"
#include "pixels/DataTypes.h"

#include <cstdint>

namespace Zenfa {
class RectList;
} // namespace Zenfa

namespace Zenfa::DataStorage {
class DataChannel;
class PixelPlane;
template <class T> class tBufferMgr;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

// Composites layer onto dst, its own backdrop, over region (destination coordinates) in the mode
// of the code. A destination without an alpha channel is composited as over an opaque backdrop and
// gains none; an alpha-only destination counts as having its own. layerOffset and
// layerAlphaOffset are the destination positions of the origins of layer and layerAlpha.
// Without withAlpha the destination's alpha is left as it is. dissolveSeed 0 keeps the dissolve
// pattern's default seed. Pass Through, and a destination whose channels do not share an 8-bit,
// 16-bit or float element type, leave dst untouched.
void CombineIntoPlane(DataStorage::PixelPlane& dst, const RectList& region, DataStorage::ChannelSet channels,
                      const DataStorage::PixelPlane& layer, const DataStorage::DataChannel& layerAlpha,
                      IPoint layerOffset, IPoint layerAlphaOffset, int mode, bool withAlpha,
                      DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers, uint32_t dissolveSeed,
                      float opacity);

// The mode's combine function over region. For Dissolve the layer alpha is first dissolved into
// dissolveTarget (a channel of the layer alpha's size and type, required for that mode only),
// which then stands for the layer alpha: every element of the region, in the layer alpha's own
// coordinates, becomes full scale or 0, and 0 where the layer alpha does not reach.
void CombineByMode(DataStorage::PixelPlane& dst, const RectList& region, DataStorage::ChannelSet channels,
                   const DataStorage::PixelPlane& backdrop, const DataStorage::DataChannel* backdropAlpha,
                   const DataStorage::PixelPlane& layer, const DataStorage::DataChannel& layerAlpha,
                   DataStorage::DataChannel* dissolveTarget, IPoint layerOffset, IPoint layerAlphaOffset,
                   int mode, bool withAlpha, DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers,
                   uint32_t dissolveSeed, float opacity);

} // namespace Zenfa::Document
