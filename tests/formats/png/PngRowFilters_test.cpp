// PNG rows for writing: the filter each row gets, checked against an entropy computed here, on
// single rows and in the inflated image data of whole images, plain and Adam7.

#include "formats/BaseCodec.h"
#include "formats/png/PngFileStruct.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Keeps what the row writer hands to the codec.
class RecordingCodec : public Codecs::BaseCodec {
public:
    // The vector is held by reference, so it has to outlive the codec. Recorder meets this by
    // keeping the vector beside the PngFileStruct that holds the codec.
    explicit RecordingCodec(BaseReadWrite* stream, std::vector<QByteArray>& rows)
        : BaseCodec(stream), m_rows(rows)
    {
    }
    // Copies the bytes at once, because the caller may reuse its buffer for the next row. One call
    // becomes one entry, so the tests that count entries also prove that the filter byte and the
    // filtered row arrive in a single call. Returning count reports a full write.
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override
    {
        m_rows.emplace_back(reinterpret_cast<const char*>(buffer), count);
        return count;
    }

private:
    std::vector<QByteArray>& m_rows;
};

// Joins a PngFileStruct to a codec that records. The device is declared ahead of png because png's
// initializer takes its address, and the rows must stay where they are, since the codec refers to
// them.
struct Recorder {
    QBuffer device;
    PngFileStruct png{&device};
    std::vector<QByteArray> rows;
    Recorder(uint8_t channels)
    {
        device.open(QIODevice::WriteOnly);
        png.channelCount = channels;
        // From here on, encoded rows end up in the vector and not in the device, so a test can
        // look at filtered bytes before any compression.
        png.SetCodec(std::make_shared<RecordingCodec>(&png, rows));
    }
};

// Takes ints so that tests can list byte values without casts; each is narrowed to one byte.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int v : list)
        out.append(char(v));
    return out;
}

// The filter the rule picks, computed independently: every candidate's bytes, their entropy in
// single precision over length + 1, the lowest winning and the lower type among equals.
int expectedFilter(const QByteArray& row, const QByteArray& prior, int d)
{
    const int length = row.size();
    // Without a previous row the choice is between None and Sub. The other three types predict
    // from the row above.
    const int candidates = prior.isEmpty() ? 2 : 5;
    float best = 0;
    int winner = -1;
    for (int type = 0; type < candidates; ++type) {
        int histogram[256] = {};
        for (int i = 0; i < length; ++i) {
            const int x = uint8_t(row[i]);
            // The byte one whole pixel back, or zero within the first pixel. The casts to uint8_t
            // matter, as char may be signed and 200 would otherwise enter the arithmetic as -56.
            const int a = i >= d ? uint8_t(row[i - d]) : 0;
            const int b = prior.isEmpty() ? 0 : uint8_t(prior[i]);
            const int c = prior.isEmpty() || i < d ? 0 : uint8_t(prior[i - d]);
            int predicted = 0;
            switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4: {
                // The Paeth predictor: of left, above and upper left, the one nearest to a + b -
                // c, with ties going in that order. For a = 10, b = 20, c = 12, p is 18 and the
                // distances are 8, 2 and 6, so b is predicted.
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                break;
            }
            // The difference wraps modulo 256 as the stored byte does: 5 predicted as 250 gives
            // -245, counted as 11.
            ++histogram[uint8_t(x - predicted)];
        }
        // Float and the fixed order of summation decide near ties, so changing either could name
        // another winner. For the ramp 0 to 7, None has eight values at p = 1/9 and h near 1.95;
        // Sub has one value at 1/9 and one at 7/9, and h near 0.44.
        float h = 0;
        for (int v = 0; v < 256; ++v)
            if (histogram[v]) {
                const float p = float(histogram[v]) / float(length + 1);
                h -= p * std::log(p);
            }
        // The strict comparison keeps the earlier type on a tie. Testing winner first lets type 0
        // in whatever best starts as.
        if (winner < 0 || h < best) {
            best = h;
            winner = type;
        }
    }
    return winner;
}

// Reverses the filter of one stored row against the previous (reconstructed) row.
QByteArray unfilter(const QByteArray& stored, const QByteArray& prior, int d)
{
    // The first stored byte is the filter type; the rest is filtered data as long as the row.
    const int type = uint8_t(stored[0]);
    QByteArray row = stored.mid(1);
    // Works in place from left to right, so row[i - d] is already reconstructed when it serves as
    // the left neighbour. Going the other way would predict from filtered bytes.
    for (int i = 0; i < row.size(); ++i) {
        const int a = i >= d ? uint8_t(row[i - d]) : 0;
        const int b = prior.isEmpty() ? 0 : uint8_t(prior[i]);
        const int c = prior.isEmpty() || i < d ? 0 : uint8_t(prior[i - d]);
        int predicted = 0;
        if (type == 1)
            predicted = a;
        else if (type == 2)
            predicted = b;
        else if (type == 3)
            predicted = (a + b) / 2;
        else if (type == 4) {
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        // The sum is cut to eight bits, which undoes the wrapped subtraction: 11 + 250 = 261
        // becomes 5.
        row[i] = char(uint8_t(row[i]) + predicted);
    }
    return row;
}

TEST(PngRowFilters, SingleRowsGetTheLowestEntropyFilter)
{
    // The quadratic term makes the steps between neighbours grow, so the 40 bytes are all distinct
    // and so are their Sub differences. Neither None nor Sub gains from repeated values here.
    QByteArray varied;
    for (int i = 0; i < 40; ++i)
        varied.append(char((i * 37 + i * i) % 256));
    // A filter of -1 leaves the answer to expectedFilter, and an empty stored skips the comparison
    // of filtered bytes.
    struct Case {
        const char* label;
        uint8_t channels;
        QByteArray prior, row;
        int filter;
        QByteArray stored; // the filtered bytes, when the case fixes them
    };
    // In the last case Up leaves eight ones, while Average leaves eight twos and Paeth eight ones
    // as well. All three entropies are equal, so the case also checks that the lowest type number
    // wins.
    const Case cases[] = {
        {"zero row: None", 1, {}, QByteArray(16, '\0'), 0, QByteArray(16, '\0')},
        {"ramp without a previous row: Sub",
         1,
         {},
         bytes({0, 1, 2, 3, 4, 5, 6, 7}),
         1,
         bytes({0, 1, 1, 1, 1, 1, 1, 1})},
        {"ramp at distance 3: Sub",
         3,
         {},
         bytes({10, 20, 30, 11, 21, 31, 12, 22, 32}),
         1,
         bytes({10, 20, 30, 1, 1, 1, 1, 1, 1})},
        {"row equal to the previous: Up", 1, varied, varied, 2, QByteArray(40, '\0')},
        {"first row equal to nothing: no Up", 1, {}, varied, -1, {}},
        {"equal entropies: the lower type", 1, {}, bytes({0, 7}), 0, bytes({0, 7})},
        {"previous row shifted by one: Up", 2, bytes({1, 2, 3, 4, 5, 6, 7, 8}),
         bytes({2, 3, 4, 5, 6, 7, 8, 9}), 2, QByteArray(8, '\1')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Recorder r(c.channels);
        // WriteRow8 filters against priorRow, and an empty one stands for the first row of an
        // image.
        r.png.priorRow.assign(c.prior.begin(), c.prior.end());
        r.png.WriteRow8(reinterpret_cast<const uint8_t*>(c.row.constData()), uint32_t(c.row.size()));
        ASSERT_EQ(r.rows.size(), 1u);
        const QByteArray& out = r.rows[0];
        ASSERT_EQ(out.size(), c.row.size() + 1);
        // The output is compared with the hand-written type and also with expectedFilter, so a
        // mistake in the reference shows up in the cases whose answer is fixed.
        const int expected = c.filter >= 0 ? c.filter : expectedFilter(c.row, c.prior, c.channels);
        EXPECT_EQ(int(uint8_t(out[0])), expected);
        EXPECT_EQ(int(uint8_t(out[0])), expectedFilter(c.row, c.prior, c.channels));
        EXPECT_LE(int(uint8_t(out[0])), c.prior.isEmpty() ? 1 : 4);
        if (!c.stored.isEmpty()) {
            EXPECT_EQ(out.mid(1).toHex(), c.stored.toHex());
        }
        EXPECT_EQ(unfilter(out, c.prior, c.channels), c.row);
        // The row is now the previous one.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.png.priorRow.data()), c.row.size()), c.row);
    }
}

TEST(PngRowFilters, SixteenBitSamplesAreBigEndianAndFilteredByteWise)
{
    // One channel of 16 bits makes the filter distance two bytes.
    Recorder r(1);
    r.png.priorRow.clear();
    const uint16_t zero[3] = {0, 0, 0};
    // A first row with one 0x1234 among zeros: None wins and stores the sample high byte first.
    const uint16_t row[3] = {0x1234, 0, 0};
    // The count is in samples, not bytes: three samples become six bytes after the filter byte.
    r.png.WriteRow16(row, 3);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].toHex(), QByteArray("00123400000000"));
    // What is kept for the next row is the unfiltered row, already in big-endian order, so the
    // next filter can work on bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.png.priorRow.data()), 6).toHex(),
              QByteArray("123400000000"));
    // The same row again: Up and Paeth both reduce it to zeros, and Up wins as the lower type.
    r.png.WriteRow16(row, 3);
    EXPECT_EQ(r.rows[1].toHex(), QByteArray("02000000000000"));
    // Clearing makes the next row a first row again, while the recorder keeps counting, hence
    // index 2 below.
    r.png.priorRow.clear();
    r.png.WriteRow16(zero, 3);
    EXPECT_EQ(r.rows[2].toHex(), QByteArray("00000000000000"));

    // A 16-bit RGB ramp: the distance is six bytes.
    Recorder rgb(3);
    // Two RGB pixels, the second one higher in every byte, so Sub at distance six leaves 1 to 6
    // followed by six ones. A distance counted in samples would not.
    const uint16_t ramp[6] = {0x0102, 0x0304, 0x0506, 0x0203, 0x0405, 0x0607};
    rgb.png.WriteRow16(ramp, 6);
    const QByteArray expectedRow = QByteArray::fromHex("010203040506020304050607");
    EXPECT_EQ(int(uint8_t(rgb.rows[0][0])), expectedFilter(expectedRow, {}, 6));
    EXPECT_EQ(unfilter(rgb.rows[0], {}, 6), expectedRow);
}

// ---- whole images: the image data inflated and checked row by row ----

struct Pass {
    // Start row and column of a pass and its steps down and across. The order matters for the
    // table below: {4, 0, 8, 4} begins at row 4, column 0 and takes every eighth row and every
    // fourth column.
    int row, column, rowStep, columnStep;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                            {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

QByteArray inflateAll(const QByteArray& z)
{
    // Zero initialization also selects zlib's default allocators, which inflateInit reads.
    z_stream zip{};
    inflateInit(&zip);
    QByteArray out;
    char block[4096];
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData()));
    zip.avail_in = uInt(z.size());
    int result = Z_OK;
    // Runs until inflate returns something other than Z_OK. Data that stops early ends the loop
    // with an error code instead of hanging it, and the check after the loop reports it.
    do {
        zip.next_out = reinterpret_cast<Bytef*>(block);
        zip.avail_out = sizeof block;
        result = inflate(&zip, Z_NO_FLUSH);
        out.append(block, int(sizeof block - zip.avail_out));
    } while (result == Z_OK);
    inflateEnd(&zip);
    EXPECT_EQ(result, Z_STREAM_END);
    return out;
}

// The IDAT payload of bytes written by the image writer (IDAT chunks only).
QByteArray idatPayload(const QByteArray& bytes)
{
    QByteArray out;
    int i = 0;
    // Twelve bytes frame a chunk's data: four of length, four of type and four of CRC. The CRC is
    // stepped over, not checked.
    while (i + 12 <= bytes.size()) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + i);
        // The length is big-endian. Widening to uint32_t before the shift keeps a high top byte
        // out of the sign bit of an int.
        const int length = int(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        EXPECT_EQ(bytes.mid(i + 4, 4), QByteArray("IDAT"));
        out += bytes.mid(i + 8, length);
        i += 12 + length;
    }
    // Landing exactly on the end shows that no bytes trail the last chunk and that no length runs
    // past the data.
    EXPECT_EQ(i, bytes.size());
    return out;
}

TEST(PngRowFilters, EveryStoredRowCarriesTheWinningFilterPlainAndAdam7)
{
    // A fixed seed, so the same pictures and filter choices come back on each run.
    std::mt19937 random(11);
    struct Case {
        uint32_t set;
        int depth, w, h;
    };
    // 33 by 17 is no multiple of eight, so Adam7 passes end on partial steps. The 7 by 3 and 1 by
    // 1 pictures leave some passes without pixels.
    const Case cases[] = {{0x1C, 8, 33, 17},    {0x201C, 8, 33, 17}, {0x2, 8, 7, 3},
                          {0x2002, 16, 33, 17}, {0x1C, 16, 9, 9},    {0x2, 8, 1, 1}};
    std::set<int> filtersSeen;
    for (const Case& c : cases) {
        const int type = c.depth == 16 ? -2 : -1;
        PixelPlane plane(c.set, type, ISize(c.w, c.h), nullptr);
        const PixelFormat format(c.set, type);
        const int n = int(format.count());
        const int sampleBytes = c.depth / 8;
        // Smooth areas and noise, so that every filter type gets its rows.
        std::vector<uint16_t> samples(size_t(c.w) * c.h * n);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int k = 0; k < n; ++k) {
                    const int smooth = (x * 5 + y * 3 + k * 40) % 256;
                    // Each third row is noise and the two others are a gradient, so rows meet both
                    // similar and unrelated rows above them.
                    const int v = y % 3 == 2 ? int(random() % 256) : smooth;
                    // Multiplying by 257 repeats the byte in both halves (0x12 becomes 0x1212),
                    // and odd columns add one so the halves differ. 255 in an odd column wraps to
                    // 0, which does no harm because the expected rows are built from these same
                    // samples.
                    samples[(size_t(y) * c.w + x) * n + k] = uint16_t(c.depth == 16 ? v * 257 + (x & 1) : v);
                }
        std::vector<uint8_t> row8(size_t(c.w) * n);
        for (int y = 0; y < c.h; ++y) {
            const uint16_t* src = samples.data() + size_t(y) * c.w * n;
            if (c.depth == 16) {
                Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, c.w, y + 1), src,
                                                         unsigned(c.w * n * 2), format);
            } else {
                for (size_t i = 0; i < row8.size(); ++i)
                    row8[i] = uint8_t(src[i]);
                Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, c.w, y + 1), row8.data(),
                                                         unsigned(c.w * n), format);
            }
        }
        for (int interlace : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "set " << c.set << " depth " << c.depth << " " << c.w << "x"
                                            << c.h << " interlace " << interlace);
            QByteArray written;
            QBuffer device(&written);
            device.open(QIODevice::WriteOnly);
            PngFileStruct png(&device);
            png.width = uint32_t(c.w);
            png.height = uint32_t(c.h);
            png.colorModel = (c.set & 0x1C) ? 2 : 1;
            png.channelCount = uint8_t(n);
            png.interlaceMethod = uint8_t(interlace);
            const bool alpha = (c.set & 0x2000) != 0;
            if (c.depth == 16)
                png.WriteImage16(plane, alpha, 6, nullptr);
            else
                png.WriteImage8(plane, alpha, 6, nullptr);
            const QByteArray data = inflateAll(idatPayload(written));

            // The filter distance is the size of a whole pixel in bytes: three channels of 16 bits
            // give 6.
            const int d = n * sampleBytes;
            int at = 0;
            int rowsChecked = 0;
            // A plain image is treated as a single pass with steps of one, so both layouts share
            // the loop below.
            const std::vector<Pass> passes =
                interlace ? std::vector<Pass>(kAdam7, kAdam7 + 7) : std::vector<Pass>{{0, 0, 1, 1}};
            for (const Pass& p : passes) {
                // A pass without pixels adds nothing to the stream, not even filter bytes;
                // counting it would shift every later row.
                if (p.row >= c.h || p.column >= c.w)
                    continue;
                // Each pass is filtered as an image of its own, so its first row has no previous
                // one and can get None or Sub at most.
                QByteArray prior;
                for (int y = p.row; y < c.h; y += p.rowStep) {
                    QByteArray expected;
                    for (int x = p.column; x < c.w; x += p.columnStep)
                        for (int k = 0; k < n; ++k) {
                            const uint16_t v = samples[(size_t(y) * c.w + x) * n + k];
                            if (c.depth == 16)
                                expected.append(char(v >> 8));
                            expected.append(char(v & 0xFF));
                        }
                    // Stops the test before stored is cut short by missing data and indexed for a
                    // filter byte it may not have.
                    ASSERT_LE(at + 1 + expected.size(), data.size());
                    const QByteArray stored = data.mid(at, expected.size() + 1);
                    at += expected.size() + 1;
                    EXPECT_EQ(int(uint8_t(stored[0])), expectedFilter(expected, prior, d)) << "row " << y;
                    filtersSeen.insert(uint8_t(stored[0]));
                    EXPECT_EQ(unfilter(stored, prior, d), expected) << "row " << y;
                    // The next row was filtered against the unfiltered bytes, so those are carried
                    // on, not the stored ones.
                    prior = expected;
                    ++rowsChecked;
                }
            }
            EXPECT_EQ(at, data.size());
            EXPECT_GT(rowsChecked, 0);
            // A finished image must leave no previous row behind, or the first row of a following
            // one would be filtered against it.
            EXPECT_TRUE(png.priorRow.empty());
        }
    }
    // The pictures make the rule choose among more than None and Sub.
    EXPECT_GE(filtersSeen.size(), 4u);
}

} // namespace
