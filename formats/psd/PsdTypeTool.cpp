/*
 * Carries a text layer's type tool tree from its block and back, both ways walking the fields in
 * the same fixed order. Reading drops the numbers that stand between the fields and checks the
 * position against the block's end once, after the last field. Writing puts those numbers back as
 * constants and adds up the bytes as it goes.
 */
#include "formats/psd/PsdTypeTool.h"

#include "formats/FileFormatError.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"

#include <QVariant>

namespace Zenfa::Document::FileFormat {

void ReadTypeToolBlock(PsdFileStruct& stream, ImageInfoRecord& record, uint32_t length)
{
    const int64_t start = stream.GetPos();
    const int64_t end = start + int64_t(length);
    const ContainerNodePtr& tree = record.TypeToolTree;
    stream.ReadUInt16();
    auto transform = std::make_shared<DataNode>("Transform");
    for (int i = 0; i < 6; ++i)
        transform->AddValue(stream.ReadDouble());
    tree->AddData(transform);
    stream.ReadUInt16();
    stream.ReadUInt32();
    ReadDescriptor(stream, tree, end);
    stream.ReadUInt16();
    stream.ReadUInt32();
    ReadDescriptor(stream, tree, end);
    auto rectangle = std::make_shared<DataNode>("Rectangle");
    for (int i = 0; i < 4; ++i)
        rectangle->AddValue(stream.ReadFloat());
    tree->AddData(rectangle);
    const int64_t remaining = end - stream.GetPos();
    // A surplus, such as the writer's padding byte, is skipped; a negative rest means that some
    // field ran past the block.
    if (remaining < 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    stream.Skip(remaining);
}

uint64_t WriteTypeToolBlock(PsdFileStruct& stream, const ImageInfoRecord& record)
{
    const ContainerNodePtr& tree = record.TypeToolTree;
    if (!tree || tree->IsEmpty())
        return 0;
    uint64_t total = uint64_t(stream.WriteUInt16(1));
    const DataNodePtr transform = tree->GetData("Transform");
    for (uint32_t i = 0; i < 6; ++i)
        total += uint64_t(stream.WriteDouble(transform->GetValue(i).toDouble()));
    for (const char* key : {"TxLr", "warp"}) {
        // The first letter tells the two keys apart: 50 goes before the text descriptor, 1 before
        // the warp.
        total += uint64_t(stream.WriteUInt16(key[0] == 'T' ? 50 : 1));
        total += uint64_t(stream.WriteUInt32(16));
        ContainerNodePtr descriptor = tree->GetContainer(key);
        if (descriptor->IsEmpty())
            descriptor = std::make_shared<ContainerNode>(key);
        total += WriteDescriptor(stream, descriptor);
    }
    const DataNodePtr rectangle = tree->GetData("Rectangle");
    for (uint32_t i = 0; i < 4; ++i)
        total += uint64_t(stream.WriteFloat(float(rectangle->GetValue(i).toDouble())));
    // Outside the descriptors the fields take 78 bytes (2 + 48 + 2 * 6 + 16), so the padding
    // depends on the descriptors alone.
    if (total % 2)
        total += uint64_t(stream.WriteUInt8(0));
    return total;
}

} // namespace Zenfa::Document::FileFormat
