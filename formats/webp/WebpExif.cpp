/*
 * Turns a TIFF-structured EXIF block into a metadata tree and builds such a block from metadata.
 * Reading starts at the first directory, notes the offsets of the EXIF, GPS and interoperability
 * directories and visits those afterwards, decoding entries to QVariants and routing them by tag.
 * Writing walks the tag table, takes a tag's value from the first section that has its name,
 * encodes it and collects the entries in two directories. These are laid out last, because their
 * offsets depend on the collected sizes. Reading accepts both byte orders; writing produces
 * little-endian only.
 */
#include "formats/webp/WebpExif.h"

#include "formats/FileFormatHelpers.h"
#include "frame/Rational.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Zenfa::Document::FileFormat {

namespace WebpTags {

// Binary search, so ExifTagTable must stay sorted by ascending tag; an entry out of order could
// hide others. Gives the table index, or -1 for an unknown tag, which callers must test before
// indexing.
int FindExifTag(uint16_t tag)
{
    const ExifTagInfo* end = ExifTagTable + ExifTagCount;
    const ExifTagInfo* found = std::lower_bound(
        ExifTagTable, end, tag, [](const ExifTagInfo& info, uint16_t t) { return info.tag < t; });
    return found != end && found->tag == tag ? int(found - ExifTagTable) : -1;
}

// Lower-case hex padded to four digits: 0x1F gives "tag:001f".
QByteArray UnknownTagName(uint16_t tag)
{
    return QByteArrayLiteral("tag:") + QByteArray::number(tag, 16).rightJustified(4, '0');
}

} // namespace WebpTags

namespace {

using WebpTags::ExifTagInfo;
using WebpTags::ExifTagTable;

constexpr uint16_t TagExifIfd = 0x8769;
constexpr uint16_t TagGpsIfd = 0x8825;
constexpr uint16_t TagInteropIfd = 0xA005;
constexpr uint16_t TagSensitivity = 0x8827;
constexpr uint16_t TagFlash = 0x9209;

// Bytes of one value of the TIFF field types 1 to 12; 0 for any other type.
uint32_t typeSize(uint32_t type)
{
    // Indexed by the type number. Types 5 and 10 take 8 bytes because they are pairs of 32-bit
    // numbers. Reading and writing both rely on the 0 to recognise a type they cannot handle.
    static const uint8_t sizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < 13 ? sizes[type] : 0;
}

// The payload with its byte order. Every read is checked against the payload's end.
struct Block {
    // Not owned: the buffer must outlive the block.
    const uint8_t* data;
    size_t size;
    bool little;

    // Compares with the bytes left instead of adding offset and length, whose sum could wrap. With
    // size 100, offset 96 and length 8, only 4 bytes are left and the range is refused.
    bool inside(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
    // u16, u32 and u64 test nothing themselves; the caller must have checked the range first.
    uint16_t u16(size_t at) const
    {
        return little ? uint16_t(data[at] | data[at + 1] << 8) : uint16_t(data[at] << 8 | data[at + 1]);
    }
    uint32_t u32(size_t at) const
    {
        // Widened to unsigned before shifting: a byte promoted to int and shifted by 24 could
        // reach the sign bit.
        const uint32_t b0 = data[at], b1 = data[at + 1], b2 = data[at + 2], b3 = data[at + 3];
        return little ? b0 | b1 << 8 | b2 << 16 | b3 << 24 : b0 << 24 | b1 << 16 | b2 << 8 | b3;
    }
    uint64_t u64(size_t at) const
    {
        const uint64_t a = u32(at), b = u32(at + 4);
        return little ? a | b << 32 : a << 32 | b;
    }
};

// The value of the 12-byte entry at `entry` (already known to lie inside the block). false when
// the value's bytes reach beyond the payload: the entry is then skipped.
bool ExifEntryToVariant(const Block& block, size_t entry, QVariant& out)
{
    const uint32_t type = block.u16(entry + 2);
    const uint32_t count = block.u32(entry + 4);
    // Computed in 64 bits, since a 32-bit count times up to 8 can exceed 32 bits.
    const uint64_t bytes = uint64_t(typeSize(type)) * count;
    uint64_t at = entry + 8;
    // Values of up to four bytes sit in the entry itself; for longer ones the field holds their
    // offset from the start of the block. Two 16-bit numbers (4 bytes) are inline, three (6 bytes)
    // are not.
    if (bytes > 4)
        at = block.u32(entry + 8);
    // This one test covers all value reads below. For known types it also limits count by the
    // block's size before memory is reserved for the list.
    if (!block.inside(at, bytes))
        return false;
    const uint8_t* p = block.data + at;
    if (type == 7) {
        out = QByteArray(reinterpret_cast<const char*>(p), int(bytes));
        return true;
    }
    if (type == 2) {
        size_t length = size_t(bytes);
        // Only a text ending in a zero byte is cut, and then at its first zero: the bytes A, B, 0,
        // C, 0 give "AB", while A, B, 0, C keep all four.
        if (length > 0 && p[length - 1] == 0)
            length = size_t(std::find(p, p + length, uint8_t(0)) - p);
        out = QString::fromLatin1(reinterpret_cast<const char*>(p), int(length));
        return true;
    }
    // An unknown type has a computed length of 0, so it passes the range test and comes out as an
    // invalid QVariant. The entry is still visited under its tag, not skipped.
    if (typeSize(type) == 0) {
        out = QVariant();
        return true;
    }
    QVariantList values;
    values.reserve(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        const size_t v = size_t(at) + size_t(i) * typeSize(type);
        switch (type) {
        case 1:
            values << int(block.data[v]);
            break;
        case 3:
            values << int(block.u16(v));
            break;
        case 4:
            values << block.u32(v);
            break;
        case 5:
            values << double(block.u32(v)) / double(block.u32(v + 4));
            break;
        case 6:
            values << int(int8_t(block.data[v]));
            break;
        case 8:
            values << int(int16_t(block.u16(v)));
            break;
        case 9:
            values << int(int32_t(block.u32(v)));
            break;
        case 10:
            values << double(int32_t(block.u32(v))) / double(int32_t(block.u32(v + 4)));
            break;
        case 11: {
            const uint32_t bits = block.u32(v);
            float f;
            // Copies the bit pattern; a cast would convert the integer's numeric value instead.
            std::memcpy(&f, &bits, 4);
            values << f;
            break;
        }
        default: {
            const uint64_t bits = block.u64(v);
            double d;
            std::memcpy(&d, &bits, 8);
            values << d;
            break;
        }
        }
    }
    // A single value is stored bare, several as a list, and a count of 0 gives an empty list.
    if (count == 1)
        out = values.first();
    else
        out = values;
    return true;
}

bool hasData(const ContainerNode& container, const QByteArray& name)
{
    const auto& data = container.Data();
    return std::any_of(data.begin(), data.end(),
                       [&](const DataNodePtr& node) { return node->Name() == name; });
}

// The tags whose values go by other names in "STD": the name of the copy reading makes there
// (none for the sizes, which the format writes itself from the canvas), and the name writing looks
// for in "/STD" when the table's name is absent.
struct StdName {
    uint16_t tag;
    const char* read;
    const char* write;
};
constexpr StdName kStdNames[] = {
    {0x013B, "Author", "Author"},   {0x9003, "CreationDate", "CreationDate"},
    {0x9286, "Comment", "Comment"}, {0x0100, nullptr, "Width"},
    {0x0101, nullptr, "Height"},    {0xA002, nullptr, nullptr},
    {0xA003, nullptr, nullptr},
};

const StdName* findStdName(uint16_t tag)
{
    for (const StdName& name : kStdNames)
        if (name.tag == tag)
            return &name;
    return nullptr;
}

const char* stdName(uint16_t tag, const char* tableName)
{
    const StdName* name = findStdName(tag);
    // A listed tag answers with its read name even when that is null, which suppresses the copy;
    // only an unlisted tag falls back to the table's name.
    return name ? name->read : tableName;
}

// "EXIF" keeps the last value of a name, "STD" the first.
void RouteExifTag(ContainerNode& standard, ContainerNode& exif, const QVariant& value, int index)
{
    // The index must come from a successful FindExifTag; -1 would read before the table.
    const ExifTagInfo& info = ExifTagTable[index];
    exif.AddData(MakeDataNode(info.name, value));
    if (std::strcmp(info.section, "STD") != 0)
        return;
    const char* name = stdName(info.tag, info.name);
    // As the first directory is read before the EXIF one, its value wins in "STD" when both give
    // the same name.
    if (name && !hasData(standard, name))
        standard.AddData(MakeDataNode(name, value));
}

// The elements of a numeric value: a list's items, a text's blank-separated words, or the value.
QVariantList elementsOf(const QVariant& value)
{
    if (value.type() == QVariant::List)
        return value.toList();
    // The words stay strings and are converted by the caller. "100 200" gives two elements, a
    // blank text none.
    if (value.type() == QVariant::String) {
        QVariantList list;
        for (const QString& word : value.toString().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            list << word;
        return list;
    }
    return {value};
}

void expandSensitivity(ContainerNode& exif, const QVariant& value)
{
    auto container = std::make_shared<ContainerNode>("PhotographicSensitivity");
    const QVariantList elements = elementsOf(value);
    // One number gives only the speed, a second adds the latitude, and further ones are ignored.
    // The container is added even when there are no elements.
    if (!elements.isEmpty())
        container->AddData(MakeDataNode("ISO Speed", elements.at(0).toInt()));
    if (elements.size() >= 2)
        container->AddData(MakeDataNode("ISO Latitude", elements.at(1).toInt()));
    exif.AddContainer(container);
}

void expandFlash(ContainerNode& exif, const QVariant& value)
{
    // Only the low byte counts. For 0x19, bit 0 makes "Fired: " True, 0x18 >> 3 = 3 selects
    // "Auto", and the clear bits 5 and 6 make the last two False.
    const int v = value.toInt() & 0xFF;
    auto flag = [](bool set) { return set ? QStringLiteral("True") : QStringLiteral("False"); };
    static const char* const modes[4] = {"Unknown", "On", "Off", "Auto"};
    auto container = std::make_shared<ContainerNode>("Flash");
    container->AddData(MakeDataNode("Fired: ", flag(v & 0x01)));
    container->AddData(MakeDataNode("Return: ", QString::number(v & 0x06)));
    container->AddData(MakeDataNode("Mode: ", QString::fromLatin1(modes[(v & 0x18) >> 3])));
    container->AddData(MakeDataNode("Function: ", flag(v & 0x20)));
    container->AddData(MakeDataNode("RedEyeMode: ", flag(v & 0x40)));
    exif.AddContainer(container);
}

// Calls visit(tag, value) for each whole entry of the directory at offset whose value lies inside
// the block. False when not even the entry count lies inside.
template <class Visit> bool readIfd(const Block& block, uint64_t offset, Visit&& visit)
{
    if (!block.inside(offset, 2))
        return false;
    const uint32_t declared = block.u16(size_t(offset));
    // Cannot wrap, because the two count bytes were just found inside. With size 40 and offset 8,
    // 30 bytes remain, so two whole entries are read even if five are declared.
    const uint64_t whole = (block.size - offset - 2) / 12;
    const uint32_t count = uint32_t(std::min<uint64_t>(declared, whole));
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = size_t(offset) + 2 + size_t(i) * 12;
        QVariant value;
        if (ExifEntryToVariant(block, entry, value))
            visit(block.u16(entry), value);
    }
    return true;
}

// The offset of a sub-directory; 0 (none) for a value that is not a positive number.
int64_t directoryOffset(const QVariant& value)
{
    bool ok = false;
    // A list does not convert, so an entry with several values counts as no directory. Whether the
    // offset lies inside the block is left to readIfd.
    const qlonglong offset = value.toLongLong(&ok);
    return ok && offset > 0 ? offset : 0;
}

} // namespace

void WebpExifReader(ContainerNodePtr& root, const uint8_t* data, size_t size)
{
    // The caller's root is replaced at once, so even null or too short data yields a tree with
    // empty "STD" and "EXIF" sections.
    root = std::make_shared<ContainerNode>("/");
    auto standard = std::make_shared<ContainerNode>("STD");
    auto exif = std::make_shared<ContainerNode>("EXIF");
    root->AddContainer(standard);
    root->AddContainer(exif);
    // The header takes 8 bytes, with the byte order at 0 and the first directory's offset at 4.
    // The reads of both below depend on this test.
    if (!data || size < 8)
        return;
    // Any start other than "II" is read as big-endian.
    const Block block{data, size, data[0] == 'I' && data[1] == 'I'};

    // Sub-directories are only noted during a pass and read after it. Each is read at most once
    // and without recursion, so directories pointing at each other cannot cause a loop.
    int64_t exifOffset = 0, gpsOffset = 0, interopOffset = 0;
    readIfd(block, block.u32(4), [&](uint16_t tag, const QVariant& value) {
        if (tag == TagExifIfd)
            exifOffset = directoryOffset(value);
        else if (tag == TagGpsIfd)
            gpsOffset = directoryOffset(value);
        else if (tag == TagInteropIfd)
            interopOffset = directoryOffset(value);
        else if (const int index = WebpTags::FindExifTag(tag); index >= 0)
            RouteExifTag(*standard, *exif, value, index);
        else
            exif->AddData(MakeDataNode(WebpTags::UnknownTagName(tag), value));
    });
    if (exifOffset > 0) {
        // A GPS or interoperability pointer found here replaces the one from the first directory.
        // Sensitivity and flash are expanded into containers only here; in the first directory
        // they go through the table like other tags.
        readIfd(block, uint64_t(exifOffset), [&](uint16_t tag, const QVariant& value) {
            if (tag == TagGpsIfd)
                gpsOffset = directoryOffset(value);
            else if (tag == TagInteropIfd)
                interopOffset = directoryOffset(value);
            else if (tag == TagSensitivity)
                expandSensitivity(*exif, value);
            else if (tag == TagFlash)
                expandFlash(*exif, value);
            else if (const int index = WebpTags::FindExifTag(tag); index >= 0)
                RouteExifTag(*standard, *exif, value, index);
            else
                exif->AddData(MakeDataNode(WebpTags::UnknownTagName(tag), value));
        });
    }
    // The result of readIfd is not used: a directory outside the block gives an empty container.
    auto readNamed = [&](int64_t offset, const char* name, auto&& nameOf) {
        auto container = std::make_shared<ContainerNode>(name);
        readIfd(block, uint64_t(offset), [&](uint16_t tag, const QVariant& value) {
            container->AddData(MakeDataNode(nameOf(tag), value));
        });
        return container;
    };
    if (interopOffset > 0) {
        exif->AddContainer(readNamed(interopOffset, "Interoperability", [](uint16_t tag) {
            const int index = WebpTags::FindExifTag(tag);
            return index >= 0 ? QByteArray(ExifTagTable[index].name) : WebpTags::UnknownTagName(tag);
        }));
    }
    if (gpsOffset > 0) {
        root->AddContainer(readNamed(gpsOffset, "GPS", [](uint16_t tag) {
            // The GPS directory numbers its tags from 0 in a space of its own, so the tag itself
            // is the index. GpsTagTable must therefore keep each entry at the position of its tag.
            return tag < WebpTags::GpsTagCount ? QByteArray(WebpTags::GpsTagTable[tag].name)
                                               : WebpTags::UnknownTagName(tag);
        }));
    }
}

namespace {

// One directory under construction: its entries (12 bytes each) and the bytes of the values that
// do not fit an entry, with the entries that point at them.
struct IfdBuilder {
    struct Pending {
        // Position in entries of the 4-byte offset field to be filled in later.
        size_t field;
        // Where the value begins within values; its offset in the block is unknown until the
        // directory is placed.
        uint32_t start;
    };
    QByteArray entries;
    QByteArray values;
    std::vector<Pending> pending;
    int count = 0;
};

void putU16(QByteArray& out, uint16_t v)
{
    // Low byte first, matching the "II" that the writer puts at the start of the block.
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void putU32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void setU32(QByteArray& out, size_t at, uint32_t v)
{
    // Overwrites bytes in place, so the four bytes from at must already exist.
    for (int i = 0; i < 4; ++i)
        out[int(at) + i] = char((v >> (8 * i)) & 0xFF);
}

void logProblem(QString& messages, const char* text)
{
    qCCritical(fileFormatLog(), "%s", text);
    // Appended, so that the caller gets all problems of one run; the writer clears the text at its
    // start.
    messages += QString::fromLatin1(text);
}

// The numerator and denominator of one element. Values the field cannot hold (not finite, beyond
// 32 bits) are cut to its range rather than converted to an undefined integer.
void rationalOf(double d, bool isSigned, uint32_t& numerator, uint32_t& denominator)
{
    // NaN and the infinities become 0/1.
    if (!std::isfinite(d))
        d = 0.0;
    const double magnitude = std::fabs(d);
    // The cast is reached only below the limit, as converting a double too large for the integer
    // is undefined.
    const int64_t whole = magnitude >= 2147483647.0 ? 2147483647 : int64_t(magnitude);
    const double fraction = magnitude - double(whole);
    int64_t p = whole, q = 1;
    if (fraction > 0.0 && magnitude < 2147483647.0) {
        // Limits the fraction's terms so that whole * fq + fp fits 31 bits as long as neither
        // exceeds largest. For 2.5, whole is 2 and largest is min(715827882, 10000) = 10000; a
        // fraction of 1/2 then gives 5/2.
        const int64_t largest = std::min<int64_t>(2147483647 / (whole + 1), 10000);
        int64_t fp = 0, fq = 1;
        Zenfa::approximateRational(largest, &fp, &fq, fraction);
        p = whole * fq + fp;
        q = fq;
    }
    // The sign goes on the numerator alone: -2.5 becomes -5/2, with -5 stored in two's complement.
    if (isSigned && d < 0)
        p = -p;
    numerator = uint32_t(p);
    denominator = uint32_t(q);
}

// The bytes of a value in the field type, little-endian; false when it gives none.
bool encodeValue(const QVariant& value, uint16_t type, QByteArray& bytes, QString& messages)
{
    bytes.clear();
    if (type == 2) {
        if (value.type() == QVariant::DateTime)
            bytes = value.toDateTime().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
        else
            bytes = value.toString().toLatin1();
        // The closing zero counts towards the stored length: "ab" takes 3 bytes.
        bytes.append('\0');
        return true;
    }
    if (type == 7) {
        bytes = value.toByteArray();
        return true;
    }
    // AddExifEntry relies on this refusal, as it divides by the type's size.
    if (typeSize(type) == 0) {
        logProblem(messages, "Error tag data.\n");
        return false;
    }
    const QVariantList elements = elementsOf(value);
    // An empty list or a blank text ends here, and the tag is left out without a message.
    if (elements.isEmpty())
        return false;
    for (const QVariant& e : elements) {
        switch (type) {
        case 1:
            bytes.append(char(e.toUInt() & 0xFF));
            break;
        case 6:
            bytes.append(char(e.toInt() & 0xFF));
            break;
        case 3:
            putU16(bytes, uint16_t(e.toUInt()));
            break;
        case 8:
            putU16(bytes, uint16_t(e.toInt()));
            break;
        case 4:
            putU32(bytes, e.toUInt());
            break;
        case 9:
            putU32(bytes, uint32_t(e.toInt()));
            break;
        case 5:
        case 10: {
            uint32_t n = 0, d = 1;
            rationalOf(e.toDouble(), type == 10, n, d);
            putU32(bytes, n);
            putU32(bytes, d);
            break;
        }
        case 11: {
            const float f = float(e.toDouble());
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            putU32(bytes, bits);
            break;
        }
        default: {
            const double d = e.toDouble();
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            // Low half first, which gives the eight bytes of a little-endian double.
            putU32(bytes, uint32_t(bits));
            putU32(bytes, uint32_t(bits >> 32));
            break;
        }
        }
    }
    return true;
}

// The name a tag is also looked up under when its own is absent, for the section searched.
const char* fallbackName(uint16_t tag, bool stdSection)
{
    // This second name applies in every section; those of kStdNames apply only in "/STD". A null
    // result means there is no other name to try.
    if (tag == TagSensitivity)
        return "ISOSpeedRatings";
    const StdName* name = stdSection ? findStdName(tag) : nullptr;
    return name ? name->write : nullptr;
}

// True when the section (or one below it) has the name; the value is the section's own, invalid
// when only a subsection holds the key.
bool FindExifTagValue(const Zenfa::Document::MetaData::ptr_t& metadata, const char* path,
                      const ExifTagInfo& info, QVariant& value)
{
    // The metadata must not be null; the writer tests that once before its loop.
    const Zenfa::Document::MetaDataSection::ptr_t& section = metadata->FindSection(path);
    if (!section)
        return false;
    QStringList holders;
    QByteArray key = info.name;
    section->FindSectionsWithKey(key, holders, false);
    // The second name is tried only when the table's own is not found. In "/STD", tag 0x013B is
    // then looked up as "Author".
    if (holders.isEmpty()) {
        const char* fallback = fallbackName(info.tag, std::strcmp(path, "/STD") == 0);
        if (!fallback)
            return false;
        key = fallback;
        section->FindSectionsWithKey(key, holders, false);
        if (holders.isEmpty())
            return false;
    }
    value = section->GetValue(key);
    return true;
}

// Values longer than 65535 bytes are left out: the block keeps each value's length in 16 bits.
void AddExifEntry(IfdBuilder& ifd0, IfdBuilder& exifIfd, const ExifTagInfo& info, const QByteArray& bytes,
                  QString& messages)
{
    IfdBuilder* ifd = std::strcmp(info.group, "image") == 0  ? &ifd0
                      : std::strcmp(info.group, "exif") == 0 ? &exifIfd
                                                             : nullptr;
    // A tag of any other group is dropped with a message, and the writer goes on with the next
    // one.
    if (!ifd) {
        logProblem(messages, "Error tag dir.\n");
        return;
    }
    if (bytes.size() > 0xFFFF)
        return;
    const uint32_t n = uint32_t(bytes.size());
    putU16(ifd->entries, info.tag);
    putU16(ifd->entries, info.type);
    // The field counts values, not bytes: one rational gives 8 / 8 = 1, the text "ab" 3 / 1 = 3.
    putU32(ifd->entries, n / typeSize(info.type));
    // A short value is stored in the entry and filled up with zeros to keep the entry at 12 bytes:
    // one 16-bit number takes 2 bytes and 2 zeros.
    if (n <= 4) {
        QByteArray field = bytes;
        field.append(QByteArray(int(4 - n), '\0'));
        ifd->entries.append(field);
    } else {
        // Both positions are taken before the placeholder and the value are appended; afterwards
        // the sizes would point behind them.
        ifd->pending.push_back({size_t(ifd->entries.size()), uint32_t(ifd->values.size())});
        putU32(ifd->entries, 0);
        ifd->values.append(bytes);
    }
    ++ifd->count;
}

// The directory at its offset in the block: count, entries, next offset 0, value bytes.
void appendIfd(QByteArray& block, IfdBuilder& ifd)
{
    const uint32_t start = uint32_t(block.size());
    // The count takes 2 bytes before the entries and the next offset 4 after them. A directory at
    // 8 with two entries has its values at 8 + 2 + 24 + 4 = 38.
    const uint32_t valuesAt = start + 2 + uint32_t(ifd.entries.size()) + 4;
    for (const auto& p : ifd.pending)
        setU32(ifd.entries, p.field, valuesAt + p.start);
    putU16(block, uint16_t(ifd.count));
    block.append(ifd.entries);
    putU32(block, 0);
    block.append(ifd.values);
}

} // namespace

void WebpExifWriter(const Zenfa::Document::MetaData::ptr_t& metadata, QByteArray& block, QString& messages,
                    uint32_t options)
{
    messages.clear();
    IfdBuilder ifd0, exifIfd;
    if (metadata) {
        // The order is the priority. The first section that has the name ends the search, even if
        // the value it gives is invalid and the tag is then left out.
        std::vector<const char*> paths;
        if (options & WebpExifFromStd)
            paths.push_back("/STD");
        paths.push_back("/EXIF");
        if (options & WebpExifFromIptc)
            paths.push_back("/IPTC");
        if (options & WebpExifFromXmp)
            paths.push_back("/XMP");
        for (const ExifTagInfo& info : ExifTagTable) {
            QVariant value;
            bool found = false;
            for (const char* path : paths) {
                if ((found = FindExifTagValue(metadata, path, info, value)))
                    break;
            }
            if (!found || !value.isValid() || value.isNull())
                continue;
            QByteArray bytes;
            if (encodeValue(value, info.type, bytes, messages))
                AddExifEntry(ifd0, exifIfd, info, bytes, messages);
        }
    }

    block.clear();
    // The 8-byte header: byte order, the TIFF mark 42, and the offset 8 of the directory that
    // follows directly.
    block.append("II", 2);
    putU16(block, 42);
    putU32(block, 8);
    // IFD0 ends with the pointer to the EXIF directory, whose offset is known once IFD0's value
    // bytes are.
    const uint32_t exifAt = 8 + 2 + uint32_t(ifd0.entries.size()) + 12 + 4 + uint32_t(ifd0.values.size());
    // exifAt has to be computed before this entry is appended, because its 12 already counts the
    // entry. Without tags it is 8 + 2 + 0 + 12 + 4 + 0 = 26.
    putU16(ifd0.entries, TagExifIfd);
    putU16(ifd0.entries, 4);
    putU32(ifd0.entries, 1);
    putU32(ifd0.entries, exifAt);
    ++ifd0.count;
    // IFD0 must come first and match the layout assumed for exifAt, or the pointer misses the EXIF
    // directory. Without any metadata the block still has 32 bytes: header, IFD0 with just the
    // pointer, and an empty directory.
    appendIfd(block, ifd0);
    appendIfd(block, exifIfd);
}

} // namespace Zenfa::Document::FileFormat
