#pragma once
// The geometry a TIFF sample reader walks, worked out from the directory fields once and checked
// before any plane or buffer exists: image size against the decoder limit, tile sizes, and the
// byte counts of a row or tile, which are computed in 64 bits and capped. Everything the walk
// later multiplies is then known to fit in 32 bits.

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class TiffFileStruct;

struct TiffSampleLayout {
    // The largest raw or transfer buffer of one row or tile a reader allocates.
    static constexpr uint64_t MaxBufferBytes = uint64_t(1) << 28;

    // Throws "Image is too large!" / "Damaged file!" (CheckImageSize), and "Damaged file!" for a
    // tile size of 0 or not a multiple of 16, a TileDepth of 0, a division the tiles cannot take,
    // or a row or tile over MaxBufferBytes.
    TiffSampleLayout(const TiffFileStruct& info, uint32_t bitsPerSample, uint32_t division);

    // Throws "Damaged file!" when a transfer row or tile of `channels` elements of elementSize
    // bytes would exceed MaxBufferBytes.
    void CheckTransfer(uint32_t channels, uint32_t elementSize) const;

    uint32_t division;
    uint32_t outWidth;
    uint32_t outHeight;
    bool tiled;
    bool planar;
    // SamplesPerPixel, and the samples per pixel within one decoded row (1 for separate planes).
    uint32_t samplesPerPixel;
    uint32_t rowSamples;
    // Strips: rows per strip (ImageLength when the field is 0 or larger) and strips per plane.
    uint32_t rowsPerStrip;
    uint32_t stripsPerPlane;
    // Bytes of one decoded strip row.
    uint32_t rowBytes;
    // Tiles: bytes of one tile row and of one decoded tile; the output block of one tile.
    uint32_t tileRowBytes;
    uint32_t tileBytes;
    uint32_t tileOutWidth;
    uint32_t tileOutHeight;
    uint32_t tilesPerPlane;
};

} // namespace Zenfa::Document::FileFormat
