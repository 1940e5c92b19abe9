#pragma once
// The scan worker of the user texture folder model: lists the image files of each queued folder
// (newest first) and hands the model what changed since the folder's last scan.

#include "product/TFolderWorker.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {
class FileFormatManager;
}

namespace Zenfa {

class TFolderIconModel;

class TFolderScanFileThread : public TFolderWorker {
public:
    explicit TFolderScanFileThread(TFolderIconModel* model);
    ~TFolderScanFileThread() override;

    // Queues a folder as the newest entry (an equal entry further back moves there) and starts
    // the worker when it is idle.
    void addFolder(const QString& folder);
    void addFolders(const QStringList& folders);

    // The file-name patterns of the formats that can load.
    const QStringList& nameFilters() const { return filters; }
    QStringList queuedFolders();

protected:
    void run() override;

private:
    friend class TFolderIconModel;

    // The folders and file names as this worker last left them: the model's records with every
    // change handed over, applied or not. The model rebuilds it while the worker is stopped.
    struct KnownFolder {
        QString path;
        QStringList names;
    };

    void scanFolder(QString folder);

    QStringList queue;
    std::unique_ptr<Zenfa::Document::FileFormat::FileFormatManager> formats;
    QStringList filters;
    TFolderIconModel* model;
    std::vector<KnownFolder> known;
};

} // namespace Zenfa
