#include "pixels/GaussianBlurChannel.h"

#include "frame/ProgressData.h"
#include "pixels/BoxBlur.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/TiledBoxBlur.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace Zenfa::DataStorage {

namespace {

std::int32_t clampTo(std::int64_t v, std::int32_t lo, std::int32_t hi)
{
    return std::int32_t(std::min<std::int64_t>(std::max<std::int64_t>(v, lo), hi));
}

std::int32_t floorDiv64(std::int64_t v)
{
    return std::int32_t(v >= 0 ? v / 64 : -((-v + 63) / 64));
}

} // namespace

template <class T>
void gaussianBlurChannel(const DataChannel& source, DataChannel& destination, float sigmaX, float sigmaY,
                         const IRect& rect, const IRect& boundsIn, ProgressData* progress, bool clamp)
{
    const int type = std::is_same<T, std::uint8_t>::value    ? TypeU8
                     : std::is_same<T, std::uint16_t>::value ? TypeU16
                                                             : TypeFloat;
    if (source.type() != type || destination.type() != type)
        throw std::invalid_argument("gaussianBlurChannel: element type mismatch");
    if (sigmaX <= 0.0f && sigmaY <= 0.0f) {
        if (&source != &destination)
            copyRect(destination, source, rect, rect.topLeft());
        return;
    }
    // Nothing beyond the source is ever read. The passes work on whole tile columns, so the bounds
    // start on the tile grid.
    const IRect bounds = boundsIn.intersected(source.rect());
    const IRect out = rect.intersected(bounds);
    if (bounds.isEmpty() || out.isEmpty())
        return;
    if (bounds.left % 64 != 0 || bounds.top % 64 != 0)
        throw std::invalid_argument("gaussianBlurChannel: bounds off the tile grid");

    BoxBlurParams params[2];
    boxesForGauss(params, 3, sigmaX, sigmaY);
    // Three passes reach 3 r on each side. Radii of extreme sigmas make that reach leave 32 bits,
    // so the region is formed in 64 bits and clipped to the bounds.
    const std::int64_t reachX = 3 * std::int64_t(params[0].radius);
    const std::int64_t reachY = 3 * std::int64_t(params[1].radius);
    const IRect region(clampTo(std::int64_t(rect.left) - reachX, bounds.left, bounds.right),
                       clampTo(std::int64_t(rect.top) - reachY, bounds.top, bounds.bottom),
                       clampTo(std::int64_t(rect.right) + reachX, bounds.left, bounds.right),
                       clampTo(std::int64_t(rect.bottom) + reachY, bounds.top, bounds.bottom));

    // Without a progress record nothing can cancel, so the two stages may run at once, band by
    // band, with the same results (see boxBlurBands). Beyond a vertical radius of 16 the rows
    // carried from band to band cost more than the temporary channel they save.
    if (!progress && params[1].radius <= 16 &&
        boxBlurBands<T>(source, destination, params, region, out, bounds, clamp))
        return;

    const std::int32_t tx0 = floorDiv64(region.left);
    const std::int32_t ty0 = floorDiv64(region.top);
    const IRect tiles(tx0, ty0, std::max(floorDiv64(std::int64_t(region.right) + 63), tx0 + 1),
                      std::max(floorDiv64(std::int64_t(region.bottom) + 63), ty0 + 1));
    const IRect aligned =
        IRect(tiles.left * 64, tiles.top * 64, tiles.right * 64, tiles.bottom * 64).intersected(bounds);

    // The aligned region, transposed: the first pass writes source (x, y) to the temporary's
    // (y - aligned.top, x - aligned.left), the second writes it back to (x, y).
    DataChannel temp(ISize(aligned.height(), aligned.width()), TypeFloat);
    const IPoint offset = aligned.topLeft();
    BlurContext context(bounds.size(), tiles);

    ProgressStage stage(progress);
    if (progressCancelled(progress))
        return;
    if (progress)
        progress->setNextWeight(0.5);
    boxBlurTileColumns<T, float>(source, temp, nullptr, nullptr, params[1], context, region, temp.rect(),
                                 bounds, offset, progress, false);
    if (progressCancelled(progress))
        return;
    if (progress)
        progress->setNextWeight(0.5);
    boxBlurTileColumns<float, T>(temp, destination, nullptr, nullptr, params[0], context, temp.rect(), out,
                                 temp.rect(), IPoint(-offset.y, -offset.x), progress, clamp);
}

template void gaussianBlurChannel<std::uint8_t>(const DataChannel&, DataChannel&, float, float, const IRect&,
                                                const IRect&, ProgressData*, bool);
template void gaussianBlurChannel<std::uint16_t>(const DataChannel&, DataChannel&, float, float, const IRect&,
                                                 const IRect&, ProgressData*, bool);
template void gaussianBlurChannel<float>(const DataChannel&, DataChannel&, float, float, const IRect&,
                                         const IRect&, ProgressData*, bool);

} // namespace Zenfa::DataStorage
