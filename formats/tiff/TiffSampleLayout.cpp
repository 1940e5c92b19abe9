/*
 * Derives row, strip and tile sizes from the directory fields, failing on geometry the walk could
 * not handle. The constructor fills the common fields first, then either the strip row size or the
 * tile sizes, leaving the other kind at 0. RunTiffSampleWalk builds the layout and calls
 * CheckTransfer before it creates a plane.
 */
#include "formats/tiff/TiffSampleLayout.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/tiff/TiffFileStruct.h"

namespace Zenfa::Document::FileFormat {

namespace {

[[noreturn]] void damaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

} // namespace

TiffSampleLayout::TiffSampleLayout(const TiffFileStruct& info, uint32_t bitsPerSample,
                                   uint32_t divisionFactor)
{
    CheckImageSize(info.ImageWidth, info.ImageLength);
    division = divisionFactor == 0 ? 1 : divisionFactor;
    const uint32_t w = info.ImageWidth, h = info.ImageLength;
    // Rounded up, since pixel 0 of each group is kept: width 10 with division 4 gives 3 columns,
    // from pixels 0, 4 and 8.
    outWidth = uint32_t((uint64_t(w) + division - 1) / division);
    outHeight = uint32_t((uint64_t(h) + division - 1) / division);
    tiled = info.Tiled;
    planar = info.PlanarConfiguration == 2;
    samplesPerPixel = info.SamplesPerPixel;
    if (samplesPerPixel == 0)
        damaged();
    rowSamples = planar ? 1 : samplesPerPixel;
    // Limited to the height, so one strip covers the image at most. With height 1000 and 300 rows
    // a strip, the next line gives 4 strips.
    rowsPerStrip = info.RowsPerStrip == 0 || info.RowsPerStrip > h ? h : info.RowsPerStrip;
    stripsPerPlane = uint32_t((uint64_t(h) + rowsPerStrip - 1) / rowsPerStrip);

    const uint64_t rowBits = uint64_t(w) * rowSamples * bitsPerSample;
    // Rows end on a whole byte: 10 pixels of three 1-bit samples are 30 bits, so 4 bytes.
    const uint64_t row = (rowBits + 7) / 8;
    rowBytes = 0;
    tileRowBytes = tileBytes = tileOutWidth = tileOutHeight = tilesPerPlane = 0;
    if (!tiled) {
        if (row > MaxBufferBytes)
            damaged();
        rowBytes = uint32_t(row);
        return;
    }
    const uint32_t tw = info.TileWidth, tl = info.TileLength;
    // A division larger than the tile would make tileOutWidth or tileOutHeight 0, and the tile
    // loops, which advance by these, would never end.
    if (tw == 0 || tl == 0 || tw % 16 || tl % 16 || info.TileDepth == 0 || division > tw || division > tl)
        damaged();
    const uint64_t tileRow = (uint64_t(tw) * rowSamples * bitsPerSample + 7) / 8;
    const uint64_t tile = uint64_t(info.TileDepth) * tl * tileRow;
    if (tileRow > MaxBufferBytes || tile > MaxBufferBytes)
        damaged();
    tileRowBytes = uint32_t(tileRow);
    tileBytes = uint32_t(tile);
    tileOutWidth = tw / division;
    tileOutHeight = tl / division;
    const uint64_t tiles = ((uint64_t(w) + tw - 1) / tw) * ((uint64_t(h) + tl - 1) / tl);
    tilesPerPlane = uint32_t(tiles); // at most the pixel count, which CheckImageSize bounds
}

void TiffSampleLayout::CheckTransfer(uint32_t channels, uint32_t elementSize) const
{
    // Tiles are transferred whole, strips are measured by one output row.
    const uint64_t pixels = tiled ? uint64_t(tileOutWidth) * tileOutHeight : uint64_t(outWidth);
    if (pixels * channels * elementSize > MaxBufferBytes)
        damaged();
}

} // namespace Zenfa::Document::FileFormat
