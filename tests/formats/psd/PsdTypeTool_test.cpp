/*
 * Sends type tool blocks through memory and back: a sample tree is built, written with
 * WriteTypeToolBlock, and read again with ReadTypeToolBlock. The tests then compare the values,
 * the block sizes and the stream position after the read. That position must match the stated
 * block length, even when the block is longer than its fields. A length too short for the fields
 * must raise an error, and trees that are empty or lack parts are covered too.
 */
#include "formats/psd/PsdTypeTool.h"

#include "formats/FileFormatError.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"

#include <QBuffer>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

// A tree as the text-layer writer builds it; the text descriptor's name of nameUnits zero units
// makes its length odd or even.
ImageInfoRecord typeRecord()
{
    ImageInfoRecord r;
    auto transform = std::make_shared<DataNode>("Transform");
    // All six numbers differ, so the 100 expected later at index 4 cannot have come from another
    // slot.
    for (double v : {2.0, 0.0, 0.5, 3.0, 100.0, 30.0})
        transform->AddValue(v);
    r.TypeToolTree->AddData(transform);
    auto text = std::make_shared<ContainerNode>("TxLr");
    auto engine = std::make_shared<ContainerNode>("EngineData");
    engine->SetAttribute("Type", QVariant(DescriptorType("tdta")));
    auto editor = std::make_shared<ContainerNode>("Editor");
    editor->AddData(MakeDataNode("Text", QStringLiteral("Hello\r")));
    engine->AddContainer(editor);
    text->AddContainer(engine);
    r.TypeToolTree->AddContainer(text);
    auto warp = std::make_shared<ContainerNode>("warp");
    auto style = std::make_shared<ContainerNode>("warpStyle");
    style->SetAttribute("Type", QVariant(DescriptorType("enum")));
    style->AddData(MakeDataNode("warpStyle", QByteArray("warpNone")));
    warp->AddContainer(style);
    r.TypeToolTree->AddContainer(warp);
    auto rectangle = std::make_shared<DataNode>("Rectangle");
    // These four have exact float forms, so the test can compare them for equality although they
    // come back as floats.
    for (double v : {1.5, 2.5, 100.25, 40.75})
        rectangle->AddValue(v);
    r.TypeToolTree->AddData(rectangle);
    return r;
}

QByteArray written(const ImageInfoRecord& r)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PsdFileStruct psd(&buffer, 1);
    const uint64_t n = WriteTypeToolBlock(psd, r);
    // QBuffer writes straight into bytes, so its size is current here. The returned count has to
    // include the pad byte.
    EXPECT_EQ(n, uint64_t(bytes.size()));
    return bytes;
}

// The length is passed apart from body, so a test can state fewer bytes than body holds. If the
// reader throws, end is left untouched.
ImageInfoRecord read(const QByteArray& body, uint32_t length, int64_t* end = nullptr)
{
    // With four more bytes behind the block, reading too far moves the position instead of running
    // out of data.
    QByteArray bytes = body + "tail";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    ImageInfoRecord r;
    ReadTypeToolBlock(psd, r, length);
    if (end)
        *end = psd.GetPos();
    return r;
}

} // namespace

TEST(PsdTypeTool, WrittenBlocksReadBackWithTheirValues)
{
    const ImageInfoRecord r = typeRecord();
    const QByteArray bytes = written(r);
    EXPECT_EQ(bytes.size() % 2, 0);
    EXPECT_EQ(bytes.left(2), QByteArray::fromHex("0001"));
    int64_t end = 0;
    const ImageInfoRecord back = read(bytes, uint32_t(bytes.size()), &end);
    EXPECT_EQ(end, bytes.size());
    const DataNodePtr transform = back.TypeToolTree->GetData("Transform");
    ASSERT_EQ(transform->Values().size(), 6u);
    EXPECT_EQ(transform->GetValue(4).toDouble(), 100.0);
    const DataNodePtr rectangle = back.TypeToolTree->GetData("Rectangle");
    ASSERT_EQ(rectangle->Values().size(), 4u);
    // The tree was built from doubles, but the block keeps the rectangle as four 4-byte floats.
    EXPECT_EQ(rectangle->GetValue(0).userType(), int(QMetaType::Float));
    EXPECT_EQ(rectangle->GetValue(2).toFloat(), 100.25f);
    EXPECT_EQ(rectangle->GetValue(3).toFloat(), 40.75f);
    EXPECT_EQ(back.TypeToolTree->GetContainerByPath("TxLr/EngineData/Editor")
                  ->GetData("Text")
                  ->GetValue(0)
                  .toString(),
              QStringLiteral("Hello\r"));
    EXPECT_EQ(back.TypeToolTree->GetContainerByPath("warp/warpStyle")
                  ->GetData("warpStyle")
                  ->GetValue(0)
                  .toByteArray(),
              QByteArray("warpNone"));
}

TEST(PsdTypeTool, BlockLengthsAgainstTheirFields)
{
    const QByteArray bytes = written(typeRecord());
    // Longer blocks are read whole.
    int64_t end = 0;
    read(bytes + QByteArray(7, 'x'), uint32_t(bytes.size() + 7), &end);
    EXPECT_EQ(end, bytes.size() + 7);
    // One byte short of the fields (the pad byte, when there is one, is no field).
    uint64_t descriptors = 0;
    {
        // The descriptors vary in size, so both are written alone into a scratch buffer to learn
        // their lengths.
        QByteArray scratch;
        QBuffer buffer(&scratch);
        buffer.open(QIODevice::WriteOnly);
        PsdFileStruct psd(&buffer, 1);
        const ImageInfoRecord r = typeRecord();
        descriptors = WriteDescriptor(psd, r.TypeToolTree->GetContainer("TxLr")) +
                      WriteDescriptor(psd, r.TypeToolTree->GetContainer("warp"));
    }
    // Without the descriptors the fields take 78 bytes; 48 of them are six 8-byte doubles and 16
    // are four 4-byte floats.
    const uint32_t fields = uint32_t(2 + 48 + 6 + 6 + 16 + descriptors);
    ASSERT_GE(uint32_t(bytes.size()), fields);
    ASSERT_LE(uint32_t(bytes.size()), fields + 1);
    try {
        // The buffer still holds the whole block and only the stated length is short, so the error
        // must come from checking that length.
        read(bytes, fields - 1);
        ADD_FAILURE() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Damaged file!"));
    }
}

TEST(PsdTypeTool, OddBlocksArePaddedAndEmptyTreesWriteNothing)
{
    // Engine data keys of one and two characters give text descriptors of both parities.
    std::vector<int> sizes;
    for (const char* key : {"A", "AB"}) {
        ImageInfoRecord r = typeRecord();
        r.TypeToolTree->GetContainerByPath("TxLr/EngineData")->AddData(MakeDataNode(key, 1));
        const QByteArray bytes = written(r);
        EXPECT_EQ(bytes.size() % 2, 0) << key;
        int64_t end = 0;
        read(bytes, uint32_t(bytes.size()), &end);
        EXPECT_EQ(end, bytes.size());
        sizes.push_back(bytes.size());
    }
    // One of the two took a pad byte: their fields differ by one byte.
    EXPECT_LE(std::abs(sizes[1] - sizes[0]), 2);
    // The helper also checks that the returned count is 0 here.
    EXPECT_TRUE(written(ImageInfoRecord()).isEmpty());
    // A tree missing its parts still writes a block that parses.
    ImageInfoRecord partial;
    // One unrelated node makes the tree non-empty, so a block is written although Transform, TxLr,
    // warp and Rectangle are all absent.
    partial.TypeToolTree->AddData(MakeDataNode("Other", 1));
    const QByteArray bytes = written(partial);
    int64_t end = 0;
    const ImageInfoRecord back = read(bytes, uint32_t(bytes.size()), &end);
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(back.TypeToolTree->GetData("Transform")->GetValue(0).toDouble(), 0.0);
    EXPECT_FALSE(back.TypeToolTree->GetContainer("TxLr")->Name().isEmpty());
}
