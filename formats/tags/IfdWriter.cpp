// The tag engine's writer: a metadata tree's directory as a TIFF image file directory.
//
// Every directory is assembled in two memory streams, its entries and its value area, with the
// offsets written relative to the value area; sub-directories are assembled the same way in
// their own stream and copied into the parent's value area. Only when the directory is finished
// is its final position known: then each recorded offset field is read back and moved by the
// base, and the whole directory reaches the destination in one write.

#include "formats/FileFormatError.h"
#include "formats/tags/TagDictionary.h"
#include "formats/tags/TagsFileStruct.h"

#include <QBuffer>
#include <QDateTime>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>

namespace Zenfa::Document::FileFormat {

using namespace TiffTags;

namespace {

// These numbers are TIFF's own type codes and go into the file as they are, so they cannot be
// renumbered.
enum FieldType : uint16_t {
    BYTE = 1,
    ASCII = 2,
    SHORT = 3,
    LONG = 4,
    RATIONAL = 5,
    SBYTE = 6,
    UNDEFINED = 7,
    SSHORT = 8,
    SLONG = 9,
    SRATIONAL = 10,
    FLOAT = 11,
    DOUBLE = 12,
    IFD = 13
};

// Through these attributes a prepared node carries its tag number, field type and value count to
// WriteIFDEntry, which takes them from nowhere else.
const QByteArray IdKey = QByteArrayLiteral("Id");
const QByteArray TypeKey = QByteArrayLiteral("Type");
const QByteArray LengthKey = QByteArrayLiteral("Length");

// A growable stream over its own memory, in a given byte order.
class MemoryStream {
public:
    explicit MemoryStream(uint16_t byteOrder) : m_buffer(&m_bytes), m_stream(&m_buffer, byteOrder)
    {
        m_buffer.open(QIODevice::ReadWrite);
    }
    // The buffer points at this object's byte array and the stream at its buffer, so a copy would
    // go on working on the memory of the object it came from.
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    TagsFileStruct& stream() { return m_stream; }
    const QByteArray& bytes() const { return m_bytes; }
    int32_t size() const { return int32_t(m_bytes.size()); }

private:
    // The order of these members matters: each one is constructed with the address of the one
    // before it.
    QByteArray m_bytes;
    QBuffer m_buffer;
    TagsFileStruct m_stream;
};

// Adds delta to the 32-bit value at position; the stream stays where it was.
void addAt(BaseReadWrite& stream, int64_t position, uint32_t delta)
{
    int64_t at = position;
    const uint32_t value = stream.ReadUInt32At(at);
    const int64_t saved = stream.GetPos();
    if (!stream.Seek(position))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    stream.WriteUInt32(value + delta);
    // Callers go on appending after a correction, so without this the next write would land behind
    // the corrected field.
    stream.Seek(saved);
}

uint32_t read32At(BaseReadWrite& stream, int64_t position)
{
    return stream.ReadUInt32At(position);
}

uint16_t pointerTag(const QByteArray& childName)
{
    if (childName == "EXIF")
        return 34665;
    if (childName == "GPS")
        return 34853;
    if (childName == "Interoperability")
        return 40965;
    // Matched by prefix, so a numbered name such as "SubIFD1" gets the same tag.
    if (childName.startsWith("SubIFD"))
        return 330;
    return 0;
}

// The field type a row's type mask is written as; 0 when the mask has no written form.
uint16_t fieldTypeOfMask(uint32_t mask)
{
    // Bit n of the mask stands for field type n: 0x10 is bit 4, LONG. Two mixed masks are known,
    // and both take the wider type: 0xA allows BYTE or SHORT and is written as SHORT, 0x18 allows
    // SHORT or LONG and is written as LONG.
    switch (mask) {
    case 0x2:
        return BYTE;
    case 0x4:
        return ASCII;
    case 0x8:
    case 0xA:
        return SHORT;
    case 0x10:
    case 0x18:
        return LONG;
    case 0x20:
        return RATIONAL;
    case 0x40:
        return SBYTE;
    case 0x80:
        return UNDEFINED;
    case 0x100:
        return SSHORT;
    case 0x200:
        return SLONG;
    case 0x400:
        return SRATIONAL;
    case 0x800:
        return FLOAT;
    case 0x1000:
        return DOUBLE;
    case 0x2000:
        return IFD;
    case 0x4000:
        return ASCII; // the date-time type
    default:
        return 0;
    }
}

int bytesPerValue(uint16_t type)
{
    switch (type) {
    case SHORT:
    case SSHORT:
        return 2;
    case LONG:
    case SLONG:
    case IFD:
    case FLOAT:
        return 4;
    case RATIONAL:
    case SRATIONAL:
    case DOUBLE:
        return 8;
    default:
        return 1;
    }
}

// Tells whether the values go into the entry's own four bytes or into the value area. Two SHORTs
// fit, three need six bytes and do not. The eight-byte types are refused even for a count of 0,
// and the product is taken in 64 bits so that a huge count cannot wrap round to a small one.
bool fitsInField(uint16_t type, uint32_t count)
{
    switch (type) {
    case RATIONAL:
    case SRATIONAL:
    case DOUBLE:
        return false;
    default:
        return uint64_t(count) * uint64_t(bytesPerValue(type)) <= 4;
    }
}

bool valueZeroIsBytes(const DataNodePtr& node)
{
    return node->GetValue(0).userType() == QMetaType::QByteArray;
}

// The count values of a prepared node in their stream form; a short field is padded with zeros.
void writeValues(const DataNodePtr& node, uint16_t type, uint32_t count, BaseReadWrite& out)
{
    // The count decides how much is written, not the number of values in the node. For byte
    // arrays, ValueByteAt supplies the zeros past the end.
    switch (type) {
    case BYTE:
    case ASCII:
    case UNDEFINED:
    case SBYTE: {
        QByteArray bytes(int(count), '\0');
        const bool fromBytes = type == SBYTE || valueZeroIsBytes(node);
        for (uint32_t i = 0; i < count; ++i)
            bytes[int(i)] = fromBytes ? char(ValueByteAt(node, int(i))) : char(node->GetUInt(i) & 0xFF);
        out.WriteData(bytes.constData(), bytes.size());
        break;
    }
    case SHORT:
        for (uint32_t i = 0; i < count; ++i)
            out.WriteUInt16(uint16_t(node->GetUInt(i)));
        break;
    case SSHORT:
        for (uint32_t i = 0; i < count; ++i)
            out.WriteUInt16(uint16_t(int16_t(node->GetInt(i))));
        break;
    case LONG:
    case IFD:
        for (uint32_t i = 0; i < count; ++i)
            out.WriteUInt32(node->GetUInt(i));
        break;
    case SLONG:
        for (uint32_t i = 0; i < count; ++i)
            out.WriteUInt32(uint32_t(node->GetInt(i)));
        break;
    case RATIONAL:
    case SRATIONAL:
        for (uint32_t i = 0; i < count; ++i) {
            double v = node->GetValue(i).toDouble();
            if (type == RATIONAL && !(v >= 0.0))
                v = 0.0; // negative or not a number
            const Rational r = DoubleToRational(v);
            // A negative numerator keeps its bits as well: -0.5 as SRATIONAL is written as
            // 0xFFFFFFFF over 2.
            out.WriteUInt32(uint32_t(r.numerator));
            out.WriteUInt32(uint32_t(r.denominator));
        }
        break;
    case FLOAT:
        for (uint32_t i = 0; i < count; ++i)
            out.WriteFloat(float(node->GetValue(i).toDouble()));
        break;
    case DOUBLE:
        for (uint32_t i = 0; i < count; ++i)
            out.WriteDouble(node->GetValue(i).toDouble());
        break;
    default:
        break;
    }
}

// Writes a complete entry of 12 bytes: tag, type, count and value. The value starts at byte 8,
// which writeDirectory relies on when it notes the field before calling this.
void writeLongEntry(BaseReadWrite& entries, uint16_t tag, uint32_t value)
{
    entries.WriteUInt16(tag);
    entries.WriteUInt16(LONG);
    entries.WriteUInt32(1);
    entries.WriteUInt32(value);
}

// "2.2.0.0" as the four version bytes; a position the text lacks gives 0.
DataNodePtr prepareGpsVersion(const DataNodePtr& source)
{
    const QString text = source->GetString(0);
    QByteArray bytes(4, '\0');
    // Reads the characters at 0, 2, 4 and 6, so each part must be a single digit: "2.3" gives 2,
    // 3, 0, 0.
    for (int k = 0; k < 4; ++k)
        if (2 * k < text.size())
            bytes[k] = char(text.at(2 * k).unicode() - '0');
    auto prepared = std::make_shared<DataNode>(source->Name());
    // This node does not pass through PrepareTagForWrite, so the attributes that WriteIFDEntry
    // needs are set here.
    prepared->SetAttribute(IdKey, 0);
    prepared->SetAttribute(TypeKey, int(BYTE));
    prepared->SetAttribute(LengthKey, 4u);
    prepared->SetValue(bytes);
    return prepared;
}

// The reader turns a "UserComment" with an ASCII or UNICODE character code into its text; a text
// value gets that code back, or the comment would be stored without one and read as bytes.
DataNodePtr userCommentBytes(const DataNodePtr& source, uint16_t order)
{
    const QVariant value = source->GetValue(0);
    if (source->Name() != "UserComment" || value.userType() != QMetaType::QString)
        return source;
    const QString text = value.toString();
    // Empty text counts as ASCII and becomes the eight code bytes alone.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    QByteArray bytes;
    if (ascii) {
        // The explicit length keeps the zeros that belong to the code; without it the array would
        // end at the first one.
        bytes = QByteArray("ASCII\0\0\0", 8) + text.toLatin1();
    } else {
        bytes = QByteArray("UNICODE\0", 8);
        for (QChar c : text) {
            const uint16_t unit = c.unicode();
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            // The UTF-16 units follow the byte order of the directory: U+00E9 becomes E9 00 in a
            // little-endian file and 00 E9 in a big-endian one.
            bytes.append(order == BaseReadWrite::LittleEndian ? low : high);
            bytes.append(order == BaseReadWrite::LittleEndian ? high : low);
        }
    }
    // The result is a new node, so the caller's metadata tree keeps its text. The name is carried
    // over because the tag table is searched by it.
    auto converted = std::make_shared<DataNode>(source->Name());
    converted->SetValue(bytes);
    return converted;
}

// writeDirectory adds the positions it finds to these variables instead of overwriting them, so
// whatever they hold beforehand goes into the result.
struct TiffPositions {
    int32_t* dataOffsets = nullptr;
    int32_t* byteCounts = nullptr;
};

int writeDirectory(const ContainerNodePtr& directory, BaseReadWrite& destination,
                   std::vector<int32_t>& offsetPositions, int32_t& nextPosition, TiffPositions* tiff,
                   bool ascending);

// One entry of a directory being assembled: a prepared data node, the JPEGInterchangeFormat pair
// of an embedded JPEG, or the pointer to an assembled sub-directory.
struct PendingEntry {
    // An entry uses one of three forms: prepared, jpeg with isJpeg set, or child with its name and
    // offsets. The child sits behind a pointer because a MemoryStream can be neither copied nor
    // moved, while entries must move when the vector grows or is sorted.
    uint16_t tag = 0;
    DataNodePtr prepared;
    QByteArray jpeg;
    bool isJpeg = false;
    QByteArray childName;
    std::unique_ptr<MemoryStream> child;
    std::vector<int32_t> childOffsets;
};

// Appends the directory to the destination and returns its number of entries; 0 means that nothing
// was written and the output arguments are unchanged. offsetPositions receives the place of each
// field that holds an offset, so that a caller who moves the directory can correct them again.
// nextPosition receives the place of the link to the next directory. Sub-directories are assembled
// by recursion, before the entries that point to them.
int writeDirectory(const ContainerNodePtr& directory, BaseReadWrite& destination,
                   std::vector<int32_t>& offsetPositions, int32_t& nextPosition, TiffPositions* tiff,
                   bool ascending)
{
    const QByteArray& kind = directory->Name();
    // The TIFF table also serves any kind not named below, which includes the "SubIFD" children.
    const TagDefinition* table = TiffTagTable;
    int rows = TiffTagCount;
    const bool isGps = kind == "GPS";
    if (kind == "EXIF") {
        table = ExifTagTable;
        rows = ExifTagCount;
    } else if (kind == "Interoperability") {
        table = InteropTagTable;
        rows = InteropTagCount;
    } else if (isGps) {
        table = GpsTagTable;
        rows = GpsTagCount;
    }
    const bool isTiffKind = table == TiffTagTable;
    // Sub-directories are copied as raw bytes, so every stream in the recursion has to use this
    // one byte order.
    const uint16_t order = destination.ByteOrder();

    // Entries are gathered first: a directory in ascending tag order interleaves the data
    // entries and the sub-directory pointers, which the container keeps apart.
    std::vector<PendingEntry> pending;
    for (const DataNodePtr& node : directory->Data()) {
        PendingEntry entry;
        if (isGps && node->Name() == "GPSVersionID") {
            entry.prepared = prepareGpsVersion(node);
        } else {
            entry.prepared = std::make_shared<DataNode>();
            const DataNodePtr source = table == ExifTagTable ? userCommentBytes(node, order) : node;
            if (!PrepareTagForWrite(source, entry.prepared, table, rows)) {
                if (isTiffKind && node->Name() == "JPEGInterchangeFormatArray") {
                    entry.prepared.reset();
                    entry.isJpeg = true;
                    entry.jpeg = ValueToByteArray(node, 0);
                    // Sorted under 513 as one unit, the pair stays together, with 514 written
                    // directly behind it.
                    entry.tag = 513;
                    pending.push_back(std::move(entry));
                }
                continue;
            }
        }
        entry.tag = uint16_t(entry.prepared->GetAttribute(IdKey).toUInt());
        pending.push_back(std::move(entry));
    }
    for (const ContainerNodePtr& child : directory->Children()) {
        // A child without a pointer tag would be assembled only to be dropped.
        const uint16_t tag = pointerTag(child->Name());
        if (!tag)
            continue;
        PendingEntry entry;
        entry.tag = tag;
        entry.childName = child->Name();
        entry.child = std::make_unique<MemoryStream>(order);
        int32_t childNext = 0;
        // An empty child gets no pointer. The null argument means that strip positions are
        // reported for the outermost directory only.
        if (writeDirectory(child, entry.child->stream(), entry.childOffsets, childNext, nullptr, ascending) ==
            0)
            continue;
        pending.push_back(std::move(entry));
    }
    // The sort is stable because tags can repeat, as with several "SubIFD" children, whose order
    // must survive. Without ascending, all data entries come first and the pointers follow.
    if (ascending)
        std::stable_sort(pending.begin(), pending.end(),
                         [](const PendingEntry& a, const PendingEntry& b) { return a.tag < b.tag; });

    MemoryStream entryMemory(order), valueMemory(order);
    TagsFileStruct& entries = entryMemory.stream();
    TagsFileStruct& values = valueMemory.stream();
    entries.WriteUInt16(0);                // the count, known at the end
    std::vector<int32_t> fieldOffsets;     // fields in entries holding offsets into values
    std::vector<int32_t> valueAreaOffsets; // fields inside the copied sub-directories
    int count = 0;

    // Each of the strip (or tile) positions is either the entry's own field or, when its
    // values went to the value area, the field holding their offset (resolved at the end).
    int32_t dataPosition = 0, countsPosition = 0;
    bool dataInValues = false, countsInValues = false;

    for (PendingEntry& entry : pending) {
        if (entry.isJpeg) {
            // The offset field lies 8 bytes into the entry about to be written: for the first
            // entry that is 2 + 8 = 10. The field of 514 holds a length, not an offset, and so
            // must not be recorded.
            fieldOffsets.push_back(int32_t(entries.GetSize()) + 8);
            writeLongEntry(entries, 513, uint32_t(values.GetSize()));
            writeLongEntry(entries, 514, uint32_t(entry.jpeg.size()));
            values.WriteData(entry.jpeg.constData(), entry.jpeg.size());
            count += 2;
            continue;
        }
        if (entry.child) {
            const int32_t position =
                TagsFileStruct::WriteSubIFDPointer(entry.childName, entry.child->stream(), entry.childOffsets,
                                                   entries, values, valueAreaOffsets);
            if (position) {
                fieldOffsets.push_back(position);
                ++count;
            }
            continue;
        }
        const int32_t position = TagsFileStruct::WriteIFDEntry(entry.prepared, entries, values);
        // Zero can mean "no offset" because the first two bytes of the entry stream hold the
        // count, so no field ever lies at 0.
        if (position)
            fieldOffsets.push_back(position);
        ++count;
        if (tiff) {
            // A value kept in the entry occupies the last four bytes written so far.
            const int32_t field = position ? position : int32_t(entries.GetSize()) - 4;
            if (entry.tag == 273 || entry.tag == 324) {
                dataPosition = field;
                dataInValues = position != 0;
            } else if (entry.tag == 279 || entry.tag == 325) {
                countsPosition = field;
                countsInValues = position != 0;
            }
        }
    }

    if (count == 0)
        return 0;

    // The offsets assume the directory begins at the destination's end. The write below does no
    // seek of its own, so the stream has to stand there already.
    const int64_t start = destination.GetSize();
    // Count, entries, link and value area: three entries and 10 bytes of values starting at 8 end
    // at 8 + 2 + 36 + 4 + 10 = 60.
    const int64_t finalSize = start + 2 + 12 * int64_t(count) + 4 + values.GetSize();
    // Offsets are 32-bit: a directory reaching past 4 GiB cannot be written correctly.
    if (start < 0 || finalSize > int64_t(std::numeric_limits<uint32_t>::max()) || count > 0xFFFF)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    const uint32_t base = uint32_t(start);

    entries.Seek(0);
    entries.WriteUInt16(uint16_t(count));
    // Back to the end after filling in the count, or the link would overwrite the first entry.
    entries.Seek(entries.GetSize());
    // Taken before the link is written, so it is the link's own place: with a base of 8 and three
    // entries, 8 + 2 + 36 = 46. The zero written there means that no directory follows, until a
    // caller puts an offset in.
    nextPosition = int32_t(base + uint32_t(entries.GetSize()));
    entries.WriteUInt32(0);
    // Includes the link, so this is where the value area starts within the directory.
    const uint32_t length = uint32_t(entries.GetSize());

    if (tiff) {
        // Must run before the loop below: the field still holds an offset relative to the value
        // area. Once corrected it would already contain length and base, and both would be counted
        // twice.
        if (dataInValues)
            dataPosition = int32_t(length + read32At(entries, dataPosition));
        if (countsInValues)
            countsPosition = int32_t(length + read32At(entries, countsPosition));
        *tiff->dataOffsets += int32_t(base) + dataPosition;
        *tiff->byteCounts += int32_t(base) + countsPosition;
    }

    for (int32_t p : fieldOffsets) {
        addAt(entries, p, length + base);
        offsetPositions.push_back(int32_t(base) + p);
    }
    // These fields lie in the value area themselves, so their own place shifts by the same amount
    // as the offset they hold.
    for (int32_t q : valueAreaOffsets) {
        addAt(values, q, length + base);
        offsetPositions.push_back(int32_t(uint32_t(q) + length + base));
    }
    // Both streams are corrected by now; a change to the value stream after this copy would not
    // reach the file.
    entries.WriteData(valueMemory.bytes().constData(), valueMemory.size());
    destination.WriteData(entryMemory.bytes().constData(), entryMemory.size());
    return count;
}

} // namespace

// An index outside the array gives 0, which writeValues uses as padding.
uint8_t ValueByteAt(const DataNodePtr& node, int index)
{
    const QByteArray bytes = ValueToByteArray(node, 0);
    return index >= 0 && index < bytes.size() ? uint8_t(bytes[index]) : 0;
}

int8_t ValueSignedByteAt(const DataNodePtr& node, int index)
{
    return int8_t(ValueByteAt(node, index));
}

// Approximates x by adding unit fractions: the rounded inverse q of the remainder turns n/d into
// n/d + 1/q. For 0.75 the first q is 1, giving 1/1 and a remainder of -0.25; then q is -4 and the
// result is 3/4. It stops when the remainder is within a millionth of x.
Rational DoubleToRational(double x)
{
    constexpr double Limit = 2147483648.0; // 2^31
    constexpr int64_t Max = std::numeric_limits<int32_t>::max();
    if (std::isnan(x))
        return {0, 1};
    // Also catches the infinities, and must come before the conversion to an integer, which is
    // undefined for values out of range.
    if (std::fabs(x) >= Limit)
        return {x < 0 ? -int32_t(Max) : int32_t(Max), 1};

    int64_t n = int64_t(x); // truncation toward zero
    int64_t d = 1;
    const float tolerance = float(std::fabs(x / 1000000.0));
    double r = x - double(n);
    // Each step multiplies the denominator by at least two, so 32 steps exhaust its range; the
    // cap only guards against a residue that stops shrinking.
    for (int step = 0; step < 64 && float(std::fabs(r)) > tolerance; ++step) {
        const double inverse = 1.0 / r;
        if (!(std::fabs(inverse) < Limit))
            break;
        const int64_t q = int64_t(inverse + (inverse < 0 ? -0.5 : 0.5));
        if (q == 0)
            break;
        int64_t nn = n * q + d;
        // The denominator is built from the absolute value of q, so the sign has to move to the
        // numerator.
        if (q < 0)
            nn = -nn;
        int64_t dd = std::llabs(q) * d;
        if (std::llabs(nn) > Max || dd > Max)
            break; // the next fraction no longer fits: keep the last that does
        const int64_t g = std::gcd(std::llabs(nn), dd);
        if (g > 1) {
            nn /= g;
            dd /= g;
        }
        n = nn;
        d = dd;
        // Computed anew from x each time, so rounding errors do not add up over the steps.
        r = x - double(n) / double(d);
    }
    if (n < 0 && d < 0) {
        n = -n;
        d = -d;
    }
    return {int32_t(n), int32_t(d)};
}

// Fills target from source according to the table row of the same name. When it returns false,
// target has not been touched. Values are appended, so target should come in without any. Source
// is only read.
bool PrepareTagForWrite(const DataNodePtr& source, const DataNodePtr& target, const TagDefinition* table,
                        int count)
{
    const TagDefinition* row = FindTagDefinition(source->Name(), table, count);
    if (!row)
        return false;
    const uint16_t type = fieldTypeOfMask(row->TypeMask);
    if (type == 0)
        return false;
    target->SetName(row->Name);
    target->SetAttribute(IdKey, int(row->Id));
    // The table's length is only a starting value; it remains the count when a numeric source has
    // no values.
    target->SetAttribute(LengthKey, row->Length);
    target->SetAttribute(TypeKey, int(type));

    // Handled before the switch, because the date-time mask also maps to ASCII and would be stored
    // there as plain bytes. The text has 19 characters plus a zero, and an invalid time gives 20
    // zeros.
    if (row->TypeMask == 0x4000) {
        const QDateTime time = source->GetValue(0).toDateTime();
        QByteArray text(20, '\0');
        if (time.isValid()) {
            const QByteArray formatted = time.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLocal8Bit();
            text.replace(0, std::min(formatted.size(), 19), formatted.left(19));
        }
        target->SetValue(text);
        target->SetAttribute(LengthKey, 20u);
        return true;
    }
    switch (type) {
    case BYTE:
    case ASCII:
    case SBYTE:
    case UNDEFINED: {
        QByteArray bytes = ValueToByteArray(source, 0);
        // TIFF text ends in a zero byte that its count includes.
        if (type == ASCII && !bytes.endsWith('\0'))
            bytes.append('\0');
        target->SetValue(bytes);
        target->SetAttribute(LengthKey, uint32_t(bytes.size()));
        return true;
    }
    default:
        break;
    }
    // Each value is converted to the form that writeValues later asks for; rationals stay doubles
    // until then.
    for (const QVariant& value : source->Values()) {
        switch (type) {
        case SHORT:
        case LONG:
        case IFD:
            target->AddValue(value.toUInt());
            break;
        case SSHORT:
        case SLONG:
            target->AddValue(value.toInt());
            break;
        default:
            target->AddValue(value.toDouble());
            break;
        }
    }
    if (source->ValueCount() > 0)
        target->SetAttribute(LengthKey, source->ValueCount());
    return true;
}

// Writes one entry of 12 bytes and returns 0 if the values fit inside it. Otherwise it returns the
// place of the offset field in entries, which the caller must correct once the position of the
// value area is known.
int32_t TagsFileStruct::WriteIFDEntry(const DataNodePtr& prepared, BaseReadWrite& entries,
                                      BaseReadWrite& values)
{
    const uint16_t tag = uint16_t(prepared->GetAttribute(IdKey).toUInt());
    const uint16_t type = uint16_t(prepared->GetAttribute(TypeKey).toUInt());
    const uint32_t count = prepared->GetAttribute(LengthKey).toUInt();
    entries.WriteUInt16(tag);
    entries.WriteUInt16(type);
    entries.WriteUInt32(count);
    if (fitsInField(type, count)) {
        const int64_t before = entries.GetSize();
        writeValues(prepared, type, count, entries);
        const int64_t written = entries.GetSize() - before;
        // Short values stand at the front of the field: a single SHORT takes two bytes and two
        // zeros follow.
        for (int64_t i = written; i < 4; ++i)
            entries.WriteUInt8(0);
        return 0;
    }
    const int32_t position = int32_t(entries.GetSize());
    // The size is read before the values are appended, so it is the offset of their first byte.
    entries.WriteUInt32(uint32_t(values.GetSize()));
    writeValues(prepared, type, count, values);
    return position;
}

// Copies an assembled child into the parent's value area and writes the pointer to it. With the
// child placed at 20, its field at 10 holding 30 is changed to 50 and recorded at 30. An unknown
// name returns 0 and writes nothing.
int32_t TagsFileStruct::WriteSubIFDPointer(const QByteArray& childName, BaseReadWrite& child,
                                           const std::vector<int32_t>& childOffsets, BaseReadWrite& entries,
                                           BaseReadWrite& values, std::vector<int32_t>& valueOffsets)
{
    const uint16_t tag = pointerTag(childName);
    if (!tag)
        return 0;
    entries.WriteUInt16(tag);
    entries.WriteUInt16(LONG);
    entries.WriteUInt32(1);
    const int32_t position = int32_t(entries.GetSize());
    const uint32_t base = uint32_t(values.GetSize());
    entries.WriteUInt32(base);
    for (int32_t p : childOffsets) {
        // childOffsets also covers fields of directories nested in the child, so one pass corrects
        // every depth. It has to happen before the bytes are copied.
        addAt(child, p, base);
        valueOffsets.push_back(int32_t(uint32_t(p) + base));
    }
    child.Seek(0);
    const QByteArray bytes = child.ReadAll();
    values.WriteData(bytes.constData(), bytes.size());
    return position;
}

// Keeps the order of the container, data entries before sub-directories, and reports no strip
// positions.
int TagsFileStruct::WriteIFD(const ContainerNodePtr& directory, BaseReadWrite& destination,
                             std::vector<int32_t>& offsetPositions, int32_t& nextPosition)
{
    return writeDirectory(directory, destination, offsetPositions, nextPosition, nullptr, false);
}

int TagsFileStruct::WriteTiffIFD(const ContainerNodePtr& directory, BaseReadWrite& destination,
                                 std::vector<int32_t>& offsetPositions, int32_t& nextPosition,
                                 int32_t& dataOffsetsPosition, int32_t& byteCountsPosition)
{
    TiffPositions tiff{&dataOffsetsPosition, &byteCountsPosition};
    // The ascending order is passed down, so sub-directories are sorted by tag as well.
    return writeDirectory(directory, destination, offsetPositions, nextPosition, &tiff, true);
}

} // namespace Zenfa::Document::FileFormat
