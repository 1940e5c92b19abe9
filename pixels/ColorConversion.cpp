/*
 * Converts pixels between planes of separately stored channels, and between a plane and
 * interleaved memory, working tile by tile through a colour transform. A processor is first
 * obtained from two layouts and their profiles; a null one tells the plane copies to move the
 * channels unconverted. A transfer then clips its rectangles, binds accessors to the tiles
 * involved, packs channel elements into interleaved pixels, converts them and unpacks the result,
 * skipping the pack or unpack on the side that is already interleaved memory. Where the source
 * tiles are uniform, one converted pixel fills the area. Source channels are pinned before the
 * first write, because source and destination may be the same plane.
 */
#include "pixels/ColorConversion.h"

#include "pixels/CMMPixelFormat.h"
#include "colour/ProcessorFactory.h"
#include "colour/ProfileRegistry.h"
#include "colour/XFormCache.h"
#include "frame/PixelFill.h"
#include "frame/RectList.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/ScratchBuffers.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace Zenfa::DataStorage {

using Zenfa::CMM::cColorFormat;
using Zenfa::CMM::cProcessing;
using Zenfa::CMM::cProfile;

namespace {

// The format words of a processor's transform; 0 without a transform.
cColorFormat processingInputWord(const cProcessing& processing);
cColorFormat processingOutputWord(const cProcessing& processing);

constexpr int kSide = DataChannel::TileSide;
constexpr int kTileElements = kSide * kSide;
// The ids 13-30: every channel that is not a colour channel.
constexpr ChannelSet kOtherChannels = 0x7FFFE000;

// Bytes of one pixel on the buffer side of a format word (a sample size of 0 is a float).
uint32_t wordPixelSize(cColorFormat word)
{
    // Extras take up room in the buffer like colour channels: three channels and one extra of 2
    // bytes each make 2 * (3 + 1) = 8 bytes. A word with neither channels nor extras gives 0,
    // which the transfers treat as nothing to do.
    const uint32_t sample = Zenfa::CMM::colorFormatSampleSize(word);
    return (sample == 0 ? 4u : sample) *
           (Zenfa::CMM::colorFormatChannels(word) + Zenfa::CMM::colorFormatExtras(word));
}

IRect tileRectOf(uint32_t tilesAcross, uint32_t tile)
{
    // Tiles are numbered row by row: with 3 tiles across, tile 4 is column 1, row 1, so {64, 64,
    // 128, 128}. The rectangle is the full 64 x 64 even where the plane ends inside the tile, so
    // callers intersect it with an area already clipped to the plane.
    const int col = int(tile % tilesAcross), row = int(tile / tilesAcross);
    return {col * kSide, row * kSide, col * kSide + kSide, row * kSide + kSide};
}

// Index of a plane pixel inside its tile.
int indexInTile(int x, int y)
{
    // Pixel (70, 130) is column 6 of row 2 in its tile, so element 2 * 64 + 6 = 134. Coordinates
    // must not be negative, since the remainder would be negative too; the transfers clip before
    // they get here.
    return (y % kSide) * kSide + (x % kSide);
}

// The read side of one tile: one accessor per entry with a non-zero id, in entry order, and
// whether every bound tile is uniform (an entry without a channel counts as uniform).
struct TileReaders {
    DataChannel::TileReadOnly readers[PixelFormat::MaxEntries];
    bool uniform = true;

    // Points the accessors at one tile number in each channel, replacing the previous tile's.
    // Rebinding relies on the same format being used throughout a transfer, because slots past the
    // last bound entry are left as they were.
    void bind(const DataChannel* const* channels, const PixelFormat& format, uint32_t tile)
    {
        uniform = true;
        // Channels are indexed by entry, readers by entries that have an id: for ids 2, 0, 4 the
        // channels at 0 and 2 go to readers 0 and 1.
        int r = 0;
        for (uint32_t k = 0; k < format.count(); ++k) {
            if (format.channelId(k) == 0)
                continue;
            const DataChannel* channel = channels[k];
            // A missing channel, or a tile past the channel's end, gets an empty accessor and does
            // not clear the uniform flag, so it cannot by itself force the pixel-by-pixel path.
            if (channel && tile < channel->tileCount()) {
                readers[r] = DataChannel::TileReadOnly(channel, tile);
                if (!channel->isTileUniform(tile))
                    uniform = false;
            } else {
                readers[r] = DataChannel::TileReadOnly();
            }
            ++r;
        }
    }
    void release()
    {
        // Clears the whole array rather than the bound part, so no count of bound readers has to
        // be kept.
        for (auto& reader : readers)
            reader = DataChannel::TileReadOnly();
    }
};

// The source channels of a format's entries, pinned for the length of a transfer: a transfer
// into the same plane may replace the slots it reads from.
struct PinnedChannels {
    Zenfa::IntrusivePtr<const DataChannel> pins[PixelFormat::MaxEntries];
    // Indexed by format entry, with null for entries whose id is 0. These plain pointers are what
    // the tile readers take; they stay valid because the pins beside them hold the references.
    const DataChannel* channels[PixelFormat::MaxEntries] = {};

    PinnedChannels(const PixelPlane& plane, const PixelFormat& format)
    {
        for (uint32_t k = 0; k < format.count(); ++k) {
            if (format.channelId(k) == 0)
                continue;
            channels[k] = plane.channel(format.channelId(k));
            pins[k] = channels[k];
        }
    }
};

void releaseWriters(DataChannel::TileReadWrite* writers)
{
    // Clearing all the slots works for any format. It is done after each destination tile, so no
    // write accessor outlives the work on its tile.
    for (int i = 0; i < int(PixelFormat::MaxEntries); ++i)
        writers[i] = DataChannel::TileReadWrite();
}

// The colour engine's side: processors are built and run only here.
cColorFormat processingInputWord(const cProcessing& processing)
{
    const Zenfa::CMM::cXForm* transform = processing.transform();
    // The 0 carries through: it gives an empty layout, on which the transfers return without
    // touching a pixel.
    return transform ? transform->inputFormat() : 0;
}
cColorFormat processingOutputWord(const cProcessing& processing)
{
    const Zenfa::CMM::cXForm* transform = processing.transform();
    return transform ? transform->outputFormat() : 0;
}

} // namespace

ProcessingPtr makeCMMProcessing(const PixelFormat& source, cProfile::ptr_t& sourceProfile,
                                const PixelFormat& destination, cProfile::ptr_t& destinationProfile,
                                int intent, int proofingIntent, int flags)
{
    // Only the channel sets decide the kinds; element types and the order of entries first matter
    // when the format words are made.
    const int sourceKind = colorKindOfChannels(source.channelSet());
    const int destinationKind = colorKindOfChannels(destination.channelSet());
    // Also catches two null profiles of the same kind, and does so before the defaults are looked
    // up, so the caller's variables then stay null.
    if (sourceKind == destinationKind && sourceProfile == destinationProfile)
        return {};
    if (sourceKind != 0 && !sourceProfile)
        sourceProfile = defaultProfileOfKind(sourceKind);
    if (destinationKind != 0 && !destinationProfile)
        destinationProfile = defaultProfileOfKind(destinationKind);
    // The comparison is repeated because filling in a default can make the profiles equal: an RGB
    // source without a profile matches an RGB destination that already holds the registry's
    // default object. A profile still null here had no known kind or no default available.
    if ((sourceKind == destinationKind && sourceProfile == destinationProfile) || !sourceProfile ||
        !destinationProfile)
        return {};
    const cColorFormat sourceWord = Zenfa::CMM::checkCMMPixelFormat(source);
    const cColorFormat destinationWord = Zenfa::CMM::checkCMMPixelFormat(destination);
    // A word of 0 means the layout cannot be expressed for the engine, so no transform is
    // requested.
    if (sourceWord == 0 || destinationWord == 0)
        return {};
    cManagerCMM_XForm* cache = cManagerCMM_XForm::instance();
    if (!cache)
        return {};
    // -1 becomes the cache's "default" marker.
    const Zenfa::CMM::cXForm::ptr_t transform =
        cache->GetXForm(sourceProfile, sourceWord, destinationProfile, destinationWord, cProfile::ptr_t(),
                        uint32_t(intent), uint32_t(proofingIntent), uint32_t(flags));
    if (!transform || !transform->IsValid())
        return {};
    return createCMMProcessing(transform);
}

void convertPixels(const cProcessing& processing, const void* in, void* out, int count)
{
    processing.Process(in, out, count);
}

PixelFormat processingInputFormat(const cProcessing& processing)
{
    return Zenfa::CMM::pixelFormatFromCMMFormat(processingInputWord(processing));
}

PixelFormat processingOutputFormat(const cProcessing& processing)
{
    return Zenfa::CMM::pixelFormatFromCMMFormat(processingOutputWord(processing));
}

int colorKindOfChannels(ChannelSet set)
{
    // Channels from 13 up are masked off before the comparison, so {2, 3, 4, 13} still counts as
    // RGB, while an incomplete set such as {2, 3} or a mix of two kinds falls to the default.
    switch (set & ColorChannelsSet) {
    case GraySet:
        return Zenfa::CMM::ColorKindGray;
    case RgbSet:
        return Zenfa::CMM::ColorKindRGB;
    case CmykSet:
        return Zenfa::CMM::ColorKindCMYK;
    case LabSet:
        return Zenfa::CMM::ColorKindLab;
    case IndexedSet:
        return Zenfa::CMM::ColorKindIndexed;
    default:
        return Zenfa::CMM::ColorKindNone;
    }
}

cProfile::ptr_t defaultProfileOfKind(int kind)
{
    const QString name = cManagerCMM_Profile::DefaultProfileName(kind);
    if (name.isEmpty())
        return {};
    cManagerCMM_Profile* registry = cManagerCMM_Profile::instance();
    return registry ? registry->GetProfile(name) : cProfile::ptr_t();
}

ProcessingPtr makePlaneProcessing(const PixelPlane& source, const PixelPlane& destination)
{
    // Local copies take any default profile that gets filled in, so neither plane's own profile
    // changes.
    cProfile::ptr_t sourceProfile = source.profile();
    cProfile::ptr_t destinationProfile = destination.profile();
    return makeCMMProcessing(source.pixelFormat(ColorChannelsSet), sourceProfile,
                             destination.pixelFormat(ColorChannelsSet), destinationProfile, -1, -1, -1);
}

void bindWriteTiles(DataChannel::TileReadWrite writers[16], PixelPlane& plane, const PixelFormat& format,
                    int tile, int checkMode, DataChannel::TileReadWrite::Content content)
{
    // Counts only entries with an id, so the writers are packed in the same way as the readers in
    // TileReaders.
    int w = 0;
    for (uint32_t k = 0; k < format.count(); ++k) {
        const uint32_t id = format.channelId(k);
        if (id == 0)
            continue;
        // The channel is made private before the accessor is created; bound the other way round,
        // the accessor would refer to the channel that the slot has just given up.
        DataChannel* channel = plane.channelForWrite(id);
        writers[w++] = channel
                           ? DataChannel::TileReadWrite(channel, uint32_t(tile), uint32_t(checkMode), content)
                           : DataChannel::TileReadWrite();
    }
}

void convertRect(PixelPlane& destination, const PixelPlane& source, const cProcessing& processing,
                 const IRect& sourceRect, const IPoint& destinationPoint)
{
    // Clipping goes both ways. Source columns -10 to 90 sent to x = -20 become 0 to 90 with the
    // target moved to -10; cutting that at the destination's edge gives 0 to 80, and the source is
    // then narrowed to 10 to 90. Both rectangles end up the same size, with dx = -10.
    IRect src = sourceRect.intersected(IRect(0, 0, source.width(), source.height()));
    if (src.isEmpty())
        return;
    const IPoint moved{destinationPoint.x + (src.left - sourceRect.left),
                       destinationPoint.y + (src.top - sourceRect.top)};
    IRect dst = IRect(moved, src.size()).intersected(IRect(0, 0, destination.width(), destination.height()));
    if (dst.isEmpty())
        return;
    src = IRect(src.left + (dst.left - moved.x), src.top + (dst.top - moved.y),
                src.left + (dst.left - moved.x) + dst.width(), src.top + (dst.top - moved.y) + dst.height());
    // Source to destination coordinates.
    const int dx = dst.left - src.left, dy = dst.top - src.top;

    const PixelFormat inFormat = processingInputFormat(processing);
    const PixelFormat outFormat = processingOutputFormat(processing);
    if (inFormat.count() == 0 || outFormat.count() == 0)
        return;
    // The largest run converted at once is a full tile of 4096 pixels, so both buffers are sized
    // for that. Input and output use separate per-thread buffers because the converted pixels are
    // written while the packed ones are being read.
    auto* in =
        static_cast<unsigned char*>(threadInputBuffer(uint64_t(inFormat.pixelSize()) * kTileElements, false));
    auto* out = static_cast<unsigned char*>(
        threadScratchBuffer(uint64_t(outFormat.pixelSize()) * kTileElements, false));

    // Has to come before the first channelForWrite: when both planes are the same, that call may
    // put another channel in the slot, and the readers must go on using the one pinned here.
    const PinnedChannels pinned(source, inFormat);
    TileReaders readers;
    DataChannel::TileReadWrite writers[PixelFormat::MaxEntries];
    const uint32_t srcAcross = source.tilesAcross(), dstAcross = destination.tilesAcross();

    for (int ty = src.top / kSide; ty * kSide < src.bottom; ++ty) {
        for (int tx = src.left / kSide; tx * kSide < src.right; ++tx) {
            const uint32_t srcTile = uint32_t(ty) * srcAcross + uint32_t(tx);
            const IRect block = tileRectOf(srcAcross, srcTile).intersected(src);
            readers.bind(pinned.channels, inFormat, srcTile);
            const IRect target(block.left + dx, block.top + dy, block.right + dx, block.bottom + dy);

            // Source and destination tile grids need not line up, so a shifted block can touch up
            // to four destination tiles. The readers stay bound for all of them.
            for (int uy = target.top / kSide; uy * kSide < target.bottom; ++uy) {
                for (int ux = target.left / kSide; ux * kSide < target.right; ++ux) {
                    const uint32_t dstTile = uint32_t(uy) * dstAcross + uint32_t(ux);
                    const IRect d = tileRectOf(dstAcross, dstTile).intersected(target);
                    const int sx = d.left - dx, sy = d.top - dy;

                    if (readers.uniform) {
                        // One pixel converted, then fills: uniform tiles stay shared.
                        packRows(in, readers.readers, inFormat, indexInTile(sx, sy), 1);
                        convertPixels(processing, in, out, 1);
                        for (uint32_t k = 0; k < outFormat.count(); ++k) {
                            const uint32_t id = outFormat.channelId(k);
                            if (id == 0)
                                continue;
                            if (DataChannel* channel = destination.channelForWrite(id))
                                channel->fillRect(d, out + outFormat.offset(k),
                                                  elementSize(outFormat.type(k)));
                        }
                        continue;
                    }

                    bindWriteTiles(writers, destination, outFormat, int(dstTile), 0);
                    // A full-width piece starting at a source tile's left edge is contiguous in
                    // both tiles, so its rows go through as one run: 10 rows make 640 pixels.
                    // Otherwise elements outside the piece lie between its rows. With dx = 15, a
                    // 64-wide block splits into pieces of 49 and 15 columns, each handled row by
                    // row.
                    if (d.width() == kSide && sx % kSide == 0) {
                        const int count = d.height() * kSide;
                        packRows(in, readers.readers, inFormat, indexInTile(sx, sy), count);
                        convertPixels(processing, in, out, count);
                        unpackRows(writers, out, outFormat, indexInTile(d.left, d.top), count);
                    } else {
                        for (int row = 0; row < d.height(); ++row) {
                            packRows(in, readers.readers, inFormat, indexInTile(sx, sy + row), d.width());
                            convertPixels(processing, in, out, d.width());
                            unpackRows(writers, out, outFormat, indexInTile(d.left, d.top + row), d.width());
                        }
                    }
                    releaseWriters(writers);
                }
            }
        }
    }
    readers.release();
}

void copyRectConverted(PixelPlane& destination, const PixelPlane& source, const IRect& sourceRect,
                       const IPoint& destinationPoint)
{
    const ProcessingPtr processing = makePlaneProcessing(source, destination);
    // Starts as all the channels the source has. After a conversion the colour channels are taken
    // out, since the plain copy below would overwrite the converted values with the source's.
    ChannelSet rest = source.channels(PixelPlane::AllChannels);
    if (processing) {
        convertRect(destination, source, *processing, sourceRect, destinationPoint);
        rest &= kOtherChannels;
    }
    if (rest != 0)
        copyRect(destination, source, rest, sourceRect, destinationPoint);
}

void copyRegionConverted(PixelPlane& destination, const PixelPlane& source, const RectList& region,
                         const IPoint& offset)
{
    // One processor serves the whole region. The offset is a displacement, not a target point, so
    // each rectangle's destination is its own corner plus the offset.
    const ProcessingPtr processing = makePlaneProcessing(source, destination);
    ChannelSet rest = source.channels(PixelPlane::AllChannels);
    if (processing) {
        for (const IRect& rect : region)
            convertRect(destination, source, *processing, rect,
                        IPoint{rect.left + offset.x, rect.top + offset.y});
        rest &= kOtherChannels;
    }
    if (rest != 0)
        copyRegion(destination, source, rest, region, offset);
}

void getDataConverted(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned stride,
                      const cProcessing& processing)
{
    const IRect clipped = rect.intersected(IRect(0, 0, plane.width(), plane.height()));
    if (clipped.isEmpty())
        return;
    const uint32_t outPixel = wordPixelSize(processingOutputWord(processing));
    const PixelFormat inFormat = processingInputFormat(processing);
    if (inFormat.count() == 0 || outPixel == 0)
        return;
    // The default stride uses the width asked for, not the clipped one, so rows keep their place
    // in the caller's buffer: 100 pixels of 4 bytes give 400 even if only 60 columns lie in the
    // plane. The 64-bit type keeps the offset products below from overflowing 32 bits.
    const int64_t rowStride = stride != 0 ? int64_t(stride) : int64_t(rect.width()) * outPixel;
    // Room for one tile row, 64 pixels with up to 8 bytes per entry, which is why this transfer
    // never packs more than a row at a time.
    unsigned char scratch[PixelFormat::MaxEntries * 8 * kSide];
    unsigned char pixel[PixelFormat::MaxEntries * 8];

    const PinnedChannels pinned(plane, inFormat);
    TileReaders readers;
    const uint32_t across = plane.tilesAcross();
    auto* base = static_cast<unsigned char*>(buffer);

    for (int ty = clipped.top / kSide; ty * kSide < clipped.bottom; ++ty) {
        for (int tx = clipped.left / kSide; tx * kSide < clipped.right; ++tx) {
            const uint32_t tile = uint32_t(ty) * across + uint32_t(tx);
            const IRect block = tileRectOf(across, tile).intersected(clipped);
            readers.bind(pinned.channels, inFormat, tile);
            // Offsets are measured from the requested corner: if rect.left is -10 and a pixel
            // takes 4 bytes, plane column 0 lands 40 bytes into the row. Buffer pixels that fall
            // outside the plane are left untouched.
            unsigned char* at =
                base + int64_t(block.left - rect.left) * outPixel + int64_t(block.top - rect.top) * rowStride;
            if (readers.uniform) {
                packRows(scratch, readers.readers, inFormat, indexInTile(block.left, block.top), 1);
                convertPixels(processing, scratch, pixel, 1);
                Zenfa::fillPixels(at, pixel, outPixel, uint32_t(block.width()), uint32_t(block.height()),
                                  int32_t(rowStride));
                continue;
            }
            for (int row = 0; row < block.height(); ++row, at += rowStride) {
                packRows(scratch, readers.readers, inFormat, indexInTile(block.left, block.top + row),
                         block.width());
                // The processor's output is already the buffer's interleaved layout, so it writes
                // straight to its destination with no unpacking.
                convertPixels(processing, scratch, at, block.width());
            }
        }
    }
    readers.release();
}

void setDataConverted(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned stride,
                      const cProcessing& processing)
{
    const IRect clipped = rect.intersected(IRect(0, 0, plane.width(), plane.height()));
    if (clipped.isEmpty())
        return;
    // The size comes from the input word, since the buffer is the side being read here; the output
    // layout describes the plane's channels.
    const uint32_t inPixel = wordPixelSize(processingInputWord(processing));
    const PixelFormat outFormat = processingOutputFormat(processing);
    if (outFormat.count() == 0 || inPixel == 0)
        return;
    const int64_t rowStride = stride != 0 ? int64_t(stride) : int64_t(rect.width()) * inPixel;
    unsigned char scratch[PixelFormat::MaxEntries * 8 * kSide];

    DataChannel::TileReadWrite writers[PixelFormat::MaxEntries];
    const uint32_t across = plane.tilesAcross();
    const auto* base = static_cast<const unsigned char*>(buffer);

    for (int ty = clipped.top / kSide; ty * kSide < clipped.bottom; ++ty) {
        for (int tx = clipped.left / kSide; tx * kSide < clipped.right; ++tx) {
            const uint32_t tile = uint32_t(ty) * across + uint32_t(tx);
            // Cut to the plane so that edge tiles can count as whole: in a plane 100 wide, tile
            // column 1 has only columns 64 to 99, and a rectangle covering those, over the tile's
            // full height in the plane, qualifies for overwriting. A partly covered tile must keep
            // its content, or the elements outside the block would be lost.
            const IRect whole =
                tileRectOf(across, tile).intersected(IRect(0, 0, plane.width(), plane.height()));
            const IRect block = whole.intersected(clipped);
            // Every output channel's element of the block is stored below: a block that is the
            // whole tile need not have the shared tile copied first.
            bindWriteTiles(writers, plane, outFormat, int(tile), DataChannel::TileReadWrite::FullCheck,
                           block == whole ? DataChannel::TileReadWrite::OverwriteContent
                                          : DataChannel::TileReadWrite::KeepContent);
            const unsigned char* at =
                base + int64_t(block.left - rect.left) * inPixel + int64_t(block.top - rect.top) * rowStride;
            for (int row = 0; row < block.height(); ++row, at += rowStride) {
                // Converted pixels are still interleaved, so they pass through the one-row scratch
                // before being spread over the channels' tiles.
                convertPixels(processing, at, scratch, block.width());
                unpackRows(writers, scratch, outFormat, indexInTile(block.left, block.top + row),
                           block.width());
            }
            releaseWriters(writers);
        }
    }
}

} // namespace Zenfa::DataStorage
