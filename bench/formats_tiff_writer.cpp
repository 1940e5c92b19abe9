// The TIFF writer on 24-megapixel planes (6000 x 4000) in strips of 20 rows (JPEG: 32, the whole
// rows of 2 x 2 subsampled blocks both writers need) against libtiff in the same run: the format's Save of an 8-bit RGB plane and of a 16-bit RGBA plane into memory, with
// each compression (none, LZW, Deflate, PackBits; JPEG at quality 75 on the 8-bit plane only),
// against TIFFWriteEncodedStrip of the same samples in the same scheme. Save also writes its
// 256-pixel thumbnail directory, which libtiff is not asked to.
//
// Counters: "Mpx_s" megapixels per second for ours, "libtiff_Mpx_s" for libtiff and "vs_libtiff"
// (theirs over ours in time: above 1 means ahead). Times are process processor time.

#include "bench/BenchFormats.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/tiff/FileFormatTiff.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdlib>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr uint32_t W = 6000, H = 4000, Rows = 20;

enum Kind { Rgb8, Rgba16 };

// The interleaved samples of a kind: the gradient picture, widened to 16 bits with an alpha
// ramp for the RGBA plane.
const std::vector<uint8_t>& samples(int kind)
{
    static std::vector<uint8_t> rgb = vfbench::gradientNoiseRgb(W, H);
    static std::vector<uint8_t> rgba16 = [] {
        std::vector<uint8_t> out(size_t(W) * H * 8);
        auto* words = reinterpret_cast<uint16_t*>(out.data());
        for (size_t p = 0; p < size_t(W) * H; ++p) {
            for (int k = 0; k < 3; ++k)
                words[p * 4 + size_t(k)] = uint16_t(rgb[p * 3 + size_t(k)] * 257 + (p % 7));
            words[p * 4 + 3] = uint16_t(65535 - (p % W) * 10);
        }
        return out;
    }();
    return kind == Rgb8 ? rgb : rgba16;
}

const PixelPlane& plane(int kind)
{
    static PixelPlane planes[2];
    PixelPlane& p = planes[kind];
    if (p.width() == 0) {
        const uint32_t set = kind == Rgb8 ? 0x1C : 0x201C;
        const int type = kind == Rgb8 ? -1 : -2;
        p = PixelPlane(set, type, Zenfa::ISize(int(W), int(H)), nullptr);
        const size_t rowBytes = kind == Rgb8 ? size_t(W) * 3 : size_t(W) * 8;
        const std::vector<uint8_t>& s = samples(kind);
        for (uint32_t y = 0; y < H; ++y)
            Zenfa::DataStorage::tSetData<PixelPlane>(p, Zenfa::IRect(0, int(y), int(W), int(y) + 1),
                                                     s.data() + rowBytes * y, unsigned(rowBytes),
                                                     PixelFormat(set, type));
    }
    return p;
}

double oursSave(int kind, uint16_t compression)
{
    FileFormatTiff format;
    const int type = kind == Rgb8 ? -1 : -2;
    FileSaveOptionsPtr options =
        format.CreateSaveOptions(2, type, Zenfa::ISize(int(W), int(H)), 0x04, 0, QString());
    auto* record = static_cast<FileSaveOptionsTiff*>(options.get());
    record->plane = plane(kind);
    record->Compression = compression;
    record->Quality = 75;
    record->Division = 1;
    record->SetUsedAlpha(true);
    QByteArray bytes;
    bytes.reserve(int(W * H * 4));
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    record->device = &device;
    return vfbench::seconds([&] {
        if (!format.Save(options, nullptr))
            std::abort();
    });
}

double libtiffSave(int kind, uint16_t compression)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libtiff.tif"));
    const std::vector<uint8_t>& s = samples(kind);
    const uint16_t n = kind == Rgb8 ? 3 : 4;
    const uint16_t bits = kind == Rgb8 ? 8 : 16;
    const size_t rowBytes = size_t(W) * n * bits / 8;
    const uint32_t stripRows = compression == COMPRESSION_JPEG ? 32 : Rows;
    return vfbench::seconds([&] {
        TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
        if (!tif)
            std::abort();
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, n);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, stripRows);
        if (compression == COMPRESSION_JPEG) {
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 75);
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        } else {
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        }
        if (n == 4) {
            const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        std::vector<uint8_t> strip(rowBytes * stripRows);
        for (uint32_t y0 = 0; y0 < H; y0 += stripRows) {
            const uint32_t rows = std::min(stripRows, H - y0);
            std::copy_n(s.begin() + long(rowBytes * y0), rowBytes * rows, strip.begin());
            if (TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, y0, 0), strip.data(),
                                      tmsize_t(rowBytes * rows)) < 0)
                std::abort();
        }
        TIFFClose(tif);
    });
}

const char* const kKinds[] = {"rgb8", "rgba16"};

void BM_Save(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const uint16_t compression = uint16_t(state.range(1));
    state.SetLabel(std::string(kKinds[kind]) + " compression " + std::to_string(compression));
    plane(kind);
    double a = 0, b = 0;
    for (auto _ : state) {
        a = oursSave(kind, compression);
        b = libtiffSave(kind, compression);
        state.SetIterationTime(a);
    }
    const double mpx = double(W) * H / 1e6;
    state.counters["Mpx_s"] = mpx / a;
    state.counters["libtiff_Mpx_s"] = mpx / b;
    state.counters["vs_libtiff"] = b / a;
}

BENCHMARK(BM_Save)
    ->Args({Rgb8, 1})
    ->Args({Rgb8, 5})
    ->Args({Rgb8, 8})
    ->Args({Rgb8, 32773})
    ->Args({Rgb8, 7})
    ->Args({Rgba16, 1})
    ->Args({Rgba16, 5})
    ->Args({Rgba16, 8})
    ->Args({Rgba16, 32773})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
