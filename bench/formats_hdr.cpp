// Radiance pictures of 24 megapixels, run-length coded: our LoadPlane (decode, tone correction,
// orientation), the decode alone (rows straight into the plane's tiles, no correction) and Save,
// against OpenImageIO reading and writing the same file as floats, in the same run. The decode
// and the save are the same run-length work as the peer's; the correction is work the peer does
// not do, so the whole load's ratio is only stated.

#include "bench/BenchMain.h"
#include "formats/DataTree.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/hdr/FileFormatHDR.h"
#include "formats/hdr/HdrFileStruct.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "BenchFormats.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#ifdef VF_HAVE_OIIO
#include <OpenImageIO/imageio.h>
#endif

#include <vector>

namespace {

// Makes one picture once and hands it down a chain of functions that keep their result in a
// static: floats() fills plane(), saved() codes that plane, file() holds the coded bytes and
// filePath() puts them on disk for OpenImageIO. The benchmarks draw on this chain, so both sides
// work on the same pixels. They report their own times through SetIterationTime, and main deletes
// the temporary file after they have run.
constexpr int kWidth = 6000, kHeight = 4000;

const std::vector<float>& floats()
{
    static const std::vector<float> values = [] {
        const std::vector<uint8_t> rgb = vfbench::gradientNoiseRgb(kWidth, kHeight);
        std::vector<float> v(rgb.size());
        // Dividing by 32 is exact in a float and spreads the bytes over 0 to 7.96875 (255 / 32),
        // so the picture has values well above 1.
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = float(rgb[i]) / 32.0f;
        return v;
    }();
    return values;
}

const Zenfa::DataStorage::PixelPlane& plane()
{
    static const Zenfa::DataStorage::PixelPlane made = [] {
        Zenfa::DataStorage::PixelPlane p(0x1C, -3, Zenfa::ISize(kWidth, kHeight), nullptr);
        // The row stride is in bytes: three floats of 4 bytes make 12 per pixel, 72000 per row.
        // The format passed here has to describe the float data, and it is the same pair the plane
        // was made with.
        Zenfa::DataStorage::tSetData<Zenfa::DataStorage::PixelPlane>(
            p, Zenfa::IRect(0, 0, kWidth, kHeight), floats().data(), unsigned(kWidth * 12),
            Zenfa::DataStorage::PixelFormat(0x1C, -3));
        return p;
    }();
    return made;
}

QByteArray saved(const Zenfa::DataStorage::PixelPlane& source)
{
    Zenfa::Document::FileFormat::FileFormatHDR format;
    auto options = format.CreateSaveOptions(2, -3, source.size(), 0, 0, QString());
    options->plane = source;
    QByteArray out;
    // The buffer writes straight into out, so the bytes are there as soon as Save returns, with no
    // flush needed.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    // A failed save ends the run, so no time is ever given for a partial file.
    if (!format.Save(options, nullptr))
        std::abort();
    return out;
}

const QByteArray& file()
{
    static const QByteArray bytes = saved(plane());
    return bytes;
}

const std::string& filePath()
{
    static const std::string path = [] {
        // The process id in the name keeps two runs at the same time from writing to one file.
        const QString name =
            QDir::temp().filePath(QStringLiteral("vf-bench-%1.hdr").arg(QCoreApplication::applicationPid()));
        QFile out(name);
        // A short write counts as a failure too. The file is closed when the lambda ends, so its
        // data is flushed before a caller gets the path.
        if (!out.open(QIODevice::WriteOnly) || out.write(file()) != file().size())
            std::abort();
        return name.toStdString();
    }();
    return path;
}

void loadPlane(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(vfbench::loadPlaneSeconds<Zenfa::Document::FileFormat::FileFormatHDR>(file()));
}

void decodeOnly(benchmark::State& state)
{
    for (auto _ : state) {
        // The stream, the header work and the release of the plane all fall inside the measured
        // call, since its locals die with the lambda.
        state.SetIterationTime(vfbench::seconds([] {
            QBuffer buffer;
            // QByteArray shares its data, so this does not copy the file.
            buffer.setData(file());
            buffer.open(QIODevice::ReadOnly);
            Zenfa::Document::FileFormat::HdrFileStruct hdr(&buffer);
            Zenfa::Document::FileFormat::ContainerNode tree;
            hdr.ReadHeader(tree);
            if (!hdr.ReadResolution())
                std::abort();
            hdr.SelectCodec();
            // Has to be set before ReadImage; it is what separates this benchmark from loadPlane.
            hdr.correctTones = false;
            Zenfa::DataStorage::PixelPlane result;
            hdr.ReadImage(result, 1, nullptr);
            benchmark::DoNotOptimize(result);
        }));
    }
}

void save(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(vfbench::seconds([] { benchmark::DoNotOptimize(saved(plane())); }));
}

#ifdef VF_HAVE_OIIO
void oiioRead(benchmark::State& state)
{
    // Allocated once outside the loop, 72 million floats, so the peer's time does not include
    // making its output buffer.
    std::vector<float> pixels(size_t(kWidth) * kHeight * 3);
    const std::string& path = filePath();
    for (auto _ : state) {
        state.SetIterationTime(vfbench::seconds([&] {
            auto in = OIIO::ImageInput::open(path);
            // Subimage 0, mip level 0 and channels 0 up to but not including 3.
            if (!in || !in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, pixels.data()))
                std::abort();
            in->close();
        }));
    }
}

void oiioWrite(benchmark::State& state)
{
    // OpenImageIO picks the writer by the file's extension, so the name must still end in .hdr.
    const std::string path = filePath() + "-oiio.hdr";
    for (auto _ : state) {
        state.SetIterationTime(vfbench::seconds([&] {
            auto out = OIIO::ImageOutput::create(path);
            OIIO::ImageSpec spec(kWidth, kHeight, 3, OIIO::TypeDesc::FLOAT);
            if (!out || !out->open(path, spec) || !out->write_image(OIIO::TypeDesc::FLOAT, floats().data()))
                std::abort();
            // Closing inside the measured call makes finishing the file part of the write's cost.
            out->close();
        }));
    }
    // Each pass overwrites the same file, so one removal after the loop is enough.
    QFile::remove(QString::fromStdString(path));
}
BENCHMARK(oiioRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(oiioWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

} // namespace

// Manual time makes the library use the seconds given to SetIterationTime, and the fixed count
// stops it from choosing its own number of passes.
BENCHMARK(loadPlane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(decodeOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(save)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The result is held back so that the temporary file is removed whatever code the benchmarks
    // return.
    const int result = vfbench::runBenchmarks(argc, argv);
    QFile::remove(QString::fromStdString(filePath()));
    return result;
}
