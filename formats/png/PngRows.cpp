// PNG rows: filter reversal, sample conversion into planes (plain and Adam7, full with preview or
// reduced), and the two decode drivers.

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/PlaneRowBand.h"
#include "formats/png/PngFileStruct.h"
#include "formats/png/PngZipCodec.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <emmintrin.h>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// Ties go to a, then b, then c, the order in which the filter was applied when the row was
// written. With a = 10, b = 20, c = 15, p is 15 and the distances are 5, 5 and 0, so c is
// returned.
inline int paethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The number of leading Adam7 passes that hold every pixel whose row and column are multiples of
// f: the first pass alone has the 8-pixel grid, three have the 4-pixel grid, five the 2-pixel
// grid. convertRows stops after them, so a reduced read leaves the later passes undecoded.
uint32_t passesFor(uint32_t f)
{
    return f >= 8 ? 1 : f >= 4 ? 3 : f >= 2 ? 5 : 7;
}

// Sub, Average and Paeth of one row whose pixels are D bytes (3, 4, 6 or 8), a pixel at a time
// in vector registers: each pixel depends on the one before, so the vectors run across the bytes
// of a pixel. Pixels whose L-byte load or store would pass the row's end go through the scalar
// loop, so that no byte beyond length is read or written.
template <int D>
void unfilterPixels(uint8_t type, uint8_t* row, const uint8_t* in, const uint8_t* prior, uint32_t length)
{
    // Pixels of 3 and 6 bytes use the next larger load. The surplus lanes hold bytes of the
    // following pixel, but as the arithmetic stays within a lane they cannot disturb the D bytes
    // that count.
    constexpr uint32_t L = D <= 4 ? 4 : 8;
    auto load = [](const uint8_t* p) {
        if constexpr (L == 4) {
            int32_t v;
            std::memcpy(&v, p, 4);
            return _mm_cvtsi32_si128(v);
        } else {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        }
    };
    // For D of 3 or 6 the store also writes one or two bytes of the next pixel. The next step,
    // vector or scalar, overwrites them, which is why pixels must be taken from left to right.
    auto store = [](uint8_t* p, __m128i v) {
        if constexpr (L == 4) {
            const int32_t w = _mm_cvtsi128_si32(v);
            std::memcpy(p, &w, 4);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        }
    };
    const __m128i zero = _mm_setzero_si128();
    uint32_t i = 0;
    // The first position at which an L-byte access no longer fits. With D = 3 and length = 9 it is
    // 6: pixels 0 and 3 go through vectors, and the pixel at 6 is left to the scalar loop since 6
    // + 4 exceeds 9. A row shorter than L is wholly scalar.
    const uint32_t vectorEnd = length >= L ? length - L + 1 : 0;
    switch (type) {
    case 1: {
        __m128i a = zero;
        for (; i < vectorEnd; i += D) {
            a = _mm_add_epi8(load(in + i), a);
            store(row + i, a);
        }
        // Continues at the i the vector loop reached; row[i - D] is by then a finished byte of
        // this row.
        for (; i < length; ++i)
            row[i] = uint8_t(in[i] + (i >= D ? row[i - D] : 0));
        break;
    }
    case 3: {
        const __m128i one = _mm_set1_epi8(1);
        __m128i a = zero;
        // In each step a holds the reconstructed pixel to the left. For a = 3 and b = 4 the
        // rounded average is 4 and the low bit of a ^ b is 1, giving the 3 that the filter's
        // truncating division asks for.
        for (; i < vectorEnd; i += D) {
            const __m128i b = load(prior + i);
            // The rounded-up mean less the carried low bit is the floor of the mean.
            const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
            a = _mm_add_epi8(load(in + i), mean);
            store(row + i, a);
        }
        // The sum is taken in 32 bits so that its carry survives until the shift.
        for (; i < length; ++i)
            row[i] = uint8_t(in[i] + ((uint32_t(i >= D ? row[i - D] : 0) + prior[i]) >> 1));
        break;
    }
    case 4: {
        // Sixteen-bit lanes: pa = |b - c|, pb = |a - c|, pc = |a + b - 2c|.
        __m128i a = zero, c = zero;
        // SSE2 has no 16-bit absolute value, so the larger of v and -v is taken. The inputs lie
        // within -510 to 510 and fit the lane.
        auto absolute = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
        for (; i < vectorEnd; i += D) {
            const __m128i b = _mm_unpacklo_epi8(load(prior + i), zero);
            const __m128i toA = _mm_sub_epi16(b, c), toB = _mm_sub_epi16(a, c);
            const __m128i pa = absolute(toA), pb = absolute(toB), pc = absolute(_mm_add_epi16(toA, toB));
            // SSE2 compares signed lanes for greater-than, so "less or equal" is formed as the
            // complement of "greater". That keeps the tie order of paethPredictor: a wins over b
            // and c, and b over c.
            const __m128i takeA = _mm_andnot_si128(
                _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)), _mm_set1_epi16(-1));
            const __m128i takeB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
            const __m128i bOrC = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
            const __m128i predictor = _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, bOrC));
            // The predictor's lanes are each one of a, b or c, so they lie in 0 to 255 and the
            // saturating pack leaves them unchanged. The addition then wraps modulo 256, as the
            // filter requires.
            const __m128i x = _mm_add_epi8(load(in + i), _mm_packus_epi16(predictor, zero));
            store(row + i, x);
            // The pixel just rebuilt becomes the left neighbour, and the one above it becomes the
            // upper-left neighbour of the next pixel.
            a = _mm_unpacklo_epi8(x, zero);
            c = b;
        }
        for (; i < length; ++i) {
            const int pa0 = i >= D ? row[i - D] : 0;
            const int pb0 = prior[i];
            const int pc0 = i >= D ? prior[i - D] : 0;
            row[i] = uint8_t(in[i] + paethPredictor(pa0, pb0, pc0));
        }
        break;
    }
    }
}

// Rebuilds a row in place: on entry row holds the previous row as decoded, on return the current
// one. raw is the filter type byte followed by length filtered bytes, prior is scratch space of at
// least length bytes, and d is the distance in bytes to the left neighbour.
void unfilter(uint8_t* row, const uint8_t* raw, uint8_t* prior, uint32_t length, uint32_t d)
{
    const uint8_t type = raw[0];
    const uint8_t* in = raw + 1;
    if (type == 1 || type == 3 || type == 4) {
        // Average and Paeth need upper bytes that the in-place rebuild has already overwritten, so
        // the previous row is saved first. Sub does not look at the row above and is spared the
        // copy.
        if (type != 1)
            std::memcpy(prior, row, length);
        // Other pixel sizes, such as one-byte grey or palette rows, fall through to the scalar
        // loops below.
        switch (d) {
        case 3:
            return unfilterPixels<3>(type, row, in, prior, length);
        case 4:
            return unfilterPixels<4>(type, row, in, prior, length);
        case 6:
            return unfilterPixels<6>(type, row, in, prior, length);
        case 8:
            return unfilterPixels<8>(type, row, in, prior, length);
        default:
            break;
        }
    }
    switch (type) {
    case 1:
        for (uint32_t i = 0; i < length; ++i)
            row[i] = uint8_t(in[i] + (i >= d ? row[i - d] : 0));
        break;
    // Up reads the upper byte from row[i] itself just before replacing it, so it needs no saved
    // copy.
    case 2:
        for (uint32_t i = 0; i < length; ++i)
            row[i] = uint8_t(in[i] + row[i]);
        break;
    case 3:
        for (uint32_t i = 0; i < length; ++i)
            row[i] = uint8_t(in[i] + ((uint32_t(i >= d ? row[i - d] : 0) + prior[i]) >> 1));
        break;
    case 4:
        for (uint32_t i = 0; i < length; ++i) {
            const int a = i >= d ? row[i - d] : 0;
            const int c = i >= d ? prior[i - d] : 0;
            row[i] = uint8_t(in[i] + paethPredictor(a, prior[i], c));
        }
        break;
    default:
        // None, and any type above 4, which is taken as unfiltered.
        std::memcpy(row, in, length);
        break;
    }
}

// Swaps the first and third byte of each four-byte pixel. Applying it twice restores the row,
// which ReadRow8 uses to undo its own exchange.
void exchangeCgbi(uint8_t* row, uint32_t length)
{
    for (uint32_t i = 0; i + 2 < length; i += 4)
        std::swap(row[i], row[i + 2]);
}

// The Depth-bit sample k of a row (16-bit rows hold native values).
template <int Depth> inline uint32_t sampleAt(const uint8_t* row, uint32_t k)
{
    if constexpr (Depth == 16) {
        return reinterpret_cast<const uint16_t*>(row)[k];
    } else if constexpr (Depth == 8) {
        return row[k];
    } else {
        // Samples are packed from the high bit down. For Depth 2 and k = 5, bit is 10, so byte 1
        // is shifted right by 8 - 2 - 2 = 4 and masked with 3.
        const uint32_t bit = k * Depth;
        return (row[bit >> 3] >> (8 - Depth - (bit & 7))) & ((1u << Depth) - 1);
    }
}

// The factor that spreads a sample over the 8-bit range, so that the largest value becomes 255: 1
// * 255, 3 * 85, 15 * 17. Samples of 8 and 16 bits keep their value.
template <int Depth> constexpr uint32_t expansion()
{
    return Depth == 1 ? 255 : Depth == 2 ? 85 : Depth == 4 ? 17 : 1;
}

} // namespace

// The caller must pass the same buffer for successive rows, since its content is the previous row
// that the filter refers to, and must zero it before the first row. Returns false when the stream
// ends early; row and m_exchangedLength are then untouched.
bool PngFileStruct::ReadRow8(uint8_t* row, uint32_t length)
{
    if (rawRow.size() < size_t(length) + 1)
        rawRow.resize(size_t(length) + 1);
    // One byte more than the row is asked for, because the filter type precedes the row's bytes.
    if (DecodeUInt8(rawRow.data(), int32_t(length + 1)) < int64_t(length) + 1)
        return false;
    if (priorRow.size() < size_t(length) + 1)
        priorRow.resize(size_t(length) + 1);
    // The row handed out last went through the CgBI exchange; the filter needs it as decoded.
    if (m_exchangedLength)
        exchangeCgbi(row, m_exchangedLength);
    // Cleared before the new row is rebuilt, so that the length recorded further down belongs to
    // this row's exchange alone.
    m_exchangedLength = 0;
    unfilter(row, rawRow.data(), priorRow.data(), length, std::max<uint32_t>(channelCount, 1));
    if (cgbi && length >= 3) {
        exchangeCgbi(row, length);
        m_exchangedLength = length;
    }
    return true;
}

// Works like ReadRow8 on the caller's persistent buffer, but hands out native 16-bit samples and
// applies no CgBI exchange.
bool PngFileStruct::ReadRow16(uint16_t* row, uint32_t samples)
{
    const uint32_t length = 2 * samples;
    if (rawRow.size() < size_t(length) + 1)
        rawRow.resize(size_t(length) + 1);
    if (DecodeUInt8(rawRow.data(), int32_t(length + 1)) < int64_t(length) + 1)
        return false;
    if (priorRow.size() < size_t(length) + 1)
        priorRow.resize(size_t(length) + 1);
    // The filters work on bytes in file order: the previous row goes back to big-endian first.
    auto* bytes = reinterpret_cast<uint8_t*>(row);
    // Swapping the bytes of each sample, such as 0x1234 to 0x3412, is its own inverse, so the same
    // loop serves before and after the filter. A zeroed first row stays zero.
    for (uint32_t i = 0; i < samples; ++i)
        row[i] = uint16_t(row[i] << 8 | row[i] >> 8);
    unfilter(bytes, rawRow.data(), priorRow.data(), length, 2 * std::max<uint32_t>(channelCount, 1));
    for (uint32_t i = 0; i < samples; ++i)
        row[i] = uint16_t(row[i] << 8 | row[i] >> 8);
    return true;
}

// Decodes the image at Depth bits per sample. With full set, the whole image goes there and every
// f-th pixel of every f-th row to out; with full null, just the reduced image goes to out. f must
// be 1, 2, 4 or 8, and out must measure the image's size divided by f, rounded up. Rows come
// through ReadRow8 or ReadRow16, so the inflating codec must already be set.
template <int Depth>
void PngFileStruct::convertRows(PixelPlane* full, PixelPlane& out, uint32_t f, bool alpha,
                                ProgressData* progress)
{
    using Sample = std::conditional_t<Depth == 16, uint16_t, uint8_t>;
    constexpr uint32_t mul = expansion<Depth>();
    constexpr uint32_t opaque = Depth == 16 ? 65535 : 255;
    const bool preview = full != nullptr;
    PixelPlane& target = preview ? *full : out;
    // The masks differ in whether they include bit 13, the alpha channel: 8190 covers bits 1 to
    // 12, 131070 bits 1 to 16. Without alpha, n therefore counts colour samples alone.
    const PixelFormat format = target.pixelFormat(alpha ? 131070 : 8190);
    const uint32_t n = format.count();
    const uint32_t outWidth = uint32_t(out.width()), outHeight = uint32_t(out.height());
    const uint32_t spp = channelCount;
    // Rounded up to whole bytes: ten 1-bit pixels take (10 + 7) / 8 = 2 bytes.
    const uint64_t rowBytes = (uint64_t(width) * Depth * spp + 7) / 8;
    // This buffer lives through all rows because the row readers take the previous row from it;
    // its zeros are the row above the first.
    std::vector<uint8_t> fileRow(size_t(rowBytes) + 2, 0);

    ProgressSteps steps(progress, int32_t(preview ? height : outHeight));

    const bool paletted = colorType & 1;
    // Grey or RGB files without an alpha channel, where one colour value is marked transparent and
    // alpha has to be made by comparison.
    const bool single = alpha && (colorType == 0 || colorType == 2);
    const bool rgbOut = colorModel == 2;

    // Image data that end before the last row leave the image without pixels the file never
    // held: the file is damaged.
    auto readRow = [&](uint32_t length, uint32_t samples) {
        bool whole;
        if constexpr (Depth == 16)
            whole = ReadRow16(reinterpret_cast<uint16_t*>(fileRow.data()), samples);
        else
            whole = ReadRow8(fileRow.data(), length);
        if (!whole)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    };
    // The n samples of palette index into dst.
    auto convertIndex = [&](uint32_t index, Sample* dst) {
        PngFileStruct::Rgb entry;
        if (index < palette.size())
            entry = palette[index];
        // An index past the palette keeps the default-constructed entry, and one past
        // transparencyAlphas is opaque, as that list may be shorter than the palette. With a
        // one-channel colour model the red component stands for the grey.
        uint32_t i = 0;
        dst[i++] = Sample(entry.r);
        if (rgbOut) {
            dst[i++] = Sample(entry.g);
            dst[i++] = Sample(entry.b);
        }
        if (alpha)
            dst[i] = Sample(index < transparencyAlphas.size() ? transparencyAlphas[index] : 255);
    };
    // File pixel x of the row into dst (n samples).
    auto convert = [&](uint32_t x, Sample* dst) {
        const uint8_t* row = fileRow.data();
        if (paletted) {
            convertIndex(sampleAt<Depth>(row, x), dst);
            return;
        }
        if (single) {
            const uint32_t colours = colorType == 2 ? 3 : 1;
            uint32_t values[3];
            bool match = true;
            // Compared at the file's own depth, before mul is applied, because the transparent
            // colour is matched against unscaled samples. All components must agree for the pixel
            // to become transparent.
            for (uint32_t c = 0; c < colours; ++c) {
                values[c] = sampleAt<Depth>(row, x * colours + c);
                match = match && values[c] == (colours == 3 ? transparentRgb[c] : transparentGray);
            }
            // A bKGD chunk does not fill the transparent pixels: its colour is for viewers that
            // cannot show alpha.
            for (uint32_t c = 0; c < colours; ++c)
                dst[c] = Sample(values[c] * mul);
            dst[colours] = Sample(match ? 0 : opaque);
            return;
        }
        for (uint32_t c = 0; c < n; ++c)
            dst[c] = Sample(sampleAt<Depth>(row, x * spp + c) * mul);
    };
    // Palette entries as the n samples they become, so that a row of indices is a table lookup.
    std::vector<Sample> entries;
    if (paletted) {
        // One entry for every value an index of this depth can take, 16 for Depth 4, so the lookup
        // in convertRow needs no bounds check even when the palette is shorter. The min keeps the
        // 16-bit instantiation small; CheckDecodable refuses such palette files.
        entries.assign(size_t(1u << std::min(Depth, 8)) * n, Sample(0));
        for (uint32_t index = 0; index < (1u << std::min(Depth, 8)); ++index)
            convertIndex(index, entries.data() + size_t(index) * n);
    }
    // Pixels first, first + step, ... of the file row (count of them) into dst, n samples each;
    // samples that need no change are copied.
    const bool copies = Depth >= 8 && !paletted && !single && n == spp;
    auto convertRow = [&](Sample* dst, uint32_t first, uint32_t step, uint32_t count) {
        const uint8_t* row = fileRow.data();
        if (copies && step == 1) {
            std::memcpy(dst, row + size_t(first) * spp * sizeof(Sample), size_t(count) * n * sizeof(Sample));
            return;
        }
        if (paletted) {
            for (uint32_t x = 0; x < count; ++x) {
                const Sample* entry = entries.data() + size_t(sampleAt<Depth>(row, first + x * step)) * n;
                for (uint32_t c = 0; c < n; ++c)
                    dst[size_t(x) * n + c] = entry[c];
            }
            return;
        }
        for (uint32_t x = 0; x < count; ++x)
            convert(first + x * step, dst + size_t(x) * n);
    };
    const uint32_t rowLength = uint32_t(rowBytes);
    const uint32_t rowSamples = width * spp;

    if (interlaceMethod != 1) {
        // Rows go to the planes a band of rows at a time.
        PlaneRowBand rows(target, format);
        if (!preview) {
            for (uint32_t r = 0; r < outHeight; ++r) {
                readRow(rowLength, rowSamples);
                convertRow(reinterpret_cast<Sample*>(rows.row(r)), 0, f, outWidth);
                // Skipped rows must still be decoded, since each one is the filter's reference for
                // the next. Rows after the last one wanted are left unread: with height 10 and f =
                // 4, rows 0, 4 and 8 are kept and row 9 is not decoded.
                if (f >= 2 && r + 1 < outHeight)
                    for (uint32_t k = 1; k < f; ++k)
                        readRow(rowLength, rowSamples);
                StepProgress(steps);
            }
        } else {
            PlaneRowBand smallRows(out, format);
            for (uint32_t y = 0; y < height; ++y) {
                readRow(rowLength, rowSamples);
                auto* fullRow = reinterpret_cast<Sample*>(rows.row(y));
                convertRow(fullRow, 0, 1, width);
                // The mask test finds the multiples of f because f is a power of two.
                if ((y & (f - 1)) == 0) {
                    auto* smallRow = reinterpret_cast<Sample*>(smallRows.row(y / f));
                    for (uint32_t x = 0; x < outWidth; ++x)
                        std::memcpy(smallRow + size_t(x) * n, fullRow + size_t(x) * f * n,
                                    n * sizeof(Sample));
                }
                StepProgress(steps);
            }
            smallRows.flush();
        }
        rows.flush();
    } else {
        // Each pass's rows within a tile row of the target are gathered, then set into the tiles
        // they fall in. A reduction takes the passes that hold its pixels, whose origins and steps
        // are then all multiples of the factor.
        const uint32_t scale = preview ? 1 : f;
        const uint32_t passes = preview ? 7 : passesFor(f);
        constexpr uint32_t side = Zenfa::DataStorage::DataChannel::TileSide;
        std::vector<Zenfa::DataStorage::DataChannel*> channels;
        for (uint32_t c = 0; c < n; ++c) {
            // Samples are written straight into tile memory below, so a channel that is absent or
            // has another element size must stop the read here.
            channels.push_back(target.channelForWrite(format.channelId(c)));
            if (!channels.back() || channels.back()->elementSize() != sizeof(Sample))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read Error"));
        }
        const uint32_t tilesAcross = channels[0]->tilesAcross();
        std::vector<Sample> band;
        for (uint32_t p = 0; p < passes; ++p) {
            const PngPass& pass = PngAdam7Passes[p];
            // A pass without pixels has no rows in the stream, not even filter bytes; reading one
            // would consume data of the next pass.
            if (pass.row >= height || pass.column >= width)
                continue;
            // Filters do not reach across passes: the first row of each pass is predicted from
            // zeros.
            std::fill(fileRow.begin(), fileRow.end(), 0);
            // A pass reset also drops any pending CgBI exchange: the zeroed row is the prior row.
            m_exchangedLength = 0;
            // The pass's columns, rounded up. With width 10, column 4 and step 8 this is (10 - 4 +
            // 7) / 8 = 1, the pixel at column 4.
            const uint32_t passWidth = (width - pass.column + pass.columnStep - 1) / pass.columnStep;
            const uint32_t passLength = uint32_t((uint64_t(passWidth) * Depth * spp + 7) / 8);
            // The pass's grid in target pixels. For f = 2, a pass starting at column 2 with step 4
            // lands on column 1 with step 2.
            const uint32_t row0 = pass.row / scale, column0 = pass.column / scale;
            const uint32_t rowStep = pass.rowStep / scale, columnStep = pass.columnStep / scale;
            // The origin is smaller than the step and the step divides the tile side, so each tile
            // takes this many pixels of a pass row, and pixel k0 = column * perTile is the first
            // in its tile.
            const uint32_t perTile = side / columnStep;
            band.resize(size_t(side / rowStep) * passWidth * n);
            // top counts target rows, y file rows; scale converts between them. The 64-bit types
            // keep top + side and y + rowStep from wrapping near the largest heights.
            for (uint64_t top = 0; top * scale < height; top += side) {
                const uint64_t bottom = std::min<uint64_t>((top + side) * scale, height);
                uint32_t count = 0;
                for (uint64_t y = top * scale + pass.row; y < bottom; y += pass.rowStep, ++count) {
                    readRow(passLength, passWidth * spp);
                    convertRow(band.data() + size_t(count) * passWidth * n, 0, 1, passWidth);
                    StepProgress(steps);
                }
                // count is zero when the last tile row is too low to contain a row of this pass,
                // and no tile is then opened.
                for (uint32_t column = 0; count && size_t(column) * perTile < passWidth; ++column) {
                    const uint32_t k0 = column * perTile;
                    const uint32_t across = std::min(perTile, passWidth - k0);
                    const uint32_t tile = uint32_t(top / side) * tilesAcross + column;
                    for (uint32_t c = 0; c < n; ++c) {
                        Zenfa::DataStorage::DataChannel::TileReadWrite writer(channels[c], tile);
                        Sample* elements = writer.elements<Sample>();
                        // Takes channel c out of the interleaved band, n samples apart, and places
                        // it at the pass's spacing in the tile. Elements between them belong to
                        // other passes and are left alone.
                        for (uint32_t j = 0; j < count; ++j) {
                            Sample* dst = elements + size_t(row0 + j * rowStep) * side + column0;
                            const Sample* src = band.data() + (size_t(j) * passWidth + k0) * n + c;
                            for (uint32_t i = 0; i < across; ++i)
                                dst[size_t(i) * columnStep] = src[size_t(i) * n];
                        }
                    }
                }
            }
        }
        if (preview) {
            // The preview's pixels are the whole image's at multiples of the factor.
            PlaneRowBandSource source(target, format);
            PlaneRowBand smallRows(out, format);
            for (uint32_t r = 0; r < outHeight; ++r) {
                const auto* fullRow = reinterpret_cast<const Sample*>(source.row(r * f));
                auto* smallRow = reinterpret_cast<Sample*>(smallRows.row(r));
                for (uint32_t x = 0; x < outWidth; ++x)
                    std::memcpy(smallRow + size_t(x) * n, fullRow + size_t(x) * f * n, n * sizeof(Sample));
            }
            smallRows.flush();
        }
    }
    if (!alpha) {
        // Colour samples alone were written above, so the alpha channel is set opaque over the
        // whole plane. full is null when no preview was asked for.
        for (PixelPlane* plane : {full, &out}) {
            if (!plane)
                continue;
            if (auto* channel = plane->channelForOverwrite(13))
                channel->fillRectMax(IRect(0, 0, plane->width(), plane->height()));
        }
    }
}

// The strongest reduction that still leaves at least one side no smaller than limit. For 4000 x
// 3000 and limit 1000, f = 8 gives 500 x 375 and is refused, f = 4 gives 1000 x 750 and is taken.
// Images too small for any reduction get 1.
uint32_t PngFileStruct::ReductionFactor(uint32_t limit) const
{
    for (uint32_t f : {8u, 4u, 2u})
        if (width / f >= limit || height / f >= limit)
            return f;
    return 1;
}

// Runs convert with a codec that inflates the IDAT data, then puts the plain codec back. The row
// readers depend on this, as their DecodeUInt8 calls go to the codec set here.
template <class Convert> void PngFileStruct::decode(uint32_t f, Convert&& convert)
{
    (void)f;
    std::vector<uint64_t> positions;
    const auto range = chunks.equal_range(PngChunkType("IDAT"));
    for (auto it = range.first; it != range.second; ++it)
        positions.push_back(it->second);
    // The IDAT chunks together form one deflate stream, so they must be read in file order.
    std::sort(positions.begin(), positions.end());
    CheckDataLength(positions);
    PngProxy proxy(Device(), std::move(positions));
    SetCodec(std::make_shared<Codecs::PngZipCodec>(&proxy, cgbi, -1));
    convert();
    SetCodec(std::make_shared<Codecs::BaseCodec>(this));
}

// Deflate's densest coding is a 258-byte match in two bits: image data shorter than the filtered
// rows over that ratio cannot hold the image the header claims.
void PngFileStruct::CheckDataLength(const std::vector<uint64_t>& positions)
{
    const int64_t fileSize = GetSize();
    uint64_t held = 0;
    for (uint64_t at : positions) {
        if (!Seek(int64_t(at)))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        const uint64_t length = ReadUInt32();
        // A chunk cannot hold more than the file has left after its 4-byte length and 4-byte type,
        // so a large claimed length does not count as data.
        const uint64_t room = fileSize > int64_t(at + 8) ? uint64_t(fileSize) - at - 8 : 0;
        held += std::min(length, room);
    }
    const uint64_t rowBytes = (uint64_t(width) * bitDepth * std::max<uint8_t>(channelCount, 1) + 7) / 8;
    // Each row has one filter byte more. The ratio is 258 * 8 / 2 = 1032: an 8-bit RGB image of
    // 1000 x 1000 has 3001000 filtered bytes and needs at least 2907 bytes of IDAT data.
    const uint64_t filtered = (rowBytes + 1) * uint64_t(height);
    if (held < filtered / 1032)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// The pixel limit, a row that the 32-bit row readers can take, and the palette depths.
void PngFileStruct::CheckDecodable() const
{
    const PngFileStruct& png = *this;
    CheckImageSize(png.width, png.height);
    const uint64_t rowBytes =
        (uint64_t(png.width) * png.bitDepth * std::max<uint8_t>(png.channelCount, 1) + 7) / 8;
    // The row readers pass the row length plus the filter byte as int32_t, which must not
    // overflow.
    if (rowBytes + 2 > uint64_t(INT32_MAX))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
    if ((png.colorType & 1) && png.bitDepth == 16)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

namespace {

// Bit 13 is alpha and is always present; bit 1 is the single grey channel, bits 2 to 4 the three
// colour channels.
Zenfa::DataStorage::ChannelSet channelsOf(uint32_t colorModel)
{
    return colorModel == 1 ? 0x2002 : 0x201C;
}

} // namespace

// Reads the image reduced by f, with sizes rounded up so that a partial last step still gives a
// pixel: width 10 at f = 4 becomes 3.
void PngFileStruct::ReadImage(PixelPlane& plane, uint32_t f, ProgressData* progress)
{
    CheckDecodable();
    decode(f, [&] {
        // The rows go into a plane of our own: a damaged file leaves the caller's plane as it was.
        PixelPlane made(channelsOf(colorModel), sampleType,
                        ISize(int32_t((width + f - 1) / f), int32_t((height + f - 1) / f)), nullptr);
        // ReadTransparency is asked just when the colour type has no alpha channel of its own.
        const bool alpha = (colorType & 4) || ReadTransparency();
        switch (bitDepth) {
        case 1:
            convertRows<1>(nullptr, made, f, alpha, progress);
            break;
        case 2:
            convertRows<2>(nullptr, made, f, alpha, progress);
            break;
        case 4:
            convertRows<4>(nullptr, made, f, alpha, progress);
            break;
        case 8:
            convertRows<8>(nullptr, made, f, alpha, progress);
            break;
        case 16:
            convertRows<16>(nullptr, made, f, alpha, progress);
            break;
        default:
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read Error"));
        }
        plane = std::move(made);
    });
}

// Decodes once and fills both planes from the same rows. When ReductionFactor yields 1 the preview
// has the image's full size.
void PngFileStruct::ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, uint32_t limit,
                                         ProgressData* progress)
{
    CheckDecodable();
    const uint32_t f = ReductionFactor(limit);
    decode(f, [&] {
        PixelPlane made(channelsOf(colorModel), sampleType, ISize(int32_t(width), int32_t(height)), nullptr);
        PixelPlane small(channelsOf(colorModel), sampleType,
                         ISize(int32_t((width + f - 1) / f), int32_t((height + f - 1) / f)), nullptr);
        const bool alpha = (colorType & 4) || ReadTransparency();
        switch (bitDepth) {
        case 1:
            convertRows<1>(&made, small, f, alpha, progress);
            break;
        case 2:
            convertRows<2>(&made, small, f, alpha, progress);
            break;
        case 4:
            convertRows<4>(&made, small, f, alpha, progress);
            break;
        case 8:
            convertRows<8>(&made, small, f, alpha, progress);
            break;
        case 16:
            convertRows<16>(&made, small, f, alpha, progress);
            break;
        default:
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read Error"));
        }
        // Both planes are handed over after the last row succeeded, so an exception during
        // decoding leaves the caller's image and preview as they were.
        plane = std::move(made);
        preview = std::move(small);
    });
}

} // namespace Zenfa::Document::FileFormat
