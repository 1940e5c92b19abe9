/*
 * Turns the frame held by an unpacked LibRaw processor into a 16-bit plane and gathers its
 * statistics in the development record. ReadImage picks a reader by the record's flags, and the
 * readers share one course: size checks, a fill that sorts samples into colour slots while
 * counting them, then histograms, black levels, neutral and plane. Later steps read what earlier
 * ones stored in the record, so the order matters. Layout flags, colour count and margins must be
 * set beforehand. The plane is assigned last, but a failed read can leave a new pattern, new sizes
 * and zeroed histograms in the record.
 */
#include "formats/raw/RawReaders.h"

#include "formats/FileFormatHelpers.h"
#include "formats/raw/RawCfaPattern.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawWhitePoint.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <libraw/libraw.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

using Zenfa::Document::FileFormat::CheckImageSize;
using Zenfa::Document::FileFormat::fileFormatLog;

constexpr int kU16 = -2;
// One bin for each value a 16-bit sample can take, so a sample is always a valid bin index.
constexpr uint32_t kBins = 65536;
constexpr ChannelSet kGray = GraySet;
constexpr ChannelSet kRgb = RgbSet;
constexpr uint32_t kGmcyIds[4] = {3, 5, 6, 7};

// The text goes through "%s", so a percent sign in it is not taken as a format.
void fail(const char* text)
{
    qCCritical(fileFormatLog(), "%s", text);
}

void fail(const QByteArray& text)
{
    fail(text.constData());
}

// Counts kept apart while a reader fills them; the record gets them only at the end.
using Counts = std::vector<std::vector<uint32_t>>;

// Swapping avoids a copy of the bins. The caller's counters are left with the record's zeroed ones
// and are of no use afterwards.
void storeHistograms(RawImageRecord& record, Counts& counts)
{
    record.Histograms.swap(counts);
}

// The record's histograms resized to the colour count and cleared, with counters beside them.
Counts clearedHistograms(RawImageRecord& record, size_t colours)
{
    // The record keeps these zeroed bins if the read fails later, since the fill counts into the
    // returned copy.
    record.Histograms.assign(colours, std::vector<uint32_t>(kBins, 0u));
    return record.Histograms;
}

// One black level per colour from the histograms, N / divisor as the threshold.
void estimateBlackLevels(RawImageRecord& record, uint64_t n, const double* divisors)
{
    size_t c = 0;
    for (const std::vector<uint32_t>& histogram : record.Histograms) {
        // For a Bayer red the divisor 4 turns N into red's own number of sites, and
        // HistogramPercentile multiplies its count by 256, so the level is the bin where 1/256 of
        // red's samples is reached. With N = 1048576 the threshold is 262144, met at 1024 samples.
        // A colour past the fourth uses the last divisor.
        const uint64_t threshold = uint64_t(double(n) / divisors[std::min<size_t>(c, 3)]);
        // Appends, so the list has to be empty on entry; the callers test that. A bin is below
        // 65536 and survives the cast.
        record.BlackLevels.push_back(uint16_t(HistogramPercentile(histogram, threshold)));
        ++c;
    }
}

void storeAutoNeutral(RawImageRecord& record)
{
    // Both inputs come from the record, so the histograms and the black levels must be stored
    // before this call.
    const std::vector<double> neutral = AutoNeutralFromHistograms(record, record.Histograms, record.BlackLevels);
    record.AutoNeutral.assign(neutral.begin(), neutral.end());
}

// The sample buffer of the raw frame, rows taken raw_pitch bytes apart. Empty when the frame is
// empty or the pitch is shorter than a row.
bool copySamples(const LibRaw& processor, std::vector<uint16_t>& samples)
{
    const libraw_rawdata_t& raw = processor.imgdata.rawdata;
    const uint32_t width = raw.sizes.raw_width;
    const uint32_t height = raw.sizes.raw_height;
    // The pitch is in bytes and a sample takes two: a row of 4000 samples needs at least 8000.
    // With a shorter pitch each copied row would run into the next, and the last could run past
    // the buffer.
    if (uint64_t(raw.sizes.raw_pitch) < uint64_t(width) * 2)
        return false;
    samples.resize(size_t(width) * height);
    // Rows are addressed in bytes, the unit of the pitch. Padding after a row is dropped, so
    // sample (x, y) ends up at y * width + x.
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.raw_image);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(samples.data() + size_t(y) * width, bytes + size_t(y) * raw.sizes.raw_pitch,
                    size_t(width) * 2);
    return true;
}

bool rawImageMissing(const LibRaw& processor)
{
    const libraw_rawdata_t& raw = processor.imgdata.rawdata;
    // The casts keep the product out of signed int, which two 16-bit sides could overflow; 65535 *
    // 65535 still fits in 32 unsigned bits.
    return !raw.raw_image || uint32_t(raw.sizes.raw_width) * uint32_t(raw.sizes.raw_height) == 0;
}

// The pattern of the raw frame from the pattern of the visible area: frame entry (r, c) holds
// the visible entry (r - top, c - left), both taken modulo the period.
QByteArray framePattern(const QByteArray& visible, uint32_t periodX, uint32_t periodY, uint32_t left, uint32_t top)
{
    QByteArray frame(visible);
    for (uint32_t r = 0; r < periodY; ++r)
        for (uint32_t c = 0; c < periodX; ++c) {
            // The period is added before the subtraction so that the unsigned value cannot drop
            // below zero. With top 3 and period 8, frame row 0 takes visible row 5 and frame row 3
            // takes visible row 0.
            const uint32_t vr = (r + periodY - top % periodY) % periodY;
            const uint32_t vc = (c + periodX - left % periodX) % periodX;
            frame[int(r * periodX + c)] = visible[int(vr * periodX + vc)];
        }
    return frame;
}

// Comparing as an unsigned byte makes a stored -1 read as 255, so an unknown letter fails here
// just like a colour number that is too large, such as 3 among three colours.
void checkPattern(const QByteArray& pattern, int size, uint32_t colours)
{
    for (int i = 0; i < size; ++i)
        if (uint8_t(pattern[i]) >= colours)
            throw std::out_of_range("pattern value");
}

// The mosaic fill: every site of the frame into the slot of its colour, counted in its
// histogram. Checked reads and writes: an index outside a buffer throws std::out_of_range.
template <class Lookup>
void fillMosaic(const Lookup& lookup, const std::vector<uint16_t>& samples, uint32_t rawWidth, uint32_t slotCount,
                std::vector<uint16_t>& pixels, Counts& counts)
{
    // Each site writes a single slot, so the others depend on this zero fill.
    pixels.assign(samples.size() * slotCount, 0);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint32_t x = uint32_t(i % rawWidth);
        const uint32_t y = uint32_t(i / rawWidth);
        const uint32_t c = lookup.Color(x, y);
        const uint16_t v = samples.at(i);
        // Counting first also guards the write below: a colour beyond the slots throws here, while
        // pixels.at would accept it as a slot of the next pixel. This needs as many histograms as
        // slots. With three slots, site 10 of colour 2 goes to index 32.
        ++counts.at(c).at(v);
        pixels.at(i * slotCount + c) = v;
    }
}

// Frame steps shared by the readers: the working plane of the raw frame from the buffer, the
// active area copied out of it into the caller's plane.
void deliverCropped(RawImageRecord& record, const LibRaw& processor, const PixelFormat& format,
                    const std::vector<uint16_t>& pixels, PixelPlane& plane, uint32_t left, uint32_t top,
                    uint32_t cropWidth, uint32_t cropHeight)
{
    const uint32_t rawWidth = processor.imgdata.rawdata.sizes.raw_width;
    const uint32_t rawHeight = processor.imgdata.rawdata.sizes.raw_height;
    // The working plane spans the whole frame because the margins are frame coordinates; the
    // active area then lands at (0, 0) of the output.
    PixelPlane working(format, ISize(int(rawWidth), int(rawHeight)), nullptr);
    PixelPlane output(format, ISize(int(record.OutputWidth), int(record.OutputHeight)), nullptr);
    tSetData<PixelPlane>(working, IRect(0, 0, int(rawWidth), int(rawHeight)), pixels.data(),
                         format.pixelSize() * rawWidth, format);
    copyRectConverted(output, working,
                      IRect(int(left), int(top), int(left + cropWidth), int(top + cropHeight)), IPoint(0, 0));
    // Assigned only after the copy, so an exception above leaves the caller's plane as it was.
    plane = std::move(output);
}

void writeOutputSize(RawImageRecord& record, uint32_t rawWidth, uint32_t width, uint32_t height)
{
    record.OutputWidth = width;
    record.OutputHeight = height;
    // A frame 4000 wide with left margin 20 and width 3900 leaves 80 on the right. When the area
    // reaches or passes the frame's edge the result is 0, where the unsigned subtraction would
    // wrap.
    const uint64_t used = uint64_t(width) + record.LeftMargin;
    record.RightMargin = used < rawWidth ? uint32_t(rawWidth - used) : 0;
}

// Tests the size that writeOutputSize has just stored, so it has to run after it. The 64-bit sums
// keep a huge margin from wrapping round to a small value that would pass.
bool activeAreaInside(const RawImageRecord& record, uint32_t rawWidth, uint32_t rawHeight)
{
    return uint64_t(record.LeftMargin) + record.OutputWidth <= rawWidth &&
           uint64_t(record.TopMargin) + record.OutputHeight <= rawHeight;
}

void writeRotatedPattern(QByteArray& pattern, const libraw_iparams_t& idata)
{
    // The filter word holds two bits per entry and two entries per row, so entry (r, c) starts at
    // bit 2 * (2r + c) and selects a letter of cdesc.
    auto f = [&](uint32_t r, uint32_t c) {
        return char(color_num_by_char(idata.cdesc[(idata.filters >> (2 * (2 * r + c))) & 3]));
    };
    // With a low filter byte of 0x94 and cdesc "RGBG" the square is 0 1 over 1 2, and the two rows
    // become 1 0 1 2 and 1 2 1 0: green on every second site, red and blue alternating between.
    const char rows[2][4] = {{f(1, 0), f(0, 0), f(0, 1), f(1, 1)}, {f(0, 1), f(1, 1), f(1, 0), f(0, 0)}};
    if (pattern.size() < 16)
        pattern.resize(16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            pattern[r * 4 + c] = rows[r & 1][c];
}

} // namespace

int color_num_by_char(char letter)
{
    switch (letter) {
    case 'R':
        return 0;
    case 'G':
        return 1;
    case 'B':
        return 2;
    case 'E':
        return 3;
    default:
        // This stops nothing by itself. In the Bayer and direct RAF readers the -1 lands in the
        // pattern, and checkPattern then makes the read fail.
        fail("color_num_by_char: unknown component in raw data");
        return -1;
    }
}

uint32_t HistogramPercentile(const std::vector<uint32_t>& histogram, uint64_t threshold)
{
    uint64_t sum = 0;
    uint32_t bin = 0;
    for (uint32_t count : histogram) {
        sum += count;
        // A threshold of 0 is met at the first bin, even an empty one, so a frame with fewer sites
        // than the divisor gets level 0.
        if (sum * 256 >= threshold)
            return bin;
        ++bin;
    }
    return 0;
}

bool ReadImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane)
{
    // The first flag that is set wins, so the order of these tests decides for a record with
    // several set.
    if (record.IsFullColor)
        return ReadFullColorImage(record, processor, plane);
    if (record.IsFujiRotated)
        return record.IsDirectRafCamera ? ReadDirectRafImage(record, processor, plane)
                                        : ReadRafImage(record, processor, plane);
    if (record.IsGmcy)
        return ReadGMCYImage(record, processor, plane);
    if (record.IsRgbg)
        return ReadBayerImage(record, processor, plane);
    fail("ReadImage: unknown colorspace type");
    return false;
}

bool ReadBayerImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane)
{
    const libraw_iparams_t& idata = processor.imgdata.idata;
    const libraw_image_sizes_t& sizes = processor.imgdata.rawdata.sizes;
    // Read as signed, a FujiWidth with its top bit set counts as negative and not as rotated.
    // Frames that pass this test take the raw frame's size as their output size.
    const bool fujiDng = int32_t(record.FujiWidth) > 0 && record.DngVersion != 0;
    bool patternInRange = true;
    if (record.IsXTrans) {
        record.CFAPattern.resize(36);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                const int index = idata.xtrans[r][c];
                // The index selects one of the four letters of cdesc. A bad one is stored as -1 so
                // that the pattern is still complete, and the read fails later, inside the try
                // block.
                if (index < 0 || index > 3) {
                    patternInRange = false;
                    record.CFAPattern[r * 6 + c] = char(-1);
                } else {
                    record.CFAPattern[r * 6 + c] = char(color_num_by_char(idata.cdesc[index]));
                }
            }
    } else {
        record.CFAPattern.resize(16);
        if (fujiDng) {
            writeRotatedPattern(record.CFAPattern, idata);
        } else {
            // Entry i is row i / 2, column i % 2 of a pattern 2 wide and 8 high. A low byte of
            // 0xb4 with cdesc "RGBG" gives indices 0 1 3 2 and colours 0 1 1 2, so both greens
            // share one number.
            for (int i = 0; i < 16; ++i)
                record.CFAPattern[i] = char(color_num_by_char(idata.cdesc[(idata.filters >> (2 * i)) & 3]));
        }
    }

    if (rawImageMissing(processor)) {
        fail("ReadBayerImage: rawdata -> raw image is null");
        return false;
    }
    const uint32_t rawWidth = sizes.raw_width;
    const uint32_t rawHeight = sizes.raw_height;
    // Both size checks stand outside the try block, so that their exception reaches the caller and
    // does not turn into a plain false.
    CheckImageSize(rawWidth, rawHeight);
    const uint32_t width = fujiDng ? rawWidth : sizes.width;
    const uint32_t height = fujiDng ? rawHeight : sizes.height;
    CheckImageSize(width, height);
    writeOutputSize(record, rawWidth, width, height);
    if (record.ColorCount == 1) {
        fail("ReadImage: unsupported image type or colorspace");
        return false;
    }
    if (!fujiDng && !activeAreaInside(record, rawWidth, rawHeight)) {
        fail("ReadBayerImage: Access violation in read image");
        return false;
    }
    // Three histograms whatever the colour count says, since the second green has already been
    // merged into colour 1.
    Counts counts = clearedHistograms(record, 3);

    std::vector<uint16_t> pixels;
    // A failed allocation ends in the same message as an index out of range. The sample copy lives
    // only in this block and is freed before the planes are built.
    try {
        std::vector<uint16_t> samples;
        if (!copySamples(processor, samples) || !patternInRange)
            throw std::out_of_range("raw frame");
        checkPattern(record.CFAPattern, record.CFAPattern.size(), 3);
        // The pattern describes the visible area; the fill walks the raw frame.
        const uint32_t left = record.LeftMargin;
        const uint32_t top = record.TopMargin;
        if (record.IsXTrans)
            fillMosaic(CfaPattern6x6(framePattern(record.CFAPattern, 6, 6, left, top)), samples, rawWidth, 3,
                       pixels, counts);
        else if (fujiDng)
            fillMosaic(CfaPattern4x4(framePattern(record.CFAPattern, 4, 4, left, top)), samples, rawWidth, 3,
                       pixels, counts);
        else
            fillMosaic(CfaPattern2x8(framePattern(record.CFAPattern, 2, 8, left, top)), samples, rawWidth, 3,
                       pixels, counts);
    } catch (const std::exception&) {
        fail("ReadBayerImage: Access violation in read image");
        return false;
    }
    storeHistograms(record, counts);

    if (record.BlackLevels.empty()) {
        // The fill counted the whole frame, margins included, so N is the frame's number of sites.
        uint64_t n = uint64_t(rawWidth) * rawHeight;
        if (record.IsExr)
            n *= 8;
        static const double bayer[4] = {4, 2, 4, 4};
        static const double xtrans[4] = {2, 1, 2, 2};
        estimateBlackLevels(record, n, record.IsXTrans ? xtrans : bayer);
    }
    storeAutoNeutral(record);
    deliverCropped(record, processor, PixelFormat(kRgb, kU16), pixels, plane, record.LeftMargin, record.TopMargin,
                   fujiDng ? rawWidth : width, fujiDng ? rawHeight : height);
    return true;
}

bool ReadGMCYImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane)
{
    const libraw_iparams_t& idata = processor.imgdata.idata;
    const libraw_image_sizes_t& sizes = processor.imgdata.rawdata.sizes;
    // The pattern of the visible area, which is what the delivered plane shows.
    record.CFAPattern.resize(16);
    // The entries stay filter indices and are not turned into colour numbers. Two bits give 0 to
    // 3, which are always valid among four slots, so no checkPattern is needed.
    for (int i = 0; i < 16; ++i)
        record.CFAPattern[i] = char((idata.filters >> (2 * i)) & 3);

    if (rawImageMissing(processor)) {
        fail("ReadGMCYImage: rawdata -> raw image is null");
        return false;
    }
    const uint32_t rawWidth = sizes.raw_width;
    const uint32_t rawHeight = sizes.raw_height;
    CheckImageSize(rawWidth, rawHeight);
    CheckImageSize(sizes.width, sizes.height);
    if (record.ColorCount == 1 || record.BitsPerSample <= 8) {
        fail("ReadGMCYImage: not supported color space");
        return false;
    }
    writeOutputSize(record, rawWidth, sizes.width, sizes.height);
    if (!activeAreaInside(record, rawWidth, rawHeight)) {
        fail("ReadGMCYImage: Access violation in read image");
        return false;
    }
    Counts counts = clearedHistograms(record, 4);

    std::vector<uint16_t> pixels;
    try {
        std::vector<uint16_t> samples;
        if (!copySamples(processor, samples))
            throw std::out_of_range("raw frame");
        fillMosaic(CfaPattern2x8(framePattern(record.CFAPattern, 2, 8, record.LeftMargin, record.TopMargin)), samples,
                   rawWidth, 4, pixels, counts);
    } catch (const std::exception&) {
        fail("ReadGMCYImage: Access violation in read image");
        return false;
    }
    storeHistograms(record, counts);

    // Levels already present are dropped here, unlike in the other readers. The loop appends one
    // per histogram, so the neutral is computed from exactly four.
    record.BlackLevels.clear();
    // An output of 4000 by 3000 gives a threshold of 3000000, reached at 11719 samples.
    const uint64_t threshold = uint64_t(record.OutputWidth) * record.OutputHeight / 4;
    for (const std::vector<uint32_t>& histogram : record.Histograms)
        record.BlackLevels.push_back(uint16_t(HistogramPercentile(histogram, threshold)));
    storeAutoNeutral(record);

    // The measured neutral stands in as the as-shot one, and the multipliers are its reciprocals:
    // 0.5 becomes 2.0. At most four are written.
    record.AsShotNeutral = record.AutoNeutral;
    int k = 0;
    for (double neutral : record.AsShotNeutral) {
        if (k == 4)
            break;
        // A colour without light keeps its multiplier rather than an infinite one.
        if (neutral > 0.0)
            record.WhiteBalance[k] = float(1.0 / neutral);
        ++k;
    }
    deliverCropped(record, processor, PixelFormat(kGmcyIds, 4, kU16), pixels, plane, record.LeftMargin,
                   record.TopMargin, record.OutputWidth, record.OutputHeight);
    return true;
}

bool ReadFullColorImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane)
{
    const libraw_rawdata_t& raw = processor.imgdata.rawdata;
    if (!raw.raw_image && !raw.color4_image && !raw.color3_image) {
        fail("ReadFullColorImage: rawdata and color4_image are null");
        return false;
    }
    const uint32_t colours = record.ColorCount;
    // Three is the limit because a colour pixel has three slots and color3_image holds three
    // values per site.
    if (colours == 0 || colours > 3) {
        fail("ReadImage: unsupported image type or colorspace");
        return false;
    }
    const uint32_t rawWidth = raw.sizes.raw_width;
    const uint32_t rawHeight = raw.sizes.raw_height;
    CheckImageSize(rawWidth, rawHeight);
    CheckImageSize(raw.sizes.width, raw.sizes.height);
    writeOutputSize(record, rawWidth, raw.sizes.width, raw.sizes.height);
    if (!activeAreaInside(record, rawWidth, rawHeight)) {
        fail("ReadImage: unsupported image type or colorspace");
        return false;
    }
    Counts counts = clearedHistograms(record, colours);

    const bool gray = colours == 1;
    // The first test only showed that some buffer exists. Gray data needs raw_image itself, colour
    // data one of the interleaved images.
    if (gray ? !raw.raw_image : !raw.color4_image && !raw.color3_image) {
        fail("ReadFullColorImage: empty data-source");
        return false;
    }
    std::vector<uint16_t> samples;
    if (gray && !copySamples(processor, samples)) {
        fail("ReadFullColorImage: empty data-source");
        return false;
    }
    // Two-colour data still gets three slots, as it is delivered as RGB; the third stays 0.
    const uint32_t slotCount = gray ? 1 : 3;
    const size_t sites = size_t(rawWidth) * rawHeight;
    std::vector<uint16_t> pixels(sites * slotCount, 0);
    for (size_t i = 0; i < sites; ++i)
        for (uint32_t c = 0; c < colours; ++c) {
            // When both colour images exist color4_image is used, and its fourth value is not
            // read.
            const uint16_t v = gray ? samples[i] : raw.color4_image ? raw.color4_image[i][c] : raw.color3_image[i][c];
            // Plain indexing is enough here: c stays below the number of histograms and a 16-bit
            // value below the number of bins.
            ++counts[c][v];
            pixels[i * slotCount + c] = v;
        }
    storeHistograms(record, counts);

    if (record.BlackLevels.empty()) {
        static const double divisors[4] = {4, 2, 4, 4};
        estimateBlackLevels(record, uint64_t(rawWidth) * rawHeight, divisors);
    }
    storeAutoNeutral(record);
    deliverCropped(record, processor, PixelFormat(gray ? kGray : kRgb, kU16), pixels, plane, record.LeftMargin,
                   record.TopMargin, record.OutputWidth, record.OutputHeight);
    return true;
}


namespace {

// The diagonal readers' frame: checks, histograms, black levels and auto neutral around a fill
// that writes the output buffer directly.
template <class Fill>
bool readDiagonal(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane, const char* name,
                  int64_t outputWidth, int64_t outputHeight, const Fill& fill)
{
    const QByteArray reader(name);
    const libraw_image_sizes_t& sizes = processor.imgdata.rawdata.sizes;
    if (rawImageMissing(processor)) {
        fail(reader + ": rawdata -> raw image is null");
        return false;
    }
    CheckImageSize(sizes.raw_width, sizes.raw_height);
    // The active area is taken as symmetric, so the right and bottom margins are overwritten with
    // the left and top ones.
    record.BottomMargin = record.TopMargin;
    record.RightMargin = record.LeftMargin;
    // The sizes arrive as signed 64-bit values, so margins wider than the frame show up here as a
    // negative size and not as a huge unsigned one.
    CheckImageSize(outputWidth, outputHeight);
    record.OutputWidth = uint32_t(outputWidth);
    record.OutputHeight = uint32_t(outputHeight);
    if (record.ColorCount == 1) {
        fail(reader + ": unsupported image type or colorspace");
        return false;
    }
    Counts counts = clearedHistograms(record, 3);
    std::vector<uint16_t> pixels;
    try {
        std::vector<uint16_t> samples;
        if (!copySamples(processor, samples))
            throw std::out_of_range("raw frame");
        // The calling reader must have written the 16 entries by now, because the lookup for the
        // fill is built from them.
        checkPattern(record.CFAPattern, 16, 3);
        pixels.assign(size_t(outputWidth) * size_t(outputHeight) * 3, 0);
        fill(CfaPattern4x4(record.CFAPattern), samples, pixels, counts);
    } catch (const std::exception&) {
        fail(reader + ": Access violation in read image");
        return false;
    }
    storeHistograms(record, counts);
    if (record.BlackLevels.empty()) {
        static const double divisors[4] = {4, 2, 4, 4};
        // Only sites of the active area were counted, so N is the output size here and not that of
        // the frame.
        estimateBlackLevels(record, uint64_t(outputWidth) * uint64_t(outputHeight), divisors);
    }
    storeAutoNeutral(record);
    const PixelFormat format(kRgb, kU16);
    PixelPlane working(format, ISize(int(outputWidth), int(outputHeight)), nullptr);
    // No crop follows, since the fill has already left the margins out.
    tSetData<PixelPlane>(working, IRect(0, 0, int(outputWidth), int(outputHeight)), pixels.data(),
                         format.pixelSize() * uint32_t(outputWidth), format);
    plane = std::move(working);
    return true;
}

// One site into the output buffer, both accesses checked; a column past the frame's rows
// counts as out of range, as it would read the next row.
inline void putSite(const CfaPattern4x4& lookup, const std::vector<uint16_t>& samples, uint32_t rawWidth,
                    uint32_t x, uint32_t y, size_t pixel, std::vector<uint16_t>& pixels, Counts& counts)
{
    if (x >= rawWidth)
        throw std::out_of_range("column");
    const uint32_t c = lookup.Color(x, y);
    const uint16_t v = samples.at(size_t(y) * rawWidth + x);
    ++counts.at(c).at(v);
    pixels.at(pixel * 3 + c) = v;
}

} // namespace

bool ReadDirectRafImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane)
{
    // Has to come before readDiagonal, which checks this pattern and sorts the samples by it.
    writeRotatedPattern(record.CFAPattern, processor.imgdata.idata);
    const libraw_image_sizes_t& sizes = processor.imgdata.rawdata.sizes;
    const uint32_t rawWidth = sizes.raw_width;
    const uint32_t top = record.TopMargin;
    const uint32_t left = record.LeftMargin;
    // A frame 3000 wide with a left margin of 20 gives 2960 columns.
    const int64_t width = int64_t(rawWidth) - 2 * int64_t(left);
    const int64_t height = int64_t(sizes.raw_height) - 2 * int64_t(top);
    return readDiagonal(record, processor, plane, "ReadDirectRafImage", width, height,
                        [&](const CfaPattern4x4& lookup, const std::vector<uint16_t>& samples,
                            std::vector<uint16_t>& pixels, Counts& counts) {
                            for (uint32_t y = top; y < top + uint32_t(height); ++y)
                                for (uint32_t x = left; x < left + uint32_t(width); ++x)
                                    putSite(lookup, samples, rawWidth, x, y,
                                            size_t(y - top) * size_t(width) + (x - left), pixels, counts);
                        });
}

bool ReadRafImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane)
{
    // The pattern of the frame as stored, used for the fill only: red and blue alternate on even
    // rows, odd rows are all green.
    static const char superCcd[16] = {0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2, 0, 1, 1, 1, 1};
    if (record.CFAPattern.size() < 16)
        record.CFAPattern.resize(16);
    std::memcpy(record.CFAPattern.data(), superCcd, 16);
    const libraw_image_sizes_t& sizes = processor.imgdata.rawdata.sizes;
    const uint32_t rawWidth = sizes.raw_width;
    // A frame that is not taller than wide is walked with the fixed size 1472 by 2168, whatever
    // its own. If it is too small for that, putSite throws and the read fails.
    const bool tall = sizes.raw_height > sizes.raw_width;
    const uint32_t w0 = tall ? sizes.raw_width : 1472;
    const uint32_t h0 = tall ? sizes.raw_height : 2168;
    const uint32_t top = record.TopMargin;
    const uint32_t left = record.LeftMargin;
    // With no margins, 1472 by 2168 becomes 2944 by 1084: as many pixels as sites, so that each
    // site can have a pixel of its own.
    const int64_t height = (int64_t(h0) - 2 * int64_t(top)) / 2;
    const int64_t width = (int64_t(w0) - 2 * int64_t(left)) * 2;
    const bool read = readDiagonal(
        record, processor, plane, "ReadRafImage", width, height,
        [&](const CfaPattern4x4& lookup, const std::vector<uint16_t>& samples, std::vector<uint16_t>& pixels,
            Counts& counts) {
            // Two source rows make one output row of twice the width.
            uint32_t row = 0;
            // From an even top, the first source row fills columns 0, 2, 4 and so on, the second
            // fills 1, 3, 5, and then the output row advances.
            uint32_t start = 0;
            for (uint32_t y = top; y < h0 - top; ++y) {
                for (uint32_t x = left; x < w0 - left; ++x) {
                    const uint64_t column = start + 2 * uint64_t(x - left);
                    // A column past the width would land in the next output row, where the checked
                    // write could not notice it.
                    if (row >= uint64_t(height) || column >= uint64_t(width))
                        throw std::out_of_range("output");
                    putSite(lookup, samples, rawWidth, x, y, size_t(row) * size_t(width) + size_t(column), pixels,
                            counts);
                }
                start = (y + 1) % 2;
                if ((y + 1) % 2 == 0)
                    ++row;
            }
        });
    // Replaced only after the fill, which needed the stored frame's pattern; the record must now
    // describe the interleaved plane. A failed read keeps the fill's pattern.
    if (read)
        writeRotatedPattern(record.CFAPattern, processor.imgdata.idata);
    return read;
}

} // namespace Zenfa::DataStorage
