/*
 * Loads settings from an XML file into the in-memory map and writes them back when they have
 * changed. Loading walks the elements, builds each full key from the open groups and arrays, and
 * turns attribute text into a typed value with textToVariant. Writing goes the other way:
 * variantToText makes the text, the sorted keys are folded into nested group elements, and a
 * temporary file replaces the old one. The modified flag decides whether sync does anything, and
 * state holds the outcome of the last load or write. A reserved item name keeps empty groups alive
 * between the two directions.
 */
#include "frame/SettingsXML.h"

#include "frame/Locations.h"
#include "frame/Logger.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace Zenfa {

namespace {

// Marks a group that has no content. The parser stores it as a key of that group, and sync then
// writes the group element without an item.
const QString placeholderName = QStringLiteral("@{nil}@");
// The binary variant form is Qt 4.0's stream (QDataStream::Qt_4_0).
constexpr int variantStreamVersion = 7;
// Nesting of lists and maps inside one stored variant; the toolkit's own reader recurses without
// bound, so deeper input is refused rather than read.
constexpr int maxVariantDepth = 64;

// One text per thread, shared by the instances used on it. A successful parse clears it.
thread_local QString lastParseError;

void warn(const char* operation, const QString& file, const QString& text)
{
    qCWarning(kernelLog, "SettingsXML::%s(%s): %s", operation, qUtf8Printable(file), qUtf8Printable(text));
}

// Characters XML 1.0 can carry at all. The toolkit's writer silently drops the others, which would
// change a value behind the caller's back.
bool isXmlText(const QString& text)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c >= 0x20 && c < 0xD800)
            continue;
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0xE000 && c <= 0xFFFD))
            continue;
        // A character beyond U+FFFF is two code units and passes only as a full pair; a lone half
        // is refused.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Whether name, written as an attribute name, reads back as exactly that one attribute. Asking
// the reader itself keeps the writer's test the same as the reader's rules (namespace prefixes,
// "xmlns", name characters).
bool isAttributeName(const QString& name)
{
    // The name is pasted into markup below, so characters that XML cannot carry are ruled out
    // first.
    if (name.isEmpty() || !isXmlText(name))
        return false;
    QXmlStreamReader reader(QStringLiteral("<i ") + name + QStringLiteral("=\"\"/>"));
    bool seen = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // "xmlns" reads as a namespace declaration and leaves no attribute, and a name such as
        // x="1" y reads as two; both fail the count.
        seen = attributes.size() == 1 && attributes.first().qualifiedName() == name;
    }
    return seen && !reader.hasError();
}

// Six decimals with the trailing zeros cut: 1.5 gives "1.5", and 0.0000001 gives "0.0" because
// later digits are lost.
QString trimmedFixed(double value)
{
    QString text = QString::number(value, 'f', 6);
    if (!text.contains(QLatin1Char('.')))
        return text; // "inf", "nan"
    int end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    text.truncate(end);
    // One zero is put back, so 2 becomes "2.0" and not "2."; the point is what makes textToVariant
    // return a double instead of an int.
    if (text.endsWith(QLatin1Char('.')))
        text.append(QLatin1Char('0'));
    return text;
}

int clampToInt(qint64 v)
{
    return int(std::max<qint64>(std::numeric_limits<int>::min(),
                                std::min<qint64>(std::numeric_limits<int>::max(), v)));
}

// Encodes the value in the fixed stream version as base64 text. ok, when given, tells whether the
// stream took the value without an error.
QString variantBlobText(const QVariant& value, bool* ok = nullptr)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(variantStreamVersion);
        stream << value;
        if (ok)
            *ok = stream.status() == QDataStream::Ok;
    }
    return QStringLiteral("@Variant(") + QString::fromLatin1(bytes.toBase64()) + QLatin1Char(')');
}

// The type id a version-7 stream carries, in today's numbering (the toolkit's own mapping).
int currentTypeId(quint32 streamed)
{
    if (streamed == 127)
        return QMetaType::User;
    // 129 becomes 32, for example. QMetaType::User itself also lies above 128 but is excluded here
    // and falls through to the end unchanged.
    if (streamed >= 128 && streamed != QMetaType::User)
        return int(streamed - 97);
    if (streamed == 75)
        return QMetaType::QSizePolicy;
    // The ids after 75 move down by one to close the gap: 76 becomes 75 and 86 becomes 85.
    if (streamed > 75 && streamed <= 86)
        return int(streamed - 1);
    return int(streamed);
}

// Types whose stream readers allocate no more than the data they read and do not recurse.
bool isPlainStreamType(int type)
{
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QBitArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QLocale:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QRegExp:
    case QMetaType::QRegularExpression:
    case QMetaType::QUuid:
    case QMetaType::QFont:
    case QMetaType::QColor:
    case QMetaType::QTextLength:
    case QMetaType::QMatrix:
    case QMetaType::QTransform:
    case QMetaType::QMatrix4x4:
    case QMetaType::QVector2D:
    case QMetaType::QVector3D:
    case QMetaType::QVector4D:
    case QMetaType::QQuaternion:
    case QMetaType::QSizePolicy:
        return true;
    // This is a list of what is allowed, so a type that is not named here is refused until someone
    // adds it.
    default:
        return false;
    }
}

// Reads one variant of a version-7 stream from stored, untrusted text. Containers are read here,
// with every element count checked against the bytes left (each element takes at least
// minElementBytes), because the toolkit reserves room for the stored count before reading and
// recurses without limit. Kinds whose readers cannot be bounded (images, brushes, regions, user
// types, ...) are refused.
bool readStoredVariant(QDataStream& stream, QVariant& out, int depth)
{
    // The outermost variant has depth 0, so depth 64 is still read and depth 65 is refused.
    if (depth > maxVariantDepth)
        return false;
    QIODevice* device = stream.device();
    // Remembered so that the stream can be rewound: the type id is read here only to choose a
    // branch, and the toolkit's reader needs to see it again.
    const qint64 start = device->pos();
    quint32 streamed = 0;
    stream >> streamed;
    if (stream.status() != QDataStream::Ok)
        return false;
    const int type = currentTypeId(streamed);

    auto readCount = [&](qint64 minElementBytes, quint32& count) {
        stream >> count;
        // The product is formed in 64 bits, where a 32-bit count cannot overflow it. A count of
        // 1000 with a minimum of 8 needs 8000 bytes left, or the container is refused before
        // anything is read.
        return stream.status() == QDataStream::Ok &&
               qint64(count) * minElementBytes <= device->bytesAvailable();
    };
    quint32 count = 0;
    switch (type) {
    case QMetaType::QVariantList: {
        // Each element is a variant and starts with a 4-byte type id, even when it holds nothing.
        if (!readCount(4, count))
            return false;
        QVariantList list;
        for (quint32 i = 0; i < count; ++i) {
            QVariant element;
            if (!readStoredVariant(stream, element, depth + 1))
                return false;
            list.append(element);
        }
        out = list;
        return true;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A key takes at least its 4-byte length and the value at least its 4-byte type id, which
        // makes 8.
        if (!readCount(8, count))
            return false;
        // Only the container that matches the type is filled. A repeated key replaces the value
        // read before it.
        QVariantMap map;
        QVariantHash hash;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            stream >> key;
            QVariant element;
            if (stream.status() != QDataStream::Ok || !readStoredVariant(stream, element, depth + 1))
                return false;
            if (type == QMetaType::QVariantMap)
                map.insert(key, element);
            else
                hash.insert(key, element);
        }
        out = type == QMetaType::QVariantMap ? QVariant(map) : QVariant(hash);
        return true;
    }
    case QMetaType::QStringList: {
        if (!readCount(4, count))
            return false;
        QStringList list;
        for (quint32 i = 0; i < count; ++i) {
            QString s;
            stream >> s;
            if (stream.status() != QDataStream::Ok)
                return false;
            list.append(s);
        }
        out = list;
        return true;
    }
    case QMetaType::QByteArrayList: {
        // Each byte array begins with a 4-byte length, which is the whole of an empty one.
        if (!readCount(4, count))
            return false;
        QByteArrayList list;
        for (quint32 i = 0; i < count; ++i) {
            QByteArray b;
            stream >> b;
            if (stream.status() != QDataStream::Ok)
                return false;
            list.append(b);
        }
        out = QVariant::fromValue(list);
        return true;
    }
    case QMetaType::QPolygon:
    case QMetaType::QPolygonF:
        // Fixed-size points: once the count fits the data, the toolkit's reader is bounded.
        if (!readCount(type == QMetaType::QPolygon ? 8 : 16, count))
            return false;
        break;
    default:
        if (!isPlainStreamType(type))
            return false;
        break;
    }
    // Back to the type id, since the toolkit's operator below reads the variant from its
    // beginning. The containers handled above have already returned and do not get here.
    if (!device->seek(start))
        return false;
    stream >> out;
    return stream.status() == QDataStream::Ok;
}

QVariant variantFromBlobText(const QString& base64)
{
    // The caller leaves the closing bracket on the text; fromBase64 skips characters outside its
    // alphabet, so it does no harm. Text that decodes to too few bytes ends in an invalid variant.
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QVariant();
    QDataStream stream(&buffer);
    stream.setVersion(variantStreamVersion);
    QVariant value;
    if (!readStoredVariant(stream, value, 0))
        return QVariant();
    return value;
}

bool looksNumeric(const QString& text)
{
    int digits = 0, minus = 0, dots = 0;
    for (const QChar c : text) {
        if (c.isDigit())
            ++digits;
        else if (c.isLetter() || c == QLatin1Char('#') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            return false;
        else if (c == QLatin1Char('-'))
            ++minus;
        else if (c == QLatin1Char('.'))
            ++dots;
    }
    return digits > 0 && minus <= 1 && dots <= 1;
}

// Other covers every element name not known here, including the root; such elements are walked
// through without adding to the path.
enum class ElementKind { Group, Item, Array, ArrayItem, Other };

ElementKind elementKind(const QStringRef& name)
{
    if (name.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
        return ElementKind::Group;
    if (name.compare(QLatin1String("item"), Qt::CaseInsensitive) == 0)
        return ElementKind::Item;
    if (name.compare(QLatin1String("array"), Qt::CaseInsensitive) == 0)
        return ElementKind::Array;
    if (name.compare(QLatin1String("aitem"), Qt::CaseInsensitive) == 0)
        return ElementKind::ArrayItem;
    return ElementKind::Other;
}

} // namespace

// Takes the bytes from the highest down and stops at the first zero: 0x41420000 gives "AB".
QString fourCharCodeToText(quint32 code)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uchar byte = uchar(code >> shift);
        if (byte == 0)
            break;
        text.append(QChar(byte));
    }
    return text;
}

// The inverse: the first character goes into the highest byte and missing ones become zero, so
// "AB" gives 0x41420000. Characters after the fourth are ignored.
quint32 fourCharCodeFromText(const QString& text)
{
    const QByteArray latin = text.left(4).toLatin1();
    quint32 code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | (i < latin.size() ? uchar(latin.at(i)) : 0u);
    return code;
}

// The text must lead textToVariant back to a value, so types that plain text cannot express get a
// form that begins with "@".
QString variantToText(const QVariant& value)
{
    const int type = value.userType();
    switch (type) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
    case QMetaType::QKeySequence: {
        QString text = value.toString();
        // A string that begins with "@" could be taken for one of the special forms, so the sign
        // is doubled: "@x" is stored as "@@x", and textToVariant drops one again.
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return trimmedFixed(value.toDouble());
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)")
            .arg(r.left())
            .arg(r.top())
            .arg(qint64(r.right()) - r.left() + 1)
            .arg(qint64(r.bottom()) - r.top() + 1);
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default:
        break;
    }
    // The ids of registered types are known only at run time, so they cannot be case labels in the
    // switch above.
    if (type == qMetaTypeId<AdobeEnumerated>()) {
        const AdobeEnumerated e = value.value<AdobeEnumerated>();
        return QStringLiteral("@Enum(") + fourCharCodeToText(e.type) + QLatin1Char(' ') +
               fourCharCodeToText(e.value) + QLatin1Char(')');
    }
    if (type == qMetaTypeId<AdobeUntF>()) {
        // The number keeps one decimal only: 12.34 is stored as 12.3.
        const AdobeUntF u = value.value<AdobeUntF>();
        return QStringLiteral("@UntF(") + fourCharCodeToText(u.unit) + QLatin1Char(' ') +
               QString::number(u.value, 'f', 1) + QLatin1Char(')');
    }
    if (type >= QMetaType::User)
        return QString();
    return variantBlobText(value);
}

// Picks the type from the text alone. Plain strings share their form with booleans and numbers, so
// a stored string "true" comes back as a bool and "12" as an int.
QVariant textToVariant(const QString& text)
{
    // This test comes first, so that an escaped string such as "@@Size(1 2)" is not read as a
    // size.
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (text == QLatin1String("@Invalid()"))
        return QVariant();
    if (text.endsWith(QLatin1Char(')'))) {
        static const QString variantForm = QStringLiteral("@Variant(");
        if (text.startsWith(variantForm))
            return variantFromBlobText(text.mid(variantForm.size()));
        // Cuts off the form's opening and the final bracket and splits the rest at single spaces:
        // "@Size(3 4)" gives "3" and "4". Two spaces in a row produce an empty part, which the
        // counts below then reject.
        auto parts = [&text](const QString& form) {
            return text.mid(form.size(), text.size() - form.size() - 1).split(QLatin1Char(' '));
        };
        static const QString rectForm = QStringLiteral("@Rect(");
        static const QString sizeForm = QStringLiteral("@Size(");
        static const QString pointForm = QStringLiteral("@Point(");
        static const QString enumForm = QStringLiteral("@Enum(");
        static const QString untfForm = QStringLiteral("@UntF(");
        if (text.startsWith(rectForm)) {
            const QStringList p = parts(rectForm);
            // A form with the wrong number of parts is kept as an ordinary string instead of being
            // lost.
            if (p.size() != 4)
                return text;
            const int x = p[0].toInt(), y = p[1].toInt();
            // The rectangle is built from its corners: x 10 and width 10 give a right edge of 19.
            // The sum is made in 64 bits and clamped, because x near the largest int plus a width
            // would overflow.
            return QRect(QPoint(x, y), QPoint(clampToInt(qint64(x) + p[2].toInt() - 1),
                                              clampToInt(qint64(y) + p[3].toInt() - 1)));
        }
        if (text.startsWith(sizeForm)) {
            const QStringList p = parts(sizeForm);
            return p.size() == 2 ? QVariant(QSize(p[0].toInt(), p[1].toInt())) : QVariant(text);
        }
        if (text.startsWith(pointForm)) {
            const QStringList p = parts(pointForm);
            return p.size() == 2 ? QVariant(QPoint(p[0].toInt(), p[1].toInt())) : QVariant(text);
        }
        if (text.startsWith(enumForm)) {
            const QStringList p = parts(enumForm);
            if (p.size() != 2)
                return text;
            AdobeEnumerated e;
            e.type = fourCharCodeFromText(p[0]);
            e.value = fourCharCodeFromText(p[1]);
            return QVariant::fromValue(e);
        }
        if (text.startsWith(untfForm)) {
            const QStringList p = parts(untfForm);
            if (p.size() != 2)
                return text;
            AdobeUntF u;
            u.unit = fourCharCodeFromText(p[0]);
            u.value = p[1].toDouble();
            return QVariant::fromValue(u);
        }
    }
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    if (looksNumeric(text)) {
        bool ok = false;
        // Without a point only an int is tried. A whole number outside its range, such as
        // 3000000000, stays a string.
        if (!text.contains(QLatin1Char('.'))) {
            const int i = text.toInt(&ok, 10);
            if (ok)
                return i;
        } else {
            const double d = text.toDouble(&ok);
            if (ok)
                return d;
        }
    }
    return text;
}

SettingsXML::SettingsXML(const QString& fileName, bool loadNow) : file(fileName)
{
    qRegisterMetaType<AdobeEnumerated>("AdobeEnumerated");
    qRegisterMetaType<AdobeUntF>("AdobeUntF");
    if (loadNow)
        load(fileName);
}

// Pending changes are written here at the latest. The map still exists at this point, because base
// classes are destroyed after this body.
SettingsXML::~SettingsXML()
{
    sync();
}

int SettingsXML::status() const
{
    return int(state);
}

QString SettingsXML::lastErrorText()
{
    return lastParseError;
}

// Does not clear the map: parsed values are laid over the entries already there, and those read
// before an error stay.
void SettingsXML::load(const QString& fileName)
{
    // Failure is assumed until the whole parse has succeeded.
    state = 1;
    file = fileName;
    // Only a regular file is read: a FIFO or a device standing in for the file would make the
    // read wait forever or never end. Anything else fails like an unreadable file. O_NONBLOCK
    // keeps the open from waiting for a FIFO's writer and does nothing to a regular file.
    QFile in;
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    const bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) && parse(&in))
        state = 0;
    else if (!lastParseError.isEmpty())
        warn("load", file, lastParseError);
    // Once opened, the QFile owns the descriptor and closes it; before that, closing it is left to
    // this method.
    if (fd >= 0 && !in.isOpen())
        ::close(fd);
    // Storing the parsed values set the flag. It is cleared so that loading alone does not cause
    // the file to be written again.
    modified = false;
}

bool SettingsXML::parse(QIODevice* device)
{
    struct Open {
        ElementKind kind;
        int pathLength; // the path's length before this element's name was added
    };
    QXmlStreamReader xml(device);
    std::vector<Open> stack;
    // The names of the open groups and arrays, each followed by a slash, so an item's name can be
    // appended directly.
    QString path;
    // The elements that have content always form the bottom of the stack (marking covers every
    // element below the one that marks), so one count stands for their flags.
    size_t withContent = 0;
    // Items that the last array announced and that have not come yet. While it is above 0 another
    // array is refused, and at 0 an array item is refused.
    qint64 expectedArrayItems = 0;

    // Marks all open elements except the top one, that is, the ancestors of the element now
    // ending.
    auto markBelowTop = [&] { withContent = std::max(withContent, stack.size() - 1); };

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const ElementKind kind = elementKind(xml.name());
            const QXmlStreamAttributes attributes = xml.attributes();
            const int pathLength = path.size();
            if (kind != ElementKind::Other && attributes.isEmpty()) {
                xml.raiseError(QStringLiteral("Expectied Attributes"));
                break;
            }
            switch (kind) {
            case ElementKind::Group: {
                const QStringRef name = attributes.value(QLatin1String("name"));
                if (name.isEmpty()) {
                    xml.raiseError(QStringLiteral("Expectied Group Name"));
                    break;
                }
                path += name + QLatin1Char('/');
                break;
            }
            case ElementKind::Item:
                // Only the first attribute counts: its name is the key and its text the value.
                setValue(path + attributes.first().qualifiedName(),
                         textToVariant(attributes.first().value().toString()));
                break;
            case ElementKind::Array: {
                const QStringRef name = attributes.value(QLatin1String("name"));
                if (name.isEmpty()) {
                    xml.raiseError(QStringLiteral("Expectied Array Name"));
                    break;
                }
                const int size = attributes.value(QLatin1String("size")).toInt();
                if (size <= 0 || expectedArrayItems != 0) {
                    xml.raiseError(QStringLiteral("Invalid Array Size"));
                    break;
                }
                expectedArrayItems = size;
                path += name + QLatin1Char('/');
                break;
            }
            case ElementKind::ArrayItem: {
                if (attributes.size() != 2 || expectedArrayItems <= 0) {
                    xml.raiseError(QStringLiteral("Invalid Array item"));
                    break;
                }
                // The value must be the second attribute, after "idx". In array "a" an item with
                // idx 3 and attribute x is stored as "a/3/x".
                const QXmlStreamAttribute& named = attributes.at(1);
                setValue(path + attributes.value(QLatin1String("idx")) + QLatin1Char('/') +
                             named.qualifiedName(),
                         textToVariant(named.value().toString()));
                --expectedArrayItems;
                break;
            }
            case ElementKind::Other:
                break;
            }
            // The breaks after raiseError only leave the switch; this one leaves the loop, before
            // the refused element is pushed.
            if (xml.hasError())
                break;
            stack.push_back({kind, pathLength});
        } else if (token == QXmlStreamReader::EndElement) {
            if (stack.empty())
                continue; // every start element was pushed; the reader itself checks the balance
            const Open top = stack.back();
            if (top.kind == ElementKind::Item && stack.size() >= 2 &&
                stack[stack.size() - 2].kind == ElementKind::Group) {
                markBelowTop();
            } else if (top.kind == ElementKind::Group && withContent < stack.size()) {
                setValue(path + placeholderName, QString());
                markBelowTop();
            }
            // Takes off whatever this element added to the path; for an item that is nothing.
            path.truncate(top.pathLength);
            stack.pop_back();
            // The popped element's mark goes with it, so that a sibling opened next starts
            // unmarked.
            withContent = std::min(withContent, stack.size());
        }
    }
    if (xml.hasError()) {
        lastParseError = QStringLiteral("Error[%1]: %2 (L: %3, C: %4)")
                             .arg(int(xml.error()))
                             .arg(xml.errorString())
                             .arg(xml.lineNumber())
                             .arg(xml.columnNumber());
        return false;
    }
    lastParseError.clear();
    return true;
}

void SettingsXML::sync()
{
    if (!modified)
        return;
    // Cleared before the attempt, so after a failure the write is tried again only once something
    // has changed.
    modified = false;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo::exists(folder))
        ensurePath(folder);

    // The text goes to a temporary file beside the target, which replaces the target only once it
    // is whole on disk: a failed or interrupted write (a full disk, a crash, the host ending the
    // worker) leaves the previous file as it was. A new file is user-only; an existing one keeps
    // its permissions. Only a regular file (or none) is replaced: a FIFO, a device or a folder at
    // the name is left alone.
    if (file.isEmpty()) {
        state = 1;
        return;
    }
    QString target = file;
    struct stat st {};
    // stat follows links, so a link to a regular file passes the test below.
    const bool exists = ::stat(QFile::encodeName(file).constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        state = 1;
        warn("sync", file, QStringLiteral("not a regular file"));
        return;
    }
    // A link stays a link: its target is what gets replaced.
    if (exists)
        target = QFileInfo(file).canonicalFilePath();
    const QFileInfo targetInfo(target);
    // It lies in the target's own folder because rename cannot cross file systems. mkostemp needs
    // the six X at the very end and replaces them in this buffer, which then holds the real name.
    QByteArray temporary = QFile::encodeName(targetInfo.absolutePath() + QLatin1String("/.") +
                                             targetInfo.fileName() + QLatin1String(".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        state = 1;
        warn("sync", file, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // For use once the temporary file exists, since it removes that file. The callers close the
    // descriptor themselves beforehand.
    auto fail = [&](const QString& reason) {
        ::unlink(temporary.constData());
        state = 1;
        warn("sync", file, reason);
    };
    if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
        // Read before close, which may overwrite errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        fail(reason);
        return;
    }
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(out.errorString());
        return;
    }

    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Zenfa"));

    // The groups whose elements are open in the output. Keys below one group are neighbours in the
    // sorted map, so a group is finished before the next one starts and need not be opened twice.
    QStringList openGroups;
    QStringList unwritten;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // "a/b/c" gives the groups a and b and the item c; a key without a slash gives no groups.
        QStringList groups = it.key().split(QLatin1Char('/'));
        const QString item = groups.takeLast();
        // A name the reader would refuse or read differently would make the whole file
        // unreadable; such keys are left out, and the write reports the failure.
        const bool placeholder = item == placeholderName;
        bool writable = placeholder || isAttributeName(item);
        // Group names are written as attribute values, so they need not be valid attribute names.
        // An empty one is refused because the parser rejects it.
        for (const QString& g : groups)
            writable = writable && !g.isEmpty() && isXmlText(g);
        QString text;
        if (writable && !placeholder) {
            text = variantToText(it.value());
            if (!isXmlText(text)) {
                // Characters XML cannot carry travel in the binary form, which reads back equal.
                bool streamed = false;
                // Registered types do not get the binary form, because readStoredVariant would
                // refuse it. For them streamed stays false and the key is left out.
                if (it.value().userType() < QMetaType::User)
                    text = variantBlobText(it.value(), &streamed);
                writable = streamed;
            }
        }
        if (!writable) {
            unwritten.append(it.key());
            continue;
        }

        // Counts the leading groups shared with the previous key. With a and b open, a key in a,
        // c, d shares one: b is closed, then c and d are opened.
        int common = 0;
        while (common < openGroups.size() && common < groups.size() && openGroups[common] == groups[common])
            ++common;
        for (int i = openGroups.size(); i > common; --i)
            xml.writeEndElement();
        for (int i = common; i < groups.size(); ++i) {
            xml.writeStartElement(QStringLiteral("group"));
            xml.writeAttribute(QStringLiteral("name"), groups[i]);
        }
        // For a placeholder, opening the group was all that was needed; the parser finds it empty
        // and stores the placeholder again.
        if (!placeholder) {
            xml.writeEmptyElement(QStringLiteral("item"));
            xml.writeAttribute(item, text);
        }
        openGroups = groups;
    }
    for (int i = openGroups.size(); i > 0; --i)
        xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();

    // flush moves the QFile buffer to the kernel and must come before fsync, which only reaches
    // data the kernel already has.
    bool written = !xml.hasError() && out.flush() && out.error() == QFileDevice::NoError;
    // Taken before the file is closed, while it still describes the write.
    QString writeError = out.errorString();
    if (written && ::fsync(out.handle()) != 0) {
        written = false;
        writeError = QString::fromLocal8Bit(std::strerror(errno));
    }
    out.close();
    // The rename swaps the name in one step, so a reader sees either the old file or the complete
    // new one.
    if (written && ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        written = false;
        writeError = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!written) {
        fail(writeError);
    } else {
        // The new name is on disk once its folder is.
        const int folderFd = ::open(QFile::encodeName(targetInfo.absolutePath()).constData(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The data is already in place, so a folder that cannot be opened or synced does not
        // change the result.
        if (folderFd >= 0) {
            ::fsync(folderFd);
            ::close(folderFd);
        }
        // The file was replaced even when keys were left out, but the status still reports 1 so
        // that the caller learns of the loss.
        state = unwritten.isEmpty() ? 0 : 1;
    }
    for (const QString& key : unwritten)
        warn("sync", file, QStringLiteral("key \"%1\" cannot be stored").arg(key));
}

} // namespace Zenfa
