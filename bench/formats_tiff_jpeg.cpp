// The TIFF JPEG codec on 24-megapixel 8-bit files (6000 x 4000, 16 rows a strip) against libtiff
// (libjpeg-turbo under it) in the same run. Reading: the format's LoadPlane of a YCbCr 2 x 2 file
// and of an RGB file, both written by libtiff at quality 75, against TIFFReadEncodedStrip of the
// same file (YCbCr converted to RGB by libjpeg, JPEGCOLORMODE_RGB). Writing: our encoder at
// quality 75 on the same rows, strip by strip with the writer's calls (SetStripRows, rows,
// Finish), against libtiff's TIFFWriteEncodedStrip of the same layout.
//
// The codec alone: every strip of the same files through the codec's Start and DecodeUInt8, row by
// row as the sample readers ask, against TIFFReadEncodedStrip; the rest of LoadPlane's time is
// the sample readers' transfer into the image and preview planes.
//
// Counters: "Mpx_s" megapixels per second for ours, "libtiff_Mpx_s" for libtiff and "vs_libtiff"
// (theirs over ours in time: above 1 means ahead). Times are process processor time.

#include "bench/BenchFormats.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffJpegCodec.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdlib>
#include <map>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr uint32_t W = 6000, H = 4000, Rows = 16;

enum Kind { YCbCr, Rgb };

const char* const kNames[] = {"ycbcr_2x2", "rgb"};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const std::vector<uint8_t>& rgbRows()
{
    static const std::vector<uint8_t> rows = vfbench::gradientNoiseRgb(W, H);
    return rows;
}

struct File {
    QString path;
    double libtiffEncode = 0;
};

const File& file(int kind)
{
    static std::map<int, File> files;
    const auto it = files.find(kind);
    if (it != files.end())
        return it->second;
    File f;
    f.path = folder().filePath(QString::fromLatin1(kNames[kind]) + QStringLiteral(".tif"));
    TIFF* tif = TIFFOpen(f.path.toLocal8Bit().constData(), "w");
    if (!tif)
        std::abort();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, kind == YCbCr ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 75);
    if (kind == YCbCr)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, Rows);
    const std::vector<uint8_t>& rows = rgbRows();
    const size_t rowBytes = size_t(W) * 3;
    std::vector<uint8_t> strip(rowBytes * Rows);
    for (uint32_t y0 = 0; y0 < H; y0 += Rows) {
        const uint32_t n = std::min(Rows, H - y0);
        std::copy_n(rows.begin() + long(rowBytes * y0), rowBytes * n, strip.begin());
        f.libtiffEncode += vfbench::seconds([&] {
            if (TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, y0, 0), strip.data(), tmsize_t(rowBytes * n)) < 0)
                std::abort();
        });
    }
    TIFFClose(tif);
    return files[kind] = f;
}

// The directory fields of the 8-bit three-sample files.
void setFields(TiffFileStruct& stream, int kind, uint32_t photometric)
{
    stream.ImageWidth = W;
    stream.ImageLength = H;
    stream.RowsPerStrip = Rows;
    stream.BitsPerSample = 8;
    stream.SamplesPerPixel = 3;
    stream.PhotometricInterpretation = photometric;
    stream.YCbCrSubSampling[0] = stream.YCbCrSubSampling[1] = kind == YCbCr ? 2 : 1;
}

double libtiffDecode(const QString& path, int kind)
{
    return vfbench::seconds([&] {
        TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
        if (!tif)
            std::abort();
        if (kind == YCbCr)
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        std::vector<uint8_t> buffer(size_t(TIFFStripSize(tif)));
        for (uint32_t i = 0; i < TIFFNumberOfStrips(tif); ++i)
            if (TIFFReadEncodedStrip(tif, i, buffer.data(), tmsize_t(buffer.size())) < 0)
                std::abort();
        benchmark::DoNotOptimize(buffer.data());
        TIFFClose(tif);
    });
}

double loadPlane(const QString& path, int)
{
    return vfbench::seconds([&] {
        QFile in(path);
        FileFormatTiff format;
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        if (!format.LoadPlane(&in, plane, profile, metadata, nullptr, nullptr))
            std::abort();
        benchmark::DoNotOptimize(plane);
    });
}

// Ours beside libtiff's decode of the same file, in the same iterations.
void compareDecode(benchmark::State& state, double (*ours)(const QString&, int))
{
    const int kind = int(state.range(0));
    const File& f = file(kind);
    state.SetLabel(kNames[kind]);
    double a = 0, b = 0;
    for (auto _ : state) {
        a = ours(f.path, kind);
        b = libtiffDecode(f.path, kind);
        state.SetIterationTime(a);
    }
    const double mpx = double(W) * H / 1e6;
    state.counters["Mpx_s"] = mpx / a;
    state.counters["libtiff_Mpx_s"] = mpx / b;
    state.counters["vs_libtiff"] = b / a;
}

void BM_LoadPlane(benchmark::State& state)
{
    compareDecode(state, loadPlane);
}

BENCHMARK(BM_LoadPlane)->Arg(YCbCr)->Arg(Rgb)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The strips' places and the tables, as libtiff reads them.
struct Strips {
    std::vector<uint64_t> offsets;
    QByteArray tables;
};

Strips strips(const QString& path)
{
    Strips out;
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tif)
        std::abort();
    uint64_t* offsets = nullptr;
    uint32_t count = 0;
    void* tables = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &tables))
        std::abort();
    out.offsets.assign(offsets, offsets + TIFFNumberOfStrips(tif));
    out.tables = QByteArray(static_cast<const char*>(tables), int(count));
    TIFFClose(tif);
    return out;
}

double oursDecode(const QString& path, int kind)
{
    const Strips s = strips(path);
    return vfbench::seconds([&] {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            std::abort();
        TiffFileStruct stream(&in, 0x4949);
        setFields(stream, kind, kind == YCbCr ? 6 : 2);
        stream.Compression = 7;
        Codecs::TiffJpegCodec codec(&stream, s.tables);
        std::vector<uint8_t> row(size_t(W) * 3);
        for (size_t i = 0; i < s.offsets.size(); ++i) {
            if (!stream.Seek(int64_t(s.offsets[i])))
                std::abort();
            codec.Start();
            const uint32_t n = std::min(Rows, H - uint32_t(i) * Rows);
            for (uint32_t y = 0; y < n; ++y)
                if (codec.DecodeUInt8(row.data(), int32_t(row.size())) != int64_t(row.size()))
                    std::abort();
        }
        benchmark::DoNotOptimize(row.data());
    });
}

void BM_DecodeStrips(benchmark::State& state)
{
    compareDecode(state, oursDecode);
}

BENCHMARK(BM_DecodeStrips)
    ->Arg(YCbCr)
    ->Arg(Rgb)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

double oursEncode(int kind)
{
    const std::vector<uint8_t>& rows = rgbRows();
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    TiffFileStruct stream(&device, 0x4949);
    setFields(stream, kind, 6);
    stream.ColorClass = 2;
    Codecs::TiffJpegCodec codec(&stream, 75);
    const uint32_t rowBytes = W * 3;
    return vfbench::seconds([&] {
        for (uint32_t y0 = 0; y0 < H; y0 += Rows) {
            const uint32_t n = std::min(Rows, H - y0);
            codec.SetStripRows(n);
            for (uint32_t y = y0; y < y0 + n; ++y)
                codec.EncodeUInt8(rows.data() + size_t(y) * rowBytes, int32_t(rowBytes));
            codec.Finish();
        }
    });
}

void BM_Encode(benchmark::State& state)
{
    const int kind = int(state.range(0));
    state.SetLabel(kNames[kind]);
    const double b = file(kind).libtiffEncode;
    double a = 0;
    for (auto _ : state) {
        a = oursEncode(kind);
        state.SetIterationTime(a);
    }
    const double mpx = double(W) * H / 1e6;
    state.counters["Mpx_s"] = mpx / a;
    state.counters["libtiff_Mpx_s"] = mpx / b;
    state.counters["vs_libtiff"] = b / a;
}

BENCHMARK(BM_Encode)->Arg(YCbCr)->Arg(Rgb)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
