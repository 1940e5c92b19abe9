// Archive bytes into the texture archive reader: opening, reading the directory, looking entries
// up and decoding them must end without a crash, a hang or an allocation near what forged sizes
// claim, whatever the bytes.

#include "fuzz/TileSweep.h"
#include "pixels/PixelPlane.h"
#include "product/ZipLibrary.h"
#include "product/cListModel.h"

#include <QImage>
#include <QStandardItemModel>
#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// One in-memory file for the whole run, reached by its /proc path, so that the reader sees a
// real file without the fuzzer touching the disk.
int memoryFile()
{
    static const int fd = memfd_create("zip_library", MFD_CLOEXEC);
    if (fd < 0)
        abort();
    return fd;
}

// Decodes are the slow part; a few per input reach every road.
constexpr int maxDecodes = 6;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    const int fd = memoryFile();
    if (ftruncate(fd, 0) != 0)
        abort();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0)
            abort();
        done += size_t(n);
    }

    ZipLibrary library;
    if (!library.open(QStringLiteral("/proc/self/fd/%1").arg(fd)))
        return 0;
    if (!library.readDir())
        return 0;

    int decodes = 0;
    QStandardItemModel& folders = *library.folderModel;
    // Every folder item, depth first, through the same roads the picker takes.
    QList<QModelIndex> pending;
    for (int row = 0; row < folders.rowCount(); ++row)
        pending << folders.index(row, 0);
    while (!pending.isEmpty()) {
        const QModelIndex folder = pending.takeLast();
        for (int row = 0; row < folders.rowCount(folder); ++row)
            pending << folders.index(row, 0, folder);

        Zenfa::ZipViewer::cListModel& list = *library.listModel;
        if (!list.setFolder(folder))
            abort();
        for (int row = 0; row < list.rowCount(); ++row) {
            const QString name =
                list.data(list.index(row), Zenfa::ZipViewer::cListModel::NameRole).toString();
            if (library.findEntry(library.findEntryFolder(name), name).isValid() && decodes < maxDecodes) {
                ++decodes;
                (void)list.data(list.index(row), Qt::DecorationRole);
                Zenfa::DataStorage::PixelPlane plane;
                if (library.loadImage(name, plane) && (plane.width() <= 0 || plane.height() <= 0))
                    abort();
            }
        }
    }
    library.close();
    return 0;
}
