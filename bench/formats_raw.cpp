// The RAW format on a 24-megapixel DNG (6000 x 4000 uncompressed Bayer) with a 1600 x 1067 JPEG
// preview, written by tests/support/make_dng.py:
// - GetImageInfo against LibRaw called directly for the same work (open_buffer, unpack,
//   dcraw_process, dcraw_make_mem_image);
// - LoadThumbnail of 400 against LibRaw called directly for the same work (open_buffer, unpack,
//   dcraw_process, unpack_thumb), and against extraction alone (open_buffer, unpack_thumb), which
//   the format cannot match: it develops the whole image before it takes the thumbnail.
// Ratios "vs_*" are the other's time over ours: above 1 means ahead. Times are the processor time
// of the whole process, LibRaw's worker threads included.

#include "bench/BenchFormats.h"
#include "formats/FileFormatLibRaw.h"

#include <libraw/libraw.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

const QByteArray& largeDng()
{
    static const QByteArray bytes = [] {
        QTemporaryDir dir;
        const int rc = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                         {QStringLiteral(VF_BENCH_SOURCE_DIR "/tests/support/make_dng.py"),
                                          dir.path(), QStringLiteral("large-24mp.dng")});
        QFile file(dir.filePath(QStringLiteral("large-24mp.dng")));
        if (rc != 0 || !file.open(QIODevice::ReadOnly))
            std::abort();
        return file.readAll();
    }();
    return bytes;
}

// LibRaw directly: open, and then the steps given.
template <class Steps> double libRawSeconds(const QByteArray& bytes, Steps&& steps)
{
    return vfbench::seconds([&] {
        QByteArray copy = bytes;
        std::unique_ptr<LibRaw> raw(new LibRaw(0));
        if (raw->open_buffer(copy.data(), size_t(copy.size())) != LIBRAW_SUCCESS)
            std::abort();
        steps(*raw);
        raw->recycle();
    });
}

void developed(LibRaw& raw)
{
    if (raw.unpack() != LIBRAW_SUCCESS || raw.dcraw_process() != LIBRAW_SUCCESS)
        std::abort();
}

void BM_GetImageInfo(benchmark::State& state)
{
    const QByteArray& bytes = largeDng();
    double ours = 0, same = 0;
    for (auto _ : state) {
        const double a = vfbench::seconds([&] {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            Zenfa::Document::FileFormat::FileFormatLibRaw format;
            Zenfa::Document::FileFormat::ImageInfo info;
            if (!format.GetImageInfo(&buffer, &info) || info.width != 6000)
                std::abort();
        });
        const double b = libRawSeconds(bytes, [](LibRaw& raw) {
            developed(raw);
            int error = 0;
            libraw_processed_image_t* image = raw.dcraw_make_mem_image(&error);
            if (!image)
                std::abort();
            LibRaw::dcraw_clear_mem(image);
        });
        state.SetIterationTime(a);
        ours += a;
        same += b;
    }
    state.counters["vs_libraw_same_work"] = same / ours;
}

void BM_LoadThumbnail(benchmark::State& state)
{
    const QByteArray& bytes = largeDng();
    double ours = 0, same = 0, extraction = 0;
    for (auto _ : state) {
        const double a =
            vfbench::loadThumbnailSeconds<Zenfa::Document::FileFormat::FileFormatLibRaw>(bytes, 400);
        const double b = libRawSeconds(bytes, [](LibRaw& raw) {
            developed(raw);
            if (raw.unpack_thumb() != LIBRAW_SUCCESS)
                std::abort();
        });
        const double c = libRawSeconds(bytes, [](LibRaw& raw) {
            if (raw.unpack_thumb() != LIBRAW_SUCCESS)
                std::abort();
        });
        state.SetIterationTime(a);
        ours += a;
        same += b;
        extraction += c;
    }
    state.counters["vs_libraw_same_work"] = same / ours;
    state.counters["vs_libraw_extraction"] = extraction / ours;
}

BENCHMARK(BM_GetImageInfo)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThumbnail)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
