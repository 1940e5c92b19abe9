/*
 * Posts thumbnail jobs to a worker thread and checks which come back, in what order and with which
 * pixels. Most tests queue jobs while the worker is still disabled, so the queue's contents are
 * fixed before run() enables it and spins an event loop until it is idle. Finished thumbnails
 * reach a receiver slot, which copies them into a list that the tests read after the wait. Pauses
 * are counted instead of slept, so pacing can be checked without delay.
 */
#include "document/ThumbnailThread.h"

#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "frame/ThreadAnnotations.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/QtApplication.h"

#include <QGuiApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

namespace {

QGuiApplication& app()
{
    return vftest::offscreenApplication<QGuiApplication>();
}

struct Result {
    int kind;
    // Not owning, and may dangle once the layer dies, so only compare it and never dereference it.
    const Scriptable* target;
    QString key;
    QImage thumbnail;
};

class Receiver : public QObject {
    Q_OBJECT
public:
    std::vector<Result> results;
    // Optional hook, called after the result is stored and while the worker still waits for the
    // slot to return. A job posted from here therefore arrives while its predecessor is still
    // being rendered.
    std::function<void(const ThumbnailJob&)> during;
    const WorkJobContext* context = nullptr;

public slots:
    void received(int code, const void* data)
    {
        // The delivery blocks the worker; the marks show ThreadSanitizer that ordering.
        Zenfa::tsanAcquire(context);
        // Declared ahead of the remaining work so that its destructor runs last, after the hook
        // too. The release mark then covers everything the slot did.
        struct Release {
            const WorkJobContext* c;
            ~Release() { Zenfa::tsanRelease(c); }
        } release{context};
        EXPECT_EQ(code, 0);
        const ThumbnailJob& job = *static_cast<const ThumbnailJob*>(data);
        // The fields are copied out because the job behind data is only relied on during this
        // call.
        results.push_back({job.kind, job.target.data(), job.key, job.thumbnail});
        if (during)
            during(job);
    }
};

// Counts the pauses instead of sleeping.
class Thread : public Detail::ThumbnailThread {
public:
    // Both are atomic because the worker writes them and the test thread reads them.
    std::atomic<int> pauses{0};
    std::atomic<int> lastPause{0};

protected:
    void Pause(int ms) override
    {
        lastPause = ms;
        ++pauses;
    }
};

// Builds a single-colour image. values and ids are parallel arrays, so their order must stay the
// same; each fill takes a pointer to one 8-bit sample.
PixelPlane rgba(ISize size, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    PixelPlane plane(RgbSet | channelBit(ChannelAlpha), TypeU8, size, PixelPlane::ProfilePtr());
    const uint8_t values[] = {r, g, b, a};
    const uint32_t ids[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};
    for (int i = 0; i < 4; ++i)
        plane.channelForWrite(ids[i])->fillRect(IRect(IPoint{0, 0}, size), &values[i]);
    return plane;
}

struct Fixture {
    Fixture()
    {
        app();
        document = new DocumentData;
        document->SetSize(ISize(1000, 500));
        // Must be set before the thread starts, since the slot reads it without a lock.
        receiver.context = &thread;
        thread.StartThread(&receiver, &Receiver::received, false, QThread::LowPriority);
    }
    // Stops the worker before any member is destroyed, so no delivery can reach a dead receiver.
    ~Fixture() { thread.StopThread(); }

    // The fixture keeps a reference, so these targets outlive the test body's own pointers. Tests
    // that need a dying target create the layer themselves.
    Layer::ptr_t layer()
    {
        Layer::ptr_t l(new RasterLayer);
        layers.push_back(l);
        return l;
    }
    ThumbnailJob job(const Layer::ptr_t& target, const PixelPlane& image, const char* key, int kind = 0,
                     IPoint offset = IPoint{0, 0})
    {
        ThumbnailJob j;
        j.kind = kind;
        j.document = document.get();
        j.target = target.get();
        j.image = image;
        j.offset = offset;
        j.key = QString::fromLatin1(key);
        return j;
    }
    // Takes a copy, so the pointer handed over is valid only until this call returns.
    void post(ThumbnailJob j) { thread.ExecLocked(&j); }
    void run()
    {
        thread.SetEnabled(true);
        // Events must be processed while waiting: the worker blocks until the slot has run, so a
        // plain wait here would deadlock.
        thread.WaitIdle(QEventLoop::AllEvents);
    }

    DocumentData::ptr_t document;
    std::vector<Layer::ptr_t> layers;
    Receiver receiver;
    Thread thread;
};

} // namespace

TEST(ThumbnailThread, JobsForOneObjectMergeIntoTheFirstEntry)
{
    Fixture f;
    Layer::ptr_t l = f.layer();
    f.post(f.job(l, rgba(ISize(40, 20), 255, 0, 0), "first", 0, IPoint{0, 0}));
    // Differs from the first job in image, key and offset, which shows what a merge keeps: the key
    // and offset stay from the first, the image comes from the second.
    f.post(f.job(l, rgba(ISize(40, 20), 0, 255, 0), "second", 0, IPoint{5, 5}));
    EXPECT_EQ(f.thread.PendingCount(), 1);
    f.run();
    ASSERT_EQ(f.receiver.results.size(), 1u);
    const Result& r = f.receiver.results[0];
    EXPECT_EQ(r.key, "first");
    EXPECT_EQ(r.target, l.get());
    // The first job's offset (0, 0): the image alone, not placed on the 1000 x 500 canvas.
    EXPECT_EQ(r.thumbnail.size(), QSize(40, 20));
    EXPECT_EQ(QColor(r.thumbnail.pixel(3, 3)), QColor(0, 255, 0)) << "the second job's image";
    EXPECT_EQ(f.thread.pauses, 0) << "no backlog";
    EXPECT_EQ(f.thread.PendingCount(), 0) << "the finished entry is freed by the worker's next pick";
}

TEST(ThumbnailThread, DifferentKindsOrDocumentsDoNotMerge)
{
    Fixture f;
    Layer::ptr_t l = f.layer();
    DocumentData::ptr_t other(new DocumentData);
    f.post(f.job(l, rgba(ISize(8, 8), 1, 2, 3), "content", 0));
    f.post(f.job(l, rgba(ISize(8, 8), 1, 2, 3), "mask", 1));
    ThumbnailJob j = f.job(l, rgba(ISize(8, 8), 1, 2, 3), "other document", 0);
    // Target and kind equal those of the first job, so only the document keeps the two apart.
    j.document = other.get();
    f.post(j);
    EXPECT_EQ(f.thread.PendingCount(), 3);
}

TEST(ThumbnailThread, NewestJobFirstWithAPauseWhileOthersWait)
{
    Fixture f;
    Layer::ptr_t l1 = f.layer(), l2 = f.layer(), l3 = f.layer();
    f.post(f.job(l1, rgba(ISize(4, 4), 9, 9, 9), "L1"));
    f.post(f.job(l2, rgba(ISize(4, 4), 9, 9, 9), "L2"));
    f.post(f.job(l3, rgba(ISize(4, 4), 9, 9, 9), "L3"));
    f.run();
    ASSERT_EQ(f.receiver.results.size(), 3u);
    EXPECT_EQ(f.receiver.results[0].key, "L3");
    EXPECT_EQ(f.receiver.results[1].key, "L2");
    EXPECT_EQ(f.receiver.results[2].key, "L1");
    EXPECT_EQ(f.thread.pauses, 2) << "after L3 and L2, not after the last one";
    EXPECT_EQ(f.thread.lastPause, 100);
}

TEST(ThumbnailThread, DeadTargetsAndDocumentsAreFreedUnrendered)
{
    Fixture f;
    Layer::ptr_t kept = f.layer();
    {
        // The last reference goes at the end of this block, while the job is still queued; a
        // queued job does not keep its target alive.
        Layer::ptr_t doomed(new RasterLayer);
        f.post(f.job(doomed, rgba(ISize(4, 4), 1, 1, 1), "dead target"));
    }
    {
        DocumentData::ptr_t gone(new DocumentData);
        ThumbnailJob j = f.job(kept, rgba(ISize(4, 4), 1, 1, 1), "dead document");
        j.document = gone.get();
        f.post(j);
    }
    ThumbnailJob noDocument = f.job(kept, rgba(ISize(4, 4), 1, 1, 1), "no document");
    noDocument.document = nullptr;
    f.post(noDocument);
    // Dead entries stay counted until the worker runs.
    EXPECT_EQ(f.thread.PendingCount(), 3);
    f.run();
    EXPECT_TRUE(f.receiver.results.empty());
    EXPECT_EQ(f.thread.PendingCount(), 0);
}

TEST(ThumbnailThread, EmptyImagesGivePlainThumbnails)
{
    struct Case {
        int kind;
        QRgb expected;
    };
    for (const Case& c :
         {Case{0, qRgba(255, 255, 255, 0)}, Case{1, qRgba(0, 0, 0, 255)}, Case{2, qRgba(0, 0, 0, 255)}}) {
        SCOPED_TRACE(c.kind);
        Fixture f;
        Layer::ptr_t l = f.layer();
        f.post(f.job(l, PixelPlane(), "empty", c.kind));
        f.run();
        ASSERT_EQ(f.receiver.results.size(), 1u);
        const QImage& t = f.receiver.results[0].thumbnail;
        EXPECT_EQ(t.size(), QSize(256, 256));
        EXPECT_EQ(t.format(), QImage::Format_ARGB32);
        // Opposite corners are checked to catch a fill that covers only part of the image.
        EXPECT_EQ(t.pixel(0, 0), c.expected);
        EXPECT_EQ(t.pixel(255, 255), c.expected);
    }
}

TEST(ThumbnailThread, AnOffsetPlacesTheImageOnTheWholeCanvas)
{
    Fixture f;
    Layer::ptr_t l = f.layer();
    f.post(f.job(l, rgba(ISize(100, 100), 0, 0, 255), "placed", 0, IPoint{10, 20}));
    f.run();
    ASSERT_EQ(f.receiver.results.size(), 1u);
    const QImage& t = f.receiver.results[0].thumbnail;
    EXPECT_EQ(t.size(), QSize(256, 128));
    // 1000 -> 256: the image covers about x 2.6 .. 28 and y 5.1 .. 30.7 of the thumbnail.
    EXPECT_EQ(qAlpha(t.pixel(15, 18)), 255);
    EXPECT_EQ(qBlue(t.pixel(15, 18)), 255);
    EXPECT_EQ(qAlpha(t.pixel(100, 100)), 0) << "outside the image the canvas is empty";
    // Thumbnail column 1 spans canvas x of about 3.9 to 7.8, left of the image's edge at 10, so
    // this fails if the horizontal offset is ignored.
    EXPECT_EQ(qAlpha(t.pixel(1, 18)), 0);
}

TEST(ThumbnailThread, AMaskImageBecomesAGrayRamp)
{
    Fixture f;
    Layer::ptr_t l = f.layer();
    DataChannel mask(ISize(300, 150), TypeU8);
    const uint8_t v = 200;
    mask.fillRect(IRect(IPoint{0, 0}, mask.size()), &v);
    f.post(f.job(l, PixelPlane(mask, ChannelMask), "mask", 1));
    f.run();
    ASSERT_EQ(f.receiver.results.size(), 1u);
    const QImage& t = f.receiver.results[0].thumbnail;
    // The longer side shrinks from 300 to 256, and 150 * 256 / 300 = 128.
    EXPECT_EQ(t.size(), QSize(256, 128));
    EXPECT_EQ(qGray(t.pixel(10, 10)), 200);
}

// A job for the object whose thumbnail is being rendered must not merge into that entry (its
// image has been taken already): it is rendered again afterwards.
TEST(ThumbnailThread, AJobForTheEntryBeingRenderedIsRenderedAgain)
{
    Fixture f;
    Layer::ptr_t l = f.layer();
    // Stops the hook from posting again when the second job is delivered, which would keep the
    // queue from ever emptying.
    bool posted = false;
    f.receiver.during = [&](const ThumbnailJob&) {
        if (posted)
            return;
        posted = true;
        f.post(f.job(l, rgba(ISize(6, 6), 0, 255, 0), "again"));
    };
    f.post(f.job(l, rgba(ISize(6, 6), 255, 0, 0), "first"));
    f.run();
    ASSERT_EQ(f.receiver.results.size(), 2u);
    EXPECT_EQ(f.receiver.results[0].key, "first");
    EXPECT_EQ(QColor(f.receiver.results[0].thumbnail.pixel(1, 1)), QColor(255, 0, 0));
    EXPECT_EQ(f.receiver.results[1].key, "again");
    EXPECT_EQ(QColor(f.receiver.results[1].thumbnail.pixel(1, 1)), QColor(0, 255, 0));
}

// Jobs posted from the main thread while the worker renders, with targets dying on the way.
TEST(ThumbnailThread, PostingWhileRenderingWithTargetsDying)
{
    Fixture f;
    // Enabled before posting, unlike the other tests, so that posting and rendering overlap.
    f.thread.SetEnabled(true);
    std::vector<Layer::ptr_t> live;
    for (int i = 0; i < 60; ++i) {
        Layer::ptr_t l(new RasterLayer);
        f.post(f.job(l, rgba(ISize(70, 70), uint8_t(i), 0, 0), "burst"));
        // Keeps i = 0, 3, ... 57, which is 20 layers; the others lose their last reference at the
        // end of the iteration.
        if (i % 3 == 0)
            live.push_back(l);
        if (i % 7 == 0)
            QCoreApplication::processEvents();
    }
    f.thread.WaitIdle(QEventLoop::AllEvents);
    // Only a lower bound holds, because a layer that is not kept may still be rendered before it
    // dies.
    EXPECT_EQ(f.receiver.results.size() >= live.size(), true);
    for (const Result& r : f.receiver.results)
        EXPECT_EQ(r.thumbnail.size(), QSize(70, 70));
}

#include "ThumbnailThread_test.moc"
