#include "formats/FileFormatBMP.h"

#include <QIODevice>

namespace Zenfa::Document::FileFormat {

namespace {

quint32 littleEndian(const QByteArray& bytes, int offset, int length)
{
    quint32 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

} // namespace

// A forged header can claim up to the pixel limit in a few bytes, and the decoder allocates the
// whole picture before it finds the rows missing. The bound is kept below what any valid file
// holds: the headers are not subtracted, and the size is read from the header itself, a negative
// height (rows stored top-down) counting as its magnitude.
qint64 FileFormatBMP::MinimumBytes(const QByteArray& head, const QSize&)
{
    if (head.size() < 18)
        return 0;
    const quint32 infoSize = littleEndian(head, 14, 4);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bitsPerPixel = 0;
    if (infoSize == 12) {
        if (head.size() < 26)
            return 0;
        width = littleEndian(head, 18, 2);
        height = littleEndian(head, 20, 2);
        bitsPerPixel = littleEndian(head, 24, 2);
    } else if (infoSize >= 40) {
        if (head.size() < 34)
            return 0;
        const quint32 compression = littleEndian(head, 30, 4);
        // No compression, bit-field masks, and masks with alpha.
        if (compression != 0 && compression != 3 && compression != 6)
            return 0;
        width = qint32(littleEndian(head, 18, 4));
        height = qint32(littleEndian(head, 22, 4));
        bitsPerPixel = littleEndian(head, 28, 2);
    } else {
        return 0;
    }
    width = qAbs(width);
    height = qAbs(height);
    if (width == 0 || height == 0)
        return 0;
    if (bitsPerPixel != 1 && bitsPerPixel != 2 && bitsPerPixel != 4 && bitsPerPixel != 8 &&
        bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return 0;
    const qint64 rowBits = width * bitsPerPixel;
    return (rowBits + 31) / 32 * 4 * (height - 1) + (rowBits + 7) / 8;
}

QByteArray FileFormatBMP::GetFilterString()
{
    return QByteArrayLiteral("Windows Bitmap (*.bmp)");
}

bool FileFormatBMP::Check(QIODevice* device)
{
    return ProbeSignature(device, QByteArrayLiteral("BM"), false);
}

} // namespace Zenfa::Document::FileFormat
