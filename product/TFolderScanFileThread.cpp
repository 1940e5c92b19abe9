/*
 * Lists folders on a worker thread and tells the model only the differences. Folders enter the
 * queue under queueMutex and run takes them from the back; scanFolder compares each listing with
 * known, the worker's own copy of the names, and updates that copy before it hands the change
 * over. Changes name folders and files by index, so known must keep the same order as the model's
 * records.
 */
#include "product/TFolderScanFileThread.h"

#include "formats/FileFormatManager.h"
#include "product/TFolderIconModel.h"
#include "frame/ThreadAnnotations.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace Zenfa {

using Zenfa::Document::FileFormat::FileFormatManager;

TFolderScanFileThread::TFolderScanFileThread(TFolderIconModel* owner)
    : formats(std::make_unique<FileFormatManager>()), model(owner)
{
    formats->SetOption(true);
    // A format's text may hold several patterns ("*.jpg *.jpeg").
    static const QRegularExpression separators(QStringLiteral("[; ]"));
    for (const QString& text : formats->GetNameFilters(0))
        filters.append(text.split(separators, Qt::SkipEmptyParts));
}

TFolderScanFileThread::~TFolderScanFileThread()
{
    // Ends the run while known, filters and queue still exist; the base destructor would be too
    // late for that.
    stop();
}

void TFolderScanFileThread::addFolder(const QString& folder)
{
    AnnotatedLock lock(queueMutex);
    if (queue.isEmpty() || queue.back() != folder) {
        queue.removeAll(folder);
        queue.append(folder);
    }
    startLocked();
}

// The last folder of the list is scanned first: after A, B the worker takes B, then A.
void TFolderScanFileThread::addFolders(const QStringList& folders)
{
    AnnotatedLock lock(queueMutex);
    if (!queue.isEmpty())
        for (const QString& folder : folders)
            queue.removeAll(folder);
    queue.append(folders);
    startLocked();
}

QStringList TFolderScanFileThread::queuedFolders()
{
    AnnotatedLock lock(queueMutex);
    return queue;
}

void TFolderScanFileThread::run()
{
    while (!stopRequested()) {
        QString folder;
        {
            AnnotatedLock lock(queueMutex);
            if (queue.isEmpty()) {
                finishLocked();
                lock.unlock();
                runFinishing();
                return;
            }
            folder = queue.takeLast();
        }
        scanFolder(folder);
    }
    AnnotatedLock lock(queueMutex);
    finishLocked();
}

// Returns without a change for an empty name or a missing folder, so the record of a folder that
// has disappeared keeps its files.
void TFolderScanFileThread::scanFolder(QString folder)
{
    if (folder.isEmpty())
        return;
    // On Windows "D:" alone means the current directory of that drive; "D:" with a separator is
    // its root.
    if (folder.endsWith(QLatin1Char(':')))
        folder += QDir::separator();
    QDir dir(folder);
    if (!dir.exists())
        return;
    // No QDir::Hidden and no QDir::System: hidden files, FIFOs, sockets and devices stay out.
    QStringList listing = dir.entryList(filters, QDir::Files, QDir::Unsorted);
    // A stop must take effect before known is touched, or it would differ from what the model was
    // given.
    if (stopRequested())
        return;

    // The position in known is also the index sent as change.folder.
    int found = -1;
    for (size_t i = 0; i < known.size(); ++i)
        if (known[i].path.compare(folder, Qt::CaseInsensitive) == 0) {
            found = int(i);
            break;
        }

    FolderScanChange change;
    if (found >= 0) {
        KnownFolder& record = known[size_t(found)];
        // Sets instead of list searches: a rescan of a large folder stays linear.
        const QSet<QString> listed(listing.cbegin(), listing.cend());
        const QSet<QString> kept(record.names.cbegin(), record.names.cend());
        // Collects old indices in ascending order. With a, b, c, d known and a, c, e listed,
        // removed becomes 1, 3, listing shrinks to e, and known ends as a, c, e.
        for (int i = 0; i < record.names.size(); ++i)
            if (!listed.contains(record.names.at(i)))
                change.removed.push_back(i);
        listing.erase(std::remove_if(listing.begin(), listing.end(),
                                     [&](const QString& name) { return kept.contains(name); }),
                      listing.end());
        if (change.removed.empty() && listing.isEmpty())
            return;
        // From the back, so that the smaller indices still fit: 3 goes first, then 1.
        for (auto it = change.removed.rbegin(); it != change.removed.rend(); ++it)
            record.names.removeAt(*it);
        record.names.append(listing);
        change.folder = found;
        change.appended.reserve(size_t(listing.size()));
        for (const QString& name : listing)
            change.appended.emplace_back(name);
    } else {
        // A folder without matching files is handed over as well, with an empty file list.
        change.added.path = folder;
        change.added.files.reserve(size_t(listing.size()));
        for (const QString& name : listing)
            change.added.files.emplace_back(name);
        known.push_back(KnownFolder{folder, listing});
    }
    model->handOver(std::move(change));
}

} // namespace Zenfa
