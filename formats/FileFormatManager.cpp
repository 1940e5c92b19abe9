#include "formats/FileFormatManager.h"

#include "frame/ZenfaApplication.h"
#include "pixels/PixelPlane.h"
#include "product/PlaneImageConversion.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QThread>

namespace Zenfa::Document::FileFormat {

namespace {

// The extensions of the registered formats, in registry order.
const char* const registeredExtensions[] = {"png", "bmp", "jpg", "jpeg", "tif", "tiff", "webp"};

// A picture's header can claim any size; larger claims are refused before pixels are allocated.
constexpr qint64 maxPixels = qint64(1) << 28;

QString badFileFormat()
{
    return QCoreApplication::translate("FileFormat", "Bad File Format");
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
    QImageReader reader(device, extension.toLower().toLatin1());
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) {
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
    if (qint64(result.width()) * result.height() > maxPixels) {
        lastError = badFileFormat();
        return false;
    }
    image = result;
    return true;
}

bool FileFormatManager::LoadImage(const QString& path, Zenfa::DataStorage::PixelPlane* plane, QImage* preview,
                                  Zenfa::DataStorage::ProgressData* progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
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
