#include "formats/native/ZenfaMetaTree.h"

#include "formats/BaseReadWrite.h"
#include "formats/DataTree.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLoadContext.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaRecords.h"
#include "formats/native/ZenfaValues.h"
#include "pixels/DataChannel.h"

#include <QColor>

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::DataStorage::DataChannel;
using Zenfa::Document::MetaData;
using Zenfa::Document::MetaDataSection;

namespace {

// The sections that belong to the picture's capture and go only where metadata is asked for.
bool isCaptureSection(const QByteArray& name)
{
    return name == "EXIF" || name == "IPTC" || name == "GPS" || name == "XMP";
}

enum ValueCode : uint16_t {
    CodeBool = 1,
    CodeChar = 2,
    CodeUInt8 = 3,
    CodeInt16 = 4,
    CodeUInt16 = 5,
    CodeInt = 6,
    CodeUInt = 7,
    CodeInt64 = 8,
    CodeUInt64 = 9,
    CodeFloat = 10,
    CodeDouble = 11,
    CodeChannelV1 = 12,
    CodeBytes = 13,
    CodeString = 14,
    CodeColor = 15,
    CodeChannel = 16,
};

uint16_t codeOf(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<DataChannel::shared_ptr_t>())
        return CodeChannel;
    switch (value.userType()) {
    case QMetaType::Bool:
        return CodeBool;
    case QMetaType::QChar:
        return CodeChar;
    case QMetaType::Int:
        return CodeInt;
    case QMetaType::UInt:
        return CodeUInt;
    case QMetaType::LongLong:
        return CodeInt64;
    case QMetaType::ULongLong:
        return CodeUInt64;
    case QMetaType::Double:
        return CodeDouble;
    case QMetaType::QByteArray:
        return CodeBytes;
    case QMetaType::QString:
        return CodeString;
    case QMetaType::QColor:
        return CodeColor;
    default:
        return 0;
    }
}

// The fewest bytes a value of the code takes.
uint64_t minimumBytes(uint16_t code)
{
    switch (code) {
    case CodeInt16:
    case CodeUInt16:
    case CodeString:
    case CodeColor:
        return 2;
    case CodeInt:
    case CodeUInt:
    case CodeFloat:
        return 4;
    case CodeInt64:
    case CodeUInt64:
    case CodeDouble:
        return 8;
    case CodeChannelV1:
    case CodeChannel:
        return 10;
    default:
        return 1;
    }
}

bool ReadMetaEntry(BaseReadWrite& window, ZenfaLoadContext& tiles, ContainerNode& container)
{
    const QByteArray key = ReadByteString(window);
    const uint16_t word = window.ReadUInt16();
    const uint16_t code = word & 0x7FFF;
    const bool list = word & 0x8000;
    const uint32_t count = list ? window.ReadUInt16() : 1;
    auto node = std::make_shared<DataNode>(key);
    if (count == 0) {
        container.AddData(node);
        return true;
    }
    if (code == 0 || code > CodeChannel)
        return false;
    if (uint64_t(count) * minimumBytes(code) > BytesLeft(window))
        ThrowReadBeyond();
    for (uint32_t i = 0; i < count; ++i) {
        QVariant value;
        switch (code) {
        case CodeBool:
            value = window.ReadUInt8() != 0;
            break;
        case CodeChar:
            value = int(int8_t(window.ReadUInt8()));
            break;
        case CodeUInt8:
            value = int(window.ReadUInt8());
            break;
        case CodeInt16:
            value = int(int16_t(window.ReadUInt16()));
            break;
        case CodeUInt16:
            value = int(window.ReadUInt16());
            break;
        case CodeInt:
            value = int(int32_t(window.ReadUInt32()));
            break;
        case CodeUInt:
            value = uint(window.ReadUInt32());
            break;
        case CodeInt64:
            value = qlonglong(window.ReadUInt64());
            break;
        case CodeUInt64:
            value = qulonglong(window.ReadUInt64());
            break;
        case CodeFloat:
            value = window.ReadFloat();
            break;
        case CodeDouble:
            value = window.ReadDouble();
            break;
        case CodeBytes:
            value = ReadByteString(window);
            break;
        case CodeString:
            value = ReadUtf16String(window);
            break;
        case CodeColor:
            value = ReadColor(window).toQColor();
            break;
        default: {
            DataChannel::shared_ptr_t channel(new DataChannel());
            const int64_t end =
                ReadChannelRecord(window, tiles, *channel, nullptr, code == CodeChannel, BytesLeft(window));
            if (end < window.GetSize())
                window.Seek(end);
            value = QVariant::fromValue(channel);
            break;
        }
        }
        node->AddValue(value);
    }
    container.AddData(node);
    return true;
}

bool ReadMetaContainer(BaseReadWrite& window, ZenfaLoadContext& tiles, ContainerNode& parent, int depth);

bool readContainerEntries(BaseReadWrite& window, ZenfaLoadContext& tiles, ContainerNode& container,
                          const BlockDirectory& directory, uint64_t base, int depth)
{
    bool any = false;
    for (const BlockDirectoryEntry& entry : directory) {
        if (entry.size == 0 || (entry.id != MetaDataNodeBlock && entry.id != MetaContainerBlock))
            continue;
        BlockFileStruct block(window, base + entry.start, entry.size);
        if (entry.id == MetaDataNodeBlock)
            any |= ReadMetaEntry(block, tiles, container);
        else
            any |= ReadMetaContainer(block, tiles, container, depth + 1);
    }
    return any;
}

bool ReadMetaContainer(BaseReadWrite& window, ZenfaLoadContext& tiles, ContainerNode& parent, int depth)
{
    if (depth > MaxMetaDepth)
        ThrowDamagedFile();
    const BlockDirectory directory = ReadBlockDirectory(window);
    if (!window.Seek(0))
        ThrowDamagedFile();
    const QByteArray name = ReadByteString(window);
    const uint64_t base = uint64_t(window.GetPos());
    ContainerNodePtr existing;
    for (const ContainerNodePtr& child : parent.Children())
        if (child && child->Name() == name) {
            existing = child;
            break;
        }
    const ContainerNodePtr container = existing ? existing : std::make_shared<ContainerNode>(name);
    const bool any = readContainerEntries(window, tiles, *container, directory, base, depth);
    if (any && !existing)
        parent.AddContainer(container);
    return any;
}

} // namespace

uint64_t WriteMetaTree(ZenfaFileStruct& stream, const MetaData::ptr_t& metadata, bool sections)
{
    if (!metadata || !metadata->Root())
        return 0;
    std::vector<const MetaDataSection*> kept;
    for (const MetaDataSection::ptr_t& child : metadata->Root()->Subsections()) {
        if (!child || (child->Entries().empty() && child->Subsections().empty()))
            continue;
        const QByteArray& name = child->Name();
        if (name == "TMP" || (!sections && isCaptureSection(name)))
            continue;
        kept.push_back(child.get());
    }
    if (kept.empty())
        return 0;
    stream.WriteData("/\0", 2);
    uint64_t total = 2;
    std::vector<BlockDirectoryItem> items;
    for (const MetaDataSection* section : kept) {
        const uint64_t size = WriteMetaSection(stream, *section);
        if (size > 0)
            items.push_back({MetaContainerBlock, size});
        total += size;
    }
    return total + WriteBlockDirectory(stream, items);
}

uint64_t WriteMetaEntry(ZenfaFileStruct& stream, const MetaDataSection::Entry& entry)
{
    const bool list = entry.value.userType() == QMetaType::QVariantList;
    QVariantList values = list ? entry.value.toList() : QVariantList{entry.value};
    // The count is stored in 16 bits.
    if (values.size() > 0xFFFF)
        values = values.mid(0, 0xFFFF);
    const uint16_t code = values.isEmpty() ? 0 : codeOf(values.front());
    if (code == 0)
        return 0;
    if (code == CodeChannel)
        for (const QVariant& v : values) {
            const DataChannel::shared_ptr_t channel = v.value<DataChannel::shared_ptr_t>();
            // A channel record without tiles cannot be read back: the entry is not stored.
            if (!channel || channel->tileCount() == 0)
                return 0;
        }
    const int64_t start = stream.GetPos();
    WriteByteString(stream, entry.key);
    stream.WriteUInt16(uint16_t(code | (list ? 0x8000 : 0)));
    if (list)
        stream.WriteUInt16(uint16_t(values.size()));
    for (const QVariant& v : values) {
        switch (code) {
        case CodeBool:
            stream.WriteUInt8(v.toBool() ? 1 : 0);
            break;
        case CodeChar:
            stream.WriteUInt8(uint8_t(v.toChar().unicode() & 0xFF));
            break;
        case CodeInt:
        case CodeUInt:
            stream.WriteUInt32(v.toUInt());
            break;
        case CodeInt64:
        case CodeUInt64:
            stream.WriteUInt64(v.toULongLong());
            break;
        case CodeDouble:
            stream.WriteDouble(v.toDouble());
            break;
        case CodeBytes:
            WriteByteString(stream, v.toByteArray());
            break;
        case CodeString:
            WriteUtf16String(stream, v.toString());
            break;
        case CodeColor:
            WriteColor(stream, ColorExchange(v.value<QColor>()));
            break;
        default:
            WriteChannel(stream, *v.value<DataChannel::shared_ptr_t>());
            break;
        }
    }
    return uint64_t(stream.GetPos() - start);
}

uint64_t WriteMetaSection(ZenfaFileStruct& stream, const MetaDataSection& section)
{
    if (section.Subsections().empty() && section.Entries().empty())
        return 0;
    const int64_t start = stream.GetPos();
    WriteByteString(stream, section.Name());
    std::vector<BlockDirectoryItem> items;
    for (const MetaDataSection::ptr_t& child : section.Subsections()) {
        if (!child)
            continue;
        const uint64_t size = WriteMetaSection(stream, *child);
        if (size > 0)
            items.push_back({MetaContainerBlock, size});
    }
    for (const MetaDataSection::Entry& entry : section.Entries()) {
        const uint64_t size = WriteMetaEntry(stream, entry);
        if (size > 0)
            items.push_back({MetaDataNodeBlock, size});
    }
    WriteBlockDirectory(stream, items);
    return uint64_t(stream.GetPos() - start);
}

bool ReadMetaBlock(BaseReadWrite& window, ZenfaLoadContext& tiles, MetaData::ptr_t& metadata)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    if (!window.Seek(0))
        ThrowDamagedFile();
    ContainerNode root(ReadByteString(window));
    const uint64_t base = uint64_t(window.GetPos());
    if (!readContainerEntries(window, tiles, root, directory, base, 0))
        return false;
    SetDocumentMetaData(metadata, root);
    return true;
}

void MergeMetaSection(MetaDataSection::ptr_t& destination, const MetaDataSection& source)
{
    if (!destination)
        destination = MetaDataSection::ptr_t(new MetaDataSection());
    Zenfa::Document::Scriptable::DetachForWrite(destination);
    for (const MetaDataSection::ptr_t& child : source.Subsections()) {
        if (!child)
            continue;
        MetaDataSection::ptr_t& target = destination->GetSection(child->Name());
        if (!target)
            continue;
        Zenfa::Document::Scriptable::DetachForWrite(target);
        MergeMetaSection(target, *child);
    }
    for (const MetaDataSection::Entry& entry : source.Entries())
        destination->SetValue(entry.key, entry.value);
}

} // namespace Zenfa::Document::FileFormat::Native
