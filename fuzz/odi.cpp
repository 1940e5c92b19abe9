// ODI archives from untrusted bytes, as a file (the format opens archives by path): the probe, a
// full load, the image information and a thumbnail. Whatever the bytes, each call ends without a
// crash, a hang or an allocation near what forged sizes claim. Pictures over 16 megapixels are
// skipped: they are valid work, only slow.

#include "document/MetaData.h"
#include "formats/odi/FileFormatODI.h"
#include "fuzz/TileSweep.h"
#include "pixels/PixelPlane.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// One in-memory file for the whole run, reached by its /proc path.
int memoryFile()
{
    static const int fd = memfd_create("odi", MFD_CLOEXEC);
    if (fd < 0)
        abort();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    using namespace Zenfa::Document::FileFormat;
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
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);

    FileFormatODI format;
    QFile probe(path);
    if (!format.Check(&probe))
        return 0;
    QFile forInfo(path);
    ImageInfo info;
    if (format.GetImageInfo(&forInfo, &info) && uint64_t(info.width) * info.height > (uint64_t(16) << 20))
        return 0;

    QFile forLoad(path);
    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    if (format.LoadPlane(&forLoad, plane, profile, metadata, nullptr, nullptr) &&
        (plane.width() <= 0 || plane.height() <= 0))
        abort();
    QFile forThumbnail(path);
    QImage thumbnail;
    if (format.LoadThumbnail(&forThumbnail, &thumbnail, 100, nullptr) &&
        (thumbnail.isNull() || thumbnail.width() > 100 || thumbnail.height() > 100))
        abort();
    return 0;
}
