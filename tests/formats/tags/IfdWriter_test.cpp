// The IFD writer: directories of the metadata tree as TIFF directories, checked byte by byte in
// both byte orders, read back by the tag engine's reader and by exiftool.

#include "formats/DataTree.h"
#include "formats/tags/TagDictionary.h"
#include "formats/tags/TagsFileStruct.h"
#include "support/ChildProcess.h"
#include "support/JpegFixtures.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace Zenfa::Document::FileFormat;

namespace {

constexpr uint16_t II = BaseReadWrite::LittleEndian;
constexpr uint16_t MM = BaseReadWrite::BigEndian;

// Bytes in a chosen order, for the expected side of the tables.
class Bytes {
public:
    explicit Bytes(uint16_t order) : m_little(order == II) {}
    Bytes& u8(uint8_t v)
    {
        m_bytes.append(char(v));
        return *this;
    }
    // Little-endian order writes the low byte first: u16(42) gives 2A 00 for II and 00 2A for MM.
    // u32 is built from two u16 halves in the same way, so 70000 becomes 70 11 01 00 or 00 01 11
    // 70.
    Bytes& u16(uint16_t v) { return m_little ? u8(v & 0xFF).u8(v >> 8) : u8(v >> 8).u8(v & 0xFF); }
    Bytes& u32(uint32_t v) { return m_little ? u16(v & 0xFFFF).u16(v >> 16) : u16(v >> 16).u16(v & 0xFFFF); }
    Bytes& raw(const QByteArray& b)
    {
        m_bytes.append(b);
        return *this;
    }
    // Writes the first eight of an entry's twelve bytes; the caller adds the four of the value
    // field, either an offset or a left-aligned value.
    Bytes& entry(uint16_t tag, uint16_t type, uint32_t count) { return u16(tag).u16(type).u32(count); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    bool m_little;
    QByteArray m_bytes;
};

uint32_t u32At(const QByteArray& b, int at, uint16_t order)
{
    // The caller must leave four bytes from at on. Each byte goes through uint8_t and uint32_t
    // before the shift, so that neither a signed char nor a shift into the sign bit of an int can
    // spoil the result.
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
    return order == II ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                       : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint16_t u16At(const QByteArray& b, int at, uint16_t order)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
    return order == II ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
}

QByteArray tiffHeader(uint16_t order)
{
    // Byte-order mark, the TIFF number 42, and 8 as the offset of the first directory, which
    // therefore has to follow this header at once. Returning by value copies the bytes before the
    // temporary builder goes.
    return Bytes(order).u16(order).u16(42).u32(8).bytes();
}

// What one call of the writer gave back. offsets holds the positions of fields that contain an
// offset, next the position of the directory's four-byte next field. As -1 is no count or
// position, a value the writer left alone shows. dataOffsets and byteCounts stay 0 when the plain
// WriteIFD ran.
struct Written {
    int count = -1;
    QByteArray bytes;
    std::vector<int32_t> offsets;
    int32_t next = -1;
    int32_t dataOffsets = 0;
    int32_t byteCounts = 0;
};

// The directory written after a TIFF header (or after prefix), as WriteIFD or WriteTiffIFD.
Written write(const ContainerNodePtr& dir, uint16_t order, bool tiff = false,
              const QByteArray* prefix = nullptr)
{
    Written w;
    w.bytes = prefix ? *prefix : tiffHeader(order);
    QBuffer buffer(&w.bytes);
    buffer.open(QIODevice::ReadWrite);
    // QBuffer opens at position 0, so without the seek the directory would overwrite the header.
    // The positions the writer reports count from the start of the block, not of the directory:
    // with just a header in front, the directory starts at 8.
    buffer.seek(buffer.size());
    TagsFileStruct stream(&buffer, order);
    w.count = tiff ? TagsFileStruct::WriteTiffIFD(dir, stream, w.offsets, w.next, w.dataOffsets, w.byteCounts)
                   : TagsFileStruct::WriteIFD(dir, stream, w.offsets, w.next);
    return w;
}

// Adds data and children in the order given, which matters: WriteIFD keeps that order in its
// entries, and the tests work out byte positions from it.
ContainerNodePtr dir(const char* name, std::vector<DataNodePtr> data = {},
                     std::vector<ContainerNodePtr> children = {})
{
    auto c = std::make_shared<ContainerNode>(QByteArray(name));
    for (const DataNodePtr& d : data)
        c->AddData(d);
    for (const ContainerNodePtr& k : children)
        c->AddContainer(k);
    return c;
}

DataNodePtr node(const char* name, const QVariant& value)
{
    return MakeDataNode(name, value);
}

DataNodePtr node(const char* name, std::initializer_list<QVariant> values)
{
    auto n = std::make_shared<DataNode>(QByteArray(name));
    for (const QVariant& v : values)
        n->AddValue(v);
    return n;
}

// Reads a block written as header + IFD0 (+ the chain) back with the tag engine's reader.
ContainerNodePtr readBack(const QByteArray& bytes)
{
    auto root = std::make_shared<ContainerNode>(QByteArray("/"));
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // The order is given as 0, neither II nor MM, so the reader has to take it from the header.
    // The tests then find IFD0 and IFD1 below /TMP, but EXIF and GPS directly below the root.
    TagsFileStruct stream(&buffer, 0);
    EXPECT_TRUE(stream.ReadIFDs(root));
    return root;
}

class IfdWriterTest : public ::testing::TestWithParam<uint16_t> {
protected:
    static void SetUpTestSuite() { TiffTags::InitTagTables(); }
};

// Every TEST_P runs twice, and its name ends in /II or /MM, so a failure shows its byte order.
INSTANTIATE_TEST_SUITE_P(ByteOrders, IfdWriterTest, ::testing::Values(II, MM),
                         [](const auto& info) { return info.param == II ? "II" : "MM"; });

TEST_P(IfdWriterTest, ResolutionDirectoryIsFiftyFourBytesAndSixteenOfValues)
{
    const uint16_t o = GetParam();
    const Written w = write(dir("IFD0", {node("Orientation", 1), node("XResolution", 72.0),
                                         node("YResolution", 72.0), node("ResolutionUnit", 2)}),
                            o);
    EXPECT_EQ(w.count, 4);
    // The four entries start at 10 and the value area at 8 + 2 + 48 + 4 = 62, so the two rationals
    // lie at 62 and 70. A SHORT fills the first two bytes of its field in both orders, hence
    // u16(1) and u16(0) rather than one u32.
    const QByteArray expected = Bytes(o)
                                    .raw(tiffHeader(o))
                                    .u16(4)
                                    .entry(274, 3, 1)
                                    .u16(1)
                                    .u16(0)
                                    .entry(282, 5, 1)
                                    .u32(62)
                                    .entry(283, 5, 1)
                                    .u32(70)
                                    .entry(296, 3, 1)
                                    .u16(2)
                                    .u16(0)
                                    .u32(0)
                                    .u32(72)
                                    .u32(1)
                                    .u32(72)
                                    .u32(1)
                                    .bytes();
    EXPECT_EQ(w.bytes.toHex(), expected.toHex());
    EXPECT_EQ(w.bytes.size(), 8 + 54 + 16);
    // The next field follows the entries: 8 + 2 + 48 = 58. The value field of entry i is at 10 +
    // 12 * i + 8, which gives 30 and 42 for the two resolutions; the SHORT fields hold values, not
    // offsets, and are not reported.
    EXPECT_EQ(w.next, 58);
    EXPECT_EQ(w.offsets, (std::vector<int32_t>{30, 42}));
}

TEST(IfdWriterRational, ApproximatesWithinAMillionthWithoutZeroDenominators)
{
    struct Case {
        double x;
        int32_t n, d;
    };
    // The search stops at the first fraction that is close enough: 13907/270 is 51.507407, off by
    // less than a millionth of 51.5074, so the exact 257537/5000 is not reached. NaN gives 0/1,
    // and values past the range are cut to 2147483647 on both sides, so -1e12 does not become
    // -2147483648.
    const Case cases[] = {
        {0.75, 3, 4},
        {2.8, 14, 5},
        {0.008, 1, 125},
        {72.0, 72, 1},
        {0.1234, 617, 5000},
        {51.5074, 13907, 270},
        {-0.75, -3, 4},
        {0.0, 0, 1},
        {std::nan(""), 0, 1},
        {2147483648.0, 2147483647, 1},
        {-1e12, -2147483647, 1},
        {std::numeric_limits<double>::infinity(), 2147483647, 1},
        {2147483647.0, 2147483647, 1},
        // Residues too small for a 32-bit denominator stop at the last fraction that fits.
        {1e-12, 0, 1},
    };
    for (const Case& c : cases) {
        const Rational r = DoubleToRational(c.x);
        EXPECT_EQ(r.numerator, c.n) << c.x;
        EXPECT_EQ(r.denominator, c.d) << c.x;
    }
    // Values across the range: a positive denominator, the value's sign, and within a millionth
    // unless the next step would have left 32 bits: the step multiplies numerator and denominator
    // by about 1/residue, so a residue above max(|n|, d) / 2^31 would have been refined.
    std::mt19937 random(7);
    // The magnitudes run from 1e-9 to about 1.995e9, just below 2^31, so the cut at the end of the
    // range plays no part in the loop.
    std::uniform_real_distribution<double> exponent(-9.0, 9.3);
    for (int i = 0; i < 20000; ++i) {
        const double x = (i % 2 ? -1 : 1) * std::pow(10.0, exponent(random));
        const Rational r = DoubleToRational(x);
        ASSERT_GT(r.denominator, 0) << x;
        EXPECT_TRUE(r.numerator == 0 || (r.numerator < 0) == (x < 0)) << x;
        if (std::fabs(x) < 2e9) {
            const double residue = std::fabs(x - double(r.numerator) / r.denominator);
            // The larger of two bounds applies: a millionth of x with a little slack for rounding,
            // or the point where a further step no longer fits in 32 bits. The table's 0/1 for
            // 1e-12 shows the second: its residue of 1e-12 is far above 1e-18, but below 1.01 /
            // 2^31, about 4.7e-10.
            EXPECT_LE(residue,
                      std::max(std::fabs(x) * 1.0000001e-6,
                               1.01 * std::max(std::abs(double(r.numerator)), double(r.denominator)) /
                                   2147483648.0))
                << x << " " << r.numerator << "/" << r.denominator;
        }
    }
}

// One entry per case: the entry as written and the value-area bytes it brought.
struct EntryCase {
    const char* label;
    const char* directory;
    DataNodePtr data;
    uint16_t tag, type;
    uint32_t count;
    QByteArray field;  // the four bytes when the value is kept there, else empty
    QByteArray values; // the value area when the value is stored there (big-endian)
};

TEST(IfdWriterEntries, EachTypeIsConvertedStoredAndCountedAsItsRowSays)
{
    // The plain TESTs have no fixture and can be run alone through a filter, so each that writes
    // by tag name fills the tables itself.
    TiffTags::InitTagTables();
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QByteArray z4(4, '\0');
    // Up to four bytes stay in the field, more go to the value area: ab and its zero make 3,
    // Gimp12 and its zero 7. Numbers are fitted to the row's type: 70000 is 0x11170 and keeps its
    // low 16 bits, 0x1170; -0.75 is -3/4 as a signed rational, while -5 becomes 0/1 in an unsigned
    // one. 26.64 is 666/25, in hex 29a and 19.
    const EntryCase cases[] = {
        {"text gets its zero",
         "IFD0",
         node("Software", QString("Gimp12")),
         305,
         2,
         7,
         {},
         QByteArray("Gimp12\0", 7)},
        {"short text in the field",
         "IFD0",
         node("Software", QString("ab")),
         305,
         2,
         3,
         QByteArray("ab\0\0", 4),
         {}},
        {"text ending in zero keeps its count",
         "IFD0",
         node("Artist", QByteArray("abc\0", 4)),
         315,
         2,
         4,
         QByteArray("abc\0", 4),
         {}},
        {"empty text is one zero", "IFD0", node("Artist", QString("")), 315, 2, 1, z4, {}},
        {"date-time",
         "IFD0",
         node("DateTime", when),
         306,
         2,
         20,
         {},
         QByteArray("2024:05:06 07:08:09\0", 20)},
        {"invalid date-time", "IFD0", node("DateTime", QDateTime()), 306, 2, 20, {}, QByteArray(20, '\0')},
        {"undefined in the field",
         "EXIF",
         node("ExifVersion", QByteArray("0230")),
         36864,
         7,
         4,
         QByteArray("0230"),
         {}},
        {"short or long is long",
         "EXIF",
         node("PixelXDimension", 4000),
         40962,
         4,
         1,
         QByteArray::fromHex("00000fa0"),
         {}},
        {"two shorts in the field",
         "IFD0",
         node("YCbCrSubSampling", {2, 1}),
         530,
         3,
         2,
         QByteArray::fromHex("00020001"),
         {}},
        {"three shorts in the value area",
         "IFD0",
         node("BitsPerSample", {8, 8, 70000}),
         258,
         3,
         3,
         {},
         QByteArray::fromHex("000800081170")},
        {"no values keep the row's count",
         "IFD0",
         std::make_shared<DataNode>("WhitePoint"),
         318,
         5,
         2,
         {},
         QByteArray::fromHex("00000000000000010000000000000001")},
        {"negative srational keeps its sign",
         "EXIF",
         node("ExposureBiasValue", -0.75),
         37380,
         10,
         1,
         {},
         QByteArray::fromHex("fffffffd00000004")},
        {"negative rational is zero",
         "IFD0",
         node("XResolution", -5.0),
         282,
         5,
         1,
         {},
         QByteArray::fromHex("0000000000000001")},
        {"nan rational is zero",
         "EXIF",
         node("ExposureTime", std::nan("")),
         33434,
         5,
         1,
         {},
         QByteArray::fromHex("0000000000000001")},
        {"empty bytes", "IFD0", node("JPEGTables", QByteArray()), 347, 7, 0, z4, {}},
        {"gps version",
         "GPS",
         node("GPSVersionID", QString("2.2.0.0")),
         0,
         1,
         4,
         QByteArray::fromHex("02020000"),
         {}},
        {"gps version missing positions",
         "GPS",
         node("GPSVersionID", QString("2.3")),
         0,
         1,
         4,
         QByteArray::fromHex("02030000"),
         {}},
        {"gps rationals",
         "GPS",
         node("GPSLatitude", {51.0, 30.0, 26.64}),
         2,
         5,
         3,
         {},
         QByteArray::fromHex("00000033000000010000001e000000010000029a00000019")},
        {"interoperability text",
         "Interoperability",
         node("InteroperabilityIndex", QString("R98")),
         1,
         2,
         4,
         QByteArray("R98\0", 4),
         {}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Written w = write(dir(c.directory, {c.data}), MM);
        ASSERT_EQ(w.count, 1);
        EXPECT_EQ(u16At(w.bytes, 8, MM), 1);
        EXPECT_EQ(u16At(w.bytes, 10, MM), c.tag);
        EXPECT_EQ(u16At(w.bytes, 12, MM), c.type);
        EXPECT_EQ(u32At(w.bytes, 14, MM), c.count);
        const int valueArea = 8 + 2 + 12 + 4;
        // A row fills either field or values. With empty values the block has to end after the
        // next field, at 26, and no position may be reported; otherwise the field at 18 holds the
        // offset 26 and is the one position reported.
        if (c.values.isEmpty()) {
            EXPECT_EQ(w.bytes.mid(18, 4).toHex(), c.field.toHex());
            EXPECT_EQ(w.bytes.size(), valueArea);
            EXPECT_TRUE(w.offsets.empty());
        } else {
            EXPECT_EQ(u32At(w.bytes, 18, MM), uint32_t(valueArea));
            EXPECT_EQ(w.bytes.mid(valueArea).toHex(), c.values.toHex());
            EXPECT_EQ(w.offsets, (std::vector<int32_t>{18}));
        }
    }
}

TEST(IfdWriterEntries, ValuesFollowEachOtherWithoutPadding)
{
    TiffTags::InitTagTables();
    const Written w = write(dir("IFD0", {node("Make", QString("Canon")), node("XResolution", 300.0)}), II);
    ASSERT_EQ(w.count, 2);
    const int area = 8 + 2 + 24 + 4;
    // Two entries put the value area at 38. Canon and its zero take 38 to 43, and the rational
    // starts straight after them at 44; its first four bytes are the numerator 300.
    EXPECT_EQ(u32At(w.bytes, 18, II), uint32_t(area));
    EXPECT_EQ(u32At(w.bytes, 30, II), uint32_t(area + 6)); // odd: "Canon" and its zero
    EXPECT_EQ(w.bytes.mid(area, 6), QByteArray("Canon\0", 6));
    EXPECT_EQ(u32At(w.bytes, area + 6, II), 300u);
}

TEST(IfdWriterDirectories, UnknownNamesAndEmptyDirectoriesWriteNothing)
{
    TiffTags::InitTagTables();
    // Four ways to end up with no entry: a name that is not written, no data at all, the offset
    // and length nodes without the JPEG bytes themselves, and children that write nothing. ZENFA
    // holds a node that would be written in IFD0, so it is the container's own name that rules it
    // out.
    for (const ContainerNodePtr& d :
         {dir("IFD0", {node("MakerNote", QByteArray("xyz"))}), dir("IFD0"),
          dir("IFD0", {node("JPEGInterchangeFormat", 100u), node("JPEGInterchangeFormatLength", 5u)}),
          dir("IFD0", {}, {dir("GPS"), dir("ZENFA", {node("Orientation", 1)})})}) {
        QByteArray prefix("prefix");
        Written w;
        // Marks set beforehand, which write() has no way to do: with nothing to write, WriteIFD
        // must return 0 and leave the list, next and the stream as they were, so a caller can go
        // on from the same values.
        w.offsets = {5};
        w.next = 77;
        w.bytes = prefix;
        QBuffer buffer(&w.bytes);
        buffer.open(QIODevice::ReadWrite);
        buffer.seek(buffer.size());
        TagsFileStruct stream(&buffer, II);
        EXPECT_EQ(TagsFileStruct::WriteIFD(d, stream, w.offsets, w.next), 0);
        EXPECT_EQ(w.bytes, prefix);
        EXPECT_EQ(w.offsets, (std::vector<int32_t>{5}));
        EXPECT_EQ(w.next, 77);
    }
}

TEST_P(IfdWriterTest, ThumbnailPairPointsAtTheJpegBytesAfterTheOtherValues)
{
    const uint16_t o = GetParam();
    QByteArray jpeg(5000, '\0');
    for (int i = 0; i < jpeg.size(); ++i)
        jpeg[i] = char(i * 7);
    const Written w = write(dir("IFD1", {node("Compression", 6), node("JPEGInterchangeFormatArray", jpeg),
                                         node("XResolution", 72.0)}),
                            o);
    // Three nodes make four entries: JPEGInterchangeFormatArray turns into 513 for the offset and
    // 514 for the length.
    ASSERT_EQ(w.count, 4);
    EXPECT_EQ(u16At(w.bytes, 10, o), 259);
    EXPECT_EQ(u16At(w.bytes, 22, o), 513);
    EXPECT_EQ(u16At(w.bytes, 34, o), 514);
    EXPECT_EQ(u16At(w.bytes, 46, o), 282);
    EXPECT_EQ(u32At(w.bytes, 42, o), 5000u);
    const uint32_t at = u32At(w.bytes, 30, o);
    // Values are stored in the order of the entries, so the JPEG bytes start the value area at 62
    // and the rational lies behind them at 5062. Field 42 holds a length, which does not depend on
    // the block's layout, so only 30 and 54 are reported.
    EXPECT_EQ(at, uint32_t(8 + 2 + 48 + 4));
    EXPECT_EQ(w.bytes.mid(int(at), 5000), jpeg);
    EXPECT_EQ(u32At(w.bytes, 54, o), at + 5000); // the rational follows the JPEG bytes
    EXPECT_EQ(w.offsets, (std::vector<int32_t>{30, 54}));
}

TEST_P(IfdWriterTest, SubDirectoriesAreRelocatedToTheirAbsolutePositions)
{
    const uint16_t o = GetParam();
    const ContainerNodePtr interop =
        dir("Interoperability", {node("InteroperabilityIndex", QString("R98")),
                                 node("RelatedImageFileFormat", QString("JPEG file"))});
    const ContainerNodePtr exif = dir("EXIF", {node("ExposureTime", 0.008), node("FNumber", 2.8)}, {interop});
    // ZENFA and the empty MakerNote stand around EXIF among the children and must bring no entry
    // of their own, which leaves Make, XResolution and the EXIF pointer.
    const ContainerNodePtr ifd0 = dir("IFD0", {node("Make", QString("Canon")), node("XResolution", 300.0)},
                                      {dir("ZENFA", {node("Orientation", 1)}), exif, dir("MakerNote")});
    const Written w = write(ifd0, o);
    ASSERT_EQ(w.count, 3);
    // IFD0: Make, XResolution, EXIF pointer; values "Canon\0" (6) and 300/1 (8); then EXIF.
    const uint32_t exifAt = 8 + 2 + 36 + 4 + 6 + 8;
    EXPECT_EQ(u16At(w.bytes, 34, o), 34665);
    EXPECT_EQ(u32At(w.bytes, 42, o), exifAt);
    ASSERT_EQ(u16At(w.bytes, int(exifAt), o), 3);
    const int exifEntries = int(exifAt) + 2;
    EXPECT_EQ(u16At(w.bytes, exifEntries + 24, o), 40965);
    const uint32_t interopAt = u32At(w.bytes, exifEntries + 24 + 8, o);
    // EXIF's own values: two rationals, then the Interoperability block.
    EXPECT_EQ(interopAt, exifAt + 2 + 36 + 4 + 16);
    EXPECT_EQ(u16At(w.bytes, int(interopAt), o), 2);
    // The sums come to 64 for EXIF and 122 for Interoperability. R98 and its zero fit in the first
    // entry's field, so the text of the second entry is alone in that value area, with its offset
    // in the field at 122 + 2 + 12 + 8 = 144.
    const uint32_t textAt = u32At(w.bytes, int(interopAt) + 2 + 12 + 8, o);
    EXPECT_EQ(w.bytes.mid(int(textAt), 10), QByteArray("JPEG file\0", 10));

    // Every reported position holds an offset into the block, and every offset is reported.
    const std::set<int32_t> reported(w.offsets.begin(), w.offsets.end());
    const std::set<int32_t> expected{18,
                                     30,
                                     42,
                                     int32_t(exifEntries) + 8,
                                     int32_t(exifEntries) + 20,
                                     int32_t(exifEntries) + 32,
                                     int32_t(interopAt) + 2 + 12 + 8};
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(w.offsets.size(), expected.size());

    const ContainerNodePtr root = readBack(w.bytes);
    // A path that is not there gives an empty container here rather than a null pointer, so
    // IsEmpty shows that ZENFA was not written.
    EXPECT_EQ(root->GetContainerByPath("/TMP/IFD0/ZENFA")->IsEmpty(), true);
    EXPECT_EQ(root->GetContainerByPath("/TMP/IFD0")->GetData("Make")->GetString(0), "Canon");
    EXPECT_DOUBLE_EQ(root->GetContainerByPath("/EXIF")->GetData("FNumber")->GetValue(0).toDouble(), 2.8);
    EXPECT_EQ(
        root->GetContainerByPath("/EXIF/Interoperability")->GetData("RelatedImageFileFormat")->GetString(0),
        "JPEG file");
}

TEST_P(IfdWriterTest, SubIfdChildrenGetOneEntryEach)
{
    const uint16_t o = GetParam();
    const Written w = write(
        dir("IFD0", {node("ImageWidth", 10)},
            {dir("SubIFD0", {node("ImageWidth", 20)}), dir("GPS"), dir("SubIFD1", {node("ImageWidth", 30)})}),
        o);
    // SubIFD0 and SubIFD1 get an entry with tag 330 each, instead of one entry with two offsets;
    // the empty GPS between them leaves no gap.
    ASSERT_EQ(w.count, 3);
    EXPECT_EQ(u16At(w.bytes, 22, o), 330);
    EXPECT_EQ(u16At(w.bytes, 34, o), 330);
    const uint32_t first = u32At(w.bytes, 30, o), second = u32At(w.bytes, 42, o);
    EXPECT_EQ(first, uint32_t(8 + 2 + 36 + 4));
    // Each child directory takes 2 + 12 + 4 = 18 bytes, since its only value fits in the field, 10
    // bytes from its start. The children therefore lie at 50 and 68.
    EXPECT_EQ(second, first + 18);
    EXPECT_EQ(u32At(w.bytes, int(first) + 10, o), 20u);
    EXPECT_EQ(u32At(w.bytes, int(second) + 10, o), 30u);
    EXPECT_EQ(w.offsets, (std::vector<int32_t>{30, 42}));
}

TEST_P(IfdWriterTest, TiffPositionsComeFromWhereEachValueWent)
{
    const uint16_t o = GetParam();
    struct Case {
        std::initializer_list<QVariant> offsets, counts;
        bool offsetsInArea, countsInArea;
    };
    // One LONG fits in the entry's field, two or more need the value area, and this is decided for
    // offsets and counts separately: the last two rows have one of them in its field and the other
    // in the area.
    const Case cases[] = {{{1000u}, {2000u}, false, false},
                          {{1000u, 1100u, 1200u}, {100u, 100u, 50u}, true, true},
                          {{1000u}, {100u, 100u}, false, true},
                          {{1000u, 1100u}, {100u}, true, false}};
    for (const Case& c : cases) {
        const QByteArray prefix = tiffHeader(o) + QByteArray(92, 'x'); // the directory starts at 100
        const Written w = write(dir("IFD0", {node("ImageWidth", 4), node("StripOffsets", c.offsets),
                                             node("StripByteCounts", c.counts)}),
                                o, true, &prefix);
        ASSERT_EQ(w.count, 3);
        // The fields are at 122 and 134 and the value area starts at 142. With three offsets and
        // three counts the arrays lie at 142 and 154. Reading at a reported position gives the
        // first value of the array in either case.
        const int offsetsField = 100 + 2 + 12 + 8, countsField = offsetsField + 12;
        const int32_t expectOffsets =
            c.offsetsInArea ? int32_t(u32At(w.bytes, offsetsField, o)) : offsetsField;
        const int32_t expectCounts = c.countsInArea ? int32_t(u32At(w.bytes, countsField, o)) : countsField;
        EXPECT_EQ(w.dataOffsets, expectOffsets);
        EXPECT_EQ(w.byteCounts, expectCounts);
        EXPECT_EQ(u32At(w.bytes, w.dataOffsets, o), c.offsets.begin()->toUInt());
        EXPECT_EQ(u32At(w.bytes, w.byteCounts, o), c.counts.begin()->toUInt());
    }
    // Without strips or tiles both positions are the directory's start.
    const QByteArray prefix = tiffHeader(o);
    const Written w = write(dir("IFD0", {node("ImageWidth", 4)}), o, true, &prefix);
    EXPECT_EQ(w.dataOffsets, 8);
    EXPECT_EQ(w.byteCounts, 8);
}

// The tags of the directory at `at`, in the order they stand.
std::vector<uint16_t> tagsAt(const QByteArray& bytes, int at, uint16_t order)
{
    std::vector<uint16_t> tags;
    const int n = u16At(bytes, at, order);
    for (int i = 0; i < n; ++i)
        tags.push_back(u16At(bytes, at + 2 + 12 * i, order));
    return tags;
}

// The value field of the entry with that tag in the directory at `at`.
uint32_t fieldOf(const QByteArray& bytes, int at, uint16_t tag, uint16_t order)
{
    const int n = u16At(bytes, at, order);
    for (int i = 0; i < n; ++i)
        if (u16At(bytes, at + 2 + 12 * i, order) == tag)
            return u32At(bytes, at + 2 + 12 * i + 8, order);
    // No entry has the tag. A real offset cannot be 0, as the header lies there. All four bytes
    // are read above, which suits LONG pointers; a SHORT would fill only two of them.
    return 0;
}

TEST_P(IfdWriterTest, TiffDirectoriesStandInAscendingTagOrderWithTheirPointers)
{
    const uint16_t o = GetParam();
    auto exif = [] {
        return dir(
            "EXIF",
            {node("PixelXDimension", 4), node("ExifVersion", QByteArray("0230")), node("ColorSpace", 1)},
            {dir("Interoperability", {node("InteroperabilityIndex", QByteArray("R98"))})});
    };
    // The builders make a fresh tree for each call, so the sorted write cannot change the order
    // that the plain write sees.
    auto ifd0 = [&] {
        return dir("IFD0",
                   {node("InterColorProfile", QByteArray(8, 'p')), node("Copyright", QByteArray("c")),
                    node("ImageWidth", 4), node("StripOffsets", 0u), node("Compression", 1)},
                   {exif(), dir("GPS", {node("GPSLatitudeRef", QStringLiteral("N")),
                                        node("GPSVersionID", QStringLiteral("2.2.0.0"))})});
    };
    const Written sorted = write(ifd0(), o, true);
    const std::vector<uint16_t> top = tagsAt(sorted.bytes, 8, o);
    EXPECT_EQ(top, (std::vector<uint16_t>{256, 259, 273, 33432, 34665, 34675, 34853}));
    const int exifAt = int(fieldOf(sorted.bytes, 8, 34665, o));
    EXPECT_EQ(tagsAt(sorted.bytes, exifAt, o), (std::vector<uint16_t>{36864, 40961, 40962, 40965}));
    EXPECT_EQ(tagsAt(sorted.bytes, int(fieldOf(sorted.bytes, 8, 34853, o)), o),
              (std::vector<uint16_t>{0, 1}));
    // The strip offset position follows its entry to where the sort put it.
    EXPECT_EQ(sorted.dataOffsets, 8 + 2 + 12 * 2 + 8);
    // The tag engine's plain form keeps the container's order: data entries, then pointers.
    const Written kept = write(ifd0(), o);
    EXPECT_EQ(tagsAt(kept.bytes, 8, o), (std::vector<uint16_t>{34675, 33432, 256, 273, 259, 34665, 34853}));
    // Both read back to the same tree.
    const ContainerNodePtr a = readBack(sorted.bytes), b = readBack(kept.bytes);
    EXPECT_EQ(a->GetContainerByPath("/EXIF")->GetData("ColorSpace")->GetUInt(0), 1u);
    EXPECT_EQ(b->GetContainerByPath("/EXIF")->GetData("ColorSpace")->GetUInt(0), 1u);
    EXPECT_EQ(a->GetContainerByPath("/GPS")->GetData("GPSLatitudeRef")->GetString(0), QStringLiteral("N"));
}

// ---------------------------------------------------------------------------------------------
// A camera block exiftool wrote, read and written again.

class CameraBlockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TiffTags::InitTagTables(); }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QByteArray cameraBlock(const char* order)
    {
        QFile image(path("camera.jpg")), thumb(path("thumb.jpg"));
        EXPECT_TRUE(image.open(QIODevice::WriteOnly) && thumb.open(QIODevice::WriteOnly));
        image.write(vftest::flatGrayJpeg(64, 48, 128));
        thumb.write(vftest::flatGrayJpeg(16, 12, 90));
        image.close();
        thumb.close();
        // exiftool writes the tags into camera.jpg in place. The # after Orientation sets the
        // number 6 itself rather than its printed form, and <= takes the thumbnail from a file.
        const vftest::ChildResult r =
            vftest::runChild("/usr/bin/exiftool", {"-q",
                                                   "-overwrite_original",
                                                   std::string("-ExifByteOrder=") + order,
                                                   "-Make=Canon",
                                                   "-Model=EOS 5D",
                                                   "-Orientation#=6",
                                                   "-XResolution=300",
                                                   "-YResolution=300",
                                                   "-ResolutionUnit=inches",
                                                   "-Software=Gimp 2.10",
                                                   "-Artist=Somebody",
                                                   "-ModifyDate=2023:01:02 03:04:05",
                                                   "-DateTimeOriginal=2024:05:06 07:08:09",
                                                   "-ExposureTime=0.008",
                                                   "-FNumber=2.8",
                                                   "-ISO=400",
                                                   "-ExposureCompensation=-0.7",
                                                   "-FocalLength=50",
                                                   "-ExifVersion=0230",
                                                   "-PixelXDimension=4000",
                                                   "-UserComment=hello",
                                                   "-GPSVersionID=2.2.0.0",
                                                   "-GPSLatitude=51.5074",
                                                   "-GPSLatitudeRef=N",
                                                   "-GPSLongitude=0.1278",
                                                   "-GPSLongitudeRef=W",
                                                   "-GPSAltitude=35.5",
                                                   "-GPSAltitudeRef=0",
                                                   "-InteropIndex=R98",
                                                   "-IFD1:Compression=6",
                                                   "-IFD1:XResolution=72",
                                                   "-ThumbnailImage<=" + path("thumb.jpg").toStdString(),
                                                   path("camera.jpg").toStdString()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Prints the EXIF block as raw bytes, from the byte-order mark on. They contain zeros,
        // which fromStdString keeps because it goes by the string's length.
        const vftest::ChildResult block =
            vftest::runChild("/usr/bin/exiftool", {"-b", "-EXIF", path("camera.jpg").toStdString()});
        EXPECT_EQ(block.exitCode, 0) << block.err;
        return QByteArray::fromStdString(block.out);
    }

    // The block as the JPEG writer assembles it: IFD0 with its EXIF and GPS children, then IFD1,
    // the first directory's next field linked to the second.
    static QByteArray rewrite(const ContainerNodePtr& root, uint16_t order)
    {
        // The reader files EXIF and GPS below the root, but the writer needs them as children of
        // IFD0 to make the pointer entries. A new IFD0 takes the data of /TMP/IFD0 and the two
        // children, so the container that was read gets no additions before the later comparison.
        auto ifd0 = std::make_shared<ContainerNode>(QByteArray("IFD0"));
        const ContainerNodePtr source = root->GetContainerByPath("/TMP/IFD0");
        for (const DataNodePtr& d : source->Data())
            ifd0->AddData(d);
        ifd0->AddContainer(root->GetContainer("EXIF"));
        ifd0->AddContainer(root->GetContainer("GPS"));
        const Written first = write(ifd0, order);
        EXPECT_GT(first.count, 0);
        QByteArray bytes = first.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        TagsFileStruct stream(&buffer, order);
        buffer.seek(buffer.size());
        std::vector<int32_t> offsets;
        int32_t next = 0;
        // IFD1 goes at the end of the first block, and its offsets count from the same start,
        // because the stream covers the whole buffer.
        const int32_t ifd1At = int32_t(bytes.size());
        EXPECT_GT(TagsFileStruct::WriteIFD(root->GetContainerByPath("/TMP/IFD1"), stream, offsets, next), 0);
        // first.next is the position of IFD0's next field, not its content. Writing the offset of
        // IFD1 there is what links the chain; IFD1's own next field stays as the writer left it.
        buffer.seek(first.next);
        stream.WriteUInt32(uint32_t(ifd1At));
        buffer.close();
        return bytes;
    }

    QJsonObject exiftoolJson(const QByteArray& block, const char* name)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(block);
        file.close();
        // -n gives plain numbers instead of printed text, and -G1 puts the group before each key,
        // as in IFD1:ThumbnailLength. The JSON is an array with one object per file, hence at(0).
        const vftest::ChildResult r =
            vftest::runChild("/usr/bin/exiftool", {"-j", "-n", "-G1", path(name).toStdString()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array().at(0).toObject();
    }

    QTemporaryDir m_dir;
};

const TiffTags::TagDefinition* rowOf(const QByteArray& directory, const QByteArray& name)
{
    using namespace TiffTags;
    if (directory == "EXIF")
        return FindTagDefinition(name, ExifTagTable, ExifTagCount);
    if (directory == "Interoperability")
        return FindTagDefinition(name, InteropTagTable, InteropTagCount);
    if (directory == "GPS")
        return FindTagDefinition(name, GpsTagTable, GpsTagCount);
    return FindTagDefinition(name, TiffTagTable, TiffTagCount);
}

// Each node of the first tree that a table row names is in the second at the same path, with
// equal values and the field type the row gives (a SHORT of a SHORT-or-LONG row becomes LONG).
void expectSameNodes(const ContainerNode& a, const ContainerNode& b, const QByteArray& path)
{
    for (const DataNodePtr& d : a.Data()) {
        const TiffTags::TagDefinition* row = rowOf(a.Name(), d->Name());
        // Names without a row are not written, so they cannot be expected in the second tree.
        if (!row)
            continue;
        SCOPED_TRACE((path + "/" + d->Name()).toStdString());
        const DataNodePtr e = b.GetData(d->Name());
        // A missing node comes back empty, not null. The ASSERT leaves only this call, so the
        // caller goes on with its other containers.
        ASSERT_FALSE(e->IsEmpty());
        ASSERT_EQ(e->ValueCount(), d->ValueCount());
        for (uint32_t i = 0; i < d->ValueCount(); ++i) {
            const QVariant x = d->GetValue(i), y = e->GetValue(i);
            // Rationals go through double and back to a fraction, so they match within a
            // millionth, the precision of DoubleToRational.
            if (x.userType() == QMetaType::Double)
                EXPECT_NEAR(y.toDouble(), x.toDouble(), std::fabs(x.toDouble()) * 1e-6);
            else
                EXPECT_EQ(y, x);
        }
        const int before = d->GetAttribute("Type").toInt(), after = e->GetAttribute("Type").toInt();
        // 0x18 has bits 3 and 4 set, the type numbers of SHORT and LONG. Such a row is written as
        // LONG, so the type read back is 4 even where the block had 3.
        if (row->TypeMask == 0x18)
            EXPECT_EQ(after, 4);
        else
            EXPECT_EQ(after, before);
    }
    for (const ContainerNodePtr& c : a.Children())
        expectSameNodes(*c, *b.GetContainer(c->Name()), path + "/" + c->Name());
}

TEST_F(CameraBlockTest, ReadWrittenAndReadAgainKeepsEveryValue)
{
    for (const char* order : {"II", "MM"}) {
        SCOPED_TRACE(order);
        const QByteArray original = cameraBlock(order);
        ASSERT_GT(original.size(), 100);
        const ContainerNodePtr first = readBack(original);
        const uint16_t byteOrder = original.startsWith("II") ? II : MM;
        const QByteArray written = rewrite(first, byteOrder);
        const ContainerNodePtr second = readBack(written);

        expectSameNodes(*first->GetContainer("TMP"), *second->GetContainer("TMP"), "/TMP");
        expectSameNodes(*first->GetContainer("EXIF"), *second->GetContainer("EXIF"), "/EXIF");
        expectSameNodes(*first->GetContainer("GPS"), *second->GetContainer("GPS"), "/GPS");
        EXPECT_EQ(first->GetContainerByPath("/GPS")->GetData("GPSVersionID")->GetString(0), "2.2.0.0");
        const DataNodePtr thumb =
            second->GetContainerByPath("/TMP/IFD1")->GetData("JPEGInterchangeFormatArray");
        EXPECT_EQ(thumb->GetValue(0).toByteArray(), vftest::flatGrayJpeg(16, 12, 90));

        // exiftool reads the written block to the values it read from its own.
        const QJsonObject before = exiftoolJson(original, "before.exif");
        const QJsonObject after = exiftoolJson(written, "after.exif");
        int compared = 0;
        for (auto it = after.begin(); it != after.end(); ++it) {
            const QString key = it.key();
            // These groups and keys describe the file or are worked out by exiftool, and the
            // thumbnail offset depends on the layout, so they may differ though the tags agree.
            if (key.startsWith("System:") || key.startsWith("File:") || key.startsWith("Composite:") ||
                key.startsWith("ExifTool:") || key == "SourceFile" || key == "IFD1:ThumbnailOffset")
                continue;
            SCOPED_TRACE(key.toStdString());
            ASSERT_TRUE(before.contains(key));
            if (it.value().isDouble())
                EXPECT_NEAR(it.value().toDouble(), before.value(key).toDouble(),
                            std::fabs(before.value(key).toDouble()) * 1e-6);
            else
                EXPECT_EQ(it.value(), before.value(key));
            ++compared;
        }
        // The loop goes over the keys of after, so a lost tag would go unnoticed there; these have
        // to be present. The count of comparisons guards against a loop that ran over next to
        // nothing.
        for (const char* key : {"IFD0:Make", "IFD0:Software", "IFD0:ModifyDate", "ExifIFD:DateTimeOriginal",
                                "ExifIFD:ExposureCompensation", "ExifIFD:UserComment", "ExifIFD:ExifVersion",
                                "InteropIFD:InteropIndex", "GPS:GPSVersionID", "GPS:GPSLatitude",
                                "GPS:GPSAltitudeRef", "IFD1:Compression", "IFD1:ThumbnailLength"})
            EXPECT_TRUE(after.contains(key)) << key;
        EXPECT_GT(compared, 20);
    }
}

} // namespace
