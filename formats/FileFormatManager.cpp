#include "formats/FileFormatManager.h"

#include "formats/FileFormatHelpers.h"

#include "frame/ZenfaApplication.h"
#include "pixels/PixelPlane.h"
#include "product/PlaneImageConversion.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Zenfa::Document::FileFormat {

namespace {

// The extensions of the registered formats, in registry order.
const char* const registeredExtensions[] = {"png", "bmp", "jpg", "jpeg", "tif", "tiff", "webp"};

QString badFileFormat()
{
    return QCoreApplication::translate("FileFormat", "Bad File Format");
}

quint32 littleEndian(const QByteArray& bytes, int offset, int length)
{
    quint32 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// The fewest bytes a file of the given format must hold to carry a picture of the claimed size,
// or 0 where the format gives no such bound. A forged header can claim up to the pixel limit in a
// few bytes, and the decoders allocate the whole picture before they find the rows missing, so a
// claim the file cannot hold is refused before anything is decoded. The bound is applied only
// where the pixels are stored uncompressed, and it is kept below what any valid file holds:
// - BMP without compression (plain or bit-field masks, and the old core header): every row takes
//   its bits rounded up to whole 32-bit words, except that the last row's padding is not counted;
//   the headers are not subtracted either. Run-length BMPs can skip rows and end early with an
//   escape, so they get no bound, nor do embedded JPEG/PNG pixels.
// - PNM: a binary bitmap (P4) holds 8 pixels a byte, rows rounded to whole bytes; binary grey and
//   colour maps (P5, P6) a byte or more per sample; the text forms (P1-P3) at least one character
//   per sample.
// PNG, JPEG, GIF and the other formats compress without a useful bound (a large uniform picture
// fits in a few bytes); only the pixel limit applies to them.
qint64 minimumBytes(const QByteArray& head, const QSize& size)
{
    // Known by content, as the reader picks its decoder by content whatever the extension; no
    // other readable format starts with these marks. The BMP size is taken from the header itself,
    // a negative height (rows stored top-down) counting as its magnitude.
    if (head.startsWith("BM")) {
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
    const bool portableMap =
        head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' &&
        (head[2] == ' ' || head[2] == '\t' || head[2] == '\n' || head[2] == '\r' || head[2] == '#');
    if (!portableMap || !size.isValid() || size.isEmpty())
        return 0;
    const qint64 width = size.width();
    const qint64 height = size.height();
    switch (head[1]) {
    case '4':
        return (width + 7) / 8 * height;
    case '3':
    case '6':
        return 3 * width * height;
    default:
        return width * height;
    }
}

} // namespace

FileFormatManager::FileFormatManager(QObject* parent) : QObject(parent)
{
    if (ZenfaApplication* app = zenfaApp()) {
        connect(this, &FileFormatManager::ShowWarning, app,
                [app](const QString& title, const QString& text) { app->show_dialog(title, text); });
    }
}

FileFormatManager::~FileFormatManager() = default;

void FileFormatManager::SetOption(bool value)
{
    quiet = value;
}

bool FileFormatManager::isRegistered(const QString& extension) const
{
    for (const char* known : registeredExtensions) {
        if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool FileFormatManager::decode(QIODevice* device, const QString& extension, QImage& image,
                               unsigned thumbnailSize)
{
    device->seek(0);
    const QByteArray head = device->peek(64);
    const qint64 available = device->isSequential() ? -1 : device->size();
    QImageReader reader(device, extension.toLower().toLatin1());
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A picture's header can claim any size; larger claims are refused before pixels are allocated.
    if (size.isValid() && !size.isEmpty() && !ImageSizeAllowed(size.width(), size.height())) {
        lastError = badFileFormat();
        return false;
    }
    if (available >= 0 && minimumBytes(head, size) > available) {
        lastError = badFileFormat();
        return false;
    }
    if (thumbnailSize > 0 && size.isValid() &&
        (unsigned(size.width()) > thumbnailSize || unsigned(size.height()) > thumbnailSize)) {
        reader.setScaledSize(size.scaled(int(thumbnailSize), int(thumbnailSize), Qt::KeepAspectRatio));
    }
    QImage result;
    if (!reader.read(&result) || result.isNull()) {
        lastError =
            reader.error() == QImageReader::UnsupportedFormatError ? badFileFormat() : reader.errorString();
        return false;
    }
    if (!ImageSizeAllowed(result.width(), result.height())) {
        lastError = badFileFormat();
        return false;
    }
    image = result;
    return true;
}

bool FileFormatManager::LoadImage(const QString& path, Zenfa::DataStorage::PixelPlane* plane, QImage* preview,
                                  Zenfa::DataStorage::ProgressData* progress)
{
    // Only a regular file is read: a FIFO would make the open or the read wait forever, a device
    // could be endless. The open does not wait for a FIFO's writer, and the kind is checked on
    // what was opened, so nothing swapped in between is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        lastError = qt_error_string(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lastError = badFileFormat();
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        lastError = file.errorString();
        return false;
    }
    QImage image;
    if (!decode(&file, path.section(QLatin1Char('.'), -1, -1), image, 0))
        return false;
    if (plane)
        pixelPlaneFromQImage(*plane, image, false, true);
    lastError.clear();
    lastFileName = path;
    return true;
}

bool FileFormatManager::LoadImageFromDevice(QIODevice* device, const QString& extension,
                                            Zenfa::DataStorage::PixelPlane* plane, QImage* preview,
                                            Zenfa::DataStorage::ProgressData* progress)
{
    QImage image;
    if (!device || !isRegistered(extension)) {
        lastError = badFileFormat();
        ShowLastError();
        return false;
    }
    if (!decode(device, extension, image, 0)) {
        ShowLastError();
        return false;
    }
    if (plane)
        pixelPlaneFromQImage(*plane, image, false, true);
    lastError.clear();
    lastFileName.clear();
    return true;
}

bool FileFormatManager::LoadThumbnailFromDevice(QIODevice* device, const QString& extension, QImage* image,
                                                unsigned size, Zenfa::DataStorage::ProgressData* progress)
{
    QImage result;
    if (!device || !decode(device, extension, result, size))
        return false;
    if (image)
        *image = result;
    lastError.clear();
    lastFileName.clear();
    return true;
}

void FileFormatManager::ShowLastError()
{
    if (!quiet && QThread::currentThread() == thread())
        emit ShowWarning(QCoreApplication::translate("FileFormat", "Error"), lastError);
}

} // namespace Zenfa::Document::FileFormat
