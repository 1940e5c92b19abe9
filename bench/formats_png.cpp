// The PNG read path on 24-megapixel files (6000 x 4000): full decodes of 8-bit RGB, 8-bit RGBA,
// 16-bit RGBA, palette and Adam7 (8-bit RGB) files into the planar plane of LoadPlane, against
// libpng's simplified read API (png_image_finish_read) and libspng (spng_decode_image) of the same
// bytes in the same run; and thumbnails of 400 and 100 (LoadThumbnail) of the plain and the Adam7
// RGB file, whose reduced decodes skip rows and, interlaced, whole passes, against both
// libraries' full decodes. The files are written once by libpng (zlib level 6, adaptive filters)
// from a picture of smooth gradients with noise.
//
// The write path: Save (level 6, the writer's own filter rule) of the same 24-megapixel pictures
// as 8-bit RGB, 8-bit RGBA and 16-bit RGBA planes, plain and Adam7, against libpng's
// png_write_image (zlib level 6, its default adaptive filters) and libspng's spng_encode_image
// (level 6) of the same interleaved pixels; "MB" is our file's size and "libpng_MB" and "spng_MB"
// the libraries'.
//
// Counters: "Mpx_s" megapixels of the image per second for ours, "libpng_Mpx_s" and "spng_Mpx_s"
// the same for the libraries, and the ratios "vs_libpng" and "vs_spng" (ours over theirs: above 1
// means ahead). libpng's simplified API gives 16-bit samples only as linear light, so its 16-bit
// case includes that conversion. libspng is compared when the build has it (VF_HAVE_SPNG). Full
// decodes also give "plane_checksum", the decoded plane's checksum, equal across changes that
// decode the same pixels.
// Times are the processor time of the whole process, so work the plane services hand to their
// worker threads counts; the libraries decode on one thread.

#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <png.h>
#ifdef VF_HAVE_SPNG
#include <spng.h>
#endif

#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int W = 6000, H = 4000;

enum Kind { Rgb8, Rgba8, Rgba16, Palette, Adam7 };

const char* kindName(int kind)
{
    static const char* names[] = {"rgb8", "rgba8", "rgba16", "palette", "adam7"};
    return names[kind];
}

struct MemoryWriter {
    std::vector<uint8_t> bytes;
    static void write(png_structp png, png_bytep data, png_size_t size)
    {
        auto* self = static_cast<MemoryWriter*>(png_get_io_ptr(png));
        self->bytes.insert(self->bytes.end(), data, data + size);
    }
    static void flush(png_structp) {}
};

int channelsOf(int kind)
{
    return kind == Rgba8 || kind == Rgba16 ? 4 : kind == Palette ? 1 : 3;
}

int depthOf(int kind)
{
    return kind == Rgba16 ? 16 : 8;
}

// The picture, interleaved (16-bit samples in host order): smooth gradients with a little noise,
// so the deflate stream is neither trivial nor random.
std::vector<uint8_t> samples(int kind)
{
    const int channels = channelsOf(kind), depth = depthOf(kind);
    std::mt19937 random(7);
    const size_t rowBytes = size_t(W) * channels * (depth / 8);
    std::vector<uint8_t> image(rowBytes * H);
    for (int y = 0; y < H; ++y) {
        uint8_t* row = image.data() + rowBytes * y;
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < channels; ++c) {
                const int noise = int(random() % 9) - 4;
                const int base = c == 3 ? 255 - (x + y) / 80 : (x * (c + 1) / 24 + y / (16 + 8 * c)) & 255;
                const int v = std::min(255, std::max(0, base + noise));
                if (depth == 16) {
                    const uint16_t s = uint16_t(v * 257 + int(random() % 64));
                    std::memcpy(row + 2 * (size_t(x) * channels + c), &s, 2);
                } else {
                    row[size_t(x) * channels + c] = uint8_t(v);
                }
            }
    }
    return image;
}

// libpng's write of interleaved pixels, level 6, its default filters.
QByteArray writeWithLibpng(const std::vector<uint8_t>& image, int kind, bool adam7)
{
    const int channels = channelsOf(kind), depth = depthOf(kind);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryWriter out;
    png_set_write_fn(png, &out, &MemoryWriter::write, &MemoryWriter::flush);
    png_set_compression_level(png, 6);
    const int colourType = kind == Palette ? PNG_COLOR_TYPE_PALETTE
                           : channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA
                                           : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, W, H, depth, colourType, adam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (kind == Palette) {
        png_color palette[256];
        for (int i = 0; i < 256; ++i)
            palette[i] = png_color{png_byte(i), png_byte(255 - i), png_byte((i * 7) & 255)};
        png_set_PLTE(png, info, palette, 256);
    }
    png_write_info(png, info);
    if (depth == 16)
        png_set_swap(png); // host-order 16-bit samples
    const size_t rowBytes = size_t(W) * channels * (depth / 8);
    std::vector<png_bytep> rows(H);
    for (int y = 0; y < H; ++y)
        rows[y] = const_cast<uint8_t*>(image.data()) + rowBytes * y;
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return QByteArray(reinterpret_cast<const char*>(out.bytes.data()), int(out.bytes.size()));
}

QByteArray makeFile(int kind)
{
    return writeWithLibpng(samples(kind == Adam7 ? Rgb8 : kind), kind == Adam7 ? Rgb8 : kind, kind == Adam7);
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

double ours(const QByteArray& bytes) { return vfbench::loadPlaneSeconds<FileFormatPNG>(bytes); }
double oursThumbnail(const QByteArray& bytes, uint32_t side)
{
    return vfbench::loadThumbnailSeconds<FileFormatPNG>(bytes, side);
}

double libpng(const QByteArray& bytes, int kind)
{
    return seconds([&] {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.constData(), size_t(bytes.size())))
            std::abort();
        image.format = kind == Rgba16  ? PNG_FORMAT_LINEAR_RGB_ALPHA
                       : kind == Rgba8 ? PNG_FORMAT_RGBA
                                       : PNG_FORMAT_RGB;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            std::abort();
        benchmark::DoNotOptimize(pixels.data());
    });
}

double spng(const QByteArray& bytes, int kind)
{
#ifndef VF_HAVE_SPNG
    return 0;
#else
    return seconds([&] {
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_buffer(ctx, bytes.constData(), size_t(bytes.size()));
        const int fmt = kind == Rgba16 ? SPNG_FMT_RGBA16 : kind == Rgba8 ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
        size_t size = 0;
        if (spng_decoded_image_size(ctx, fmt, &size))
            std::abort();
        std::vector<uint8_t> pixels(size);
        if (spng_decode_image(ctx, pixels.data(), size, fmt, 0))
            std::abort();
        spng_ctx_free(ctx);
        benchmark::DoNotOptimize(pixels.data());
    });
#endif
}

// Times in seconds; a library that is not built in (time 0) gives counters of 0.
void report(benchmark::State& state, double own, double png, double sp, double bytes)
{
    const double mpx = double(W) * H / 1e6;
    state.counters["Mpx_s"] = mpx / own;
    state.counters["libpng_Mpx_s"] = png > 0 ? mpx / png : 0;
    state.counters["spng_Mpx_s"] = sp > 0 ? mpx / sp : 0;
    state.counters["vs_libpng"] = png / own;
    state.counters["vs_spng"] = sp / own;
    state.counters["MB"] = bytes / 1e6;
}

void BM_FullDecode(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const QByteArray& bytes = file(kind);
    state.SetLabel(kindName(kind));
    double a = 0, b = 0, c = 0;
    for (auto _ : state) {
        a = ours(bytes);
        b = libpng(bytes, kind);
        c = spng(bytes, kind);
        state.SetIterationTime(a);
    }
    report(state, a, b, c, bytes.size());
    double checksum = 0;
    vfbench::loadPlaneSeconds<FileFormatPNG>(bytes, &checksum);
    state.counters["plane_checksum"] = checksum;
}

void BM_Thumbnail(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const uint32_t side = uint32_t(state.range(1));
    const QByteArray& bytes = file(kind);
    state.SetLabel(std::string(kindName(kind)) + " to " + std::to_string(side));
    double a = 0, b = 0, c = 0;
    for (auto _ : state) {
        a = oursThumbnail(bytes, side);
        b = libpng(bytes, kind);
        c = spng(bytes, kind);
        state.SetIterationTime(a);
    }
    report(state, a, b, c, bytes.size());
}

// The plane Save writes: the picture's samples in the planar tiles.
PixelPlane plane(int kind, const std::vector<uint8_t>& image)
{
    const uint32_t set = channelsOf(kind) == 4 ? 0x201C : 0x1C;
    const int type = depthOf(kind) == 16 ? -2 : -1;
    PixelPlane out(set, type, Zenfa::ISize{W, H}, PixelPlane::ProfilePtr());
    const Zenfa::DataStorage::PixelFormat format(set, type);
    const size_t rowBytes = size_t(W) * channelsOf(kind) * (depthOf(kind) / 8);
    for (int y = 0; y < H; ++y)
        Zenfa::DataStorage::tSetData<PixelPlane>(out, Zenfa::IRect(0, y, W, y + 1),
                                                 image.data() + rowBytes * y, unsigned(rowBytes), format);
    return out;
}

double spngWrite(const std::vector<uint8_t>& image, int kind, bool adam7, size_t& size)
{
#ifndef VF_HAVE_SPNG
    (void)image;
    (void)kind;
    (void)adam7;
    size = 0;
    return 0;
#else
    return seconds([&] {
        spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
        spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
        spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 6);
        spng_ihdr ihdr{};
        ihdr.width = W;
        ihdr.height = H;
        ihdr.bit_depth = uint8_t(depthOf(kind));
        ihdr.color_type = channelsOf(kind) == 4 ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
        ihdr.interlace_method = adam7 ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
        spng_set_ihdr(ctx, &ihdr);
        if (spng_encode_image(ctx, image.data(), image.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
            std::abort();
        int error = 0;
        void* bytes = spng_get_png_buffer(ctx, &size, &error);
        if (!bytes || error)
            std::abort();
        benchmark::DoNotOptimize(bytes);
        std::free(bytes);
        spng_ctx_free(ctx);
    });
#endif
}

void BM_Save(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const bool adam7 = state.range(1) != 0;
    state.SetLabel(std::string(kindName(kind)) + (adam7 ? " Adam7" : " plain"));
    const std::vector<uint8_t> image = samples(kind);
    const PixelPlane source = plane(kind, image);
    QByteArray ourFile, theirFile;
    size_t spngSize = 0;
    double a = 0, b = 0, c = 0;
    for (auto _ : state) {
        a = vfbench::saveSeconds<FileFormatPNG>(
            source, 2, 0x04,
            [&](Zenfa::Document::FileFormat::FileSaveOptionsBase& o) {
                auto& png = dynamic_cast<FileSaveOptionsPNG&>(o);
                png.SetUsedAlpha(channelsOf(kind) == 4);
                png.Compression = 6;
                png.Interlaced = adam7;
            },
            ourFile);
        b = seconds([&] { theirFile = writeWithLibpng(image, kind, adam7); });
        c = spngWrite(image, kind, adam7, spngSize);
        state.SetIterationTime(a);
    }
    report(state, a, b, c, ourFile.size());
    state.counters["libpng_MB"] = theirFile.size() / 1e6;
    state.counters["spng_MB"] = double(spngSize) / 1e6;
}

BENCHMARK(BM_FullDecode)
    ->Arg(Rgb8)
    ->Arg(Rgba8)
    ->Arg(Rgba16)
    ->Arg(Palette)
    ->Arg(Adam7)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail)
    ->Args({Adam7, 400})
    ->Args({Adam7, 100})
    ->Args({Rgb8, 400})
    ->Args({Rgb8, 100})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)
    ->Args({Rgb8, 0})
    ->Args({Rgba8, 0})
    ->Args({Rgba16, 0})
    ->Args({Rgb8, 1})
    ->Args({Rgba8, 1})
    ->Args({Rgba16, 1})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
