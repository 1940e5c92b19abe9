#include "document/ThumbnailThread.h"

#include "imagebridge/ImageBridge.h"
#include "pixels/ColorConversion.h"

#include <QMutex>
#include <QThread>

namespace Zenfa::Document::Detail {

using DataStorage::PixelPlane;

ThumbnailThread::ThumbnailThread() = default;

ThumbnailThread::~ThumbnailThread()
{
    // The worker calls into this class; it must be gone before the entries are.
    StopThread();
    for (Entry* entry : Jobs)
        delete entry;
    Jobs.clear();
}

int ThumbnailThread::PendingCount() const
{
    QMutex* mutex = Mutex();
    if (!mutex)
        return int(Jobs.size());
    AnnotatedLock lock(*mutex);
    return int(Jobs.size());
}

bool ThumbnailThread::live(const Entry& entry)
{
    return !entry.job.document.isNull() && !entry.job.target.isNull();
}

void ThumbnailThread::LockedJob(void* request)
{
    const ThumbnailJob& job = *static_cast<const ThumbnailJob*>(request);
    if (!job.document.isNull()) {
        const Scriptable* target = job.target.data();
        for (int i = 0; i < int(Jobs.size()); ++i) {
            // The entry being rendered has already taken its image: a merge into it would be
            // lost when it finishes, so the job becomes an entry of its own.
            if (i == CurrentJob)
                continue;
            Entry& entry = *Jobs[std::size_t(i)];
            if (entry.job.document.data() != job.document.data() || entry.job.kind != job.kind)
                continue;
            if (entry.job.target.data() != target)
                continue;
            entry.job.image = job.image;
            return;
        }
    }
    Entry* entry = new Entry;
    entry->job = job;
    // The worker holds no reference that keeps the document alive: its size is read here.
    if (const DocumentData* document = job.document.data())
        entry->documentSize = document->Size();
    Jobs.push_back(entry);
}

bool ThumbnailThread::HasWork()
{
    CurrentJob = -1;
    int found = -1;
    for (int i = int(Jobs.size()) - 1; i >= 0; --i) {
        if (live(*Jobs[std::size_t(i)])) {
            found = i;
            break;
        }
    }
    // Everything after the newest live entry is finished or dead.
    for (std::size_t i = std::size_t(found + 1); i < Jobs.size(); ++i)
        delete Jobs[i];
    Jobs.resize(std::size_t(found + 1));
    if (found < 0)
        return false;
    CurrentJob = found;
    return true;
}

void ThumbnailThread::DoWork()
{
    PixelPlane image;
    IPoint offset;
    ISize documentSize;
    int kind = 0;
    Entry* entry = nullptr;
    {
        AnnotatedLock lock(*Mutex());
        if (CurrentJob < 0 || CurrentJob >= int(Jobs.size()))
            return;
        entry = Jobs[std::size_t(CurrentJob)];
        image = entry->job.image;
        offset = entry->job.offset;
        documentSize = entry->documentSize;
        kind = entry->job.kind;
    }

    QImage thumbnail;
    bool made = false;
    if (image.width() >= 1 && image.height() >= 1) {
        if ((offset.x != 0 || offset.y != 0) && documentSize.width >= 1 && documentSize.height >= 1) {
            // The image in its place on the whole canvas.
            const int type = image.channelType(0);
            PixelPlane placed =
                type != 0
                    ? PixelPlane(image.channels(PixelPlane::AllChannels), type, documentSize, image.profile())
                    : PixelPlane(image.pixelFormat(PixelPlane::AllChannels), documentSize, image.profile());
            DataStorage::copyRectConverted(placed, image, IRect(IPoint{0, 0}, image.size()), offset);
            image = std::move(placed);
        }
        made = DataStorage::planeToQImage(thumbnail, image, MaxSide);
    }
    if (!made || thumbnail.isNull()) {
        thumbnail = QImage(MaxSide, MaxSide, QImage::Format_ARGB32);
        thumbnail.fill(kind == 0 ? qRgba(255, 255, 255, 0) : qRgba(0, 0, 0, 255));
    }
    // Only this thread writes the thumbnail, and the receiver reads it during the blocking
    // delivery.
    entry->job.thumbnail = thumbnail;
    EmitToGUI(0, &entry->job);

    std::size_t pending = 0;
    {
        AnnotatedLock lock(*Mutex());
        entry->job.document.clear();
        entry->job.target.clear();
        pending = Jobs.size();
    }
    if (pending >= 2)
        Pause(BacklogPauseMs);
}

void ThumbnailThread::Pause(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace Zenfa::Document::Detail
