// A texture file named by path, as a run without the window loads one given as "osfile://": the
// format registry's trial of every format, the conversion into a plane and the flattening of transparency.
// Whatever the bytes, loading ends without a crash, a hang or an allocation near what a forged
// header claims.

#include "formats/FileFormatManager.h"
#include "fuzz/TileSweep.h"
#include "pixels/ColorExchange.h"
#include "pixels/PixelPlane.h"
#include "workimages/DataUtils.h"

#include <QColor>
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
    static const int fd = memfd_create("texture_file", MFD_CLOEXEC);
    if (fd < 0)
        abort();
    return fd;
}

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
    Zenfa::Document::FileFormat::FileFormatManager manager(nullptr);
    manager.SetOption(true);
    Zenfa::DataStorage::PixelPlane plane;
    if (!manager.LoadImage(QStringLiteral("/proc/self/fd/%1").arg(fd), &plane))
        return 0;
    if (plane.width() <= 0 || plane.height() <= 0)
        abort();
    if (Zenfa::hasTransparency(plane))
        Zenfa::flattenOntoColor(plane, Zenfa::DataStorage::ColorExchange(QColor(Qt::white)));
    return 0;
}
