// The TIFF one-plane read on 24-megapixel uncompressed files (6000 x 4000): 8-bit RGB in strips
// and in 64 x 64 tiles, 16-bit RGBA, 12-bit gray and RGB, 1-bit gray, 32-bit float RGB, half
// float RGBA and 32-bit integer gray (the last three into float planes), each read by the
// format's own directory reader and one-plane dispatch into the planar plane, against libtiff's
// TIFFReadEncodedStrip / TIFFReadEncodedTile of the same file into one interleaved buffer in the
// same run. The files are written once by libtiff (32 rows a strip) from a picture of gradients
// with noise, to a temporary file that both readers read.
//
// Counters: "Mpx_s" megapixels per second for ours, "libtiff_Mpx_s" for libtiff, and "vs_libtiff"
// (ours over theirs: above 1 means ahead). Our read also moves the interleaved samples into the
// plane's tiled channels (and 64 x 64 tiles into them), work libtiff's buffer output does not do.
// Times are the processor time of the whole process, so the plane services' worker threads count.
//
// The format's LoadPlane of the 8-bit RGB, 16-bit RGBA, 12-bit RGB, float RGB, half RGBA and
// 32-bit gray files with and without the preview (the two-plane readers make it in the same decode)
// image ("preview_vs_plain": the preview road's time over the plain road's, 1.0 when the preview
// costs nothing), against the same libtiff decode; and LoadThumbnail 256 of a file whose second
// directory is a 375 x 250 reduced-resolution copy, against a full libtiff decode of the main
// image ("vs_full_decode": above 1 means the thumbnail is that many times faster).

#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr uint32_t W = 6000, H = 4000;

enum Kind { Rgb8, Rgb8Tiles, Rgba16, Gray12, Gray1, Rgb12, RgbFloat, RgbaHalf, Gray32 };

struct Layout {
    const char* name;
    uint16_t bits;
    uint16_t samples;
    bool tiled;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
};

const Layout kLayouts[] = {
    {"rgb8", 8, 3, false},
    {"rgb8_tiles64", 8, 3, true},
    {"rgba16", 16, 4, false},
    {"gray12", 12, 1, false},
    {"gray1", 1, 1, false},
    {"rgb12", 12, 3, false},
    {"rgb_float", 32, 3, false, SAMPLEFORMAT_IEEEFP},
    {"rgba_half", 16, 4, false, SAMPLEFORMAT_IEEEFP},
    {"gray32", 32, 1, false},
};

// The half-precision pattern of g in 0..1 (truncated mantissa).
uint16_t halfOf(float g)
{
    if (g <= 0.0f)
        return 0;
    int exponent = 0;
    const float m = std::frexp(g, &exponent); // g = m x 2^exponent, m in [0.5, 1)
    const int e = exponent - 1 + 15;
    if (e <= 0)
        return 0;
    return uint16_t(e << 10 | (uint32_t((m * 2.0f - 1.0f) * 1024.0f) & 0x3FF));
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Packed rows of `samples` samples a pixel at `bits` bits, most significant bit first.
std::vector<uint8_t> pictureRow(uint32_t y, uint32_t width, const Layout& l, std::mt19937& random)
{
    const uint64_t rowBytes = (uint64_t(width) * l.samples * l.bits + 7) / 8;
    std::vector<uint8_t> row(size_t(rowBytes), 0);
    const uint32_t max = l.bits >= 32 ? 0xFFFFFFFFu : (1u << l.bits) - 1;
    uint64_t bit = 0;
    for (uint32_t x = 0; x < width; ++x)
        for (uint32_t s = 0; s < l.samples; ++s) {
            const double g = double((x * (s + 1) + y * 3) % 4096) / 4095.0;
            uint32_t v = uint32_t(g * max);
            v = std::min<uint32_t>(max, v + (random() & (max > 64 ? 15 : 0)));
            if (l.bits == 32) {
                // Host-order words, as libtiff writes them: floats of g, or 32-bit integers.
                uint32_t word = uint32_t(g * 4294967295.0) ^ (random() & 0xFFFF);
                if (l.sampleFormat == SAMPLEFORMAT_IEEEFP) {
                    const float f = float(g) + float(random() & 15) / 65536.0f;
                    std::memcpy(&word, &f, 4);
                }
                std::memcpy(row.data() + bit / 8, &word, 4);
            } else if (l.sampleFormat == SAMPLEFORMAT_IEEEFP) {
                const uint16_t h = halfOf(float(g));
                std::memcpy(row.data() + bit / 8, &h, 2);
            } else if (l.bits == 16) {
                row[size_t(bit / 8)] = uint8_t(v);
                row[size_t(bit / 8 + 1)] = uint8_t(v >> 8);
            } else {
                for (int i = int(l.bits) - 1; i >= 0; --i)
                    if (v >> i & 1)
                        row[size_t((bit + l.bits - 1 - uint32_t(i)) / 8)] |=
                            uint8_t(0x80 >> ((bit + l.bits - 1 - uint32_t(i)) % 8));
            }
            bit += l.bits;
        }
    return row;
}

const QString& makeFile(int kind)
{
    static std::map<int, QString> files;
    auto it = files.find(kind);
    if (it != files.end())
        return it->second;
    const Layout& l = kLayouts[kind];
    const QString path = folder().filePath(QString::fromLatin1(l.name) + QStringLiteral(".tif"));
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        std::abort();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, l.sampleFormat);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    if (l.samples == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::mt19937 random(3);
    if (l.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 64);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 64);
        std::vector<std::vector<uint8_t>> rows;
        for (uint32_t y = 0; y < H; ++y)
            rows.push_back(pictureRow(y, W, l, random));
        const size_t tileRow = 64 * l.samples * l.bits / 8;
        std::vector<uint8_t> tile(tileRow * 64);
        for (uint32_t ty = 0; ty < H; ty += 64)
            for (uint32_t tx = 0; tx < W; tx += 64) {
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t r = 0; r < 64 && ty + r < H; ++r) {
                    const size_t from = size_t(tx) * l.samples * l.bits / 8;
                    const size_t n = std::min(tileRow, rows[ty + r].size() - from);
                    std::copy_n(rows[ty + r].begin() + long(from), n, tile.begin() + long(r * tileRow));
                }
                TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, tx, ty, 0, 0), tile.data(),
                                     tmsize_t(tile.size()));
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 32);
        for (uint32_t y0 = 0; y0 < H; y0 += 32) {
            std::vector<uint8_t> strip;
            for (uint32_t y = y0; y < std::min(H, y0 + 32); ++y) {
                const std::vector<uint8_t> row = pictureRow(y, W, l, random);
                strip.insert(strip.end(), row.begin(), row.end());
            }
            TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, y0, 0), strip.data(), tmsize_t(strip.size()));
        }
    }
    TIFFClose(tif);
    return files[kind] = path;
}

double ours(const QString& path, double* checksum = nullptr)
{
    return vfbench::seconds([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        TiffFileStruct stream(&file);
        const ContainerNodePtr root = std::make_shared<ContainerNode>();
        if (!stream.ReadIFDs(root) ||
            !FileFormatTiff::ReadImage(stream, root->GetContainerByPath("TMP/IFD0"), 1))
            std::abort();
        PixelPlane plane;
        FileFormatTiff::ReadSamples(stream, plane, 1, nullptr);
        benchmark::DoNotOptimize(plane);
        if (checksum)
            *checksum = vfbench::planeChecksum(plane);
    });
}

double libtiff(const QString& path)
{
    return vfbench::seconds([&] {
        TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
        if (!tif)
            std::abort();
        const bool tiled = TIFFIsTiled(tif);
        const tmsize_t block = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
        const uint32_t blocks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
        std::vector<uint8_t> buffer(size_t(block) * blocks);
        for (uint32_t i = 0; i < blocks; ++i) {
            const tmsize_t got = tiled
                                     ? TIFFReadEncodedTile(tif, i, buffer.data() + size_t(block) * i, block)
                                     : TIFFReadEncodedStrip(tif, i, buffer.data() + size_t(block) * i, block);
            if (got < 0)
                std::abort();
        }
        benchmark::DoNotOptimize(buffer.data());
        TIFFClose(tif);
    });
}

void BM_OnePlane(benchmark::State& state)
{
    const QString& path = makeFile(int(state.range(0)));
    state.SetLabel(kLayouts[state.range(0)].name);
    double a = 0, b = 0;
    for (auto _ : state) {
        a = ours(path);
        b = libtiff(path);
        state.SetIterationTime(a);
    }
    const double mpx = double(W) * H / 1e6;
    double checksum = 0;
    ours(path, &checksum);
    state.counters["plane_checksum"] = checksum;
    state.counters["Mpx_s"] = mpx / a;
    state.counters["libtiff_Mpx_s"] = mpx / b;
    state.counters["vs_libtiff"] = b / a;
}

BENCHMARK(BM_OnePlane)
    ->Arg(Rgb8)
    ->Arg(Rgb8Tiles)
    ->Arg(Rgba16)
    ->Arg(Gray12)
    ->Arg(Gray1)
    ->Arg(Rgb12)
    ->Arg(RgbFloat)
    ->Arg(RgbaHalf)
    ->Arg(Gray32)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

double loadPlane(const QString& path, bool withPreview)
{
    return vfbench::seconds([&] {
        QFile file(path);
        FileFormatTiff format;
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        QImage preview;
        if (!format.LoadPlane(&file, plane, profile, metadata, withPreview ? &preview : nullptr, nullptr))
            std::abort();
        benchmark::DoNotOptimize(plane);
    });
}

void BM_LoadPlane(benchmark::State& state)
{
    const QString& path = makeFile(int(state.range(0)));
    state.SetLabel(kLayouts[state.range(0)].name);
    double plain = 0, preview = 0, theirs = 0;
    for (auto _ : state) {
        plain = loadPlane(path, false);
        preview = loadPlane(path, true);
        theirs = libtiff(path);
        state.SetIterationTime(preview);
    }
    const double mpx = double(W) * H / 1e6;
    state.counters["plain_Mpx_s"] = mpx / plain;
    state.counters["preview_Mpx_s"] = mpx / preview;
    state.counters["libtiff_Mpx_s"] = mpx / theirs;
    state.counters["preview_vs_plain"] = preview / plain;
}

BENCHMARK(BM_LoadPlane)
    ->Arg(Rgb8)
    ->Arg(Rgba16)
    ->Arg(Rgb12)
    ->Arg(RgbFloat)
    ->Arg(RgbaHalf)
    ->Arg(Gray32)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The 8-bit RGB picture as IFD0 and a 375 x 250 reduced copy of it as IFD1.
const QString& fileWithReducedCopy()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = folder().filePath(QStringLiteral("reduced.tif"));
    const Layout& l = kLayouts[Rgb8];
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        std::abort();
    std::mt19937 random(3);
    const auto directory = [&](uint32_t width, uint32_t height, uint32_t subfile) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, subfile);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 32);
        for (uint32_t y = 0; y < height; ++y) {
            std::vector<uint8_t> row = pictureRow(y, width, l, random);
            TIFFWriteScanline(tif, row.data(), y, 0);
        }
        TIFFWriteDirectory(tif);
    };
    directory(W, H, 0);
    directory(W / 16, H / 16, FILETYPE_REDUCEDIMAGE);
    TIFFClose(tif);
    return path;
}

void BM_Thumbnail256(benchmark::State& state)
{
    const QString& path = fileWithReducedCopy();
    double ours = 0, full = 0;
    for (auto _ : state) {
        ours = vfbench::seconds([&] {
            QFile file(path);
            FileFormatTiff format;
            QImage image;
            if (!format.LoadThumbnail(&file, &image, 256, nullptr) || image.width() != 256)
                std::abort();
        });
        full = libtiff(path);
        state.SetIterationTime(ours);
    }
    state.counters["vs_full_decode"] = full / ours;
}

BENCHMARK(BM_Thumbnail256)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
