#include "formats/raw/RawDecoderBounds.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawFrameLayout.h"
#include "frame/JpegScanCounter.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace Zenfa::Document::FileFormat {

namespace {

[[noreturn]] void damaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

const unpacker_data_t& unpackerOf(LibRaw& processor)
{
    return processor.get_internal_data_pointer()->unpacker_data;
}

// The data's offset, held to the file.
uint64_t dataOffset(LibRaw& processor, uint64_t fileSize)
{
    return uint64_t(std::clamp<int64_t>(unpackerOf(processor).data_offset, 0, int64_t(fileSize)));
}

// Bytes a decoder reads from one place of the file.
struct ByteRange {
    uint64_t start;
    uint64_t bytes;
};

// Every range inside the file, and no byte in two of them: rows or strips that name the same
// bytes again and again decode a frame of any size from them, so what they demand must fit in the
// bytes they name together, not in the file.
void requireDistinctRanges(std::vector<ByteRange>& ranges, uint64_t fileSize)
{
    for (const ByteRange& range : ranges)
        if (range.start > fileSize || range.bytes > fileSize - range.start)
            damaged();
    std::sort(ranges.begin(), ranges.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.start < b.start; });
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].start < ranges[i - 1].start + ranges[i - 1].bytes)
            damaged();
}

uint32_t read32(const QByteArray& file, uint64_t at, bool little)
{
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData()) + at;
    return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                  : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The rows of a frame that a table of 32-bit entries at tableOffset places, each at base plus its
// entry (signed for a decoder that reads it into an int), and each at least leastBytes long.
void requireRowTable(const QByteArray& file, int64_t tableOffset, uint64_t rows, bool little,
                     bool signedEntries, int64_t base, uint64_t leastBytes)
{
    const uint64_t fileSize = uint64_t(file.size());
    if (tableOffset < 0 || uint64_t(tableOffset) > fileSize || rows * 4 > fileSize - uint64_t(tableOffset))
        damaged();
    std::vector<ByteRange> ranges;
    ranges.reserve(size_t(rows));
    for (uint64_t row = 0; row < rows; ++row) {
        const uint32_t entry = read32(file, uint64_t(tableOffset) + 4 * row, little);
        const int64_t start = base + (signedEntries ? int64_t(int32_t(entry)) : int64_t(entry));
        if (start < 0)
            damaged();
        ranges.push_back({uint64_t(start), leastBytes});
    }
    requireDistinctRanges(ranges, fileSize);
}

// Samsung's first coding: a table of 32-bit offsets, one a row, from the data's offset, read in
// Intel order. Each 16 columns of a row cost a direction bit and four 2-bit steps of the sample
// lengths, which may reach 0; LibRaw refuses sides over 32768 itself, but only once the frame is
// allocated.
void samsungRows(LibRaw& processor, const QByteArray& file)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const unpacker_data_t& unpacker = unpackerOf(processor);
    if (sizes.raw_width > 32768 || sizes.raw_height > 32768)
        damaged();
    const uint64_t leastBytes = (9 * ((uint64_t(sizes.raw_width) + 15) / 16) + 7) / 8;
    requireRowTable(file, unpacker.strip_offset, sizes.raw_height, true, false, unpacker.data_offset,
                    leastBytes);
}

// Samsung's third coding starts each row on a 16-byte boundary after reading at least a 32-bit
// word of it, and codes 16 samples in as little as two bits: a flag that keeps the prediction and
// one that keeps the sample lengths, which may be 0.
void samsung3Rows(LibRaw& processor, const QByteArray& file)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const uint64_t fileSize = uint64_t(file.size());
    const uint64_t codedBytes = (2 * (uint64_t(sizes.raw_width) / 16) + 7) / 8;
    const uint64_t rowBytes = (std::max<uint64_t>(codedBytes, 1) + 15) / 16 * 16;
    // A 16-byte header of its own comes first.
    if (16 + rowBytes * sizes.raw_height > fileSize - dataOffset(processor, fileSize))
        damaged();
}

// Phase One's compressed coding: a table of 32-bit offsets, one a row, from the data's offset, in
// the file's order. Each 8 columns cost at least a bit for each of two lengths, which are 5 bits
// at the least once set, and the last columns of a row 16 bits each. LibRaw refuses format 6
// itself, but only once the frame is allocated.
void phaseOneRows(LibRaw& processor, const QByteArray& file)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const unpacker_data_t& unpacker = unpackerOf(processor);
    if (processor.imgdata.color.phase_one_data.format == 6)
        damaged();
    const uint64_t groups = uint64_t(sizes.raw_width) / 8;
    const uint64_t leastBits = groups * (2 + 8 * 5) + (uint64_t(sizes.raw_width) % 8) * 16;
    requireRowTable(file, unpacker.strip_offset, sizes.raw_height, unpacker.order == 0x4949, true,
                    unpacker.data_offset, (leastBits + 7) / 8);
}

// Kodak's 262 coding: a table of big-endian 32-bit offsets at the data's offset, one for each 32
// rows, where Huffman codes of at least two bits code a sample each.
void kodak262Strips(LibRaw& processor, const QByteArray& file)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const uint64_t fileSize = uint64_t(file.size());
    const uint64_t tableOffset = dataOffset(processor, fileSize);
    const uint64_t strips = (uint64_t(sizes.raw_height) + 31) / 32;
    if (strips * 4 > fileSize - tableOffset)
        damaged();
    std::vector<ByteRange> ranges;
    for (uint64_t s = 0; s < strips; ++s) {
        const int32_t entry = int32_t(read32(file, tableOffset + 4 * s, false));
        if (entry < 0)
            damaged();
        const uint64_t rows = std::min<uint64_t>(32, sizes.raw_height - 32 * s);
        ranges.push_back({uint64_t(entry), (rows * sizes.raw_width * 2 + 7) / 8});
    }
    requireDistinctRanges(ranges, fileSize);
}

// Nikon's striped packing reads the strips of the file's directory whose first strip is the
// data, each its rows of packed samples.
void nikonStrips(LibRaw& processor, const QByteArray& file)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const unpacker_data_t& unpacker = unpackerOf(processor);
    const std::optional<RawFrameLayout> layout = LocateRawFrame(
        file, uint64_t(std::max<int64_t>(unpacker.data_offset, 0)), sizes.raw_width, sizes.raw_height);
    if (!layout || layout->tiled)
        damaged();
    const uint64_t bits = std::clamp<uint64_t>(unpacker.tiff_bps, 1, 16);
    std::vector<ByteRange> ranges;
    ranges.reserve(layout->chunks.size());
    for (const RawFrameChunk& chunk : layout->chunks)
        ranges.push_back({chunk.offset, (uint64_t(chunk.height) * sizes.raw_width * bits + 7) / 8});
    requireDistinctRanges(ranges, uint64_t(file.size()));
}

// Nikon's padded packing: 12-bit samples in rows padded to 16 bytes, which LibRaw refuses outside
// 2000 to 64000 bytes itself, but only once the frame is allocated (and zeroed by the reader's
// stream).
void nikonPaddedRows(LibRaw& processor, const QByteArray& file)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const uint64_t fileSize = uint64_t(file.size());
    const uint64_t rowBytes = (uint64_t(sizes.raw_width) * 3 / 2 + 15) / 16 * 16;
    if (rowBytes < 2000 || rowBytes > 64000)
        damaged();
    if (rowBytes * sizes.raw_height > fileSize - dataOffset(processor, fileSize))
        damaged();
}

// LibRaw 0.20 copies rows of the stride its parser keeps in the load flags into a buffer of the
// stride it keeps elsewhere, which only a build for the Raspberry Pi's own files sets: without
// room for the rows it would write past the buffer.
void broadcomStride(LibRaw& processor, const QByteArray&)
{
    const unpacker_data_t& unpacker = unpackerOf(processor);
    const uint64_t stride = uint16_t(unpacker.load_flags);
    const uint64_t rowBytes = (uint64_t(processor.imgdata.sizes.raw_width) + 3) / 4 * 5;
    if (uint64_t(unpacker.raw_stride) < stride || stride < rowBytes)
        damaged();
}

// Canon's CRW frame begins with two low bits of each sample, unless LibRaw finds a 0xFF followed
// by a 0 (which only compressed data holds) before any 0xFF followed by another byte in the bytes
// from 540 to 16 KB; in a shorter file LibRaw tests bytes it never read, and nothing is held.
void canonLowBits(LibRaw& processor, const QByteArray& file)
{
    constexpr int kTested = 0x4000;
    if (file.size() < kTested)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    bool lowBits = true;
    for (int i = 540; i < kTested - 1; ++i) {
        if (bytes[i] != 0xFF)
            continue;
        if (bytes[i + 1] != 0) {
            lowBits = true;
            break;
        }
        lowBits = false;
    }
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    if (lowBits && 540 + uint64_t(sizes.raw_width) * sizes.raw_height / 4 > uint64_t(file.size()))
        damaged();
}

// The tests LibRaw makes of these frames itself, but only once the frame is allocated.
void rolleiSides(LibRaw& processor, const QByteArray&)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    if (sizes.raw_width > 32767 || sizes.raw_height > 32767)
        damaged();
}

void kodakRadcSides(LibRaw& processor, const QByteArray&)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    if (sizes.width > 768 || sizes.raw_width > 768 || sizes.height > 512 || sizes.raw_height > 512)
        damaged();
}

void quickTake100Sides(LibRaw& processor, const QByteArray&)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    if (sizes.width > 640 || sizes.height > 480)
        damaged();
}

// The DC120's JPEG coding: LibRaw reads the data's bytes, swaps each pair of them (an odd last
// byte stays where it is) and hands libjpeg exactly those bytes, which decodes every scan of a
// progressive or multi-scan stream before LibRaw compares the stream's frame with its own: as wide
// as the frame and half as high (each pixel gives a sample of two rows), of three components.
void kodakJpegStream(LibRaw& processor, const QByteArray& file)
{
    const unpacker_data_t& unpacker = unpackerOf(processor);
    const uint64_t fileSize = uint64_t(file.size());
    if (unpacker.data_size < 1 || unpacker.data_offset < 0 || uint64_t(unpacker.data_offset) > fileSize ||
        uint64_t(unpacker.data_size) > fileSize - uint64_t(unpacker.data_offset))
        damaged();
    const char* const data = file.constData() + unpacker.data_offset;
    std::vector<char> stream(data, data + unpacker.data_size);
    for (size_t i = 0; i + 1 < stream.size(); i += 2)
        std::swap(stream[i], stream[i + 1]);
    const std::optional<JpegStreamHeader> header = ReadJpegStreamHeader(stream.data(), stream.size());
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    if (!header || header->components != 3 || header->width != sizes.width ||
        2 * uint64_t(header->height) != sizes.height)
        damaged();
    if (CountJpegScans(stream.data(), stream.size()) > MaxJpegScans)
        damaged();
}

// SMaL's ninth version: the file names at 67 the place of a table of segments, at 71 their count
// (at most 255), and each entry is two 32-bit values, the first pixel of the segment and the place
// of its bytes. LibRaw decodes a segment from its first pixel up to the next one's (the last up to
// the frame's end), however the table orders them: segments that name the whole frame every other
// entry decode it 127 times. The pixels of the segments that decode any must not meet.
void smalSegments(LibRaw& processor, const QByteArray& file)
{
    const uint64_t fileSize = uint64_t(file.size());
    // The header's fields LibRaw reads end at 92.
    if (fileSize < 92)
        damaged();
    const bool little = unpackerOf(processor).order == 0x4949;
    const uint64_t table = read32(file, 67, little);
    const uint64_t count = uint8_t(file.at(71));
    if (table > fileSize || 8 * count > fileSize - table)
        damaged();
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const uint64_t pixels = uint64_t(sizes.raw_width) * sizes.raw_height;
    // Each segment's first pixel and the one past its last.
    std::vector<std::pair<uint64_t, uint64_t>> segments;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t first = read32(file, table + 8 * i, little);
        const uint64_t next = i + 1 < count ? read32(file, table + 8 * (i + 1), little) : pixels;
        if (first < std::min(next, pixels))
            segments.emplace_back(first, std::min(next, pixels));
    }
    std::sort(segments.begin(), segments.end());
    for (size_t i = 1; i < segments.size(); ++i)
        if (segments[i].first < segments[i - 1].second)
            damaged();
}

// LibRaw decodes only the first version of Canon's CR3 coding, and reads the header of the track
// it chose without checking the choice.
void crxTrack(LibRaw& processor, const QByteArray&)
{
    const unpacker_data_t& unpacker = unpackerOf(processor);
    if (unpacker.CR3_Version != 0x100 || unpacker.crx_track_selected < 0 ||
        unpacker.crx_track_selected >= LIBRAW_CRXTRACKS_MAXCOUNT)
        damaged();
}

constexpr FrameSides kOpenSet = {0, 0};

// What each decoder of LibRaw 0.20 can make of a byte, for its densest well-formed stream:
// a fixed-width packing makes 8 / bits samples a byte, a Huffman code costs at least its shortest
// code and the bits of difference that code asks for.
constexpr DecoderBound kDecoderBounds[] = {
    // The DNG decoders are held piece by piece, by the frame's own directory.
    {"packed_dng_load_raw()", Coding::PackedDng, 0, kOpenSet, nullptr},
    {"lossless_dng_load_raw()", Coding::LosslessDng, 0, kOpenSet, nullptr},
    {"lossy_dng_load_raw()", Coding::LossyDng, 0, kOpenSet, nullptr},
    {"deflate_dng_load_raw()", Coding::DeflateDng, 0, kOpenSet, nullptr},
    // 16-bit words, or bytes, straight on from the data's offset.
    {"unpacked_load_raw()", Coding::Stored, 16, kOpenSet, nullptr},
    {"unpacked_load_raw_reversed()", Coding::Stored, 16, kOpenSet, nullptr},
    {"eight_bit_load_raw()", Coding::Stored, 8, kOpenSet, nullptr},
    // Samples of the file's depth without a gap.
    {"packed_load_raw()", Coding::Coded, 0, kOpenSet, nullptr},
    // Four 10-bit samples in five bytes.
    {"nokia_load_raw()", Coding::Coded, 0.8, kOpenSet, nullptr},
    {"android_tight_load_raw()", Coding::Coded, 0.8, kOpenSet, nullptr},
    {"broadcom_load_raw()", Coding::Coded, 0.8, kOpenSet, broadcomStride},
    // Six 10-bit samples in eight bytes.
    {"android_loose_load_raw()", Coding::Coded, 0.75, kOpenSet, nullptr},
    // Eight 10-bit samples in ten bytes.
    {"canon_600_load_raw()", Coding::Coded, 0.8, kOpenSet, nullptr},
    // Three 10-bit samples in a 32-bit word.
    {"canon_rmf_load_raw()", Coding::Coded, 0.75, kOpenSet, nullptr},
    // Ten bytes for eight 10-bit samples.
    {"rollei_load_raw()", Coding::Coded, 0.8, kOpenSet, rolleiSides},
    // Four 14-bit samples in seven bytes.
    {"fuji_14bit_load_raw()", Coding::Coded, 8.0 / 14, kOpenSet, nullptr},
    {"nikon_14bit_load_raw()", Coding::Coded, 8.0 / 14, kOpenSet, nullptr},
    // Two 12-bit samples in three bytes, in rows padded to 16 bytes.
    {"nikon_load_padded_packed_raw()", Coding::Coded, 8.0 / 12, kOpenSet, nikonPaddedRows},
    // Samples of the file's depth, strip after strip.
    {"nikon_load_striped_packed_raw()", Coding::Coded, 0, kOpenSet, nikonStrips},
    // 16 samples in 16 bytes.
    {"sony_arw2_load_raw()", Coding::Coded, 1, kOpenSet, nullptr},
    // At least a byte a sample (fourteen samples in 15 bytes); 9 to 11 samples in 16 bytes.
    {"panasonic_load_raw()", Coding::Coded, 1, kOpenSet, nullptr},
    {"panasonicC6_load_raw()", Coding::Coded, 1, kOpenSet, nullptr},
    {"panasonicC7_load_raw()", Coding::Coded, 1, kOpenSet, nullptr},
    // A byte a sample.
    {"minolta_rd175_load_raw()", Coding::Coded, 1, kOpenSet, nullptr},
    {"kodak_dc120_load_raw()", Coding::Coded, 1, kOpenSet, nullptr},
    // Three or six bytes a pixel.
    {"nikon_coolscan_load_raw()", Coding::Coded, 1, kOpenSet, nullptr},
    // LibRaw names both of Kodak's YCbCr packings so: two bytes a pixel (C330), three bytes for
    // two pixels (C603).
    {"kodak_yrgb_load_raw()", Coding::Coded, 2.0 / 3, kOpenSet, nullptr},
    // Three bytes a pixel; six bytes for two pixels.
    {"nikon_load_sraw()", Coding::Coded, 1.0 / 3, kOpenSet, nullptr},
    {"nikon_load_yuv_load_raw()", Coding::Coded, 1.0 / 3, kOpenSet, nullptr},
    // Two bytes a sample, or more.
    {"sony_load_raw()", Coding::Coded, 0.5, kOpenSet, nullptr},
    {"sony_arq_load_raw()", Coding::Coded, 0.5, kOpenSet, nullptr},
    {"sinar_4shot_load_raw()", Coding::Coded, 0.5, kOpenSet, nullptr},
    {"pentax_4shot_load_raw()", Coding::Coded, 0.5, kOpenSet, nullptr},
    {"imacon_full_load_raw()", Coding::Coded, 0.5, kOpenSet, nullptr},
    {"leaf_hdr_load_raw()", Coding::Coded, 0.5, kOpenSet, nullptr},
    {"phase_one_load_raw()", Coding::Coded, 0.5, kOpenSet, nullptr},
    {"unpacked_load_raw_FujiDBP()", Coding::Coded, 0.5, kOpenSet, nullptr},
    {"unpacked_load_raw_fuji_f700s20()", Coding::Coded, 0.5, kOpenSet, nullptr},
    // Three 16-bit samples a pixel.
    {"hasselblad_full_load_raw()", Coding::Coded, 1.0 / 6, kOpenSet, nullptr},
    // Kodak's 65000 coding spends four bits on each sample's length: a pixel of three samples
    // costs a byte and a half, four pixels of six samples (two of colour) three bytes.
    {"kodak_65000_load_raw()", Coding::Coded, 2, kOpenSet, nullptr},
    {"kodak_rgb_load_raw()", Coding::Coded, 2.0 / 3, kOpenSet, nullptr},
    {"kodak_ycbcr_load_raw()", Coding::Coded, 4.0 / 3, kOpenSet, nullptr},
    // Huffman codes of the file's own tables, of a bit at the least.
    {"lossless_jpeg_load_raw()", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, nullptr},
    {"canon_sraw_load_raw()", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, nullptr},
    {"pentax_load_raw()", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, nullptr},
    {"hasselblad_load_raw()", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, nullptr},
    // Fixed trees whose shortest code with its difference is about five bits.
    {"nikon_load_raw()", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, nullptr},
    // A unary count of zeros and its bits: a bit a sample at the least.
    {"fuji_compressed_load_raw()", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, nullptr},
    // Four bits of a fixed step table a sample at the least (two for red and blue).
    {"quicktake_100_load_raw()", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, quickTake100Sides},
    // A fixed table whose shortest code (two bits) codes no difference bits: four samples a byte,
    // in strips of 32 rows each placed by a table.
    {"kodak_262_load_raw()", Coding::Coded, 4, kOpenSet, kodak262Strips},
    // A fixed table whose shortest code with its difference takes three bits.
    {"sony_arw_load_raw()", Coding::Coded, 8.0 / 3, kOpenSet, nullptr},
    // A fixed table whose shortest code with its difference takes six bits.
    {"samsung2_load_raw()", Coding::Coded, 8.0 / 6, kOpenSet, nullptr},
    // Three bits of sign and low bits, a code of a bit, two bits at least of the rest.
    {"olympus_load_raw()", Coding::Coded, 8.0 / 6, kOpenSet, nullptr},
    // 16 samples in nine bits at the least, rows placed by a table.
    {"samsung_load_raw()", Coding::Coded, 16 * 8.0 / 9, kOpenSet, samsungRows},
    // 16 samples in two bits at the least, rows of 16 bytes at the least.
    {"samsung3_load_raw()", Coding::Coded, 64, kOpenSet, samsung3Rows},
    // 8 samples in 42 bits at the least, rows placed by a table.
    {"phase_one_load_raw_c()", Coding::Coded, 8 * 8.0 / 42, kOpenSet, phaseOneRows},
    // A block of 64 samples takes a code of its first tree and one of its second, of two bits at
    // the least. The cameras that write CRW files are old and few, the largest the PowerShot
    // Pro1's frame.
    {"canon_load_raw()", Coding::Coded, 64 * 8.0 / 4, {3344, 2484}, canonLowBits},
    // A JPEG block of 64 pixels costs at least two codes a component, and each pixel gives two
    // samples; only the DC120 writes it, whose frame LibRaw sets itself.
    {"kodak_jpeg_load_raw()", Coding::Coded, 512, kOpenSet, kodakJpegStream},
    // Runs of up to nine predicted pairs for a code or two of a bit or more reach Deflate's
    // density; LibRaw holds the frame to 768 x 512 itself.
    {"kodak_radc_load_raw()", Coding::Coded, kDeflateBytesPerByte, kOpenSet, kodakRadcSides},
    // A run of equal samples grows with every bit up to a whole line in two bits, so that the
    // coding reaches past Deflate: the frame is also held to the largest of the CR3 cameras
    // LibRaw knows, the EOS 90D's and M6 Mark II's.
    {"crxLoadRaw()", Coding::Coded, kDeflateBytesPerByte, {7128, 4732}, crxTrack},
    // An adaptive arithmetic coder nobody here has taken apart: the Huffman ceiling.
    {"smal_v6_load_raw()", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, nullptr},
    {"smal_v9_load_raw()", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, smalSegments},
    // Debian's library is built without Sigma's X3F tools, JPEG 2000, Adobe's DNG SDK and the
    // GoPro SDK: these decode nothing (the placeholders fail once the frame is allocated).
    {"x3f_load_raw()", Coding::Refused, 0, kOpenSet, nullptr},
    {"redcine_load_raw()", Coding::Refused, 0, kOpenSet, nullptr},
    {"float_dng_load_raw_placeholder()", Coding::Refused, 0, kOpenSet, nullptr},
    {"vc5_dng_load_raw_placeholder()", Coding::Refused, 0, kOpenSet, nullptr},
};

// The samples of the frame LibRaw allocates: the raw frame, or (but for Fuji's rotated frames)
// the active area past its margins where that reaches further.
uint64_t allocatedSamples(LibRaw& processor)
{
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    uint64_t width = sizes.raw_width;
    uint64_t height = sizes.raw_height;
    if (processor.get_internal_data_pointer()->internal_output_params.fuji_width == 0) {
        width = std::max<uint64_t>(width, uint64_t(sizes.width) + sizes.left_margin);
        height = std::max<uint64_t>(height, uint64_t(sizes.height) + sizes.top_margin);
    }
    return width * height;
}

} // namespace

const DecoderBound& decoderBound(const char* name)
{
    static constexpr DecoderBound unvetted = {"", Coding::Coded, kHuffmanSamplesPerByte, kOpenSet, nullptr};
    for (const DecoderBound& bound : kDecoderBounds)
        if (std::strcmp(name, bound.name) == 0)
            return bound;
    return unvetted;
}

void CheckCameraFrameClaim(LibRaw& processor, const QByteArray& file, const DecoderBound& bound)
{
    if (bound.coding == Coding::Refused)
        damaged();
    const libraw_image_sizes_t& sizes = processor.imgdata.sizes;
    const unpacker_data_t& unpacker = unpackerOf(processor);
    const uint64_t fileSize = uint64_t(file.size());
    const FrameSides& camera = bound.largestCamera;
    if (camera.width > 0 && (sizes.raw_width > camera.width + camera.width / 4 ||
                             sizes.raw_height > camera.height + camera.height / 4))
        damaged();
    if (bound.test)
        bound.test(processor, file);
    const uint64_t fileBits = std::clamp<uint64_t>(unpacker.tiff_bps, 1, 32);
    if (bound.coding == Coding::Stored) {
        const uint64_t bits = bound.value > 0 ? uint64_t(bound.value) : std::min<uint64_t>(fileBits, 16);
        const uint64_t rowBytes =
            (uint64_t(sizes.raw_width) * std::clamp<uint64_t>(unpacker.tiff_samples, 1, 0xFFFF) * bits + 7) /
            8;
        if (rowBytes * sizes.raw_height > fileSize - dataOffset(processor, fileSize))
            damaged();
        return;
    }
    const double perByte = bound.value > 0 ? bound.value : 8.0 / double(std::min<uint64_t>(fileBits, 16));
    if (double(allocatedSamples(processor)) > perByte * double(fileSize))
        damaged();
}

} // namespace Zenfa::Document::FileFormat
