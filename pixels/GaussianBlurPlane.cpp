#include "pixels/GaussianBlurPlane.h"

#include "frame/ProgressData.h"
#include "pixels/BoxBlur.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/GaussianBlurChannel.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/TiledBoxBlur.h"

#include <algorithm>
#include <type_traits>

namespace Zenfa::DataStorage {

namespace {

constexpr std::uint32_t kAlpha = 13;

std::int32_t floorDiv64(std::int64_t v)
{
    return std::int32_t(v >= 0 ? v / 64 : -((-v + 63) / 64));
}

// rect grown by dx and dy (formed in 64 bits: extreme sigmas give radii near 2^31) and cut to
// bounds.
IRect grownWithin(const IRect& rect, std::int64_t dx, std::int64_t dy, const IRect& bounds)
{
    auto cut = [](std::int64_t v, std::int32_t lo, std::int32_t hi) {
        return std::int32_t(std::min<std::int64_t>(std::max<std::int64_t>(v, lo), hi));
    };
    return IRect(cut(std::int64_t(rect.left) - dx, bounds.left, bounds.right),
                 cut(std::int64_t(rect.top) - dy, bounds.top, bounds.bottom),
                 cut(std::int64_t(rect.right) + dx, bounds.left, bounds.right),
                 cut(std::int64_t(rect.bottom) + dy, bounds.top, bounds.bottom));
}

IRect moved(const IRect& r, const IPoint& by)
{
    return IRect(r.left - by.x, r.top - by.y, r.right - by.x, r.bottom - by.y);
}

template <class T> constexpr int typeOf()
{
    return std::is_same<T, std::uint8_t>::value    ? TypeU8
           : std::is_same<T, std::uint16_t>::value ? TypeU16
                                                   : TypeFloat;
}

} // namespace

template <class T>
void gaussianBlurPlane(const PixelPlane& source, PixelPlane& destination, float sigmaX, float sigmaY,
                       const IRect& rect, ChannelSet channels, const IRect& clipIn, ProgressData* progress,
                       bool saturate, bool alphaWeighted)
{
    constexpr int type = typeOf<T>();
    ProgressStage stage(progress);
    if (sigmaX <= 0.0f && sigmaY <= 0.0f) {
        if (&source != &destination)
            copyRect(destination, source, channels, rect, rect.topLeft());
        return;
    }
    // The engine never reads beyond a channel, so the clip is cut to both planes.
    const IRect clip = clipIn.intersected(IRect(0, 0, source.width(), source.height()))
                           .intersected(IRect(0, 0, destination.width(), destination.height()));
    if (clip.isEmpty() || rect.isEmpty())
        return;
    const IRect out = rect.intersected(clip);
    if (out.isEmpty())
        return;

    BoxBlurParams params[2];
    boxesForGauss(params, 3, sigmaX, sigmaY);
    const std::int64_t reachX = 3 * std::int64_t(params[0].radius);
    const std::int64_t reachY = 3 * std::int64_t(params[1].radius);
    const IRect reach = grownWithin(rect, reachX, reachY, clip);

    const DataChannel* sourceAlpha = source.channel(kAlpha);
    bool weighted = false;
    ChannelSet effective = channels;
    if (alphaWeighted && sourceAlpha && destination.hasChannel(kAlpha) && channels != (1u << kAlpha)) {
        T value{};
        if (sourceAlpha->isRectUniform(reach, &value))
            effective &= ~(1u << kAlpha);
        else
            weighted = sourceAlpha->type() == type;
    }
    const bool alphaDropped = (channels & ~effective) != 0;

    // The engine wants bounds whose origin is on the tile grid. A clip off the grid is handled in
    // a frame whose origin is the reach's top-left: the reach is copied there, and what lies
    // beyond it cannot reach the output, so repeating the frame's border equals repeating the
    // clip's.
    const bool local = clip.left % 64 != 0 || clip.top % 64 != 0;
    const IPoint frame = local ? reach.topLeft() : IPoint(0, 0);
    const IRect bounds = local ? IRect(0, 0, reach.width(), reach.height()) : clip;
    const IRect reachF = moved(reach, frame);
    const IRect outF = moved(out, frame);
    const ISize frameSize = local ? reach.size() : source.size();

    const std::int32_t tx0 = floorDiv64(reachF.left);
    const std::int32_t ty0 = floorDiv64(reachF.top);
    const IRect tiles(tx0, ty0, std::max(floorDiv64(std::int64_t(reachF.right) + 63), tx0 + 1),
                      std::max(floorDiv64(std::int64_t(reachF.bottom) + 63), ty0 + 1));
    const IRect aligned =
        IRect(tiles.left * 64, tiles.top * 64, tiles.right * 64, tiles.bottom * 64).intersected(bounds);
    DataChannel work(ISize(aligned.height(), aligned.width()), TypeFloat);

    const int steps = __builtin_popcount(effective) + (weighted ? 1 : 0);
    const double stepWeight = steps > 0 ? 1.0 / steps : 1.0;

    DataChannel localAlpha;
    DataChannel blurredAlpha;
    if (weighted) {
        if (progress)
            progress->setNextWeight(stepWeight);
        if (progressCancelled(progress))
            return;
        blurredAlpha = DataChannel(frameSize, TypeFloat);
        copyRect(blurredAlpha, *sourceAlpha, reach, reachF.topLeft());
        gaussianBlurChannel<float>(blurredAlpha, blurredAlpha, sigmaX, sigmaY, outF, bounds, progress, saturate);
        if (local) {
            localAlpha = DataChannel(frameSize, type);
            copyRect(localAlpha, *sourceAlpha, reach, IPoint(0, 0));
        }
    }
    const DataChannel* mask = weighted ? (local ? &localAlpha : sourceAlpha) : nullptr;
    const DataChannel* divisor = weighted ? &blurredAlpha : nullptr;

    BlurContext context(bounds.size(), tiles);
    const IRect firstRegion = grownWithin(outF, reachX, reachY, bounds);
    DataChannel localSource, localTarget;
    for (std::uint32_t c = 0; c < PixelPlane::SlotCount; ++c) {
        if (!(effective & (1u << c)))
            continue;
        if (progress)
            progress->setNextWeight(stepWeight);
        if (progressCancelled(progress))
            return;
        // With weighting the alpha's own result is replaced after the loop; blurring it here
        // would also change the multiplier of the later channels when the planes are one.
        if (weighted && c == kAlpha)
            continue;
        if (!source.hasChannel(c) || !destination.hasChannel(c) || source.channelType(c) != type ||
            destination.channelType(c) != type)
            continue;
        // The destination slot first: making it private may replace the slot's channel object,
        // which is the source's too when the planes are one.
        DataChannel* target = destination.channelForWrite(c);
        const DataChannel* from = source.channel(c);
        if (local) {
            localSource = DataChannel(frameSize, type);
            copyRect(localSource, *from, reach, IPoint(0, 0));
            localTarget = DataChannel(frameSize, type);
        }
        const DataChannel& passSource = local ? localSource : *from;
        DataChannel& passTarget = local ? localTarget : *target;

        ProgressStage sub(progress);
        if (progress)
            progress->setNextWeight(0.5);
        if (progressCancelled(progress))
            return;
        boxBlurTileColumns<T, float>(passSource, work, mask, nullptr, params[1], context, firstRegion, work.rect(),
                                     bounds, aligned.topLeft(), progress, false);
        if (progress)
            progress->setNextWeight(0.5);
        if (progressCancelled(progress))
            return;
        boxBlurTileColumns<float, T>(work, passTarget, nullptr, divisor, params[0], context, work.rect(), outF,
                                     work.rect(), IPoint(-aligned.top, -aligned.left), progress, saturate);
        if (progressCancelled(progress))
            return;
        if (local)
            copyRect(*target, localTarget, outF, out.topLeft());
    }

    if (weighted) {
        copyRect(*destination.channelForWrite(kAlpha), blurredAlpha, outF, out.topLeft());
    } else if (alphaDropped && sourceAlpha && &source != &destination && destination.hasChannel(kAlpha)) {
        copyRect(*destination.channelForWrite(kAlpha), *sourceAlpha, out, out.topLeft());
    }
}

template void gaussianBlurPlane<std::uint8_t>(const PixelPlane&, PixelPlane&, float, float, const IRect&,
                                              ChannelSet, const IRect&, ProgressData*, bool, bool);
template void gaussianBlurPlane<std::uint16_t>(const PixelPlane&, PixelPlane&, float, float, const IRect&,
                                               ChannelSet, const IRect&, ProgressData*, bool, bool);
template void gaussianBlurPlane<float>(const PixelPlane&, PixelPlane&, float, float, const IRect&, ChannelSet,
                                       const IRect&, ProgressData*, bool, bool);

} // namespace Zenfa::DataStorage
