/*
 * Walks the directories of a TIFF stream and turns them into containers and data nodes under a
 * root. ReadIFDs reads the header and starts ReadIFD. ReadTag decodes an entry into a node, a
 * naming method gives it its name and may convert its value, and the walk then stores it or
 * follows it into another directory. One VisitedIFDs object goes through the whole walk and stops
 * loops and deep nesting. The walks share one stream position, so the directory readers restore it
 * on leaving, and the byte order must be known before the first entry.
 */
#include "formats/tags/TagsFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/tags/TagDictionary.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Zenfa::Document::FileFormat {

using namespace TiffTags;

namespace {

[[noreturn]] void badTag()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Bad TIFF tag!"));
}

// A name of the static tables as a byte array that uses the table's text instead of a copy.
QByteArray tableName(const char* name)
{
    // The characters are shared, so the text has to outlive the nodes named with it. The
    // dictionary tables fulfil this as long as they are not changed after start-up.
    return QByteArray::fromRawData(name, int(std::strlen(name)));
}

uint32_t idOf(const DataNodePtr& node)
{
    return node->GetAttribute(QByteArrayLiteral("Id")).toUInt();
}

// 0/0 would be NaN and becomes 0, while 5/0 stays infinity.
double quotient(double numerator, double denominator)
{
    const double q = numerator / denominator;
    return std::isnan(q) ? 0.0 : q;
}

// Restores the stream position when a walk leaves, however it leaves.
class PositionGuard {
public:
    // A nested walk starts between two entries of the directory that called it, so the position
    // saved here is where the caller has to read on.
    explicit PositionGuard(BaseReadWrite& stream) : m_stream(stream), m_pos(stream.GetPos()) {}
    ~PositionGuard() { m_stream.Seek(m_pos); }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    BaseReadWrite& m_stream;
    int64_t m_pos;
};

// Counts the walks in progress, not the directories read, so a long chain of siblings stays on one
// level. It is built before endsChain is asked, so the depth compared there includes the current
// walk.
class DepthGuard {
public:
    explicit DepthGuard(VisitedIFDs& visited) : m_visited(visited) { ++m_visited.depth; }
    ~DepthGuard() { --m_visited.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    VisitedIFDs& m_visited;
};

// An offset that ends a chain: in the header, already read, or nested too deep.
bool endsChain(uint32_t offset, const VisitedIFDs& visited)
{
    // The header fills bytes 0 to 7, so no directory can start there. This also covers 0, the
    // usual end of a chain.
    return offset < 8 || visited.offsets.count(offset) != 0 ||
           visited.depth > TagsFileStruct::MaxNestingDepth;
}

bool isTextTag(uint32_t id)
{
    switch (id) {
    case 269: case 270: case 285: case 305: case 315: case 316: case 333: case 337: case 33432:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Dictionary helpers

namespace TiffTags {

const TagDefinition* FindTagDefinition(const QByteArray& name, const TagDefinition* table, int count)
{
    for (int i = 0; i < count; ++i)
        if (table[i].Name == name)
            return &table[i];
    return nullptr;
}

const char* TagName(uint32_t id)
{
    const TagNameEntry* end = TagNames + TagNameCount;
    const TagNameEntry* it = std::lower_bound(
        TagNames, end, id, [](const TagNameEntry& e, uint32_t v) { return e.Id < v; });
    return it != end && it->Id == id ? it->Name : nullptr;
}

QByteArray UnknownTagName(uint32_t id)
{
    return "Unknown (" + QByteArray::number(id) + ")";
}

} // namespace TiffTags

QByteArray ValueToByteArray(const DataNodePtr& node, int index)
{
    if (index < 0)
        return QByteArray();
    return node->GetValue(uint32_t(index)).toByteArray();
}

QString Utf8TextFromBytes(const QByteArray& bytes)
{
    if (bytes.isNull())
        return QString();
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(bytes.constData(), zero < 0 ? bytes.size() : zero);
}

QString Local8BitText(const char* bytes, int length)
{
    if (length < 0)
        return QString::fromLocal8Bit(bytes);
    return QString::fromLocal8Bit(bytes, length);
}

// ---------------------------------------------------------------------------------------------
// Naming

void TagsFileStruct::NameTag(const DataNodePtr& node)
{
    const uint32_t id = idOf(node);
    const char* name = TagName(id);
    if (!name) {
        node->SetName(UnknownTagName(id));
        return;
    }
    node->SetName(tableName(name));

    if (isTextTag(id)) {
        node->SetValue(Utf8TextFromBytes(ValueToByteArray(node, 0)));
    } else if (id == 306 || id == 36867 || id == 36868) {
        node->SetAttribute(QByteArrayLiteral("Type"), 14);
        node->SetAttribute(QByteArrayLiteral("Length"), 1);
        const QString text = node->GetString(0);
        // Text equal to that of the previous date tag reuses the date already converted. The flag
        // matters for the first one, whose text could equal the initial content of m_lastDateText.
        if (!m_haveLastDate || text != m_lastDateText) {
            m_lastDate = DateTimeFromTagText(text);
            m_lastDateText = text;
            m_haveLastDate = true;
        }
        node->SetValue(m_lastDate);
    } else if (id == 37510) {
        // The value opens with an eight-byte character code and the comment proper starts at byte
        // 8. A shorter value, or one with a code other than the two below, stays as it was read.
        const QByteArray value = ValueToByteArray(node, 0);
        if (value.size() < 8)
            return;
        const QByteArray code = value.left(8);
        const QByteArray comment = value.mid(8);
        if (code == QByteArray("ASCII\0\0\0", 8)) {
            node->SetValue(Local8BitText(comment.constData(), -1));
        } else if (code == QByteArray("UNICODE\0", 8)) {
            // Two bytes make one character, in the byte order of the file: 00 41 in a big-endian
            // file is the letter A. An odd last byte is dropped.
            const int units = comment.size() / 2;
            const bool swap = ByteOrder() != LittleEndian && comment.size() >= 2;
            QString text(units, QChar(0));
            for (int i = 0; i < units; ++i) {
                const uint8_t b0 = uint8_t(comment[2 * i]), b1 = uint8_t(comment[2 * i + 1]);
                text[i] = QChar(swap ? uint16_t(b0 << 8 | b1) : uint16_t(b1 << 8 | b0));
            }
            node->SetValue(text);
        }
    }
}

void TagsFileStruct::NameGpsTag(const DataNodePtr& node)
{
    const uint32_t id = idOf(node);
    if (id == 0) {
        node->SetName(tableName(GpsTagTable[0].Name));
        const QByteArray bytes = ValueToByteArray(node, 0);
        QString text;
        for (int k = 0; k < 4; ++k) {
            if (k)
                text += QLatin1Char('.');
            // Missing bytes count as 0 and those after the fourth are ignored, so the bytes 2, 2
            // give 2.2.0.0.
            text += QString::number(k < bytes.size() ? int(int8_t(bytes[k])) : 0);
        }
        node->SetValue(text);
    } else if (id < uint32_t(GpsTagCount)) {
        // The tag number serves as the row index, so GpsTagTable must keep the row of tag n at
        // position n.
        node->SetName(tableName(GpsTagTable[id].Name));
    } else {
        node->SetName(UnknownTagName(id));
    }
}

void TagsFileStruct::NameLayerTag(const DataNodePtr& node)
{
    // Tries the special number 61443, then the layer table, then the general dictionary. Only that
    // last step can also convert the value, for example into a QDateTime.
    const uint32_t id = idOf(node);
    if (id == 61443) {
        node->SetName("LayerID");
        return;
    }
    for (const TagDefinition& row : LayerTagTable) {
        if (row.Id == id) {
            node->SetName(row.Name);
            return;
        }
    }
    NameTag(node);
}

// ---------------------------------------------------------------------------------------------
// Reading

void TagsFileStruct::ReadMakerNote(const ContainerNodePtr&, uint32_t, uint32_t, VisitedIFDs&) {}

void TagsFileStruct::ReadDNGPrivateData(const ContainerNodePtr&, uint32_t) {}

// Finds or creates the named container, so repeated calls with one name can fill the same one.
// GetContainer is expected to return an object even when it finds nothing, since an empty result
// is named and attached here.
ContainerNodePtr TagsFileStruct::childContainer(const ContainerNodePtr& parent, const QByteArray& name)
{
    ContainerNodePtr child = parent->GetContainer(name);
    if (child->IsEmpty()) {
        child->SetName(name);
        parent->AddContainer(child);
    }
    return child;
}

// Needs a seekable stream with the header at position 0. The main chain goes below TMP, while
// EXIF, GPS, IPTC and XMP are attached to root itself. The result of ReadIFD is not used, so true
// does not mean that the directories were read completely.
bool TagsFileStruct::ReadIFDs(const ContainerNodePtr& root)
{
    Seek(0);
    try {
        // The byte order marks II and MM each consist of two equal bytes, so this read gives the
        // same number in either order. A mark other than LittleEndian is taken as big-endian.
        const uint16_t order = ReadUInt16();
        m_byteOrder = order == LittleEndian ? LittleEndian : BigEndian;
        ReadUInt16(); // the magic number is not checked
        const ContainerNodePtr tmp = childContainer(root, "TMP");
        VisitedIFDs visited;
        const uint32_t first = ReadUInt32();
        ReadIFD(root, tmp, first, "IFD", visited, 0);
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

// The value offset of an entry, checked so that count values of width bytes lie inside the
// stream before anything is read or allocated.
int64_t TagsFileStruct::checkedValueOffset(uint32_t field, uint64_t count, int width, uint32_t base)
{
    // The sum is formed in 64 bits so that it cannot wrap. The division is tested first, so the
    // product is known to fit the stream when it is formed. In a stream of 1000 bytes, 20 values
    // of 8 bytes may start at 840 at the latest.
    const int64_t offset = int64_t(field) + base;
    const int64_t size = GetSize();
    if (count > uint64_t(size) / uint64_t(width) || offset > size - int64_t(count * width))
        badTag();
    return offset;
}

// Decodes the entry at the stream position: bytes 0-1 hold the tag, 2-3 the type, 4-7 the count,
// and 8-11 the values themselves or, if they take more than four bytes, their offset. Callers read
// the next entry straight afterwards, so the reads at an offset must leave the stream position
// alone.
void TagsFileStruct::ReadTag(const DataNodePtr& node, uint32_t base)
{
    // The entry is read in one piece. A stream that ends inside it fails at the field where it
    // ends, with that field's error, as reading field by field would.
    uint8_t entry[12];
    const int64_t got = ReadData(entry, 12);
    const bool little = IsLittleEndian();
    auto u16 = [little](const uint8_t* p) {
        return little ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
    };
    auto u32 = [little](const uint8_t* p) {
        return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                      : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    };
    auto need = [got](int64_t bytes) {
        if (got < bytes)
            ThrowReadError();
    };
    need(4);
    const uint16_t tag = u16(entry);
    const uint16_t type = u16(entry + 2);
    // Tested before the count is required, so a bad type is reported even if the entry is cut off
    // after it. Type 14 is used only in the tree.
    if (type >= 14)
        badTag();
    need(8);
    uint32_t count = u32(entry + 4);
    const uint8_t* field = entry + 8;
    // A count of 0 is treated as one value, and the Length attribute then says 1 too.
    if (count == 0)
        count = 1;
    node->SetAttribute(QByteArrayLiteral("Id"), int(tag));
    node->SetAttribute(QByteArrayLiteral("Type"), int(type));
    node->SetAttribute(QByteArrayLiteral("Length"), count);

    uint16_t decodeType = type;
    uint64_t decodeCount = count;
    // ReadIPTC needs bytes, not numbers, so ten LONGs are read as 40 bytes. The attributes keep
    // the declared type and count.
    if (tag == 33723 && type == 4) {
        decodeType = 7;
        decodeCount = uint64_t(count) * 4;
    } else if (tag == 29217 || tag == 29264 || tag == 50740) {
        decodeType = 4;
        decodeCount = 1;
    } else if (tag == 37500) {
        // The block itself is not loaded. Decoding it as a single type 13 value puts its position
        // into the Offset attribute, while Length keeps the declared count; the directory readers
        // hand both to ReadMakerNote.
        decodeType = 13;
        decodeCount = 1;
    }

    switch (decodeType) {
    case 1:
    case 2:
    case 6:
    case 7: {
        QByteArray bytes;
        if (decodeCount <= 4) {
            if (got < 12)
                badTag();
            bytes = QByteArray(reinterpret_cast<const char*>(field), int(decodeCount));
        } else {
            if (decodeCount > uint64_t(std::numeric_limits<int>::max()))
                badTag();
            need(12);
            int64_t offset = checkedValueOffset(u32(field), decodeCount, 1, base);
            if (decodeType != 6)
                node->SetAttribute(QByteArrayLiteral("Offset"), quint64(offset));
            bytes = QByteArray(int(decodeCount), Qt::Uninitialized);
            if (ReadDataAt(bytes.data(), int64_t(decodeCount), offset) != int64_t(decodeCount))
                badTag();
        }
        node->AddValue(bytes);
        break;
    }
    case 3:
    case 8: {
        auto add = [&](uint16_t v) {
            // 0xFFFF is 65535 as type 3 and -1 as type 8.
            node->AddValue(decodeType == 8 ? int(int16_t(v)) : int(v));
        };
        need(12);
        if (decodeCount <= 2) {
            add(u16(field));
            if (decodeCount == 2)
                add(u16(field + 2));
        } else {
            int64_t offset = checkedValueOffset(u32(field), decodeCount, 2, base);
            std::vector<uint16_t> values(decodeCount);
            if (ReadUInt16ArrayAt(values.data(), int64_t(decodeCount), offset) != int64_t(decodeCount))
                ThrowReadError();
            for (uint16_t v : values)
                add(v);
        }
        break;
    }
    case 4:
    case 9:
    case 11:
    case 13: {
        auto add = [&](uint32_t v) {
            if (decodeType == 9) {
                node->AddValue(int(int32_t(v)));
            } else if (decodeType == 11) {
                float f;
                // The 32 bits are reinterpreted, not converted: 0x3F800000 becomes 1.0.
                std::memcpy(&f, &v, 4);
                node->AddValue(f);
            } else {
                node->AddValue(v);
            }
        };
        need(12);
        if (decodeCount == 1) {
            const uint32_t v = u32(field);
            // A single value may be the offset of a directory or block. The attribute gets it with
            // base added, as a position in the whole stream, while the value stays relative
            // because ReadIFD adds base itself.
            if (decodeType == 4 || decodeType == 13)
                node->SetAttribute(QByteArrayLiteral("Offset"), uint32_t(v + base));
            add(v);
        } else {
            int64_t offset = checkedValueOffset(u32(field), decodeCount, 4, base);
            std::vector<uint32_t> values(decodeCount);
            if (ReadUInt32ArrayAt(values.data(), int64_t(decodeCount), offset) != int64_t(decodeCount))
                ThrowReadError();
            for (uint32_t v : values)
                add(v);
        }
        break;
    }
    case 5:
    case 10: {
        need(12);
        // A rational takes eight bytes and cannot fit the field, so even a count of 1 goes through
        // the offset.
        int64_t offset = checkedValueOffset(u32(field), decodeCount, 8, base);
        std::vector<uint32_t> values(decodeCount * 2);
        if (ReadUInt32ArrayAt(values.data(), int64_t(decodeCount * 2), offset) !=
            int64_t(decodeCount * 2))
            ThrowReadError();
        for (uint64_t i = 0; i < decodeCount; ++i) {
            const uint32_t n = values[2 * i], d = values[2 * i + 1];
            if (decodeType == 5)
                node->AddValue(quotient(double(n), double(d)));
            else
                node->AddValue(quotient(double(int32_t(n)), double(int32_t(d))));
        }
        break;
    }
    case 12: {
        need(12);
        int64_t offset = checkedValueOffset(u32(field), decodeCount, 8, base);
        for (uint64_t i = 0; i < decodeCount; ++i)
            node->AddValue(ReadDoubleAt(offset));
        break;
    }
    default: // type 0: the value field as it stands
        need(12);
        node->AddValue(u32(field));
        break;
    }
}

// Follows one chain of directories and calls itself for sub-directories. The results of those
// nested calls are not used, so a damaged sub-directory ends its own walk and the entries after it
// are still read. On failure the nodes stored so far stay in the tree.
bool TagsFileStruct::ReadIFD(const ContainerNodePtr& root, const ContainerNodePtr& parent,
                             uint32_t offset, const QByteArray& name, VisitedIFDs& visited,
                             uint32_t base)
{
    PositionGuard position(*this);
    DepthGuard depth(visited);
    int subIfd = int(parent->Children().size());
    int ifdNumber = 0;
    try {
        while (!endsChain(offset, visited)) {
            // Marked before the entries are read, so that a directory pointing back to itself,
            // directly or through a child, is not entered again.
            visited.offsets.insert(offset);
            const int64_t start = int64_t(offset) + base;
            if (start + 2 > GetSize() || !Seek(start))
                ThrowReadError();
            const uint16_t count = ReadUInt16();
            if (count != 0) {
                // The main chain is numbered IFD0, IFD1 and so on, counting only directories with
                // entries. Under another name the whole chain goes to one container name.
                const QByteArray containerName =
                    name == "IFD" ? name + QByteArray::number(ifdNumber++) : name;
                ContainerNodePtr container = parent->GetContainer(containerName);
                if (container->IsEmpty()) {
                    container->SetName(containerName);
                    container->SetAttribute(QByteArrayLiteral("IFD"), offset);
                    parent->AddContainer(container);
                }
                // The offset and the length of the preview may come in either order, so both are
                // collected and the data is read after the last entry.
                uint64_t thumbOffset = 0;
                uint64_t thumbLength = 0;
                for (uint16_t i = 0; i < count; ++i) {
                    const DataNodePtr node = std::make_shared<DataNode>();
                    ReadTag(node, base);
                    NameTag(node);
                    const uint32_t id = idOf(node);
                    switch (id) {
                    case 700:
                        ReadXMP(root, ValueToByteArray(node, 0));
                        break;
                    case 330: {
                        // One entry can list several sub-directories: with subIfd at 2, three
                        // values give SubIFD2 to SubIFD4, and numbering goes on at 5.
                        const uint32_t n = node->ValueCount();
                        for (uint32_t j = 0; j < n; ++j)
                            ReadIFD(root, container, node->GetUInt(j),
                                    "SubIFD" + QByteArray::number(subIfd + int(j)), visited, base);
                        subIfd += int(n);
                        break;
                    }
                    case 513:
                        thumbOffset = uint64_t(node->GetUInt(0)) + base;
                        node->SetAttribute(QByteArrayLiteral("Offset"), uint32_t(thumbOffset));
                        container->AddData(node);
                        break;
                    case 514:
                        thumbLength = node->GetUInt(0);
                        container->AddData(node);
                        break;
                    case 33424:
                        ReadIFD(root, container, node->GetUInt(0), "KodakDCRPrivateIFD", visited, base);
                        break;
                    case 33723:
                        ReadIPTC(root, ValueToByteArray(node, 0));
                        break;
                    case 34310:
                        ReadMakerNote(root, node->GetAttribute(QByteArrayLiteral("Offset")).toUInt(),
                                      node->GetAttribute(QByteArrayLiteral("Length")).toUInt(), visited);
                        break;
                    case 34665:
                        ReadExifIFD(root, node->GetUInt(0), visited);
                        break;
                    case 34853:
                        ReadGpsIFD(root, node->GetUInt(0), visited);
                        break;
                    case 50740:
                        ReadDNGPrivateData(container, node->GetUInt(0));
                        break;
                    case 51071:
                        ReadLayerIFDs(container, node->GetUInt(0), visited);
                        break;
                    case 65024:
                        ReadIFD(root, container, node->GetUInt(0), "KodakKDCPrivateIFD", visited, base);
                        break;
                    default:
                        if (node->GetAttribute(QByteArrayLiteral("Type")).toInt() == 13) {
                            ReadIFD(root, container, node->GetUInt(0),
                                    "SubIFD" + QByteArray::number(subIfd), visited, base);
                            ++subIfd;
                        } else {
                            container->AddData(node);
                        }
                        break;
                    }
                }
                const int64_t size = GetSize();
                // The length is compared with what is left behind the offset: in a stream of 1000
                // bytes with the preview at 900, a length of 100 passes and 101 does not.
                if (thumbOffset > base && thumbLength != 0 && size != 0 &&
                    thumbOffset < uint64_t(size) && thumbLength <= uint64_t(size) - thumbOffset) {
                    QByteArray thumb(int(thumbLength), Qt::Uninitialized);
                    int64_t at = int64_t(thumbOffset);
                    ReadDataAt(thumb.data(), int64_t(thumbLength), at);
                    const DataNodePtr array = MakeDataNode("JPEGInterchangeFormatArray", thumb);
                    array->SetAttribute(QByteArrayLiteral("Type"), 0);
                    container->AddData(array);
                }
            }
            // The offset of the next directory stands right after the last entry. The read finds
            // it only because nested walks put the position back.
            offset = ReadUInt32();
        }
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

// Reads a single directory, not a chain: the offset after the last entry is not looked at. An
// offset that endsChain rejects, or a directory without entries, counts as success and creates no
// EXIF container.
bool TagsFileStruct::ReadExifIFD(const ContainerNodePtr& root, uint32_t offset, VisitedIFDs& visited)
{
    PositionGuard position(*this);
    DepthGuard depth(visited);
    if (endsChain(offset, visited))
        return true;
    try {
        visited.offsets.insert(offset);
        if (int64_t(offset) + 2 > GetSize() || !Seek(offset))
            ThrowReadError();
        const uint16_t count = ReadUInt16();
        if (count == 0)
            return true;
        const ContainerNodePtr exif = childContainer(root, "EXIF");
        int subIfd = 0;
        for (uint16_t i = 0; i < count; ++i) {
            const DataNodePtr node = std::make_shared<DataNode>();
            ReadTag(node, 0);
            NameTag(node);
            const uint32_t id = idOf(node);
            // The order of the tests matters: tag 330 may itself have type 13, and the general
            // type 13 branch would follow only its first value.
            if (id == 40965) {
                ReadIFD(root, exif, node->GetUInt(0), "Interoperability", visited, 0);
            } else if (id == 37500) {
                ReadMakerNote(root, node->GetAttribute(QByteArrayLiteral("Offset")).toUInt(),
                              node->GetAttribute(QByteArrayLiteral("Length")).toUInt(), visited);
            } else if (id == 330) {
                const uint32_t n = node->ValueCount();
                for (uint32_t j = 0; j < n; ++j)
                    ReadIFD(root, exif, node->GetUInt(j),
                            "SubIFD" + QByteArray::number(subIfd + int(j)), visited, 0);
                subIfd += int(n);
            } else if (node->GetAttribute(QByteArrayLiteral("Type")).toInt() == 13) {
                ReadIFD(root, exif, node->GetUInt(0), "SubIFD" + QByteArray::number(subIfd), visited, 0);
                ++subIfd;
            } else {
                exif->AddData(node);
            }
        }
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

// Stores the entries of a chain without following any of them. The place callback supplies the
// container for the n-th directory that has entries, counted from 0, and the name method runs
// between reading and storing.
bool TagsFileStruct::readNamedChain(uint32_t offset, VisitedIFDs& visited,
                                    const std::function<ContainerNodePtr(int)>& place,
                                    void (TagsFileStruct::*name)(const DataNodePtr&))
{
    PositionGuard position(*this);
    DepthGuard depth(visited);
    int directory = 0;
    try {
        while (!endsChain(offset, visited)) {
            visited.offsets.insert(offset);
            if (int64_t(offset) + 2 > GetSize() || !Seek(offset))
                ThrowReadError();
            const uint16_t count = ReadUInt16();
            if (count != 0) {
                const ContainerNodePtr container = place(directory++);
                for (uint16_t i = 0; i < count; ++i) {
                    const DataNodePtr node = std::make_shared<DataNode>();
                    ReadTag(node, 0);
                    (this->*name)(node);
                    container->AddData(node);
                }
            }
            offset = ReadUInt32();
        }
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

bool TagsFileStruct::ReadGpsIFD(const ContainerNodePtr& root, uint32_t offset, VisitedIFDs& visited)
{
    // Every directory of the chain adds to the one "GPS" container.
    return readNamedChain(
        offset, visited, [&](int) { return childContainer(root, "GPS"); }, &TagsFileStruct::NameGpsTag);
}

bool TagsFileStruct::ReadLayerIFDs(const ContainerNodePtr& container, uint32_t offset,
                                   VisitedIFDs& visited)
{
    // Created before the walk, so ZENFA is set up even if the chain turns out to be empty. The
    // directories below it become SubIFD0, SubIFD1 and so on.
    const ContainerNodePtr layers = childContainer(container, "ZENFA");
    return readNamedChain(
        offset, visited, [&](int n) { return childContainer(layers, "SubIFD" + QByteArray::number(n)); },
        &TagsFileStruct::NameLayerTag);
}

// The packet is stored unparsed, and an empty one is stored as well.
bool TagsFileStruct::ReadXMP(const ContainerNodePtr& root, const QByteArray& packet)
{
    childContainer(root, "XMP")->AddData(MakeDataNode("XMLPacket", packet));
    return true;
}

} // namespace Zenfa::Document::FileFormat
