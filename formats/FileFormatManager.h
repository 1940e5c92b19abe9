#pragma once
// The format registry: the one road by which the program reads image files. Each user builds its
// own registry, uses it on its own thread and destroys it. Until the program's own format readers
// exist, the registered formats (PNG, BMP, JPEG, TIFF, WebP) decode through the toolkit's image
// readers.

#include <QObject>
#include <QString>

class QIODevice;
class QImage;

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class FileFormatManager : public QObject {
    Q_OBJECT

public:
    // Connects ShowWarning to the application object's dialog when one is running.
    explicit FileFormatManager(QObject* parent = nullptr);
    ~FileFormatManager() override;

    // A quiet registry raises no warning.
    void SetOption(bool quiet);
    QString GetLastFileName() const { return lastFileName; }

    // Loads the file into plane (red, green, blue and alpha, or gray and alpha). The extension
    // only says which reader is tried first; the file's content decides.
    bool LoadImage(const QString& path, Zenfa::DataStorage::PixelPlane* plane, QImage* preview = nullptr,
                   Zenfa::DataStorage::ProgressData* progress = nullptr);
    // As LoadImage from an open device, but only a registered extension is accepted; every failure
    // raises the warning.
    bool LoadImageFromDevice(QIODevice* device, const QString& extension,
                             Zenfa::DataStorage::PixelPlane* plane, QImage* preview = nullptr,
                             Zenfa::DataStorage::ProgressData* progress = nullptr);
    // A thumbnail whose larger side is at most size (smaller pictures keep their size).
    bool LoadThumbnailFromDevice(QIODevice* device, const QString& extension, QImage* image, unsigned size,
                                 Zenfa::DataStorage::ProgressData* progress = nullptr);

    // Raises the warning for the last error when not quiet and called on the registry's thread.
    void ShowLastError();

signals:
    void ShowWarning(const QString& title, const QString& text);

private:
    bool isRegistered(const QString& extension) const;
    bool decode(QIODevice* device, const QString& extension, QImage& image, unsigned thumbnailSize);

    bool quiet = false;
    QString lastFileName;
    QString lastError;
};

} // namespace Zenfa::Document::FileFormat
