// The EXIF block codec of WebP files: blocks made by hand in both byte orders read to the tree the
// format takes, the writer's block layout, rationals and texts byte by byte, blocks whose offsets
// and counts reach beyond the payload, and exiftool as an independent reader and writer.

#include "document/MetaData.h"
#include "document/Scriptable.h"
#include "formats/webp/WebpExif.h"
#include "support/ChildProcess.h"
#include "support/TiffBlockBuilder.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Zenfa::Document::FileFormat;
using vftest::TiffBlockBuilder;
using Zenfa::Document::MetaData;

namespace {

// Hands the block's bytes to the reader together with an empty root pointer, which the reader
// fills by reference. The tree is returned after the call, so a test can pass a temporary such as
// b.bytes().
ContainerNodePtr read(const QByteArray& block)
{
    ContainerNodePtr root;
    WebpExifReader(root, reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size()));
    return root;
}

// Gives the value only when the node holds exactly one. A node with none or several yields an
// invalid QVariant, which turns into 0 or an empty text when converted, so absence is tested with
// hasNode() instead.
QVariant valueAt(const ContainerNodePtr& root, const char* path, const char* name)
{
    const ContainerNodePtr container = root->GetContainerByPath(path);
    const DataNodePtr node = container->GetData(name);
    return node->ValueCount() == 1 ? node->GetValue(0) : QVariant();
}

// Walks the leaf nodes of the container and not its child containers. A tag that the reader
// expands into a container of its own therefore counts as absent here.
bool hasNode(const ContainerNodePtr& root, const char* path, const char* name)
{
    const ContainerNodePtr container = root->GetContainerByPath(path);
    for (const DataNodePtr& node : container->Data())
        if (node->Name() == name)
            return true;
    return false;
}

// The casts to uint8_t matter because char may be signed: without them a byte such as 0xFE would
// extend its sign over the other half. The bytes 69 87 give 0x8769. The caller keeps at + 1 inside
// the block.
uint16_t le16(const QByteArray& b, int at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Each half is widened to 32 bits before the shift, since a 16-bit value promoted to int could be
// shifted into the sign bit. The bytes 70 11 01 00 give 0x1170 and 0x0001, together 70000.
uint32_t le32(const QByteArray& b, int at)
{
    return uint32_t(le16(b, at)) | uint32_t(le16(b, at + 2)) << 16;
}

// Builds a document from section, key and value triples. Triples naming the same section add to
// it, and their order is kept when they are set.
MetaData::ptr_t metadataWith(std::initializer_list<std::tuple<const char*, const char*, QVariant>> values)
{
    MetaData::ptr_t metadata(new MetaData());
    for (const auto& [section, key, value] : values) {
        // Bound as a reference, so that whatever DetachForWrite() does to the pointer takes effect
        // in the document itself and SetValue() then goes through the same pointer. The detach has
        // to come before the write.
        auto& s = metadata->GetSection(section);
        Zenfa::Document::Scriptable::DetachForWrite(s);
        s->SetValue(key, value);
    }
    return metadata;
}

// Runs the writer and returns its block, checking on the way that it had nothing to report. The
// check does not abort, so the helper can be used inside other expressions.
QByteArray write(const MetaData::ptr_t& metadata, uint32_t options = WebpExifFromStd)
{
    QByteArray block;
    // Starts with text in it, so that the check below also proves that the writer clears the
    // string. An empty start would pass even if the writer left it alone.
    QString messages = QStringLiteral("stale");
    WebpExifWriter(metadata, block, messages, options);
    EXPECT_TRUE(messages.isEmpty()) << messages.toStdString();
    return block;
}

// An entry of a written block: where it is, and its fields.
struct WrittenEntry {
    // Offset of the entry from the start of the block; -1 means that the tag was not found.
    int at = -1;
    uint16_t type = 0;
    uint32_t count = 0;
    // The last four bytes of the entry read as a number: the value itself if it fits into four
    // bytes, otherwise the offset of the value from the start of the block.
    uint32_t field = 0;
};

// The entry of the tag in IFD0 or, when exif, in the EXIF IFD of a written block.
WrittenEntry findEntry(const QByteArray& block, uint16_t tag, bool exif)
{
    // The writer puts IFD0 right behind the 8-byte header. The EXIF IFD is found by one nested
    // call that looks up its pointer, 0x8769, in IFD0; even a block without values holds that
    // pointer.
    int ifd = 8;
    if (exif) {
        const WrittenEntry pointer = findEntry(block, 0x8769, false);
        ifd = int(pointer.field);
    }
    const int count = le16(block, ifd);
    for (int i = 0; i < count; ++i) {
        // A directory is a 2-byte count followed by entries of 12 bytes: tag, type, count and
        // field at 0, 2, 4 and 8. In IFD0 entry 0 lies at 10 and entry 1 at 22.
        const int at = ifd + 2 + 12 * i;
        if (le16(block, at) == tag)
            return {at, le16(block, at + 2), le32(block, at + 4), le32(block, at + 8)};
    }
    return {};
}

} // namespace

TEST(WebpExifTables, HoldTheirRowsInTagOrder)
{
    // These stop the test when they fail, because the loops below take their bounds from the same
    // counts.
    ASSERT_EQ(WebpTags::ExifTagCount, 116);
    ASSERT_EQ(WebpTags::GpsTagCount, 31);
    // Strictly less, so a tag listed twice fails as well as one out of order.
    for (int i = 1; i < WebpTags::ExifTagCount; ++i)
        EXPECT_LT(WebpTags::ExifTagTable[i - 1].tag, WebpTags::ExifTagTable[i].tag) << i;
    // A GPS tag equals its row number, 0 to 30, so this table has no gaps.
    for (int i = 0; i < WebpTags::GpsTagCount; ++i)
        EXPECT_EQ(WebpTags::GpsTagTable[i].tag, i);
    for (int i = 0; i < WebpTags::ExifTagCount; ++i)
        EXPECT_EQ(WebpTags::FindExifTag(WebpTags::ExifTagTable[i].tag), i);
    // A tag without a row gives -1, and its name is made from four lower-case hex digits, padded
    // with zeros: 0xFE becomes tag:00fe.
    EXPECT_EQ(WebpTags::FindExifTag(0x00FE), -1);
    EXPECT_EQ(WebpTags::UnknownTagName(0xFE), QByteArray("tag:00fe"));
    EXPECT_EQ(WebpTags::UnknownTagName(0xC4A5), QByteArray("tag:c4a5"));
}

// One block per byte order with texts, rationals of both signs, the expanded values, a tag in no
// table, and the GPS and Interoperability directories.
TEST(WebpExifReader, ReadsBothByteOrders)
{
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "II" : "MM");
        TiffBlockBuilder b(little);
        b.setFirst(8);
        // The number given to reserveIfd() matches the entries added later, the two directory
        // pointers included. They are added out of tag order on purpose of the data here: 0x0112
        // follows 0x011A and 0x00FE comes late, so the reader may not rely on sorted entries.
        const uint32_t ifd0 = b.reserveIfd(8);
        b.entry(ifd0, 0x0100, 4, 1, b.u32(640));
        // The length 6 takes in the terminating zero, which the entry's count includes. The text
        // is longer than four bytes, so it is read through an offset, whereas the texts of two
        // bytes below fit into the field.
        b.entry(ifd0, 0x010F, 2, 6, QByteArray("Canon", 6));
        b.entry(ifd0, 0x011A, 5, 1, b.rationals({{300, 1}}));
        b.entry(ifd0, 0x0112, 3, 1, b.shorts({6}));
        b.entry(ifd0, 0x013B, 2, 2, QByteArray("X", 2));
        b.entry(ifd0, 0x00FE, 4, 1, b.u32(1));
        const uint32_t exif = b.reserveIfd(7);
        b.pointer(ifd0, 0x8769, exif);
        const uint32_t gps = b.reserveIfd(2);
        b.pointer(ifd0, 0x8825, gps);
        b.entry(exif, 0x829A, 5, 1, b.rationals({{1, 250}}));
        // Type 10 is the signed rational: -7 is passed as its 32-bit pattern, and the reader has
        // to give -7/10 = -0.7 and not a huge positive number.
        b.entry(exif, 0x9204, 10, 1, b.longs({uint32_t(-7), 10}));
        b.entry(exif, 0x8827, 3, 1, b.shorts({200}));
        b.entry(exif, 0x9209, 3, 1, b.shorts({0x59}));
        // The same tag as in IFD0 with another text, which sets up the check of which value wins
        // in each container.
        b.entry(exif, 0x013B, 2, 2, QByteArray("Y", 2));
        b.entry(exif, 0x9000, 7, 4, QByteArray("0232"));
        const uint32_t interop = b.reserveIfd(1);
        b.pointer(exif, 0xA005, interop);
        b.entry(interop, 0x0001, 2, 4, QByteArray("R98", 4));
        b.entry(gps, 0x0001, 2, 2, QByteArray("N", 2));
        b.entry(gps, 0x0002, 5, 3, b.rationals({{48, 1}, {51, 1}, {2376, 100}}));

        const ContainerNodePtr root = read(b.bytes());
        EXPECT_EQ(root->Name(), QByteArray("/"));
        EXPECT_EQ(valueAt(root, "EXIF", "Make"), QVariant(QStringLiteral("Canon")));
        EXPECT_EQ(valueAt(root, "STD", "Make"), QVariant(QStringLiteral("Canon")));
        EXPECT_EQ(valueAt(root, "EXIF", "XResolution").toDouble(), 300.0);
        EXPECT_EQ(valueAt(root, "EXIF", "Orientation"), QVariant(6));
        EXPECT_EQ(valueAt(root, "EXIF", "ImageWidth"), QVariant(640u));
        EXPECT_FALSE(hasNode(root, "STD", "ImageWidth"));
        // The first value of a name wins in "STD", the last in "EXIF".
        EXPECT_EQ(valueAt(root, "STD", "Author"), QVariant(QStringLiteral("X")));
        EXPECT_EQ(valueAt(root, "EXIF", "Artist"), QVariant(QStringLiteral("Y")));
        EXPECT_EQ(valueAt(root, "EXIF", "tag:00fe"), QVariant(1u));
        EXPECT_DOUBLE_EQ(valueAt(root, "EXIF", "ExposureTime").toDouble(), 0.004);
        EXPECT_DOUBLE_EQ(valueAt(root, "EXIF", "ExposureBiasValue").toDouble(), -0.7);
        // Type 7 stays a byte array, while the type 2 texts above become strings.
        EXPECT_EQ(valueAt(root, "EXIF", "ExifVersion"), QVariant(QByteArray("0232")));
        EXPECT_EQ(valueAt(root, "EXIF/PhotographicSensitivity", "ISO Speed"), QVariant(200));
        // Only the sensitivity itself is in the block, so its container gets the one entry. The
        // two checks after this show that the expanded tags leave no plain node of the same name
        // in "EXIF".
        EXPECT_FALSE(hasNode(root, "EXIF/PhotographicSensitivity", "ISO Latitude"));
        EXPECT_FALSE(hasNode(root, "EXIF", "PhotographicSensitivity"));
        EXPECT_FALSE(hasNode(root, "EXIF", "Flash"));
        EXPECT_EQ(valueAt(root, "EXIF/Interoperability", "InteroperabilityIndex"),
                  QVariant(QStringLiteral("R98")));
        EXPECT_EQ(valueAt(root, "GPS", "GPSLatitudeRef"), QVariant(QStringLiteral("N")));
        // The three rationals form one value that is a list of degrees, minutes and seconds, not
        // three values of the node. The last one is 2376/100 = 23.76.
        const QVariantList latitude = root->GetContainer("GPS")->GetData("GPSLatitude")->GetValue(0).toList();
        const DataNodePtr latitudeNode = root->GetContainer("GPS")->GetData("GPSLatitude");
        ASSERT_EQ(latitudeNode->ValueCount(), 1u);
        ASSERT_EQ(latitude.size(), 3);
        EXPECT_DOUBLE_EQ(latitude[2].toDouble(), 23.76);
        EXPECT_TRUE(root->GetContainerByPath("STD/GPS")->IsEmpty());
    }
}

// Bit 0 is Fired, bits 1 and 2 Return, bits 3 and 4 Mode, bit 5 Function and bit 6 RedEyeMode. For
// 0x59 the mode is (0x59 >> 3) & 3 = 3, Auto, and bit 6 is set. Return keeps its place in the
// word: 0x07 & 6 gives 6, not 3. For 0x130 the mode is 2, Off, bit 5 is set, and bit 8 shows in
// none of the five values.
TEST(WebpExifReader, ExpandsTheFlashValue)
{
    struct Case {
        uint16_t flash;
        const char* fired;
        const char* ret;
        const char* mode;
        const char* function;
        const char* redEye;
    };
    for (const Case& c : {Case{0x59, "True", "0", "Auto", "False", "True"},
                          Case{0x07, "True", "6", "Unknown", "False", "False"},
                          Case{0x130, "False", "0", "Off", "True", "False"}}) {
        SCOPED_TRACE(c.flash);
        TiffBlockBuilder b(true);
        b.setFirst(8);
        const uint32_t ifd0 = b.reserveIfd(1);
        const uint32_t exif = b.reserveIfd(1);
        b.pointer(ifd0, 0x8769, exif);
        b.entry(exif, 0x9209, 3, 1, b.shorts({c.flash}));
        const ContainerNodePtr flash = read(b.bytes())->GetContainerByPath("EXIF/Flash");
        // Stops the test here if the number differs, since the loop below fetches the nodes by
        // index. It also fixes their order, and the names include the colon and the space behind
        // it.
        ASSERT_EQ(flash->Data().size(), 5u);
        const char* names[] = {"Fired: ", "Return: ", "Mode: ", "Function: ", "RedEyeMode: "};
        const char* values[] = {c.fired, c.ret, c.mode, c.function, c.redEye};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(flash->GetDataAt(i)->Name(), QByteArray(names[i]));
            EXPECT_EQ(flash->GetDataAt(i)->GetValue(0), QVariant(QString::fromLatin1(values[i])));
        }
    }
}

// Short or empty blocks, offsets and counts that reach beyond the payload: what lies inside is
// read, nothing outside is touched (the sanitizers watch the reads of the exact-size copies).
TEST(WebpExifReader, StaysInsideThePayload)
{
    // QByteArray keeps a zero behind its data, which would hide a read one byte too far, so the
    // bytes go into a vector of exactly their size. Empty input is passed as a null pointer with
    // size 0. The vector is gone when the lambda returns, so the tree must hold its values itself.
    auto exactCopy = [](const QByteArray& bytes) {
        ContainerNodePtr root;
        std::vector<uint8_t> copy(bytes.begin(), bytes.end());
        WebpExifReader(root, copy.empty() ? nullptr : copy.data(), copy.size());
        return root;
    };
    // No bytes at all, a header cut after three bytes, and a whole header whose first offset, 8,
    // is already the end of the block.
    for (const QByteArray& tiny : {QByteArray(), QByteArray("II*"), QByteArray("II*\0\x08\0\0\0", 8)}) {
        const ContainerNodePtr root = exactCopy(tiny);
        // "STD" and "EXIF" exist even when nothing could be read, so callers can look into them
        // without a special case.
        ASSERT_EQ(root->Children().size(), 2u);
        EXPECT_TRUE(root->GetContainer("STD")->IsEmpty());
        EXPECT_TRUE(root->GetContainer("EXIF")->IsEmpty());
    }

    TiffBlockBuilder b(true);
    b.setFirst(8);
    const uint32_t ifd0 = b.reserveIfd(5);
    b.entry(ifd0, 0x010F, 2, 6, QByteArray("Canon", 6));
    // A text whose offset lies far outside, and one whose length runs past the end.
    b.rawEntry(ifd0, 0x0110, 2, 40, b.u32(0x7FFFFFF0));
    // Added up in 32 bits, 20 + 0xFFFFFFFF wraps to 19, which would seem to lie inside the block.
    b.rawEntry(ifd0, 0x0131, 2, 0xFFFFFFFF, b.u32(20));
    // A rational count whose size overflows 32 bits.
    b.rawEntry(ifd0, 0x011A, 5, 0x20000001, b.u32(20));
    // A directory offset beyond the end drops only that directory; the entries of IFD0 are still
    // read.
    b.pointer(ifd0, 0x8769, 0xFFFFFF00);
    ContainerNodePtr root = exactCopy(b.bytes());
    EXPECT_EQ(valueAt(root, "EXIF", "Make"), QVariant(QStringLiteral("Canon")));
    EXPECT_FALSE(hasNode(root, "EXIF", "Model"));
    EXPECT_FALSE(hasNode(root, "EXIF", "Software"));
    // A rational takes 8 bytes, so 0x20000001 of them need 0x100000008 bytes. Cut to 32 bits that
    // is 8, which would seem to fit.
    EXPECT_FALSE(hasNode(root, "EXIF", "XResolution"));

    // An entry table cut short is read up to its last whole entry.
    TiffBlockBuilder cut(false);
    cut.setFirst(8);
    const uint32_t ifd = cut.reserveIfd(3);
    cut.entry(ifd, 0x0112, 3, 1, cut.shorts({3}));
    cut.entry(ifd, 0x0128, 3, 1, cut.shorts({2}));
    cut.entry(ifd, 0x0213, 3, 1, cut.shorts({1}));
    // Keeps 39 bytes: the header, the count, two whole entries and 5 bytes of the third. The count
    // still says 3, so the reader has to compare it with the bytes that are there. The shorts lie
    // in the fields of their entries and survive the cut.
    root = exactCopy(cut.bytes().left(8 + 2 + 12 * 2 + 5));
    EXPECT_EQ(valueAt(root, "EXIF", "Orientation"), QVariant(3));
    EXPECT_EQ(valueAt(root, "STD", "ResolutionUnit"), QVariant(2));
    EXPECT_FALSE(hasNode(root, "EXIF", "YCbCrPositioning"));

    // Directories pointing at themselves are read once: nothing loops.
    TiffBlockBuilder loop(true);
    loop.setFirst(8);
    // One directory serves as IFD0, EXIF IFD and GPS IFD at once, so following its pointers
    // blindly would never end. That the call returns is the main point of this case.
    const uint32_t self = loop.reserveIfd(2);
    loop.pointer(self, 0x8769, self);
    loop.pointer(self, 0x8825, self);
    root = exactCopy(loop.bytes());
    EXPECT_TRUE(root->GetContainer("GPS")->Name() == "GPS");
}

// exiftool puts IFD0 behind a text of its own at offset 16; blocks of offset 8 read as before.
TEST(WebpExifReader, FollowsTheHeadersFirstOffset)
{
    for (uint32_t first : {8u, 16u, 100u}) {
        SCOPED_TRACE(first);
        TiffBlockBuilder b(false);
        b.setFirst(first);
        // Fills the block up to the wanted offset, so that the next directory is placed there; the
        // assertion on ifd0 confirms that it was.
        b.padTo(int(first));
        const uint32_t ifd0 = b.reserveIfd(1);
        ASSERT_EQ(ifd0, first);
        b.entry(ifd0, 0x0110, 2, 4, QByteArray("EOS", 4));
        EXPECT_EQ(valueAt(read(b.bytes()), "STD", "Model"), QVariant(QStringLiteral("EOS")));
    }
    // At offset 8 a count of 0 ends the reading.
    TiffBlockBuilder empty(true);
    empty.setFirst(8);
    empty.reserveIfd(0);
    const ContainerNodePtr root = read(empty.bytes());
    EXPECT_TRUE(root->GetContainer("STD")->IsEmpty());
    EXPECT_TRUE(root->GetContainer("EXIF")->IsEmpty());
}

TEST(WebpExifWriter, NoValuesGiveTheMinimalBlock)
{
    // The size is given explicitly because the literal contains zeros. The 32 bytes are the header
    // (8), IFD0 with a count, one entry and a next offset (2 + 12 + 4), and an EXIF IFD with no
    // entries (2 + 4). The pointer's value 0x1A is 26 = 8 + 18, where the EXIF IFD starts.
    const QByteArray expected("II*\0\x08\0\0\0"
                              "\x01\0"
                              "\x69\x87\x04\0\x01\0\0\0\x1A\0\0\0"
                              "\0\0\0\0"
                              "\0\0"
                              "\0\0\0\0",
                              32);
    // A null document and one without values are written alike.
    EXPECT_EQ(write(MetaData::ptr_t()), expected);
    EXPECT_EQ(write(MetaData::ptr_t(new MetaData())), expected);
    // Flash and the sensitivity are read into containers of their own, which are not written back.
    ContainerNodePtr root = read(expected);
    EXPECT_TRUE(root->GetContainer("EXIF")->IsEmpty());
}

// Each value alone in a document, and how its entry is written.
TEST(WebpExifWriter, EncodesEachFieldType)
{
    struct Case {
        const char* section;
        const char* key;
        QVariant value;
        uint16_t tag;
        bool exif;
        uint16_t type;
        uint32_t count;
        QByteArray bytes; // the value bytes, in the field or behind it
    };
    // Numerator and denominator as little-endian 32-bit numbers, in the order in which a rational
    // is stored.
    auto pair = [](uint32_t n, uint32_t d) {
        QByteArray b;
        for (uint32_t v : {n, d})
            for (int i = 0; i < 4; ++i)
                b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
    // Fractions come out reduced: 2.8 is 14/5 and the double nearest to a third is 1/3. Type 5 has
    // no sign, so -0.25 becomes 1/4 there, while type 10 carries the sign in the numerator. Values
    // too large stop at 2147483647/1 and NaN becomes 0/1. Text counts include the final zero, so a
    // date of 19 characters counts 20. A text of numbers is split at its spaces: " 16  16 " gives
    // two shorts.
    const Case cases[] = {
        {"/EXIF", "XResolution", 0.5, 0x011A, false, 5, 1, pair(1, 2)},
        {"/EXIF", "XResolution", 2.0, 0x011A, false, 5, 1, pair(2, 1)},
        {"/EXIF", "XResolution", -0.25, 0x011A, false, 5, 1, pair(1, 4)},
        {"/EXIF", "ExposureBiasValue", -0.25, 0x9204, true, 10, 1, pair(uint32_t(-1), 4)},
        {"/EXIF", "ExposureBiasValue", -1.5, 0x9204, true, 10, 1, pair(uint32_t(-3), 2)},
        {"/EXIF", "ExposureTime", 1.0 / 3.0, 0x829A, true, 5, 1, pair(1, 3)},
        {"/EXIF", "FNumber", 2.8, 0x829D, true, 5, 1, pair(14, 5)},
        // Values a fraction of 32-bit numbers cannot hold get a defined pair.
        {"/EXIF", "FNumber", std::nan(""), 0x829D, true, 5, 1, pair(0, 1)},
        {"/EXIF", "FNumber", 3e9, 0x829D, true, 5, 1, pair(2147483647, 1)},
        {"/EXIF", "ExposureBiasValue", -1e300, 0x9204, true, 10, 1, pair(uint32_t(-2147483647), 1)},
        {"/EXIF", "Artist", QStringLiteral("Hello"), 0x013B, false, 2, 6, QByteArray("Hello", 6)},
        {"/EXIF", "Make", QStringLiteral("abc"), 0x010F, false, 2, 4, QByteArray("abc", 4)},
        {"/STD", "Author", QStringLiteral("Ann"), 0x013B, false, 2, 4, QByteArray("Ann", 4)},
        {"/STD", "CreationDate", when, 0x9003, true, 2, 20, QByteArray("2024:03:05 07:08:09", 20)},
        {"/STD", "DateTime", when, 0x0132, false, 2, 20, QByteArray("2024:03:05 07:08:09", 20)},
        {"/EXIF", "BitsPerSample", QVariantList{8, 8, 8}, 0x0102, false, 3, 3,
         QByteArray("\x08\0\x08\0\x08\0", 6)},
        {"/EXIF", "BitsPerSample", QStringLiteral(" 16  16 "), 0x0102, false, 3, 2,
         QByteArray("\x10\0\x10\0", 4)},
        {"/EXIF", "Orientation", 6, 0x0112, false, 3, 1, QByteArray("\x06\0", 2)},
        {"/EXIF", "ImageRating", -2, 0x4749, true, 8, 1, QByteArray("\xFE\xFF", 2)},
        {"/EXIF", "ImageWidth", 70000u, 0x0100, false, 4, 1, QByteArray("\x70\x11\x01\0", 4)},
        {"/STD", "Width", 33, 0x0100, false, 4, 1, QByteArray("\x21\0\0\0", 4)},
        {"/EXIF", "ExifVersion", QByteArray("0232"), 0x9000, true, 7, 4, QByteArray("0232")},
        {"/EXIF", "ISOSpeedRatings", 400, 0x8827, true, 3, 1, QByteArray("\x90\x01", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.toString().toStdString());
        const QByteArray block = write(metadataWith({{c.section, c.key, c.value}}));
        const WrittenEntry e = findEntry(block, c.tag, c.exif);
        // A tag that was not found has at = -1, which must not be used as an offset below.
        ASSERT_GE(e.at, 0);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.count, c.count);
        // A value of up to four bytes starts at the first byte of the field and the rest is zero:
        // Orientation 6 is stored as 06 00 00 00.
        if (c.bytes.size() <= 4) {
            EXPECT_EQ(block.mid(e.at + 8, c.bytes.size()), c.bytes);
            EXPECT_EQ(block.mid(e.at + 8 + c.bytes.size(), 4 - c.bytes.size()),
                      QByteArray(4 - c.bytes.size(), '\0'));
        } else {
            // Behind the directory's next offset, which is 0.
            const int ifd = c.exif ? int(findEntry(block, 0x8769, false).field) : 8;
            // Where the directory ends and its values begin. IFD0 with the tested entry and the
            // EXIF pointer ends at 8 + 2 + 24 + 4 = 38. As the document holds a single value, that
            // value has to come first there.
            const int valuesAt = ifd + 2 + 12 * le16(block, ifd) + 4;
            EXPECT_EQ(le32(block, valuesAt - 4), 0u);
            EXPECT_EQ(e.field, uint32_t(valuesAt));
            EXPECT_EQ(block.mid(int(e.field), c.bytes.size()), c.bytes);
        }
        // And the reader gives the value back.
        const ContainerNodePtr root = read(block);
        // The sensitivity is read into its own container and the other tags into "EXIF", so the
        // two are added. A sum of 1 also shows that the writer added no entry that reads as a
        // further value.
        EXPECT_EQ(root->GetContainer("EXIF")->Data().size() +
                      root->GetContainerByPath("EXIF/PhotographicSensitivity")->Data().size(),
                  1u);
    }
}

// "/STD" is searched only with its option bit, before "/EXIF"; a key held only in a subsection
// gives an invalid value, which ends the search with nothing written.
TEST(WebpExifWriter, SearchesTheSectionsInOrder)
{
    const MetaData::ptr_t both = metadataWith({{"/STD", "Make", QStringLiteral("std")},
                                               {"/EXIF", "Make", QStringLiteral("exif")},
                                               {"/IPTC", "Model", QStringLiteral("iptc")}});
    auto make = [](const QByteArray& block) { return valueAt(read(block), "EXIF", "Make").toString(); };
    // Both sections hold "Make", so the result tells which one was searched first. With options 0
    // the value in "/STD" is passed over although it is there.
    EXPECT_EQ(make(write(both, WebpExifFromStd)), QStringLiteral("std"));
    EXPECT_EQ(make(write(both, 0)), QStringLiteral("exif"));
    // "Model" exists only in "/IPTC", which is not searched unless its own bit is set.
    EXPECT_FALSE(hasNode(read(write(both, WebpExifFromStd)), "EXIF", "Model"));
    EXPECT_EQ(valueAt(read(write(both, WebpExifFromIptc)), "EXIF", "Model"),
              QVariant(QStringLiteral("iptc")));

    const MetaData::ptr_t nested = metadataWith(
        {{"/STD/Inner", "Make", QStringLiteral("inner")}, {"/EXIF", "Make", QStringLiteral("exif")}});
    // The same document gives no "Make" with the option bit and "exif" without it: only when
    // "/STD" is searched does the key in its subsection end the search before "/EXIF".
    EXPECT_FALSE(hasNode(read(write(nested, WebpExifFromStd)), "EXIF", "Make"));
    EXPECT_EQ(make(write(nested, 0)), QStringLiteral("exif"));
    // Keys match without regard to case.
    EXPECT_EQ(make(write(metadataWith({{"/EXIF", "MAKE", QStringLiteral("upper")}}))),
              QStringLiteral("upper"));
}

// The value lengths are kept in 16 bits: a longer value is left out, the block stays valid and
// the values after it keep their offsets.
TEST(WebpExifWriter, LeavesOutValuesTooLongForTheBlock)
{
    // The description needs more than 65535 bytes and is dropped, while the maker note, stored
    // without a final zero, has exactly the largest length that fits. "Make" is stored behind the
    // directory too, so it would read wrongly if the dropped value had still moved the offsets.
    const MetaData::ptr_t metadata =
        metadataWith({{"/EXIF", "ImageDescription", QString(70000, QLatin1Char('d'))},
                      {"/EXIF", "Make", QStringLiteral("Canon")},
                      {"/EXIF", "MakerNote", QByteArray(65535, 'm')}});
    // The helper expects no messages, so the omission is not reported to the caller.
    const QByteArray block = write(metadata);
    const ContainerNodePtr root = read(block);
    EXPECT_FALSE(hasNode(root, "EXIF", "ImageDescription"));
    EXPECT_EQ(valueAt(root, "EXIF", "Make"), QVariant(QStringLiteral("Canon")));
    EXPECT_EQ(valueAt(root, "EXIF", "MakerNote").toByteArray().size(), 65535);
}

// exiftool writes EXIF into cwebp files in both byte orders; every value of the tree equals its
// own reading, and it reads a block this codec wrote to the values written.
class WebpExifOracle : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. A missing tool is thus a failure,
    // not a skipped test. The picture only serves as a carrier for the EXIF data; its pixels are
    // not compared.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"exiftool", "cwebp", "webpmux"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
            ASSERT_FALSE(path.isEmpty()) << name << " missing: run scripts/install-deps.sh";
            m_tools[name] = path.toStdString();
        }
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        ASSERT_TRUE(picture.save(m_dir.filePath("picture.png")));
    }

    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // Returns what the tool printed. A status other than 0 is recorded together with the tool's
    // error output, but the test goes on. The name has to be one that SetUp() looked up.
    std::string run(const char* tool, const std::vector<std::string>& args)
    {
        const vftest::ChildResult r = vftest::runChild(m_tools[tool], args);
        EXPECT_EQ(r.shellStatus(), 0) << tool << ": " << r.err;
        return r.out;
    }

    // exiftool prints a JSON array with one object per file. -n asks for plain numbers instead of
    // descriptions, and -G1 puts the directory in front of the key, as in IFD0:Make. Output that
    // cannot be parsed gives an empty object.
    QJsonObject numbers(const char* file)
    {
        const std::string out = run("exiftool", {"-j", "-n", "-G1", path(file)});
        return QJsonDocument::fromJson(QByteArray::fromStdString(out)).array().at(0).toObject();
    }

    QByteArray fileBytes(const char* name)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Removed with its files when the fixture is destroyed. Each test gets its own fixture, so the
    // tests share no files.
    QTemporaryDir m_dir;
    std::map<std::string, std::string> m_tools;
};

TEST_F(WebpExifOracle, TreeValuesEqualExiftoolsReading)
{
    for (const char* order : {"II", "MM"}) {
        SCOPED_TRACE(order);
        // Encoded anew for each byte order, so that no EXIF block of the pass before is left to be
        // edited.
        run("cwebp", {"-quiet", path("picture.png"), "-o", path("shot.webp")});
        run("exiftool", {"-q",
                         "-overwrite_original",
                         std::string("-ExifByteOrder=") + order,
                         "-Make=Canon",
                         "-Model=EOS R",
                         "-Artist=Ann Example",
                         "-Copyright=(c) Ann",
                         "-ImageDescription=A wall",
                         "-Software=tool 2",
                         "-XResolution=300",
                         "-YResolution=240",
                         "-ResolutionUnit=cm",
                         "-Orientation#=6",
                         "-ExposureTime=1/250",
                         "-FNumber=2.8",
                         "-ExposureCompensation=-0.7",
                         "-ExifIFD:Flash#=25",
                         "-ISO=200",
                         "-GPSLatitude=48.8566",
                         "-GPSLatitudeRef=N",
                         "-GPSAltitude=35.5",
                         "-InteropIndex=R98",
                         path("shot.webp")});
        run("webpmux", {"-get", "exif", path("shot.webp"), "-o", path("shot.exif")});
        const QByteArray block = fileBytes("shot.exif");
        // If exiftool had ignored the requested order, both passes would test the same one. The
        // check also shows that the payload starts directly with the byte order mark.
        ASSERT_EQ(block.left(2), QByteArray(order));
        const QJsonObject tool = numbers("shot.webp");
        ASSERT_EQ(tool.value("File:ExifByteOrder").toString(), QString::fromLatin1(order));
        const ContainerNodePtr root = read(block);

        struct Text {
            const char* tool;
            const char* path;
            const char* name;
        };
        for (const Text& t :
             {Text{"IFD0:Make", "EXIF", "Make"}, Text{"IFD0:Model", "STD", "Model"},
              Text{"IFD0:Artist", "STD", "Author"}, Text{"IFD0:Copyright", "STD", "Copyright"},
              Text{"IFD0:ImageDescription", "STD", "ImageDescription"},
              Text{"IFD0:Software", "STD", "Software"}, Text{"GPS:GPSLatitudeRef", "GPS", "GPSLatitudeRef"},
              Text{"InteropIFD:InteropIndex", "EXIF/Interoperability", "InteroperabilityIndex"}}) {
            SCOPED_TRACE(t.tool);
            // A missing key would read as an empty text, and so would an invalid value from the
            // tree; without this check the two would compare as equal. The numbers below are
            // guarded in the same way, against 0 equal to 0.
            ASSERT_TRUE(tool.contains(t.tool));
            EXPECT_EQ(valueAt(root, t.path, t.name).toString(), tool.value(t.tool).toString());
        }
        struct Number {
            const char* tool;
            const char* path;
            const char* name;
        };
        for (const Number& n : {Number{"IFD0:XResolution", "STD", "XResolution"},
                                Number{"IFD0:YResolution", "EXIF", "YResolution"},
                                Number{"IFD0:ResolutionUnit", "STD", "ResolutionUnit"},
                                Number{"IFD0:Orientation", "EXIF", "Orientation"},
                                Number{"ExifIFD:ExposureTime", "EXIF", "ExposureTime"},
                                Number{"ExifIFD:FNumber", "EXIF", "FNumber"},
                                Number{"ExifIFD:ExposureCompensation", "EXIF", "ExposureBiasValue"},
                                Number{"ExifIFD:ISO", "EXIF/PhotographicSensitivity", "ISO Speed"},
                                Number{"GPS:GPSAltitude", "GPS", "GPSAltitude"}}) {
            SCOPED_TRACE(n.tool);
            ASSERT_TRUE(tool.contains(n.tool));
            EXPECT_NEAR(valueAt(root, n.path, n.name).toDouble(), tool.value(n.tool).toDouble(), 1e-9);
        }
        ASSERT_TRUE(tool.contains("ExifIFD:Flash"));
        // 25 is 0x19: bit 0 is set, so the flash fired, and (25 >> 3) & 3 = 3 is the mode Auto.
        const int flash = tool.value("ExifIFD:Flash").toInt();
        EXPECT_EQ(flash, 25);
        EXPECT_EQ(valueAt(root, "EXIF/Flash", "Fired: "), QVariant(QStringLiteral("True")));
        EXPECT_EQ(valueAt(root, "EXIF/Flash", "Mode: "), QVariant(QStringLiteral("Auto")));
        const QVariantList latitude = root->GetContainer("GPS")->GetData("GPSLatitude")->GetValue(0).toList();
        ASSERT_EQ(latitude.size(), 3);
        // The tree keeps degrees, minutes and seconds, while exiftool gives decimal degrees. 48,
        // 51 and 23.76 add up to 48 + 0.85 + 0.0066 = 48.8566. The tolerance is wider than above
        // because the seconds are stored as a rounded fraction.
        EXPECT_NEAR(latitude[0].toDouble() + latitude[1].toDouble() / 60 + latitude[2].toDouble() / 3600,
                    tool.value("GPS:GPSLatitude").toDouble(), 1e-6);
    }
}

TEST_F(WebpExifOracle, ExiftoolReadsAWrittenBlock)
{
    // The tree read from exiftool's block goes through the document and back: Flash and the
    // sensitivity, kept as containers, are not written back.
    run("cwebp", {"-quiet", path("picture.png"), "-o", path("shot.webp")});
    run("exiftool",
        {"-q", "-overwrite_original", "-ExifIFD:Flash#=25", "-ISO=200", "-Make=Canon", path("shot.webp")});
    run("webpmux", {"-get", "exif", path("shot.webp"), "-o", path("shot.exif")});
    const ContainerNodePtr tree = read(fileBytes("shot.exif"));
    MetaData::ptr_t metadata(new MetaData());
    SetDocumentMetaData(metadata, *tree);

    // "Make" stays as it came from exiftool's block, so the written block mixes values read from a
    // file with values set here. As in metadataWith(), the section is held by reference and
    // detached before it is changed.
    auto& exif = metadata->GetSection("/EXIF");
    Zenfa::Document::Scriptable::DetachForWrite(exif);
    exif->SetValue("ExposureTime", 0.004);
    exif->SetValue("ExposureBiasValue", -0.7);
    exif->SetValue("FNumber", 2.8);
    exif->SetValue("Orientation", 8);
    exif->SetValue("ImageDescription", QStringLiteral("written"));
    auto& standard = metadata->GetSection("/STD");
    Zenfa::Document::Scriptable::DetachForWrite(standard);
    standard->SetValue("Author", QStringLiteral("Bo"));
    standard->SetValue("CreationDate", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));

    QByteArray block;
    QString messages;
    // The option bit is needed: "Author" and "CreationDate" are set in "/STD" only, and come back
    // as Artist and DateTimeOriginal.
    WebpExifWriter(metadata, block, messages, WebpExifFromStd);
    EXPECT_TRUE(messages.isEmpty());
    {
        // The scope closes the file, which flushes its buffer, before webpmux opens it.
        QFile file(m_dir.filePath("written.exif"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(block);
    }
    run("webpmux", {"-set", "exif", path("written.exif"), path("shot.webp"), "-o", path("again.webp")});
    const QJsonObject tool = numbers("again.webp");
    EXPECT_EQ(tool.value("IFD0:Make").toString(), QStringLiteral("Canon"));
    EXPECT_EQ(tool.value("IFD0:Artist").toString(), QStringLiteral("Bo"));
    EXPECT_EQ(tool.value("IFD0:ImageDescription").toString(), QStringLiteral("written"));
    EXPECT_EQ(tool.value("IFD0:Orientation").toInt(), 8);
    EXPECT_DOUBLE_EQ(tool.value("ExifIFD:ExposureTime").toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(tool.value("ExifIFD:ExposureCompensation").toDouble(), -0.7);
    EXPECT_DOUBLE_EQ(tool.value("ExifIFD:FNumber").toDouble(), 2.8);
    EXPECT_EQ(tool.value("ExifIFD:DateTimeOriginal").toString(), QStringLiteral("2023:12:31 23:59:58"));
    // The source block held both tags, so their absence shows that they were lost between the tree
    // and the written block and were not missing from the start.
    EXPECT_FALSE(tool.contains("ExifIFD:Flash"));
    EXPECT_FALSE(tool.contains("ExifIFD:ISO"));
    // -a lists repeated warnings as well. Only the word "Error" fails the test; plain warnings are
    // accepted, and the output is shown on failure.
    const std::string warnings = run("exiftool", {"-validate", "-warning", "-a", path("again.webp")});
    EXPECT_EQ(warnings.find("Error"), std::string::npos) << warnings;
}
