/*
 * Turns strings, colours, gradients, fonts and colour profiles into stream bytes and back, each
 * reader taking the fields in the order its writer puts them. Plain fields go straight to the
 * stream, while profile bytes and coded text go as an uncoded byte count followed by a body from a
 * prediction codec. A gradient stores its stops through the colour pair and a font its family
 * through the UTF-16 pair, so a change to either of those forms changes the larger records too.
 * Bad colour and gradient records are refused through the Throw helpers, whereas the profile and
 * coded text readers answer with false or an empty text.
 */
#include "formats/native/ZenfaValues.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaZipPredCodec.h"
#include "formats/raw/RawNumbers.h"
#include "gradient/GradientData.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelFormat.h"

#include <QBuffer>
#include <QColor>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstring>

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::CMM::cProfile;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::Document::GradientData;
using Zenfa::Document::GradientPoint;

namespace {

// zlib's largest expansion: a deflate stream cannot inflate to more than 1032 bytes per byte.
constexpr uint64_t kMaxInflateRatio = 1032;

// Number of values before alpha, and so also the index of alpha in a ColorExchange: 1 for gray, 4
// for CMYK. Writer and reader both rely on it, and the default of 3 covers Lab, into which
// WriteColor converts profiled colours.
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
    // The old codec is held before the body replaces it, so the caller's codec comes back even
    // when an encode throws. The new codec is bound to the same stream, which puts its body right
    // behind whatever was written before it.
    explicit CodecKeeper(BaseReadWrite& s) : stream(s), kept(s.GetCodec())
    {
        stream.SetCodec(std::make_shared<Codecs::ZenfaZipPredCodec>(&stream));
    }
    ~CodecKeeper() { stream.SetCodec(kept); }
};

} // namespace

uint64_t WriteUtf16String(BaseReadWrite& stream, const QString& text)
{
    // The extra unit stays 0 and becomes the terminator: "ab" goes out as three units, a, b and 0.
    std::vector<uint16_t> units(size_t(text.size()) + 1, 0);
    std::memcpy(units.data(), text.utf16(), size_t(text.size()) * 2);
    return uint64_t(stream.WriteUInt16Array(units.data(), int64_t(units.size())));
}

QString ReadUtf16String(BaseReadWrite& stream)
{
    QString text;
    for (uint16_t unit = stream.ReadUInt16(); unit != 0; unit = stream.ReadUInt16())
        text.append(QChar(unit));
    return text;
}

uint64_t WriteByteString(BaseReadWrite& stream, const QByteArray& text)
{
    // The reader stops at the first 0 byte: the text is stored up to it.
    const int length = int(qstrnlen(text.constData(), uint(text.size())));
    // A text holding the bytes a, b, 0, c has length 2 here, so three bytes are written,
    // terminator included.
    stream.WriteData(text.constData(), length);
    stream.WriteUInt8(0);
    return uint64_t(length) + 1;
}

QByteArray ReadByteString(BaseReadWrite& stream)
{
    QByteArray text;
    for (uint8_t byte = stream.ReadUInt8(); byte != 0; byte = stream.ReadUInt8())
        text.append(char(byte));
    return text;
}

// The record is a length byte, a kind byte and the values as floats. An opaque gray takes 1 + 1 +
// 4 = 6 bytes, an opaque CMYK colour 18, and a stored alpha adds 4.
uint64_t WriteColor(BaseReadWrite& stream, const ColorExchange& color)
{
    const int64_t start = stream.GetPos();
    // Holds the place of the length, which is known only once the values are written.
    stream.WriteUInt8(0);
    ColorExchange value(color);
    if (color.kind() == ColorExchange::KindIndexed) {
        // The reader knows no indexed kind: the colour is kept as what it shows.
        value = ColorExchange(color.toQColor());
    } else if (color.kind() >= ColorExchange::KindGray && color.kind() <= ColorExchange::KindLab &&
               color.profile() &&
               color.profile() != Zenfa::DataStorage::defaultProfileOfKind(int(color.kind()))) {
        // The record has no field for a profile, so values that depend on a special one would be
        // read back as a different colour. A colour without a profile is stored with its values as
        // they are.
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
        // Alpha of exactly 1 is left out, and the reader infers that from the record's length.
        const float alpha = value.component(n);
        if (!(alpha == 1.0f))
            stream.WriteFloat(alpha);
    } else {
        stream.WriteUInt8(uint8_t(value.channel()));
        stream.WriteFloat(value.component(0));
    }
    // The length counts its own byte. The stream must be able to seek back for this, and the
    // second seek returns to the record's end so that the next write does not overwrite the
    // values.
    const int64_t end = stream.GetPos();
    stream.Seek(start);
    stream.WriteUInt8(uint8_t((end - start) & 0xFF));
    stream.Seek(end);
    return uint64_t(end - start);
}

ColorExchange ReadColor(BaseReadWrite& stream)
{
    const int64_t start = stream.GetPos();
    const uint8_t length = stream.ReadUInt8();
    // The length is measured from its own byte, so this sum is the end of the record.
    if (start + int64_t(length) > stream.GetSize())
        ThrowReadBeyond();
    const uint8_t kind = stream.ReadUInt8();
    if (kind >= 5)
        ThrowDamagedFile();
    if (kind == ColorExchange::KindPlain) {
        const uint8_t channel = stream.ReadUInt8();
        // Only these four channel numbers are accepted, and the check comes before channelBit
        // turns the number into a format.
        if (channel < 13 || channel > 16)
            ThrowDamagedFile();
        const float v = stream.ReadFloat();
        return ColorExchange(Zenfa::DataStorage::PixelFormat(Zenfa::DataStorage::channelBit(channel), -3),
                             nullptr, &v);
    }
    ColorExchange value(kind);
    const int n = componentCount(kind);
    for (int i = 0; i < n; ++i)
        value.setComponent(i, stream.ReadFloat());
    // Alpha is present if the record goes on after the colour values. For Lab the position is then
    // 14 bytes from the start: length 14 gives alpha 1, length 18 reads a float.
    value.setComponent(n, stream.GetPos() - start < int64_t(length) ? stream.ReadFloat() : 1.0f);
    return value;
}

uint64_t WriteGradient(BaseReadWrite& stream, const GradientData& gradient)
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

GradientData ReadGradient(BaseReadWrite& stream)
{
    GradientData gradient;
    gradient.Smooth = int32_t(stream.ReadUInt32());
    const uint32_t count = stream.ReadUInt32();
    // With fewer than two stops the points of a newly made GradientData stay, together with the
    // Smooth value just read, and no stop is read.
    if (count < 2)
        return gradient;
    // A stop takes at least 16 bytes (its fields and the shortest colour record).
    if (uint64_t(count) * 16 > BytesLeft(stream))
        ThrowReadBeyond();
    std::vector<GradientPoint> stops(count);
    for (GradientPoint& stop : stops) {
        stop.Position = stream.ReadFloat();
        stop.ColorEnabled = stream.ReadUInt8() != 0;
        stop.OpacityEnabled = stream.ReadUInt8() != 0;
        stop.Opacity = int32_t(stream.ReadUInt32());
        stop.Color = ReadColor(stream);
    }
    gradient.Points.swap(stops);
    return gradient;
}

uint64_t WriteFont(BaseReadWrite& stream, const QFont& font)
{
    uint64_t written = WriteUtf16String(stream, font.family());
    written += uint64_t(stream.WriteFloat(float(font.pointSizeF())));
    written += uint64_t(stream.WriteUInt32(uint32_t(font.weight())));
    written += uint64_t(stream.WriteUInt8(uint8_t(font.capitalization())));
    uint8_t bits = 0;
    // One bit stands for every style but normal, so an oblique font comes back as italic.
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

QFont ReadFont(BaseReadWrite& stream)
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
    // Font lookup needs a GUI application, so the check is skipped without one. The replacement
    // happens before the setters below, which therefore apply the stored capitalization, underline
    // and strike-out to it as well.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QFontInfo(font).family().isEmpty())
        font = QGuiApplication::font();
    // The byte is compared before the cast, so a number above the last known value becomes mixed
    // case instead of an invalid enum value.
    font.setCapitalization(capitalization <= QFont::Capitalize ? QFont::Capitalization(capitalization)
                                                               : QFont::MixedCase);
    font.setUnderline(bits & 2);
    font.setStrikeOut(bits & 4);
    font.setStyleStrategy((bits & 8) ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

// A null profile is stored as a count of 0, still followed by an encode call for no bytes.
uint64_t WriteProfileBlock(BaseReadWrite& stream, const cProfile::ptr_t& profile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (profile)
        profile->SaveToDevice(&buffer);
    buffer.close();
    CodecKeeper codec(stream);
    // This is the size before coding, written uncoded, so the reader can allocate its buffer
    // before decoding.
    stream.WriteUInt32(uint32_t(bytes.size()));
    return 4 +
           uint64_t(stream.EncodeUInt8(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()));
}

// The new codec stays set on the window after the return. A refused count or a short decode leaves
// the caller's profile as it was, while bytes that do not load as a profile reset it to null.
bool ReadProfileBlock(BaseReadWrite& window, cProfile::ptr_t& profile)
{
    window.SetCodec(std::make_shared<Codecs::ZenfaZipPredCodec>(&window));
    const uint32_t count = window.ReadUInt32();
    // The count must fit the int sizes of QByteArray and of the decode call. With 10 bytes left in
    // the window, at most 10320 are accepted.
    if (count > uint32_t(INT32_MAX) || uint64_t(count) > BytesLeft(window) * kMaxInflateRatio)
        return false;
    QByteArray bytes(int(count), '\0');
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

uint64_t WriteCodedText(BaseReadWrite& stream, const QString& text)
{
    CodecKeeper codec(stream);
    // The count is in bytes but the encode call takes units: "abc" stores 6 and encodes 3.
    stream.WriteUInt32(uint32_t(text.size()) * 2);
    return 4 + uint64_t(stream.EncodeUInt16(text.utf16(), text.size()));
}

// Every failure gives an empty text, which a caller cannot tell from a stored empty one. The
// window keeps the new codec afterwards.
QString ReadCodedText(BaseReadWrite& window)
{
    window.SetCodec(std::make_shared<Codecs::ZenfaZipPredCodec>(&window));
    const uint32_t bytes = window.ReadUInt32();
    if (bytes < 2)
        return QString();
    // An odd last byte is dropped, so 7 bytes give 3 units.
    const uint32_t units = bytes / 2;
    if (units > uint32_t(INT32_MAX / 2) || uint64_t(bytes) > BytesLeft(window) * kMaxInflateRatio)
        return QString();
    QString text(int(units), QChar(0));
    if (window.DecodeUInt16(reinterpret_cast<uint16_t*>(text.data()), int32_t(units)) < int64_t(units))
        return QString();
    return text;
}

} // namespace Zenfa::Document::FileFormat::Native
