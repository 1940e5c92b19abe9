/*
 * Keeps reusable paint images per thread and clears the parts that are about to be painted again.
 * threadScratchImage picks the thread's slot and has growScratchImage size it, so a repeated
 * request of fitting size allocates nothing.
 */
#include "document/ScratchImages.h"

#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane_ops.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Zenfa::Document {

namespace {

constexpr int kMinSide = 256;
constexpr int kMaxSide = 2048;

int scratchSide(int side)
{
    // For example, 100 gives 256, 300 stays 300 and 5000 gives 2048, so a caller wanting more than
    // 2048 must work in pieces.
    if (side < kMinSide + 1)
        return kMinSide;
    return std::min(side, kMaxSide);
}

} // namespace

void growScratchImage(QImage& image, const ISize& minimum, QImage::Format format)
{
    // Each side grows on its own: a 512 x 300 image asked for 400 x 600 becomes 512 x 600.
    const int width = scratchSide(image.isNull() ? minimum.width : std::max(image.width(), minimum.width));
    const int height =
        scratchSide(image.isNull() ? minimum.height : std::max(image.height(), minimum.height));
    if (!image.isNull() && image.width() == width && image.height() == height)
        return;
    image = QImage(width, height, format);
}

QImage& threadScratchImage(const ISize& minimum, bool premultiplied)
{
    thread_local std::unique_ptr<QImage> straight;
    thread_local std::unique_ptr<QImage> premultipliedImage;
    std::unique_ptr<QImage>& slot = premultiplied ? premultipliedImage : straight;
    if (!slot)
        slot = std::make_unique<QImage>();
    growScratchImage(*slot, minimum,
                     premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    return *slot;
}

void clearImageBlock(uchar* bits, int xByteOffset, int row, int width, int height, int bytesPerRow)
{
    if (!bits || width <= 0 || height <= 0)
        return;
    // The row is widened before the multiplication, so a large offset does not overflow int.
    uchar* start = bits + xByteOffset + std::ptrdiff_t(row) * bytesPerRow;
    const std::size_t rowBytes = std::size_t(width) * 4;
    // Without a gap between rows the block is one contiguous run. Otherwise each row is cleared
    // separately, leaving the bytes beside the block untouched.
    if (std::ptrdiff_t(rowBytes) == bytesPerRow) {
        std::memset(start, 0, rowBytes * std::size_t(height));
        return;
    }
    for (int y = 0; y < height; ++y)
        std::memset(start + std::ptrdiff_t(y) * bytesPerRow, 0, rowBytes);
}

void clearPlaneAlpha(DataStorage::PixelPlane& plane, RectList region)
{
    if (plane.width() <= 0 || plane.height() <= 0)
        return;
    region.clipTo(IRect(IPoint(), plane.size()));
    if (region.isEmpty())
        return;
    // The format names the alpha channel alone, which keeps the fill off the colours.
    const uint32_t alphaOnly[] = {DataStorage::ChannelAlpha, DataStorage::PixelFormat::EndOfList};
    DataStorage::fillRects(plane, region, nullptr, DataStorage::PixelFormat(alphaOnly, DataStorage::TypeU8));
}

} // namespace Zenfa::Document
