#pragma once
// Where a TIFF-based camera file keeps the pieces of its raw frame, read from the file's own tag
// directories, and what the JPEG stream at the start of a piece says of itself. Both only read:
// every offset and count is held to the bytes given, and a directory walk visits a bounded
// number of directories.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Zenfa::Document::FileFormat {

// One tile or strip: its place in the frame and its full size, also past the frame's edges (a
// strip's RowsPerStrip, which a writer may code whole in the last strip), and its bytes, the
// tagged count cut at the end of the file.
struct RawFrameChunk {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t offset = 0;
    uint64_t bytes = 0;
};

struct RawFrameLayout {
    bool tiled = false;
    // The place of the offset table, and whether its entries are 32-bit.
    uint64_t tableOffset = 0;
    bool longOffsets = false;
    uint32_t chunkWidth = 0;
    uint32_t chunkHeight = 0;
    std::vector<RawFrameChunk> chunks;
};

// The layout of the directory whose frame is width x height and whose data LibRaw reads from
// dataOffset (the first piece's offset, or the place of the offset table); nothing when no
// directory matches or the matching one's offsets lie outside the file or are too few for the
// frame.
std::optional<RawFrameLayout> LocateRawFrame(const QByteArray& file, uint64_t dataOffset, uint32_t width,
                                             uint32_t height);

// Whether every directory that has a CFA pattern also has its repeat, of two sides whose product
// is the pattern's count, in each TIFF LibRaw reads while it opens the file: the file itself, one
// in a JPEG's segments (a QuickTime file's among them), a Fuji RAF's or a Minolta MRW's, or one
// behind a JPEG stream or a Minolta block a directory names; true for a file that holds none. LibRaw 0.20
// reads through a stray pointer when they disagree or the repeat is missing.
bool CfaPatternsFitTheirRepeat(const QByteArray& file);

// A TIFF inside a camera file, read as LibRaw reads an embedded one: its offsets count from its
// base, its values are in the byte order it starts with, and every read is held to the file's
// bytes (0 outside them).
class RawTiffBytes {
public:
    explicit RawTiffBytes(const QByteArray& file, uint64_t base = 0);
    // Whether it starts with a byte order, which it then reads in; Canon's CIFF, which starts
    // with one too, is no TIFF.
    bool valid();
    uint64_t base() const { return m_base; }
    uint64_t size() const { return m_size; }
    bool littleEndian() const { return m_little; }
    bool inside(uint64_t at, uint64_t bytes) const { return at <= m_size && bytes <= m_size - at; }
    uint32_t get(uint64_t at, unsigned bytes) const;
    // Where the values of the directory entry at `entry` lie: in the entry itself when they fit
    // in four bytes.
    uint64_t valuesPlace(uint64_t entry) const;

private:
    const uint8_t* m_data;
    uint64_t m_base;
    uint64_t m_size;
    bool m_little = true;
};

// LibRaw's parse_tiff_ifd returns at once from a directory of more entries, and its caller then
// stops the chain or the SubIFD list: the walks leave such a directory as LibRaw does, which also
// holds their own cost to this many entries a directory.
constexpr unsigned kLibRawDirectoryEntries = 512;

// Calls visit with the TIFF and the place of each directory that CfaPatternsFitTheirRepeat walks,
// those LibRaw reads while it opens the file, each with at most kLibRawDirectoryEntries entries;
// false as soon as visit returns false.
bool ForEachRawTiffDirectory(const QByteArray& file,
                             const std::function<bool(const RawTiffBytes& tiff, uint64_t at)>& visit);

// The frame header of the JPEG stream at the start of the bytes, read up to its scan header.
struct JpegStreamHeader {
    unsigned frameMarker = 0; // 0xC0 to 0xCF
    unsigned precision = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    unsigned components = 0;
    // Sampling factors of each component.
    unsigned horizontal[4] = {};
    unsigned vertical[4] = {};
    bool huffmanTables = false;
    // Whether a Huffman table segment defines the first DC table, which LibRaw's lossless reader
    // needs.
    bool firstDcTable = false;
    // Whether it defines a Huffman table of the AC class, which a lossless stream has no use for
    // and LibRaw's lossless reader frees only with the processor.
    bool acTables = false;
    // The header's bytes, from the start of image to the end of the scan header: a reader goes
    // through all of them before the first coded bit.
    uint64_t bytes = 0;
};

// Nothing when the bytes hold no start of image, frame header and scan header in this order, or
// when the header defines more tables than an encoder writes.
std::optional<JpegStreamHeader> ReadJpegStreamHeader(const char* data, uint64_t size);

} // namespace Zenfa::Document::FileFormat
