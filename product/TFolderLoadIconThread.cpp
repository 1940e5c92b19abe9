/*
 * Loads thumbnails on a worker thread and stores them in the model's records. requestIcon puts a
 * request at the back of the queue under queueMutex, run takes from the back, so the newest is
 * served first, and serve does the work for one file. serve reads the disk with no mutex held and
 * takes the model mutex only for short look-ups and for the final store. As the records can change
 * between those holds, it finds its record anew each time and gives up when the record is gone.
 */
#include "product/TFolderLoadIconThread.h"

#include "formats/FileFormatBase.h"
#include "formats/FileFormatManager.h"
#include "frame/ThreadAnnotations.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMetaObject>

#include <algorithm>
#include <climits>

namespace Zenfa {

using Zenfa::Document::FileFormat::FileFormatManager;
using Zenfa::Document::FileFormat::ImageInfo;

namespace {

constexpr unsigned thumbnailSize = 400;

bool registryThumbnail(FileFormatManager& formats, const QString& path, QImage* image, unsigned size,
                       Zenfa::DataStorage::ProgressData* progress)
{
    return formats.LoadThumbnail(path, image, size, progress);
}

// Only regular files are read: a FIFO in place of a listed file would block the worker, and
// with it everyone who waits for the worker without a time-out.
bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace

TFolderLoadIconThread::TFolderLoadIconThread(TFolderIconModel* owner)
    : formats(std::make_unique<FileFormatManager>()), loadThumbnail(registryThumbnail), model(owner)
{
    formats->SetOption(true);
}

TFolderLoadIconThread::~TFolderLoadIconThread()
{
    // The base destructor stops the thread too, but by then formats, requests and the loader are
    // destroyed, and a run still uses them.
    stop();
}

void TFolderLoadIconThread::setThumbnailLoader(ThumbnailLoader loader)
{
    loadThumbnail = loader ? std::move(loader) : ThumbnailLoader(registryThumbnail);
}

// A file queued further back moves to the end: with A, B, C queued, a request for A gives B, C, A,
// and A is served next. If it is the newest already, nothing changes, and requestsMade does not
// count the call.
void TFolderLoadIconThread::requestIcon(RowRef position, const QString& folder, const QString& name)
{
    AnnotatedLock lock(queueMutex);
    const auto same = [&](const IconRequest& r) {
        return r.folder.compare(folder, Qt::CaseInsensitive) == 0 &&
               r.name.compare(name, Qt::CaseInsensitive) == 0;
    };
    if (!requests.empty() && same(requests.back()))
        return;
    requests.erase(std::remove_if(requests.begin(), requests.end(), same), requests.end());
    requests.push_back(IconRequest{position, folder, name});
    made.fetch_add(1);
    startLocked();
}

void TFolderLoadIconThread::clearRequests()
{
    AnnotatedLock lock(queueMutex);
    requests.clear();
}

std::vector<IconRequest> TFolderLoadIconThread::pendingRequests()
{
    AnnotatedLock lock(queueMutex);
    return requests;
}

void TFolderLoadIconThread::run()
{
    while (!stopRequested()) {
        IconRequest request;
        {
            AnnotatedLock lock(queueMutex);
            if (requests.empty()) {
                // From here on the run must not take queueMutex again: startLocked waits for this
                // run to return while its caller holds that mutex.
                finishLocked();
                lock.unlock();
                runFinishing();
                return;
            }
            request = std::move(requests.back());
            requests.pop_back();
        }
        serve(std::move(request));
    }
    // Reached on a stop request. Requests not yet served stay queued for the next run.
    AnnotatedLock lock(queueMutex);
    finishLocked();
}

void TFolderLoadIconThread::serve(IconRequest request)
{
    if (request.folder.isEmpty() || request.name.isEmpty())
        return;
    {
        // The file may have got its thumbnail, or left the model, while the request waited.
        AnnotatedLock lock(model->mutex);
        const FileRecord* record = model->findRecord(request.position, request.folder, request.name);
        if (!record || !record->thumbnail.isNull())
            return;
    }
    const bool separated =
        request.folder.endsWith(QLatin1Char('/')) || request.folder.endsWith(QLatin1Char('\\'));
    const QString path =
        separated ? request.folder + request.name : request.folder + QDir::separator() + request.name;
    if (!isRegularFile(path))
        return;

    // No mutex is held during the read, so a slow file does not keep the main thread from the
    // records.
    QImage thumbnail;
    const bool loaded = loadThumbnail(*formats, path, &thumbnail, thumbnailSize, &progress);
    // The record is left untouched, so a later request for this file tries again.
    if (stopRequested() || !loaded)
        return;

    QSize size;
    {
        AnnotatedLock lock(model->mutex);
        const FileRecord* record = model->findRecord(request.position, request.folder, request.name);
        if (!record)
            return;
        size = record->size;
    }
    // Reads the size from the file only if the record has none. The limits come before the casts
    // because QSize holds int: a width of 3000000000 would not fit. Without a usable size the
    // thumbnail is still stored.
    if (size.width() < 1 || size.height() < 1) {
        ImageInfo info;
        if (isRegularFile(path) && formats->GetImageInfo(path, &info) && info.width > 0 && info.height > 0 &&
            info.width <= uint32_t(INT_MAX) && info.height <= uint32_t(INT_MAX))
            size = QSize(int(info.width), int(info.height));
        else
            size = QSize(-1, -1);
        if (stopRequested())
            return;
    }
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        AnnotatedLock lock(model->mutex);
        FileRecord* record = model->findRecord(request.position, request.folder, request.name);
        if (!record)
            return;
        // Checked again under the mutex, so a size set since the last look is kept.
        if (record->size.width() < 1 || record->size.height() < 1)
            record->size = size;
        record->thumbnail = thumbnail;
        record->modified = modified;
        // Composed after size and date are stored, as it is built from the record.
        record->tooltip = model->composedToolTip(*record);
        record->loadState = 2;
    }
    // Queued, so the call runs on the model's thread. Folder and name go along because position
    // may be stale by then.
    const RowRef position = request.position;
    QMetaObject::invokeMethod(
        model,
        [model = model, position, folder = request.folder, name = request.name] {
            model->announceThumbnail(position, folder, name);
        },
        Qt::QueuedConnection);
}

} // namespace Zenfa
