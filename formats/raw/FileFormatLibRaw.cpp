#include "formats/raw/FileFormatLibRaw.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/Orientation.h"
#include "formats/raw/RawCameraSensor.h"
#include "formats/raw/RawColorSpace.h"
#include "formats/raw/RawColorSteps.h"
#include "formats/raw/RawDeMosaicStep.h"
#include "formats/raw/RawDecoderBounds.h"
#include "formats/raw/RawDecoderProcess.h"
#include "formats/raw/RawDecoderServer.h"
#include "formats/raw/RawDevelopedImage.h"
#include "formats/raw/RawFrameLayout.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawMetaInfo.h"
#include "formats/raw/RawParserBounds.h"
#include "formats/raw/RawPostProcessing.h"
#include "formats/raw/RawProcessing.h"
#include "formats/raw/RawProcessorHolder.h"
#include "formats/raw/RawReaders.h"
#include "formats/raw/RawThumbnail.h"
#include "formats/raw/RawWhitePoint.h"
#include "frame/JpegScanCounter.h"
#include "frame/ProgressData.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <QIODevice>
#include <QImage>
#include <QLoggingCategory>
#include <QMap>
#include <QTransform>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace Zenfa::Document::FileFormat {

using RawDecoderWire::Request;
using RawDecoderWire::Road;
using RawDecoderWire::RoadResult;
using Zenfa::DataStorage::ProgressData;

namespace {

// Frees a processed image of the library on every way out.
struct ProcessedImage {
    libraw_processed_image_t* image = nullptr;
    ~ProcessedImage() { LibRaw::dcraw_clear_mem(image); }
};

// True for LibRaw's success; otherwise logs the operation's text with LibRaw's text for the code.
bool libRawSucceeded(int code, const char* text)
{
    if (code == LIBRAW_SUCCESS)
        return true;
    qCCritical(fileFormatLog()) << text << libraw_strerror(code);
    return false;
}

// The named stages of a plane load with their weights. Entering a stage gives the work up to the
// next one the stage's share of the load: its weight over the total (the weight itself for a total
// of 0; 0 for a name not in the table).
class RawStageTable {
public:
    void add(const QString& name, double weight)
    {
        m_weights.insert(name, weight);
        m_total += weight;
    }
    double share(const QString& name) const
    {
        const auto it = m_weights.constFind(name);
        if (it == m_weights.constEnd())
            return 0.0;
        return m_total == 0.0 ? it.value() : it.value() / m_total;
    }
    void enter(ProgressData* progress, const QString& name) const
    {
        if (progress)
            progress->setNextWeight(share(name));
    }

private:
    QMap<QString, double> m_weights;
    double m_total = 0.0;
};

// A record whose steps travel to the caller's process is brought up to date first, so that a
// cancel its steps caused there is seen here.
void cancelTest(ProgressData* progress)
{
    if (progress)
        progress->settle();
    if (Zenfa::DataStorage::progressCancelled(progress))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
}

// One step of a format's loop, after the record is brought up to date.
void settledStep(ProgressSteps& steps)
{
    if (steps.Record())
        steps.Record()->settle();
    StepProgress(steps);
}

// A plane in a QVariant, sharing its channels, under the meta type "Zenfa::DataStorage::PixelPlane".
QVariant pixelPlaneToVariant(const Zenfa::DataStorage::PixelPlane& plane)
{
    static const int type =
        qRegisterMetaType<Zenfa::DataStorage::PixelPlane>("Zenfa::DataStorage::PixelPlane");
    return QVariant(type, &plane);
}

// The bytes of the file the processor has opened; 0 without one.
int64_t openedFileSize(LibRaw& processor)
{
    LibRaw_abstract_datastream* input = processor.get_internal_data_pointer()->internal_data.input;
    return input ? std::max<int64_t>(input->size(), 0) : 0;
}

[[noreturn]] void damaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// The facts of the opened file that the frame's bound and decoding read.
struct FrameFacts {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t samplesPerPixel = 1;
    uint64_t bits = 16;
    bool mosaic = true;
    int64_t fileSize = 0;
};

// The bytes each row of a stored piece of the given width takes: rows start on a whole byte.
uint64_t storedRowBytes(uint64_t width, const FrameFacts& facts)
{
    return (width * facts.samplesPerPixel * facts.bits + 7) / 8;
}

// Every strip or tile of stored samples must hold its rows of the frame inside the file.
void checkStoredChunks(const RawFrameLayout& layout, const FrameFacts& facts)
{
    const uint64_t rowBytes = storedRowBytes(layout.chunkWidth, facts);
    for (const RawFrameChunk& chunk : layout.chunks) {
        const uint64_t rows = std::min<uint64_t>(chunk.height, facts.height - chunk.y);
        if (rows * rowBytes > uint64_t(facts.fileSize) - chunk.offset)
            damaged();
    }
}

// The samples of a lossless stream that go to one pixel of the frame: all the samples of a pixel
// without a mosaic; of a mosaic pixel one, or two in the SuperCCD layout, whose streams LibRaw's
// reader takes at half their width.
uint64_t streamSamplesPerPixel(const FrameFacts& facts)
{
    if (!facts.mosaic)
        return facts.samplesPerPixel;
    return facts.samplesPerPixel == 2 ? 2 : 1;
}

// The samples a piece's frame may hold: its area of the frame's directory, full tiles and a last
// strip's full rows included.
uint64_t chunkArea(const RawFrameChunk& chunk, const FrameFacts& facts)
{
    return uint64_t(chunk.width) * chunk.height * streamSamplesPerPixel(facts);
}

// The samples of a piece the frame shows, which its stream must reach.
uint64_t chunkAreaInFrame(const RawFrameChunk& chunk, const FrameFacts& facts)
{
    return uint64_t(chunk.width) * std::min<uint64_t>(chunk.height, facts.height - chunk.y) *
           streamSamplesPerPixel(facts);
}

// The bytes the pieces name, each counted once however many pieces name it.
uint64_t distinctBytes(const RawFrameLayout& layout)
{
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    ranges.reserve(layout.chunks.size());
    for (const RawFrameChunk& chunk : layout.chunks)
        ranges.emplace_back(chunk.offset, chunk.offset + chunk.bytes);
    std::sort(ranges.begin(), ranges.end());
    uint64_t total = 0;
    uint64_t end = 0;
    for (const auto& [from, to] : ranges) {
        const uint64_t start = std::max(from, end);
        if (to > start) {
            total += to - start;
            end = to;
        }
    }
    return total;
}

// The header of each piece's stream; a stream that several pieces name, at the same offset with
// the same byte count, is read once.
class StreamHeaders {
public:
    explicit StreamHeaders(const QByteArray& file) : m_file(file) {}
    const std::optional<JpegStreamHeader>& of(const RawFrameChunk& chunk)
    {
        const std::pair<uint64_t, uint64_t> key(chunk.offset, chunk.bytes);
        auto it = m_read.find(key);
        if (it == m_read.end())
            it = m_read.emplace(key, ReadJpegStreamHeader(m_file.constData() + chunk.offset, chunk.bytes))
                     .first;
        return it->second;
    }

private:
    const QByteArray& m_file;
    std::map<std::pair<uint64_t, uint64_t>, std::optional<JpegStreamHeader>> m_read;
};

// Each lossless JPEG stream codes its own piece: no more samples than the piece's area and all
// that the frame shows of it, its header and then at least a bit a sample inside its bytes, and
// LibRaw's reader accepts its header. LibRaw decodes a stream again for every piece that names
// it, so the pieces together must fit in the bytes they name, each byte counted once.
void checkLosslessChunks(const QByteArray& file, const RawFrameLayout& layout, const FrameFacts& facts)
{
    StreamHeaders headers(file);
    uint64_t leastBits = 0;
    for (const RawFrameChunk& chunk : layout.chunks) {
        const std::optional<JpegStreamHeader>& header = headers.of(chunk);
        if (!header || header->frameMarker != 0xC3 || !header->firstDcTable || header->acTables ||
            header->precision == 0 || header->precision > 16 || header->width == 0 || header->height == 0)
            damaged();
        // LibRaw reads a stream whose first component is subsampled as Canon's sRAW.
        if (header->horizontal[0] * header->vertical[0] != 1)
            damaged();
        // A pixel without a mosaic takes all its samples from one row of the stream.
        if (header->components > 6 || (!facts.mosaic && header->components != facts.samplesPerPixel))
            damaged();
        const uint64_t samples = uint64_t(header->width) * header->height * header->components;
        // A stream may leave less than one of its own rows of what the frame shows to the frame,
        // which is zeroed before LibRaw decodes: a writer that codes an odd-height frame as pairs
        // of its rows in a stream of twice its width leaves the last row out. More is missing.
        const uint64_t rowSamples = uint64_t(header->width) * header->components;
        if (samples > chunkArea(chunk, facts) || samples + rowSamples <= chunkAreaInFrame(chunk, facts))
            damaged();
        const uint64_t bits = 8 * header->bytes + samples;
        if (bits > 8 * chunk.bytes)
            damaged();
        leastBits += bits;
    }
    if (leastBits > 8 * distinctBytes(layout))
        damaged();
}

// What libjpeg reads of the lossy stream at each distinct offset of the pieces. LibRaw hands it a
// piece's stream with every byte after it to the end of the file, whatever the piece's count:
// libjpeg reads a stream of several scans to its end of image, decoding every scan, and a
// single-scan one to the marker that ends its data. Each stream must end there, within 100
// scans, inside the bytes of every piece that names it and before the next stream's start (or
// at the end of the file, past which libjpeg reads nothing): so the walks of distinct streams
// cover distinct bytes, and a stream's last segment cannot reach into the next one and take
// every later stream into its walk and libjpeg's read.
std::map<uint64_t, uint64_t> lossyStreamReads(const QByteArray& file, const RawFrameLayout& layout)
{
    // Each distinct offset with the least count of the pieces that name it, then what is read.
    std::map<uint64_t, uint64_t> streams;
    for (const RawFrameChunk& chunk : layout.chunks) {
        const auto [it, added] = streams.emplace(chunk.offset, chunk.bytes);
        if (!added)
            it->second = std::min(it->second, chunk.bytes);
    }
    const uint64_t fileSize = uint64_t(file.size());
    for (auto it = streams.begin(); it != streams.end(); ++it) {
        auto next = it;
        ++next;
        const uint64_t limit =
            std::min(it->second, (next == streams.end() ? fileSize : next->first) - it->first);
        const JpegStreamExtent extent = MeasureJpegStream(file.constData() + it->first, limit);
        if (extent.scans > MaxJpegScans)
            damaged();
        if (!extent.ends && it->first + limit != fileSize)
            damaged();
        it->second = extent.ends ? extent.bytes : limit;
    }
    return streams;
}

// Each lossy JPEG stream codes at most its piece and at least the part the frame shows, in three
// components (LibRaw's reader takes three a pixel), its header and its blocks inside its bytes:
// a sequential stream codes a block in at least its two Huffman codes; a progressive one that
// LibRaw develops codes every component, each block in at least a bit of its first scan. LibRaw
// decodes a stream again for every piece that names it, and libjpeg reads it again, so the
// pieces together, each at the least of these and of what libjpeg reads of its stream, must fit
// in the bytes they name, each byte counted once.
void checkLossyChunks(const QByteArray& file, const RawFrameLayout& layout, const FrameFacts& facts)
{
    StreamHeaders headers(file);
    std::vector<uint64_t> leastBits;
    leastBits.reserve(layout.chunks.size());
    for (const RawFrameChunk& chunk : layout.chunks) {
        const std::optional<JpegStreamHeader>& header = headers.of(chunk);
        if (!header || header->frameMarker > 0xC2 || header->precision != 8 || header->components != 3)
            damaged();
        const uint64_t inFrameWidth = std::min<uint64_t>(chunk.width, facts.width - chunk.x);
        const uint64_t inFrameHeight = std::min<uint64_t>(chunk.height, facts.height - chunk.y);
        if (header->width > chunk.width || header->height > chunk.height || header->width < inFrameWidth ||
            header->height < inFrameHeight)
            damaged();
        unsigned hMax = 0;
        unsigned vMax = 0;
        for (unsigned c = 0; c < 3; ++c) {
            if (header->horizontal[c] < 1 || header->horizontal[c] > 4 || header->vertical[c] < 1 ||
                header->vertical[c] > 4)
                damaged();
            hMax = std::max(hMax, header->horizontal[c]);
            vMax = std::max(vMax, header->vertical[c]);
        }
        uint64_t blocks = 0;
        for (unsigned c = 0; c < 3; ++c) {
            const uint64_t w = (uint64_t(header->width) * header->horizontal[c] + hMax - 1) / hMax;
            const uint64_t h = (uint64_t(header->height) * header->vertical[c] + vMax - 1) / vMax;
            blocks += ((w + 7) / 8) * ((h + 7) / 8);
        }
        const uint64_t bits = 8 * header->bytes + (header->frameMarker == 0xC2 ? blocks : 2 * blocks);
        if (bits > 8 * chunk.bytes)
            damaged();
        leastBits.push_back(bits);
    }
    const std::map<uint64_t, uint64_t> reads = lossyStreamReads(file, layout);
    uint64_t total = 0;
    for (size_t i = 0; i < layout.chunks.size(); ++i)
        total += std::max(leastBits[i], 8 * reads.at(layout.chunks[i].offset));
    if (total > 8 * distinctBytes(layout))
        damaged();
}

#if !LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
// Whether LibRaw 0.20, which reads stored samples row after row from the data's offset, would
// read them where they are: one strip, or strips that follow each other without a gap.
bool storedRowsFollowOn(const RawFrameLayout& layout, const FrameFacts& facts)
{
    if (layout.tiled)
        return layout.chunks.size() == 1 && layout.chunkWidth == facts.width;
    const uint64_t rowBytes = storedRowBytes(facts.width, facts);
    for (const RawFrameChunk& chunk : layout.chunks)
        if (chunk.offset != layout.chunks.front().offset + uint64_t(chunk.y) * rowBytes)
            return false;
    return true;
}
#endif

// What unpacking needs of the layout after LibRaw has decoded: the pieces of a stored frame that
// LibRaw 0.20 reads wrongly, decoded again by the reader.
struct FramePlan {
    std::optional<RawFrameLayout> redecode;
    FrameFacts facts;
};

FrameFacts frameFacts(LibRaw& processor, const DecoderBound& bound)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const unpacker_data_t& unpacker = processor.get_internal_data_pointer()->unpacker_data;
    FrameFacts facts;
    facts.width = sizes.raw_width;
    facts.height = sizes.raw_height;
    facts.fileSize = openedFileSize(processor);
    facts.mosaic = processor.imgdata.idata.filters != 0;
    const bool dng = bound.coding == Coding::PackedDng || bound.coding == Coding::LosslessDng ||
                     bound.coding == Coding::LossyDng || bound.coding == Coding::DeflateDng;
    // The sample count and depth come from the file: both are held before they multiply.
    if (dng)
        facts.samplesPerPixel =
            bound.coding == Coding::LossyDng ? 3 : std::clamp<uint64_t>(unpacker.tiff_samples, 1, 4);
    facts.bits = std::clamp<uint64_t>(unpacker.tiff_bps, 1, 32);
    return facts;
}

// Throws "Image is too large!" for a raw frame over the pixel limit and "Damaged file!" for one
// that the file's bytes cannot carry. On LibRaw 0.20 it also hands LibRaw the JPEG streams of a
// frame in pieces as tiles, and plans the second decode of a stored frame LibRaw reads wrongly.
FramePlan checkRawFrameClaim(LibRaw& processor, const QByteArray& file)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    CheckImageSize(sizes.raw_width, sizes.raw_height);
    unpacker_data_t& unpacker = processor.get_internal_data_pointer()->unpacker_data;
    libraw_decoder_info_t decoder = {};
    const char* name = processor.get_decoder_info(&decoder) == LIBRAW_SUCCESS && decoder.decoder_name
                           ? decoder.decoder_name
                           : "";
    const DecoderBound& bound = decoderBound(name);
    FramePlan plan;
    FrameFacts& facts = plan.facts;
    facts = frameFacts(processor, bound);
    const uint64_t samples = uint64_t(facts.width) * facts.height * facts.samplesPerPixel;
    const uint64_t fileSize = uint64_t(facts.fileSize);

    if (bound.coding == Coding::Stored || bound.coding == Coding::Coded || bound.coding == Coding::Refused) {
        CheckCameraFrameClaim(processor, file, bound);
        return plan;
    }
    if (bound.coding == Coding::DeflateDng) {
        if (double(samples) * double(facts.bits) > 8 * kDeflateBytesPerByte * double(fileSize))
            damaged();
        return plan;
    }

    // The DNG decoders read the pieces their directory lists; the data's place is theirs.
    const std::optional<RawFrameLayout> layout =
        LocateRawFrame(file, uint64_t(std::max<int64_t>(unpacker.data_offset, 0)), facts.width, facts.height);
    if (!layout)
        damaged();
    switch (bound.coding) {
    case Coding::PackedDng:
        if (facts.bits > 16)
            damaged();
        checkStoredChunks(*layout, facts);
#if !LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
        if (!storedRowsFollowOn(*layout, facts)) {
            // LibRaw reads the frame's rows on from its offset, here from the start of the file
            // (which holds at least the frame's bytes); the reader decodes the pieces after it.
            if (storedRowBytes(facts.width, facts) * facts.height > fileSize)
                damaged();
            unpacker.data_offset = 0;
            plan.redecode = layout;
        }
#endif
        break;
    case Coding::LosslessDng:
        if (double(samples) > 8.0 * double(fileSize))
            damaged();
        checkLosslessChunks(file, *layout, facts);
        break;
    case Coding::LossyDng:
        checkLossyChunks(file, *layout, facts);
        break;
    default:
        break;
    }
#if !LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
    // LibRaw 0.20 reads a frame's pieces through 32-bit entries of the offset table at the
    // data's offset, but takes a single tile for a strip of the frame's width and decodes the
    // stream of a frame's first strip only: it is handed every frame in pieces as tiles, strips
    // as tiles of the frame's width.
    if ((bound.coding == Coding::LosslessDng || bound.coding == Coding::LossyDng) &&
        (layout->tiled || layout->chunks.size() > 1)) {
        if (!layout->longOffsets)
            damaged();
        // It wraps a tile's rows at the frame's width when the frame is narrower than a tile.
        if (bound.coding == Coding::LosslessDng && layout->tiled && layout->chunkWidth > facts.width)
            damaged();
        unpacker.tile_width = layout->tiled ? layout->chunkWidth : facts.width;
        unpacker.tile_length = layout->chunkHeight;
        unpacker.data_offset = int64_t(layout->tableOffset);
    }
#endif
    return plan;
}

// Decodes a stored DNG frame piece by piece into LibRaw's unpacked frame, as LibRaw's own
// decoder does a single strip: each row of a piece starts on a whole byte, samples below 16 bits
// are packed from the high bit down, 16-bit ones in the file's byte order, and every value goes
// through the file's linearisation curve.
void redecodeStoredFrame(LibRaw& processor, const QByteArray& file, const RawFrameLayout& layout,
                         const FrameFacts& facts)
{
    libraw_rawdata_t& raw = processor.imgdata.rawdata;
    const ushort* curve = processor.imgdata.color.curve;
    const bool little = processor.get_internal_data_pointer()->unpacker_data.order == 0x4949;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    const uint64_t rowBytes = storedRowBytes(layout.chunkWidth, facts);
    const unsigned samples = unsigned(facts.samplesPerPixel);
    const unsigned bits = unsigned(facts.bits);
    for (const RawFrameChunk& chunk : layout.chunks) {
        const uint32_t rows = std::min<uint32_t>(chunk.height, facts.height - chunk.y);
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* row = bytes + chunk.offset + r * rowBytes;
            uint32_t held = 0;
            unsigned heldBits = 0;
            auto next = [&]() -> unsigned {
                if (bits == 16) {
                    const unsigned v = little ? row[0] | row[1] << 8 : row[0] << 8 | row[1];
                    row += 2;
                    return v;
                }
                while (heldBits < bits) {
                    held = held << 8 | *row++;
                    heldBits += 8;
                }
                heldBits -= bits;
                return (held >> heldBits) & ((1u << bits) - 1);
            };
            const uint32_t y = chunk.y + r;
            for (uint32_t c = 0; c < chunk.width; ++c) {
                const uint32_t x = chunk.x + c;
                const size_t site = size_t(y) * facts.width + x;
                if (raw.raw_image) {
                    const unsigned v = next();
                    for (unsigned s = 1; s < samples; ++s)
                        next();
                    if (x < facts.width)
                        raw.raw_image[site] = curve[v];
                } else {
                    for (unsigned s = 0; s < samples; ++s) {
                        const unsigned v = next();
                        if (x < facts.width && raw.color4_image && s < 4)
                            raw.color4_image[site][s] = curve[v];
                    }
                }
            }
        }
    }
}

// Whether the processor's frame is LibRaw's own allocation of one sample a site.
bool holdsSamplesFrame(const LibRaw& processor)
{
    const libraw_rawdata_t& raw = processor.imgdata.rawdata;
    return raw.raw_alloc && static_cast<void*>(raw.raw_image) == raw.raw_alloc;
}

// LibRaw's lossy DNG decoder throws out of libjpeg's error exit but destroys its decompressor only
// for an error in the rows: one in a stream's header or scans (jpeg_start_decompress decodes every
// scan of a progressive stream) left libjpeg's memory allocated, about 150 KB a load. The exit
// destroys it before the throw; LibRaw's own destroy after an error in the rows then finds nothing
// left to free.
[[noreturn]] void destroyAndThrow(j_common_ptr decompressor)
{
    jpeg_destroy(decompressor);
    throw LIBRAW_EXCEPTION_DECODE_JPEG;
}

// LibRaw's stream over the file's bytes that zeroes the mosaic or one-colour frame LibRaw
// allocates without touching its pages (a frame of full colour it allocates zeroed) at the first
// read after the allocation: unpack allocates the frame before the decoder reads a byte, so a
// frame the decoder leaves partly unfilled shows zeros and never what the heap held.
class FrameZeroingStream : public LibRaw_buffer_datastream {
public:
    explicit FrameZeroingStream(QByteArray& bytes)
        : LibRaw_buffer_datastream(const_cast<char*>(bytes.constData()), size_t(bytes.size()))
    {
    }
    // From now until disarm, the processor's first mosaic or one-colour frame is zeroed.
    void arm(LibRaw* processor) { m_processor = processor; }
    void disarm() { m_processor = nullptr; }
    bool zeroed() const { return m_zeroed; }

    int read(void* ptr, size_t size, size_t count) override
    {
        zeroFrame();
        return LibRaw_buffer_datastream::read(ptr, size, count);
    }
    int seek(INT64 offset, int whence) override
    {
        zeroFrame();
        return LibRaw_buffer_datastream::seek(offset, whence);
    }
    int get_char() override
    {
        zeroFrame();
        return LibRaw_buffer_datastream::get_char();
    }
    int jpeg_src(void* jpegdata) override
    {
        zeroFrame();
        const int code = LibRaw_buffer_datastream::jpeg_src(jpegdata);
        auto* decompressor = static_cast<j_decompress_ptr>(jpegdata);
        if (code == 0 && decompressor->err)
            decompressor->err->error_exit = destroyAndThrow;
        return code;
    }

private:
    void zeroFrame()
    {
        if (!m_processor || m_zeroed || !holdsSamplesFrame(*m_processor))
            return;
        const libraw_image_sizes_t& sizes = m_processor->imgdata.sizes;
        std::memset(m_processor->imgdata.rawdata.raw_alloc, 0,
                    size_t(sizes.raw_width) * sizes.raw_height * 2);
        m_zeroed = true;
    }

    LibRaw* m_processor = nullptr;
    bool m_zeroed = false;
};

// A processor that reads the file's bytes, as they are when it opens them, through the zeroing
// stream. The stream outlives the processor's release, and the bytes outlive both.
class OpenedRaw {
public:
    explicit OpenedRaw(QByteArray& bytes) : m_bytes(bytes), m_processor(MakeRawProcessor()) {}
    int open()
    {
        m_stream.emplace(m_bytes);
        const int code = m_processor->open_datastream(&*m_stream);
        if (code == LIBRAW_SUCCESS)
            NoteRawFileOpened(*m_processor);
        return code;
    }
    LibRaw& operator*() const { return *m_processor; }
    LibRaw* operator->() const { return m_processor.get(); }
    const QByteArray& bytes() const { return m_bytes; }
    FrameZeroingStream& stream() { return *m_stream; }

private:
    QByteArray& m_bytes;
    std::optional<FrameZeroingStream> m_stream;
    RawProcessorHolder m_processor;
};

// Whether the frame is over the pixel limit, which calls that need no frame pass by.
bool frameOverPixelLimit(LibRaw& processor)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    return sizes.raw_width > 0 && sizes.raw_height > 0 &&
           !ImageSizeAllowed(sizes.raw_width, sizes.raw_height);
}

// Unpacks a raw frame that checkRawFrameClaim lets through; LibRaw's failure logs text followed by
// LibRaw's text.
bool unpackWithinFile(OpenedRaw& opened, const char* text)
{
    LibRaw& processor = *opened;
    const FramePlan plan = checkRawFrameClaim(processor, opened.bytes());
    libraw_decoder_info_t decoder = {};
    // A decoder that allocates its own frame writes it as it reads.
    const bool own = processor.get_decoder_info(&decoder) != LIBRAW_SUCCESS ||
                     (decoder.decoder_flags & LIBRAW_DECODER_OWNALLOC);
    if (!own)
        opened.stream().arm(&processor);
    const int code = processor.unpack();
    opened.stream().disarm();
    if (!libRawSucceeded(code, text))
        return false;
    // A frame that no read followed could hold anything.
    if (!own && holdsSamplesFrame(processor) && !opened.stream().zeroed())
        damaged();
    if (plan.redecode)
        redecodeStoredFrame(processor, opened.bytes(), *plan.redecode, plan.facts);
    return true;
}

// Opens the buffer in the processor and unpacks it; a failure logs "<operation>:
// rawProcessor->open_buffer: " or "...->unpack: " with LibRaw's text. With frameOptional, a frame
// over the pixel limit is left packed and unpacked says so.
bool openAndUnpack(OpenedRaw& opened, const char* operation, bool frameOptional = false,
                   bool* unpacked = nullptr)
{
    const QByteArray name(operation);
    if (unpacked)
        *unpacked = false;
    if (!libRawSucceeded(opened.open(), (name + ": rawProcessor->open_buffer: ").constData()))
        return false;
    if (frameOptional && frameOverPixelLimit(*opened))
        return true;
    if (!unpackWithinFile(opened, (name + ": rawProcessor->unpack: ").constData()))
        return false;
    if (unpacked)
        *unpacked = true;
    return true;
}

// What unpack copies into the processor's raw-data record, for a file whose frame stays packed.
void describeWithoutFrame(LibRaw& processor)
{
    libraw_rawdata_t& raw = processor.imgdata.rawdata;
    raw.color = processor.imgdata.color;
    raw.sizes = processor.imgdata.sizes;
    raw.iparams = processor.imgdata.idata;
    raw.ioparams = processor.get_internal_data_pointer()->internal_output_params;
}

} // namespace

QByteArray FileFormatLibRaw::GetFilterString()
{
    return QByteArrayLiteral(
        "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.der *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef "
        "*.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)");
}

bool FileFormatLibRaw::Check(QIODevice* device)
{
    RoadResult result;
    if (!runRoad(device, Request{}, nullptr, result))
        return false;
    device->seek(0);
    return true;
}

bool FileFormatLibRaw::readForRoads(QIODevice* device, QByteArray& bytes)
{
    // LibRaw needs the whole file.
    if (!OpenForProbe(device, true))
        return false;
    device->seek(0);
    bytes = device->readAll();
    if (bytes.size() < 1) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return false;
    }
    // What LibRaw cannot even open safely stops here, before any decoder sees it.
    RawParserBound broken = RawParserBound::None;
    if (!CfaPatternsFitTheirRepeat(bytes) || !LibRawParsersStayBounded(bytes, &broken)) {
        if (broken != RawParserBound::None)
            qCCritical(fileFormatLog())
                << "The camera file is refused before LibRaw reads it:" << RawParserBoundName(broken);
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        return false;
    }
    return true;
}

bool FileFormatLibRaw::runRoad(QIODevice* device, const Request& request, ProgressData* progress,
                               RoadResult& result)
{
    QByteArray bytes;
    if (!readForRoads(device, bytes))
        return false;
    Request road = request;
    road.keepRawData = keepRawData();
    if (m_runs == Runs::InThisProcess) {
        result = RoadHere(road, bytes, progress);
        return result.ok;
    }
    result = RunRawDecoderRoad(road, bytes, progress);
    if (result.errorSet)
        m_lastError = FileFormatText(result.error.toUtf8().constData());
    return result.ok;
}

bool FileFormatLibRaw::probeHere(QByteArray& bytes)
{
    RawProcessorHolder processor = MakeRawProcessor();
    if (processor->open_buffer(const_cast<char*>(bytes.constData()), size_t(bytes.size())) !=
        LIBRAW_SUCCESS) {
        processor.reset();
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return false;
    }
    NoteRawFileOpened(*processor);
    return true;
}

RoadResult FileFormatLibRaw::RoadHere(const Request& request, QByteArray& bytes, ProgressData* progress)
{
    RoadResult result;
    switch (request.road) {
    case Road::Check:
        result.ok = probeHere(bytes);
        break;
    case Road::ImageInfo:
        result.ok = imageInfoHere(bytes, result.info);
        break;
    case Road::ThumbnailSizes:
        result.ok = thumbnailSizesHere(bytes, result.sizes);
        break;
    case Road::Thumbnail:
        result.ok = thumbnailHere(bytes, result.image, request.maxSide, progress);
        break;
    case Road::MetaInfo:
        result.ok = metaInfoHere(bytes, result.tree);
        break;
    case Road::Plane:
        result.ok = planeHere(bytes, request, result, progress);
        break;
    }
    return result;
}

FileSaveOptionsPtr FileFormatLibRaw::MakeSaveOptions(const SaveOptionsRequest&)
{
    return FileSaveOptionsPtr();
}

int RawFlipToOrientation(int flip)
{
    switch (flip) {
    case 3:
        return 3;
    case 4:
    case 6:
        return 6;
    case 5:
        return 8;
    default:
        return 1;
    }
}

void ApplyRawFlip(Zenfa::DataStorage::PixelPlane& plane, int flip)
{
    ApplyOrientation(plane, RawFlipToOrientation(flip));
}

bool FileFormatLibRaw::LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                                 Zenfa::CMM::cProfile::ptr_t& profile,
                                 Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                                 ProgressData* progress)
{
    Request request;
    request.road = Road::Plane;
    request.withMetadata = metadata != nullptr;
    request.withPreview = preview != nullptr;
    RoadResult result;
    if (!runRoad(device, request, progress, result))
        return false;

    // The caller's metadata changes only with a successful load: the record goes into a copy.
    const bool keep = metadata && keepRawData();
    Zenfa::Document::MetaData::ptr_t written = metadata;
    Zenfa::Document::Scriptable::DetachForWrite(written);
    if (keep && result.hasRawData) {
        auto& section = written->GetSection(QByteArrayLiteral("/TMP/FILTER_Raw"));
        if (section)
            section->SetValue(QByteArrayLiteral("rawData"), pixelPlaneToVariant(result.rawData));
    }
    if (written && result.tree)
        SetDocumentMetaData(written, *result.tree);

    Zenfa::CMM::cProfile::ptr_t embedded;
    if (result.hasProfile) {
        embedded = Zenfa::CMM::cProfile::ptr_t(new Zenfa::CMM::cProfile());
        embedded->LoadFromMemory(result.profile.constData(), int64_t(result.profile.size()));
        result.plane.setProfile(embedded);
    }
    plane.swap(result.plane);
    if (embedded)
        profile = embedded;
    if (preview)
        *preview = result.image;
    if (written)
        metadata = written;
    return true;
}

bool FileFormatLibRaw::planeHere(QByteArray& bytes, const Request& request, RoadResult& result,
                                 ProgressData* progress)
{
    if (!probeHere(bytes))
        return false;
    try {
        return develop(bytes, request, result, progress);
    } catch (const FileFormatError& error) {
        m_lastError = error.Message();
        qCritical("FileFormat:LoadPlane() : exception caught %s\n", error.Message().toUtf8().constData());
    } catch (...) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
        qCritical("FileFormat:LoadPlane() : exception caught\n");
    }
    return false;
}

bool FileFormatLibRaw::develop(QByteArray& bytes, const Request& request, RoadResult& result,
                               ProgressData* progress)
{
    using namespace Zenfa::DataStorage;
    // Closed on every way out, before the caller's handler runs.
    ProgressStage stage(progress);
    RawStageTable stages;
    stages.add(QStringLiteral("unpack"), 5.0);
    stages.add(QStringLiteral("ReadImage"), 4.5);
    stages.add(QStringLiteral("Linearize"), 2.7);
    stages.add(QStringLiteral("RawDeMosaic"), 17.2);
    stages.add(QStringLiteral("ScaleRaw"), 18.8);
    stages.add(QStringLiteral("SetToneCurve"), 5.0);
    stages.add(QStringLiteral("FromProPhoto"), 1.9);
    stages.add(QStringLiteral("SetGamma"), 5.0);
    cancelTest(progress);
    OpenedRaw processor(bytes);
    if (!libRawSucceeded(processor.open(), "LoadPlane: rawProcessor->open_buffer: "))
        return false;
    cancelTest(progress);
    stages.enter(progress, QStringLiteral("unpack"));
    if (!unpackWithinFile(processor, "LoadPlane: rawProcessor->unpack: "))
        return false;

    cancelTest(progress);
    const ContainerNodePtr tree = makeMetaTree();
    FillMetaInfo(tree, *processor);
    RawImageRecord record;
    FillCameraSensor(record, *processor);
    cancelTest(progress);

    // The development runs on a plane of its own, handed over only when everything succeeded.
    PixelPlane developed;
    stages.enter(progress, QStringLiteral("ReadImage"));
    if (!ReadImage(record, *processor, developed)) {
        qCCritical(fileFormatLog()) << "LoadPlane: error reading image ";
        return false;
    }
    cancelTest(progress);
    FillCameraSensorWithExtendedData(record, *processor);
    cancelTest(progress);
    Zenfa::Document::FileFormat::BuildLinearizationTable(record);
    cancelTest(progress);
    Zenfa::Document::FileFormat::FillToneTable(record);
    cancelTest(progress);

    const bool colour = !record.IsMonochrome;
    stages.enter(progress, QStringLiteral("Linearize"));
    Zenfa::Document::FileFormat::Linearize(record, developed, progress);
    cancelTest(progress);
    ComputeWhitePoint(record);
    cancelTest(progress);
    if (colour) {
        Zenfa::Document::FileFormat::ApplyWhiteBalance(developed, record.WhiteBalance, nullptr);
        cancelTest(progress);
    }

    stages.enter(progress, QStringLiteral("RawDeMosaic"));
    if (RawDeMosaic(record, developed, progress) == -1) {
        qCCritical(fileFormatLog()) << "LoadPlane: error in image demosaic";
        return false;
    }
    cancelTest(progress);
    if (colour) {
        Zenfa::Document::FileFormat::RemoveWhiteBalance(developed, record.WhiteBalance, nullptr);
        cancelTest(progress);
    }

    stages.enter(progress, QStringLiteral("ScaleRaw"));
    ScaleRaw(record, developed, progress);
    cancelTest(progress);
    if (colour) {
        RollOffHighlights(record, developed, nullptr);
        cancelTest(progress);
    }

    ApplyRawFlip(developed, record.Orientation);
    cancelTest(progress);

    if (!developed.hasChannel(ChannelAlpha)) {
        const int type = developed.channelType(0) != 0 ? developed.channelType(0) : int(TypeFloat);
        developed.setChannelType(ChannelAlpha, type);
        developed.channelForWrite(ChannelAlpha)
            ->fillRectMax(IRect(0, 0, developed.width(), developed.height()));
        cancelTest(progress);
    }

    if (colour) {
        CameraToProPhoto(developed, record.CameraToPCS, nullptr);
    } else {
        PixelPlane rgb(RgbAlphaSet, TypeFloat, developed.size(), nullptr);
        copyRectConverted(rgb, developed, IRect(0, 0, developed.width(), developed.height()), IPoint(0, 0));
        developed.swap(rgb);
    }
    cancelTest(progress);

    // The linear development goes with the metadata, for the post-processing filter.
    const bool keep = request.withMetadata && request.keepRawData;
    PixelPlane linear;
    if (keep)
        linear = developed;
    else
        qCCritical(fileFormatLog()) << "LoadPlane: without raw-data";
    cancelTest(progress);

    stages.enter(progress, QStringLiteral("SetToneCurve"));
    Zenfa::Document::FileFormat::SetToneCurve(developed, record.ToneCurve, progress);
    cancelTest(progress);
    stages.enter(progress, QStringLiteral("FromProPhoto"));
    FromProPhoto(developed, progress);
    cancelTest(progress);
    stages.enter(progress, QStringLiteral("SetGamma"));
    Zenfa::Document::FileFormat::SetGamma(developed, ColorSpace_sRGB::Instance().GammaEncoding(), progress);
    cancelTest(progress);

    WritePostProcessingFilter(record, tree, keep);
    cancelTest(progress);

    // The plane carries the file's profile, which the preview drawn from it needs; the caller's
    // process makes its own from the bytes.
    QByteArray iccProfile;
    const libraw_colordata_t& colors = processor->imgdata.color;
    if (colors.profile_length != 0 && colors.profile) {
        iccProfile = QByteArray(static_cast<const char*>(colors.profile), int(colors.profile_length));
        const Zenfa::CMM::cProfile::ptr_t embedded(new Zenfa::CMM::cProfile());
        embedded->LoadFromMemory(iccProfile.constData(), int64_t(iccProfile.size()));
        developed.setProfile(embedded);
    }
    cancelTest(progress);

    QImage thumbnail;
    if (request.withPreview) {
        thumbnail = OpenThumbnail(*processor, 256, record.Orientation);
        cancelTest(progress);
        if (thumbnail.isNull()) {
            QImage rendered;
            qimageFromPixelPlane(rendered, PixelPlane(developed), false);
            thumbnail = rendered.scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation);
        }
    }

    result.plane.swap(developed);
    result.hasRawData = keep;
    result.rawData.swap(linear);
    result.hasProfile = !iccProfile.isNull();
    result.profile = iccProfile;
    result.image = thumbnail;
    if (request.withMetadata)
        result.tree = tree;
    return true;
}

bool FileFormatLibRaw::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!metadata)
        return false;
    Request request;
    request.road = Road::MetaInfo;
    RoadResult result;
    if (!runRoad(device, request, nullptr, result))
        return false;
    // Only now, so that a failure leaves the caller's metadata as it was.
    SetDocumentMetaData(metadata, *result.tree);
    return true;
}

bool FileFormatLibRaw::metaInfoHere(QByteArray& bytes, ContainerNodePtr& tree)
{
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        if (!probeHere(bytes))
            return false;
        // The metadata needs no frame: one over the pixel limit stays packed.
        OpenedRaw processor(bytes);
        bool unpacked = false;
        if (!openAndUnpack(processor, "LoadMetaInfo", true, &unpacked))
            return false;
        if (!unpacked)
            describeWithoutFrame(*processor);

        const ContainerNodePtr made = makeMetaTree();
        FillMetaInfo(made, *processor);
        Zenfa::DataStorage::RawImageRecord record;
        FillCameraSensor(record, *processor);
        FillCameraSensorWithExtendedData(record, *processor);
        FillToneTable(record);
        const libraw_image_sizes_t& sizes = processor->imgdata.rawdata.sizes;
        record.OutputWidth = record.FujiWidth > 0 ? sizes.raw_width : sizes.width;
        record.OutputHeight = record.FujiWidth > 0 ? sizes.raw_height : sizes.height;
        WritePostProcessingFilter(record, made, keepRawData());
        tree = made;
        return true;
    });
}

bool FileFormatLibRaw::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    Request request;
    request.road = Road::ImageInfo;
    RoadResult result;
    if (!runRoad(device, request, nullptr, result))
        return false;
    if (info)
        *info = result.info;
    return true;
}

bool FileFormatLibRaw::imageInfoHere(QByteArray& bytes, ImageInfo& info)
{
    return Guarded("GetImageInfo", LogCatch::No, [&] {
        if (!probeHere(bytes))
            return false;
        OpenedRaw processor(bytes);
        if (!openAndUnpack(processor, "GetImageInfo"))
            return false;
        // The size LibRaw's development gives, without developing; a frame it refuses is refused
        // as it refuses it.
        const RawDevelopedFacts developed = RawDevelopedImageFacts(*processor);
        if (!libRawSucceeded(developed.error, "GetImageInfo: rawProcessor->dcraw_process: "))
            return false;
        // Its 16-bit sides can wrap to 0 for a forged aspect or SuperCCD width.
        if (developed.width <= 0 || developed.height <= 0)
            damaged();
        info.width = uint32_t(developed.width);
        info.height = uint32_t(developed.height);
        info.bitsPerSample = developed.bits == 8 ? 8 : 16;
        info.channels = 0;
        info.colorModel = developed.colors == 1 ? ColorModelGray : ColorModelRGB;
        return true;
    });
}

QList<QSize> FileFormatLibRaw::GetThumbnailSizes(QIODevice* device)
{
    Request request;
    request.road = Road::ThumbnailSizes;
    RoadResult result;
    runRoad(device, request, nullptr, result);
    return result.sizes;
}

bool FileFormatLibRaw::thumbnailSizesHere(QByteArray& bytes, QList<QSize>& sizes)
{
    return Guarded("GetThumbnailSizes", LogCatch::No, [&] {
        if (!probeHere(bytes))
            return false;
        // The sizes need no frame: one over the pixel limit stays packed.
        OpenedRaw processor(bytes);
        if (!openAndUnpack(processor, "GetThumbnailSizes", true))
            return false;
#if LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
        const auto& list = processor->imgdata.thumbs_list;
        if (list.thumbcount <= 0)
            return false;
        // All eight slots, as the library keeps them; nothing reads past the first.
        for (const auto& slot : list.thumblist)
            sizes.push_back(QSize(slot.twidth, slot.theight));
#else
        // This library keeps one thumbnail, whose size unpack has already read; a size its bytes
        // cannot carry is no thumbnail the loads would give.
        const libraw_thumbnail_t& thumb = processor->imgdata.thumbnail;
        int64_t jpegBytes = 0;
        if (thumb.twidth > 0 && thumb.theight > 0 &&
            RawThumbnailFitsFile(*processor, openedFileSize(*processor), jpegBytes))
            sizes.push_back(QSize(thumb.twidth, thumb.theight));
#endif
        return true;
    });
}

bool FileFormatLibRaw::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                                     ProgressData* progress)
{
    Request request;
    request.road = Road::Thumbnail;
    request.withImage = image != nullptr;
    request.maxSide = maxSide;
    RoadResult result;
    if (!runRoad(device, request, progress, result))
        return false;
    if (image)
        *image = result.image;
    return true;
}

bool FileFormatLibRaw::thumbnailHere(QByteArray& bytes, QImage& image, uint32_t maxSide,
                                     ProgressData* progress)
{
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        if (!probeHere(bytes))
            return false;
        ProgressSteps steps(progress, 5);
        settledStep(steps);
        OpenedRaw processor(bytes);
        if (!libRawSucceeded(processor.open(), "LoadThumbnail: rawProcessor->open_buffer: "))
            return false;
        settledStep(steps);
        // The embedded thumbnail needs no frame: one over the pixel limit is not unpacked.
        const bool frame = !frameOverPixelLimit(*processor);
        if (frame && !unpackWithinFile(processor, "LoadThumbnail: rawProcessor->unpack: "))
            return false;
        settledStep(steps);
        // No development: its pixels are not kept. A frame LibRaw's development refuses is
        // refused as it refuses it, and Kodak's thumbnail loaders read the colour record it
        // leaves.
        if (frame) {
            const RawDevelopedFacts developed = RawDevelopedImageFacts(*processor);
            if (!libRawSucceeded(developed.error, "LoadThumbnail: rawProcessor->dcraw_process: ") ||
                !libRawSucceeded(RawKodakThumbnailAsDeveloped(*processor, developed),
                                 "LoadThumbnail: rawProcessor->dcraw_process: "))
                return false;
        }
        settledStep(steps);
        const int side = int(std::min<uint32_t>(maxSide, uint32_t(INT32_MAX)));
        image = OpenThumbnail(*processor, side, 0);
        settledStep(steps);
        return true;
    });
}

QImage FileFormatLibRaw::OpenThumbnail(LibRaw& processor, int maxSize, int orientation)
{
    int64_t jpegBytes = 0;
    if (!RawThumbnailFitsFile(processor, openedFileSize(processor), jpegBytes))
        return QImage();
    if (!libRawSucceeded(processor.unpack_thumb(), "Open thumbnail: "))
        return QImage();
    ProcessedImage made;
    int error = 0;
    made.image = processor.dcraw_make_mem_thumb(&error);
    if (!made.image) {
        qCCritical(fileFormatLog()) << "Null thumbnail, error code = " << error;
        return QImage();
    }
    QImage image = RawThumbnailImage(processor.imgdata.thumbnail, maxSize, jpegBytes);
    if (image.isNull())
        return image;
    image = image.scaled(maxSize, maxSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    QTransform turn;
    switch (orientation) {
    case 3:
        turn.rotate(180);
        break;
    case 4:
    case 6:
        turn.rotate(90);
        break;
    case 5:
        turn.rotate(-90);
        break;
    default:
        return image;
    }
    return image.transformed(turn, Qt::FastTransformation);
}

} // namespace Zenfa::Document::FileFormat
