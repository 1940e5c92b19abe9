// IPTC record blocks: the reader into the tree, the writer from the document's section, the
// dataset table both ways.

#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "formats/tags/TagsFileStruct.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;
using Zenfa::Document::MetaData;

namespace {

QByteArray dataset(uint8_t record, uint8_t number, const QByteArray& value)
{
    QByteArray out;
    out += char(0x1C);
    out += char(record);
    out += char(number);
    out += char(value.size() >> 8);
    out += char(value.size() & 0xFF);
    return out + value;
}

QByteArray raw(const char* data, int size)
{
    return QByteArray(data, size);
}

const QByteArray utf8Set = raw("\x1B\x25\x47", 3);

ContainerNodePtr readBlock(const QByteArray& block, bool* ok = nullptr,
                           ContainerNodePtr root = std::make_shared<ContainerNode>())
{
    const bool result = TagsFileStruct::ReadIPTC(root, block);
    if (ok)
        *ok = result;
    return root;
}

// The tree's IPTC container as the document holds it, written back.
QByteArray roundTrip(const ContainerNodePtr& root)
{
    MetaData::ptr_t metadata(new MetaData());
    SetDocumentMetaData(metadata, *root);
    return TagsFileStruct::WriteIPTC(metadata);
}

QByteArray writeEntries(const std::vector<std::pair<QByteArray, QVariant>>& entries)
{
    auto root = std::make_shared<ContainerNode>();
    auto iptc = std::make_shared<ContainerNode>(QByteArray("IPTC"));
    for (const auto& e : entries)
        iptc->AddData(MakeDataNode(e.first, e.second));
    root->AddContainer(iptc);
    return roundTrip(root);
}

TEST(IptcRecords, ShortBlockGivesAnEmptyContainer)
{
    for (const QByteArray& block : {QByteArray(), raw("\x1C\x02\x05\x00", 4)}) {
        bool ok = false;
        const ContainerNodePtr root = readBlock(block, &ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(root->Children().size(), 1u);
        EXPECT_EQ(root->GetContainerAt(0)->Name(), QByteArray("IPTC"));
        EXPECT_TRUE(root->GetContainerAt(0)->IsEmpty());
    }
}

TEST(IptcRecords, KeywordsListAndSecondBlock)
{
    const QByteArray block = dataset(2, 0, raw("\x00\x04", 2)) + dataset(2, 25, "one") +
                             dataset(2, 25, "two") + dataset(2, 5, "Title") + dataset(2, 25, "three");
    ContainerNodePtr root = readBlock(block);
    const ContainerNodePtr iptc = root->GetContainer("IPTC");
    const DataNodePtr keywords = iptc->GetData("Keywords");
    EXPECT_EQ(keywords->Values(), (std::vector<QVariant>{QString("one"), QString("two"), QString("three")}));
    EXPECT_EQ(keywords->GetAttribute("Id").toUInt(), 0x20019u);
    EXPECT_EQ(iptc->GetData("RecordVersion")->Values(), (std::vector<QVariant>{4}));

    // Written back in the section's order, the list as three datasets.
    EXPECT_EQ(roundTrip(root), dataset(2, 0, raw("\x00\x04", 2)) + dataset(2, 25, "one") +
                                   dataset(2, 25, "two") + dataset(2, 25, "three") +
                                   dataset(2, 5, "Title"));

    // A second block appends to the same nodes and adds new ones.
    bool ok = false;
    readBlock(dataset(2, 25, "four") + dataset(2, 90, "Berlin"), &ok, root);
    EXPECT_TRUE(ok);
    EXPECT_EQ(keywords->ValueCount(), 4u);
    EXPECT_EQ(iptc->GetData("City")->GetString(0), QString("Berlin"));
    EXPECT_EQ(root->Children().size(), 1u);
}

TEST(IptcRecords, CharacterSets)
{
    const QByteArray umlaut = raw("\xC3\x84", 2);
    struct Case {
        const char* what;
        QByteArray block;
        QString expected;
    };
    // The locale is C.UTF-8, so the local codec reads UTF-8 too; Latin-1 bytes show the
    // difference: invalid UTF-8 either way, so compare against the local codec's reading.
    const std::vector<Case> cases = {
        {"declared UTF-8", dataset(1, 90, utf8Set) + dataset(2, 5, umlaut), QString::fromUtf8(umlaut)},
        {"other set", dataset(1, 90, "\x1B-A") + dataset(2, 5, "\xC4"), QString::fromLocal8Bit("\xC4")},
        {"zero byte cuts", dataset(2, 5, raw("ab\0cd", 5)), QString("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContainerNodePtr iptc = readBlock(c.block)->GetContainer("IPTC");
        EXPECT_EQ(iptc->GetData("ObjectName")->GetString(0), c.expected);
    }
    // 1:90 after a text does not change it, and is kept as raw bytes.
    const ContainerNodePtr late = readBlock(dataset(2, 5, "\xFF") + dataset(1, 90, utf8Set) +
                                            dataset(2, 120, umlaut))->GetContainer("IPTC");
    EXPECT_EQ(late->GetData("ObjectName")->GetString(0), QString::fromLocal8Bit("\xFF"));
    EXPECT_EQ(late->GetData("Caption")->GetString(0), QString::fromUtf8(umlaut));
    EXPECT_EQ(late->GetData("CodeCharacterSet")->GetValue(0).toByteArray(), utf8Set);
}

TEST(IptcRecords, DatesAndTimes)
{
    const ContainerNodePtr root =
        readBlock(dataset(2, 55, "20240131") + dataset(2, 60, "101530+0100") +
                  dataset(2, 55, "20250101") + dataset(2, 63, "xx"));
    const ContainerNodePtr iptc = root->GetContainer("IPTC");
    const DataNodePtr date = iptc->GetData("DateCreated");
    // The second occurrence leaves the first value in place.
    EXPECT_EQ(date->Values(), (std::vector<QVariant>{QDate(2024, 1, 31)}));
    EXPECT_EQ(date->GetAttribute("Length"), QVariant(1));
    EXPECT_EQ(iptc->GetData("TimeCreated")->Values(), (std::vector<QVariant>{QTime(10, 15, 30)}));
    EXPECT_EQ(iptc->GetData("DigitalCreationTime")->Values(), (std::vector<QVariant>{QTime()}));

    EXPECT_EQ(roundTrip(root), dataset(2, 55, "20240131") + dataset(2, 60, "101530+0000") +
                                   dataset(2, 63, "+0000"));
}

TEST(IptcRecords, EnvelopeUnknownAndOtherRecords)
{
    const QByteArray block = dataset(1, 0, raw("\x00\x04\x99", 3)) + dataset(1, 20, raw("\x00\x01", 2)) +
                             dataset(2, 1, "x") + dataset(1, 6, "y") + dataset(3, 5, "skipped") +
                             raw("\x00\x02\x05\x00\x01Z", 6) + dataset(2, 95, "Bavaria") +
                             dataset(2, 92, "Mitte");
    bool ok = false;
    const ContainerNodePtr iptc = readBlock(block, &ok)->GetContainer("IPTC");
    EXPECT_TRUE(ok);
    std::vector<QByteArray> names;
    for (const DataNodePtr& d : iptc->Data())
        names.push_back(d->Name());
    EXPECT_EQ(names, (std::vector<QByteArray>{"ModelVersion", "FileFormat", "Unknown (131073)",
                                              "Unknown (65542)", "ProvinceState", "SubLocation"}));
    // 1:0 reads two bytes and skips the rest of its declared length.
    EXPECT_EQ(iptc->GetData("ModelVersion")->Values(), (std::vector<QVariant>{4}));
    EXPECT_EQ(iptc->GetData("FileFormat")->ValueCount(), 0u);

    // 1:20 comes back with length 0; the unknown datasets and 2:95 are not written.
    EXPECT_EQ(roundTrip(readBlock(block)), dataset(1, 0, raw("\x00\x04", 2)) + dataset(1, 20, "") +
                                               dataset(2, 92, "Mitte"));
}

TEST(IptcRecords, TruncatedAndExtendedLengths)
{
    // A length past the block is capped; the value is what remains.
    bool ok = false;
    ContainerNodePtr iptc = readBlock(raw("\x1C\x02\x05\x00\x40" "abc", 8), &ok)->GetContainer("IPTC");
    EXPECT_TRUE(ok);
    EXPECT_EQ(iptc->GetData("ObjectName")->GetString(0), QString("abc"));

    // The extended form: 0x8002 announces a two-byte length (4) that follows.
    iptc = readBlock(raw("\x1C\x02\x05\x80\x02\x00\x04" "wxyz", 11) + dataset(2, 90, "C"), &ok)
               ->GetContainer("IPTC");
    EXPECT_TRUE(ok);
    EXPECT_EQ(iptc->GetData("ObjectName")->GetString(0), QString("wxyz"));
    EXPECT_EQ(iptc->GetData("City")->GetString(0), QString("C"));

    // A huge extended length is capped too.
    iptc = readBlock(raw("\x1C\x02\x05\x80\x04\xFF\xFF\xFF\xFF" "ab", 11), &ok)->GetContainer("IPTC");
    EXPECT_TRUE(ok);
    EXPECT_EQ(iptc->GetData("ObjectName")->GetString(0), QString("ab"));
}

TEST(IptcRecords, ExactBytesWritten)
{
    EXPECT_EQ(writeEntries({{"CodeCharacterSet", utf8Set}, {"ObjectName", QString::fromUtf8("\xC3\x84")}}),
              raw("\x1C\x01\x5A\x00\x03\x1B\x25\x47\x1C\x02\x05\x00\x02\xC3\x84", 15));
    EXPECT_EQ(writeEntries({{"RecordVersion", 4}}), raw("\x1C\x02\x00\x00\x02\x00\x04", 7));
    EXPECT_TRUE(writeEntries({{"Unknown (131073)", QString("x")}, {"Whatever", 3}}).isEmpty());
    EXPECT_TRUE(writeEntries({{"CodeCharacterSet", QByteArray("\x1B-A")}}).isEmpty());
    EXPECT_TRUE(TagsFileStruct::WriteIPTC(MetaData::ptr_t()).isEmpty());
    EXPECT_TRUE(TagsFileStruct::WriteIPTC(MetaData::ptr_t(new MetaData())).isEmpty());
}

TEST(IptcRecords, ValuesTooLongForTheLengthFieldAreLeftOut)
{
    const QString big(40000, QChar('k'));
    const QString fits(0x7FFF, QChar('f'));
    const QByteArray block = writeEntries({{"Caption", big}, {"Keywords", QVariantList{big, "ok"}},
                                           {"Headline", fits}});
    const ContainerNodePtr iptc = readBlock(block)->GetContainer("IPTC");
    EXPECT_TRUE(iptc->GetData("Caption")->IsEmpty());
    EXPECT_EQ(iptc->GetData("Keywords")->Values(), (std::vector<QVariant>{QString("ok")}));
    EXPECT_EQ(iptc->GetData("Headline")->GetString(0).size(), 0x7FFF);
}

TEST(IptcRecords, DatasetTable)
{
    uint8_t record = 0, number = 0;
    const std::vector<std::tuple<QByteArray, int, int>> known = {
        {"ModelVersion", 1, 0},       {"ARMVersion", 1, 122},   {"RecordVersion", 2, 0},
        {"Creator's jobtitle", 2, 85}, {"Country code", 2, 100}, {"ObjDataPreviewData", 2, 202},
        {"Keywords", 2, 25}};
    for (const auto& k : known) {
        ASSERT_TRUE(FindIptcDataset(std::get<0>(k), record, number)) << std::get<0>(k).constData();
        EXPECT_EQ(record, std::get<1>(k));
        EXPECT_EQ(number, std::get<2>(k));
    }
    for (const QByteArray& name : {QByteArray("CodeCharacterSet"), QByteArray("ProvinceState"),
                                  QByteArray("keywords"), QByteArray(), QByteArray("Keywords ")})
        EXPECT_FALSE(FindIptcDataset(name, record, number)) << name.constData();
    // "Fake" and four bytes chosen so that the CRC-32 equals that of a table name.
    const std::vector<std::pair<QByteArray, QByteArray>> collisions = {
        {raw("Fake\xF5\x03\x4A\x0D", 8), "Keywords"},
        {raw("Fake\x12\x37\x8B\x14", 8), "City"},
        {raw("Fake\x5F\x01\x2C\x9B", 8), "RecordVersion"}};
    for (const auto& c : collisions) {
        EXPECT_FALSE(FindIptcDataset(c.first, record, number)) << c.second.constData();
        EXPECT_TRUE(FindIptcDataset(c.second, record, number));
    }
    EXPECT_TRUE(writeEntries({{collisions[0].first, QString("x")}}).isEmpty());
}

} // namespace
