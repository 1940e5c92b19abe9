// The RAW format on 24-megapixel DNGs (6000 x 4000 Bayer) with a 1600 x 1067 JPEG preview, one
// uncompressed, one in lossless-JPEG tiles as cameras write them, both by tests/support/make_dng.py:
// - GetImageInfo against LibRaw called directly for opening and unpacking (open_buffer, unpack)
//   and for developing the image to learn its size (open_buffer, unpack, dcraw_process,
//   dcraw_make_mem_image);
// - LoadThumbnail of 400 against LibRaw called directly for opening, unpacking and extracting
//   (open_buffer, unpack, unpack_thumb), for extraction alone (open_buffer, unpack_thumb) and for
//   developing first (open_buffer, unpack, dcraw_process, unpack_thumb). The format does the
//   first of each (after its own probe, which opens the file once more), not the development.
// - LoadPlane, the program's own development, of 24-megapixel Bayer and X-Trans mosaics (no
//   preview), against LibRaw's sample program on the same files in the same run:
//   `dcraw_emu -mem -6 -T -q 0` (bilinear) and `-q 3` (AHD), which write a 16-bit TIFF as the
//   development ends in 16 bits. Processor time and wall time both: the development runs on one
//   thread and holds float planes between its steps, while LibRaw may use several threads, which
//   the wall-time column shows. The split of our wall time over the load's stages comes from the
//   progress record (the stage whose share holds the value at each step gets the time since the
//   step before); dcraw_emu's own -timing lines are kept in the label.
// Ratios "vs_*" are the other's time over ours: above 1 means ahead. Times are the processor time
// of the whole process, LibRaw's worker threads included, and of the camera-file decoder the format
// runs LibRaw in (of the child, for dcraw_emu).

#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "document/MetaData.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "frame/ProgressData.h"
#include "pixels/PixelPlane.h"

#include <libraw/libraw.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The large fixtures, written once into a folder that lives as long as the process.
QString largeFile(const char* name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!QFile::exists(path)) {
        const int rc = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                         {QStringLiteral(VF_BENCH_SOURCE_DIR "/tests/support/make_dng.py"),
                                          dir.path(), QString::fromLatin1(name)});
        if (rc != 0 || !QFile::exists(path))
            std::abort();
    }
    return path;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// The 24-megapixel file with a JPEG preview: 0 uncompressed, 1 in lossless-JPEG tiles.
const QByteArray& largeDng(int64_t coding)
{
    static const QByteArray stored = fileBytes(largeFile("large-24mp.dng"));
    static const QByteArray lossless = fileBytes(largeFile("large-lossless-24mp.dng"));
    return coding == 0 ? stored : lossless;
}

const char* codingLabel(int64_t coding)
{
    return coding == 0 ? "uncompressed" : "lossless JPEG tiles";
}

double wallSeconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The load's stages in their order, with their weights.
const std::array<std::pair<const char*, double>, 8> kStages = {{{"unpack", 5.0},
                                                                {"ReadImage", 4.5},
                                                                {"Linearize", 2.7},
                                                                {"RawDeMosaic", 17.2},
                                                                {"ScaleRaw", 18.8},
                                                                {"SetToneCurve", 5.0},
                                                                {"FromProPhoto", 1.9},
                                                                {"SetGamma", 5.0}}};

// Wall time between steps, charged to the stage whose share holds the progress value. The steps
// arrive from the decoder process in batches a few milliseconds apart; the clock is the wall's,
// as reading the processor time of the decoder at every step would cost more than the step.
class StageClock : public Zenfa::DataStorage::ProgressData {
public:
    StageClock() { m_last = now(); }
    void step() override
    {
        Zenfa::DataStorage::ProgressData::step();
        charge();
    }
    void step(int n) override
    {
        Zenfa::DataStorage::ProgressData::step(n);
        charge();
    }
    std::array<double, 8> spent{};

private:
    static double now() { return cpu(); }
    static double cpu()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    void charge()
    {
        const double v = progress.load();
        double start = 0.0;
        size_t stage = kStages.size() - 1;
        for (size_t i = 0; i < kStages.size(); ++i) {
            start += kStages[i].second / 60.1;
            if (v < start) {
                stage = i;
                break;
            }
        }
        const double t = cpu();
        spent[stage] += t - m_last;
        m_last = t;
    }
    double m_last;
};

// Processor seconds (of the child and its threads) and wall seconds of one dcraw_emu run; its
// -timing lines in `timing`.
std::pair<double, double> dcrawEmu(const QString& path, const char* quality, QString& timing)
{
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const auto start = std::chrono::steady_clock::now();
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("dcraw_emu"),
                {QStringLiteral("-timing"), QStringLiteral("-mem"), QStringLiteral("-6"),
                 QStringLiteral("-T"), QStringLiteral("-q"), QString::fromLatin1(quality), path});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        std::abort();
    const double wall = wallSeconds(start);
    getrusage(RUSAGE_CHILDREN, &after);
    auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    timing = QString::fromLocal8Bit(child.readAll()).simplified();
    return {sec(after.ru_utime) - sec(before.ru_utime) + sec(after.ru_stime) - sec(before.ru_stime), wall};
}

// LoadPlane of a 24-megapixel mosaic: 0 Bayer, 1 X-Trans.
void BM_LoadPlane(benchmark::State& state)
{
    const char* name = state.range(0) == 0 ? "large-bayer-24mp.dng" : "large-xtrans-24mp.dng";
    const QString path = largeFile(name);
    const QByteArray bytes = fileBytes(path);
    double ours = 0, oursWall = 0, q0 = 0, q0Wall = 0, q3 = 0, q3Wall = 0;
    std::array<double, 8> stages{};
    QString timing;
    for (auto _ : state) {
        StageClock clock;
        const auto start = std::chrono::steady_clock::now();
        const double a = vfbench::seconds([&] {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            Zenfa::Document::FileFormat::FileFormatLibRaw format;
            Zenfa::DataStorage::PixelPlane plane;
            Zenfa::CMM::cProfile::ptr_t profile;
            Zenfa::Document::MetaData::ptr_t metadata;
            if (!format.LoadPlane(&buffer, plane, profile, metadata, nullptr, &clock) ||
                plane.width() != 6000)
                std::abort();
        });
        oursWall += wallSeconds(start);
        for (size_t i = 0; i < stages.size(); ++i)
            stages[i] += clock.spent[i];
        QString t0, t3;
        const auto [c0, w0] = dcrawEmu(path, "0", t0);
        const auto [c3, w3] = dcrawEmu(path, "3", t3);
        timing = QStringLiteral("-q 0: ") + t0 + QStringLiteral(" | -q 3: ") + t3;
        state.SetIterationTime(a);
        ours += a;
        q0 += c0;
        q0Wall += w0;
        q3 += c3;
        q3Wall += w3;
    }
    const double n = double(state.iterations());
    state.counters["wall_s"] = oursWall / n;
    state.counters["vs_q0_cpu"] = q0 / ours;
    state.counters["vs_q3_cpu"] = q3 / ours;
    state.counters["vs_q0_wall"] = q0Wall / oursWall;
    state.counters["vs_q3_wall"] = q3Wall / oursWall;
    for (size_t i = 0; i < stages.size(); ++i)
        state.counters[std::string("stage_") + kStages[i].first] = stages[i] / oursWall;
    state.SetLabel(timing.left(400).toStdString());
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

void unpacked(LibRaw& raw)
{
    if (raw.unpack() != LIBRAW_SUCCESS)
        std::abort();
}

void developed(LibRaw& raw)
{
    if (raw.unpack() != LIBRAW_SUCCESS || raw.dcraw_process() != LIBRAW_SUCCESS)
        std::abort();
}

void BM_GetImageInfo(benchmark::State& state)
{
    const QByteArray& bytes = largeDng(state.range(0));
    double ours = 0, oursWall = 0, same = 0, developing = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double a = vfbench::seconds([&] {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            Zenfa::Document::FileFormat::FileFormatLibRaw format;
            Zenfa::Document::FileFormat::ImageInfo info;
            if (!format.GetImageInfo(&buffer, &info) || info.width != 6000)
                std::abort();
        });
        oursWall += wallSeconds(start);
        const double b = libRawSeconds(bytes, unpacked);
        const double c = libRawSeconds(bytes, [](LibRaw& raw) {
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
        developing += c;
    }
    state.counters["wall_s"] = oursWall / double(state.iterations());
    state.counters["vs_libraw_unpacking"] = same / ours;
    state.counters["vs_libraw_developing"] = developing / ours;
    state.SetLabel(codingLabel(state.range(0)));
}

void BM_LoadThumbnail(benchmark::State& state)
{
    const QByteArray& bytes = largeDng(state.range(0));
    double ours = 0, oursWall = 0, same = 0, extraction = 0, developing = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double a =
            vfbench::loadThumbnailSeconds<Zenfa::Document::FileFormat::FileFormatLibRaw>(bytes, 400);
        oursWall += wallSeconds(start);
        const double b = libRawSeconds(bytes, [](LibRaw& raw) {
            unpacked(raw);
            if (raw.unpack_thumb() != LIBRAW_SUCCESS)
                std::abort();
        });
        const double c = libRawSeconds(bytes, [](LibRaw& raw) {
            if (raw.unpack_thumb() != LIBRAW_SUCCESS)
                std::abort();
        });
        const double d = libRawSeconds(bytes, [](LibRaw& raw) {
            developed(raw);
            if (raw.unpack_thumb() != LIBRAW_SUCCESS)
                std::abort();
        });
        state.SetIterationTime(a);
        ours += a;
        same += b;
        extraction += c;
        developing += d;
    }
    state.counters["wall_s"] = oursWall / double(state.iterations());
    state.counters["vs_libraw_same_work"] = same / ours;
    state.counters["vs_libraw_extraction"] = extraction / ours;
    state.counters["vs_libraw_developing"] = developing / ours;
    state.SetLabel(codingLabel(state.range(0)));
}

BENCHMARK(BM_GetImageInfo)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThumbnail)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlane)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
