/*
 * Moves a selection's coverage between an 8-bit DataChannel and a PNG. Reading checks the claimed
 * size, decodes, checks the pixel format and only then replaces the caller's mask; the path
 * overload opens the file and passes it to the device overload. Writing builds an indexed image
 * whose bytes are the coverage itself.
 */
#include "product/SelectionFile.h"

#include "formats/FileFormatHelpers.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QVector>

using Zenfa::DataStorage::DataChannel;

SelectionFileStatus readSelectionFile(QIODevice* device, DataChannel& mask)
{
    QImageReader reader(device, "PNG");
    // A file that is not a PNG must not reach another decoder by its content.
    reader.setAutoDetectImageFormat(false);
    const QSize claimed = reader.size();
    if (!claimed.isValid() ||
        !Zenfa::Document::FileFormat::ImageSizeAllowed(claimed.width(), claimed.height()))
        return SelectionFileStatus::ReadError;
    const QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return SelectionFileStatus::ReadError;
    if (image.format() != QImage::Format_Indexed8 && image.format() != QImage::Format_Grayscale8)
        return SelectionFileStatus::NotGray;
    DataChannel channel(Zenfa::ISize(image.width(), image.height()), Zenfa::DataStorage::TypeU8);
    // Image rows are padded to four bytes, so the stride goes along: a width of 5 has 8 bytes a
    // row.
    Zenfa::DataStorage::setData(channel, channel.rect(), image.constBits(), unsigned(image.bytesPerLine()));
    mask = channel;
    return SelectionFileStatus::Ok;
}

SelectionFileStatus readSelectionFile(const QString& path, DataChannel& mask)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SelectionFileStatus::ReadError;
    // The device is only borrowed; the file closes when this returns.
    return readSelectionFile(&file, mask);
}

bool writeSelectionFile(const QString& path, const DataChannel& mask)
{
    if (mask.type() != Zenfa::DataStorage::TypeU8 || mask.width() < 1 || mask.height() < 1)
        return false;
    QImage image(mask.width(), mask.height(), QImage::Format_Indexed8);
    if (image.isNull())
        return false;
    // Entry i is grey i, so a viewer shows the coverage while the stored bytes stay unchanged.
    QVector<QRgb> greys(256);
    for (int i = 0; i < 256; ++i)
        greys[i] = qRgb(i, i, i);
    image.setColorTable(greys);
    Zenfa::DataStorage::getData(mask, mask.rect(), image.bits(), unsigned(image.bytesPerLine()));
    QImageWriter writer(path, "PNG");
    return writer.write(image);
}
