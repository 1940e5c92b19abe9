#pragma once
// Runs a neighbourhood filter over a rectangle of a pixel plane in large blocks (megatiles of at
// most 1535 x 1535 pixels): each block is read, widened by a border, into an interleaved buffer,
// the filter computes the block into a second buffer, and that is written into the destination
// plane. The buffers stay bounded by the megatile size whatever the plane's size.

#include "frame/Rect.h"
#include "pixels/DataTypes.h"

#include <cstdint>

namespace Zenfa {

namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

// TIn and TOut are the element types of the input and output buffers; the filtered channels of
// the source and the destination must have those element types.
template <class TIn, class TOut> class MegatileProcessing {
public:
    // The border read around every megatile, and the buffer side that holds a widened megatile.
    static constexpr int32_t kBorder = 6;
    static constexpr int32_t kBufferSide = 1536 + 2 * kBorder;
    static constexpr int32_t kMaxMegatile = 1535;

    MegatileProcessing(const DataStorage::PixelPlane* source, DataStorage::PixelPlane* destination,
                       DataStorage::ChannelSet channels, uint32_t channelCount);
    virtual ~MegatileProcessing();

    // Computes the output rectangle [outOrigin, outEnd) from the input rectangle [inOrigin, inEnd),
    // which contains it. Buffers hold their rectangles row by row with the channels interleaved in
    // increasing id order. False stops the run before the output is written.
    virtual bool processMegatile(IPoint inOrigin, IPoint inEnd, const TIn* input, IPoint outOrigin,
                                 IPoint outEnd, TOut* output, DataStorage::ProgressData* progress) = 0;

    // Filters [origin, end), clipped to the source, into the same rectangle of the destination.
    // True when every megatile was written (an empty rectangle included). False when cancelled
    // (megatiles written before stay), when the filter refuses, or when the set-up is unusable:
    // source and destination the same plane, a channel count that is not the set's, or a filtered
    // channel of another element type; these last write nothing.
    bool run(IPoint origin, IPoint end, DataStorage::ProgressData* progress);

    // Megatiles across (or down) for an extent, and the megatile side: max(1, (extent + 512) / 1024)
    // megatiles of ceil(extent / count) pixels.
    static int32_t megatileCount(int32_t extent);
    static int32_t megatileSide(int32_t extent);

    const DataStorage::PixelPlane* source;
    DataStorage::PixelPlane* destination;
    DataStorage::ChannelSet channels;
    uint32_t channelCount;

private:
    bool usable() const;
};

extern template class MegatileProcessing<unsigned char, unsigned char>;

} // namespace Zenfa
