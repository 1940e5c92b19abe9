// The tag dictionary: its tables and the naming operations of the tag engine.

#include "formats/DataTree.h"
#include "formats/tags/TagDictionary.h"
#include "formats/tags/TagsFileStruct.h"

#include <QBuffer>
#include <QDateTime>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::Document::FileFormat::TiffTags;

namespace {

// Checks the tag tables and the calls NameTag, NameGpsTag and NameLayerTag against fixed
// expectations. Nodes are built by hand with an Id attribute and handed to a TagsFileStruct over a
// QBuffer that is never opened, so a name and a converted value come from the node and the
// stream's byte order alone. The first test pins the environment, because the local 8-bit text
// expected in the last one depends on a UTF-8 locale.
TEST(TagDictionary, RunsUnderTheFixedLocaleAndZone)
{
    ASSERT_STREQ(std::getenv("TZ"), "UTC");
    EXPECT_EQ(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
}

TEST(TagDictionary, TableSizesAndNames)
{
    EXPECT_EQ(std::size(TiffTagTable), 56u);
    EXPECT_EQ(std::size(ExifTagTable), 49u);
    EXPECT_EQ(std::size(InteropTagTable), 5u);
    EXPECT_EQ(std::size(GpsTagTable), 32u);
    EXPECT_EQ(std::size(LayerTagTable), 24u);
    EXPECT_EQ(std::size(TagNames), 346u);

    // Numbers strictly ascending (the lookup is a binary search); eight names for two numbers.
    std::map<QByteArray, std::vector<uint16_t>> numbers;
    for (int i = 0; i < TagNameCount; ++i) {
        if (i) {
            // Strict less-than also rules out a number listed twice, not just a wrong order.
            EXPECT_LT(TagNames[i - 1].Id, TagNames[i].Id);
        }
        // Numbers are collected in table order, so each list is ascending, as the expected pairs
        // are: FlashEnergy gives 37387, then 41483.
        numbers[TagNames[i].Name].push_back(TagNames[i].Id);
    }
    std::map<QByteArray, std::vector<uint16_t>> doubled;
    for (const auto& n : numbers)
        if (n.second.size() > 1)
            doubled.insert(n);
    // Map equality compares the sizes too, so a ninth doubled name fails as surely as a missing
    // one.
    const std::map<QByteArray, std::vector<uint16_t>> expected = {
        {"CFAPattern", {33422, 41730}},           {"FlashEnergy", {37387, 41483}},
        {"SpatialFrequencyResponse", {37388, 41484}}, {"FocalPlaneXResolution", {37390, 41486}},
        {"FocalPlaneYResolution", {37391, 41487}}, {"FocalPlaneResolutionUnit", {37392, 41488}},
        {"ExposureIndex", {37397, 41493}},        {"SensingMethod", {37399, 41495}}};
    EXPECT_EQ(doubled, expected);
}

// Every row the writer can look up carries the name the reader gives its number, so a tree that
// was read writes back by name; no name occurs twice in a table.
TEST(TagDictionary, WriteTablesMatchTheReadNames)
{
    // These nodes carry an Id but no value, so naming has to cope with a tag that has nothing to
    // convert, GPSVersionID and the date-time tags included.
    QBuffer buffer;
    TagsFileStruct stream(&buffer, 0);
    const auto check = [](const TagDefinition* table, int count,
                          const std::function<QByteArray(uint16_t)>& name) {
        std::set<QByteArray> seen;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(name(table[i].Id), table[i].Name) << table[i].Id;
            EXPECT_TRUE(seen.insert(table[i].Name).second) << table[i].Name.constData();
            // Comparing addresses shows that the lookup lands on this very row and not on another
            // with equal contents.
            EXPECT_EQ(FindTagDefinition(table[i].Name, table, count), &table[i]);
        }
    };
    const auto read = [&](uint16_t id) {
        auto n = std::make_shared<DataNode>();
        n->SetAttribute("Id", int(id));
        stream.NameTag(n);
        return n->Name();
    };
    const auto gps = [&](uint16_t id) {
        auto n = std::make_shared<DataNode>();
        n->SetAttribute("Id", int(id));
        stream.NameGpsTag(n);
        return n->Name();
    };
    check(TiffTagTable, TiffTagCount, read);
    check(ExifTagTable, ExifTagCount, read);
    check(InteropTagTable, InteropTagCount, read);
    check(GpsTagTable, GpsTagCount, gps);
    // Each GPS row sits at the index equal to its number, so the 32 rows cover 0 to 31 and 32 is
    // the first unknown number, which NamingCases uses.
    for (int i = 0; i < GpsTagCount; ++i)
        EXPECT_EQ(GpsTagTable[i].Id, i);
    EXPECT_EQ(FindTagDefinition("Copyright", TiffTagTable, TiffTagCount)->Id, 33432);
    // A prefix of a name finds nothing; the lookup compares whole names.
    EXPECT_EQ(FindTagDefinition("Copyrigh", TiffTagTable, TiffTagCount), nullptr);
    const TagDefinition* dot = FindTagDefinition("DotRange", TiffTagTable, TiffTagCount);
    // The masks fit one bit per field type number: 0xA has bits 1 and 3 set (BYTE and SHORT), 0x18
    // below has bits 3 and 4 (SHORT and LONG), and 0x4000 has bit 14, the date-time type.
    EXPECT_EQ(dot->TypeMask, 0xAu);
    EXPECT_EQ(dot->Length, 0u);
    const TagDefinition* dt = FindTagDefinition("DateTime", TiffTagTable, TiffTagCount);
    EXPECT_EQ(dt->TypeMask, 0x4000u);
    // Twenty is the 19 characters of a text such as 2024:01:31 10:15:30 plus the terminating zero.
    EXPECT_EQ(dt->Length, 20u);
    EXPECT_EQ(FindTagDefinition("PixelXDimension", ExifTagTable, ExifTagCount)->TypeMask, 0x18u);
    EXPECT_EQ(LayerTagTable[2].Id, 61443);
    // This table spells the name LayerId, while NameLayerTag gives LayerID for the same number, so
    // this row would not pass the check used for the other tables.
    EXPECT_EQ(LayerTagTable[2].Name, QByteArray("LayerId"));
}

enum class Namer { Main, Gps, Layer };

struct NamingCase {
    const char* what;
    Namer namer;
    // 0x4949 is little-endian and 0x4D4D big-endian, as in a TIFF header; of the conversions
    // below, only the Unicode comments differ by it.
    uint16_t byteOrder;
    int id;
    QVariant value;
    QByteArray name;
    QVariant expected; // the single value afterwards
    int type = -1;     // the "Type" attribute afterwards, -1 when untouched
};

// The size is passed explicitly because the data contain zero bytes, at which a plain C string
// would end.
QByteArray bytes(const char* data, int size)
{
    return QByteArray(data, size);
}

TEST(TagDictionary, NamingCases)
{
    // The bytes 00 48 00 69 read as little-endian units are 0x4800 and 0x6900; read big-endian
    // they are 0x0048 and 0x0069, the text Hi.
    const QString twoUnitsLE = QString(QChar(0x4800)) + QChar(0x6900);
    // A user comment starts with an 8-byte character code. In the odd-byte case 11 bytes leave 3
    // for the text, which makes one unit and drops the last byte. GPS version bytes are signed, so
    // 0xFF prints as -1 and 0x80 as -128, and missing ones count as 0. An unparsable date still
    // becomes a date-time value, only an invalid one.
    const std::vector<NamingCase> cases = {
        {"unknown main", Namer::Main, 0x4949, 29217, 5u, "Unknown (29217)", 5u},
        {"unknown gps", Namer::Gps, 0x4949, 32, 1u, "Unknown (32)", 1u},
        {"layer falls back to main", Namer::Layer, 0x4949, 274, 6, "Orientation", 6},
        {"layer id read name", Namer::Layer, 0x4949, 61443, 3u, "LayerID", 3u},
        {"layer opacity", Namer::Layer, 0x4949, 61450, 0.5, "LayerOpacity", 0.5},
        {"flash energy exif 2", Namer::Main, 0x4949, 41483, 2.0, "FlashEnergy", 2.0},
        {"flash energy tiff/ep", Namer::Main, 0x4949, 37387, 2.0, "FlashEnergy", 2.0},
        {"copyright cut at zero", Namer::Main, 0x4949, 33432, bytes("ABC\0DEF\0", 8), "Copyright",
         QString("ABC")},
        {"artist utf-8", Namer::Main, 0x4949, 315, bytes("\xC3\x84rger\0", 7), "Artist",
         QString::fromUtf8("\xC3\x84rger")},
        {"make stays bytes", Namer::Main, 0x4949, 271, bytes("Nikon\0", 6), "Make", bytes("Nikon\0", 6)},
        {"valid date time", Namer::Main, 0x4D4D, 306, bytes("2024:01:31 10:15:30\0", 20), "DateTime",
         QDateTime(QDate(2024, 1, 31), QTime(10, 15, 30)), 14},
        {"invalid date time", Namer::Main, 0x4949, 36868, bytes("31.01.2024\0", 11),
         "DateTimeDigitized", QDateTime(), 14},
        {"gps version 2.2.0.0", Namer::Gps, 0x4949, 0, bytes("\x02\x02\x00\x00", 4), "GPSVersionID",
         QString("2.2.0.0")},
        {"gps version short", Namer::Gps, 0x4949, 0, bytes("\x02\x03", 2), "GPSVersionID",
         QString("2.3.0.0")},
        {"gps version signed", Namer::Gps, 0x4949, 0, bytes("\xFF\x01\x00\x80", 4), "GPSVersionID",
         QString("-1.1.0.-128")},
        {"gps latitude", Namer::Gps, 0x4949, 2, 1.5, "GPSLatitude", 1.5},
        {"user comment unicode big-endian", Namer::Main, 0x4D4D, 37510,
         bytes("UNICODE\0\x00\x48\x00\x69", 12), "UserComment", QString("Hi")},
        {"user comment unicode little-endian", Namer::Main, 0x4949, 37510,
         bytes("UNICODE\0\x00\x48\x00\x69", 12), "UserComment", twoUnitsLE},
        {"user comment unicode odd byte dropped", Namer::Main, 0x4D4D, 37510,
         bytes("UNICODE\0\x00\x48\x00", 11), "UserComment", QString("H")},
        {"user comment ascii", Namer::Main, 0x4949, 37510, bytes("ASCII\0\0\0Hello\0junk", 18),
         "UserComment", QString("Hello")},
        {"user comment jis kept", Namer::Main, 0x4949, 37510, bytes("JIS\0\0\0\0\0\x1B\x24", 10),
         "UserComment", bytes("JIS\0\0\0\0\0\x1B\x24", 10)},
        {"user comment too short", Namer::Main, 0x4949, 37510, bytes("ASCII", 5), "UserComment",
         bytes("ASCII", 5)},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer buffer;
        TagsFileStruct stream(&buffer, c.byteOrder);
        auto node = std::make_shared<DataNode>();
        node->SetAttribute("Id", c.id);
        // Type 7 and Length 99 are markers that no conversion here produces, so the checks below
        // can tell an untouched attribute from a rewritten one.
        node->SetAttribute("Type", 7);
        node->SetAttribute("Length", 99u);
        node->AddValue(c.value);
        if (c.namer == Namer::Main)
            stream.NameTag(node);
        else if (c.namer == Namer::Gps)
            stream.NameGpsTag(node);
        else
            stream.NameLayerTag(node);
        EXPECT_EQ(node->Name(), c.name);
        // A conversion has to replace the raw value, not add a second one beside it.
        ASSERT_EQ(node->ValueCount(), 1u);
        EXPECT_EQ(node->GetValue(0), c.expected);
        // QVariant equality may convert between types, so 5 equals 5u; the type is therefore
        // compared separately.
        EXPECT_EQ(node->GetValue(0).userType(), c.expected.userType());
        if (c.type == 14) {
            EXPECT_EQ(node->GetAttribute("Type"), QVariant(14));
            EXPECT_EQ(node->GetAttribute("Length"), QVariant(1));
        } else {
            EXPECT_EQ(node->GetAttribute("Type"), QVariant(7));
            EXPECT_EQ(node->GetAttribute("Length"), QVariant(99u));
        }
    }
}

TEST(TagDictionary, TextHelpers)
{
    // Empty input gives a null string, which is stricter than an empty one.
    EXPECT_TRUE(Utf8TextFromBytes(QByteArray()).isNull());
    EXPECT_EQ(Utf8TextFromBytes(QByteArray("a\xC3\xA9\0b", 5)), QString::fromUtf8("a\xC3\xA9"));
    EXPECT_EQ(Local8BitText("abc\0def", -1), QString("abc"));
    // The length counts bytes, not characters: 3 bytes are the two of the accented letter plus the
    // x.
    EXPECT_EQ(Local8BitText("\xC3\xA9xyz", 3), QString::fromUtf8("\xC3\xA9x"));
    auto node = MakeDataNode("n", QByteArray("v"));
    EXPECT_EQ(ValueToByteArray(node, 0), QByteArray("v"));
    // An index past the end or below zero gives an empty array instead of failing.
    EXPECT_TRUE(ValueToByteArray(node, 1).isEmpty());
    EXPECT_TRUE(ValueToByteArray(node, -1).isEmpty());
}

} // namespace
