// The BMP read and write paths on 24-megapixel files (6000 x 4000) held in memory: full decodes
// (LoadPlane) of 24-bit, 32-bit (40-byte header, the fourth byte alpha), 8-bit palette and RLE8
// palette files into the planar plane, and thumbnails of 400 (LoadThumbnail) of each, against
// OpenCV's cv::imdecode and MagickCore's BlobToImage of the same bytes in the same run; and Save
// of a 24-megapixel plane at 24 and 32 bits into a QBuffer, as a caller drives it (the record,
// ExportImage, PrepareSaveImage, Save), against cv::imencode of the same pixels interleaved.
// The files are assembled here from a picture of gradients with noise; the RLE8 picture is made
// of bands with scattered noise, so that its rows mix encoded runs and absolute stretches.
//
// Counters: "Mpx_s" megapixels per second for ours, "opencv_Mpx_s" and "magick_Mpx_s" for the
// peers, and "vs_opencv", "vs_magick" (ours over theirs: above 1 means ahead); a peer the build
// lacks gives 0. The peers have no reduced BMP decode, so a thumbnail is set against their full
// decodes. "tile_share" is the share of our full decode that writing the decoded interleaved rows
// into the plane's tiled channels takes, measured by the same row writes of the same pixels on
// their own; "wall_Mpx_s" is our full decode by the wall clock. Counters are over all iterations.
// Times are the processor time of the whole process, so the plane services' worker threads count;
// ImageMagick is held to one thread, so that its OpenMP team's waiting does not.

#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "formats/PlaneRowBand.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/bmp/FileSaveOptionsBMP.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#ifdef VF_HAVE_OPENCV_IMGCODECS
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#endif
#ifdef VF_HAVE_MAGICKCORE
#include <magick/MagickCore.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int W = 6000, H = 4000;

enum Kind { Rgb24, Rgba32, Palette8, Rle8 };

const char* kindName(int kind)
{
    static const char* names[] = {"rgb24", "rgba32", "palette8", "rle8"};
    return names[kind];
}

void putLe(std::vector<uint8_t>& out, uint32_t value, int length)
{
    for (int i = 0; i < length; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Channel c of the colour picture at (x, y): gradients with a little noise.
uint8_t colourSample(int x, int y, int c, std::mt19937& random)
{
    const int base = (x * (c + 1) / 24 + y / (16 + 8 * c)) & 255;
    return uint8_t(std::min(255, std::max(0, base + int(random() % 9) - 4)));
}

// The palette index at (x, y): smooth for the plain palette file; bands 37 pixels wide with one
// pixel in 50 noise for the run-length coded one.
uint8_t indexSample(int kind, int x, int y, std::mt19937& random)
{
    if (kind == Rle8)
        return random() % 50 == 0 ? uint8_t(random()) : uint8_t((x / 37 + y / 23) & 255);
    return uint8_t(std::min(255, std::max(0, ((x / 24 + y / 16) & 255) + int(random() % 5) - 2)));
}

// One stored row as RLE8: runs of two or more as (count, index), stretches of three or more
// unequal indexes in absolute mode (padded to a 16-bit boundary), then the end of the line.
void encodeRle8(const std::vector<uint8_t>& row, std::vector<uint8_t>& out)
{
    const size_t n = row.size();
    auto runAt = [&](size_t i) {
        size_t r = 1;
        while (i + r < n && r < 255 && row[i + r] == row[i])
            ++r;
        return r;
    };
    size_t i = 0;
    while (i < n) {
        const size_t r = runAt(i);
        if (r >= 2) {
            out.push_back(uint8_t(r));
            out.push_back(row[i]);
            i += r;
            continue;
        }
        size_t j = i;
        while (j < n && j - i < 255 && runAt(j) < 2)
            ++j;
        const size_t length = j - i;
        if (length < 3) {
            for (size_t k = i; k < j; ++k) {
                out.push_back(1);
                out.push_back(row[k]);
            }
        } else {
            out.push_back(0);
            out.push_back(uint8_t(length));
            out.insert(out.end(), row.begin() + long(i), row.begin() + long(j));
            if (length & 1)
                out.push_back(0);
        }
        i = j;
    }
    out.push_back(0);
    out.push_back(0);
}

// A bottom-up file with a 40-byte info header.
QByteArray makeFile(int kind)
{
    const bool indexed = kind == Palette8 || kind == Rle8;
    const uint32_t bits = kind == Rgb24 ? 24 : kind == Rgba32 ? 32 : 8;
    const uint32_t paletteBytes = indexed ? 1024 : 0;
    const uint32_t offset = 14 + 40 + paletteBytes;
    const size_t stride = (size_t(W) * bits / 8 + 3) & ~size_t(3);

    std::mt19937 random(7);
    std::vector<uint8_t> pixels;
    pixels.reserve(stride * H);
    std::vector<uint8_t> row(stride);
    std::vector<uint8_t> indexes(W);
    for (int s = 0; s < H; ++s) {
        const int y = H - 1 - s;
        if (indexed) {
            for (int x = 0; x < W; ++x)
                indexes[size_t(x)] = indexSample(kind, x, y, random);
            if (kind == Rle8) {
                encodeRle8(indexes, pixels);
                continue;
            }
            std::copy(indexes.begin(), indexes.end(), row.begin());
        } else {
            const int n = int(bits / 8);
            for (int x = 0; x < W; ++x) {
                uint8_t* p = row.data() + size_t(x) * size_t(n);
                p[0] = colourSample(x, y, 2, random);
                p[1] = colourSample(x, y, 1, random);
                p[2] = colourSample(x, y, 0, random);
                if (n == 4)
                    p[3] = uint8_t(255 - (x + y) / 80);
            }
        }
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    if (kind == Rle8) {
        pixels.push_back(0);
        pixels.push_back(1);
    }

    std::vector<uint8_t> out;
    out.reserve(offset + pixels.size());
    out.push_back('B');
    out.push_back('M');
    putLe(out, uint32_t(offset + pixels.size()), 4);
    putLe(out, 0, 4);
    putLe(out, offset, 4);
    putLe(out, 40, 4);
    putLe(out, W, 4);
    putLe(out, H, 4);
    putLe(out, 1, 2);
    putLe(out, bits, 2);
    putLe(out, kind == Rle8 ? 1 : 0, 4);
    putLe(out, uint32_t(pixels.size()), 4);
    putLe(out, 2835, 4);
    putLe(out, 2835, 4);
    putLe(out, indexed ? 256 : 0, 4);
    putLe(out, 0, 4);
    for (uint32_t i = 0; indexed && i < 256; ++i) {
        out.push_back(uint8_t((i * 7) & 255));
        out.push_back(uint8_t(255 - i));
        out.push_back(uint8_t(i));
        out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return QByteArray(reinterpret_cast<const char*>(out.data()), int(out.size()));
}

const QByteArray& file(int kind)
{
    static std::map<int, QByteArray> files;
    auto it = files.find(kind);
    if (it == files.end())
        it = files.emplace(kind, makeFile(kind)).first;
    return it->second;
}

using vfbench::seconds;

double ours(const QByteArray& bytes, double* checksum = nullptr)
{
    return vfbench::loadPlaneSeconds<FileFormatBMP>(bytes, checksum);
}

double oursThumbnail(const QByteArray& bytes, uint32_t side, QImage* image)
{
    return vfbench::loadThumbnailSeconds<FileFormatBMP>(bytes, side, image);
}

double opencvDecode(const QByteArray& bytes)
{
#ifndef VF_HAVE_OPENCV_IMGCODECS
    (void)bytes;
    return 0;
#else
    return seconds([&] {
        const cv::Mat buffer(1, bytes.size(), CV_8UC1, const_cast<char*>(bytes.constData()));
        const cv::Mat image = cv::imdecode(buffer, cv::IMREAD_UNCHANGED);
        if (image.empty())
            std::abort();
        benchmark::DoNotOptimize(image.data);
    });
#endif
}

double magickDecode(const QByteArray& bytes)
{
#ifndef VF_HAVE_MAGICKCORE
    (void)bytes;
    return 0;
#else
    return vfbench::magickDecodeSeconds(bytes, "BMP");
#endif
}

// The time our reader's row writes alone take for a decode of the kind: every row of the
// picture's interleaved 8-bit samples into a plane like the one LoadPlane makes, bottom-up in
// bands of a tile row as the reader writes them.
double tileWriteSeconds(int kind)
{
    const bool alpha = kind == Rgba32;
    PixelPlane plane(alpha ? 0x201C : 0x1C, -1, ISize(W, H), nullptr);
    const PixelFormat format = plane.pixelFormat(alpha ? 0x1FFFE : 0x1FFE);
    const uint32_t n = format.count();
    std::vector<uint8_t> row(size_t(W) * n);
    std::mt19937 random(3);
    for (auto& b : row)
        b = uint8_t(random());
    return seconds([&] {
        PlaneRowBand rows(plane, format);
        for (int y = H - 1; y >= 0; --y)
            std::memcpy(rows.row(uint32_t(y)), row.data(), row.size());
        rows.flush();
        benchmark::DoNotOptimize(plane);
    });
}

void report(benchmark::State& state, double own, double cv, double magick)
{
    const double mpx = double(W) * H / 1e6;
    state.counters["Mpx_s"] = mpx / own;
    state.counters["opencv_Mpx_s"] = cv > 0 ? mpx / cv : 0;
    state.counters["magick_Mpx_s"] = magick > 0 ? mpx / magick : 0;
    state.counters["vs_opencv"] = cv / own;
    state.counters["vs_magick"] = magick / own;
}

// Our wall-clock time of f, in seconds.
template <class F> double wallSeconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FullDecode(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const QByteArray& bytes = file(kind);
    state.SetLabel(kindName(kind));
    double a = 0, b = 0, c = 0, wall = 0;
    for (auto _ : state) {
        double own = 0;
        wall += wallSeconds([&] { own = ours(bytes); });
        a += own;
        b += opencvDecode(bytes);
        c += magickDecode(bytes);
        state.SetIterationTime(own);
    }
    const double n = double(state.iterations());
    report(state, a / n, b / n, c / n);
    state.counters["wall_Mpx_s"] = double(W) * H / 1e6 / (wall / n);
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["tile_share"] = tileWriteSeconds(kind) / (a / n);
    double checksum = 0;
    ours(bytes, &checksum);
    state.counters["plane_checksum"] = checksum;
}

void BM_Thumbnail(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const QByteArray& bytes = file(kind);
    state.SetLabel(std::string(kindName(kind)) + " to 400");
    double a = 0, b = 0, c = 0;
    for (auto _ : state) {
        const double own = oursThumbnail(bytes, 400, nullptr);
        a += own;
        b += opencvDecode(bytes);
        c += magickDecode(bytes);
        state.SetIterationTime(own);
    }
    const double n = double(state.iterations());
    report(state, a / n, b / n, c / n);
    QImage image;
    oursThumbnail(bytes, 400, &image);
    state.counters["image_checksum"] =
        vfbench::bytesChecksum(reinterpret_cast<const char*>(image.constBits()), size_t(image.sizeInBytes()));
}

// The colour picture as a plane of the channels and, for the peer, interleaved in blue, green,
// red (and alpha) order.
struct SaveSource {
    PixelPlane plane;
    std::vector<uint8_t> bgr;
};

const SaveSource& saveSource(bool alpha)
{
    static std::map<bool, SaveSource> sources;
    auto it = sources.find(alpha);
    if (it != sources.end())
        return it->second;
    SaveSource& source = sources[alpha];
    source.plane = PixelPlane(alpha ? 0x201C : 0x1C, -1, ISize(W, H), nullptr);
    const PixelFormat format = source.plane.pixelFormat(alpha ? 0x1FFFE : 0x1FFE);
    const int n = int(format.count());
    source.bgr.resize(size_t(W) * H * size_t(n));
    std::vector<uint8_t> row(size_t(W) * size_t(n));
    std::mt19937 random(11);
    for (int y = 0; y < H; ++y) {
        uint8_t* bgr = source.bgr.data() + size_t(y) * W * size_t(n);
        for (int x = 0; x < W; ++x) {
            uint8_t* p = row.data() + size_t(x) * size_t(n);
            for (int c = 0; c < 3; ++c)
                p[c] = colourSample(x, y, c, random);
            if (alpha)
                p[3] = uint8_t(255 - (x + y) / 80);
            uint8_t* q = bgr + size_t(x) * size_t(n);
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (alpha)
                q[3] = p[3];
        }
        Zenfa::DataStorage::tSetData<PixelPlane>(source.plane, IRect(0, y, W, y + 1), row.data(),
                                                 unsigned(W * n), format);
    }
    return source;
}

// Our save of the plane: the whole caller's road, and of it Save alone.
void oursSave(const PixelPlane& plane, bool alpha, double& whole, double& saveOnly, QByteArray& bytes)
{
    bytes.clear();
    whole = seconds([&] {
        FileFormatBMP format;
        FileSaveOptionsPtr options =
            format.CreateSaveOptions(2, -1, ISize(W, H), alpha ? 0x04 : 0, 0, QString());
        auto* record = dynamic_cast<FileSaveOptionsBMP*>(options.get());
        if (!record)
            std::abort();
        record->Compress = false;
        record->Flipped = false;
        format.ExportImage(options, plane, Zenfa::CMM::cProfile::ptr_t(), {});
        format.PrepareSaveImage(options);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        saveOnly = seconds([&] {
            if (!format.Save(options, nullptr))
                std::abort();
        });
        benchmark::DoNotOptimize(bytes.data());
    });
    // The record asked for must be what was written.
    if (bytes.size() < 30 || uint8_t(bytes[28]) != (alpha ? 32 : 24))
        std::abort();
}

double opencvEncode(const std::vector<uint8_t>& bgr, bool alpha)
{
#ifndef VF_HAVE_OPENCV_IMGCODECS
    (void)bgr;
    (void)alpha;
    return 0;
#else
    const cv::Mat image(H, W, alpha ? CV_8UC4 : CV_8UC3, const_cast<uint8_t*>(bgr.data()));
    return seconds([&] {
        std::vector<uchar> out;
        if (!cv::imencode(".bmp", image, out))
            std::abort();
        benchmark::DoNotOptimize(out.data());
    });
#endif
}

void BM_Save(benchmark::State& state)
{
    const bool alpha = state.range(0) == 32;
    const SaveSource& source = saveSource(alpha);
    state.SetLabel(alpha ? "32 bits" : "24 bits");
    double whole = 0, saveOnly = 0, cv = 0;
    QByteArray bytes;
    for (auto _ : state) {
        double w = 0, s = 0;
        oursSave(source.plane, alpha, w, s, bytes);
        whole += w;
        saveOnly += s;
        cv += opencvEncode(source.bgr, alpha);
        state.SetIterationTime(w);
    }
    const double mpx = double(W) * H / 1e6 * double(state.iterations());
    state.counters["Mpx_s"] = mpx / whole;
    state.counters["save_only_Mpx_s"] = mpx / saveOnly;
    state.counters["opencv_Mpx_s"] = cv > 0 ? mpx / cv : 0;
    state.counters["vs_opencv"] = cv / whole;
    state.counters["file_checksum"] = vfbench::bytesChecksum(bytes.constData(), size_t(bytes.size()));
}

BENCHMARK(BM_FullDecode)
    ->Arg(Rgb24)
    ->Arg(Rgba32)
    ->Arg(Palette8)
    ->Arg(Rle8)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail)
    ->Arg(Rgb24)
    ->Arg(Rgba32)
    ->Arg(Palette8)
    ->Arg(Rle8)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(24)->Arg(32)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifdef VF_HAVE_MAGICKCORE
    MagickCoreGenesis(argv[0], MagickFalse);
    SetMagickResourceLimit(ThreadResource, 1);
#endif
    const int result = vfbench::runBenchmarks(argc, argv);
#ifdef VF_HAVE_MAGICKCORE
    MagickCoreTerminus();
#endif
    return result;
}
