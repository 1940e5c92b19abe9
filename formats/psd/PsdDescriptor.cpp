#include "formats/psd/PsdDescriptor.h"

#include "formats/FileFormatError.h"
#include "formats/psd/PsdEngineData.h"
#include "formats/psd/PsdFileStruct.h"

#include <QString>

namespace Zenfa::Document::FileFormat {

namespace {

// One descriptor read: its limit, the nesting depth and whether reading has stopped.
struct Reader {
    PsdFileStruct& stream;
    int64_t limit;
    int depth = 0;
    bool stopped = false;

    // Whether n more bytes lie before the limit; stops reading when not.
    bool has(uint64_t n)
    {
        if (!stopped) {
            const int64_t pos = stream.GetPos();
            stopped = pos < 0 || pos > limit || n > uint64_t(limit - pos);
        }
        return !stopped;
    }

    // A class id or key: u32 length, then the bytes without zeros, or 4 bytes as they are for 0.
    bool key(QByteArray& out)
    {
        if (!has(4))
            return false;
        const uint32_t length = stream.ReadUInt32();
        const uint32_t n = length == 0 ? 4 : length;
        if (!has(n))
            return false;
        out = stream.ReadByteArray(n);
        if (length != 0 && out.contains('\0'))
            out.replace('\0', QByteArray());
        return true;
    }

    void descriptor(const ContainerNodePtr& parent);
    void item(const QByteArray& key, const ContainerNodePtr& container);
};

void Reader::descriptor(const ContainerNodePtr& parent)
{
    if (!has(4))
        return;
    const uint32_t nameUnits = stream.ReadUInt32();
    if (!has(uint64_t(nameUnits) * 2) || !stream.Skip(int64_t(nameUnits) * 2))
        return;
    QByteArray classId;
    if (!key(classId))
        return;
    auto container = std::make_shared<ContainerNode>(classId);
    parent->AddContainer(container);
    if (!has(4))
        return;
    const uint32_t count = stream.ReadUInt32();
    // Every item takes at least a key length and a type code: the limit bounds the loop.
    for (uint32_t i = 0; i < count && has(8); ++i) {
        QByteArray name;
        if (!key(name))
            return;
        item(name, container);
    }
}

void Reader::item(const QByteArray& key, const ContainerNodePtr& container)
{
    if (!has(4))
        return;
    const uint32_t type = stream.ReadUInt32();
    switch (type) {
    case DescriptorType("bool"):
        if (has(1))
            container->AddData(MakeDataNode(key, int(stream.ReadUInt8())));
        return;
    case DescriptorType("doub"):
        if (has(8))
            container->AddData(MakeDataNode(key, stream.ReadDouble()));
        return;
    case DescriptorType("long"):
        if (has(4))
            container->AddData(MakeDataNode(key, stream.ReadUInt32()));
        return;
    case DescriptorType("TEXT"): {
        if (!has(4))
            return;
        const uint32_t units = stream.ReadUInt32();
        if (!has(uint64_t(units) * 2))
            return;
        QString text;
        text.reserve(int(units));
        for (uint32_t u = 0; u < units; ++u)
            if (const uint16_t unit = stream.ReadUInt16())
                text.append(QChar(unit));
        container->AddData(MakeDataNode(key, text));
        return;
    }
    case DescriptorType("enum"): {
        auto node = std::make_shared<ContainerNode>(key);
        QByteArray typeId;
        QByteArray value;
        if (this->key(typeId) && this->key(value))
            node->AddData(MakeDataNode(typeId, value));
        container->AddContainer(node);
        return;
    }
    case DescriptorType("UntF"): {
        auto node = std::make_shared<ContainerNode>(key);
        if (has(12)) {
            const QByteArray unit = stream.ReadByteArray(4);
            node->AddData(MakeDataNode(unit, stream.ReadDouble()));
        }
        container->AddContainer(node);
        return;
    }
    case DescriptorType("Objc"):
    case DescriptorType("VlLs"): {
        if (depth >= MaxDescriptorDepth) {
            stopped = true;
            return;
        }
        auto node = std::make_shared<ContainerNode>(key);
        container->AddContainer(node);
        ++depth;
        if (type == DescriptorType("Objc")) {
            descriptor(node);
        } else if (has(4)) {
            const uint32_t count = stream.ReadUInt32();
            for (uint32_t i = 0; i < count && has(4); ++i)
                item(QByteArray::number(i), node);
        }
        --depth;
        return;
    }
    case DescriptorType("tdta"): {
        if (!has(4))
            return;
        const uint32_t length = stream.ReadUInt32();
        if (!has(length))
            return;
        const int64_t end = stream.GetPos() + int64_t(length);
        // Text engine data that does not parse keeps what was read of it.
        try {
            EngineDataReader reader{stream, length};
            ParseEngineData(reader, key, container);
        } catch (const FileFormatError&) {
        }
        if (!stream.Seek(end))
            ThrowReadError();
        return;
    }
    default:
        // The format gives no length for other values: nothing more of the descriptor is read.
        stopped = true;
        return;
    }
}

uint32_t typeOf(const QVariant& attribute)
{
    return attribute.isValid() ? attribute.toUInt() : 0;
}

} // namespace

void ReadDescriptor(PsdFileStruct& stream, const ContainerNodePtr& parent, int64_t limit)
{
    Reader reader{stream, limit};
    reader.descriptor(parent);
}

uint64_t WriteDescriptorKey(PsdFileStruct& stream, const QByteArray& name)
{
    QByteArray padded = name;
    while (padded.size() < 4)
        padded.append(' ');
    uint64_t written = stream.WriteUInt32(padded.size() == 4 ? 0 : uint32_t(padded.size()));
    return written + stream.WriteData(padded.constData(), padded.size());
}

uint64_t WriteDescriptor(PsdFileStruct& stream, const ContainerNodePtr& node)
{
    uint64_t written = stream.WriteUInt32(1);
    written += stream.WriteUInt16(0);
    QByteArray classId = node->Name();
    while (classId.size() < 4)
        classId.append(' ');
    if (classId.size() == 4) {
        written += stream.WriteUInt32(0);
        written += stream.WriteData(classId.constData(), 4);
    } else {
        written += stream.WriteUInt32(uint32_t(classId.size() + 1));
        written += stream.WriteData(classId.constData(), classId.size());
        written += stream.WriteUInt8(0);
    }
    written += stream.WriteUInt32(uint32_t(node->Data().size() + node->Children().size()));
    for (const DataNodePtr& data : node->Data()) {
        written += WriteDescriptorKey(stream, data->Name());
        written += WriteDescriptorDataItem(stream, data);
    }
    for (const ContainerNodePtr& child : node->Children()) {
        written += WriteDescriptorKey(stream, child->Name());
        written += WriteDescriptorContainerItem(stream, child);
    }
    return written;
}

uint64_t WriteDescriptorDataItem(PsdFileStruct& stream, const DataNodePtr& node)
{
    const uint32_t type = typeOf(node->GetAttribute("Type"));
    uint64_t written = stream.WriteUInt32(type);
    const QVariant value = node->GetValue(0);
    switch (type) {
    case DescriptorType("TEXT"): {
        const QString text = value.toString();
        written += stream.WriteUInt32(uint32_t(text.size() + 1));
        for (const QChar unit : text)
            written += stream.WriteUInt16(unit.unicode());
        written += stream.WriteUInt16(0);
        break;
    }
    case DescriptorType("bool"):
        written += stream.WriteUInt8(uint8_t(value.toUInt()));
        break;
    case DescriptorType("doub"):
        written += stream.WriteDouble(value.toDouble());
        break;
    case DescriptorType("long"):
        written += stream.WriteUInt32(value.toUInt());
        break;
    default:
        break;
    }
    return written;
}

uint64_t WriteDescriptorContainerItem(PsdFileStruct& stream, const ContainerNodePtr& node)
{
    const uint32_t type = typeOf(node->GetAttribute("Type"));
    uint64_t written = stream.WriteUInt32(type);
    switch (type) {
    case DescriptorType("Objc"):
        written += WriteDescriptor(stream, node->Children().empty() ? std::make_shared<ContainerNode>()
                                                                    : node->GetContainerAt(0));
        break;
    case DescriptorType("UntF"): {
        const DataNodePtr unit = node->GetDataAt(0);
        const QByteArray code = (unit->Name() + QByteArray(4, ' ')).left(4);
        written += stream.WriteData(code.constData(), 4);
        written += stream.WriteDouble(unit->GetValue(0).toDouble());
        break;
    }
    case DescriptorType("VlLs"):
        written += stream.WriteUInt32(uint32_t(node->Children().size()));
        for (const ContainerNodePtr& child : node->Children())
            written += WriteDescriptorContainerItem(stream, child);
        break;
    case DescriptorType("enum"): {
        const DataNodePtr value = node->GetDataAt(0);
        written += WriteDescriptorKey(stream, value->Name());
        QByteArray bytes = value->GetValue(0).toByteArray();
        if (bytes.size() > 4) {
            written += stream.WriteUInt32(uint32_t(bytes.size()));
        } else {
            written += stream.WriteUInt32(0);
            bytes = (bytes + QByteArray(4, ' ')).left(4);
        }
        written += stream.WriteData(bytes.constData(), bytes.size());
        break;
    }
    case DescriptorType("tdta"): {
        const int64_t lengthPos = stream.GetPos();
        written += stream.WriteUInt32(0);
        written += stream.WriteData("\n\n", 2);
        EngineDataWriter writer{stream};
        const uint32_t text = WriteEngineDataDictionary(writer, node);
        const int64_t end = stream.GetPos();
        if (!stream.Seek(lengthPos) || !stream.WriteUInt32(text + 2) || !stream.Seek(end))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        written += text;
        break;
    }
    default:
        break;
    }
    return written;
}

} // namespace Zenfa::Document::FileFormat
