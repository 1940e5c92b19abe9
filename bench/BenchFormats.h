#pragma once
// What the file format benchmarks share: the processor time of a piece of work over all threads
// of the process (what other work on a shared machine disturbs least, and what counts the worker
// threads of the plane services too), and our own full load and thumbnail of a file held in
// memory, timed so. A failed load aborts the run.

#include "formats/FileFormatBase.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace vfbench {

// The processor time of f over all threads of the process, in seconds.
template <class F> double seconds(F&& f)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    f();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// LoadPlane of the bytes by a Format.
template <class Format> double loadPlaneSeconds(const QByteArray& bytes)
{
    return seconds([&] {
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
    });
}

// LoadThumbnail of the bytes to side by a Format.
template <class Format> double loadThumbnailSeconds(const QByteArray& bytes, std::uint32_t side)
{
    return seconds([&] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        Format format;
        QImage image;
        if (!format.LoadThumbnail(&buffer, &image, side, nullptr))
            std::abort();
        benchmark::DoNotOptimize(image);
    });
}

} // namespace vfbench
