// ODI saves and loads of a 24-megapixel RGBA image against the PNG format's own Save and
// LoadPlane of the same image in the same run: the archive adds one CRC pass and one copy of a
// stored entry, so both should stay within 1.1 times the PNG format.

#include "bench/BenchMain.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/odi/FileFormatODI.h"
#include "formats/png/FileFormatPNG.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "BenchFormats.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times writing and reading one generated RGBA picture through two format classes, using shared
// templates so that both sides do the same work around the codec. plane() supplies the picture,
// saveTo() writes it into a temporary folder, and save() and loadPlane() time the write and the
// matching read. A failed open, save or load aborts the program, so a broken codec cannot report a
// fast time.
constexpr int kWidth = 6000, kHeight = 4000;

const Zenfa::DataStorage::PixelPlane& plane()
{
    // Built on the first call and kept for the whole run, so both formats get the same pixels.
    static const Zenfa::DataStorage::PixelPlane made = [] {
        const std::vector<uint8_t> rgb = vfbench::gradientNoiseRgb(kWidth, kHeight);
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p) {
            for (size_t k = 0; k < 3; ++k)
                rgba[p * 4 + k] = rgb[p * 3 + k];
            // Alpha cycles from 255 down to 249: pixel 6 gets 249 and pixel 7 is back at 255, so
            // the alpha channel is not constant.
            rgba[p * 4 + 3] = uint8_t(255 - (p % 7));
        }
        Zenfa::DataStorage::PixelPlane p(0x201C, -1, Zenfa::ISize(kWidth, kHeight), nullptr);
        Zenfa::DataStorage::tSetData<Zenfa::DataStorage::PixelPlane>(
            p, Zenfa::IRect(0, 0, kWidth, kHeight), rgba.data(), unsigned(kWidth * 4),
            Zenfa::DataStorage::PixelFormat(0x201C, -1));
        return p;
    }();
    return made;
}

QTemporaryDir& folder()
{
    // The folder lives until the program exits, when its destructor removes it with the files
    // inside.
    static QTemporaryDir dir;
    return dir;
}

template <class Format> QString saveTo(const char* name)
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    Format format;
    auto options = format.CreateSaveOptions(2, -1, plane().size(), 0x04, 0, QString());
    options->plane = plane();
    options->usedFeatures |= 0x04;
    // The destructor closes and flushes the file on return, so the path can be read straight
    // afterwards.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    options->device = &file;
    if (!format.Save(options, nullptr))
        std::abort();
    return path;
}

template <class Format> void save(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(vfbench::seconds([] { saveTo<Format>("save.bin"); }));
}

template <class Format> void loadPlane(benchmark::State& state)
{
    // Written once before the loop, outside the timing. Both formats use this name, so each run
    // replaces the file with its own.
    const QString path = saveTo<Format>("load.bin");
    for (auto _ : state) {
        // Format, plane and file are made and destroyed inside the timed part.
        state.SetIterationTime(vfbench::seconds([&] {
            QFile file(path);
            Format format;
            Zenfa::DataStorage::PixelPlane result;
            Zenfa::CMM::cProfile::ptr_t profile;
            Zenfa::Document::MetaData::ptr_t metadata;
            if (!format.LoadPlane(&file, result, profile, metadata, nullptr, nullptr))
                std::abort();
            benchmark::DoNotOptimize(result);
        }));
    }
}

} // namespace

using Zenfa::Document::FileFormat::FileFormatODI;
using Zenfa::Document::FileFormat::FileFormatPNG;
// The bodies report their own times through SetIterationTime, which needs UseManualTime.
BENCHMARK(save<FileFormatODI>)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(save<FileFormatPNG>)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(loadPlane<FileFormatODI>)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(loadPlane<FileFormatPNG>)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
