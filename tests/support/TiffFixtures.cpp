/*
 * Builds TIFF files in memory from descriptions, decodes and writes TIFF through libtiff, and
 * reads the same bytes through FileFormatTiff, so that a test can compare the results. On the
 * building side imageEntries turns a TiffSpec into a list of Entry, which writeIfd sorts and lays
 * out with a TiffBlockBuilder. Blocks and subdirectories go into the file before the directory
 * that points at them, because their offsets must be known by then. libtiff is given files by
 * path, in a temporary folder when the input is bytes, while OpenedTiff reads from memory.
 */
#include "support/TiffFixtures.h"

#include "support/TiffBlockBuilder.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vftest {

namespace {

// A directory entry before its layout is known. writeIfd takes the value from bytes for types 1, 2
// and 7 and from values for other types, ignoring the other field; a type 5 value uses two
// elements, numerator and denominator.
struct Entry {
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values;
    QByteArray bytes; // the value of BYTE, ASCII and UNDEFINED entries
};

// The image's blocks appended to the file, and the entries that describe them.
std::vector<Entry> imageEntries(TiffBlockBuilder& b, const TiffSpec& spec)
{
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> counts;
    for (const QByteArray& block : spec.blocks) {
        offsets.push_back(b.addData(block));
        counts.push_back(uint32_t(block.size()));
    }
    // The override replaces the offsets only. The counts still come from the blocks, and the
    // blocks stay in the file, so an override of another length gives offset and count entries of
    // different lengths.
    if (!spec.offsetsOverride.empty())
        offsets = spec.offsetsOverride;
    // These come after the real or overridden offsets, each with a byte count of 0.
    for (uint32_t o : spec.extraOffsets) {
        offsets.push_back(o);
        counts.push_back(0);
    }
    // Both tile sizes must be nonzero for a tiled directory. It then gets tags 322 to 325 in place
    // of the strip tags 273, 278 and 279.
    const bool tiled = spec.tileWidth && spec.tileLength;
    std::vector<Entry> entries;
    entries.push_back({256, 4, {spec.width}, {}});
    entries.push_back({257, 4, {spec.height}, {}});
    // One value per sample: three samples of 8 bits give 8, 8, 8. With samplesPerPixel 0 a single
    // value is still written, so the entry never has a count of 0.
    entries.push_back(
        {258,
         3,
         std::vector<uint32_t>(spec.samplesPerPixel ? spec.samplesPerPixel : 1, spec.bitsPerSample),
         {}});
    entries.push_back({259, 3, {spec.compression}, {}});
    if (spec.photometric >= 0)
        entries.push_back({262, 3, {uint32_t(spec.photometric)}, {}});
    if (spec.fillOrder)
        entries.push_back({266, 3, {spec.fillOrder}, {}});
    if (!tiled)
        entries.push_back({273, 4, offsets, {}});
    if (spec.orientation)
        entries.push_back({274, 3, {spec.orientation}, {}});
    entries.push_back({277, 3, {spec.samplesPerPixel}, {}});
    if (spec.rowsPerStrip && !tiled)
        entries.push_back({278, 4, {spec.rowsPerStrip}, {}});
    if (!tiled)
        entries.push_back({279, 4, counts, {}});
    entries.push_back({284, 3, {spec.planar}, {}});
    if (spec.predictor != 1)
        entries.push_back({317, 3, {spec.predictor}, {}});
    if (!spec.colorMap.empty())
        entries.push_back({320, 3, std::vector<uint32_t>(spec.colorMap.begin(), spec.colorMap.end()), {}});
    if (tiled) {
        entries.push_back({322, 4, {spec.tileWidth}, {}});
        entries.push_back({323, 4, {spec.tileLength}, {}});
        entries.push_back({324, 4, offsets, {}});
        entries.push_back({325, 4, counts, {}});
    }
    if (!spec.extraSamples.empty())
        entries.push_back(
            {338, 3, std::vector<uint32_t>(spec.extraSamples.begin(), spec.extraSamples.end()), {}});
    if (spec.sampleFormat)
        entries.push_back(
            {339,
             3,
             std::vector<uint32_t>(spec.samplesPerPixel ? spec.samplesPerPixel : 1, spec.sampleFormat),
             {}});
    return entries;
}

// The directory's entries in ascending tag order, long values behind it; returns its offset.
uint32_t writeIfd(TiffBlockBuilder& b, std::vector<Entry> entries)
{
    // The sort is stable, so entries with the same tag keep the order they were added in. A tag
    // that a TiffDirectory repeats from its image lands behind the image's own entry.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& x, const Entry& y) { return x.tag < y.tag; });
    // The directory is reserved at its full size before any entry is filled, because entry()
    // appends values longer than 4 bytes at the end of the file. The loop below must fill exactly
    // this many entries.
    const uint32_t ifd = b.reserveIfd(uint16_t(entries.size()));
    for (const Entry& e : entries) {
        if (e.type == 1 || e.type == 2 || e.type == 7) {
            b.entry(ifd, e.tag, e.type, uint32_t(e.bytes.size()), e.bytes);
            continue;
        }
        QByteArray value;
        for (uint32_t v : e.values)
            value += e.type == 3 ? b.u16(uint16_t(v)) : b.u32(v);
        // The count is in units of the type, not in 32-bit elements: a type 5 entry with values
        // {1, 2} has count 1 and 8 bytes, which go to the data area.
        b.entry(ifd, e.tag, e.type, uint32_t(e.type == 5 ? e.values.size() / 2 : e.values.size()), value);
    }
    return ifd;
}

} // namespace

QByteArray makeTiff(const TiffSpec& spec)
{
    TiffBlockBuilder b(spec.littleEndian);
    const std::vector<Entry> entries = imageEntries(b, spec);
    // By now the image blocks are behind the header and the directory behind them, so the header's
    // first offset, 0 until here, is patched last.
    b.setFirst(writeIfd(b, entries));
    return b.bytes();
}

namespace {

// Works depth first: subdirectories are written completely before their parent, which then stores
// their offsets in tag 330. They are not linked to each other through their next offsets, which
// stay 0.
uint32_t writeDirectory(TiffBlockBuilder& b, const TiffDirectory& directory)
{
    std::vector<uint32_t> subs;
    for (const TiffDirectory& sub : directory.subIfds)
        subs.push_back(writeDirectory(b, sub));
    std::vector<Entry> entries;
    // A width of 0 means a directory without an image, as noImage() makes it; only the explicit
    // tags, the JPEG data and the subdirectories are then written.
    if (directory.image.width)
        entries = imageEntries(b, directory.image);
    for (const TiffTag& tag : directory.tags)
        entries.push_back({tag.tag, tag.type, tag.values, tag.bytes});
    // The JPEG bytes go into the data area, with their offset in tag 513 and their length in tag
    // 514.
    if (!directory.jpeg.isEmpty()) {
        entries.push_back({513, 4, {b.addData(directory.jpeg)}, {}});
        entries.push_back({514, 4, {uint32_t(directory.jpeg.size())}, {}});
    }
    if (!subs.empty())
        entries.push_back({330, 4, subs, {}});
    return writeIfd(b, entries);
}

} // namespace

QByteArray makeTiffChain(const std::vector<TiffDirectory>& chain, bool littleEndian)
{
    TiffBlockBuilder b(littleEndian);
    // Each later directory is linked by patching the next offset of the one before it, since its
    // own offset is known only once it is written. The last one keeps the 0 from reserveIfd, which
    // ends the chain. An empty chain gives a bare header with a first offset of 0.
    uint32_t previous = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        const uint32_t ifd = writeDirectory(b, chain[i]);
        if (i == 0)
            b.setFirst(ifd);
        else
            b.setNext(previous, ifd);
        previous = ifd;
    }
    return b.bytes();
}

TiffSpec noImage()
{
    TiffSpec s;
    s.width = 0;
    return s;
}

TiffTag asciiTag(uint16_t tag, const QByteArray& text)
{
    // The terminating NUL belongs to the value and is counted: the text "ab" gives an entry of
    // count 3.
    return {tag, 2, {}, text + '\0'};
}

TiffTag longTag(uint16_t tag, uint32_t value)
{
    return {tag, 4, {value}, {}};
}

QByteArray packSamples(const std::vector<uint32_t>& samples, int bits, bool littleEndian)
{
    QByteArray out;
    // The byte order matters only for 16-bit samples; narrower ones are a plain bit sequence, the
    // same in both kinds of file.
    if (bits == 16) {
        for (uint32_t v : samples) {
            const char lo = char(v & 0xFF), hi = char((v >> 8) & 0xFF);
            out += littleEndian ? lo : hi;
            out += littleEndian ? hi : lo;
        }
        return out;
    }
    // The size is rounded up to whole bytes and the unused low bits of the last byte stay 0.
    // Samples 1, 2, 3 of 4 bits take 12 bits, so two bytes: 0x12 0x30.
    out = QByteArray(int((uint64_t(samples.size()) * bits + 7) / 8), '\0');
    uint64_t bit = 0;
    for (uint32_t v : samples) {
        // The highest bit of a sample goes first, into the highest free bit of the byte. Bits of v
        // above the sample width are dropped.
        for (int i = bits - 1; i >= 0; --i, ++bit)
            if (v >> i & 1)
                out[int(bit / 8)] = char(uint8_t(out[int(bit / 8)]) | (0x80 >> (bit % 8)));
    }
    return out;
}

QByteArray packRows(const std::vector<uint32_t>& samples, uint32_t rowSamples, int bits, bool littleEndian)
{
    QByteArray out;
    // Rows are packed one at a time so that each starts on a byte boundary: six 1-bit samples in
    // rows of 3 take two bytes, not one. A last row that is short is packed as it is. rowSamples
    // must not be 0, or the loop would not advance.
    for (size_t i = 0; i < samples.size(); i += rowSamples)
        out += packSamples(
            std::vector<uint32_t>(samples.begin() + long(i),
                                  samples.begin() + long(std::min(samples.size(), i + rowSamples))),
            bits, littleEndian);
    return out;
}

QByteArray packWords(const std::vector<uint64_t>& words, int bytes, bool littleEndian)
{
    QByteArray out;
    out.reserve(int(words.size()) * bytes);
    // The value 0x010203 written as 3 bytes becomes 03 02 01 in a little-endian file and 01 02 03
    // in a big-endian one. Bytes of the word above the given width are dropped.
    for (uint64_t w : words)
        for (int i = 0; i < bytes; ++i)
            out += char(w >> (8 * (littleEndian ? i : bytes - 1 - i)));
    return out;
}

uint64_t floatBits(float v)
{
    // Copies the bit pattern and does not convert the number: 1.0f gives 0x3F800000, ready for
    // packWords with 4 bytes.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

uint64_t doubleBits(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return bits;
}

namespace {

QByteArray packBlockRows(const std::vector<uint64_t>& samples, uint32_t rowSamples, int bits, bool little)
{
    // Samples wider than 16 bits must be whole bytes wide, so their rows need no padding and the
    // row length is not used. Narrower ones go through packRows, which takes 32-bit values.
    if (bits > 16)
        return packWords(samples, bits / 8, little);
    return packRows(std::vector<uint32_t>(samples.begin(), samples.end()), rowSamples, bits, little);
}

} // namespace

QByteArray makeLayoutTiff(TiffSpec spec, const std::function<uint64_t(uint32_t, uint32_t, uint32_t)>& value)
{
    const uint32_t spp = spec.samplesPerPixel;
    const bool planar = spec.planar == 2;
    // With separate planes each block holds one sample per pixel and all blocks of plane 0 precede
    // those of plane 1. Three samples give 3 planes of 1 sample, or 1 plane of 3 when they are
    // interleaved.
    const uint32_t planes = planar ? spp : 1, perPixel = planar ? 1 : spp;
    const int bits = int(spec.bitsPerSample);
    // The spec is the function's own copy; blocks the caller had put in it are replaced by the
    // generated ones.
    spec.blocks.clear();
    if (spec.tileWidth) {
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t ty = 0; ty < spec.height; ty += spec.tileLength)
                for (uint32_t tx = 0; tx < spec.width; tx += spec.tileWidth) {
                    std::vector<uint64_t> samples;
                    // Tiles are stored at full size even where they stick out of the image, so
                    // value is also asked for coordinates outside it. A 20 pixel wide image with
                    // 16 pixel tiles asks for x up to 31.
                    for (uint32_t y = ty; y < ty + spec.tileLength; ++y)
                        for (uint32_t x = tx; x < tx + spec.tileWidth; ++x)
                            for (uint32_t s = 0; s < perPixel; ++s)
                                samples.push_back(value(x, y, planar ? p : s));
                    spec.blocks.push_back(
                        packBlockRows(samples, spec.tileWidth * perPixel, bits, spec.littleEndian));
                }
    } else {
        // With rowsPerStrip 0 the whole image is one strip, and imageEntries then leaves out tag
        // 278.
        const uint32_t rows = spec.rowsPerStrip ? spec.rowsPerStrip : spec.height;
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t top = 0; top < spec.height; top += rows) {
                std::vector<uint64_t> samples;
                // The last strip holds only the rows that are left: height 5 with 2 rows per strip
                // gives strips of 2, 2 and 1 rows.
                for (uint32_t y = top; y < std::min(spec.height, top + rows); ++y)
                    for (uint32_t x = 0; x < spec.width; ++x)
                        for (uint32_t s = 0; s < perPixel; ++s)
                            samples.push_back(value(x, y, planar ? p : s));
                spec.blocks.push_back(packBlockRows(samples, spec.width * perPixel, bits, spec.littleEndian));
            }
    }
    return makeTiff(spec);
}

bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that does not start, takes longer than two minutes, crashes or exits with a
    // nonzero code counts as failed alike.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return false;
    }
    return true;
}

namespace {

uint64_t unpack(const uint8_t* bytes, uint64_t index, uint32_t bits)
{
    if (bits == 24 || bits == 32 || bits == 64) {
        // libtiff leaves wide samples in host order, least significant byte first here.
        uint64_t v = 0;
        const uint32_t n = bits / 8;
        for (uint32_t i = 0; i < n; ++i)
            v |= uint64_t(bytes[index * n + i]) << (8 * i);
        return v;
    }
    // libtiff has already swapped 16-bit samples to host order, so they are copied as they are,
    // whatever the byte order of the file.
    if (bits == 16) {
        uint16_t v;
        std::memcpy(&v, bytes + 2 * index, 2);
        return v;
    }
    if (bits == 8)
        return bytes[index];
    // Narrow samples are read highest bit first, the reverse of packSamples: in the byte 0x12,
    // index 1 at 4 bits starts at bit 4 and gives 2.
    uint32_t v = 0;
    uint64_t bit = index * bits;
    for (uint32_t i = 0; i < bits; ++i, ++bit)
        v = v << 1 | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
    return v;
}

// Takes the place of libtiff's warning handler, which prints to stderr. The handler is set for the
// whole process and is not restored; the error handler is left alone.
void silence(const char*, const char*, va_list) {}

} // namespace

TiffDecoded decodeWithLibtiff(const QString& path)
{
    TiffDecoded d;
    TIFFSetWarningHandler(silence);
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tif)
        return d;
    uint16_t bps = 1, spp = 1, photometric = 0, planar = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &d.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &d.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    // JPEG-compressed YCbCr comes out as RGB, as the format's own reader delivers it.
    uint16_t compression = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_JPEG && photometric == PHOTOMETRIC_YCBCR) {
        // This has to come before the strip or tile size is asked for, because with subsampled
        // chroma the decoded size depends on this mode.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    // libtiff hands out a pointer into its own memory, which TIFFClose frees, so the values are
    // copied. The same holds for the colour map below.
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra))
        d.extraSamples.assign(extra, extra + extraCount);
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    // Each of the three tables has one entry per possible sample value, 256 at 8 bits. The limit
    // of 16 bits is tested first and keeps the table size within reason.
    if (bps <= 16 && TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
        const size_t n = size_t(1) << bps;
        d.red.assign(r, r + n);
        d.green.assign(g, g + n);
        d.blue.assign(b, b + n);
    }
    d.bitsPerSample = bps;
    d.samplesPerPixel = spp;
    d.photometric = photometric;
    d.planar = planar;
    uint16_t sampleFormat = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    d.sampleFormat = sampleFormat;
    // The result is interleaved by pixel for both planar settings, so files of either layout
    // compare directly. samples keeps the low 32 bits of a value; wide is filled only above 16
    // bits per sample and keeps all 64.
    d.samples.assign(size_t(d.width) * d.height * spp, 0);
    if (bps > 16)
        d.wide.assign(d.samples.size(), 0);
    const auto store = [&](size_t at, uint64_t v) {
        d.samples[at] = uint32_t(v);
        if (!d.wide.empty())
            d.wide[at] = v;
    };
    const uint32_t rowSamples = planar == 2 ? 1 : spp;
    const uint32_t planes = planar == 2 ? spp : 1;
    bool ok = true;
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, tl = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tl);
        // The buffer has 4 bytes more than a tile, and the read below is told the size without
        // them.
        std::vector<uint8_t> buffer(size_t(TIFFTileSize(tif)) + 4, 0);
        // Rows in a tile start on byte boundaries: a tile 20 samples wide at 1 bit takes 3 bytes
        // per row.
        const uint64_t tileRowBytes = (uint64_t(tw) * rowSamples * bps + 7) / 8;
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t y0 = 0; y0 < d.height; y0 += tl)
                for (uint32_t x0 = 0; x0 < d.width; x0 += tw) {
                    const uint32_t tile = TIFFComputeTile(tif, x0, y0, 0, uint16_t(p));
                    // A failed read does not stop the loop. The pixels of that tile are then taken
                    // from whatever the buffer holds, so samples mean something only when ok is
                    // true in the result.
                    if (TIFFReadEncodedTile(tif, tile, buffer.data(), tmsize_t(buffer.size() - 4)) < 0)
                        ok = false;
                    // Clips the tile to the image, so the padding of tiles at the right and bottom
                    // edges is not stored.
                    for (uint32_t y = y0; y < std::min(d.height, y0 + tl); ++y)
                        for (uint32_t x = x0; x < std::min(d.width, x0 + tw); ++x)
                            for (uint32_t s = 0; s < rowSamples; ++s) {
                                const uint8_t* row = buffer.data() + (y - y0) * tileRowBytes;
                                const uint32_t sample = planar == 2 ? p : s;
                                // In an image 4 wide with 3 samples, sample 1 of the pixel at x 2,
                                // y 1 goes to (1 * 4 + 2) * 3 + 1 = 19.
                                store((size_t(y) * d.width + x) * spp + sample,
                                      unpack(row, uint64_t(x - x0) * rowSamples + s, bps));
                            }
                }
    } else {
        uint32_t rowsPerStrip = d.height;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // Without the tag libtiff reports a huge default meaning a single strip. Cutting it to the
        // height keeps y0 from overflowing in the loop below.
        rowsPerStrip = std::min(rowsPerStrip, d.height);
        std::vector<uint8_t> buffer(size_t(TIFFStripSize(tif)) + 4, 0);
        const uint64_t rowBytes = (uint64_t(d.width) * rowSamples * bps + 7) / 8;
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t y0 = 0; y0 < d.height; y0 += rowsPerStrip) {
                const uint32_t strip = TIFFComputeStrip(tif, y0, uint16_t(p));
                if (TIFFReadEncodedStrip(tif, strip, buffer.data(), tmsize_t(buffer.size() - 4)) < 0)
                    ok = false;
                for (uint32_t y = y0; y < std::min(d.height, y0 + rowsPerStrip); ++y)
                    for (uint32_t x = 0; x < d.width; ++x)
                        for (uint32_t s = 0; s < rowSamples; ++s) {
                            const uint8_t* row = buffer.data() + (y - y0) * rowBytes;
                            const uint32_t sample = planar == 2 ? p : s;
                            store((size_t(y) * d.width + x) * spp + sample,
                                  unpack(row, uint64_t(x) * rowSamples + s, bps));
                        }
            }
    }
    TIFFClose(tif);
    d.ok = ok;
    return d;
}

// The object keeps its own QByteArray, the buffer reads from that and the stream from the buffer,
// so the stream can be used as long as the object lives.
OpenedTiff::OpenedTiff(const QByteArray& file) : m_bytes(file), m_device(&m_bytes)
{
    using namespace Zenfa::Document::FileFormat;
    m_device.open(QIODevice::ReadOnly);
    m_stream = std::make_unique<TiffFileStruct>(&m_device);
    const ContainerNodePtr root = std::make_shared<ContainerNode>();
    // ReadImage looks up the first directory in the tree that ReadIFDs filled, so it runs only
    // when ReadIFDs succeeded. A failure of either shows in ok(), while an exception leaves the
    // constructor.
    m_ok = m_stream->TagsFileStruct::ReadIFDs(root) &&
           FileFormatTiff::ReadImage(*m_stream, root->GetContainerByPath("TMP/IFD0"), 1);
}

OpenedTiff::~OpenedTiff() = default;

TiffDecoded decodeWithLibtiff(const QByteArray& file)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.tif"));
    QFile f(path);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        return TiffDecoded();
    // Closing flushes the bytes to disk before libtiff opens the file by its path. The folder goes
    // away on return, when libtiff has closed the file.
    f.close();
    return decodeWithLibtiff(path);
}

QByteArray libtiffGrayBytes(const QByteArray& block, uint32_t width, uint32_t height, uint32_t compression)
{
    // One strip holds the whole block; the fields not set here keep the defaults of TiffSpec.
    TiffSpec spec;
    spec.width = width;
    spec.height = height;
    spec.rowsPerStrip = height;
    spec.compression = compression;
    spec.blocks = {block};
    const TiffDecoded d = decodeWithLibtiff(makeTiff(spec));
    if (!d.ok)
        return QByteArray();
    // Each sample is cut to its low 8 bits, one byte per pixel. An empty result stands for a
    // failed decode.
    QByteArray out;
    for (uint32_t v : d.samples)
        out += char(v);
    return out;
}

QByteArray writeWithLibtiff(const LibtiffImage& image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.tif"));
    TIFFSetWarningHandler(silence);
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        return QByteArray();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, image.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, image.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, image.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The compression is set before the Group 3 options and the SGILOG data format, since libtiff
    // knows those fields only once their codec has been chosen.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, image.compression);
    if (image.sampleFormat)
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, image.sampleFormat);
    if (image.fillOrder)
        TIFFSetField(tif, TIFFTAG_FILLORDER, image.fillOrder);
    if (image.t4Options)
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, image.t4Options);
    if (image.sgilogDataFormat >= 0)
        TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, image.sgilogDataFormat);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, image.rowsPerStrip ? image.rowsPerStrip : image.height);
    // The line size follows from the fields above, so it is asked for after they are all set.
    // image.rows must hold at least that many bytes for each row; with fewer, no row is written
    // and the result is empty.
    const tmsize_t line = TIFFScanlineSize(tif);
    bool ok = line > 0 && image.rows.size() >= line * tmsize_t(image.height);
    std::vector<uint8_t> buffer(size_t(std::max<tmsize_t>(line, 1)));
    for (uint32_t y = 0; ok && y < image.height; ++y) {
        // The row is copied because TIFFWriteScanline takes a non-const pointer and may change the
        // data in place, while the image is const.
        std::memcpy(buffer.data(), image.rows.constData() + tmsize_t(y) * line, size_t(line));
        ok = TIFFWriteScanline(tif, buffer.data(), y, 0) == 1;
    }
    // TIFFClose writes the directory, so the file is complete only after it and is read back from
    // here on.
    TIFFClose(tif);
    QFile f(path);
    return ok && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<float> libtiffLogFloats(const QByteArray& file)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.tif"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        return {};
    f.close();
    TIFFSetWarningHandler(silence);
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tif)
        return {};
    // Asks the codec for floats in place of its packed values. It must precede TIFFStripSize, as
    // the decoded size depends on this format.
    TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    std::vector<float> out;
    std::vector<uint8_t> strip(size_t(TIFFStripSize(tif)));
    bool ok = true;
    for (uint32_t s = 0; ok && s < TIFFNumberOfStrips(tif); ++s) {
        const tmsize_t got = TIFFReadEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size()));
        ok = got >= 0;
        if (ok) {
            const size_t first = out.size();
            // The read returns the bytes it decoded, which may be fewer for the last strip. Only
            // whole floats are kept: 10 bytes would give 2 floats.
            out.resize(first + size_t(got) / 4);
            std::memcpy(out.data() + first, strip.data(), size_t(got) / 4 * 4);
        }
    }
    TIFFClose(tif);
    return ok ? out : std::vector<float>();
}

QString readTiffPlane(const QByteArray& file, Zenfa::DataStorage::PixelPlane& plane,
                      Zenfa::DataStorage::ProgressData* progress, uint32_t division)
{
    using namespace Zenfa::Document::FileFormat;
    // The try also covers opening the file, so a FileFormatError from there comes back as text as
    // well. An empty string means success.
    try {
        OpenedTiff tiff(file);
        if (!tiff.ok())
            return QStringLiteral("not an image");
        FileFormatTiff::ReadSamples(tiff.stream(), plane, division, progress);
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

QString readTiffPlanes(const QByteArray& file, Zenfa::DataStorage::PixelPlane& image,
                       Zenfa::DataStorage::PixelPlane& preview, uint32_t previewSize,
                       Zenfa::DataStorage::ProgressData* progress, uint32_t* nextBlock)
{
    using namespace Zenfa::Document::FileFormat;
    // Opened outside the try because the stream is still needed after the catch. A FileFormatError
    // thrown while opening therefore reaches the caller, unlike in readTiffPlane.
    OpenedTiff tiff(file);
    if (!tiff.ok())
        return QStringLiteral("not an image");
    QString error;
    try {
        FileFormatTiff::ReadSamples(tiff.stream(), image, preview, previewSize, progress);
    } catch (const FileFormatError& e) {
        error = e.Message();
    }
    // Filled in after a failed ReadSamples too, but left untouched when the file could not be
    // opened as an image.
    if (nextBlock)
        *nextBlock = tiff.stream().NextBlock;
    return error;
}

bool isDecimation(const std::vector<uint32_t>& small, uint32_t smallWidth, const std::vector<uint32_t>& full,
                  uint32_t fullWidth, uint32_t channels, uint32_t divisor)
{
    const size_t n = channels;
    // The height follows from the number of elements, so smallWidth and channels must not be 0. An
    // empty small picture has no rows and counts as a match.
    const size_t smallHeight = small.size() / (smallWidth * n);
    for (size_t j = 0; j < smallHeight; ++j)
        for (size_t i = 0; i < smallWidth; ++i)
            for (size_t c = 0; c < n; ++c) {
                // Pixel (i, j) of the small picture must equal pixel (i * divisor, j * divisor) of
                // the full one, with no averaging. With divisor 2, a full width of 6 and 1
                // channel, pixel (1, 2) is compared with element 4 * 6 + 2 = 26.
                const size_t at = ((j * divisor) * fullWidth + i * divisor) * n + c;
                if (at >= full.size() || small[(j * smallWidth + i) * n + c] != full[at])
                    return false;
            }
    return true;
}

std::vector<uint32_t> planeElements(const Zenfa::DataStorage::PixelPlane& plane)
{
    using namespace Zenfa::DataStorage;
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    const uint32_t n = format.count();
    const size_t count = size_t(plane.width()) * plane.height() * n;
    std::vector<uint32_t> out(count);
    const Zenfa::IRect rect(0, 0, plane.width(), plane.height());
    // A pixel size equal to the channel count means one byte per element; other formats are read
    // as 16-bit elements, with the row stride doubled to match. Both are widened to 32 bits
    // without scaling.
    if (format.pixelSize() == n) {
        std::vector<uint8_t> buffer(count);
        tGetData<PixelPlane>(plane, rect, buffer.data(), unsigned(plane.width() * n), format);
        std::copy(buffer.begin(), buffer.end(), out.begin());
    } else {
        std::vector<uint16_t> buffer(count);
        tGetData<PixelPlane>(plane, rect, buffer.data(), unsigned(plane.width() * n * 2), format);
        std::copy(buffer.begin(), buffer.end(), out.begin());
    }
    return out;
}

std::vector<float> planeFloats(const Zenfa::DataStorage::PixelPlane& plane)
{
    using namespace Zenfa::DataStorage;
    // The buffer and the stride assume 4 bytes per element, so the plane must hold 32-bit floats;
    // comparableElements calls this for colour type -3 only.
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    const uint32_t n = format.count();
    std::vector<float> out(size_t(plane.width()) * plane.height() * n);
    tGetData<PixelPlane>(plane, Zenfa::IRect(0, 0, plane.width(), plane.height()), out.data(),
                         unsigned(plane.width() * n * 4), format);
    return out;
}

std::vector<uint32_t> comparableElements(const Zenfa::DataStorage::PixelPlane& plane)
{
    if (plane.colorType() != -3)
        return planeElements(plane);
    const std::vector<float> values = planeFloats(plane);
    std::vector<uint32_t> out(values.size());
    // The floats are carried over as bit patterns, so comparing the results is exact: 0.0 and -0.0
    // differ, and a NaN equals one with the same bits.
    std::memcpy(out.data(), values.data(), values.size() * 4);
    return out;
}

} // namespace vftest
