#include "formats/psd/PsdDescriptor.h"

#include "formats/FileFormatError.h"
#include "formats/psd/PsdEngineData.h"
#include "formats/psd/PsdFileStruct.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zenfa::Document::FileFormat {

namespace {

// One descriptor read: its limit, the nesting depth and whether reading has stopped. The bytes
// come from the stream in growing pieces as the reader reaches them, and the values are taken
// from memory: a value at a time through the device costs more than the rest of the read. A read
// past the bytes the stream holds fails as the device's read would have: a number with "Read
// error!", a key or unit short. When done, the stream stands after what was read.
struct Reader {
    Reader(PsdFileStruct& s, int64_t l) : stream(s), limit(l), base(s.GetPos()) {}

    PsdFileStruct& stream;
    int64_t limit;
    // The stream position of bytes[0], and the reader's position relative to it.
    int64_t base;
    int64_t at = 0;
    std::vector<uint8_t> bytes;
    // The stream holds nothing after bytes.
    bool exhausted = false;
    int depth = 0;
    bool stopped = false;

    int64_t pos() const { return base + at; }

    // Whether n more bytes lie before the limit; stops reading when not.
    bool has(uint64_t n)
    {
        if (!stopped) {
            const int64_t p = pos();
            stopped = p < 0 || p > limit || n > uint64_t(limit - p);
        }
        return !stopped;
    }

    // Whether the n bytes at the position are in memory, fetched when the stream holds them. Only
    // called for bytes before the limit, so what is fetched stays within the stream's bytes.
    bool fetch(uint64_t n)
    {
        if (at < 0 || n > uint64_t(INT64_MAX - at))
            return false;
        const uint64_t need = uint64_t(at) + n;
        if (need <= bytes.size())
            return true;
        if (exhausted || base < 0 || !stream.Seek(base + int64_t(bytes.size()))) {
            exhausted = true;
            return false;
        }
        // Pieces at least as large as what is held, so a descriptor costs a few device reads; a
        // limit far past the stream's end costs no more than the stream's bytes.
        constexpr uint64_t firstPiece = 4096, largestPiece = uint64_t(1) << 20;
        uint64_t want = std::max<uint64_t>(need - bytes.size(), std::max<uint64_t>(firstPiece, bytes.size()));
        want = std::min<uint64_t>(want, uint64_t(limit - base) - bytes.size());
        while (want > 0) {
            const size_t held = bytes.size();
            const size_t piece = size_t(std::min(want, largestPiece));
            bytes.resize(held + piece);
            const int64_t got = stream.ReadData(bytes.data() + held, int64_t(piece));
            bytes.resize(held + size_t(std::max<int64_t>(got, 0)));
            if (got < int64_t(piece)) {
                exhausted = true;
                break;
            }
            want -= piece;
        }
        return need <= bytes.size();
    }

    template <class T> T number()
    {
        if (!fetch(sizeof(T)))
            ThrowReadError();
        uint8_t b[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            b[i] = bytes[size_t(at) + sizeof(T) - 1 - i];
        at += int64_t(sizeof(T));
        T v;
        std::memcpy(&v, b, sizeof(T));
        return v;
    }

    uint8_t u8()
    {
        if (!fetch(1))
            ThrowReadError();
        return bytes[size_t(at++)];
    }

    // Up to n bytes, fewer at the stream's end.
    QByteArray raw(uint32_t n)
    {
        fetch(n);
        const int64_t held = int64_t(bytes.size()) - at;
        const int count = int(std::clamp<int64_t>(held, 0, int64_t(n)));
        const QByteArray out(reinterpret_cast<const char*>(bytes.data()) + (count > 0 ? at : 0), count);
        at += count;
        return out;
    }

    // Moves n bytes on; past the stream's end as far as the device's seek goes.
    bool skip(int64_t n)
    {
        if (fetch(uint64_t(n))) {
            at += n;
            return true;
        }
        if (!stream.Seek(pos() + n))
            return false;
        at += n;
        return true;
    }

    // A class id or key: u32 length, then the bytes without zeros, or 4 bytes as they are for 0.
    bool key(QByteArray& out)
    {
        if (!has(4))
            return false;
        const uint32_t length = number<uint32_t>();
        const uint32_t n = length == 0 ? 4 : length;
        if (!has(n))
            return false;
        out = raw(n);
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
    const uint32_t nameUnits = number<uint32_t>();
    if (!has(uint64_t(nameUnits) * 2) || !skip(int64_t(nameUnits) * 2))
        return;
    QByteArray classId;
    if (!key(classId))
        return;
    auto container = std::make_shared<ContainerNode>(classId);
    parent->AddContainer(container);
    if (!has(4))
        return;
    const uint32_t count = number<uint32_t>();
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
    const uint32_t type = number<uint32_t>();
    switch (type) {
    case DescriptorType("bool"):
        if (has(1))
            container->AddData(MakeDataNode(key, int(u8())));
        return;
    case DescriptorType("doub"):
        if (has(8))
            container->AddData(MakeDataNode(key, number<double>()));
        return;
    case DescriptorType("long"):
        if (has(4))
            container->AddData(MakeDataNode(key, number<uint32_t>()));
        return;
    case DescriptorType("TEXT"): {
        if (!has(4))
            return;
        const uint32_t units = number<uint32_t>();
        if (!has(uint64_t(units) * 2))
            return;
        if (!fetch(uint64_t(units) * 2))
            ThrowReadError();
        QString text;
        text.reserve(int(units));
        for (uint32_t u = 0; u < units; ++u)
            if (const uint16_t unit = number<uint16_t>())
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
            const QByteArray unit = raw(4);
            node->AddData(MakeDataNode(unit, number<double>()));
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
            const uint32_t count = number<uint32_t>();
            for (uint32_t i = 0; i < count && has(4); ++i)
                item(QByteArray::number(i), node);
        }
        --depth;
        return;
    }
    case DescriptorType("tdta"): {
        if (!has(4))
            return;
        const uint32_t length = number<uint32_t>();
        if (!has(length))
            return;
        const int64_t end = pos() + int64_t(length);
        // The engine data reads its bytes from the stream itself. Text engine data that does not
        // parse keeps what was read of it.
        if (!stream.Seek(pos()))
            ThrowReadError();
        try {
            EngineDataReader reader{stream, length};
            ParseEngineData(reader, key, container);
        } catch (const FileFormatError&) {
        }
        if (!stream.Seek(end))
            ThrowReadError();
        at = end - base;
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
    Reader reader(stream, limit);
    reader.descriptor(parent);
    if (!stream.Seek(reader.pos()))
        ThrowReadError();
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
