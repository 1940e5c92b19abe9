/*
 * Checks the vector mask reader and writer against records built by hand. A block is an 8-byte
 * header followed by 26-byte records, and knot coordinates are fixed-point fractions of the
 * document size, vertical before horizontal. The reading helper keeps the shapes, the layer
 * position and the end of the read; the writing helper turns shapes and a position back into
 * bytes. Both must use the same document size for a path to keep its knots.
 */
#include "formats/psd/PsdVectorMask.h"

#include "formats/psd/PsdFileStruct.h"

#include "tests/support/PsdBuilder.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::psdPut16;
using vftest::psdPut32;
using Zenfa::Document::Shape_Elements;
using Zenfa::Document::ShapesLayer;

namespace {

// One whole is 2^24, so 0.25 becomes 4194304, or 0x00400000. Halves round away from zero: half a
// step below zero gives -1.
int32_t fixed(double v)
{
    return int32_t(std::lround(v * 16777216.0));
}

// Three 16-bit words and 20 zero bytes make 26 bytes, as long as a knot record, so every record
// starts at a multiple of 26 after the header.
QByteArray lengthRecord(uint16_t selector, uint16_t count, uint16_t operation)
{
    QByteArray out;
    psdPut16(out, selector);
    psdPut16(out, count);
    psdPut16(out, operation);
    return out + QByteArray(20, '\0');
}

// A knot with its controls on its anchor (vertical, horizontal).
QByteArray knot(uint16_t selector, double v, double h)
{
    QByteArray out;
    psdPut16(out, selector);
    // Three points of two 4-byte numbers follow the selector: 2 + 3 x 8 = 26 bytes.
    for (int i = 0; i < 3; ++i) {
        psdPut32(out, uint32_t(fixed(v)));
        psdPut32(out, uint32_t(fixed(h)));
    }
    return out;
}

QByteArray block(const QByteArray& records)
{
    QByteArray out;
    // These two words are the 8 bytes that the offsets in the tests begin with.
    psdPut32(out, 3);
    psdPut32(out, 0);
    return out + records;
}

// Tests can preset the record before reading, to see whether the reader leaves it alone.
struct Read {
    ShapesLayer::sDataHolder holder;
    ImageInfoRecord record;
    int64_t end = 0;
};

void read(Read& r, const QByteArray& data, uint32_t width = 100, uint32_t height = 200)
{
    QByteArray bytes = data + "tail";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    // The size must be set before the read, since horizontal fractions scale with the width and
    // vertical ones with the height.
    psd.m_width = width;
    psd.m_height = height;
    ReadVectorMask(psd, r.holder, r.record, uint32_t(data.size()));
    r.end = psd.GetPos();
}

QByteArray write(const ShapesLayer::sDataHolder& holder, std::array<int32_t, 2> position,
                 uint32_t width = 100, uint32_t height = 200)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PsdFileStruct psd(&buffer, 1);
    psd.m_width = width;
    psd.m_height = height;
    const uint32_t n = WriteVectorMask(psd, holder, position);
    EXPECT_EQ(n, uint32_t(bytes.size()));
    // Blocks are padded to a multiple of four bytes, and the returned count includes the padding.
    EXPECT_EQ(n % 4, 0u);
    return bytes;
}

} // namespace

TEST(PsdVectorMask, SquareBecomesAPathAtTheLayersPosition)
{
    Read r;
    // On a 100 x 200 document, x 0.2 and 0.6 give 20 and 60, and y 0.1 and 0.3 give 20 and 60. The
    // top left corner goes into Position, so the path itself spans 0 to 40 both ways.
    const QByteArray data = block(lengthRecord(0, 4, 1) + knot(1, 0.1, 0.2) + knot(2, 0.1, 0.6) +
                                  knot(1, 0.3, 0.6) + knot(2, 0.3, 0.2));
    read(r, data);
    EXPECT_EQ(r.end, data.size());
    EXPECT_EQ(r.record.Position, (std::array<int32_t, 2>{20, 20}));
    ASSERT_EQ(r.holder.ShapeSet->Elements.size(), 1u);
    const Zenfa::DRect b = r.holder.ShapeSet->Elements[0]->Bounds();
    // Within the fixed point's step of the document's larger side.
    const double step = 200.0 / 16777216.0;
    EXPECT_NEAR(b.x1, 0, step);
    EXPECT_NEAR(b.y1, 0, step);
    EXPECT_NEAR(b.x2, 40, step);
    EXPECT_NEAR(b.y2, 40, step);
}

TEST(PsdVectorMask, ShortBlocksAndStrayRecordsChangeNothing)
{
    // No records at all, 25 bytes where a record needs 26, a knot without a length record before
    // it, and a length record announcing 60000 knots that do not follow.
    for (const QByteArray& data : {block({}), block(QByteArray(25, '\0')), block(knot(1, 0.5, 0.5)),
                                   block(lengthRecord(0, 60000, 0))}) {
        Read r;
        // Non-zero values, so that a reset to 0 would be noticed.
        r.record.Position = {7, 8};
        read(r, data);
        EXPECT_EQ(r.end, data.size());
        EXPECT_EQ(r.record.Position, (std::array<int32_t, 2>{7, 8}));
        EXPECT_TRUE(!r.holder.ShapeSet || r.holder.ShapeSet->Elements.empty());
    }
}

TEST(PsdVectorMask, OperationWords)
{
    struct Case {
        uint16_t word;
        int32_t mode;
        bool winding;
        uint16_t written;
    };
    // Words 0 and 1 share mode 0 and differ in the winding flag. 0xFFFF is read as mode 2, like 3,
    // and is therefore written back as 3.
    for (const Case& c : {Case{0, 0, false, 0}, Case{1, 0, true, 1}, Case{2, 1, false, 2},
                          Case{3, 2, false, 3}, Case{0xFFFF, 2, false, 3}}) {
        Read r;
        read(r, block(lengthRecord(3, 2, c.word) + knot(4, 0.1, 0.1) + knot(5, 0.5, 0.5)));
        ASSERT_EQ(r.holder.ShapeSet->Elements.size(), 1u) << c.word;
        const Shape_Elements& path = *r.holder.ShapeSet->Elements[0];
        EXPECT_EQ(path.CombineMode, c.mode) << c.word;
        EXPECT_EQ(bool(path.flags() & Shape_Elements::WindingFill), c.winding) << c.word;
        const QByteArray bytes = write(r.holder, r.record.Position);
        // The path's length record follows the two rule records.
        EXPECT_EQ(uint16_t(uint8_t(bytes[8 + 52 + 4]) << 8 | uint8_t(bytes[8 + 52 + 5])), c.written)
            << c.word;
    }
}

TEST(PsdVectorMask, WrittenRecordsAndFixedPoint)
{
    // One open two-knot subpath: 8 + 26 + 26 + 26 + 2 x 26 = 138 bytes, padded to 140.
    ShapesLayer::sDataHolder holder;
    Shape_Elements::ptr_t open(new Shape_Elements());
    // This x is half a step below zero, so it shows the rounding: the ffffffff expected below is
    // -1, where truncation would give 0.
    open->MoveTo(-0.5 / 16777216.0 * 100, 50);
    open->LineTo(25, 50);
    holder.ShapeSet->Elements = {open};
    QByteArray bytes = write(holder, {0, 0});
    ASSERT_EQ(bytes.size(), 140);
    EXPECT_EQ(bytes.mid(8 + 52, 2), QByteArray::fromHex("0003"));
    EXPECT_EQ(bytes.mid(8 + 52 + 2, 2), QByteArray::fromHex("0002")) << "two knots";
    // The first knot record starts after the two rule records and the length record, 3 x 26 = 78
    // bytes past the header.
    EXPECT_EQ(bytes.mid(8 + 78, 2), QByteArray::fromHex("0005"));
    // First knot: preceding control y (0.25 of 200), x (-0.5 / 2^24 of 100).
    EXPECT_EQ(bytes.mid(8 + 80, 4), QByteArray::fromHex("00400000"));
    EXPECT_EQ(bytes.mid(8 + 84, 4), QByteArray::fromHex("ffffffff"));
    EXPECT_EQ(bytes.right(2), QByteArray(2, '\0'));

    // Two subpaths, one closed, one open, each with its own records.
    Shape_Elements::ptr_t two(new Shape_Elements());
    two->MoveTo(10, 10);
    two->LineTo(30, 10);
    two->LineTo(30, 30);
    // Returning to the start closes the subpath, and the repeated point is not counted: four calls
    // give three knots.
    two->LineTo(10, 10);
    two->MoveTo(50, 50);
    two->LineTo(60, 70);
    holder.ShapeSet->Elements = {two};
    bytes = write(holder, {0, 0});
    // Closed: one record and three knots; open: one record and two knots.
    ASSERT_EQ(bytes.size(), 8 + 52 + 26 * 4 + 26 * 3 + 2);
    EXPECT_EQ(bytes.mid(60, 4), QByteArray::fromHex("00000003"));
    EXPECT_EQ(bytes.mid(60 + 26, 2), QByteArray::fromHex("0002"));
    EXPECT_EQ(bytes.mid(60 + 4 * 26, 4), QByteArray::fromHex("00030002"));
    EXPECT_EQ(bytes.mid(60 + 5 * 26, 2), QByteArray::fromHex("0005"));
}

TEST(PsdVectorMask, RandomClosedPathsKeepTheirKnots)
{
    // The fixed seed makes every run test the same paths.
    std::mt19937 random(5);
    const auto unit = [&] { return double(random() % 1000000) / 1000000.0; };
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const int n = 2 + int(random() % 6);
        QByteArray records = lengthRecord(0, uint16_t(n), 0);
        std::vector<std::array<double, 6>> knots;
        for (int k = 0; k < n; ++k) {
            std::array<double, 6> v;
            // Snapping to whole steps of 2^-24 lets fixed convert the value without rounding, so a
            // difference found later comes from reading or writing.
            for (double& x : v)
                x = std::round(unit() * 16777216.0) / 16777216.0;
            knots.push_back(v);
            QByteArray out;
            psdPut16(out, 2);
            for (double x : v)
                psdPut32(out, uint32_t(fixed(x)));
            records += out;
        }
        Read r;
        // Neither side is a power of two, so scaling to document units and back can round; the
        // comparison below therefore allows one step.
        read(r, block(records), 640, 480);
        const QByteArray bytes = write(r.holder, r.record.Position, 640, 480);
        // The knots again, after the two rule records and the length record.
        ASSERT_GE(bytes.size(), 86 + 26 * n);
        EXPECT_EQ(bytes.mid(60, 2), QByteArray::fromHex("0000")) << "closed";
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < 6; ++i) {
                const int at = 86 + 26 * k + 2 + 4 * i;
                // The bytes are joined as unsigned, because a high byte of 0x80 or more shifted by
                // 24 does not fit an int; the outer cast brings the sign back.
                const int32_t v =
                    int32_t(uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                            uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]));
                EXPECT_LE(std::abs(v - fixed(knots[size_t(k)][size_t(i)])), 1) << k << " " << i;
            }
    }
}
