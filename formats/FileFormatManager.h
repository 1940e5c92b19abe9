#pragma once
// The format registry: the one road by which the program reads image files. Each user builds its
// own registry, uses it on its own thread and destroys it. It owns one object of every format the
// build switches on, keeps a table from extensions to formats, and loads a picture, its image
// information or a thumbnail by trying the formats in turn, the one matching the extension first.

#include "colour/cProfile.h"
#include "document/MetaData.h"
#include "formats/FormatSwitches.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QDateTime;
class QFile;
class QIODevice;
class QImage;
class QWidget;

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class FileFormatBase;
struct ImageInfo;

class FileFormatManager : public QObject {
    Q_OBJECT

public:
    // The formats of this build; ShowWarning goes to the application object's dialog when one is
    // running.
    explicit FileFormatManager(QObject* parent = nullptr);
    // The formats of other switch values (another build).
    FileFormatManager(const FormatSwitches& switches, QObject* parent);
    ~FileFormatManager() override;

    // A quiet registry raises no warning.
    void SetOption(bool quiet);
    // In their current order: the last matched format stands first.
    const std::vector<FileFormatBase*>& GetFormats() const { return formatList; }
    const std::vector<std::pair<QString, FileFormatBase*>>& GetExtensionTable() const
    {
        return extensionTable;
    }
    QString GetLastFileName() const { return lastFileName; }
    QString GetLastError() const { return lastError; }

    // mode 0 load, 1 save (size: the largest side to save). A match moves its format to the front
    // of both lists; without one, exact gives null and otherwise the first candidate.
    FileFormatBase* FindFormat(const QString& extension, int mode, unsigned size, bool exact);
    // The patterns of each format that can load (mode 0) or save (mode 1).
    QStringList GetNameFilters(int mode);

    // metadata points to the caller's handle; an empty handle, or a null pointer, gets no hints.
    bool LoadImage(const QString& path, Zenfa::DataStorage::PixelPlane* plane,
                   Zenfa::Document::MetaData::ptr_t* metadata = nullptr, QImage* preview = nullptr,
                   Zenfa::DataStorage::ProgressData* progress = nullptr);
    // Only a registered extension is accepted; every failure raises the warning.
    bool LoadImageFromDevice(QIODevice* device, const QString& extension,
                             Zenfa::DataStorage::PixelPlane* plane,
                             Zenfa::Document::MetaData::ptr_t* metadata = nullptr, QImage* preview = nullptr,
                             Zenfa::DataStorage::ProgressData* progress = nullptr);
    // Asks for a file until one loads or the dialog is cancelled ("Canceled by user").
    bool OpenImage(QWidget* parent, const QString& startPath, Zenfa::DataStorage::PixelPlane* plane,
                   Zenfa::Document::MetaData::ptr_t* metadata = nullptr, QImage* preview = nullptr,
                   Zenfa::DataStorage::ProgressData* progress = nullptr);
    bool GetImageInfo(const QString& path, ImageInfo* info);
    // A thumbnail whose longer side is at most size.
    bool LoadThumbnail(const QString& path, QImage* image, unsigned size,
                       Zenfa::DataStorage::ProgressData* progress = nullptr);
    bool LoadThumbnailFromDevice(QIODevice* device, const QString& extension, QImage* image, unsigned size,
                                 Zenfa::DataStorage::ProgressData* progress = nullptr);

    // Raises the warning for the last error when not quiet and called on the registry's thread.
    void ShowLastError();

    // The "/STD" dates: the file's times, or the metadata's own "DateTime" and "DateTimeOriginal".
    static void SetDateHints(Zenfa::Document::MetaData::ptr_t* metadata, QDateTime created,
                             QDateTime modified);
    // The default profile of the plane's colour kind, set on it; none for a mixed or empty kind.
    static void SetDefaultProfile(Zenfa::DataStorage::PixelPlane& plane);

signals:
    void ShowWarning(const QString& title, const QString& text);

private:
    enum class Operation { Plane, Thumbnail };
    struct TrialArgs {
        Zenfa::DataStorage::PixelPlane* plane = nullptr;
        Zenfa::CMM::cProfile::ptr_t* profile = nullptr;
        Zenfa::Document::MetaData::ptr_t* metadata = nullptr;
        QImage* image = nullptr;
        unsigned size = 0;
        Zenfa::DataStorage::ProgressData* progress = nullptr;
    };

    void RegisterFormats(const FormatSwitches& switches);
    bool runTrials(QIODevice* device, Operation operation, TrialArgs& args);
    // Opens a path for reading; false with the error in lastError.
    bool openFile(const QString& path, QFile& file);
    bool finishPlaneLoad(Zenfa::DataStorage::PixelPlane* plane, Zenfa::CMM::cProfile::ptr_t& profile,
                         Zenfa::Document::MetaData::ptr_t* metadata, const QDateTime& created,
                         const QDateTime& modified);
    static void setFileNameHint(Zenfa::Document::MetaData::ptr_t* metadata, const QString& path);

    bool quiet = false;
    std::vector<FileFormatBase*> formatList;
    std::vector<std::pair<QString, FileFormatBase*>> extensionTable;
    QString lastFileName;
    QString lastError;
};

} // namespace Zenfa::Document::FileFormat
