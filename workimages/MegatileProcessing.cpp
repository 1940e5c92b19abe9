/*
 * Cuts a rectangle into blocks and takes each one through a read, the virtual processMegatile and
 * a write. run clips the rectangle, has usable check the set-up, then allocates one input and one
 * output buffer that all blocks reuse. Since the source is only read, a block's border holds
 * unfiltered pixels even where the neighbouring block is already done.
 */
#include "workimages/MegatileProcessing.h"

#include "frame/ProgressData.h"
#include "pixels/DataStorageLog.h"
#include "pixels/ElementCode.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Zenfa {

using namespace DataStorage;

// Only stores its arguments: the planes are not owned, must live as long as run uses them, and are
// not checked until then.
template <class TIn, class TOut>
MegatileProcessing<TIn, TOut>::MegatileProcessing(const PixelPlane* src, PixelPlane* dst, ChannelSet set,
                                                  uint32_t count)
    : source(src), destination(dst), channels(set), channelCount(count)
{
}

template <class TIn, class TOut> MegatileProcessing<TIn, TOut>::~MegatileProcessing() = default;

template <class TIn, class TOut> int32_t MegatileProcessing<TIn, TOut>::megatileCount(int32_t extent)
{
    // An extent of 1535 gives 2047 / 1024 = 1 megatile, 1536 gives 2. The lower bound of 1 serves
    // extents under 512, where the division gives 0.
    return std::max<int32_t>(1, (extent + 512) / 1024);
}

template <class TIn, class TOut> int32_t MegatileProcessing<TIn, TOut>::megatileSide(int32_t extent)
{
    const int32_t n = megatileCount(extent);
    // Rounding up makes the megatiles cover the extent: 2561 gives 3 of side 854, the last one 853
    // wide.
    return (extent + n - 1) / n;
}

// The buffers are sized from the channel count and filled through formats built from the set, so
// the two must agree, and the elements must be of the buffers' types, before anything is read.
template <class TIn, class TOut> bool MegatileProcessing<TIn, TOut>::usable() const
{
    // With one plane in both roles, later borders would pick up pixels that earlier blocks had
    // already filtered.
    if (!source || !destination || source == destination)
        return false;
    if (channelCount == 0 || channelCount > PixelFormat::MaxEntries ||
        uint32_t(__builtin_popcount(channels)) != channelCount)
        return false;
    for (uint32_t id = 0; id < 32; ++id) {
        if (!(channels & channelBit(id)))
            continue;
        // The source must have the exact type in each listed channel; for the destination, type
        // code 0 is let through as well.
        if (source->channelType(id) != typeCodeOf<TIn>())
            return false;
        const int outType = destination->channelType(id);
        if (outType != 0 && outType != typeCodeOf<TOut>())
            return false;
    }
    return true;
}

template <class TIn, class TOut>
bool MegatileProcessing<TIn, TOut>::run(IPoint origin, IPoint end, ProgressData* progress)
{
    if (end.x <= origin.x || end.y <= origin.y)
        return true;
    const int32_t x0 = std::max(origin.x, 0), y0 = std::max(origin.y, 0);
    const int32_t x1 = std::min(end.x, source ? source->width() : 0);
    const int32_t y1 = std::min(end.y, source ? source->height() : 0);
    if (x1 <= x0 || y1 <= y0)
        return true;
    if (!usable()) {
        qCWarning(dataStorageLog, "MegatileProcessing: source, destination and channels do not fit together");
        return false;
    }

    const int32_t w = x1 - x0, h = y1 - y0;
    const int32_t mw = megatileSide(w), mh = megatileSide(h);

    std::unique_ptr<ProgressStageGuard> stage;
    if (progress) {
        // The guard is created after the push and destroyed on every way out below, early returns
        // included.
        progress->pushStage();
        stage = std::make_unique<ProgressStageGuard>(progress);
    }

    const PixelFormat inFormat(channels, typeCodeOf<TIn>());
    const PixelFormat outFormat(channels, typeCodeOf<TOut>());
    const size_t n = channelCount;
    // The largest widened block is 1535 + 2 * 6 = 1547 a side, within the buffer side of 1548.
    std::vector<TIn> input(n * kBufferSide * kBufferSide);
    std::vector<TOut> output(n * size_t(mw) * size_t(mh));
    const double area = double(w) * double(h);

    for (int32_t ty = y0; ty < y1; ty += mh) {
        for (int32_t tx = x0; tx < x1; tx += mw) {
            const IPoint outOrigin(tx, ty);
            const IPoint outEnd(std::min(x1, tx + mw), std::min(y1, ty + mh));
            // The border is clipped to the plane, not to the rectangle being filtered, so pixels
            // just outside that rectangle still feed the filter. At the plane's edge the border is
            // shorter or absent, which the filter has to work out from the two rectangles.
            const IPoint inOrigin(std::max(outOrigin.x - kBorder, 0), std::max(outOrigin.y - kBorder, 0));
            const IPoint inEnd(std::min(outEnd.x + kBorder, source->width()),
                               std::min(outEnd.y + kBorder, source->height()));
            const int32_t outW = outEnd.x - outOrigin.x, outH = outEnd.y - outOrigin.y;
            const int32_t inW = inEnd.x - inOrigin.x;

            if (progress)
                progress->setNextWeight(double(outW) * double(outH) / area);

            // The row step follows this block's width, not the buffer's side, so rows lie without
            // gaps.
            tGetData<PixelPlane>(*source, IRect(inOrigin.x, inOrigin.y, inEnd.x, inEnd.y), input.data(),
                                 unsigned(size_t(inW) * inFormat.pixelSize()), inFormat);
            if (progress && progress->cancel.load())
                return false;
            if (!processMegatile(inOrigin, inEnd, input.data(), outOrigin, outEnd, output.data(), progress))
                return false;
            tSetData<PixelPlane>(*destination, IRect(outOrigin.x, outOrigin.y, outEnd.x, outEnd.y),
                                 output.data(), unsigned(size_t(outW) * outFormat.pixelSize()), outFormat);
            if (progress && progress->cancel.load())
                return false;
        }
    }
    return true;
}

template class MegatileProcessing<unsigned char, unsigned char>;

} // namespace Zenfa
