#pragma once
// What the file format benchmarks share: the processor time of a piece of work over all threads
// of the process (what other work on a shared machine disturbs least, and what counts the worker
// threads of the plane services too), and our own full load and thumbnail of a file held in
// memory, timed so. A failed load aborts the run.

#include "bench/BenchChecksum.h"
#include "formats/FileFormatBase.h"
#include "formats/FileSaveOptionsBase.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>
#ifdef VF_HAVE_MAGICKCORE
#include <magick/MagickCore.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace vfbench {

// Interleaved 8-bit RGB rows of gradients with noise and flat areas, so that every compression
// has runs and detail to work on.
inline std::vector<uint8_t> gradientNoiseRgb(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rows(size_t(width) * height * 3);
    std::mt19937 random(5);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t s = 0; s < 3; ++s) {
                const bool flat = (x / 500 + y / 400) % 3 == 0;
                rows[(size_t(y) * width + x) * 3 + s] =
                    flat ? uint8_t(40 * s) : uint8_t((x * (s + 1) / 8 + y / 16) + (random() & 7));
            }
    return rows;
}

// The processor time of all threads of the process and of the live child processes its threads
// started (the camera-file decoder, which the RAW format's roads run in), in seconds.
inline double processTreeSeconds()
{
    timespec self{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &self);
    double total = double(self.tv_sec) + double(self.tv_nsec) * 1e-9;
    auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const QString& thread :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QByteArray& child :
             read(QStringLiteral("/proc/self/task/%1/children").arg(thread)).split(' ')) {
            if (child.trimmed().isEmpty())
                continue;
            const QString tasks = QStringLiteral("/proc/%1/task").arg(QString::fromLatin1(child.trimmed()));
            for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                total += read(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"))
                             .split(' ')
                             .value(0)
                             .toDouble() *
                         1e-9;
        }
    return total;
}

// The processor time of f over all threads of the process and its live child processes, in
// seconds.
template <class F> double seconds(F&& f)
{
    const double start = processTreeSeconds();
    f();
    return processTreeSeconds() - start;
}

// LoadPlane of the bytes by a Format, the plane freed inside the timed part; with checksum, the
// decoded plane's checksum, taken after the timed part (call it on a run of its own).
template <class Format> double loadPlaneSeconds(const QByteArray& bytes, double* checksum = nullptr)
{
    Zenfa::DataStorage::PixelPlane kept;
    const double time = seconds([&] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        Format format;
        Zenfa::DataStorage::PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        if (!format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr))
            std::abort();
        benchmark::DoNotOptimize(plane);
        if (checksum)
            kept = std::move(plane);
    });
    if (checksum)
        *checksum = planeChecksum(kept);
    return time;
}

// LoadThumbnail of the bytes to side by a Format; with image, the thumbnail is kept there.
template <class Format>
double loadThumbnailSeconds(const QByteArray& bytes, std::uint32_t side, QImage* image = nullptr)
{
    return seconds([&] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        Format format;
        QImage own;
        QImage& target = image ? *image : own;
        if (!format.LoadThumbnail(&buffer, &target, side, nullptr))
            std::abort();
        benchmark::DoNotOptimize(target);
    });
}

// Save of the image by a Format into bytes, the record made for the image's colour model and
// element type and then set by configure, exported and prepared as a caller does; only Save is
// timed.
template <class Format, class Configure>
double saveSeconds(const Zenfa::DataStorage::PixelPlane& image, int colorModel, std::uint32_t available,
                   Configure&& configure, QByteArray& bytes)
{
    Format format;
    using Zenfa::Document::FileFormat::FileSaveOptionsPtr;
    FileSaveOptionsPtr options =
        format.CreateSaveOptions(colorModel, image.colorType(), image.size(), available, 0, QString());
    if (!options)
        std::abort();
    configure(*options);
    format.ExportImage(options, image, {}, {});
    format.PrepareSaveImage(options);
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    return seconds([&] {
        if (!format.Save(options, nullptr))
            std::abort();
    });
}

#ifdef VF_HAVE_MAGICKCORE
// MagickCore's decode of the same bytes, its format named ("BMP", "PSD"), timed the same way. The
// program starts and ends MagickCore itself (and holds it to one thread).
inline double magickDecodeSeconds(const QByteArray& bytes, const char* format)
{
    return seconds([&] {
        ::ImageInfo* info = AcquireImageInfo();
        std::strncpy(info->magick, format, sizeof info->magick - 1);
        ExceptionInfo* exception = AcquireExceptionInfo();
        Image* image = BlobToImage(info, bytes.constData(), size_t(bytes.size()), exception);
        if (!image)
            std::abort();
        benchmark::DoNotOptimize(image);
        DestroyImageList(image);
        DestroyExceptionInfo(exception);
        DestroyImageInfo(info);
    });
}
#endif

} // namespace vfbench
