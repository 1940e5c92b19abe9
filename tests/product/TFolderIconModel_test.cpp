// The user texture folder model with its two workers running for real: the natural order of file
// names, scans and rescans, thumbnails only for painted cells, stale and dropped requests, stops
// in the middle of a load, the roles, and the cell painter. Every model runs with the toolkit's
// model tester attached.

#include "formats/FileFormatManager.h"
#include "product/TFolderIconDelegate.h"
#include "product/TFolderIconModel.h"
#include "product/TFolderLoadIconThread.h"
#include "product/TFolderScanFileThread.h"

#include "support/EventWait.h"
#include "support/QtApplication.h"
#include "support/RecordingPaintDevice.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

#include <sys/stat.h>

using namespace vftest;
using Zenfa::FileRecord;
using Zenfa::RowRef;
using Zenfa::TFolderIconDelegate;
using Zenfa::TFolderIconModel;

namespace {

// Registers the types before a signal spy is created, since QSignalSpy cannot record arguments of
// unregistered types. Repeated calls do no harm: registering a type again gives the same id.
QApplication& app()
{
    // The layout signals' arguments, for the signal spies.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    return offscreenApplication<QApplication>();
}

void writePicture(const QString& path, int width, int height, QRgb colour = qRgb(200, 40, 40))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

QStringList names(const TFolderIconModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.data(model.index(row), TFolderIconModel::NameRole).toString());
    return list;
}

// Holds every thumbnail load of a chosen file until released or until the worker is stopped.
struct HeldLoads {
    // Compared with the bare file name; an empty name holds nothing. The worker reads it without
    // taking the mutex, so change it only while no load can run.
    QString heldName;
    // Gets one permit for each held load, which tells the test that the worker is inside the
    // loader and has taken the request from its queue.
    QSemaphore entered;
    QSemaphore release;
    std::atomic<int> calls{0};
    QStringList loaded;
    QMutex mutex;

    Zenfa::TFolderLoadIconThread::ThumbnailLoader loader()
    {
        return [this](Zenfa::Document::FileFormat::FileFormatManager& formats, const QString& path,
                      QImage* image, unsigned size, Zenfa::DataStorage::ProgressData* progress) {
            calls.fetch_add(1);
            {
                QMutexLocker lock(&mutex);
                loaded.append(QFileInfo(path).fileName());
            }
            if (QFileInfo(path).fileName() == heldName) {
                entered.release();
                // The wait is cut into 2 ms tries so that a cancel is noticed as well as a permit.
                // In both cases the real load still follows, which gives tests a load that
                // finishes after its worker was told to stop.
                while (!release.tryAcquire(1, 2))
                    if (progress && progress->cancel.load())
                        break;
            }
            return formats.LoadThumbnail(path, image, size, progress);
        };
    }
};

// Gives each test an empty folder on disk and a model whose scan and thumbnail threads are the
// real ones. Scans are waited for directly, thumbnails through the event loop.
class FolderModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(dir.isValid());
        model = std::make_unique<TFolderIconModel>();
        // In Fatal mode a broken model rule, such as a row count that does not fit the announced
        // insertions, ends the program at once instead of being one more failed check.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
    }

    QString file(const QString& name) const { return dir.filePath(name); }
    // setFolders starts the scan on its worker; after waitScan the rows can be read without
    // running the event loop.
    void scan(const QStringList& folders)
    {
        model->setFolders(folders);
        model->waitScan();
    }
    int rowOf(const QString& name) const { return names(*model).indexOf(name); }
    // State 1 is a record without a thumbnail and 2 one whose thumbnail has been stored.
    int state(int row) const { return model->data(model->index(row), TFolderIconModel::StateRole).toInt(); }
    // Reading DecorationRole does not itself ask for a thumbnail, so a row that nobody requested
    // runs into the 30 second limit and gives false.
    bool waitForThumbnail(int row)
    {
        return processEventsUntil(30000, [&] {
            return !model->data(model->index(row), Qt::DecorationRole).value<QImage>().isNull();
        });
    }

    QTemporaryDir dir;
    // Declared before the model: the loader thread may still call the held loader until the model
    // is destroyed, after the test body has ended.
    HeldLoads held;
    std::unique_ptr<TFolderIconModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST(TextureSortKey, NumbersCompareByValueAndSignsJoinThem)
{
    struct Case {
        const char* name;
        const char* key;
    };
    // A number becomes nine zero-padded digits and one more digit that is 1 if a minus joined it
    // and 0 otherwise: tex2 gives 000000002 and 0, tex-2 gives 000000002 and 1. A minus between
    // digits joins them into one number, so 12-3 and 1-23 share a key. Leading zeros make no
    // difference, an underscore turns into a space at the start of a name but not inside it, and a
    // minus before a letter stays.
    const Case cases[] = {
        {"tex2", "TEX0000000020"},
        {"tex10", "TEX0000000100"},
        {"tex-2", "TEX0000000021"},
        {"a-b", "A-B"},
        {"_x", " X"},
        {"x_y", "X_Y"},
        {"007", "0000000070"},
        {"7", "0000000070"},
        {"1234567890", "12345678900"},
        {"12-3", "0000001231"},
        {"1-23", "0000001231"},
        {"---", "---"},
        {"", ""},
        {"Tex2.png", "TEX0000000020.PNG"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFolderIconModel::sortKey(QString::fromUtf8(c.name)).toStdString(), std::string(c.key))
            << c.name;

    const auto before = [](const char* a, const char* b) {
        return TFolderIconModel::sortKey(QString::fromUtf8(a))
                   .compare(TFolderIconModel::sortKey(QString::fromUtf8(b)), Qt::CaseInsensitive) < 0;
    };
    // The added last digit puts tex-2 right after tex2 and still before tex3: 20, 21, 30. A
    // leading underscore sorts as a space, ahead of digits and letters.
    EXPECT_TRUE(before("tex2", "tex10"));
    EXPECT_TRUE(before("tex2", "tex-2"));
    EXPECT_TRUE(before("tex-2", "tex3"));
    EXPECT_TRUE(before("_x", "0"));
    EXPECT_TRUE(before("_x", "a"));
    EXPECT_TRUE(before("", "_x"));
    // A run of ten digits is not padded, so it compares by its leading digits.
    EXPECT_TRUE(before("1000000000", "200000000"));
    EXPECT_TRUE(before("9", "10"));
}

TEST_F(FolderModelTest, AScanListsNumberedFilesInNumericOrder)
{
    // Written from 12 down to 1, so neither the creation order nor plain text order, which has
    // tex10 before tex2, gives the expected list.
    for (int i = 12; i >= 1; --i)
        writePicture(file(QStringLiteral("tex%1.png").arg(i)), 4, 4);
    scan({dir.path()});
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected.append(QStringLiteral("tex%1.png").arg(i));
    EXPECT_EQ(names(*model), expected);
}

TEST_F(FolderModelTest, ANewFolderGivesOneRowPerImageFileOnly)
{
    writePicture(file("b.png"), 4, 4);
    writePicture(file("a.BMP"), 4, 4);
    writePicture(file(".hidden.png"), 4, 4);
    writePicture(file("c.jpg"), 4, 4);
    QFile text(file("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A directory and a FIFO with picture suffixes check that the scan goes by the kind of entry
    // and not just by the name. Opening a FIFO for reading blocks while nobody writes to it, so a
    // scan that opened it would hang.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("pipe.png")).constData(), 0600), 0);

    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    scan({dir.path()});
    EXPECT_EQ(names(*model), (QStringList{"a.BMP", "b.png", "c.jpg"}));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model->folders(), QStringList{dir.path()});
    // No thumbnail is asked for until a cell is painted.
    EXPECT_EQ(model->loadIconThread()->requestsMade(), 0);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(state(row), 1);
}

TEST_F(FolderModelTest, ARescanChangesOnlyTheFilesThatCameAndWent)
{
    for (const char* name : {"tex1.png", "tex2.png", "tex3.png", "tex4.png"})
        writePicture(file(name), 8, 6);
    scan({dir.path()});
    ASSERT_EQ(model->rowCount(), 4);
    // All thumbnails are loaded before the rescan, so a kept record can be told from one that was
    // built anew: the new one would be back at state 1 with no size.
    for (int row = 0; row < 4; ++row)
        model->record(model->index(row), true);
    for (int row = 0; row < 4; ++row)
        ASSERT_TRUE(waitForThumbnail(row));

    ASSERT_TRUE(QFile::remove(file("tex2.png")));
    writePicture(file("tex10.png"), 8, 6);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model.get(), &QAbstractItemModel::layoutChanged);
    scan({dir.path()});

    // The new tex10.png belongs last by number. The model gets there with one removal, one
    // insertion and one layout change; a reset would make attached views drop their selection.
    EXPECT_EQ(names(*model), (QStringList{"tex1.png", "tex3.png", "tex4.png", "tex10.png"}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(model->folders(), QStringList{dir.path()});
    for (const char* kept : {"tex1.png", "tex3.png", "tex4.png"}) {
        EXPECT_EQ(state(rowOf(kept)), 2) << kept;
        EXPECT_EQ(model->data(model->index(rowOf(kept)), TFolderIconModel::SizeRole).toSize(), QSize(8, 6));
    }
    EXPECT_EQ(state(rowOf("tex10.png")), 1);
}

TEST_F(FolderModelTest, ARescanRemovingSeveralFilesRemovesExactlyThoseRows)
{
    for (const char* name : {"e.png", "d.png", "c.png", "b.png", "a.png"})
        writePicture(file(name), 4, 4);
    scan({dir.path()});
    // In the sorted list a.png stands alone while c.png and d.png are neighbours, so the removals
    // cover a separate row and a run. Each removal moves the later files up, which a removal by
    // outdated positions would get wrong.
    for (const char* name : {"a.png", "d.png", "c.png"})
        ASSERT_TRUE(QFile::remove(file(name)));
    scan({dir.path()});
    EXPECT_EQ(names(*model), (QStringList{"b.png", "e.png"}));
}

TEST_F(FolderModelTest, SetFoldersWithTheSameAnotherOrNoFolder)
{
    QTemporaryDir other;
    writePicture(file("one.png"), 4, 4);
    writePicture(file("two.png"), 4, 4);
    writePicture(other.filePath("three.png"), 4, 4);
    scan({dir.path()});
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);

    scan({dir.path()});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(names(*model), (QStringList{"one.png", "two.png"}));

    model->setFolders({});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model->folders(), QStringList{dir.path()});
    EXPECT_EQ(model->rowCount(), 2);

    // Requests waiting behind a held load are dropped with the old folder.
    held.heldName = "one.png";
    model->loadIconThread()->setThumbnailLoader(held.loader());
    model->record(model->index(0), true);
    ASSERT_TRUE(held.entered.tryAcquire(1, 5000));
    model->record(model->index(1), true);
    // The held load has already been taken from the queue, so just two.png is counted as pending.
    ASSERT_EQ(model->loadIconThread()->pendingRequests().size(), 1u);

    // Nothing releases the held load; the switch of folder cancels it, which ends the loader's
    // wait.
    scan({other.path()});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(model->loadIconThread()->pendingRequests().empty());
    EXPECT_EQ(names(*model), QStringList{"three.png"});
    EXPECT_EQ(model->folders(), QStringList{other.path()});
    QMutexLocker lock(&held.mutex);
    EXPECT_FALSE(held.loaded.contains("two.png"));
}

TEST_F(FolderModelTest, OnlyPaintedCellsAskForThumbnails)
{
    model->loadIconThread()->setThumbnailLoader(held.loader());
    for (const char* name : {"a.png", "b.png", "c.png"})
        writePicture(file(name), 30, 20);
    scan({dir.path()});
    // Reading the decoration of row 0 and setting a tip on row 2 must not count as painting; the
    // delegate paints row 1 alone.
    model->data(model->index(0), Qt::DecorationRole);
    model->setData(model->index(2), QStringLiteral("tip"), Qt::ToolTipRole);
    TFolderIconDelegate delegate;
    QImage canvas(120, 120, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 100);
    delegate.paint(&painter, option, model->index(1));
    painter.end();
    ASSERT_TRUE(waitForThumbnail(1));
    // Waits until the loader has run out of work, so a load wrongly asked for would be in the list
    // by now.
    model->loadIconThread()->wait();
    EXPECT_EQ(state(0), 1);
    EXPECT_EQ(state(1), 2);
    EXPECT_EQ(state(2), 1);
    EXPECT_EQ(model->data(model->index(1), TFolderIconModel::SizeRole).toSize(), QSize(30, 20));
    QMutexLocker lock(&held.mutex);
    EXPECT_EQ(held.loaded, QStringList{"b.png"});
}

TEST_F(FolderModelTest, RepeatedRequestsForTheNewestFileAddNothing)
{
    held.heldName = "hold.png";
    model->loadIconThread()->setThumbnailLoader(held.loader());
    writePicture(file("hold.png"), 4, 4);
    writePicture(file("a.png"), 4, 4);
    writePicture(file("b.png"), 4, 4);
    scan({dir.path()});
    // While this load is held the worker takes nothing more, so the queue can be inspected as the
    // calls below leave it.
    model->record(model->index(rowOf("hold.png")), true);
    ASSERT_TRUE(held.entered.tryAcquire(1, 5000));

    auto* loader = model->loadIconThread();
    const QString folder = dir.path();
    loader->requestIcon(RowRef{0, 0}, folder, "a.png");
    loader->requestIcon(RowRef{0, 1}, folder, "b.png");
    loader->requestIcon(RowRef{0, 1}, folder, "b.png");
    // Folder and file are compared without regard to case, so this repeats the newest request and
    // adds nothing.
    loader->requestIcon(RowRef{0, 1}, folder.toUpper(), "B.PNG");
    ASSERT_EQ(loader->pendingRequests().size(), 2u);
    // An older request for the same file moves to the newest place.
    loader->requestIcon(RowRef{0, 0}, folder, "A.png");
    const auto pending = loader->pendingRequests();
    ASSERT_EQ(pending.size(), 2u);
    // The list runs from oldest to newest; the moved request carries the spelling of its last
    // call.
    EXPECT_EQ(pending[0].name, "b.png");
    EXPECT_EQ(pending[1].name, "A.png");
    held.release.release();
}

TEST_F(FolderModelTest, AStaleRequestFindsItsRecordByNameAndNotifiesItsRow)
{
    held.heldName = "z.png";
    model->loadIconThread()->setThumbnailLoader(held.loader());
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "z.png"})
        writePicture(file(name), 4, 4);
    scan({dir.path()});
    model->record(model->index(rowOf("z.png")), true);
    ASSERT_TRUE(held.entered.tryAcquire(1, 5000));
    // d.png's request holds its folder and file index of now.
    model->record(model->index(rowOf("d.png")), true);
    ASSERT_EQ(model->loadIconThread()->pendingRequests().size(), 1u);

    // With a.png and b.png gone, the file index stored in d.png's request may no longer point at
    // d.png, and the worker has to find the record by its name.
    ASSERT_TRUE(QFile::remove(file("a.png")));
    ASSERT_TRUE(QFile::remove(file("b.png")));
    scan({dir.path()});
    ASSERT_EQ(names(*model), (QStringList{"c.png", "d.png", "z.png"}));

    // The rescan stopped the held load; painting z.png again restarts the worker, which then
    // serves the older, stale request.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    held.release.release();
    model->record(model->index(rowOf("z.png")), true);
    ASSERT_TRUE(waitForThumbnail(rowOf("d.png")));
    // The notice must name the row d.png has now, after the two rows before it went.
    ASSERT_TRUE(processEventsUntil(30000, [&] {
        for (const auto& args : changed)
            if (args.at(0).toModelIndex().row() == rowOf("d.png"))
                return true;
        return false;
    }));
    EXPECT_EQ(state(rowOf("d.png")), 2);
}

TEST_F(FolderModelTest, AFileRemovedWhileItsRequestWaitsIsDropped)
{
    held.heldName = "hold.png";
    model->loadIconThread()->setThumbnailLoader(held.loader());
    writePicture(file("hold.png"), 4, 4);
    writePicture(file("gone.png"), 4, 4);
    scan({dir.path()});
    model->record(model->index(rowOf("hold.png")), true);
    ASSERT_TRUE(held.entered.tryAcquire(1, 5000));
    model->record(model->index(rowOf("gone.png")), true);

    ASSERT_TRUE(QFile::remove(file("gone.png")));
    scan({dir.path()});
    held.release.release();
    model->record(model->index(rowOf("hold.png")), true);
    ASSERT_TRUE(waitForThumbnail(rowOf("hold.png")));
    model->loadIconThread()->wait();
    QMutexLocker lock(&held.mutex);
    // hold.png appears twice, for the cancelled load and the repeated one. gone.png never reaches
    // the loader, although its request was queued before the file was deleted.
    EXPECT_EQ(held.loaded, (QStringList{"hold.png", "hold.png"}));
}

TEST_F(FolderModelTest, AStopDuringALoadStoresNothingAndTheNextPaintAsksAgain)
{
    held.heldName = "tex.png";
    model->loadIconThread()->setThumbnailLoader(held.loader());
    writePicture(file("tex.png"), 4, 4);
    scan({dir.path()});
    model->record(model->index(0), true);
    ASSERT_TRUE(held.entered.tryAcquire(1, 5000));

    // The same folder again stops both workers first; the held load then succeeds, too late.
    scan({dir.path()});
    // Runs events for a short while so that a late result, had one been sent, would arrive before
    // the checks.
    processEventsUntil(20);
    EXPECT_EQ(state(0), 1);
    EXPECT_TRUE(model->data(model->index(0), Qt::DecorationRole).value<QImage>().isNull());

    // The worker has stopped, so the name can be changed; the next load is not held.
    held.heldName.clear();
    model->record(model->index(0), true);
    ASSERT_TRUE(waitForThumbnail(0));
    EXPECT_EQ(state(0), 2);
    EXPECT_EQ(held.calls.load(), 2);
}

TEST_F(FolderModelTest, WorkQueuedWhileTheWorkerFinishesIsServed)
{
    writePicture(file("a.png"), 4, 4);
    writePicture(file("b.png"), 4, 4);
    scan({dir.path()});
    auto* loader = model->loadIconThread();
    std::atomic<int> finishing{0};
    // The worker waits on its way out until the next request has been made.
    loader->setFinishingHook([&] {
        // Only the first finish waits. It spins until the second request has been counted, which
        // puts that request into the gap between the worker's decision to finish and its end; a
        // request lost there would leave row 1 without a thumbnail.
        if (finishing.fetch_add(1) == 0)
            while (loader->requestsMade() < 2)
                QThread::yieldCurrentThread();
    });
    model->record(model->index(0), true);
    ASSERT_TRUE(waitForThumbnail(0));
    // The second request may be made only once the worker is inside the hook, otherwise it could
    // be served as ordinary queued work.
    ASSERT_TRUE(processEventsUntil(30000, [&] { return finishing.load() > 0; }));
    model->record(model->index(1), true);
    EXPECT_TRUE(waitForThumbnail(1));
}

TEST_F(FolderModelTest, ViewsFollowBothWorkersThroughRescansAndDestruction)
{
    for (int i = 0; i < 40; ++i)
        writePicture(file(QStringLiteral("t%1.png").arg(i)), 8 + i, 8);
    QListView view;
    TFolderIconDelegate delegate;
    view.setViewMode(QListView::IconMode);
    view.setItemDelegate(&delegate);
    delegate.setItemSize(QSize(60, 60));
    view.resize(400, 300);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setModel(model.get());
    view.show();
    model->setFolders({dir.path()});
    // Each round deletes one file, t0, t3 and so on up to t15, and adds one n file, so six rounds
    // leave 40 - 6 + 6 = 40 files.
    for (int round = 0; round < 6; ++round) {
        // Files come and go while both workers run and the view paints.
        QFile::remove(file(QStringLiteral("t%1.png").arg(round * 3)));
        writePicture(file(QStringLiteral("n%1.png").arg(round)), 20, 10);
        model->setFolders({dir.path()});
        for (int i = 0; i < 5; ++i) {
            view.grab();
            for (int row = 0; row < model->rowCount(); ++row)
                model->data(model->index(row), Qt::ToolTipRole);
            QApplication::processEvents();
        }
    }
    model->waitScan();
    EXPECT_EQ(model->rowCount(), 40);
    // Destroyed with requests queued and a scan under way.
    for (int row = 0; row < model->rowCount(); ++row)
        model->record(model->index(row), true);
    model->setFolders({dir.path()});
    // The view and the tester let go of the model first; its destruction then has to cope with a
    // scan and a loader that may both still be at work.
    view.setModel(nullptr);
    tester.reset();
    model.reset();
}

TEST_F(FolderModelTest, ResortsAndSizeReadsWhileTheThumbnailThreadStoresSizes)
{
    constexpr int files = 120;
    // The widths all differ, from 5 to 124, so a size stored in the wrong record shows up in the
    // final comparison.
    auto expectedSize = [](int i) { return QSize(5 + i, 3 + i % 7); };
    for (int i = 0; i < files; ++i)
        writePicture(file(QStringLiteral("s%1.png").arg(i)), expectedSize(i).width(),
                     expectedSize(i).height());
    scan({dir.path()});
    ASSERT_EQ(model->rowCount(), files);
    for (int row = 0; row < files; ++row)
        model->record(model->index(row), true);

    // The main thread re-sorts in both orders and reads every role built from the size while the
    // worker stores sizes into the records the rows point at.
    auto allLoaded = [&] {
        for (int row = 0; row < files; ++row)
            if (state(row) != 2)
                return false;
        return true;
    };
    int round = 0;
    const bool loaded = processEventsUntil(20000, [&] {
        // The order flips on each pass, starting with descending, so rows keep moving while the
        // worker writes.
        model->sort(0, ++round % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
        for (int row = 0; row < files; ++row) {
            const QModelIndex index = model->index(row);
            for (int role :
                 {int(TFolderIconModel::SizeRole), int(TFolderIconModel::AreaRole), int(Qt::ToolTipRole)})
                model->data(index, role);
        }
        return allLoaded();
    });
    ASSERT_TRUE(loaded);

    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        model->sort(0, order);
        for (int row = 0; row < files; ++row) {
            // In descending order row 0 holds s119 and row 119 holds s0.
            const int i = order == Qt::AscendingOrder ? row : files - 1 - row;
            const QModelIndex index = model->index(row);
            ASSERT_EQ(model->data(index, TFolderIconModel::NameRole).toString(),
                      QStringLiteral("s%1.png").arg(i));
            EXPECT_EQ(model->data(index, TFolderIconModel::SizeRole).toSize(), expectedSize(i)) << i;
        }
    }
}

TEST_F(FolderModelTest, AFolderQueuedTwiceInOneRunKeepsOneRecord)
{
    writePicture(file("a.png"), 4, 4);
    writePicture(file("b.png"), 4, 4);
    // The folder arrives twice within one list, and the queue keeps such a list as it is, so the
    // records must be kept from doubling at a later point than the queue.
    model->scanThread()->addFolders({dir.path(), dir.path()});
    model->waitScan();
    EXPECT_EQ(names(*model), (QStringList{"a.png", "b.png"}));
}

TEST(FolderScanQueue, TheNewestEntryStaysAndAnEarlierOneMovesToTheEnd)
{
    app();
    // A worker whose run never takes from the queue and never finishes, so the queue shows what
    // each call left; with it marked busy no later call starts another run.
    class QueueOnly : public Zenfa::TFolderScanFileThread {
    public:
        QueueOnly() : TFolderScanFileThread(nullptr) {}
        // Destroying a QThread that is still running is fatal, so the empty run is waited for
        // first.
        ~QueueOnly() override { wait(); }

    protected:
        void run() override {}
    };
    QueueOnly scan;
    scan.addFolders({"a", "b", "c"});
    // The steps build on each other: the queue one step leaves is where the next one starts.
    // Adding a to a, b, c takes the old entry out and appends it, leaving b, c, a.
    struct Step {
        QStringList add;
        QStringList queue;
    } steps[] = {
        {{"c"}, {"a", "b", "c"}},
        {{"a"}, {"b", "c", "a"}},
        {{"d"}, {"b", "c", "a", "d"}},
        {{"D"}, {"b", "c", "a", "d", "D"}}, // names compare exactly
        {{"b", "e"}, {"c", "a", "d", "D", "b", "e"}},
        {{"e", "e"}, {"c", "a", "d", "D", "b", "e", "e"}}, // a list arrives as it is
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.add.join(' ').toStdString());
        if (s.add.size() == 1)
            scan.addFolder(s.add.front());
        else
            scan.addFolders(s.add);
        EXPECT_EQ(scan.queuedFolders(), s.queue);
    }
}

TEST_F(FolderModelTest, AFolderPathEndingInAColonGetsASeparator)
{
    // Without the separator the path would read pics:x.png, which is another file.
    const QString colon = file("pics:");
    ASSERT_TRUE(QDir().mkpath(colon + "/"));
    writePicture(colon + "/x.png", 4, 4);
    scan({colon});
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->data(model->index(0), TFolderIconModel::PathRole).toString(), colon + "/x.png");
}

TEST_F(FolderModelTest, AFifoInPlaceOfAListedFileIsNotOpened)
{
    writePicture(file("pipe.png"), 4, 4);
    writePicture(file("real.png"), 4, 4);
    scan({dir.path()});
    // The swap comes after the scan, so the model still lists pipe.png as a picture and the loader
    // has to check the kind of file again. Opening the FIFO would block the worker, and the waits
    // below would fail or hang.
    ASSERT_TRUE(QFile::remove(file("pipe.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("pipe.png")).constData(), 0600), 0);
    model->record(model->index(rowOf("pipe.png")), true);
    model->record(model->index(rowOf("real.png")), true);
    ASSERT_TRUE(waitForThumbnail(rowOf("real.png")));
    model->loadIconThread()->wait();
    EXPECT_EQ(state(rowOf("pipe.png")), 1);
    // The model's own wait is not blocked either.
    scan({dir.path()});
}

namespace {

// A model filled on the test's thread, without a scan.
class RolesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        model = std::make_unique<TFolderIconModel>();
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
    }
    // Puts records straight into the model in the order given; the paths need not exist on disk.
    void addFolder(const QString& path, const QStringList& files)
    {
        Zenfa::FolderRecord folder;
        folder.path = path;
        for (const QString& name : files)
            folder.files.emplace_back(name);
        model->addFolderRecord(std::move(folder));
    }
    QVariant value(int row, int role) const { return model->data(model->index(row), role); }

    // Before any widget of a derived fixture.
    QApplication& application = app();
    std::unique_ptr<TFolderIconModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(RolesTest, PathJoinsFolderAndNameWithTheFoldersOwnSeparator)
{
    struct Case {
        const char* folder;
        const char* path;
    };
    // A path without a trailing separator gets the kind it already uses, a backslash for C:\tex;
    // in the mixed path the slash is taken. One that ends in a separator gets none added.
    const Case cases[] = {
        {"/home/u/tex", "/home/u/tex/a.png"},     {"/home/u/tex/", "/home/u/tex/a.png"},
        {"C:\\tex\\", "C:\\tex\\a.png"},          {"C:\\tex", "C:\\tex\\a.png"},
        {"C:\\mixed/tex", "C:\\mixed/tex/a.png"},
    };
    for (const Case& c : cases)
        addFolder(QString::fromUtf8(c.folder), {"a.png"});
    ASSERT_EQ(model->rowCount(), int(std::size(cases)));
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_EQ(value(row, TFolderIconModel::PathRole).toString().toStdString(), cases[row].path);
}

TEST_F(RolesTest, RolesOfARecordBeforeAndAfterItsThumbnail)
{
    addFolder("/t", {"Photo.Final.PNG", "noext", "dot."});
    EXPECT_EQ(value(0, Qt::DisplayRole).toString(), "Photo.Final.PNG");
    // The extension is what follows the last dot, in lower case; a name without a dot is returned
    // whole and one that ends in a dot gives an empty text.
    EXPECT_EQ(value(0, TFolderIconModel::ExtensionRole).toString(), "png");
    EXPECT_EQ(value(1, TFolderIconModel::ExtensionRole).toString(), "noext");
    EXPECT_EQ(value(2, TFolderIconModel::ExtensionRole).toString(), "");
    EXPECT_EQ(value(0, TFolderIconModel::SizeRole).toSize(), QSize(0, 0));
    EXPECT_EQ(value(0, TFolderIconModel::AreaRole).toLongLong(), 0);
    EXPECT_EQ(value(0, TFolderIconModel::StateRole).toInt(), 1);
    EXPECT_TRUE(value(0, Qt::DecorationRole).value<QImage>().isNull());
    EXPECT_EQ(value(0, Qt::ToolTipRole).toString(), "Photo.Final.PNG");
    EXPECT_FALSE(value(0, Qt::UserRole + 40).isValid());
    EXPECT_FALSE(value(7, Qt::DisplayRole).isValid());

    const QModelIndex index = model->index(0);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model->setData(index, QSize(640, 480), TFolderIconModel::SizeRole));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{TFolderIconModel::SizeRole});
    EXPECT_EQ(value(0, TFolderIconModel::AreaRole).toLongLong(), 640 * 480);
    EXPECT_EQ(value(0, Qt::ToolTipRole).toString(), "Photo.Final.PNG\n640 x 480");

    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6), Qt::UTC);
    QPixmap pixmap(3, 2);
    pixmap.fill(Qt::red);
    // One refused role does not spoil the call: PathRole is left out, the other two are stored,
    // and a single dataChanged names them in ascending order. The pixmap comes back as an image.
    EXPECT_TRUE(model->setItemData(index, {{TFolderIconModel::DateRole, when},
                                           {Qt::DecorationRole, pixmap},
                                           {TFolderIconModel::PathRole, "refused"}}));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(2).value<QVector<int>>(),
              (QVector<int>{Qt::DecorationRole, TFolderIconModel::DateRole}));
    EXPECT_EQ(value(0, Qt::DecorationRole).value<QImage>().size(), QSize(3, 2));
    // The tip is built from what is known, with name, date and size on a line each, until a tip is
    // stored, which then replaces it.
    EXPECT_EQ(value(0, Qt::ToolTipRole).toString().toStdString(),
              "Photo.Final.PNG\n4 Mar 2026 05:06:00\n640 x 480");

    EXPECT_FALSE(model->setData(index, "x", TFolderIconModel::PathRole));
    EXPECT_FALSE(model->setData(index, "x", TFolderIconModel::AreaRole));
    EXPECT_FALSE(model->setData(model->index(9), "x", Qt::DisplayRole));
    EXPECT_TRUE(model->setData(index, "stored tip", Qt::ToolTipRole));
    EXPECT_EQ(value(0, Qt::ToolTipRole).toString(), "stored tip");
    EXPECT_EQ(model->flags(index), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

TEST_F(RolesTest, RowEditsRefuseEmptyAndOutOfRangeRequests)
{
    addFolder("/t", {"a", "b", "c"});
    addFolder("/u", {"d"});
    EXPECT_FALSE(model->insertRows(0, 0));
    EXPECT_FALSE(model->removeRows(3 + 5, 1));
    // Two rows from -3 are rows -3 and -2, so nothing is left to remove; from -1 the range is cut
    // to row 0 and a goes.
    EXPECT_FALSE(model->removeRows(-3, 2));
    EXPECT_TRUE(model->removeRows(-1, 2));
    EXPECT_EQ(names(*model), (QStringList{"b", "c", "d"}));
    // The later files of the folder moved down with it: their rows still find them.
    model->removeFiles(0, {1, 7});
    // Folder 0 held b and c, so index 1 was c; index 7 is ignored.
    EXPECT_EQ(names(*model), (QStringList{"b", "d"}));
}

TEST_F(RolesTest, ADescendingOrderReadsTheTableFromItsEnd)
{
    addFolder("/t", {"tex10", "tex2", "tex1"});
    QListView view;
    view.setModel(model.get());
    // Records are listed as they were added until a sort, so row 2 is tex1.
    view.setCurrentIndex(model->index(2));
    model->sort(0, Qt::AscendingOrder);
    EXPECT_EQ(names(*model), (QStringList{"tex1", "tex2", "tex10"}));
    // The view's current file follows it through the re-sort.
    EXPECT_EQ(view.currentIndex().data().toString(), "tex1");
    model->sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model->sortOrder(), 1);
    EXPECT_EQ(names(*model), (QStringList{"tex10", "tex2", "tex1"}));
    EXPECT_EQ(view.currentIndex().data().toString(), "tex1");
    // Descending rows are counted from the end of the same table, so record() must turn the row
    // round just as data() does.
    EXPECT_EQ(model->record(model->index(0), false)->name, "tex10");
}

namespace {

// A colour the expected cell parts do not use, so a pixel that still has it was not painted.
constexpr QRgb paper = qRgb(255, 0, 255);

// The toolkit's overlay of a colour with alpha over an opaque grey level.
int overlay(int backdrop, double source, double alpha)
{
    // Works with the source already multiplied by its alpha. White at alpha 0.5 over 229: the
    // blend is 0.5, so 229 * 0.5 + 127.5 = 242. Black at 0.45 over the same level: the blend is
    // 0.45 - 2 * 0.102 * 0.45 = 0.358, and 0.898 * 0.55 + 0.358 = 0.852 gives 217.
    const double d = backdrop / 255.0, s = source * alpha;
    const double blend = 2 * d < 1 ? 2 * s * d : alpha - 2 * (1 - d) * (alpha - s);
    return int(std::lround((d * (1 - alpha) + blend) * 255));
}

class CellPainting : public RolesTest {
protected:
    void SetUp() override
    {
        RolesTest::SetUp();
        addFolder("/t", {"a.png", "b.png", "c.png"});
        view.setModel(model.get());
    }

    QImage paint(int row, const QRect& rect, QStyle::State state = QStyle::State_Enabled)
    {
        QImage image(rect.right() + 4, rect.bottom() + 4, QImage::Format_ARGB32);
        image.fill(paper);
        QPainter painter(&image);
        delegate.paint(&painter, option(rect, state), model->index(row));
        return image;
    }
    std::vector<RecordedText> texts(int row, const QRect& rect)
    {
        // Runs the same paint call on a device that records each text with its font and baseline,
        // since text is hard to check by pixels.
        RecordingPaintDevice device(rect.size() + QSize(4, 4));
        QPainter painter(&device);
        delegate.paint(&painter, option(rect, QStyle::State_Enabled), model->index(row));
        painter.end();
        return device.texts;
    }
    QStyleOptionViewItem option(const QRect& rect, QStyle::State state)
    {
        QStyleOptionViewItem item;
        item.rect = rect;
        item.state = state;
        // The delegate learns from this view which cell is current; the state flags alone do not
        // tell.
        item.widget = &view;
        return item;
    }
    // A thumbnail of one colour for the row, as the thumbnail thread would store it.
    void giveThumbnail(int row, QSize size, QRgb colour = qRgb(0, 0, 255))
    {
        // The stored thumbnail is a 40 x 40 square whatever size is given, so a picture painted in
        // another shape must have taken it from SizeRole.
        QImage thumbnail(40, 40, QImage::Format_RGB32);
        thumbnail.fill(colour);
        ASSERT_TRUE(model->setItemData(model->index(row), {{Qt::DecorationRole, thumbnail},
                                                           {TFolderIconModel::SizeRole, size},
                                                           {TFolderIconModel::StateRole, 2}}));
    }
    void setName(int row, const QString& name)
    {
        ASSERT_TRUE(model->setData(model->index(row), name, TFolderIconModel::NameRole));
    }

    // A widget needs the application to exist when it is constructed. The base fixture's
    // application member is initialised before this one, while SetUp would come too late.
    QListView view;
    TFolderIconDelegate delegate;
};

} // namespace

TEST_F(CellPainting, GradientTintAndFrameOfEachCellState)
{
    const QRect cell(0, 0, 160, 160);
    // r runs from (1, 1) to (159, 159); the frame from (1, 1) to (158, 158).
    struct Case {
        const char* what;
        QStyle::State state;
        bool current;
        double tint;
        double alpha;
    };
    const Case cases[] = {
        {"plain", QStyle::State_Enabled, false, 0.0, 0.45},
        {"hovered", QStyle::State_MouseOver, false, 1.0, 0.25},
        {"selected", QStyle::State_Selected, false, 1.0, 0.5},
        {"current", QStyle::State_Enabled, true, 1.0, 0.5},
    };
    for (const Case& c : cases) {
        // Set or cleared for every case, because the view keeps its current cell from the case
        // before.
        view.setCurrentIndex(c.current ? model->index(0) : QModelIndex());
        const QImage image = paint(0, cell, c.state);
        const int top = overlay(229, c.tint, c.alpha);
        EXPECT_NEAR(qRed(image.pixel(60, 20)), top, 2) << c.what;
        EXPECT_NEAR(qGreen(image.pixel(60, 20)), top, 2) << c.what;
        EXPECT_NEAR(qRed(image.pixel(60, 157)), overlay(198, c.tint, c.alpha), 3) << c.what;
        // The top left corner and a point on the right, bottom and left sides, compared exactly
        // because the frame does not mix with the gradient under it.
        for (QPoint frame : {QPoint(1, 1), QPoint(158, 80), QPoint(80, 158), QPoint(1, 100)})
            EXPECT_EQ(image.pixel(frame), qRgb(120, 120, 120))
                << c.what << " " << frame.x() << "," << frame.y();
        // Outside r nothing is painted; the frame leaves r's last column to the gradient.
        EXPECT_EQ(image.pixel(0, 50), paper) << c.what;
        EXPECT_NE(image.pixel(159, 50), qRgb(120, 120, 120)) << c.what;
    }
}

TEST_F(CellPainting, APictureAtTheImagesAspectWithItsFrames)
{
    giveThumbnail(0, QSize(300, 150));
    const QRect cell(0, 0, 160, 160);
    // The picture box runs from (6, 16) to (149, 144); 300 x 150 fits it as 144 x 72 from (6, 45).
    const QImage plain = paint(0, cell);
    // 144 * 150 / 300 is 72, and half of the 57 spare rows, rounded up, puts the top at 16 + 29 =
    // 45. The picture covers columns 6 to 149 and rows 45 to 116; its frame lies just outside at
    // the left and top, but on the last column and row at the right and bottom.
    EXPECT_EQ(plain.pixel(6, 45), qRgb(0, 0, 255));
    EXPECT_EQ(plain.pixel(148, 115), qRgb(0, 0, 255));
    EXPECT_EQ(plain.pixel(5, 80), qRgb(0, 0, 0));
    EXPECT_EQ(plain.pixel(80, 44), qRgb(0, 0, 0));
    EXPECT_EQ(plain.pixel(149, 80), qRgb(0, 0, 0));
    EXPECT_EQ(plain.pixel(80, 116), qRgb(0, 0, 0));
    EXPECT_NE(plain.pixel(80, 117), qRgb(0, 0, 255));

    view.setCurrentIndex(model->index(0));
    const QImage current = paint(0, cell);
    // Selection frame around (6, 45)-(149, 116): black, white, white, black from outside in.
    const int y = 80;
    EXPECT_EQ(current.pixel(4, y), qRgb(0, 0, 0));
    EXPECT_EQ(current.pixel(5, y), qRgb(255, 255, 255));
    EXPECT_EQ(current.pixel(6, y), qRgb(255, 255, 255));
    EXPECT_EQ(current.pixel(7, y), qRgb(0, 0, 0));
    EXPECT_EQ(current.pixel(8, y), qRgb(0, 0, 255));
    EXPECT_EQ(current.pixel(146, y), qRgb(0, 0, 255));
    EXPECT_EQ(current.pixel(147, y), qRgb(0, 0, 0));
    EXPECT_EQ(current.pixel(148, y), qRgb(255, 255, 255));
    EXPECT_EQ(current.pixel(149, y), qRgb(255, 255, 255));
    EXPECT_EQ(current.pixel(150, y), qRgb(0, 0, 0));
    EXPECT_EQ(current.pixel(80, 43), qRgb(0, 0, 0));
    EXPECT_EQ(current.pixel(80, 117), qRgb(0, 0, 0));
}

TEST_F(CellPainting, AnUnknownSizeKeepsTheThumbnailsShapeWithoutASizeLine)
{
    giveThumbnail(0, QSize(-1, -1));
    const QImage image = paint(0, QRect(0, 0, 160, 160));
    // The 40 x 40 thumbnail fills a 129 x 129 square centred in the 144 x 129 box.
    EXPECT_EQ(image.pixel(14, 16), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(141, 143), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(142, 80), qRgb(0, 0, 0));
    EXPECT_NE(image.pixel(12, 80), qRgb(0, 0, 255));
    const auto recorded = texts(0, QRect(0, 0, 160, 160));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].text, "a.png");
}

TEST_F(CellPainting, TextSizesFollowTheCellWidth)
{
    giveThumbnail(0, QSize(100, 100));
    const struct {
        int width;
        int textSize;
    } cases[] = {{159, 10}, {160, 11}, {240, 12}, {320, 14}};
    for (const auto& c : cases) {
        // A cell of width c.width + 1 gives r the width c.width.
        const QRect cell(0, 0, c.width + 1, c.width + 1);
        // Each pixel of text size above 10 moves the top of the picture box down and its bottom up
        // by one. At width 160, s is 1, the box runs from (6, 17) to (150, 144) and the side is
        // 128; the name's baseline is 17 - 5 = 12 and the size's 17 + 127 + 1 + 11 = 156.
        const int s = c.textSize - 10;
        const auto recorded = texts(0, cell);
        ASSERT_EQ(recorded.size(), 2u) << c.width;
        EXPECT_EQ(recorded[0].text, "a.png");
        EXPECT_EQ(recorded[0].pixelSize, c.textSize) << c.width;
        EXPECT_EQ(recorded[1].text, "100 x 100");
        EXPECT_EQ(recorded[1].pixelSize, c.textSize) << c.width;
        // The square picture's box: top 1 + 15 + s, bottom c.width - 15 - s; p is centred in it.
        const QRect b(QPoint(6, 16 + s), QPoint(c.width - 10, c.width - 15 - s));
        const int side = std::min(b.width(), b.height());
        const int pTop = b.top() + (b.height() - side + 1) / 2;
        EXPECT_EQ(recorded[0].baseline.y(), pTop - 5) << c.width;
        EXPECT_EQ(recorded[1].baseline.y(), pTop + side - 1 + s + 11) << c.width;
    }
}

TEST_F(CellPainting, TheNameStartsAtThePictureIsCentredInTheCellOrElided)
{
    // A tall image makes the picture narrow: 10 x 400 in a 144 x 129 box is 3 pixels wide.
    giveThumbnail(0, QSize(10, 400));
    giveThumbnail(1, QSize(400, 100));
    giveThumbnail(2, QSize(10, 400));
    setName(0, "medium name.png");
    setName(1, "a.png");
    setName(2, QString(80, QLatin1Char('w')) + ".png");
    const QRect cell(0, 0, 160, 160);
    QFont font = QApplication::font();
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    const int avail = 159 - 1 - 3;

    // The name is wider than the 3-pixel picture but fits the cell, so it is centred in the cell.
    const auto centred = texts(0, cell);
    ASSERT_FALSE(centred.empty());
    EXPECT_EQ(centred[0].text, "medium name.png");
    EXPECT_EQ(int(centred[0].baseline.x()),
              1 + 2 + (avail - metrics.boundingRect("medium name.png").width()) / 2);

    // This picture is 144 pixels wide, more than the name needs, so the name starts at its left
    // edge, 6.
    const auto left = texts(1, cell);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left[0].text, "a.png");
    EXPECT_EQ(int(left[0].baseline.x()), 6);

    const auto elided = texts(2, cell);
    ASSERT_FALSE(elided.empty());
    // The cut is in the middle, so the start and the suffix both stay readable; the text then
    // begins 2 pixels inside r.
    EXPECT_TRUE(elided[0].text.contains(QChar(0x2026))) << elided[0].text.toStdString();
    EXPECT_TRUE(elided[0].text.startsWith("www") && elided[0].text.endsWith(".png"));
    EXPECT_EQ(int(elided[0].baseline.x()), 3);
}

TEST_F(CellPainting, ASizeLineWiderThanTheCellLosesItsRightEnd)
{
    giveThumbnail(0, QSize(123456789, 987654321));
    setName(0, "a");
    // r is 60 wide: the text may take 60 - 4 pixels from 2 past its left edge.
    const QRect cell(0, 0, 61, 61);
    QFont font = QApplication::font();
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    const QString full = QStringLiteral("123456789 x 987654321");
    // If the font made the text fit, it would be drawn whole and the elision below would not be
    // tested.
    ASSERT_GT(metrics.boundingRect(full).width(), 56);
    const auto recorded = texts(0, cell);
    ASSERT_EQ(recorded.size(), 2u);
    const RecordedText& size = recorded[1];
    EXPECT_EQ(size.text, metrics.elidedText(full, Qt::ElideRight, 56));
    EXPECT_TRUE(size.text.startsWith("1234")) << size.text.toStdString();
    EXPECT_TRUE(size.text.endsWith(QChar(0x2026))) << size.text.toStdString();
    EXPECT_EQ(int(size.baseline.x()), 3);
}

TEST_F(CellPainting, APlaceholderNumberUntilTheThumbnailArrives)
{
    struct Case {
        int width;
        int numberSize;
    };
    // The number grows at width 150, and the narrow cell of 40 gets a smaller one. At 149 its
    // baseline is 16 + 0 + 24 = 40. Row 2 has been given no thumbnail, and its number counts from
    // one.
    for (const Case c : {Case{149, 24}, Case{150, 32}, Case{40, 20}}) {
        const QRect cell(0, 0, c.width + 1, c.width + 1);
        const auto recorded = texts(2, cell);
        ASSERT_EQ(recorded.size(), 2u) << c.width;
        EXPECT_EQ(recorded[0].text, "3");
        EXPECT_EQ(recorded[0].pixelSize, c.numberSize) << c.width;
        EXPECT_EQ(recorded[0].weight, QFont::Bold);
        const int s = c.width < 160 ? 0 : 1;
        EXPECT_EQ(recorded[0].baseline, QPointF(6 + 5, 16 + s + c.numberSize)) << c.width;
        EXPECT_EQ(recorded[1].text, "c.png");
        EXPECT_EQ(recorded[1].baseline.y(), 16 + s - 5);
    }
}

TEST_F(CellPainting, AStaleIndexPaintsTheNumberWithoutAName)
{
    // The index belongs to a different model, so there is no record to read a name from; the
    // number comes from the row alone, 0 + 1.
    QStandardItemModel other(1, 1);
    RecordingPaintDevice device(QSize(200, 200));
    QPainter painter(&device);
    delegate.paint(&painter, option(QRect(0, 0, 160, 160), QStyle::State_Enabled), other.index(0, 0));
    painter.end();
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(device.texts[0].text, "1");
}
