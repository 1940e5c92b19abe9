// The IFD reader on blocks the test builder writes, in both byte orders.

#include "formats/DataTree.h"
#include "formats/FileFormatError.h"
#include "formats/tags/TagsFileStruct.h"
#include "support/TiffBlockBuilder.h"

#include <QBuffer>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa::Document::FileFormat;
using vftest::TiffBlockBuilder;

namespace {

// Builds small TIFF blocks with TiffBlockBuilder, reads them back through TagsFileStruct and
// compares the node tree that comes out; all but one of the tests run once per byte order. A test
// reserves its directories first, since their offsets are needed for the links and pointers, then
// fills in entries and passes the finished bytes to read(). The main chain ends up in TMP as IFD0,
// IFD1 and so on, EXIF, GPS, IPTC and XMP stand beside TMP under the root, and sub-directories
// nest inside the IFD that points to them. Types 0 and 14 are written as bare numbers where a test
// needs a type outside this enum.
enum : uint16_t { BYTE = 1, ASCII = 2, SHORT = 3, LONG = 4, RATIONAL = 5, UNDEFINED = 7, SSHORT = 8,
                  SLONG = 9, SRATIONAL = 10, FLOAT = 11, DOUBLE = 12, IFD = 13 };

struct ReadResult {
    bool ok = false;
    // The root exists from the start, so a caller can inspect it even after a failed read.
    ContainerNodePtr root = std::make_shared<ContainerNode>();
    int64_t posAfter = -1;
};

// Runs ReadIFDs over the bytes in a read-only buffer. A root passed in is filled in place, which
// lets a test put nodes under it beforehand; without one a fresh root is used.
ReadResult read(const QByteArray& bytes, ContainerNodePtr root = nullptr)
{
    ReadResult r;
    if (root)
        r.root = root;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Byte order 0 names neither order, so the reader has to take it from the header of the block.
    TagsFileStruct stream(&buffer, 0);
    r.ok = stream.ReadIFDs(r.root);
    // Taken after success and failure alike, so tests can check where the reader leaves the
    // stream.
    r.posAfter = stream.GetPos();
    return r;
}

ContainerNodePtr at(const ContainerNodePtr& root, const char* path)
{
    return root->GetContainerByPath(path);
}

// Lists the names in stored order, so comparing with a vector checks the order and the absence of
// extra children as well as the names.
std::vector<QByteArray> childNames(const ContainerNodePtr& node)
{
    std::vector<QByteArray> names;
    for (const ContainerNodePtr& c : node->Children())
        names.push_back(c->Name());
    return names;
}

std::vector<QByteArray> dataNames(const ContainerNodePtr& node)
{
    std::vector<QByteArray> names;
    for (const DataNodePtr& d : node->Data())
        names.push_back(d->Name());
    return names;
}

// The parameter is the byte order, true for little-endian. Each test instance gets its own
// builder; tests that loop over several blocks make a new one per round, because a builder holds a
// single block.
class IfdReader : public ::testing::TestWithParam<bool> {
protected:
    TiffBlockBuilder b{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(ByteOrder, IfdReader, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Intel" : "Motorola"; });

TEST_P(IfdReader, TwoEntryIfdBecomesIfd0WithItsOffset)
{
    const uint32_t ifd0 = b.reserveIfd(2);
    b.setFirst(ifd0);
    // The entries are deliberately out of number order, 274 before 256; the tree has to keep the
    // order of the block.
    b.entry(ifd0, 274, SHORT, 1, b.shorts({6}));
    b.entry(ifd0, 256, LONG, 1, b.longs({640}));
    const ReadResult r = read(b.bytes());
    ASSERT_TRUE(r.ok);
    // The TIFF header takes 8 bytes, so the first directory reserved begins right behind it.
    EXPECT_EQ(ifd0, 8u);
    const ContainerNodePtr c = at(r.root, "TMP/IFD0");
    EXPECT_EQ(c->GetAttribute("IFD").toUInt(), 8u);
    EXPECT_EQ(dataNames(c), (std::vector<QByteArray>{"Orientation", "ImageWidth"}));
    const DataNodePtr o = c->GetData("Orientation");
    EXPECT_EQ(o->GetAttribute("Id").toInt(), 274);
    EXPECT_EQ(o->GetAttribute("Type").toInt(), int(SHORT));
    EXPECT_EQ(o->GetAttribute("Length").toUInt(), 1u);
    EXPECT_EQ(o->ValueCount(), 1u);
    EXPECT_EQ(o->GetInt(0), 6);
    const DataNodePtr w = c->GetData("ImageWidth");
    EXPECT_EQ(w->GetUInt(0), 640u);
    EXPECT_EQ(w->GetAttribute("Offset").toUInt(), 640u); // a single LONG keeps its value as offset
    // After reading, the stream stands just behind the 8-byte header, not after the last directory
    // read.
    EXPECT_EQ(r.posAfter, 8);
    // TMP is the only child: without pointers to them, no EXIF or GPS containers are made.
    EXPECT_EQ(r.root->Children().size(), 1u);
}

TEST_P(IfdReader, FirstOffsetInsideTheHeaderGivesAnEmptyTmp)
{
    // Both offsets are below 8 and so point into the header. The valid directory at offset 8 is
    // then never reached, yet the read counts as successful.
    for (uint32_t first : {0u, 4u}) {
        TiffBlockBuilder t(GetParam());
        const uint32_t ifd0 = t.reserveIfd(1);
        t.entry(ifd0, 274, SHORT, 1, t.shorts({1}));
        t.setFirst(first);
        const ReadResult r = read(t.bytes());
        EXPECT_TRUE(r.ok) << first;
        const ContainerNodePtr tmp = r.root->GetContainer("TMP");
        EXPECT_EQ(tmp->Name(), QByteArray("TMP"));
        EXPECT_TRUE(tmp->Children().empty()) << first;
    }
}

TEST(IfdReaderHeader, ShortStreamFailsAndExistingTmpStays)
{
    ContainerNodePtr root = std::make_shared<ContainerNode>();
    auto tmp = std::make_shared<ContainerNode>(QByteArray("TMP"));
    tmp->AddData(MakeDataNode("Kept", 1));
    root->AddContainer(tmp);
    // Five bytes carry the start of a header but not the whole 8; the empty stream below has none
    // of it.
    EXPECT_FALSE(read(QByteArray("II*\0\x08", 5), root).ok);
    EXPECT_FALSE(read(QByteArray(), root).ok);
    // Neither failed read may replace or clear the TMP that was already there.
    EXPECT_EQ(root->GetContainer("TMP")->GetData("Kept")->GetInt(0), 1);
}

TEST_P(IfdReader, CameraBlockWithExifGpsAndThumbnail)
{
    // All four directories are reserved before any data, so each offset is known when the next
    // link or pointer is written.
    const uint32_t ifd0 = b.reserveIfd(4);
    const uint32_t ifd1 = b.reserveIfd(3);
    const uint32_t exif = b.reserveIfd(3);
    const uint32_t gps = b.reserveIfd(3);
    b.setFirst(ifd0);
    b.setNext(ifd0, ifd1);
    // Six bytes do not fit the 4-byte value field, so the text is stored elsewhere in the block
    // and reached by its offset.
    b.entry(ifd0, 271, ASCII, 6, QByteArray("Canon\0", 6));
    b.entry(ifd0, 274, SHORT, 1, b.shorts({8}));
    b.pointer(ifd0, 34665, exif);
    b.pointer(ifd0, 34853, gps);
    b.entry(exif, 33434, RATIONAL, 1, b.rationals({{1, 250}}));
    b.entry(exif, 36867, ASCII, 20, QByteArray("2024:01:31 10:15:30\0", 20));
    b.entry(exif, 34855, SHORT, 1, b.shorts({400}));
    b.entry(gps, 1, ASCII, 2, QByteArray("N\0", 2));
    // The third part is 3030/100, so it must come out as 30.3 seconds without being rounded to a
    // whole number.
    b.entry(gps, 2, RATIONAL, 3, b.rationals({{48, 1}, {8, 1}, {3030, 100}}));
    // GPSVersionID has the lowest number but is stored last, and the tree is expected to keep it
    // last.
    b.entry(gps, 0, BYTE, 4, QByteArray("\x02\x03\x00\x00", 4));
    const QByteArray thumb = QByteArray("\xFF\xD8thumbnail-bytes\xFF\xD9");
    const uint32_t thumbAt = b.addData(thumb);
    b.entry(ifd1, 259, SHORT, 1, b.shorts({6}));
    b.pointer(ifd1, 513, thumbAt);
    b.pointer(ifd1, 514, uint32_t(thumb.size()));

    const ReadResult r = read(b.bytes());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(childNames(r.root), (std::vector<QByteArray>{"TMP", "EXIF", "GPS"}));
    const ContainerNodePtr c0 = at(r.root, "TMP/IFD0");
    // The pointers 34665 and 34853 are followed and not kept as data of IFD0.
    EXPECT_EQ(dataNames(c0), (std::vector<QByteArray>{"Make", "Orientation"}));
    // Make keeps its bytes, terminating zero included.
    EXPECT_EQ(c0->GetData("Make")->GetValue(0).toByteArray(), QByteArray("Canon\0", 6));
    const ContainerNodePtr c1 = at(r.root, "TMP/IFD1");
    EXPECT_EQ(c1->GetAttribute("IFD").toUInt(), ifd1);
    // The array node is added by the reader from the offset and length fields. No entry of the
    // block stands behind it, which is why its Type is 0 below.
    EXPECT_EQ(dataNames(c1), (std::vector<QByteArray>{"Compression", "JPEGInterchangeFormat",
                                                      "JPEGInterchangeFormatLength",
                                                      "JPEGInterchangeFormatArray"}));
    EXPECT_EQ(c1->GetData("JPEGInterchangeFormat")->GetAttribute("Offset").toUInt(), thumbAt);
    const DataNodePtr array = c1->GetData("JPEGInterchangeFormatArray");
    EXPECT_EQ(array->GetValue(0).toByteArray(), thumb);
    EXPECT_EQ(array->GetAttribute("Type").toInt(), 0);

    const ContainerNodePtr e = r.root->GetContainer("EXIF");
    EXPECT_EQ(dataNames(e), (std::vector<QByteArray>{"ExposureTime", "DateTimeOriginal", "ISOSpeedRatings"}));
    // Unlike IFD0 and IFD1, the EXIF container does not record its offset in an IFD attribute.
    EXPECT_TRUE(e->Attributes().isEmpty());
    EXPECT_DOUBLE_EQ(e->GetData("ExposureTime")->GetValue(0).toDouble(), 1.0 / 250);
    const DataNodePtr dto = e->GetData("DateTimeOriginal");
    // The ASCII entry has become a date-time, so its Type changes from 2 to 14.
    EXPECT_EQ(dto->GetAttribute("Type").toInt(), 14);
    EXPECT_EQ(dto->GetValue(0).toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(10, 15, 30)));

    const ContainerNodePtr g = r.root->GetContainer("GPS");
    EXPECT_EQ(dataNames(g), (std::vector<QByteArray>{"GPSLatitudeRef", "GPSLatitude", "GPSVersionID"}));
    const DataNodePtr lat = g->GetData("GPSLatitude");
    ASSERT_EQ(lat->ValueCount(), 3u);
    EXPECT_DOUBLE_EQ(lat->GetValue(2).toDouble(), 30.3);
    EXPECT_EQ(g->GetData("GPSVersionID")->GetString(0), QString("2.3.0.0"));
}

TEST_P(IfdReader, ChainLoopingBackToIfd0ReadsEachOnce)
{
    const uint32_t ifd0 = b.reserveIfd(1);
    const uint32_t ifd1 = b.reserveIfd(1);
    b.setFirst(ifd0);
    b.setNext(ifd0, ifd1);
    // The last link leads back to the start. Without a record of the directories already visited,
    // the walk would never end.
    b.setNext(ifd1, ifd0);
    b.entry(ifd0, 274, SHORT, 1, b.shorts({1}));
    b.entry(ifd1, 259, SHORT, 1, b.shorts({6}));
    const ReadResult r = read(b.bytes());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(childNames(r.root->GetContainer("TMP")), (std::vector<QByteArray>{"IFD0", "IFD1"}));
}

TEST_P(IfdReader, ExifAndGpsAtOneOffsetReadOnlyTheFirst)
{
    const uint32_t ifd0 = b.reserveIfd(2);
    const uint32_t shared = b.reserveIfd(1);
    b.setFirst(ifd0);
    b.pointer(ifd0, 34665, shared);
    // The second pointer leads to a directory already read for EXIF, so it is skipped and no GPS
    // container is made.
    b.pointer(ifd0, 34853, shared);
    b.entry(shared, 1, ASCII, 2, QByteArray("N\0", 2));
    const ReadResult r = read(b.bytes());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(childNames(r.root), (std::vector<QByteArray>{"TMP", "EXIF"}));
    // Tag 1 has a different name in each table. InteroperabilityIndex instead of GPSLatitudeRef
    // shows that the directory was read and named on the EXIF path.
    EXPECT_EQ(dataNames(r.root->GetContainer("EXIF")), (std::vector<QByteArray>{"InteroperabilityIndex"}));
}

TEST_P(IfdReader, EmptyIfdGetsNoContainerNorNumber)
{
    const uint32_t ifd0 = b.reserveIfd(1);
    // A directory without entries still has a count and a next link, so the chain runs on through
    // it.
    const uint32_t empty = b.reserveIfd(0);
    const uint32_t third = b.reserveIfd(1);
    b.setFirst(ifd0);
    b.setNext(ifd0, empty);
    b.setNext(empty, third);
    b.entry(ifd0, 274, SHORT, 1, b.shorts({1}));
    b.entry(third, 259, SHORT, 1, b.shorts({1}));
    const ReadResult r = read(b.bytes());
    const ContainerNodePtr tmp = r.root->GetContainer("TMP");
    EXPECT_EQ(childNames(tmp), (std::vector<QByteArray>{"IFD0", "IFD1"}));
    // The offset proves that the third directory became IFD1; the empty one in between used up no
    // number.
    EXPECT_EQ(tmp->GetContainer("IFD1")->GetAttribute("IFD").toUInt(), third);
}

TEST_P(IfdReader, SubIfdNumbersStartAtTheChildrenTmpAlreadyHas)
{
    const uint32_t ifd0 = b.reserveIfd(2);
    const uint32_t sa = b.reserveIfd(1);
    const uint32_t sb = b.reserveIfd(1);
    const uint32_t sc = b.reserveIfd(1);
    b.setFirst(ifd0);
    // Two LONG offsets take 8 bytes, too many for the value field, so the list itself has to be
    // fetched from elsewhere in the block.
    b.entry(ifd0, 330, LONG, 2, b.longs({sa, sb}));
    // The tag number is not one used for sub-directories here; the field type IFD alone makes it a
    // pointer.
    b.entry(ifd0, 0x9999, IFD, 1, b.longs({sc}));
    // The three directories hold the values 1, 2 and 3, so a mix-up between them would show.
    b.entry(sa, 254, LONG, 1, b.longs({1}));
    b.entry(sb, 254, LONG, 1, b.longs({2}));
    b.entry(sc, 254, LONG, 1, b.longs({3}));
    ContainerNodePtr root = std::make_shared<ContainerNode>();
    auto tmp = std::make_shared<ContainerNode>(QByteArray("TMP"));
    auto comment = std::make_shared<ContainerNode>(QByteArray("TEXT"));
    comment->AddData(MakeDataNode("Comment", QString("x")));
    tmp->AddContainer(comment);
    root->AddContainer(tmp);
    // TMP holds one child, TEXT, before the read, so the first sub-directory is number 1 and not
    // 0. Numbering runs on across both pointer tags: sa is 1, sb is 2 and sc is 3.
    const ReadResult r = read(b.bytes(), root);
    const ContainerNodePtr c0 = at(r.root, "TMP/IFD0");
    EXPECT_EQ(childNames(c0), (std::vector<QByteArray>{"SubIFD1", "SubIFD2", "SubIFD3"}));
    EXPECT_EQ(c0->GetContainer("SubIFD2")->GetData("NewSubfileType")->GetUInt(0), 2u);
    EXPECT_EQ(c0->GetContainer("SubIFD3")->GetAttribute("IFD").toUInt(), sc);
    EXPECT_TRUE(c0->Data().empty()); // the pointers are consumed
}

TEST_P(IfdReader, ValueLayouts)
{
    const uint32_t ifd0 = b.reserveIfd(12);
    b.setFirst(ifd0);
    // The count is 3 although the value field holds 4 bytes; the fourth must not get into the
    // value.
    b.entry(ifd0, 0x8001, BYTE, 3, QByteArray("\x01\x02\x03\x04", 4));
    // One byte more than the value field holds, so the bytes move out of the entry and the node
    // gets an Offset attribute, which the 3-byte value above lacks.
    b.entry(ifd0, 0x8002, BYTE, 5, QByteArray("\x05\x06\x07\x08\x09", 5));
    // The 0x1234 only fills the other half of the value field and must not be read as a second
    // value.
    b.entry(ifd0, 0x8003, SHORT, 1, b.shorts({0xFFFF, 0x1234}));
    // Signed shorts keep their sign: 0xFFFF becomes -1 and 0x8000 becomes -32768.
    b.entry(ifd0, 0x8004, SSHORT, 3, b.shorts({0xFFFF, 2, 0x8000}));
    // A zero denominator must not fail: 0/0 gives 0 instead of NaN, and 1/0 gives infinity. The
    // signed pair below does the same for -1/0 with negative infinity.
    b.entry(ifd0, 0x8005, RATIONAL, 3, b.rationals({{0, 0}, {1, 0}, {3, 4}}));
    b.entry(ifd0, 0x8006, SRATIONAL, 2, b.rationals({{0xFFFFFFFF, 0}, {0xFFFFFFFF, 2}}));
    b.entry(ifd0, 0x8007, DOUBLE, 2, b.doubles({1.5, -2.25}));
    b.entry(ifd0, 0x8008, SLONG, 2, b.longs({0xFFFFFFFE, 7}));
    b.entry(ifd0, 0x8009, UNDEFINED, 0, QByteArray("Z", 1)); // count 0 reads as 1
    // This entry claims 7 values but stores one. For this number a single value is read from the
    // value field, while the Length attribute keeps the 7.
    b.entry(ifd0, 29217, LONG, 7, b.longs({77}));
    // 0x3FC00000 is the bit pattern of the float 1.5: sign 0, exponent 127, fraction one half.
    b.entry(ifd0, 0x800A, FLOAT, 1, b.longs({0x3FC00000}));
    // Field type 0 is accepted and read like a single unsigned 32-bit value.
    b.entry(ifd0, 0x800B, 0, 1, b.longs({0xCAFE}));
    const ReadResult r = read(b.bytes());
    const ContainerNodePtr c = at(r.root, "TMP/IFD0");
    ASSERT_EQ(c->Data().size(), 12u);
    // Looks nodes up by number, because a number missing from the name table is only called
    // Unknown with its decimal value, such as 32770 for 0x8002.
    const auto node = [&](uint32_t id) { return c->FindDataByAttribute("Id", int(id)); };

    EXPECT_EQ(node(0x8001)->GetValue(0).toByteArray(), QByteArray("\x01\x02\x03", 3));
    EXPECT_FALSE(node(0x8001)->GetAttribute("Offset").isValid());
    EXPECT_EQ(node(0x8002)->GetValue(0).toByteArray(), QByteArray("\x05\x06\x07\x08\x09", 5));
    EXPECT_TRUE(node(0x8002)->GetAttribute("Offset").isValid());
    EXPECT_EQ(node(0x8002)->Name(), QByteArray("Unknown (32770)"));

    ASSERT_EQ(node(0x8003)->ValueCount(), 1u);
    EXPECT_EQ(node(0x8003)->GetInt(0), 0xFFFF);
    EXPECT_EQ(node(0x8004)->Values(), (std::vector<QVariant>{-1, 2, -32768}));

    const DataNodePtr rat = node(0x8005);
    EXPECT_EQ(rat->GetValue(0).toDouble(), 0.0);
    EXPECT_EQ(rat->GetValue(1).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(rat->GetValue(2).toDouble(), 0.75);
    EXPECT_EQ(node(0x8006)->GetValue(0).toDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(node(0x8006)->GetValue(1).toDouble(), -0.5);

    EXPECT_EQ(node(0x8007)->Values(), (std::vector<QVariant>{1.5, -2.25}));
    EXPECT_EQ(node(0x8008)->Values(), (std::vector<QVariant>{-2, 7}));
    EXPECT_EQ(node(0x8009)->GetAttribute("Length").toUInt(), 1u);
    EXPECT_EQ(node(0x8009)->GetValue(0).toByteArray(), QByteArray("Z"));

    const DataNodePtr u = node(29217);
    EXPECT_EQ(u->Name(), QByteArray("Unknown (29217)"));
    EXPECT_EQ(u->Values(), (std::vector<QVariant>{77u}));
    EXPECT_EQ(u->GetAttribute("Length").toUInt(), 7u);
    EXPECT_EQ(node(0x800A)->GetValue(0).toFloat(), 1.5f);
    EXPECT_EQ(node(0x800B)->GetUInt(0), 0xCAFEu);
}

TEST_P(IfdReader, FieldType14StopsOnlyItsChain)
{
    // The EXIF pointer is stored first so that its failure happens before the rest of IFD0 is
    // read; the later entries then show whether the main chain survived it.
    const uint32_t ifd0 = b.reserveIfd(3);
    const uint32_t ifd1 = b.reserveIfd(1);
    const uint32_t exif = b.reserveIfd(2);
    b.setFirst(ifd0);
    b.setNext(ifd0, ifd1);
    b.pointer(ifd0, 34665, exif);
    b.entry(ifd0, 274, SHORT, 1, b.shorts({3}));
    // Type 14 is not accepted from a file, though the reader sets it itself on converted dates. It
    // ends IFD0 here, and the link to ifd1 is not followed either.
    b.entry(ifd0, 259, 14, 1, b.shorts({1}));
    b.entry(ifd1, 259, SHORT, 1, b.shorts({6}));
    b.entry(exif, 33434, 14, 1, b.longs({0}));
    // This entry is valid but comes after the bad one, so it is lost.
    b.entry(exif, 37385, SHORT, 1, b.shorts({1}));
    const ReadResult r = read(b.bytes());
    EXPECT_TRUE(r.ok);
    // The position is put back behind the header even when a chain broke off.
    EXPECT_EQ(r.posAfter, 8);
    const ContainerNodePtr tmp = r.root->GetContainer("TMP");
    // The EXIF walk broke on its first entry, the main chain went on after it until the type 14.
    EXPECT_EQ(childNames(tmp), (std::vector<QByteArray>{"IFD0"}));
    EXPECT_EQ(dataNames(tmp->GetContainer("IFD0")), (std::vector<QByteArray>{"Orientation"}));
    // The EXIF container is there although the very first entry failed; only its data is missing.
    EXPECT_TRUE(r.root->GetContainer("EXIF")->Data().empty());
}

TEST_P(IfdReader, IptcStoredAsLongReachesTheIptcReader)
{
    const uint32_t ifd0 = b.reserveIfd(2);
    b.setFirst(ifd0);
    // 12 bytes: one Keywords dataset of 7 bytes, stored in file order whatever the byte order.
    const QByteArray iptc = QByteArray("\x1C\x02\x19\x00\x07", 5) + "Holiday";
    // Three LONGs make the 12 bytes. The data goes in as it is, not through longs(), so a reader
    // that swapped each LONG to the byte order of the block would garble the dataset in one of the
    // two runs.
    b.entry(ifd0, 33723, LONG, 3, iptc);
    b.entry(ifd0, 700, BYTE, 6, QByteArray("<x:a/>"));
    const ReadResult r = read(b.bytes());
    EXPECT_EQ(r.root->GetContainer("IPTC")->GetData("Keywords")->GetString(0), QString("Holiday"));
    EXPECT_EQ(at(r.root, "XMP")->GetData("XMLPacket")->GetValue(0).toByteArray(), QByteArray("<x:a/>"));
    // Both blocks went to containers of their own, so nothing of them stays in IFD0.
    EXPECT_TRUE(at(r.root, "TMP/IFD0")->Data().empty());
}

// Replaces the maker note hook with one that records the offset and length it is given and reads
// nothing, so a test can see the arguments that ReadIFDs passes on.
class HookedStream : public TagsFileStruct {
public:
    using TagsFileStruct::TagsFileStruct;
    void ReadMakerNote(const ContainerNodePtr&, uint32_t offset, uint32_t length, VisitedIFDs&) override
    {
        notes.push_back({offset, length});
    }
    std::vector<std::pair<uint32_t, uint32_t>> notes;
};

TEST_P(IfdReader, MakerNoteReachesTheHookAndIsNotStored)
{
    const uint32_t ifd0 = b.reserveIfd(1);
    const uint32_t exif = b.reserveIfd(2);
    b.setFirst(ifd0);
    b.pointer(ifd0, 34665, exif);
    const uint32_t note = b.addData(QByteArray(40, 'n'));
    // The 4 bytes given here are the offset of the note and not its contents; with a count of 40
    // the reader takes the value field as an offset.
    b.entry(exif, 37500, UNDEFINED, 40, b.longs({note}));
    // An entry behind the maker note shows that the walk goes on after the hook returns.
    b.entry(exif, 37385, SHORT, 1, b.shorts({16}));
    QBuffer buffer;
    buffer.setData(b.bytes());
    buffer.open(QIODevice::ReadOnly);
    HookedStream stream(&buffer, 0);
    auto root = std::make_shared<ContainerNode>();
    ASSERT_TRUE(stream.ReadIFDs(root));
    ASSERT_EQ(stream.notes.size(), 1u);
    EXPECT_EQ(stream.notes[0], std::make_pair(note, 40u));
    EXPECT_EQ(dataNames(root->GetContainer("EXIF")), (std::vector<QByteArray>{"Flash"}));
}

TEST_P(IfdReader, ThumbnailMustLieInsideTheStream)
{
    // The thumbnail is claimed at 1000 with 500 bytes, so it ends at 1500: 100 bytes too far for
    // the first size and exactly at the end for the second, which must still be accepted.
    for (int size : {1400, 1500}) {
        TiffBlockBuilder t(GetParam());
        const uint32_t ifd0 = t.reserveIfd(1);
        const uint32_t ifd1 = t.reserveIfd(2);
        t.setFirst(ifd0);
        t.setNext(ifd0, ifd1);
        t.entry(ifd0, 274, SHORT, 1, t.shorts({1}));
        t.pointer(ifd1, 513, 1000);
        t.pointer(ifd1, 514, 500);
        t.padTo(size);
        const ReadResult r = read(t.bytes());
        const ContainerNodePtr c1 = at(r.root, "TMP/IFD1");
        // The two fields keep their values in both cases; only the array depends on the range
        // check.
        EXPECT_FALSE(c1->GetData("JPEGInterchangeFormat")->IsEmpty());
        EXPECT_FALSE(c1->GetData("JPEGInterchangeFormatLength")->IsEmpty());
        const DataNodePtr array = c1->GetData("JPEGInterchangeFormatArray");
        if (size == 1400) {
            // The array node is still added, but without a value.
            EXPECT_TRUE(array->IsEmpty());
        } else {
            EXPECT_EQ(array->GetValue(0).toByteArray().size(), 500);
        }
    }
}

TEST_P(IfdReader, LayerDirectory)
{
    const uint32_t ifd0 = b.reserveIfd(2);
    const uint32_t layer0 = b.reserveIfd(2);
    const uint32_t layer1 = b.reserveIfd(1);
    b.setFirst(ifd0);
    // Tag 51071 opens a directory chain of its own inside IFD0. Its members are numbered from 0
    // below ZENFA, whatever TMP holds.
    b.pointer(ifd0, 51071, layer0);
    b.entry(ifd0, 274, SHORT, 1, b.shorts({1}));
    b.setNext(layer0, layer1);
    // Here pointer() merely writes a single LONG; the 5 is the layer number and not an offset.
    b.pointer(layer0, 61443, 5);
    // Tag 274 is not a layer tag, so its name comes from the main table.
    b.entry(layer0, 274, SHORT, 1, b.shorts({2}));
    b.entry(layer1, 61450, RATIONAL, 1, b.rationals({{1, 2}}));
    const ReadResult r = read(b.bytes());
    const ContainerNodePtr z = at(r.root, "TMP/IFD0/ZENFA");
    EXPECT_EQ(childNames(z), (std::vector<QByteArray>{"SubIFD0", "SubIFD1"}));
    EXPECT_EQ(dataNames(z->GetContainer("SubIFD0")), (std::vector<QByteArray>{"LayerID", "Orientation"}));
    EXPECT_EQ(dataNames(z->GetContainer("SubIFD1")), (std::vector<QByteArray>{"LayerOpacity"}));
    EXPECT_TRUE(z->Attributes().isEmpty());
}

TEST_P(IfdReader, LayerPointerToZeroLeavesAnEmptyZenfa)
{
    const uint32_t ifd0 = b.reserveIfd(1);
    b.setFirst(ifd0);
    // Offset 0 means there is no directory to read, but the ZENFA container is made before that is
    // noticed.
    b.pointer(ifd0, 51071, 0);
    const ReadResult r = read(b.bytes());
    const ContainerNodePtr c0 = at(r.root, "TMP/IFD0");
    EXPECT_EQ(childNames(c0), (std::vector<QByteArray>{"ZENFA"}));
    EXPECT_TRUE(c0->GetContainer("ZENFA")->Children().empty());
}

TEST_P(IfdReader, CountsBeyondTheStreamAreBadTags)
{
    // Each claim is checked before anything is read or allocated; the entries before it stay.
    const std::vector<std::pair<uint16_t, uint32_t>> claims = {
        {UNDEFINED, 0xFFFFFFFF}, {SHORT, 0x80000000}, {LONG, 0x40000000},
        {RATIONAL, 0x20000000}, {DOUBLE, 0x20000001}, {ASCII, 200}};
    // Four of the claims are chosen for their product: 0x80000000 SHORTs, 0x40000000 LONGs and
    // 0x20000000 RATIONALs are each exactly 2 to the power 32 bytes, which is 0 in 32 bits, and
    // 0x20000001 DOUBLEs would come out as 8. The size check therefore has to be done in a wider
    // type. The 200 ASCII bytes do not overflow and are simply more than the block holds.
    for (const auto& claim : claims) {
        TiffBlockBuilder t(GetParam());
        const uint32_t ifd0 = t.reserveIfd(3);
        t.setFirst(ifd0);
        t.entry(ifd0, 274, SHORT, 1, t.shorts({1}));
        t.rawEntry(ifd0, 270, claim.first, claim.second, t.longs({8}));
        // Valid but placed after the bad tag, so it must not show up in the result.
        t.entry(ifd0, 259, SHORT, 1, t.shorts({1}));
        const ReadResult r = read(t.bytes());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(dataNames(at(r.root, "TMP/IFD0")), (std::vector<QByteArray>{"Orientation"}))
            << claim.first;
    }
}

TEST_P(IfdReader, DeepSubIfdNestingStopsAtTheStatedDepth)
{
    // Each level has an offset of its own, so the record of visited directories never stops this
    // chain; only the depth limit does. The number of levels has to stay above that limit.
    const int levels = 200;
    const uint32_t ifd0 = b.reserveIfd(1);
    b.setFirst(ifd0);
    std::vector<uint32_t> ifds;
    for (int i = 0; i < levels; ++i)
        ifds.push_back(b.reserveIfd(1));
    b.entry(ifd0, 0x9000, IFD, 1, b.longs({ifds[0]}));
    // Each directory points to the next one, and the last one holds 0.
    for (int i = 0; i < levels; ++i)
        b.entry(ifds[size_t(i)], 0x9000, IFD, 1, b.longs({i + 1 < levels ? ifds[size_t(i) + 1] : 0}));
    const ReadResult r = read(b.bytes());
    EXPECT_TRUE(r.ok);
    int depth = 0;
    ContainerNodePtr c = at(r.root, "TMP/IFD0");
    // Follows the first child down from IFD0 and counts the steps until a directory has no
    // children.
    while (!c->Children().empty()) {
        c = c->GetContainerAt(0);
        ++depth;
    }
    // IFD0 is one level below ReadIFDs; every sub-directory adds one.
    EXPECT_EQ(depth, TagsFileStruct::MaxNestingDepth - 1);
}

} // namespace

// The three date-time tags of one block each keep their own value, also when a block repeats one
// text around a different or an invalid one.
TEST_P(IfdReader, DateTimesOfOneBlockKeepTheirOwnValues)
{
    const uint32_t ifd0 = b.reserveIfd(2);
    const uint32_t exif = b.reserveIfd(2);
    b.setFirst(ifd0);
    b.entry(ifd0, 306, ASCII, 20, QByteArray("2024:01:31 10:15:30\0", 20));
    b.pointer(ifd0, 34665, exif);
    // Month 13 makes this text invalid; otherwise it equals the valid one in the other two tags.
    b.entry(exif, 36867, ASCII, 20, QByteArray("2024:13:31 10:15:30\0", 20));
    b.entry(exif, 36868, ASCII, 20, QByteArray("2024:01:31 10:15:30\0", 20));
    const ReadResult r = read(b.bytes());
    ASSERT_TRUE(r.ok);
    const QDateTime when(QDate(2024, 1, 31), QTime(10, 15, 30));
    EXPECT_EQ(at(r.root, "TMP/IFD0")->GetData("DateTime")->GetValue(0).toDateTime(), when);
    const ContainerNodePtr e = r.root->GetContainer("EXIF");
    // The node is kept with an invalid date-time, neither dropped nor given the valid value read
    // just before it.
    EXPECT_FALSE(e->GetData("DateTimeOriginal")->GetValue(0).toDateTime().isValid());
    EXPECT_EQ(e->GetData("DateTimeOriginal")->GetAttribute("Type").toInt(), 14);
    // The same text as in IFD0, read after the invalid one, has to give the valid date again.
    EXPECT_EQ(e->GetData("DateTimeDigitized")->GetValue(0).toDateTime(), when);
}

// An entry cut short fails at the field the stream ends in, with that field's error: the header
// fields and a value read from the value field are read errors, a bad type and a short inline
// byte field are bad tags.
TEST_P(IfdReader, EntryCutShortFailsAtItsField)
{
    struct Case {
        uint16_t type;
        uint32_t count;
        int keep; // bytes of the 12-byte entry left in the stream
        const char* error;
    };
    // An entry is 2 bytes of number, 2 of type, 4 of count and 4 of value. With 3 bytes kept the
    // type is cut, and with 7 the count. Type 14 fails as soon as 4 bytes are there, before the
    // count is looked at. The huge ASCII count fails before its missing offset is read, while
    // ASCII with count 8 gets as far as the offset and finds 1 of its 4 bytes.
    const Case cases[] = {
        {SHORT, 1, 0, "Read error!"},      {SHORT, 1, 3, "Read error!"},     {14, 1, 4, "Bad TIFF tag!"},
        {14, 1, 11, "Bad TIFF tag!"},      {SHORT, 1, 7, "Read error!"},     {SHORT, 1, 8, "Read error!"},
        {SHORT, 1, 11, "Read error!"},     {ASCII, 3, 8, "Bad TIFF tag!"},   {ASCII, 3, 11, "Bad TIFF tag!"},
        {LONG, 1, 10, "Read error!"},      {RATIONAL, 1, 9, "Read error!"},  {0, 1, 11, "Read error!"},
        {ASCII, 0x80000000u, 8, "Bad TIFF tag!"}, {ASCII, 8, 9, "Read error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " count " << c.count << " kept " << c.keep);
        TiffBlockBuilder t(GetParam());
        const uint32_t ifd0 = t.reserveIfd(1);
        t.setFirst(ifd0);
        t.rawEntry(ifd0, 270, c.type, c.count, t.longs({0}));
        // Keeps everything up to the directory, its 2-byte entry count and the wanted part of the
        // entry: with the directory at 8 and 3 bytes kept, the block is 13 bytes long.
        const QByteArray block = t.bytes().left(int(ifd0) + 2 + c.keep);
        QBuffer buffer;
        buffer.setData(block);
        buffer.open(QIODevice::ReadOnly);
        // The header is not read in this test, so the byte order has to be passed in.
        TagsFileStruct stream(&buffer, GetParam() ? BaseReadWrite::LittleEndian : BaseReadWrite::BigEndian);
        // With no bytes kept this is the very end of the stream; seeking there must still work, so
        // that the error comes from reading the entry.
        ASSERT_TRUE(stream.Seek(int64_t(ifd0) + 2));
        try {
            // ReadTag is called directly because ReadIFDs reports success even after a bad tag and
            // would hide which error occurred.
            stream.ReadTag(std::make_shared<DataNode>(), 0);
            ADD_FAILURE() << "no error";
        } catch (const FileFormatError& error) {
            EXPECT_EQ(error.Message().toStdString(), c.error);
        }
    }
}
