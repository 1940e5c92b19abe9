#pragma once
// The worker that makes the small preview images of a document, its layers, layer masks and
// selections. The workspace posts ThumbnailJobs through ExecLocked and enables the thread; jobs
// for the same object merge, the newest live job is rendered first, and each result goes back to
// the workspace's slot through the blocking SignalToGUI with code 0.

#include "document/DocumentData.h"
#include "document/Scriptable.h"
#include "document/WorkJobContext.h"
#include "frame/Rect.h"
#include "pixels/PixelPlane.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <vector>

namespace Zenfa::Document {

// What the workspace asks for and what the thread answers. Kind 0: a layer's content (the root
// group for the document), 1: a layer mask, 2: a selection. The pointers are guarded: they read
// as null once their object is gone.
struct ThumbnailJob {
    int kind = 0;
    QPointer<DocumentData> document;
    QPointer<Scriptable> target;
    // The source image; shares the caller's channels.
    DataStorage::PixelPlane image;
    // Where the image lies in document coordinates; (0, 0) draws it alone.
    IPoint offset;
    // The version key, carried into the thumbnail's "Thumbnail" text by the receiver.
    QString key;
    QImage thumbnail;
};

namespace Detail {

class ThumbnailThread : public WorkJobContext {
public:
    // The longer side of a thumbnail.
    static constexpr int MaxSide = 256;
    // The pause after a thumbnail while others wait, in milliseconds.
    static constexpr int BacklogPauseMs = 100;

    ThumbnailThread();
    ~ThumbnailThread() override;

    // Pending entries, for tests: the number of entries, finished ones included.
    int PendingCount() const;

protected:
    // request: a ThumbnailJob*, copied; the caller keeps it.
    void LockedJob(void* request) override;
    bool HasWork() override;
    void DoWork() override;
    // The pause between thumbnails while a backlog exists; a seam for tests.
    virtual void Pause(int milliseconds);

private:
    struct Entry {
        ThumbnailJob job;
        ISize documentSize;
    };
    static bool live(const Entry& entry);

    // Guarded by the worker mutex, with the pointers, image, offset and size of every entry.
    std::vector<Entry*> Jobs;
    int CurrentJob = -1;
};

} // namespace Detail
} // namespace Zenfa::Document
