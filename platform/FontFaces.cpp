/*
 * Finds raw font faces and reads two facts out of their tables. A caller first gets a face from a
 * family name or a font, then passes it to the table readers, which check a table's size before
 * they read from it. Results go out through reference parameters, and the return value tells
 * whether they hold.
 */
#include "platform/FontFaces.h"

#include <QFont>
#include <QFontDatabase>

namespace Zenfa {

namespace {

// The caller must make sure that offset + 1 lies in the table. The bytes are made unsigned first,
// as a signed char of 0x80 or more would widen to a negative number.
unsigned be16(const QByteArray& table, int offset)
{
    return unsigned(uint8_t(table[offset])) << 8 | uint8_t(table[offset + 1]);
}

} // namespace

bool FindFontFace(const QString& family, QRawFont& face)
{
    if (family.isEmpty())
        return false;
    const QStringList families = QFontDatabase().families();
    if (!families.contains(family, Qt::CaseInsensitive))
        return false;
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    face = QRawFont::fromFont(font);
    // The toolkit may substitute another face, so the name it came back with is compared too; face
    // is overwritten even when the answer is false.
    return face.isValid() && face.familyName().compare(family, Qt::CaseInsensitive) == 0;
}

bool FontFaceOf(const QFont& font, QRawFont& face)
{
    QFont exact(font);
    exact.setStyleStrategy(QFont::NoFontMerging);
    face = QRawFont::fromFont(exact);
    return face.isValid();
}

bool FontPostScriptName(const QRawFont& face, QString& name)
{
    if (!face.isValid())
        return false;
    const QByteArray table = face.fontTable("name");
    if (table.size() < 6)
        return false;
    const int count = int(be16(table, 2));
    const int strings = int(be16(table, 4));
    // Windows records are UTF-16 big-endian, Macintosh Roman ones single bytes; the first usable
    // Windows record wins, a Macintosh one serves when there is none.
    QString mac;
    for (int i = 0; i < count; ++i) {
        // A header of 6 bytes comes before records of 12, so record 2 starts at byte 30.
        const int record = 6 + 12 * i;
        if (record + 12 > table.size())
            break;
        const unsigned platform = be16(table, record);
        const unsigned nameId = be16(table, record + 6);
        const int length = int(be16(table, record + 8));
        const int offset = strings + int(be16(table, record + 10));
        if (nameId != 6 || length == 0 || offset + length > table.size())
            continue;
        if (platform == 3 || platform == 0) {
            QString text;
            // An odd last byte is left out, since two bytes make one character.
            for (int k = 0; k + 1 < length; k += 2)
                text.append(QChar(ushort(be16(table, offset + k))));
            if (!text.isEmpty()) {
                name = text;
                return true;
            }
        } else if (platform == 1 && mac.isEmpty()) {
            mac = QString::fromLatin1(table.constData() + offset, length);
        }
    }
    if (mac.isEmpty())
        return false;
    name = mac;
    return true;
}

bool FontHeadByte(const QRawFont& face, int offset, std::uint8_t& byte)
{
    if (!face.isValid() || offset < 0)
        return false;
    const QByteArray table = face.fontTable("head");
    if (offset >= table.size())
        return false;
    byte = uint8_t(table[offset]);
    return true;
}

} // namespace Zenfa
