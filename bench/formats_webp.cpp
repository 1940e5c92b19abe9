// The WebP format on 24-megapixel files (6000 x 4000, made once by libwebp from a picture of
// smooth gradients with noise: a lossy file at quality 75 and a lossless file with alpha), in
// megapixels of the image per second, against libwebp itself on the same bytes in the same run:
// - LoadPlane and LoadThumbnail at 400 (libwebp's scaled decode) against WebPDecodeRGBA of the
//   file;
// - Save (lossy at quality 75, and lossless) against WebPEncode with the writer's configuration
//   on the same RGBA pixels plus WebPMuxAssemble of the result.
// The codec is libwebp in both, so the ratios show our overhead; its parts are measured apart in
// the same run: for loading the copy of the file (the bytes read, the mux made over them in place)
// and the write of the decoded pixels into the plane's tiles ("copies_ms", "tiles_ms"), for saving
// the read of the plane into the RGBA picture ("picture_ms").
// LoadPlane also gives "plane_checksum", the decoded plane's checksum, equal across changes that
// decode the same pixels.
// Ratios "vs_libwebp" are libwebp's time over ours: 1 means no overhead.

#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "formats/webp/FileFormatWebp.h"
#include "formats/webp/FileSaveOptionsWebp.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vfbench::seconds;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int W = 6000, H = 4000;
constexpr double Mpx = double(W) * H / 1e6;

enum Kind { Lossy = 0, LosslessAlpha = 1 };

const std::vector<uint8_t>& picture()
{
    static const std::vector<uint8_t> rgba = [] {
        std::vector<uint8_t> p(size_t(W) * H * 4);
        std::mt19937 random(5);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t* px = &p[(size_t(y) * W + x) * 4];
                const int noise = int(random() % 9) - 4;
                px[0] = uint8_t(std::clamp(x * 255 / W + noise, 0, 255));
                px[1] = uint8_t(std::clamp(y * 255 / H + noise, 0, 255));
                px[2] = uint8_t(std::clamp(int(127 + 100 * std::sin(x * 0.01 + y * 0.003)) + noise, 0, 255));
                px[3] = uint8_t(std::clamp(255 - (x + y) * 255 / (W + H) + noise, 0, 255));
            }
        return p;
    }();
    return rgba;
}

void configure(WebPConfig& config, bool lossless, float quality)
{
    if (!WebPConfigInit(&config))
        std::abort();
    config.lossless = lossless;
    config.quality = lossless ? 100.0f : quality;
    config.method = 6;
    config.sns_strength = 0;
    config.filter_sharpness = 7;
    config.exact = 1;
}

// libwebp's encode of the RGBA pixels with the writer's configuration, assembled by the mux.
QByteArray encode(const std::vector<uint8_t>& rgba, bool lossless)
{
    WebPConfig config;
    configure(config, lossless, 75.0f);
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = W;
    picture.height = H;
    WebPPictureImportRGBA(&picture, rgba.data(), W * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (!WebPEncode(&config, &picture))
        std::abort();
    WebPPictureFree(&picture);
    WebPMux* mux = WebPMuxNew();
    const WebPData image{writer.mem, writer.size};
    WebPMuxSetImage(mux, &image, 0);
    WebPData out{nullptr, 0};
    if (WebPMuxAssemble(mux, &out) != WEBP_MUX_OK)
        std::abort();
    QByteArray file(reinterpret_cast<const char*>(out.bytes), int(out.size));
    WebPDataClear(&out);
    WebPMuxDelete(mux);
    WebPMemoryWriterClear(&writer);
    return file;
}

const QByteArray& file(int kind)
{
    static std::map<int, QByteArray> files;
    QByteArray& bytes = files[kind];
    if (bytes.isEmpty()) {
        std::vector<uint8_t> rgba = picture();
        if (kind == Lossy)
            for (size_t i = 3; i < rgba.size(); i += 4)
                rgba[i] = 255;
        bytes = encode(rgba, kind == LosslessAlpha);
    }
    return bytes;
}

double libwebpDecode(const QByteArray& bytes)
{
    return seconds([&] {
        int w = 0, h = 0;
        uint8_t* rgba =
            WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &w, &h);
        if (!rgba)
            std::abort();
        benchmark::DoNotOptimize(rgba);
        WebPFree(rgba);
    });
}

// The load's own work beside the decoder: the device's bytes read into memory, the mux made over
// them, and the decoded pixels written into the plane's tiles.
void overheadParts(const QByteArray& bytes, double& copies, double& tiles)
{
    copies = seconds([&] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray read = buffer.readAll();
        WebPData data{reinterpret_cast<const uint8_t*>(read.constData()), size_t(read.size())};
        WebPMux* mux = WebPMuxCreate(&data, 0);
        benchmark::DoNotOptimize(mux);
        WebPMuxDelete(mux);
    });
    const std::vector<uint8_t>& rgba = picture();
    tiles = seconds([&] {
        PixelPlane plane(Zenfa::DataStorage::PixelFormat(0x201C, -1), Zenfa::ISize(W, H), nullptr);
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, Zenfa::IRect(0, 0, W, H), rgba.data(),
                                                 unsigned(W * 4),
                                                 Zenfa::DataStorage::PixelFormat(0x201C, -1));
        benchmark::DoNotOptimize(plane);
    });
}

void BM_Load(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const uint32_t side = uint32_t(state.range(1));
    const QByteArray& bytes = file(kind);
    state.SetLabel(std::string(kind == Lossy ? "lossy" : "lossless with alpha") +
                   (side ? " thumbnail " + std::to_string(side) : " LoadPlane"));
    double ours = 0, lib = 0, copies = 0, tiles = 0;
    for (auto _ : state) {
        ours = side ? vfbench::loadThumbnailSeconds<FileFormatWebp>(bytes, side)
                    : vfbench::loadPlaneSeconds<FileFormatWebp>(bytes);
        lib = libwebpDecode(bytes);
        overheadParts(bytes, copies, tiles);
        state.SetIterationTime(ours);
    }
    state.counters["Mpx_s"] = Mpx / ours;
    state.counters["libwebp_Mpx_s"] = Mpx / lib;
    state.counters["vs_libwebp"] = lib / ours;
    state.counters["copies_ms"] = copies * 1e3;
    state.counters["tiles_ms"] = tiles * 1e3;
    if (!side) {
        double checksum = 0;
        vfbench::loadPlaneSeconds<FileFormatWebp>(bytes, &checksum);
        state.counters["plane_checksum"] = checksum;
    }
}

void BM_Save(benchmark::State& state)
{
    const bool lossless = state.range(0) == LosslessAlpha;
    state.SetLabel(lossless ? "lossless with alpha" : "lossy 75");
    std::vector<uint8_t> rgba = picture();
    if (!lossless)
        for (size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
    PixelPlane image(0x201C, -1, Zenfa::ISize(W, H), nullptr);
    const Zenfa::DataStorage::PixelFormat format(0x201C, -1);
    Zenfa::DataStorage::tSetData<PixelPlane>(image, Zenfa::IRect(0, 0, W, H), rgba.data(), unsigned(W * 4),
                                             format);
    QByteArray ours;
    QByteArray theirs;
    double a = 0, b = 0, copy = 0;
    for (auto _ : state) {
        a = vfbench::saveSeconds<FileFormatWebp>(
            image, 2, 0x04,
            [&](FileSaveOptionsBase& o) {
                auto& record = dynamic_cast<FileSaveOptionsWebp&>(o);
                record.Lostless = lossless;
                record.Quality = 75;
            },
            ours);
        b = seconds([&] { theirs = encode(rgba, lossless); });
        std::vector<uint8_t> buffer(rgba.size());
        copy = seconds([&] {
            Zenfa::DataStorage::tGetData<PixelPlane>(image, Zenfa::IRect(0, 0, W, H), buffer.data(),
                                                     unsigned(W * 4), format);
        });
        state.SetIterationTime(a);
    }
    state.counters["Mpx_s"] = Mpx / a;
    state.counters["libwebp_Mpx_s"] = Mpx / b;
    state.counters["vs_libwebp"] = b / a;
    state.counters["picture_ms"] = copy * 1e3;
    state.counters["KB"] = ours.size() / 1e3;
    state.counters["libwebp_KB"] = theirs.size() / 1e3;
}

BENCHMARK(BM_Load)
    ->Args({Lossy, 0})
    ->Args({Lossy, 400})
    ->Args({LosslessAlpha, 0})
    ->Args({LosslessAlpha, 400})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)
    ->Arg(Lossy)
    ->Arg(LosslessAlpha)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
