#include "formats/raw/RawThumbnail.h"

#include "formats/FileFormatHelpers.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>

#include <cstring>

namespace Zenfa::Document::FileFormat {

namespace {

// LibRaw's thumbnail formats by number; 0.20 has no constant for 6.
const char* const kThumbnailFormatNames[7] = {
    "LIBRAW_THUMBNAIL_UNKNOWN",  "LIBRAW_THUMBNAIL_JPEG",  "LIBRAW_THUMBNAIL_BITMAP",
    "LIBRAW_THUMBNAIL_BITMAP16", "LIBRAW_THUMBNAIL_LAYER", "LIBRAW_THUMBNAIL_ROLLEI",
    "LIBRAW_THUMBNAIL_H265",
};

QImage decodeJpegThumbnail(const libraw_thumbnail_t& thumb)
{
    QByteArray bytes = QByteArray::fromRawData(thumb.thumb, int(thumb.tlength));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size the stream claims is checked before the decoder allocates for it.
    const QSize size = reader.size();
    if (!ImageSizeAllowed(size.width(), size.height())) {
        qCCritical(fileFormatLog()) << "Open thumbnail: JPEG thumbnail size refused:" << size.width() << "x"
                                    << size.height();
        return QImage();
    }
    return reader.read();
}

QImage copyBitmapThumbnail(const libraw_thumbnail_t& thumb)
{
    const int64_t width = thumb.twidth, height = thumb.theight, colors = thumb.tcolors;
    // The sizes come from the file: the rows must lie inside the bytes LibRaw holds.
    if (width <= 0 || height <= 0 || width * height * colors > int64_t(thumb.tlength) ||
        !ImageSizeAllowed(width, height)) {
        qCCritical(fileFormatLog()) << "Open thumbnail: bitmap of" << width << "x" << height << "x" << colors
                                    << "does not fit" << thumb.tlength << "bytes";
        return QImage();
    }
    QImage image(int(width), int(height), colors == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull())
        return image;
    const size_t rowBytes = size_t(width * colors);
    const auto* source = reinterpret_cast<const uchar*>(thumb.thumb);
    for (int y = 0; y < int(height); ++y)
        memcpy(image.scanLine(y), source + size_t(y) * rowBytes, rowBytes);
    return image;
}

} // namespace

void LogThumbnailFormat(int format)
{
    if (format >= 0 && format <= 6)
        qCCritical(fileFormatLog()) << "Unexpected thumbnail format: " << kThumbnailFormatNames[format];
    else
        qCCritical(fileFormatLog()) << "Unknown thumbnail format = " << format;
}

QImage RawThumbnailImage(const libraw_thumbnail_t& thumb)
{
    if (!thumb.thumb) {
        qCCritical(fileFormatLog()) << "thumbData.thumb is nullptr";
        return QImage();
    }
    if (thumb.tcolors != 1 && thumb.tcolors != 3) {
        qCCritical(fileFormatLog()) << "thumbData.tcolors = " << thumb.tcolors;
        return QImage();
    }
    const int format = int(thumb.tformat);
    if (format == 1)
        return decodeJpegThumbnail(thumb);
    if (format == 2)
        return copyBitmapThumbnail(thumb);
    // The unknown format 0 is reported by number, like any format outside the table.
    if (format >= 3 && format <= 6)
        LogThumbnailFormat(format);
    else
        qCCritical(fileFormatLog()) << "Unknown thumbnail format = " << format;
    return QImage();
}

} // namespace Zenfa::Document::FileFormat
