// JPEG-compressed TIFF blocks: the Huffman decoding tree, the block decoder on streams built here
// (entropy-data markers, restarts, tables, colour transforms, 12-bit packing, refusals) and on
// streams of cjpeg and files of tiffcp, against djpeg and libtiff.

#include "formats/FileFormatError.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/HuffmanTree.h"
#include "formats/tiff/codecs/TiffJpegCodec.h"
#include "pixels/PixelPlane.h"

#include "support/Fingerprint.h"
#include "support/TiffCodecStream.h"
#include "support/TiffFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Codecs::TiffCodec;
using Codecs::TiffJpegCodec;

namespace {

// Table K.3 of ITU T.81: DC luminance.
const uint8_t kDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

TEST(HuffmanTree, TableK3Lookups)
{
    const HuffmanTablePtr t = HuffmanTreeData::Build(kDcCounts, kDcSymbols);
    ASSERT_FALSE(t->Empty());
    for (int i = 0x00; i <= 0x3F; ++i) {
        EXPECT_EQ(t->Entry(uint8_t(i)).length, 2) << i;
        EXPECT_EQ(t->Entry(uint8_t(i)).symbol, 0) << i;
    }
    for (int i = 0x40; i <= 0x5F; ++i) {
        EXPECT_EQ(t->Entry(uint8_t(i)).length, 3) << i;
        EXPECT_EQ(t->Entry(uint8_t(i)).symbol, 1) << i;
    }
    // 11111110 is the whole code of symbol 10.
    const auto& fe = t->Entry(0xFE);
    EXPECT_EQ(fe.length, 0);
    ASSERT_NE(fe.node, nullptr);
    EXPECT_TRUE(fe.node->IsLeaf());
    EXPECT_EQ(fe.node->value, 10);
    // 11111111 stops at an interior node whose 0 child is symbol 11 and whose 1 child is absent.
    const auto& ff = t->Entry(0xFF);
    EXPECT_EQ(ff.length, 0);
    ASSERT_NE(ff.node, nullptr);
    ASSERT_FALSE(ff.node->IsLeaf());
    ASSERT_TRUE(ff.node->zero);
    EXPECT_TRUE(ff.node->zero->IsLeaf());
    EXPECT_EQ(ff.node->zero->value, 11);
    EXPECT_FALSE(ff.node->one);
    // The length-3 codes 010 to 110 are symbols 1 to 5: 0xC0 = 110 00000 is symbol 5.
    EXPECT_EQ(t->Entry(0xC0).length, 3);
    EXPECT_EQ(t->Entry(0xC0).symbol, 5);
}

TEST(HuffmanTree, OverfullCountsGiveAnEmptyTable)
{
    uint8_t counts[16] = {3};
    const uint8_t symbols[3] = {1, 2, 3};
    const HuffmanTablePtr t = HuffmanTreeData::Build(counts, symbols);
    EXPECT_TRUE(t->Empty());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(t->Entry(uint8_t(i)).node, nullptr);
        EXPECT_EQ(t->Entry(uint8_t(i)).length, 0);
    }
    // Over-filled only at the longest length.
    uint8_t deep[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3};
    uint8_t many[18] = {};
    EXPECT_TRUE(HuffmanTreeData::Build(deep, many)->Empty());
    deep[15] = 2;
    EXPECT_FALSE(HuffmanTreeData::Build(deep, many)->Empty());
}

TEST(HuffmanTree, SingleCodeOfLengthOne)
{
    uint8_t counts[16] = {1};
    const uint8_t symbols[1] = {0x42};
    const HuffmanTablePtr t = HuffmanTreeData::Build(counts, symbols);
    for (int i = 0x00; i <= 0x7F; ++i) {
        EXPECT_EQ(t->Entry(uint8_t(i)).length, 1);
        EXPECT_EQ(t->Entry(uint8_t(i)).symbol, 0x42);
    }
    for (int i = 0x80; i <= 0xFF; ++i) {
        EXPECT_EQ(t->Entry(uint8_t(i)).length, 0);
        EXPECT_EQ(t->Entry(uint8_t(i)).node, t->Root());
    }
}

// ---- streams built here ---------------------------------------------------------------------

struct Huff {
    std::vector<uint8_t> counts;
    std::vector<uint8_t> symbols;
    // Canonical code and length of a symbol.
    std::pair<uint32_t, int> code(uint8_t symbol) const
    {
        uint32_t c = 0;
        size_t k = 0;
        for (int l = 1; l <= 16; ++l) {
            for (int i = 0; i < counts[size_t(l - 1)]; ++i, ++k, ++c)
                if (symbols[k] == symbol)
                    return {c, l};
            c <<= 1;
        }
        ADD_FAILURE() << "no code for " << int(symbol);
        return {0, 0};
    }
};

Huff dcTable()
{
    return {std::vector<uint8_t>(kDcCounts, kDcCounts + 16), std::vector<uint8_t>(kDcSymbols, kDcSymbols + 12)};
}

// EOB ("0"), then 0x01 to 0x0B as 4-bit codes 1000..1010 and 5-bit ones.
Huff acTable()
{
    Huff h;
    h.counts.assign(16, 0);
    h.counts[0] = 1;
    h.counts[3] = 3;
    h.counts[4] = 8;
    h.symbols = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};
    return h;
}

QByteArray be16(int v)
{
    return vftest::bytesOf({(v >> 8) & 0xFF, v & 0xFF});
}

QByteArray segment(int marker, const QByteArray& payload)
{
    return be16(marker) + be16(payload.size() + 2) + payload;
}

QByteArray dqt8(int id, int q)
{
    return segment(0xFFDB, char(id) + QByteArray(64, char(q)));
}

QByteArray dht(int classId, const Huff& h)
{
    QByteArray p;
    p += char(classId);
    for (uint8_t c : h.counts)
        p += char(c);
    for (uint8_t s : h.symbols)
        p += char(s);
    return segment(0xFFC4, p);
}

struct Comp {
    int id;
    int hv;
    int tq;
};

QByteArray sof(int marker, int bits, int rows, int width, const std::vector<Comp>& comps)
{
    QByteArray p;
    p += char(bits);
    p += be16(rows) + be16(width);
    p += char(comps.size());
    for (const Comp& c : comps)
        p += vftest::bytesOf({c.id, c.hv, c.tq});
    return segment(marker, p);
}

QByteArray sos(int components, int tables = 0x00)
{
    QByteArray p;
    p += char(components);
    for (int i = 0; i < components; ++i)
        p += vftest::bytesOf({i + 1, tables});
    p += vftest::bytesOf({0, 63, 0});
    return segment(0xFFDA, p);
}

QByteArray tablesPart()
{
    return dht(0x00, dcTable()) + dht(0x10, acTable());
}

class BitWriter {
public:
    void put(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            m_acc = (m_acc << 1) | ((code >> i) & 1);
            if (++m_n == 8) {
                m_bytes += char(m_acc);
                if (uint8_t(m_acc) == 0xFF)
                    m_bytes += '\0';
                m_acc = 0;
                m_n = 0;
            }
        }
    }
    void symbol(const Huff& h, uint8_t s)
    {
        const auto c = h.code(s);
        put(c.first, c.second);
    }
    // A DC difference and an EOB: a block of one flat value.
    void flatBlock(int diff)
    {
        int magnitude = std::abs(diff);
        int category = 0;
        while (magnitude) {
            ++category;
            magnitude >>= 1;
        }
        symbol(dcTable(), uint8_t(category));
        if (category)
            put(uint32_t(diff < 0 ? diff - 1 : diff), category);
        symbol(acTable(), 0x00);
    }
    QByteArray finish()
    {
        while (m_n)
            put(1, 1);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    uint32_t m_acc = 0;
    int m_n = 0;
};

struct Layout {
    uint32_t width = 8;
    uint32_t rows = 8;
    uint32_t samples = 1;
    uint32_t bits = 8;
    uint32_t photometric = 1;
    uint16_t subH = 1;
    uint16_t subV = 1;
    bool bigEndian = false;
};

std::unique_ptr<vftest::CodecStream> makeStream(const QByteArray& block, const Layout& l)
{
    auto s = std::make_unique<vftest::CodecStream>(block, l.width, l.rows, !l.bigEndian);
    s->tiff->SamplesPerPixel = l.samples;
    s->tiff->BitsPerSample = l.bits;
    s->tiff->PhotometricInterpretation = l.photometric;
    s->tiff->YCbCrSubSampling[0] = l.subH;
    s->tiff->YCbCrSubSampling[1] = l.subV;
    s->tiff->Compression = 7;
    return s;
}

// The decoded rows of one block (a whole-block request), cut to what was delivered.
QByteArray decode(TiffJpegCodec& codec, uint32_t rows)
{
    codec.Start();
    QByteArray out(int(codec.BytesPerRowValue() * rows), '\x5A');
    const int64_t got = codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()), out.size());
    out.resize(int(got));
    return out;
}

QByteArray decodeBlock(const QByteArray& block, const Layout& l, const QByteArray& tables = QByteArray())
{
    const auto s = makeStream(block, l);
    if (tables.isEmpty()) {
        TiffJpegCodec codec(s->tiff.get());
        return decode(codec, l.rows);
    }
    TiffJpegCodec codec(s->tiff.get(), tables);
    return decode(codec, l.rows);
}

QByteArray soi()
{
    return be16(0xFFD8);
}

QByteArray eoi()
{
    return be16(0xFFD9);
}

// One gray 8 x 8 block of DC d (difference from 0) with quantiser q.
QByteArray grayBlock(int d, int q, int bits = 8)
{
    BitWriter w;
    w.flatBlock(d);
    return soi() + dqt8(0, q) + tablesPart() + sof(0xFFC0, bits, 8, 8, {{1, 0x11, 0}}) + sos(1) + w.finish() +
           eoi();
}

TEST(TiffJpegDecode, FlatBlocksGiveDcTimesQuantiserOverEight)
{
    struct Case {
        int d, q;
        uint8_t value;
    } cases[] = {
        {0, 1, 128},     // 128.5 truncated
        {10, 8, 138},    // 80 / 8 + 128
        {-3, 16, 122},   // -6
        {200, 8, 255},   // clamped
        {-200, 8, 0},    // clamped
        {127, 2, 160},   // 31.75 + 128.5 = 160.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        Layout l;
        const QByteArray out = decodeBlock(grayBlock(c.d, c.q), l);
        ASSERT_EQ(out.size(), 64);
        EXPECT_EQ(out, QByteArray(64, char(c.value)));
    }
}

// Three or four flat 8 x 8 blocks (one per component, sampling 1 x 1), DC values d with
// quantiser 8 so that each component's samples are d + 128 (8 bits) or d + 2048 (12 bits).
QByteArray colourBlock(const std::vector<int>& d, const QByteArray& app, int bits = 8,
                       const std::vector<int>& ids = {})
{
    BitWriter w;
    for (int v : d)
        w.flatBlock(v);
    std::vector<Comp> comps;
    for (size_t i = 0; i < d.size(); ++i)
        comps.push_back({ids.empty() ? int(i) + 1 : ids[i], 0x11, 0});
    return soi() + app + dqt8(0, 8) + tablesPart() + sof(0xFFC0, bits, 8, 8, comps) + sos(int(d.size())) +
           w.finish() + eoi();
}

QByteArray jfif()
{
    return segment(0xFFE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
}

QByteArray adobe(int transform)
{
    return segment(0xFFEE, QByteArray("Adobe\0\x64\0\0\0\0", 11) + char(transform));
}

uint8_t clampByte(double v)
{
    return uint8_t(std::clamp(int(std::floor(v + 0.5)), 0, 255));
}

TEST(TiffJpegDecode, ThreeComponentTransformDecision)
{
    // Y 100 + 128, Cb -40, Cr 60 (centred).
    const std::vector<int> d = {100, -40, 60};
    const double y = 228, cb = -40, cr = 60;
    const QByteArray rgb = vftest::bytesOf({clampByte(y + 1.402 * cr), clampByte(y - 0.34414 * cb - 0.71414 * cr),
                                            clampByte(y + 1.772 * cb)});
    const QByteArray plain = vftest::bytesOf({228, 88, 188});
    struct Case {
        const char* name;
        QByteArray app;
        uint32_t photometric;
        std::vector<int> ids;
        QByteArray pixel;
    } cases[] = {
        {"RGB directory, no marker", QByteArray(), 2, {}, plain},
        {"RGB directory, JFIF", jfif(), 2, {}, rgb},
        {"YCbCr directory, no marker", QByteArray(), 6, {}, rgb},
        {"YCbCr directory, ids R G B", QByteArray(), 6, {'R', 'G', 'B'}, plain},
        {"YCbCr directory, Adobe transform 0", adobe(0), 6, {}, plain},
        {"RGB directory, Adobe transform 1", adobe(1), 2, {}, rgb},
        {"RGB directory, Adobe transform 2", adobe(2), 2, {}, plain},
        {"YCbCr directory, Adobe transform 2", adobe(2), 6, {}, rgb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout l;
        l.samples = 3;
        l.photometric = c.photometric;
        const QByteArray out = decodeBlock(colourBlock(d, c.app, 8, c.ids), l);
        ASSERT_EQ(out.size(), 8 * 24);
        for (int px = 0; px < 64; ++px)
            ASSERT_EQ(out.mid(3 * px, 3), c.pixel) << px;
    }
}

TEST(TiffJpegDecode, FourComponentsAreYcckUnlessNamedCmyk)
{
    const std::vector<int> d = {50, 20, -30, -100};
    const double y = 178, cb = 20, cr = -30;
    const QByteArray ycck = vftest::bytesOf({255 - clampByte(y + 1.402 * cr),
                                             255 - clampByte(y - 0.34414 * cb - 0.71414 * cr),
                                             255 - clampByte(y + 1.772 * cb), 28});
    const QByteArray plain = vftest::bytesOf({178, 148, 98, 28});
    struct Case {
        const char* name;
        QByteArray app;
        std::vector<int> ids;
        QByteArray pixel;
    } cases[] = {
        {"transform 2, ids 1 to 4", adobe(2), {}, ycck},
        {"transform 2, ids C M Y K", adobe(2), {'C', 'M', 'Y', 'K'}, plain},
        {"transform 0", adobe(0), {}, plain},
        {"no Adobe segment", QByteArray(), {}, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout l;
        l.samples = 4;
        l.photometric = 5;
        const QByteArray out = decodeBlock(colourBlock(d, c.app, 8, c.ids), l);
        ASSERT_EQ(out.size(), 8 * 32);
        for (int px = 0; px < 64; ++px)
            ASSERT_EQ(out.mid(4 * px, 4), c.pixel) << px;
    }
}

TEST(TiffJpegDecode, TwelveBitSamplesArePackedInPairs)
{
    // Untransformed: R = 0xABC, G = 0xDEF, B = 0x123.
    Layout l;
    l.samples = 3;
    l.bits = 12;
    l.photometric = 2;
    const QByteArray out = decodeBlock(colourBlock({0xABC - 2048, 0xDEF - 2048, 0x123 - 2048}, QByteArray(), 12), l);
    ASSERT_EQ(out.size(), 8 * 36);
    // Every pair of pixels, in every row and both halves of the block, packs alike.
    EXPECT_EQ(out, vftest::bytesOf({0xAB, 0xCD, 0xEF, 0x12, 0x3A, 0xBC, 0xDE, 0xF1, 0x23}).repeated(32));
    // Four components, untransformed: 48 bytes a row, (C, M) and (Y, K) packed for each pixel.
    Layout four = l;
    four.samples = 4;
    four.photometric = 5;
    const QByteArray cmyk = decodeBlock(
        colourBlock({0xABC - 2048, 0xDEF - 2048, 0x123 - 2048, 0x456 - 2048}, QByteArray(), 12), four);
    EXPECT_EQ(cmyk, vftest::bytesOf({0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56}).repeated(64));
    // One component: the clamps at 0 and 4095 (values from -2049 to 2048 after the level shift).
    Layout g;
    g.bits = 12;
    const QByteArray low = decodeBlock(grayBlock(-2047, 8, 12) /* -2047 + 2048.5 */, g);
    ASSERT_EQ(low.size(), 8 * 12);
    EXPECT_EQ(low.left(3), vftest::bytesOf({0x00, 0x10, 0x01}));
    const QByteArray high = decodeBlock(grayBlock(2047, 16, 12), g);
    EXPECT_EQ(high, QByteArray(96, '\xFF'));
    BitWriter w;
    w.flatBlock(-1500);
    const QByteArray under = soi() + dqt8(0, 16) + tablesPart() + sof(0xFFC0, 12, 8, 8, {{1, 0x11, 0}}) + sos(1) +
                             w.finish() + eoi();
    EXPECT_EQ(decodeBlock(under, g), QByteArray(96, '\0'));
}

TEST(TiffJpegDecode, TwoComponentsDecodeAndWriteNothing)
{
    Layout l;
    l.samples = 2;
    BitWriter w;
    w.flatBlock(10);
    w.flatBlock(20);
    const QByteArray block = soi() + dqt8(0, 8) + tablesPart() + sof(0xFFC0, 8, 8, 8, {{1, 0x11, 0}, {2, 0x11, 0}}) +
                             sos(2) + w.finish() + eoi();
    EXPECT_EQ(decodeBlock(block, l), QByteArray(8 * 16, '\0'));
}

// A 16 x 16 MCU of 4:2:0 data: four luma blocks of 0 and one Cb block whose first row holds
// a horizontal cosine, so every chroma column differs.
TEST(TiffJpegDecode, SubsampledChromaIsReplicatedOverTwoByTwo)
{
    const Huff ac = acTable();
    BitWriter w;
    for (int i = 0; i < 4; ++i)
        w.flatBlock(0);
    // Cb: DC 0, then coefficient 1 (zigzag 1 = natural (0, 1), a horizontal frequency) = 40.
    w.symbol(dcTable(), 0);
    w.symbol(ac, 0x06); // run 0, size 6
    w.put(40, 6);
    w.symbol(ac, 0x00);
    w.flatBlock(0); // Cr
    const QByteArray block = soi() + dqt8(0, 8) + tablesPart() +
                             sof(0xFFC0, 8, 16, 16, {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}}) + sos(3) +
                             w.finish() + eoi();
    Layout l;
    l.width = 16;
    l.rows = 16;
    l.samples = 3;
    l.photometric = 2; // untransformed: the second sample of each pixel is Cb as decoded
    const QByteArray out = decodeBlock(block, l);
    ASSERT_EQ(out.size(), 16 * 48);
    // The expected chroma row from the transform itself.
    int16_t coef[64] = {};
    coef[1] = 40;
    uint16_t q[64];
    std::fill(q, q + 64, uint16_t(8));
    float cb[64];
    TiffJpegCodec::InverseDct(coef, q, cb);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float v = cb[(y / 2) * 8 + x / 2] + 128.5f;
            ASSERT_EQ(uint8_t(out[48 * y + 3 * x + 1]), uint8_t(std::clamp(int(v), 0, 255))) << x << "," << y;
            ASSERT_EQ(uint8_t(out[48 * y + 3 * x]), 128);
        }
    EXPECT_NE(out[1], out[3 * 2 + 1]);
    EXPECT_EQ(out[1], out[3 * 1 + 1]);
}

TEST(TiffJpegDecode, SixteenBitQuantisationTablesTakeTheirWholeLength)
{
    // One DQT segment: table 0 of 16-bit entries (300), then table 1 of bytes (16).
    QByteArray payload;
    payload += char(0x10);
    for (int i = 0; i < 64; ++i)
        payload += be16(300);
    payload += char(0x01) + QByteArray(64, char(16));
    const QByteArray tables = soi() + segment(0xFFDB, payload) + tablesPart() + eoi();
    for (int tq : {0, 1}) {
        SCOPED_TRACE(tq);
        BitWriter w;
        w.flatBlock(2);
        const QByteArray block = soi() + sof(0xFFC0, 8, 8, 8, {{1, 0x11, tq}}) + sos(1) + w.finish() + eoi();
        // 2 x 300 / 8 = 75 and 2 x 16 / 8 = 4, each + 128.5.
        EXPECT_EQ(decodeBlock(block, Layout(), tables), QByteArray(64, char(tq == 0 ? 203 : 132)));
    }
}

TEST(TiffJpegDecode, TablesInABlockReplaceThoseOfTheTablesStreamForLaterBlocks)
{
    const QByteArray tables = soi() + dqt8(0, 8) + tablesPart() + eoi();
    BitWriter w;
    w.flatBlock(10);
    const QByteArray data = w.finish() + eoi();
    const QByteArray header = sof(0xFFC0, 8, 8, 8, {{1, 0x11, 0}}) + sos(1);
    const QByteArray first = soi() + header + data;
    const QByteArray second = soi() + dqt8(0, 24) + header + data;
    const QByteArray third = first;
    const auto sOwner = makeStream(first + second + third, Layout());
    vftest::CodecStream& s = *sOwner;
    TiffJpegCodec codec(s.tiff.get(), tables);
    const int64_t starts[] = {0, first.size(), first.size() + second.size()};
    const uint8_t values[] = {138, 158, 158};
    for (int b = 0; b < 3; ++b) {
        ASSERT_TRUE(s.tiff->Seek(starts[b]));
        EXPECT_EQ(decode(codec, 8), QByteArray(64, char(values[b]))) << b;
    }
}

// The byte source of the entropy data: variants of a flat gray block's data that must decode as
// their plain equivalents.
TEST(TiffJpegDecode, MarkersInsideTheEntropyData)
{
    BitWriter w;
    w.flatBlock(-8);
    w.flatBlock(5);
    const QByteArray plainData = w.finish();
    ASSERT_GE(plainData.size(), 2);
    const QByteArray head = soi() + dqt8(0, 8) + tablesPart() + sof(0xFFC0, 8, 8, 16, {{1, 0x11, 0}}) + sos(1);
    Layout l;
    l.width = 16;
    const auto run = [&](const QByteArray& data) { return decodeBlock(head + data + eoi(), l); };
    const QByteArray expected = run(plainData);
    ASSERT_EQ(expected.size(), 128);
    ASSERT_EQ(uint8_t(expected[0]), 120);
    ASSERT_EQ(uint8_t(expected[8]), 125);
    struct Case {
        const char* name;
        QByteArray variant;
        QByteArray equivalent;
    } cases[] = {
        {"restart markers yield nothing", vftest::bytesOf({0xFF, 0xD0}) + plainData.left(1) +
                                              vftest::bytesOf({0xFF, 0xD7}) + plainData.mid(1),
         plainData},
        {"EOI yields a zero byte", vftest::bytesOf({0xFF, 0xD9}) + plainData.mid(1), '\0' + plainData.mid(1)},
        {"another code yields 0xFF and is lost", vftest::bytesOf({0xFF, 0xC4}) + plainData.mid(1),
         vftest::bytesOf({0xFF, 0x00}) + plainData.mid(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.variant), run(c.equivalent));
    }
    EXPECT_NE(run(vftest::bytesOf({0xFF, 0xD9}) + plainData.mid(1)), expected);
}

// Five flat MCUs a row, three rows; DRI 3 resets the predictors after MCUs 3, 6, 9 and 12,
// counted across rows, with or without RST markers in the data.
TEST(TiffJpegDecode, RestartIntervalsCountAcrossMcuRows)
{
    const int across = 5, down = 3, interval = 3;
    Layout l;
    l.width = 8 * across;
    l.rows = 8 * down;
    for (bool markers : {true, false}) {
        SCOPED_TRACE(markers);
        QByteArray data;
        BitWriter w;
        int pred = 0;
        std::vector<uint8_t> expected;
        for (int m = 0; m < across * down; ++m) {
            const int value = (m * 7) % 50 - 20;
            w.flatBlock(value - pred);
            pred = value;
            expected.push_back(uint8_t(value + 128));
            if ((m + 1) % interval == 0) {
                data += w.finish();
                w = BitWriter();
                pred = 0;
                if (markers)
                    data += vftest::bytesOf({0xFF, 0xD0 + ((m + 1) / interval - 1) % 8});
            }
        }
        data += w.finish();
        const QByteArray block = soi() + dqt8(0, 8) + tablesPart() + segment(0xFFDD, be16(interval)) +
                                 sof(0xFFC0, 8, l.rows, l.width, {{1, 0x11, 0}}) + sos(1) + data + eoi();
        const QByteArray out = decodeBlock(block, l);
        ASSERT_EQ(out.size(), int(l.width * l.rows));
        for (int m = 0; m < across * down; ++m) {
            const int x = (m % across) * 8, y = (m / across) * 8;
            EXPECT_EQ(uint8_t(out[int(y * l.width + x)]), expected[size_t(m)]) << m;
        }
    }
}

TEST(TiffJpegDecode, CountsAndRowLengthZero)
{
    // A count of 0 decodes nothing: the stream holds no data at all.
    const auto sOwner = makeStream(soi() + dqt8(0, 8) + tablesPart() + sof(0xFFC0, 8, 8, 8, {{1, 0x11, 0}}) + sos(1),
                                       Layout());
    vftest::CodecStream& s = *sOwner;
    TiffJpegCodec codec(s.tiff.get());
    codec.Start();
    uint8_t row[8];
    EXPECT_EQ(codec.DecodeUInt8(row, 0), 0);
    EXPECT_EQ(codec.DecodeUInt8(row, 8), 0); // now it does, and the data is missing
    // A frame of width 0 gives rows of 0 bytes: nothing for any count.
    const auto zOwner = makeStream(soi() + dqt8(0, 8) + tablesPart() + sof(0xFFC0, 8, 8, 0, {{1, 0x11, 0}}) + sos(1), Layout());
    vftest::CodecStream& z = *zOwner;
    TiffJpegCodec none(z.tiff.get());
    none.Start();
    EXPECT_EQ(none.BytesPerRowValue(), 0u);
    EXPECT_EQ(none.DecodeUInt8(row, 8), 0);
}

TEST(TiffJpegDecode, AReadFailureInTheThirdMcuRowKeepsTheRowsBefore)
{
    Layout l;
    l.width = 16;
    l.rows = 24;
    BitWriter w;
    for (int m = 0; m < 4; ++m)
        w.flatBlock(m == 0 ? 10 : 5);
    const QByteArray twoRows = w.finish();
    // The data ends one byte into the third MCU row (the decoder looks 8 bits ahead, so the
    // second row's last code needs that byte).
    const QByteArray block = soi() + dqt8(0, 8) + tablesPart() + sof(0xFFC0, 8, 24, 16, {{1, 0x11, 0}}) + sos(1) +
                             twoRows + '\0';
    const auto sOwner = makeStream(block, l);
    vftest::CodecStream& s = *sOwner;
    TiffJpegCodec codec(s.tiff.get());
    codec.Start();
    QByteArray out(16 * 24, '\0');
    EXPECT_EQ(codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()), out.size()), 16 * 16);
    EXPECT_EQ(uint8_t(out[0]), 138);
    EXPECT_EQ(uint8_t(out[16 * 15 + 15]), 153);
}

TEST(TiffJpegDecode, BlocksTheDecoderCannotLayOutAreRefused)
{
    const QByteArray tables = dqt8(0, 8) + tablesPart();
    const auto withFrame = [&](int marker, const std::vector<Comp>& comps, int scan = -1) {
        return soi() + tables + sof(marker, 8, 8, 8, comps) + sos(scan < 0 ? int(comps.size()) : scan);
    };
    const Comp plain{1, 0x11, 0};
    struct Case {
        const char* name;
        QByteArray block;
        uint32_t samples;
    } cases[] = {
        {"progressive frame", withFrame(0xFFC2, {plain}), 1},
        {"lossless frame", withFrame(0xFFC3, {plain}), 1},
        {"arithmetic frame", withFrame(0xFFC9, {plain}), 1},
        {"five components", withFrame(0xFFC0, {plain, plain, plain, plain, plain}), 5},
        {"five scan components", withFrame(0xFFC0, {plain, plain, plain, plain}, 5) + QByteArray(8, '\0'), 4},
        {"sampling factor 0", withFrame(0xFFC0, {{1, 0x01, 0}}), 1},
        {"chroma larger than luma", withFrame(0xFFC0, {{1, 0x11, 0}, {2, 0x22, 0}, {3, 0x11, 0}}), 3},
        {"fourth component smaller", withFrame(0xFFC0, {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}}), 4},
        {"quantisation table never read", withFrame(0xFFC0, {{1, 0x11, 3}}), 1},
        {"precision 16", soi() + tables + sof(0xFFC0, 16, 8, 8, {plain}) + sos(1), 1},
        {"precision 1", soi() + tables + sof(0xFFC0, 1, 8, 8, {plain}) + sos(1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout l;
        l.samples = c.samples;
        const auto sOwner = makeStream(c.block + QByteArray(64, '\0'), l);
        vftest::CodecStream& s = *sOwner;
        TiffJpegCodec codec(s.tiff.get());
        try {
            codec.Start();
            ADD_FAILURE() << "started";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Damaged file!"));
        }
        // The byte order is the file's again.
        EXPECT_EQ(s.tiff->ByteOrder(), BaseReadWrite::LittleEndian);
    }
}

TEST(TiffJpegDecode, MissingAndOverfullHuffmanTablesRefuseTheBlock)
{
    BitWriter w;
    w.flatBlock(3);
    const QByteArray data = w.finish() + eoi();
    const QByteArray frame = sof(0xFFC0, 8, 8, 8, {{1, 0x11, 0}});
    Huff overfull;
    overfull.counts.assign(16, 0);
    overfull.counts[0] = 3;
    overfull.symbols = {0, 1, 2};
    struct Case {
        const char* name;
        QByteArray block;
    } cases[] = {
        {"no AC table", soi() + dqt8(0, 8) + dht(0x00, dcTable()) + frame + sos(1) + data},
        {"DC table id 1 never read", soi() + dqt8(0, 8) + tablesPart() + frame + sos(1, 0x10) + data},
        {"over-full DC table", soi() + dqt8(0, 8) + dht(0x00, overfull) + dht(0x10, acTable()) + frame + sos(1) + data},
        {"over-full AC table", soi() + dqt8(0, 8) + dht(0x00, dcTable()) + dht(0x10, overfull) + frame + sos(1) + data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeBlock(c.block, Layout()).size(), 0);
    }
}

// FillOrder 2 reverses the bits of the entropy data only; marker segments are read as stored.
TEST(TiffJpegDecode, FillOrderTwoAppliesToTheEntropyData)
{
    BitWriter w;
    w.flatBlock(-8);
    w.flatBlock(5);
    const QByteArray data = w.finish();
    const QByteArray head = soi() + dqt8(0, 8) + tablesPart() + sof(0xFFC0, 8, 8, 16, {{1, 0x11, 0}}) + sos(1);
    QByteArray reversed = data;
    TiffCodec::ReverseBitsInPlace(reinterpret_cast<uint8_t*>(reversed.data()), reversed.size());
    Layout l;
    l.width = 16;
    const auto owner = makeStream(head + reversed + eoi(), l);
    owner->tiff->FillOrder = 2;
    TiffJpegCodec codec(owner->tiff.get());
    const QByteArray out = decode(codec, 8);
    EXPECT_EQ(out, decodeBlock(head + data + eoi(), l));
    ASSERT_EQ(out.size(), 128);
    EXPECT_EQ(uint8_t(out[0]), 120);
    EXPECT_EQ(uint8_t(out[8]), 125);
}

TEST(TiffJpegDecode, TheStreamsByteOrderComesBack)
{
    for (bool big : {false, true}) {
        Layout l;
        l.bigEndian = big;
        const auto sOwner = makeStream(grayBlock(4, 8), l);
        vftest::CodecStream& s = *sOwner;
        const uint16_t order = s.tiff->ByteOrder();
        TiffJpegCodec codec(s.tiff.get(), soi() + dqt8(1, 2) + eoi());
        EXPECT_EQ(s.tiff->ByteOrder(), order);
        EXPECT_EQ(decode(codec, 8), QByteArray(64, char(132)));
        EXPECT_EQ(s.tiff->ByteOrder(), order);
    }
}

// ---- against djpeg and libtiff ----------------------------------------------------------------

// A picture with smooth parts, edges and fine texture, `channels` samples a pixel.
QByteArray testPicture(uint32_t width, uint32_t height, uint32_t channels)
{
    QByteArray out;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < channels; ++c) {
                uint32_t v = (x * (3 + c) + y * (5 - c)) & 0xFF;
                if ((x / 9 + y / 7 + c) % 3 == 0)
                    v = (x * y * 7 + c * 50) & 0xFF;
                out += char(v);
            }
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray pnm(uint32_t width, uint32_t height, uint32_t channels, const QByteArray& samples)
{
    return QByteArray(channels == 1 ? "P5\n" : "P6\n") + QByteArray::number(width) + ' ' +
           QByteArray::number(height) + "\n255\n" + samples;
}

// The samples of a binary PGM or PPM (maxval 255).
QByteArray pnmSamples(const QByteArray& file)
{
    int fields = 0, at = 2;
    while (fields < 3 && at < file.size()) {
        while (at < file.size() && std::isspace(uint8_t(file[at])))
            ++at;
        while (at < file.size() && !std::isspace(uint8_t(file[at])))
            ++at;
        ++fields;
    }
    return file.mid(at + 1);
}

int maxDifference(const QByteArray& a, const QByteArray& b)
{
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))));
    return worst;
}

// The largest difference between a plane's colour samples and libtiff's (RGB planes carry an
// opaque alpha after the three colours, which libtiff's samples do not); -1 when the sizes differ.
int planeDifference(const Zenfa::DataStorage::PixelPlane& plane, const vftest::TiffDecoded& theirs)
{
    const std::vector<uint32_t> ours = vftest::planeElements(plane);
    const size_t pixels = size_t(theirs.width) * theirs.height;
    const size_t channels = theirs.samplesPerPixel;
    if (pixels == 0 || ours.size() % pixels != 0 || ours.size() / pixels < channels)
        return -1;
    const size_t stride = ours.size() / pixels;
    int worst = 0;
    for (size_t px = 0; px < pixels; ++px)
        for (size_t k = 0; k < channels; ++k)
            worst = std::max(worst, std::abs(int(ours[px * stride + k]) - int(theirs.samples[px * channels + k])));
    return worst;
}

// cjpeg's streams stored whole as the strip of a Compression 7 directory without JPEGTables,
// against djpeg's float transform without fancy upsampling. Measured: gray at most 1 apart,
// colour at most 2 (the float transforms and djpeg's table-driven colour conversion round
// differently).
TEST(TiffJpegOracle, CjpegStreamsMatchDjpeg)
{
    QTemporaryDir dir;
    const uint32_t width = 37, height = 29;
    struct Case {
        const char* name;
        uint32_t channels;
        QStringList options;
    } cases[] = {
        {"gray", 1, {"-grayscale"}},
        {"4:4:4", 3, {"-sample", "1x1"}},
        {"4:2:0", 3, {"-sample", "2x2"}},
        {"4:2:0 optimised", 3, {"-optimize"}},
        {"restart every 3 MCUs", 3, {"-restart", "3B"}},
        {"gray, restart every row", 1, {"-grayscale", "-restart", "1"}},
        {"quality 100", 3, {"-quality", "100", "-sample", "1x1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath("in.pnm"), jpg = dir.filePath("out.jpg"), back = dir.filePath("back.pnm");
        writeFile(in, pnm(width, height, c.channels, testPicture(width, height, c.channels)));
        ASSERT_TRUE(vftest::runTool("/usr/bin/cjpeg", QStringList(c.options) << "-outfile" << jpg << in));
        ASSERT_TRUE(vftest::runTool("/usr/bin/djpeg", {"-dct", "float", "-nosmooth", "-pnm", "-outfile", back, jpg}));
        const QByteArray expected = pnmSamples(readFile(back));
        Layout l;
        l.width = width;
        l.rows = height;
        l.samples = c.channels;
        l.photometric = c.channels == 1 ? 1 : 6;
        const QByteArray ours = decodeBlock(readFile(jpg), l);
        ASSERT_EQ(ours.size(), int(width * height * c.channels));
        const int worst = maxDifference(ours, expected);
        EXPECT_LE(worst, c.channels == 1 ? 1 : 2);
        std::printf("%s: at most %d apart\n", c.name, worst);
    }
}

// One JPEG stream's segments by marker: the DQT payload and the DHT payloads.
struct Segments {
    QByteArray dqt;
    std::vector<QByteArray> dht;
    QByteArray entropy; // after SOS, up to EOI
};

Segments splitJpeg(const QByteArray& jpg)
{
    Segments out;
    int at = 2;
    while (at + 4 <= jpg.size()) {
        const int marker = (uint8_t(jpg[at]) << 8) | uint8_t(jpg[at + 1]);
        const int length = (uint8_t(jpg[at + 2]) << 8) | uint8_t(jpg[at + 3]);
        const QByteArray payload = jpg.mid(at + 4, length - 2);
        if (marker == 0xFFDB)
            out.dqt += payload;
        else if (marker == 0xFFC4)
            out.dht.push_back(payload);
        at += 2 + length;
        if (marker == 0xFFDA) {
            out.entropy = jpg.mid(at, jpg.size() - at - 2);
            break;
        }
    }
    return out;
}

// An old-style file: the 64 bytes of each quantisation table and the counts and symbols of each
// Huffman table at offsets, the strip the entropy data alone; 4:2:0 YCbCr from the directory.
TEST(TiffJpegOracle, OldStyleTablesAtOffsets)
{
    QTemporaryDir dir;
    const uint32_t width = 40, height = 24;
    const QString in = dir.filePath("in.ppm"), jpg = dir.filePath("out.jpg"), back = dir.filePath("back.ppm");
    writeFile(in, pnm(width, height, 3, testPicture(width, height, 3)));
    ASSERT_TRUE(vftest::runTool("/usr/bin/cjpeg", {"-sample", "2x2", "-outfile", jpg, in}));
    ASSERT_TRUE(vftest::runTool("/usr/bin/djpeg", {"-dct", "float", "-nosmooth", "-pnm", "-outfile", back, jpg}));
    const Segments seg = splitJpeg(readFile(jpg));
    // cjpeg writes tables 0 and 1 in one DQT or two, each 65 bytes; DHT DC 0, AC 0, DC 1, AC 1.
    ASSERT_EQ(seg.dqt.size(), 130);
    std::vector<QByteArray> dc, ac;
    for (const QByteArray& p : seg.dht) {
        int at = 0;
        while (at < p.size()) {
            int total = 0;
            for (int i = 1; i <= 16; ++i)
                total += uint8_t(p[at + i]);
            (uint8_t(p[at]) & 0x10 ? ac : dc).push_back(p.mid(at + 1, 16 + total));
            at += 17 + total;
        }
    }
    ASSERT_EQ(dc.size(), 2u);
    ASSERT_EQ(ac.size(), 2u);
    // Tables first, the strip after them; component k uses table k, so chroma table 1 serves
    // Cb, and Cr gets a copy of it as table 2.
    QByteArray file;
    std::vector<uint32_t> q, d, a;
    const QByteArray qTables[3] = {seg.dqt.mid(1, 64), seg.dqt.mid(66, 64), seg.dqt.mid(66, 64)};
    for (int k = 0; k < 3; ++k) {
        q.push_back(uint32_t(file.size()));
        file += qTables[k];
        d.push_back(uint32_t(file.size()));
        file += dc[size_t(std::min(k, 1))];
        a.push_back(uint32_t(file.size()));
        file += ac[size_t(std::min(k, 1))];
    }
    const int64_t strip = file.size();
    file += seg.entropy + vftest::bytesOf({0xFF, 0xD9});
    Layout l;
    l.width = width;
    l.rows = height;
    l.samples = 3;
    l.photometric = 6;
    l.subH = l.subV = 2;
    const auto owner = makeStream(file, l);
    TiffJpegCodec codec(owner->tiff.get(), q, d, a);
    ASSERT_TRUE(owner->tiff->Seek(strip));
    const QByteArray ours = decode(codec, height);
    ASSERT_EQ(ours.size(), int(width * height * 3));
    // Measured: at most 2 apart; the data carries no JFIF segment and is transformed as YCbCr.
    EXPECT_LE(maxDifference(ours, pnmSamples(readFile(back))), 2);

    // More than four entries in a list is refused before any data is read.
    std::vector<uint32_t> five(5, q[0]);
    TiffJpegCodec refused(owner->tiff.get(), five, d, a);
    ASSERT_TRUE(owner->tiff->Seek(strip));
    EXPECT_THROW(refused.Start(), FileFormatError);
}

QByteArray uncompressedTiff(uint32_t width, uint32_t height, uint32_t channels)
{
    vftest::TiffSpec spec;
    spec.width = width;
    spec.height = height;
    spec.samplesPerPixel = channels;
    spec.photometric = channels == 1 ? 1 : 2;
    spec.rowsPerStrip = height;
    spec.blocks = {testPicture(width, height, channels)};
    return vftest::makeTiff(spec);
}

// The JPEGTables value and the strips or tiles of a little-endian file's first directory.
struct StoredBlocks {
    QByteArray tables;
    std::vector<QByteArray> blocks;
    std::vector<uint32_t> offsets;
    uint32_t width = 0, rows = 0;
};

StoredBlocks storedBlocks(const QByteArray& file)
{
    const auto u16 = [&](int at) { return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8; };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    std::map<uint32_t, std::vector<uint32_t>> values;
    StoredBlocks out;
    const int ifd = int(u32(4));
    const int count = int(u16(ifd));
    for (int e = 0; e < count; ++e) {
        const int at = ifd + 2 + 12 * e;
        const uint32_t tag = u16(at), type = u16(at + 2), n = u32(at + 4);
        const int size = type == 3 ? 2 : type == 4 ? 4 : 1;
        const int data = n * size <= 4 ? at + 8 : int(u32(at + 8));
        if (tag == 347) {
            out.tables = file.mid(data, int(n));
            continue;
        }
        for (uint32_t k = 0; k < n && size > 1; ++k)
            values[tag].push_back(size == 2 ? u16(data + 2 * int(k)) : u32(data + 4 * int(k)));
    }
    const bool tiled = values.count(322);
    out.width = tiled ? values[322][0] : values[256][0];
    out.rows = tiled ? values[323][0] : values[278][0];
    const std::vector<uint32_t>& offsets = values[tiled ? 324 : 273];
    const std::vector<uint32_t>& counts = values[tiled ? 325 : 279];
    for (size_t k = 0; k < offsets.size(); ++k)
        out.blocks.push_back(file.mid(int(offsets[k]), int(counts[k])));
    out.offsets = offsets;
    return out;
}

// tiffcp's JPEG files, strips and tiles, YCbCr 2 x 2 and RGB. Each block, joined with JPEGTables
// into one stream, decoded by djpeg against our codec on the block; the whole file read by the
// format's own reader against libtiff's decode. Measured bounds: RGB and gray at most 1 apart
// from both. YCbCr at most 5 from djpeg inside the image and 19 in the padding of a 64 x 64 edge
// tile: libjpeg clamps luma and chroma before converting them, this decoder clamps the converted
// colour, which differs where the padding saturates. libjpeg under libtiff also interpolates
// subsampled chroma where this decoder (and djpeg -nosmooth) replicates it, so YCbCr files are
// held to djpeg only.
TEST(TiffJpegOracle, TiffcpFilesMatchDjpegAndLibtiff)
{
    QTemporaryDir dir;
    const uint32_t width = 70, height = 45;
    struct Case {
        const char* name;
        uint32_t channels;
        QStringList options;
        bool ycbcr;
        int djpegBound;
    } cases[] = {
        {"YCbCr strips", 3, {"-c", "jpeg", "-r", "16"}, true, 5},
        {"RGB strips", 3, {"-c", "jpeg:r", "-r", "8"}, false, 1},
        {"YCbCr 16 x 16 tiles", 3, {"-c", "jpeg", "-t", "-w", "16", "-l", "16"}, true, 5},
        {"YCbCr 64 x 64 tiles", 3, {"-c", "jpeg", "-t", "-w", "64", "-l", "64"}, true, 19},
        {"RGB 64 x 64 tiles", 3, {"-c", "jpeg:r", "-t", "-w", "64", "-l", "64"}, false, 1},
        {"RGB 16 x 16 tiles", 3, {"-c", "jpeg:r", "-t", "-w", "16", "-l", "16"}, false, 1},
        {"gray strips", 1, {"-c", "jpeg", "-r", "8"}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath("in.tif"), out = dir.filePath("out.tif");
        writeFile(in, uncompressedTiff(width, height, c.channels));
        ASSERT_TRUE(vftest::runTool("/usr/bin/tiffcp", QStringList(c.options) << in << out));
        const QByteArray file = readFile(out);

        const StoredBlocks stored = storedBlocks(file);
        ASSERT_FALSE(stored.tables.isEmpty());
        ASSERT_FALSE(stored.blocks.empty());
        Layout l;
        l.width = stored.width;
        l.rows = stored.rows;
        l.samples = c.channels;
        l.photometric = c.ycbcr ? 6 : c.channels == 1 ? 1 : 2;
        l.subH = l.subV = c.ycbcr ? 2 : 1;
        const auto owner = makeStream(file, l);
        TiffJpegCodec codec(owner->tiff.get(), stored.tables);
        int worstDjpeg = 0;
        for (size_t b = 0; b < stored.blocks.size(); ++b) {
            const QString joined = dir.filePath("joined.jpg"), back = dir.filePath("joined.pnm");
            writeFile(joined, stored.tables.left(stored.tables.size() - 2) + stored.blocks[b].mid(2));
            ASSERT_TRUE(vftest::runTool("/usr/bin/djpeg", {"-dct", "float", "-nosmooth", "-pnm", "-outfile", back, joined}));
            ASSERT_TRUE(owner->tiff->Seek(stored.offsets[b]));
            codec.Start();
            QByteArray ours(int(codec.BytesPerRowValue() * codec.RowsPerBlockValue()), '\0');
            ASSERT_EQ(codec.DecodeUInt8(reinterpret_cast<uint8_t*>(ours.data()), ours.size()), ours.size());
            worstDjpeg = std::max(worstDjpeg, maxDifference(ours, pnmSamples(readFile(back))));
        }
        EXPECT_LE(worstDjpeg, c.djpegBound);

        Zenfa::DataStorage::PixelPlane plane;
        ASSERT_EQ(vftest::readTiffPlane(file, plane), QString());
        const vftest::TiffDecoded expected = vftest::decodeWithLibtiff(file);
        ASSERT_TRUE(expected.ok);
        const int worstLibtiff = planeDifference(plane, expected);
        EXPECT_GE(worstLibtiff, 0);
        if (!c.ycbcr) {
            EXPECT_LE(worstLibtiff, 1);
        }
        std::printf("%s: djpeg %d, libtiff %d apart\n", c.name, worstDjpeg, worstLibtiff);
    }
}

// ---- the encoder ------------------------------------------------------------------------------

struct Encoded {
    QByteArray tables;
    QByteArray block;
};

struct EncodeLayout {
    uint32_t width = 8;
    uint32_t rows = 8;
    uint32_t samples = 1;
    uint16_t sub = 1;
    uint32_t quality = 75;
    bool cmyk = false;
};

// One strip of the given rows through the encoder.
Encoded encodeStrip(const EncodeLayout& e, const QByteArray& pixels)
{
    vftest::CodecStream s(QByteArray(), e.width, e.rows);
    s.tiff->SamplesPerPixel = e.samples;
    s.tiff->PhotometricInterpretation = e.samples == 1 ? 1 : e.cmyk ? 5 : 6;
    s.tiff->YCbCrSubSampling[0] = s.tiff->YCbCrSubSampling[1] = e.sub;
    s.tiff->ColorClass = e.cmyk ? 3 : e.samples == 1 ? 1 : 2;
    TiffJpegCodec codec(s.tiff.get(), e.quality);
    Encoded out;
    out.tables = TiffJpegCodec::MakeJpegTables(codec);
    codec.SetStripRows(e.rows);
    const int rowBytes = int(e.width * e.samples);
    for (uint32_t r = 0; r < e.rows; ++r)
        EXPECT_EQ(codec.EncodeUInt8(reinterpret_cast<const uint8_t*>(pixels.constData()) + r * rowBytes, rowBytes),
                  rowBytes);
    EXPECT_EQ(codec.Finish(), 0u);
    out.block = s.bytes;
    return out;
}

QByteArray joined(const Encoded& e)
{
    return e.tables.left(e.tables.size() - 2) + e.block.mid(2);
}

// The markers of a stream's segments up to SOS, in order.
std::vector<int> segmentMarkers(const QByteArray& jpg)
{
    std::vector<int> markers;
    int at = 0;
    while (at + 2 <= jpg.size()) {
        const int marker = (uint8_t(jpg[at]) << 8) | uint8_t(jpg[at + 1]);
        markers.push_back(marker);
        if (marker == 0xFFD8) {
            at += 2;
            continue;
        }
        if (marker == 0xFFD9 || marker == 0xFFDA || at + 4 > jpg.size())
            break;
        at += 2 + ((uint8_t(jpg[at + 2]) << 8) | uint8_t(jpg[at + 3]));
    }
    return markers;
}

TEST(TiffJpegEncode, QualityScalesTheAnnexKTables)
{
    const auto tablesFor = [](uint32_t quality) {
        vftest::CodecStream s(QByteArray(), 8, 8);
        s.tiff->SamplesPerPixel = 3;
        TiffJpegCodec codec(s.tiff.get(), quality);
        std::vector<uint16_t> out(codec.QuantTable(0), codec.QuantTable(0) + 64);
        out.insert(out.end(), codec.QuantTable(1), codec.QuantTable(1) + 64);
        return out;
    };
    const uint8_t* zz = TiffJpegCodec::ZigzagOfNatural();
    const std::vector<uint16_t> q50 = tablesFor(50);
    // Natural (0, 0), (0, 1), (7, 7) of Tables K.1 and K.2.
    EXPECT_EQ(q50[zz[0]], 16);
    EXPECT_EQ(q50[zz[1]], 11);
    EXPECT_EQ(q50[zz[63]], 99);
    EXPECT_EQ(q50[64 + zz[0]], 17);
    EXPECT_EQ(q50[64 + zz[8]], 18);
    // 49: S = 102.
    const std::vector<uint16_t> q49 = tablesFor(49);
    EXPECT_EQ(q49[zz[0]], (16 * 102 + 50) / 100);
    EXPECT_EQ(q49[zz[63]], (99 * 102 + 50) / 100);
    EXPECT_EQ(tablesFor(100), std::vector<uint16_t>(128, 1));
    EXPECT_EQ(tablesFor(150), tablesFor(100));
    EXPECT_EQ(tablesFor(1), std::vector<uint16_t>(128, 255));
    EXPECT_EQ(tablesFor(0), tablesFor(1));
}

// The DQT and DHT payloads equal those of cjpeg -baseline at the same quality (cjpeg writes the
// standard Huffman tables when it does not optimise).
TEST(TiffJpegEncode, TablesEqualCjpegs)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.ppm"), jpg = dir.filePath("out.jpg");
    writeFile(in, pnm(16, 16, 3, testPicture(16, 16, 3)));
    const auto payloads = [](const QByteArray& stream) {
        std::vector<QByteArray> out;
        int at = 2;
        while (at + 4 <= stream.size()) {
            const int marker = (uint8_t(stream[at]) << 8) | uint8_t(stream[at + 1]);
            if (marker == 0xFFD9 || marker == 0xFFDA)
                break;
            const int length = (uint8_t(stream[at + 2]) << 8) | uint8_t(stream[at + 3]);
            if (marker == 0xFFDB || marker == 0xFFC4)
                out.push_back(stream.mid(at, 2 + length));
            at += 2 + length;
        }
        return out;
    };
    for (uint32_t q : {1u, 25u, 49u, 50u, 75u, 100u}) {
        SCOPED_TRACE(q);
        ASSERT_TRUE(vftest::runTool("/usr/bin/cjpeg", {"-quality", QString::number(q), "-baseline", "-outfile", jpg, in}));
        EncodeLayout e;
        e.samples = 3;
        e.quality = q;
        const Encoded ours = encodeStrip(e, testPicture(8, 8, 3));
        EXPECT_EQ(payloads(ours.tables), payloads(readFile(jpg)));
    }
}

TEST(TiffJpegEncode, TheTablesStreamLayoutIsFixed)
{
    const std::vector<int> expected = {0xFFD8, 0xFFDB, 0xFFDB, 0xFFC4, 0xFFC4, 0xFFC4, 0xFFC4, 0xFFD9};
    for (uint32_t samples : {1u, 3u}) {
        EncodeLayout e;
        e.samples = samples;
        const Encoded ours = encodeStrip(e, QByteArray(64 * int(samples), '\x40'));
        EXPECT_EQ(segmentMarkers(ours.tables), expected);
        // DC 0, AC 0, DC 1, AC 1 with their lengths.
        const QByteArray t = ours.tables;
        const int dht = 2 + 2 * 69;
        EXPECT_EQ(t.mid(dht, 5), vftest::bytesOf({0xFF, 0xC4, 0x00, 31, 0x00}));
        EXPECT_EQ(t.mid(dht + 33, 5), vftest::bytesOf({0xFF, 0xC4, 0x00, 181, 0x10}));
        EXPECT_EQ(t.mid(dht + 33 + 183, 5), vftest::bytesOf({0xFF, 0xC4, 0x00, 31, 0x01}));
        EXPECT_EQ(t.mid(dht + 33 + 183 + 33, 5), vftest::bytesOf({0xFF, 0xC4, 0x00, 181, 0x11}));
    }
}

TEST(TiffJpegEncode, AFlatBlockIsADcAndOneEob)
{
    // 128 everywhere: DC difference 0 ("00"), EOB ("1010"), two fill bits: 0x2B.
    EncodeLayout e;
    const Encoded flat = encodeStrip(e, QByteArray(64, '\x80'));
    EXPECT_EQ(flat.block.right(3), vftest::bytesOf({0x2B, 0xFF, 0xD9}));
    // 200: DC 72 x 8 = 576 (a hair less in float) over quantiser 16 at quality 50, truncated:
    // 35, category 6 ("1110"), 100011, EOB, fill: 1110 1000 1110 1011.
    e.quality = 50;
    const Encoded bright = encodeStrip(e, QByteArray(64, char(200)));
    EXPECT_EQ(bright.block.right(4), vftest::bytesOf({0xE8, 0xEB, 0xFF, 0xD9}));
    // The header: SOI, SOF0 of 8 x 8, one component, SOS.
    EXPECT_EQ(segmentMarkers(bright.block), (std::vector<int>{0xFFD8, 0xFFC0, 0xFFDA}));
}

TEST(TiffJpegEncode, TooLargeBlocksAreRefusedBeforeTheirHeader)
{
    vftest::CodecStream s(QByteArray(), 8, 8);
    TiffJpegCodec codec(s.tiff.get(), 75);
    for (const auto& call : std::vector<std::function<void()>>{[&] { codec.SetStripRows(65536); },
                                                               [&] { codec.SetTileSize(65536, 16); },
                                                               [&] { codec.SetTileSize(16, 70000); }}) {
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Image is too large!"));
        }
        EXPECT_EQ(s.bytes.size(), 0);
    }
    codec.SetStripRows(65535);
    EXPECT_EQ(s.bytes.mid(7, 4), vftest::bytesOf({0xFF, 0xFF, 0x00, 0x08}));
}

// djpeg's decode of a joined stream, failing on any message on its error stream.
QByteArray djpegClean(const QByteArray& jpg, const QTemporaryDir& dir)
{
    const QString path = dir.filePath("enc.jpg"), back = dir.filePath("enc.pnm");
    writeFile(path, jpg);
    QProcess p;
    p.start("/usr/bin/djpeg", {"-dct", "float", "-nosmooth", "-pnm", "-outfile", back, path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardError(), QByteArray());
    return pnmSamples(readFile(back));
}

// Encoded strips of every layout: djpeg decodes them without a word, our decoder within a bound
// of djpeg, and ours near the input. Measured: ours and djpeg at most 2 apart; against the input
// at quality 100 at most 3 for gray and 6 for 4:4:4 on the textured picture, and for 2 x 2 the
// smooth picture's bound (chroma is a mean over 2 x 2 pixels).
TEST(TiffJpegEncode, EncodedStripsDecodeInDjpegAndHere)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        EncodeLayout e;
        int inputBound;
    } cases[] = {
        {"gray", {37, 21, 1, 1, 100, false}, 3},
        {"RGB 4:4:4", {37, 21, 3, 1, 100, false}, 6},
        // The last column and row share their chroma with the band's padding, which the encoder
        // does not fill: 25 there, 1 inside.
        {"RGB 2 x 2, odd sides", {37, 21, 3, 2, 100, false}, 25},
        {"RGB 2 x 2, partial last band", {40, 20, 3, 2, 100, false}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray pixels = testPicture(c.e.width, c.e.rows, c.e.samples);
        if (c.e.sub == 2) {
            pixels.clear();
            for (uint32_t y = 0; y < c.e.rows; ++y)
                for (uint32_t x = 0; x < c.e.width; ++x)
                    for (int k = 0; k < 3; ++k)
                        pixels += char(20 + x * 3 + y * 2 + k * 40);
        }
        const Encoded enc = encodeStrip(c.e, pixels);
        // SOF states the rows given.
        const int sof = enc.block.indexOf(QByteArray("\xFF\xC0", 2));
        ASSERT_GT(sof, 0);
        EXPECT_EQ((uint8_t(enc.block[sof + 5]) << 8) | uint8_t(enc.block[sof + 6]), int(c.e.rows));
        EXPECT_EQ(uint8_t(enc.block[sof + 11]), c.e.sub == 2 ? 0x22 : 0x11);
        const QByteArray theirs = djpegClean(joined(enc), dir);
        Layout l;
        l.width = c.e.width;
        l.rows = c.e.rows;
        l.samples = c.e.samples;
        l.photometric = c.e.samples == 1 ? 1 : 6;
        const QByteArray ours = decodeBlock(enc.block, l, enc.tables);
        ASSERT_EQ(ours.size(), pixels.size());
        const int apart = maxDifference(ours, theirs);
        const int fromInput = maxDifference(ours, pixels);
        EXPECT_LE(apart, 2);
        EXPECT_LE(fromInput, c.inputBound);
        std::printf("%s: djpeg %d, input %d\n", c.name, apart, fromInput);
        // Every 0xFF of the entropy data is followed by 0x00.
        const int data = enc.block.indexOf(QByteArray("\xFF\xDA", 2)) + 2 + 6 + 2 * int(c.e.samples);
        for (int i = data; i < enc.block.size() - 2; ++i) {
            if (uint8_t(enc.block[i]) == 0xFF) {
                ASSERT_EQ(uint8_t(enc.block[i + 1]), 0x00) << i;
            }
        }
    }
}

// Fingerprints of the encoder's blocks and of their decodes for every colour layout: the encoder's
// transform and entropy coding, the decoder's transform, upsampling, conversion and packing keep
// their bytes whatever road computes them.
uint64_t roundTripFingerprint(uint32_t samples, uint16_t sub, uint32_t quality, bool cmyk)
{
    EncodeLayout e;
    e.width = 61;
    e.rows = 45;
    e.samples = samples;
    e.sub = sub;
    e.quality = quality;
    e.cmyk = cmyk;
    const Encoded enc = encodeStrip(e, testPicture(e.width, e.rows, e.samples));
    Layout l;
    l.width = e.width;
    l.rows = e.rows;
    l.samples = samples;
    l.photometric = samples == 1 ? 1 : cmyk ? 5 : 6;
    const QByteArray decoded = decodeBlock(enc.block, l, enc.tables);
    const auto bytes = [](const QByteArray& a) { return std::vector<uint8_t>(a.begin(), a.end()); };
    return vftest::fingerprint(bytes(decoded), vftest::fingerprint(bytes(enc.block)));
}

TEST(TiffJpegCodec, EncodedAndDecodedBytesKeepTheirFingerprints)
{
    const struct {
        const char* name;
        uint32_t samples;
        uint16_t sub;
        uint32_t quality;
        bool cmyk;
        uint64_t expected;
    } cases[] = {
        {"gray 75", 1, 1, 75, false, 0x67f6a4b1843300a9ull},
        {"gray 100", 1, 1, 100, false, 0x92e717ab5f6b029dull},
        {"RGB 4:4:4 75", 3, 1, 75, false, 0x744cbf41a18a42e0ull},
        {"RGB 2 x 2 75", 3, 2, 75, false, 0xd45c8163647633cbull},
        {"RGB 2 x 2 20", 3, 2, 20, false, 0xa710bdcc687927d0ull},
        {"CMYK 75", 4, 1, 75, true, 0x569ef3bc74208a77ull},
        {"CMYK 2 x 2 90", 4, 2, 90, true, 0x6989f1e0ebb6b956ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundTripFingerprint(c.samples, c.sub, c.quality, c.cmyk), c.expected) << c.name;
}

TEST(TiffJpegDecode, EntropyBytesTakenAtOnceDecodeAsOneByOne)
{
    // With FillOrder 2 the decoder takes its entropy bytes one at a time; the same strips, their
    // entropy data bit-reversed, must decode alike, whatever 0xFF bytes, stuffed zeros and
    // restart markers fall into the bytes taken at once.
    const EncodeLayout layouts[] = {
        {61, 45, 1, 1, 100, false}, {61, 45, 3, 2, 100, false}, {45, 30, 4, 1, 95, true}};
    for (const EncodeLayout& e : layouts) {
        const Encoded enc = encodeStrip(e, testPicture(e.width, e.rows, e.samples));
        const int data = enc.block.indexOf(QByteArray("\xFF\xDA", 2)) + 2 + 6 + 2 * int(e.samples);
        ASSERT_GT(enc.block.count(QByteArray("\xFF\x00", 2)), 8);
        Layout l;
        l.width = e.width;
        l.rows = e.rows;
        l.samples = e.samples;
        l.photometric = e.samples == 1 ? 1 : e.cmyk ? 5 : 6;
        QByteArray reversed = enc.block;
        TiffCodec::ReverseBitsInPlace(reinterpret_cast<uint8_t*>(reversed.data()) + data,
                                      reversed.size() - data);
        const auto owner = makeStream(reversed, l);
        owner->tiff->FillOrder = 2;
        TiffJpegCodec codec(owner->tiff.get(), enc.tables);
        const QByteArray oneByOne = decode(codec, l.rows);
        ASSERT_EQ(oneByOne.size(), int(e.width * e.rows * e.samples));
        EXPECT_EQ(decodeBlock(enc.block, l, enc.tables), oneByOne) << e.samples;
    }
}

TEST(TiffJpegDecode, ABlockEndingAtTheFileEndWithoutEoiKeepsItsLastRow)
{
    // The symbol lookup reads 8 bits ahead, past the last code of the block: at the end of the
    // file that byte is missing, as when EOI follows.
    BitWriter w;
    w.flatBlock(4);
    const QByteArray flat = soi() + dqt8(0, 8) + tablesPart() + sof(0xFFC0, 8, 8, 8, {{1, 0x11, 0}}) +
                            sos(1) + w.finish() + eoi();
    struct Case {
        const char* name;
        QByteArray block;
        QByteArray tables;
        Layout l;
    };
    std::vector<Case> cases;
    cases.push_back({"one flat block", flat, QByteArray(), Layout()});
    const EncodeLayout layouts[] = {
        {37, 21, 1, 1, 75, false}, {40, 20, 3, 2, 75, false}, {24, 9, 3, 1, 90, false}};
    for (const EncodeLayout& e : layouts) {
        const Encoded enc = encodeStrip(e, testPicture(e.width, e.rows, e.samples));
        Layout l;
        l.width = e.width;
        l.rows = e.rows;
        l.samples = e.samples;
        l.photometric = e.samples == 1 ? 1 : 6;
        cases.push_back({"encoded strip", enc.block, enc.tables, l});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.block.endsWith(eoi()));
        const QByteArray whole = decodeBlock(c.block, c.l, c.tables);
        ASSERT_EQ(whole.size(), int(c.l.width * c.l.samples * c.l.rows));
        EXPECT_EQ(decodeBlock(c.block.chopped(2), c.l, c.tables), whole);
    }
    // Beyond the end, as beyond an EOI at the end, the data fails: the rows before it stay.
    Layout two;
    two.rows = 16;
    const QByteArray cut =
        flat.chopped(2).replace(flat.indexOf(sof(0xFFC0, 8, 8, 8, {{1, 0x11, 0}})) + 5, 2, be16(16));
    EXPECT_EQ(decodeBlock(cut, two).size(), 8 * 8);
}

TEST(TiffJpegEncode, CmykGetsTheAdobeSegmentAndKPassesUninverted)
{
    EncodeLayout e;
    e.width = 16;
    e.samples = 4;
    e.quality = 100;
    e.cmyk = true;
    QByteArray pixels;
    for (int i = 0; i < 16 * 8; ++i)
        pixels += vftest::bytesOf({30 + i % 7, 90, 160, 220 - i % 5});
    const Encoded enc = encodeStrip(e, pixels);
    EXPECT_EQ(enc.block.mid(0, 18), vftest::bytesOf({0xFF, 0xD8, 0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e', 0x00,
                                                   0x64, 0x00, 0x00, 0x00, 0x00, 0x02}));
    Layout l;
    l.width = 16;
    l.samples = 4;
    l.photometric = 5;
    const QByteArray ours = decodeBlock(enc.block, l, enc.tables);
    ASSERT_EQ(ours.size(), pixels.size());
    EXPECT_LE(maxDifference(ours, pixels), 3);
    QTemporaryDir dir;
    djpegClean(joined(enc), dir);
}

// A Compression 7 file of our strips and tables reads in libtiff as it reads here.
TEST(TiffJpegEncode, AFileOfEncodedStripsReadsInLibtiff)
{
    const uint32_t width = 35, height = 40, rowsPerStrip = 16;
    for (uint16_t sub : {uint16_t(1), uint16_t(2)}) {
        SCOPED_TRACE(sub);
        const QByteArray pixels = testPicture(width, height, 3);
        vftest::TiffDirectory d;
        d.image.width = width;
        d.image.height = height;
        d.image.samplesPerPixel = 3;
        d.image.photometric = 6;
        d.image.compression = 7;
        d.image.rowsPerStrip = rowsPerStrip;
        QByteArray tables;
        for (uint32_t y = 0; y < height; y += rowsPerStrip) {
            EncodeLayout e;
            e.width = width;
            e.rows = std::min(rowsPerStrip, height - y);
            e.samples = 3;
            e.sub = sub;
            e.quality = 90;
            const Encoded enc = encodeStrip(e, pixels.mid(int(y * width * 3), int(e.rows * width * 3)));
            d.image.blocks.push_back(enc.block);
            tables = enc.tables;
        }
        d.tags.push_back({347, 7, {}, tables});
        d.tags.push_back({530, 3, {sub, sub}, {}});
        const QByteArray file = vftest::makeTiffChain({d});
        const vftest::TiffDecoded theirs = vftest::decodeWithLibtiff(file);
        ASSERT_TRUE(theirs.ok);
        Zenfa::DataStorage::PixelPlane plane;
        ASSERT_EQ(vftest::readTiffPlane(file, plane), QString());
        const int worst = planeDifference(plane, theirs);
        // Measured: 2 apart for 4:4:4; for 2 x 2, libjpeg's interpolated chroma against our
        // replicated chroma, up to 60 on the fine texture.
        EXPECT_GE(worst, 0);
        EXPECT_LE(worst, sub == 1 ? 2 : 60);
        std::printf("subsampling %u: libtiff %d apart\n", sub, worst);
    }
}

// ImageMagick's CMYK JPEG TIFF: read by the format's reader as libtiff reads it (libjpeg's
// output, four components as stored). Measured: at most 1 apart.
TEST(TiffJpegOracle, ImageMagickCmykReadsAsLibtiffReadsIt)
{
    QTemporaryDir dir;
    const uint32_t width = 40, height = 24;
    const QString in = dir.filePath("in.ppm"), out = dir.filePath("cmyk.tif");
    writeFile(in, pnm(width, height, 3, testPicture(width, height, 3)));
    ASSERT_TRUE(vftest::runTool("/usr/bin/convert", {in, "-colorspace", "CMYK", "-compress", "jpeg", "-quality", "90",
                                                     "tiff:" + out}));
    const QByteArray file = readFile(out);
    const vftest::TiffDecoded theirs = vftest::decodeWithLibtiff(file);
    ASSERT_TRUE(theirs.ok);
    ASSERT_EQ(theirs.samplesPerPixel, 4u);
    ASSERT_EQ(theirs.photometric, 5u);
    Zenfa::DataStorage::PixelPlane plane;
    ASSERT_EQ(vftest::readTiffPlane(file, plane), QString());
    const int worst = planeDifference(plane, theirs);
    EXPECT_GE(worst, 0);
    EXPECT_LE(worst, 1);
    std::printf("CMYK: libtiff %d apart\n", worst);
}

} // namespace
