// The texture picker panel, offscreen, beside what a toolkit user would write in the same run: a
// QListView over a QStandardItemModel.
//
// - Archive: the built archive, from openLibrary until the first complete paint of its largest
//   folder's visible cells, in panels of 235 x 452 and 1200 x 900. The peer opens the same archive
//   with minizip, decodes every entry of that folder to a 112-pixel thumbnail with QImageReader
//   (scaled on decode), fills the model and paints a list view of the panel's list size.
// - Folder: a folder of 10,000 small PNG, JPEG and BMP files, from choosing it until every row is
//   listed and sorted ("listed_ms") and until the first paint in which every visible cell has its
//   thumbnail (the iteration time). The peer lists the files on the main thread, sorts the names
//   with a numeric QCollator, fills the model, then reads the visible cells' thumbnails with
//   QImageReader at the panel's cell size. "peak_MiB": the peak of the live heap over the
//   iteration, above what was live when it began; "cells": the visible cells.
//
// Ours paints the whole panel (tree, combo and buttons too); the peer only its list.

#include "bench/BenchApplication.h"
#include "product/TFolderIconDelegate.h"
#include "product/TFolderIconModel.h"
#include "product/TFolderScanFileThread.h"
#include "product/ZipViewUi.h"
#include "product/ZipViewUiClass.h"
#include "product/cListModel.h"

#include <QBuffer>
#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QListView>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <unzip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>

using Zenfa::GUI::ZipViewUi;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFolderFiles = 10000;
constexpr int kPeerThumbnail = 112;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Peak heap over a stretch of the run, above what was live when it began: every allocation of the
// process (the toolkit's, the workers' and operator new's alike) goes through glibc's malloc, which
// the wrappers at the end of this file count. The resident set would not do: pages freed by an
// earlier iteration stay resident and are reused without a rise.
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

class PeakMemory {
public:
    PeakMemory() : startBytes(liveBytes.load()) { peakBytes.store(startBytes); }
    double riseMiB() const { return double(peakBytes.load() - startBytes) / (1024.0 * 1024.0); }

private:
    long long startBytes;
};

void settle()
{
    QCoreApplication::processEvents();
}

// Spins the event loop until done() or a minute has passed; whether done() came true.
template <class Done> bool spinUntil(Done done)
{
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    return true;
}

// A stock icon list laid out as the panel lays out its own.
void stockIconList(QListView& view, int side, const QSize& size)
{
    view.setViewMode(QListView::IconMode);
    view.setMovement(QListView::Static);
    view.setResizeMode(QListView::Adjust);
    view.setWrapping(true);
    view.setUniformItemSizes(true);
    view.setIconSize(QSize(side, side));
    view.resize(size);
    view.show();
    settle();
}

// The two panel sizes; each iteration times itself.
void panelSizes(benchmark::internal::Benchmark* b)
{
    b->Args({235, 452})->Args({1200, 900})->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The paint that ends an iteration, and the iteration's time.
void paintAndStop(benchmark::State& state, QWidget& widget, Clock::time_point start)
{
    QPixmap shot = widget.grab();
    benchmark::DoNotOptimize(shot);
    state.SetIterationTime(seconds(start, Clock::now()));
}

// ---- the built archive ----

QString archivePath()
{
    return QStringLiteral(VF_TEXTURE_LIBRARY_PATH);
}

// The folder of the archive with the most entries of its own (its full name) and their count.
struct LargestFolder {
    QString path;
    int entries = 0;
};

void findLargest(ZipLibrary& library, const QModelIndex& parent, LargestFolder& best)
{
    QStandardItemModel& folders = *library.folderModel;
    for (int row = 0; row < folders.rowCount(parent); ++row) {
        const QModelIndex folder = folders.index(row, 0, parent);
        if (library.listModel->setFolder(folder) && library.listModel->rowCount() > best.entries) {
            best.entries = library.listModel->rowCount();
            best.path = folder.data(ZipLibrary::NameRole).toString();
        }
        findLargest(library, folder, best);
    }
}

const LargestFolder& largestFolder()
{
    static const LargestFolder best = [] {
        LargestFolder found;
        ZipLibrary library;
        if (library.open(archivePath()) && library.readDir())
            findLargest(library, QModelIndex(), found);
        return found;
    }();
    return best;
}

// The application and the archive's largest folder; none, with the benchmark's error, without it.
const LargestFolder* archiveFolder(benchmark::State& state)
{
    vfbench::programApplication();
    if (largestFolder().entries > 0)
        return &largestFolder();
    state.SkipWithError("the built archive is missing or empty");
    return nullptr;
}

void BM_ArchiveOurs(benchmark::State& state)
{
    const LargestFolder* found = archiveFolder(state);
    if (!found)
        return;
    const LargestFolder& folder = *found;
    for (auto _ : state) {
        ZipViewUi panel;
        panel.resize(int(state.range(0)), int(state.range(1)));
        // Painted only by the grab, so that the grab is the first paint.
        panel.setAttribute(Qt::WA_DontShowOnScreen);
        panel.show();
        settle();
        const auto start = Clock::now();
        if (!panel.openLibrary(archivePath())) {
            state.SkipWithError("openLibrary failed");
            break;
        }
        panel.my_libTree_activated(panel.library.findFolder(folder.path));
        settle();
        paintAndStop(state, panel, start);
        if (panel.library.listModel->rowCount() != folder.entries) {
            state.SkipWithError("the panel lists another folder");
            break;
        }
    }
    state.counters["entries"] = folder.entries;
}
BENCHMARK(BM_ArchiveOurs)->Apply(panelSizes)->Iterations(10);

QImage scaledThumbnail(QImageReader& reader, int side)
{
    QSize size = reader.size();
    if (size.isValid()) {
        size.scale(side, side, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
    }
    return reader.read();
}

// The panel's list at the given panel size, for a peer view of the same size and cells.
struct PanelList {
    QSize size;
    // The side of a user-folder cell.
    int cell = 0;
};

PanelList panelList(int width, int height, bool userFolder)
{
    ZipViewUi panel;
    panel.resize(width, height);
    if (userFolder) {
        panel.form()->comboLibrary->setCurrentIndex(1);
        panel.my_comboLibrary_activated(1);
    } else {
        panel.openLibrary(archivePath());
    }
    panel.show();
    settle();
    return {panel.form()->libList->size(), panel.userFolderDelegate()->getItemSize().width()};
}

void BM_ArchivePeer(benchmark::State& state)
{
    const LargestFolder* found = archiveFolder(state);
    if (!found)
        return;
    const LargestFolder& folder = *found;
    const QSize viewSize = panelList(int(state.range(0)), int(state.range(1)), false).size;
    const QByteArray prefix = (folder.path + QLatin1Char('/')).toUtf8();
    const QByteArray zipName = QFile::encodeName(archivePath());
    for (auto _ : state) {
        QListView view;
        view.setAttribute(Qt::WA_DontShowOnScreen);
        stockIconList(view, kPeerThumbnail, viewSize);
        const auto start = Clock::now();
        QStandardItemModel model;
        unzFile zip = unzOpen64(zipName.constData());
        if (!zip) {
            state.SkipWithError("minizip cannot open the archive");
            break;
        }
        QList<QStandardItem*> items;
        for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                continue;
            const QByteArray entry(name);
            if (!entry.startsWith(prefix) || entry.indexOf('/', prefix.size()) >= 0 || entry.endsWith('/'))
                continue;
            QByteArray bytes(int(info.uncompressed_size), Qt::Uninitialized);
            if (unzOpenCurrentFile(zip) != UNZ_OK)
                continue;
            const int read = unzReadCurrentFile(zip, bytes.data(), unsigned(bytes.size()));
            unzCloseCurrentFile(zip);
            if (read != bytes.size())
                continue;
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            auto* item = new QStandardItem(QString::fromUtf8(entry.mid(prefix.size())));
            item->setData(scaledThumbnail(reader, kPeerThumbnail), Qt::DecorationRole);
            items.append(item);
        }
        unzClose(zip);
        const int count = items.size();
        model.invisibleRootItem()->appendRows(items);
        view.setModel(&model);
        settle();
        paintAndStop(state, view, start);
        if (count != folder.entries) {
            state.SkipWithError("minizip lists another folder");
            break;
        }
    }
    state.counters["entries"] = folder.entries;
}
BENCHMARK(BM_ArchivePeer)->Apply(panelSizes)->Iterations(10);

// ---- a user folder of 10,000 files ----

// Small pictures of three formats, numbered so that a plain text order differs from the natural
// one, written once for the whole run.
const QTemporaryDir& userFolder()
{
    static const QTemporaryDir* dir = [] {
        auto* made = new QTemporaryDir;
        const char* formats[] = {"png", "jpg", "bmp"};
        for (int i = 0; i < kFolderFiles; ++i) {
            QImage picture(48 + i % 17, 40 + i % 13, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, qRgb((x * 5 + i) & 255, (y * 7) & 255, (x ^ y ^ i) & 255));
            const char* format = formats[i % 3];
            picture.save(
                made->filePath(QStringLiteral("Texture %1.%2").arg(i + 1).arg(QLatin1String(format))),
                format);
        }
        return made;
    }();
    return *dir;
}

// Rows of the view whose cells show in its viewport (the view is scrolled to the top); how many.
// None while the view has not laid its items out.
template <class Visit> int visibleRows(QListView& view, int rows, Visit visit)
{
    const QRect shown = view.viewport()->rect();
    int visited = 0;
    for (int row = 0; row < rows; ++row) {
        const QRect cell = view.visualRect(view.model()->index(row, 0));
        if (!cell.isValid() || cell.top() > shown.bottom())
            break;
        if (cell.intersects(shown)) {
            visit(row);
            ++visited;
        }
    }
    return visited;
}

void BM_FolderOurs(benchmark::State& state)
{
    vfbench::programApplication();
    const QString path = userFolder().path();
    ZipViewUi::setFolderDialog([&](QWidget*, const QString&, const QString&) { return path; });
    double listed = 0, peak = 0;
    int cells = 0;
    for (auto _ : state) {
        ZipViewUi panel;
        panel.resize(int(state.range(0)), int(state.range(1)));
        panel.form()->comboLibrary->setCurrentIndex(1);
        panel.my_comboLibrary_activated(1);
        panel.show();
        settle();
        Zenfa::TFolderIconModel& model = *panel.userFolderModel();
        QListView& view = *panel.form()->libList;

        PeakMemory memory;
        const auto start = Clock::now();
        panel.my_btnFolder_clicked();
        if (!spinUntil(
                [&] { return model.rowCount() == kFolderFiles && !model.scanThread()->isRunning(); })) {
            state.SkipWithError("the scan did not list every file");
            break;
        }
        const auto listedAt = Clock::now();
        // The panel's own paints ask for the visible thumbnails.
        const bool painted = spinUntil([&] {
            bool complete = true;
            const int shown = cells = visibleRows(view, model.rowCount(), [&](int row) {
                complete =
                    complete && model.data(model.index(row), Zenfa::TFolderIconModel::StateRole).toInt() == 2;
            });
            return shown > 0 && complete;
        });
        if (!painted) {
            state.SkipWithError("the visible thumbnails did not arrive");
            break;
        }
        paintAndStop(state, panel, start);
        listed += seconds(start, listedAt) * 1e3;
        peak += memory.riseMiB();
    }
    ZipViewUi::setFolderDialog({});
    state.counters["listed_ms"] = benchmark::Counter(listed, benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = benchmark::Counter(peak, benchmark::Counter::kAvgIterations);
    state.counters["cells"] = cells;
}
BENCHMARK(BM_FolderOurs)->Apply(panelSizes)->Iterations(3);

void BM_FolderPeer(benchmark::State& state)
{
    vfbench::programApplication();
    const QString path = userFolder().path();
    const PanelList list = panelList(int(state.range(0)), int(state.range(1)), true);
    const QSize viewSize = list.size;
    const int side = list.cell;
    double listed = 0, peak = 0;
    int cells = 0;
    for (auto _ : state) {
        QListView view;
        // The panel's cells: names inside them, as many on screen.
        view.setGridSize(QSize(side, side));
        stockIconList(view, side, viewSize);

        PeakMemory memory;
        const auto start = Clock::now();
        QStandardItemModel model;
        QStringList names =
            QDir(path).entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.bmp")},
                                 QDir::Files, QDir::Unsorted);
        QCollator collator;
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(names.begin(), names.end(),
                  [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        QList<QStandardItem*> items;
        items.reserve(names.size());
        for (const QString& name : names)
            items.append(new QStandardItem(name));
        model.invisibleRootItem()->appendRows(items);
        view.setModel(&model);
        const auto listedAt = Clock::now();
        view.doItemsLayout();
        cells = visibleRows(view, model.rowCount(), [&](int row) {
            QImageReader reader(QDir(path).filePath(names[row]));
            model.item(row)->setData(scaledThumbnail(reader, side), Qt::DecorationRole);
        });
        paintAndStop(state, view, start);
        listed += seconds(start, listedAt) * 1e3;
        peak += memory.riseMiB();
        if (model.rowCount() != kFolderFiles) {
            state.SkipWithError("the peer lists another number of files");
            break;
        }
    }
    state.counters["listed_ms"] = benchmark::Counter(listed, benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = benchmark::Counter(peak, benchmark::Counter::kAvgIterations);
    state.counters["cells"] = cells;
}
BENCHMARK(BM_FolderPeer)->Apply(panelSizes)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// The counting wrappers: glibc's own entry points underneath, the chunk's usable size counted.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
size_t malloc_usable_size(void*);

static void* counted(void* p)
{
    if (p) {
        const auto size = (long long)malloc_usable_size(p);
        const long long now = liveBytes.fetch_add(size) + size;
        long long peak = peakBytes.load(std::memory_order_relaxed);
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    return p;
}

void* malloc(size_t n)
{
    return counted(__libc_malloc(n));
}
void* calloc(size_t count, size_t n)
{
    return counted(__libc_calloc(count, n));
}
void* realloc(void* p, size_t n)
{
    const auto before = p ? (long long)malloc_usable_size(p) : 0;
    void* moved = __libc_realloc(p, n);
    // A failed growth leaves the block as it was; a size of 0 frees it.
    if (!moved && n)
        return nullptr;
    liveBytes.fetch_sub(before);
    return counted(moved);
}
void free(void* p)
{
    if (p)
        liveBytes.fetch_sub((long long)malloc_usable_size(p));
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n)
{
    return counted(__libc_memalign(alignment, n));
}
void* aligned_alloc(size_t alignment, size_t n)
{
    return counted(__libc_memalign(alignment, n));
}
int posix_memalign(void** out, size_t alignment, size_t n)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = counted(__libc_memalign(alignment, n));
    if (!p && n)
        return ENOMEM;
    *out = p;
    return 0;
}
}
