#pragma once
// The combine functions of the blend modes: each blends a layer onto a backdrop in one mode,
// colour channels first (ids 1 to 12 of the mask, ascending, where both backdrop and layer hold
// them), then the alpha channel when the mask holds id 13. The layer combiner calls them with the
// target as its own backdrop, so the result replaces the backdrop in place.

#include "frame/Rect.h"
#include "pixels/DataTypes.h"

namespace Zenfa {
class RectList;
} // namespace Zenfa

namespace Zenfa::DataStorage {
class DataChannel;
class PixelPlane;
template <class T> class tBufferMgr;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

// target: written; the same plane as backdrop in every call.
// rects: the region, in target coordinates.
// channels: the colour ids to blend and, with id 13, whether alpha is combined.
// backdropAlpha: the backdrop's alpha (channel 13 of the target); null when the target has none.
// layerOffset, alphaOffset: where the origins of layer and layerAlpha sit in target coordinates.
// buffers: the caller's scratch-plane cache; only the non-separable modes use it, and null is
// allowed for the others.
using CombineFunction = void (*)(DataStorage::PixelPlane& target, const RectList& rects,
                                 DataStorage::ChannelSet channels, const DataStorage::PixelPlane& backdrop,
                                 const DataStorage::DataChannel* backdropAlpha,
                                 const DataStorage::PixelPlane& layer,
                                 const DataStorage::DataChannel& layerAlpha, IPoint layerOffset,
                                 IPoint alphaOffset, float opacity,
                                 DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers);

#define VF_DECLARE_COMBINE_FUNCTION(name)                                                                    \
    void name(DataStorage::PixelPlane& target, const RectList& rects, DataStorage::ChannelSet channels,      \
              const DataStorage::PixelPlane& backdrop, const DataStorage::DataChannel* backdropAlpha,        \
              const DataStorage::PixelPlane& layer, const DataStorage::DataChannel& layerAlpha,              \
              IPoint layerOffset, IPoint alphaOffset, float opacity,                                         \
              DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers)

// The step every combine function ends with: when channels holds Alpha (id 13), the target's
// alpha (taken for writing, so a channel shared with another plane is copied first) becomes the
// union of backdropAlpha and layerAlpha (at alphaOffset) with the opacity over rects:
// ab + as x o - ab x as x o. Nothing happens without a backdrop alpha or a target alpha.
void CombineAlphaChannel(DataStorage::PixelPlane& target, const RectList& rects,
                         DataStorage::ChannelSet channels, const DataStorage::DataChannel* backdropAlpha,
                         const DataStorage::DataChannel& layerAlpha, IPoint alphaOffset, float opacity);

// Normal, Dissolve and the separable modes.
VF_DECLARE_COMBINE_FUNCTION(CombineNormal);
VF_DECLARE_COMBINE_FUNCTION(CombineDissolve);
VF_DECLARE_COMBINE_FUNCTION(CombineDarken);
VF_DECLARE_COMBINE_FUNCTION(CombineMultiply);
VF_DECLARE_COMBINE_FUNCTION(CombineColorBurn);
VF_DECLARE_COMBINE_FUNCTION(CombineLinearBurn);
VF_DECLARE_COMBINE_FUNCTION(CombineLighten);
VF_DECLARE_COMBINE_FUNCTION(CombineScreen);
VF_DECLARE_COMBINE_FUNCTION(CombineColorDodge);
VF_DECLARE_COMBINE_FUNCTION(CombineLinearDodge);
VF_DECLARE_COMBINE_FUNCTION(CombineOverlay);
VF_DECLARE_COMBINE_FUNCTION(CombineSoftLight);
VF_DECLARE_COMBINE_FUNCTION(CombineHardLight);
VF_DECLARE_COMBINE_FUNCTION(CombineLinearLight);
VF_DECLARE_COMBINE_FUNCTION(CombineVividLight);
VF_DECLARE_COMBINE_FUNCTION(CombinePinLight);
VF_DECLARE_COMBINE_FUNCTION(CombineHardMix);
VF_DECLARE_COMBINE_FUNCTION(CombineDifference);
VF_DECLARE_COMBINE_FUNCTION(CombineExclusion);
VF_DECLARE_COMBINE_FUNCTION(CombineSubtract);
VF_DECLARE_COMBINE_FUNCTION(CombineDivide);

// The non-separable modes.
VF_DECLARE_COMBINE_FUNCTION(CombineDarkerColor);
VF_DECLARE_COMBINE_FUNCTION(CombineLighterColor);
VF_DECLARE_COMBINE_FUNCTION(CombineHue);
VF_DECLARE_COMBINE_FUNCTION(CombineSaturation);
VF_DECLARE_COMBINE_FUNCTION(CombineColor);
VF_DECLARE_COMBINE_FUNCTION(CombineLuminosity);

} // namespace Zenfa::Document
