/*
 * Loads pictures, thumbnails and header facts through a QImageReader that is tied to one format.
 * Each of these paths starts in probeSize, which checks the signature and reads the size from the
 * header; decode adds the size limits and reads the pixels for LoadPlane and LoadThumbnail. The
 * work runs in lambdas handed to Guarded, and failures inside them are thrown. Caller's outputs
 * are filled after the step that can reject the file, so a bad file leaves them as they were.
 */
#include "formats/QtReaderFormat.h"

#include "document/Scriptable.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/PixelPlane.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

constexpr int PreviewSide = 256;

[[noreturn]] void badFileFormat()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
}

} // namespace

// With this default the test in decode cannot fail, since no file size is below 0. A format that
// can bound its size from the header overrides it.
qint64 QtReaderFormat::MinimumBytes(const QByteArray&, const QSize&)
{
    return 0;
}

QSize QtReaderFormat::probeSize(QIODevice* device, QImageReader& reader)
{
    if (!Check(device))
        throw FileFormatError(m_lastError);
    // The format and both detection switches must be set before size(), which already picks the
    // decoder. With detection left on, the toolkit could turn to another format's decoder.
    reader.setDevice(device);
    reader.setFormat(QtReaderName());
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        // The toolkit has no reader for this format in this installation: as if it were unknown.
        if (reader.error() == QImageReader::UnsupportedFormatError)
            badFileFormat();
        // The signature matched, the header did not hold.
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }
    return size;
}

QImage QtReaderFormat::decode(QIODevice* device, uint32_t maxSide)
{
    // A sequential device has no known length; -1 marks that and skips the MinimumBytes test
    // below.
    const qint64 available = device && !device->isSequential() ? device->size() : -1;
    // Peeked before the reader is attached, because reading the header may move the device. A
    // short file gives fewer than 64 bytes, so MinimumBytes must check the length.
    const QByteArray head = device ? device->peek(64) : QByteArray();
    QImageReader reader;
    const QSize size = probeSize(device, reader);
    // A header can claim any size in a few bytes; the decoder would allocate the whole picture
    // before it finds the rows missing.
    CheckImageSize(size.width(), size.height());
    if (available >= 0 && MinimumBytes(head, size) > available)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    // A picture whose sides both fit keeps its size, so nothing is enlarged. With maxSide 256,
    // 4000 x 3000 becomes 256 x 192. A 10000 x 10 strip would get height 0, which expandedTo
    // raises to 1.
    if (maxSide > 0 && (uint32_t(size.width()) > maxSide || uint32_t(size.height()) > maxSide)) {
        const int side = int(qMin<uint32_t>(maxSide, 1u << 30));
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError)
            badFileFormat();
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }
    // Checked again on the real result, as the decoder's picture need not have the size the header
    // gave.
    CheckImageSize(image.width(), image.height());
    return image;
}

bool QtReaderFormat::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                               Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview, ProgressData*)
{
    // Held in a local because Guarded gets a bare pointer into it, which must stay valid for the
    // whole call.
    const QByteArray name = ClassName();
    return Guarded(name.constData(), "LoadPlane", LogCatch::Yes, [&] {
        const QImage image = decode(device, 0);
        // Converted into a local plane first, so a failed conversion leaves the caller's plane
        // untouched.
        PixelPlane decoded;
        if (!pixelPlaneFromQImage(decoded, image, false, true))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        plane = decoded;
        // No colour profile is taken from the file, so one left from an earlier load must not
        // remain.
        profile.reset();
        if (metadata) {
            Zenfa::Document::Scriptable::DetachForWrite(metadata);
            auto& section = metadata->GetSection("/STD");
            section->SetValue("Width", image.width());
            section->SetValue("Height", image.height());
        }
        // Made from the picture already decoded, so the file is not read twice: 1024 x 512 gives
        // 256 x 128, and a picture within 256 x 256 is passed on as it is.
        if (preview) {
            *preview =
                image.width() > PreviewSide || image.height() > PreviewSide
                    ? image.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    : image;
        }
        return true;
    });
}

bool QtReaderFormat::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    const QByteArray name = ClassName();
    return Guarded(name.constData(), "LoadMetaInfo", LogCatch::No, [&] {
        QImageReader reader;
        const QSize size = probeSize(device, reader);
        // Unlike LoadPlane, which skips absent metadata, this creates it, since the metadata is
        // the whole result here.
        if (!metadata)
            metadata = new Zenfa::Document::MetaData();
        Zenfa::Document::Scriptable::DetachForWrite(metadata);
        auto& section = metadata->GetSection("/STD");
        section->SetValue("Width", size.width());
        section->SetValue("Height", size.height());
        return true;
    });
}

bool QtReaderFormat::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    const QByteArray name = ClassName();
    return Guarded(name.constData(), "GetImageInfo", LogCatch::No, [&] {
        QImageReader reader;
        const QSize size = probeSize(device, reader);
        if (info) {
            const QImage::Format format = reader.imageFormat();
            const bool gray = format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16 ||
                              format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
            // Asks a one-pixel image of the same format whether it has alpha. A format the reader
            // cannot tell counts as RGB32 and so gives 8 bits, RGB and 3 channels.
            const bool alpha = QImage(1, 1, format == QImage::Format_Invalid ? QImage::Format_RGB32 : format)
                                   .hasAlphaChannel();
            info->width = uint32_t(size.width());
            info->height = uint32_t(size.height());
            info->bitsPerSample = format == QImage::Format_Grayscale16 || format == QImage::Format_RGBA64 ||
                                          format == QImage::Format_RGBX64
                                      ? 16
                                      : 8;
            info->colorModel = gray ? ColorModelGray : ColorModelRGB;
            // RGBA64 gives 3 + 1 = 4 channels at 16 bits, Grayscale8 gives 1 at 8 bits.
            info->channels = (gray ? 1 : 3) + (alpha ? 1 : 0);
        }
        // Reading the header has moved the device, so it is rewound for the next reader; a
        // sequential one cannot seek.
        if (!device->isSequential())
            device->seek(0);
        return true;
    });
}

QList<QSize> QtReaderFormat::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    const QByteArray name = ClassName();
    Guarded(name.constData(), "GetThumbnailSizes", LogCatch::No, [&] {
        QImageReader reader;
        // When the probe throws, nothing is appended and the list stays empty.
        sizes.append(probeSize(device, reader));
        return true;
    });
    return sizes;
}

bool QtReaderFormat::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData*)
{
    const QByteArray name = ClassName();
    return Guarded(name.constData(), "LoadThumbnail", LogCatch::No, [&] {
        const QImage decoded = decode(device, maxSide);
        if (image)
            *image = decoded;
        return true;
    });
}

bool QtReaderFormat::Save(FileSaveOptionsPtr&, ProgressData*)
{
    m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    return false;
}

} // namespace Zenfa::Document::FileFormat
