#pragma once
// The thumbnail worker of the user texture folder model: loads, newest request first, the
// thumbnail, pixel size and modification time of each file whose cell was painted without one.

#include "product/TFolderIconModel.h"
#include "product/TFolderWorker.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QImage;

namespace Zenfa::Document::FileFormat {
class FileFormatManager;
}

namespace Zenfa {

struct IconRequest {
    RowRef position;
    QString folder;
    QString name;
};

class TFolderLoadIconThread : public TFolderWorker {
public:
    // The thumbnail read (path, image to fill, requested size, stop record); tests replace it.
    using ThumbnailLoader =
        std::function<bool(Zenfa::Document::FileFormat::FileFormatManager&, const QString&, QImage*, unsigned,
                           Zenfa::DataStorage::ProgressData*)>;

    explicit TFolderLoadIconThread(TFolderIconModel* model);
    ~TFolderLoadIconThread() override;

    // Queues a request as the newest; the same file (folder and name compared without regard to
    // case) is queued once. Starts the worker when it is idle.
    void requestIcon(RowRef position, const QString& folder, const QString& name);
    void clearRequests();
    std::vector<IconRequest> pendingRequests();
    // Requests queued so far, read without the queue mutex.
    int requestsMade() const { return made.load(); }

    // Test seam; an empty loader restores the registry's thumbnail read.
    void setThumbnailLoader(ThumbnailLoader loader);

protected:
    void run() override;

private:
    void serve(IconRequest request);

    std::vector<IconRequest> requests;
    std::atomic<int> made{0};
    std::unique_ptr<Zenfa::Document::FileFormat::FileFormatManager> formats;
    ThumbnailLoader loadThumbnail;
    TFolderIconModel* model;
};

} // namespace Zenfa
