/*
 * Encodes and decodes the values that larger records are built from: strings, colours, gradients,
 * fonts, profiles, compressed text and metadata trees. Writers return the number of bytes they
 * produced, which the metadata writer needs for its block directory. Counts that size an
 * allocation are checked against the bytes left before memory is taken. Damage is reported in two
 * ways: some readers throw, while the compressed blocks and metadata entries can also return an
 * empty or false result that lets the caller go on. Metadata is nested: each section holds a name,
 * its blocks and a directory, and is read by recursion through one window per block.
 */
#include "formats/native/FileFormatZenfa.h"

#include "gradient/GradientData.h"
#include "formats/DataTree.h"
#include "formats/FileFormatError.h"
#include "formats/raw/RawNumbers.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaLoadContext.h"
#include "formats/native/ZenfaZipPredCodec.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelFormat.h"

#include <QBuffer>
#include <QColor>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstring>

namespace Zenfa::Document::FileFormat {

using Zenfa::CMM::cProfile;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::DataStorage::DataChannel;
using Zenfa::Document::GradientData;
using Zenfa::Document::GradientPoint;
using Zenfa::Document::MetaData;
using Zenfa::Document::MetaDataSection;

namespace {

// zlib's largest expansion: a deflate stream cannot inflate to more than 1032 bytes per byte.
constexpr uint64_t kMaxInflateRatio = 1032;

[[noreturn]] void damagedFile()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

[[noreturn]] void readBeyond()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
}

// Counts the colour components without alpha, so the result is also the index at which alpha is
// stored. The default of 3 also catches kinds that have no such layout; callers sort those out
// first.
int componentCount(uint32_t kind)
{
    switch (kind) {
    case ColorExchange::KindGray:
        return 1;
    case ColorExchange::KindCMYK:
        return 4;
    default:
        return 3;
    }
}

// Restores the stream's codec on every way out.
struct CodecKeeper {
    BaseReadWrite& stream;
    BaseReadWrite::CodecPtr kept;
    // The old codec is saved in the initialiser list, before the body replaces it. Since the
    // destructor puts it back, an exception during encoding does not leave the temporary codec on
    // the stream.
    explicit CodecKeeper(BaseReadWrite& s) : stream(s), kept(s.GetCodec())
    {
        stream.SetCodec(std::make_shared<Codecs::ZenfaZipPredCodec>(&stream));
    }
    ~CodecKeeper() { stream.SetCodec(kept); }
};

} // namespace

// Reads a count and checks that this many entries of at least entryBytes can still follow, so a
// caller may allocate by it. The count is signed in the file: 0xFFFFFFFF reads as -1 and gives 0,
// like an empty list.
uint32_t FileFormatZenfa::ReadEntryCount(BaseReadWrite& stream, uint64_t entryBytes)
{
    const int32_t count = int32_t(stream.ReadUInt32());
    if (count <= 0)
        return 0;
    // The product is formed in 64 bits. With 0x40000000 entries of 16 bytes, a 32-bit product
    // would wrap to 0 and pass the check.
    if (uint64_t(count) * entryBytes > BytesLeft(stream))
        readBeyond();
    return uint32_t(count);
}

uint64_t FileFormatZenfa::WriteUtf16String(BaseReadWrite& stream, const QString& text)
{
    // The extra unit stays 0 after the copy below and is the terminator that ReadUtf16String stops
    // at. An empty text is therefore stored as a single zero unit.
    std::vector<uint16_t> units(size_t(text.size()) + 1, 0);
    std::memcpy(units.data(), text.utf16(), size_t(text.size()) * 2);
    return uint64_t(stream.WriteUInt16Array(units.data(), int64_t(units.size())));
}

// Consumes the terminator without adding it, leaving the stream at the next field. Units are
// appended one by one, so surrogate pairs come through unchanged.
QString FileFormatZenfa::ReadUtf16String(BaseReadWrite& stream)
{
    QString text;
    for (uint16_t unit = stream.ReadUInt16(); unit != 0; unit = stream.ReadUInt16())
        text.append(QChar(unit));
    return text;
}

// For the four bytes 'a', 'b', 0, 'c' this stores 'a', 'b', 0 and returns 3. Cutting at the zero
// keeps the rest from being taken for the next field.
uint64_t FileFormatZenfa::WriteByteString(BaseReadWrite& stream, const QByteArray& text)
{
    // The reader stops at the first 0 byte: the text is stored up to it.
    const int length = int(qstrnlen(text.constData(), uint(text.size())));
    stream.WriteData(text.constData(), length);
    stream.WriteUInt8(0);
    return uint64_t(length) + 1;
}

QByteArray FileFormatZenfa::ReadByteString(BaseReadWrite& stream)
{
    QByteArray text;
    for (uint8_t byte = stream.ReadUInt8(); byte != 0; byte = stream.ReadUInt8())
        text.append(char(byte));
    return text;
}

// A colour record is a length byte that counts itself, a kind byte and the float components,
// followed by alpha if it is not 1. An opaque gray takes 1 + 1 + 4 = 6 bytes, a CMYK colour with
// alpha 22.
uint64_t FileFormatZenfa::WriteColor(BaseReadWrite& stream, const ColorExchange& color)
{
    const int64_t start = stream.GetPos();
    // Holds the place of the length, which is known once the components are written.
    stream.WriteUInt8(0);
    ColorExchange value(color);
    if (color.kind() == ColorExchange::KindIndexed) {
        // The reader knows no indexed kind: the colour is kept as what it shows.
        value = ColorExchange(color.toQColor());
    } else if (color.kind() >= ColorExchange::KindGray && color.kind() <= ColorExchange::KindLab &&
               color.profile() && color.profile() != Zenfa::DataStorage::defaultProfileOfKind(int(color.kind()))) {
        // The record has no field for a profile. A colour whose profile is not the default of its
        // kind would change its meaning on reading, so it is converted to Lab in the default Lab
        // profile.
        ColorExchange lab(ColorExchange::KindLab);
        color.toPixel(lab.pixelFormat(), Zenfa::DataStorage::defaultProfileOfKind(ColorExchange::KindLab),
                      lab.components());
        value = lab;
    }
    const uint32_t kind = value.kind();
    stream.WriteUInt8(uint8_t(kind));
    if (kind >= ColorExchange::KindGray && kind <= ColorExchange::KindLab) {
        const int n = componentCount(kind);
        for (int i = 0; i < n; ++i)
            stream.WriteFloat(value.component(i));
        const float alpha = value.component(n);
        // Written this way, the test also stores a NaN alpha. When alpha is left out, the shorter
        // length tells the reader to use 1.
        if (!(alpha == 1.0f))
            stream.WriteFloat(alpha);
    } else {
        // The remaining kinds store a channel number and one value, 7 bytes with the length and
        // kind.
        stream.WriteUInt8(uint8_t(value.channel()));
        stream.WriteFloat(value.component(0));
    }
    const int64_t end = stream.GetPos();
    // Goes back to fill in the length, then returns to the end so that the next write does not
    // overwrite the colour.
    stream.Seek(start);
    stream.WriteUInt8(uint8_t((end - start) & 0xFF));
    stream.Seek(end);
    return uint64_t(end - start);
}

// Reads what WriteColor stores. A length that reaches past the stream, an unknown kind or a
// channel out of range throws.
ColorExchange FileFormatZenfa::ReadColor(BaseReadWrite& stream)
{
    const int64_t start = stream.GetPos();
    const uint8_t length = stream.ReadUInt8();
    if (start + int64_t(length) > stream.GetSize())
        readBeyond();
    const uint8_t kind = stream.ReadUInt8();
    if (kind >= 5)
        damagedFile();
    if (kind == ColorExchange::KindPlain) {
        const uint8_t channel = stream.ReadUInt8();
        if (channel < 13 || channel > 16)
            damagedFile();
        const float v = stream.ReadFloat();
        return ColorExchange(Zenfa::DataStorage::PixelFormat(Zenfa::DataStorage::channelBit(channel), -3), nullptr,
                             &v);
    }
    ColorExchange value(kind);
    const int n = componentCount(kind);
    for (int i = 0; i < n; ++i)
        value.setComponent(i, stream.ReadFloat());
    // Alpha is present if the length covers more than what was read so far. For gray, 6 bytes are
    // consumed here: a length of 6 means opaque, a length of 10 leaves one more float.
    value.setComponent(n, stream.GetPos() - start < int64_t(length) ? stream.ReadFloat() : 1.0f);
    return value;
}

// Each stop takes 10 bytes of plain fields plus its colour record, and the sum returned includes
// both counts at the front.
uint64_t FileFormatZenfa::WriteGradient(BaseReadWrite& stream, const GradientData& gradient)
{
    uint64_t written = uint64_t(stream.WriteUInt32(uint32_t(gradient.Smooth)));
    written += uint64_t(stream.WriteUInt32(uint32_t(gradient.Points.size())));
    for (const GradientPoint& stop : gradient.Points) {
        written += uint64_t(stream.WriteFloat(stop.Position));
        written += uint64_t(stream.WriteUInt8(stop.ColorEnabled));
        written += uint64_t(stream.WriteUInt8(stop.OpacityEnabled));
        written += uint64_t(stream.WriteUInt32(uint32_t(stop.Opacity)));
        written += WriteColor(stream, stop.Color);
    }
    return written;
}

GradientData FileFormatZenfa::ReadGradient(BaseReadWrite& stream)
{
    GradientData gradient;
    gradient.Smooth = int32_t(stream.ReadUInt32());
    const uint32_t count = stream.ReadUInt32();
    // With fewer than two stops the result keeps the smoothness just read and the points a new
    // GradientData has.
    if (count < 2)
        return gradient;
    // A stop takes at least 16 bytes (its fields and the shortest colour record).
    if (uint64_t(count) * 16 > BytesLeft(stream))
        readBeyond();
    std::vector<GradientPoint> stops(count);
    for (GradientPoint& stop : stops) {
        stop.Position = stream.ReadFloat();
        stop.ColorEnabled = stream.ReadUInt8() != 0;
        stop.OpacityEnabled = stream.ReadUInt8() != 0;
        stop.Opacity = int32_t(stream.ReadUInt32());
        stop.Color = ReadColor(stream);
    }
    // Hands the finished list over without copying the stops.
    gradient.Points.swap(stops);
    return gradient;
}

// The flag byte joins 1 for a slanted style, 2 for underline, 4 for strike-out and 8 for
// antialiasing: an italic, underlined, antialiased font gives 11. Oblique shares the first bit and
// comes back as italic. A font sized in pixels has a point size of -1, which ReadFont passes on as
// the default size.
uint64_t FileFormatZenfa::WriteFont(BaseReadWrite& stream, const QFont& font)
{
    uint64_t written = WriteUtf16String(stream, font.family());
    written += uint64_t(stream.WriteFloat(float(font.pointSizeF())));
    written += uint64_t(stream.WriteUInt32(uint32_t(font.weight())));
    written += uint64_t(stream.WriteUInt8(uint8_t(font.capitalization())));
    uint8_t bits = 0;
    if (font.style() != QFont::StyleNormal)
        bits |= 1;
    if (font.underline())
        bits |= 2;
    if (font.strikeOut())
        bits |= 4;
    if (font.styleStrategy() & QFont::PreferAntialias)
        bits |= 8;
    written += uint64_t(stream.WriteUInt8(bits));
    return written;
}

// Fractional sizes are cut, so a stored 10.5 gives a 10 point font.
QFont FileFormatZenfa::ReadFont(BaseReadWrite& stream)
{
    const QString family = ReadUtf16String(stream);
    const float size = stream.ReadFloat();
    const uint32_t weight = stream.ReadUInt32();
    const uint8_t capitalization = stream.ReadUInt8();
    const uint8_t bits = stream.ReadUInt8();
    // The point size truncates as the processor does (NaN and huge values give a negative size,
    // which the toolkit replaces by its default); the weight is kept in the toolkit's 0 to 99.
    const int points = Zenfa::DataStorage::TruncateToInt32(size);
    QFont font(family, points > 0 ? points : -1, int(std::min<uint32_t>(weight, 99)), bits & 1);
    // Font lookup needs a running GUI application, so this test is made first; without one the
    // font is kept as named. The setters below come after the possible replacement, so they apply
    // to the fallback font as well.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QFontInfo(font).family().isEmpty())
        font = QGuiApplication::font();
    // An unknown capitalization value falls back to mixed case and is never cast to the enum.
    font.setCapitalization(capitalization <= QFont::Capitalize ? QFont::Capitalization(capitalization)
                                                                : QFont::MixedCase);
    font.setUnderline(bits & 2);
    font.setStrikeOut(bits & 4);
    font.setStyleStrategy((bits & 8) ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

// The block is the uncompressed size in 4 bytes, then the encoded profile. The profile is
// collected in memory first because its size has to precede it. A null profile gives a size of 0.
uint64_t FileFormatZenfa::WriteProfileBlock(BaseReadWrite& stream, const cProfile::ptr_t& profile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (profile)
        profile->SaveToDevice(&buffer);
    buffer.close();
    CodecKeeper codec(stream);
    stream.WriteUInt32(uint32_t(bytes.size()));
    return 4 + uint64_t(stream.EncodeUInt8(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()));
}

// The caller's profile is replaced when everything succeeds, left alone when the size or the
// decoding fails, and cleared when the decoded bytes do not load as a profile. The codec set here
// stays on the window.
bool FileFormatZenfa::ReadProfileBlock(BaseReadWrite& window, cProfile::ptr_t& profile)
{
    window.SetCodec(std::make_shared<Codecs::ZenfaZipPredCodec>(&window));
    const uint32_t count = window.ReadUInt32();
    // Limits the allocation by what the remaining bytes could expand to: with 1000 bytes left, a
    // count above 1032000 is refused. The first test keeps the count within the int that
    // QByteArray takes.
    if (count > uint32_t(INT32_MAX) || uint64_t(count) > BytesLeft(window) * kMaxInflateRatio)
        return false;
    QByteArray bytes(int(count), '\0');
    // A short decode would leave zeros at the end of the buffer, so it counts as failure.
    if (window.DecodeUInt8(reinterpret_cast<uint8_t*>(bytes.data()), int32_t(count)) < int64_t(count))
        return false;
    cProfile::ptr_t loaded(new cProfile());
    if (!loaded->LoadFromMemory(bytes.constData(), bytes.size())) {
        profile.reset();
        return false;
    }
    profile = loaded;
    return true;
}

// The size is stored in bytes while the encoder is given units: three units store a 6. No
// terminator is written, since the size marks the end.
uint64_t FileFormatZenfa::WriteCodedText(BaseReadWrite& stream, const QString& text)
{
    CodecKeeper codec(stream);
    stream.WriteUInt32(uint32_t(text.size()) * 2);
    return 4 + uint64_t(stream.EncodeUInt16(text.utf16(), text.size()));
}

// Damage gives an empty string here, not an exception, so the caller cannot tell it from an empty
// text. An odd byte count is rounded down: 7 bytes give 3 units.
QString FileFormatZenfa::ReadCodedText(BaseReadWrite& window)
{
    window.SetCodec(std::make_shared<Codecs::ZenfaZipPredCodec>(&window));
    const uint32_t bytes = window.ReadUInt32();
    if (bytes < 2)
        return QString();
    const uint32_t units = bytes / 2;
    if (units > uint32_t(INT32_MAX / 2) || uint64_t(bytes) > BytesLeft(window) * kMaxInflateRatio)
        return QString();
    QString text(int(units), QChar(0));
    if (window.DecodeUInt16(reinterpret_cast<uint16_t*>(text.data()), int32_t(units)) < int64_t(units))
        return QString();
    return text;
}

namespace {

// These numbers are stored in files and must not change. They have to stay below 0x8000, the bit
// that marks a list. CodeUInt8, CodeInt16, CodeUInt16, CodeFloat and CodeChannelV1 are understood
// on reading but not produced by codeOf.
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

// Returns 0 for a type that has no code, and WriteMetaEntry then leaves the entry out. The channel
// type is compared separately because its id is registered at run time and cannot be a case label.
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
    // These are lower bounds used to reject impossible counts before the values are read. A string
    // needs at least its 2-byte terminator; a colour counts as 2 although its records are longer.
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

} // namespace

// An entry is its key, a type word, a count for lists, and the values. Every reason to leave it
// out is tested before the first byte is written, so a result of 0 means the stream is untouched
// and no directory item is needed.
uint64_t FileFormatZenfa::WriteMetaEntry(ZenfaFileStruct& stream, const MetaDataSection::Entry& entry)
{
    const bool list = entry.value.userType() == QMetaType::QVariantList;
    QVariantList values = list ? entry.value.toList() : QVariantList{entry.value};
    // The count is stored in 16 bits.
    if (values.size() > 0xFFFF)
        values = values.mid(0, 0xFFFF);
    // The first value decides the type of the whole list, and the others are converted to it when
    // written. An empty list has no type and is not stored.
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
    // A single int is stored with the word 0x0006 and no count; a list of three ints has 0x8006
    // followed by 3. A list of one value keeps its list bit.
    stream.WriteUInt16(uint16_t(code | (list ? 0x8000 : 0)));
    if (list)
        stream.WriteUInt16(uint16_t(values.size()));
    for (const QVariant& v : values) {
        switch (code) {
        case CodeBool:
            stream.WriteUInt8(v.toBool() ? 1 : 0);
            break;
        case CodeChar:
            // One byte is kept of the 16-bit character: U+20AC is stored as 0xAC.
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
        // CodeChannel is the one code left here, and the loop above has already ruled out null
        // pointers.
        default:
            WriteChannel(stream, *v.value<DataChannel::shared_ptr_t>());
            break;
        }
    }
    return uint64_t(stream.GetPos() - start);
}

// Writes the name, then subsections and entries back to back, then the directory. A section with
// neither writes nothing and returns 0, which tells the level above to list no block for it.
uint64_t FileFormatZenfa::WriteMetaSection(ZenfaFileStruct& stream, const MetaDataSection& section)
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
        // Listing an item with no bytes behind it would describe a block that was never written,
        // so skipped children and entries are not added.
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

// Adds one node to the container. An unknown type returns false and adds nothing, so the other
// blocks can still be read; a count too large for the window throws.
bool FileFormatZenfa::ReadMetaEntry(BaseReadWrite& window, ZenfaLoadContext& tiles, ContainerNode& container)
{
    const QByteArray key = ReadByteString(window);
    const uint16_t word = window.ReadUInt16();
    // The word 0x8006 splits into code 6 and the list bit.
    const uint16_t code = word & 0x7FFF;
    const bool list = word & 0x8000;
    const uint32_t count = list ? window.ReadUInt16() : 1;
    auto node = std::make_shared<DataNode>(key);
    // An empty list is accepted before its code is looked at, and gives a node without values.
    if (count == 0) {
        container.AddData(node);
        return true;
    }
    if (code == 0 || code > CodeChannel)
        return false;
    if (uint64_t(count) * minimumBytes(code) > BytesLeft(window))
        readBeyond();
    for (uint32_t i = 0; i < count; ++i) {
        QVariant value;
        switch (code) {
        case CodeBool:
            value = window.ReadUInt8() != 0;
            break;
        case CodeChar:
            // The byte is taken as signed, so 0xAC becomes -84. The 8-bit and 16-bit codes all
            // widen to int: 0xFFFE is -2 as CodeInt16 and 65534 as CodeUInt16.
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
            // Both channel codes share this reader, and the flag tells it which of the two record
            // forms to expect.
            const int64_t end = ReadChannelRecord(window, tiles, *channel, nullptr, code == CodeChannel,
                                                  BytesLeft(window));
            // Moves to the end of the channel record, where the next value of a list begins. At
            // the end of the window no move is needed.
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

namespace {

// Reads the blocks of one container, passing over empty ones and ids it does not know. Starts in
// the directory count from base, the position just after the container's name.
bool readContainerEntries(BaseReadWrite& window, ZenfaLoadContext& tiles, ContainerNode& container,
                          const BlockDirectory& directory, uint64_t base, int depth)
{
    bool any = false;
    for (const BlockDirectoryEntry& entry : directory) {
        if (entry.size == 0 ||
            (entry.id != FileFormatZenfa::MetaDataNodeBlock && entry.id != FileFormatZenfa::MetaContainerBlock))
            continue;
        // Each block gets its own window, so the readers below can seek to 0 for its start and
        // measure the bytes left within it.
        BlockFileStruct block(window, base + entry.start, entry.size);
        // The |= evaluates its right side even when any is already true, so later blocks are still
        // read after a first success.
        if (entry.id == FileFormatZenfa::MetaDataNodeBlock)
            any |= FileFormatZenfa::ReadMetaEntry(block, tiles, container);
        else
            any |= FileFormatZenfa::ReadMetaContainer(block, tiles, container, depth + 1);
    }
    return any;
}

} // namespace

// Returns false and leaves metadata as it was when no block gave anything.
bool FileFormatZenfa::ReadMetaBlock(BaseReadWrite& window, ZenfaLoadContext& tiles, MetaData::ptr_t& metadata)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    // Reading the directory moves the position, so the window is rewound to reach the name at its
    // start.
    if (!window.Seek(0))
        damagedFile();
    ContainerNode root(ReadByteString(window));
    const uint64_t base = uint64_t(window.GetPos());
    if (!readContainerEntries(window, tiles, root, directory, base, 0))
        return false;
    SetDocumentMetaData(metadata, root);
    return true;
}

bool FileFormatZenfa::ReadMetaContainer(BaseReadWrite& window, ZenfaLoadContext& tiles, ContainerNode& parent,
                                        int depth)
{
    // Depth grows by one with each nested container, starting from 0 at the root. The limit keeps
    // a damaged file from exhausting the call stack.
    if (depth > MaxMetaDepth)
        damagedFile();
    const BlockDirectory directory = ReadBlockDirectory(window);
    if (!window.Seek(0))
        damagedFile();
    const QByteArray name = ReadByteString(window);
    const uint64_t base = uint64_t(window.GetPos());
    ContainerNodePtr existing;
    // Blocks with the same name under one parent are merged: a second one adds its entries to the
    // container the first created.
    for (const ContainerNodePtr& child : parent.Children())
        if (child && child->Name() == name) {
            existing = child;
            break;
        }
    const ContainerNodePtr container = existing ? existing : std::make_shared<ContainerNode>(name);
    const bool any = readContainerEntries(window, tiles, *container, directory, base, depth);
    // A new container is attached after its blocks are read and if at least one succeeded, so
    // empty containers do not appear in the tree.
    if (any && !existing)
        parent.AddContainer(container);
    return any;
}

// Merges source into destination level by level, creating the destination if it is null. Its own
// name is not copied from the source. Sections found in the destination alone are left in place.
void FileFormatZenfa::MergeMetaSection(MetaDataSection::ptr_t& destination, const MetaDataSection& source)
{
    if (!destination)
        destination = MetaDataSection::ptr_t(new MetaDataSection());
    Zenfa::Document::Scriptable::DetachForWrite(destination);
    for (const MetaDataSection::ptr_t& child : source.Subsections()) {
        if (!child)
            continue;
        // The reference points at the slot inside destination, so detaching and merging below
        // change the pointer held there, not a local copy.
        MetaDataSection::ptr_t& target = destination->GetSection(child->Name());
        if (!target)
            continue;
        Zenfa::Document::Scriptable::DetachForWrite(target);
        MergeMetaSection(target, *child);
    }
    for (const MetaDataSection::Entry& entry : source.Entries())
        destination->SetValue(entry.key, entry.value);
}

} // namespace Zenfa::Document::FileFormat
