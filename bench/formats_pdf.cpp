// PDF saves of 24-megapixel images against zlib's compress2 of the same sample bytes at the
// default level, in the same run: deflate is the work, so the save should stay within 1.1 times
// the peer.

#include "formats/FileSaveOptionsBase.h"
#include "formats/pdf/FileFormatPDF.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "BenchFormats.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace {

// Times a PDF save and a bare zlib compression of the same picture, in 8-bit RGB or 16-bit CMYK as
// the benchmark argument selects. image() makes each variant once and holds it both as a plane for
// the save and as a byte array for compress2, so the two must stay equal sample for sample. Both
// benchmarks fetch it before their loops, which keeps its creation out of the times.
constexpr int kWidth = 6000, kHeight = 4000;

struct Image {
    Zenfa::DataStorage::PixelPlane plane;
    std::vector<uint8_t> samples;
};

// The plane and the sample bytes the PDF stream holds (16-bit samples high byte first).
const Image& image(bool cmyk16)
{
    static Image images[2];
    Image& made = images[cmyk16];
    // Empty samples mark a variant not built yet; later calls return the stored one.
    if (made.samples.empty()) {
        const std::vector<uint8_t> rgb = vfbench::gradientNoiseRgb(kWidth, kHeight);
        const Zenfa::DataStorage::ChannelSet set = cmyk16 ? 0x1E0 : 0x1C;
        const int type = cmyk16 ? -2 : -1;
        made.plane = Zenfa::DataStorage::PixelPlane(set, type, Zenfa::ISize(kWidth, kHeight), nullptr);
        const size_t n = cmyk16 ? 4 : 3, bytes = cmyk16 ? 2 : 1;
        // 72,000,000 bytes for RGB (3 channels of 1 byte), 192,000,000 for CMYK (4 channels of 2
        // bytes).
        made.samples.resize(size_t(kWidth) * kHeight * n * bytes);
        for (size_t i = 0, p = 0; p < size_t(kWidth) * kHeight; ++p)
            for (size_t k = 0; k < n; ++k) {
                // There are only three source channels, so k % 3 gives the fourth CMYK channel the
                // first one's value again.
                const uint8_t v = rgb[p * 3 + k % 3];
                made.samples[i++] = v;
                if (cmyk16)
                    made.samples[i++] = uint8_t(v ^ k);
            }
        // The plane takes 16-bit samples in host order, so the bytes of each pair are swapped for
        // a little-endian machine. With v = 200 and k = 3 the pair 200, 203 becomes 203, 200.
        std::vector<uint8_t> native = made.samples;
        if (cmyk16)
            for (size_t i = 0; i + 1 < native.size(); i += 2)
                std::swap(native[i], native[i + 1]);
        Zenfa::DataStorage::tSetData<Zenfa::DataStorage::PixelPlane>(
            made.plane, Zenfa::IRect(0, 0, kWidth, kHeight), native.data(), unsigned(kWidth * n * bytes),
            Zenfa::DataStorage::PixelFormat(set, type));
    }
    return made;
}

void save(benchmark::State& state)
{
    const Image& source = image(state.range(0) != 0);
    for (auto _ : state) {
        Zenfa::Document::FileFormat::FileFormatPDF format;
        auto options =
            format.CreateSaveOptions(2, source.plane.channelType(0), source.plane.size(), 0, 0, QString());
        options->plane = source.plane;
        // A new, empty array for each iteration, so every save grows its output from nothing.
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        // Only Save is timed; the options and the buffer are set up before.
        state.SetIterationTime(vfbench::seconds([&] {
            if (!format.Save(options, nullptr))
                std::abort();
        }));
        benchmark::DoNotOptimize(out.data());
    }
}

void compress2Peer(benchmark::State& state)
{
    const Image& source = image(state.range(0) != 0);
    // compressBound gives the worst-case size, so compress2 cannot run out of room.
    std::vector<uint8_t> out(compressBound(uLong(source.samples.size())));
    for (auto _ : state) {
        state.SetIterationTime(vfbench::seconds([&] {
            // compress2 reads the capacity from size and overwrites it with the compressed length,
            // so it is set again each time.
            uLongf size = uLongf(out.size());
            if (compress2(out.data(), &size, source.samples.data(), uLong(source.samples.size()),
                          Z_DEFAULT_COMPRESSION) != Z_OK)
                std::abort();
        }));
    }
}

} // namespace

// Argument 0: 8-bit RGB; 1: 16-bit CMYK.
BENCHMARK(save)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(compress2Peer)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
