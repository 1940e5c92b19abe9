// The JPEG read path on 24-megapixel files (6000 x 4000, quality 90, made once by libjpeg from a
// picture of smooth gradients with noise), in megapixels of the image per second:
// - LoadPlane of a 4:2:0 and a 4:4:4 file (scanlines read in blocks into a band of rows, which
//   moves into the planar tiles, an opaque alpha channel added) against libjpeg-turbo's own
//   decode of the same bytes in the same run: jpeg_read_scanlines into one interleaved buffer,
//   and tjDecompress2 of the TurboJPEG API when the build has it (VF_HAVE_TURBOJPEG);
// - LoadThumbnail of 400 and 100 of the 4:2:0 file, which the library decodes at 1/8, against the
//   library's own decode at the same scale (tjDecompress2, or scanlines with scale_denom 8);
// - LoadThumbnail of 400 and 100 of the 4:2:0 file with a 640 x 427 EXIF thumbnail, against the
//   library's full-size decode;
// - ApplyOrientation 6 of a 24-megapixel 8-bit RGBA plane against OpenCV's cv::rotate by 90
//   degrees clockwise of the same pixels interleaved (VF_HAVE_OPENCV);
// - Save of the 24-megapixel picture as an 8-bit RGB plane at quality 90 against
//   jpeg_write_scanlines of the same pixels from one interleaved buffer with the writer's settings
//   (baseline quality 90, 1 x 1 sampling, optimized Huffman tables, JFIF and Adobe markers), and
//   tjCompress2 at 4:4:4 and quality 90 with its default flags (fixed Huffman tables); "KB" is our
//   file's size beside "scanlines_KB" and "tj_KB".
// LoadPlane also gives "plane_checksum", the decoded plane's checksum, LoadThumbnail
// "image_checksum", that of the thumbnail image, and Save "coded_checksum",
// that of the written file without its metadata segments: equal across changes that decode the
// same pixels and code the same image.
// Ratios "vs_*" are the other's time over ours: above 1 means ahead. Times are the processor time
// of the whole process, so work the plane services hand to their worker threads counts.

#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/Orientation.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "tests/support/TiffBlockBuilder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>
#ifdef VF_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif
#ifdef VF_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int W = 6000, H = 4000;
constexpr double Mpx = double(W) * H / 1e6;

std::vector<uint8_t> picture(int width, int height)
{
    std::mt19937 random(11);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = ((x * (c + 1)) / 24 + y / (16 + 8 * c)) % 256 + int(random() % 9) - 4;
                rgb[(size_t(y) * width + x) * 3 + c] = uint8_t(std::min(255, std::max(0, v)));
            }
    return rgb;
}

// writerSettings: the JPEG writer's, optimized Huffman tables and the Adobe marker besides.
QByteArray encode(const std::vector<uint8_t>& rgb, int width, int height, bool subsample,
                  const QByteArray& app1 = {}, bool writerSettings = false)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.optimize_coding = writerSettings ? TRUE : FALSE;
    info.write_Adobe_marker = writerSettings ? TRUE : FALSE;
    jpeg_set_quality(&info, 90, TRUE);
    const int h = subsample ? 2 : 1;
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = h;
    jpeg_start_compress(&info, TRUE);
    if (!app1.isEmpty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()),
                          unsigned(app1.size()));
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + size_t(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), int(size));
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

enum FileKind { Sub420, Full444, WithThumbnail };

const QByteArray& file(int kind)
{
    static std::map<int, QByteArray> files;
    auto it = files.find(kind);
    if (it != files.end())
        return it->second;
    static const std::vector<uint8_t> rgb = picture(W, H);
    QByteArray app1;
    if (kind == WithThumbnail) {
        const int tw = 640, th = 427;
        const QByteArray thumb = encode(picture(tw, th), tw, th, true);
        vftest::TiffBlockBuilder b(true);
        const uint32_t ifd0 = b.reserveIfd(1);
        const uint32_t ifd1 = b.reserveIfd(2);
        b.setFirst(ifd0);
        b.setNext(ifd0, ifd1);
        b.entry(ifd0, 274, 3, 1, b.shorts({1}));
        const uint32_t at = b.addData(thumb);
        b.pointer(ifd1, 513, at);
        b.pointer(ifd1, 514, uint32_t(thumb.size()));
        app1 = QByteArray("Exif\0\0", 6) + b.bytes();
    }
    return files.emplace(kind, encode(rgb, W, H, kind != Full444, app1)).first->second;
}

using vfbench::seconds;

double ours(const QByteArray& bytes) { return vfbench::loadPlaneSeconds<FileFormatJpeg>(bytes); }
double oursThumbnail(const QByteArray& bytes, uint32_t side)
{
    return vfbench::loadThumbnailSeconds<FileFormatJpeg>(bytes, side);
}

// libjpeg's scanline decode into one interleaved buffer, at 1 / denominator.
double scanlines(const QByteArray& bytes, unsigned denominator)
{
    return seconds([&] {
        jpeg_decompress_struct info;
        jpeg_error_mgr err;
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     (unsigned long)bytes.size());
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = denominator;
        jpeg_start_decompress(&info);
        const size_t stride = size_t(info.output_width) * info.output_components;
        std::vector<uint8_t> pixels(stride * info.output_height);
        std::vector<JSAMPROW> rows(info.output_height);
        for (JDIMENSION y = 0; y < info.output_height; ++y)
            rows[y] = pixels.data() + stride * y;
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                                info.output_height - info.output_scanline);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    });
}

// TurboJPEG's decode at 1 / denominator; 0 without the library.
double turbo(const QByteArray& bytes, unsigned denominator)
{
#ifdef VF_HAVE_TURBOJPEG
    return seconds([&] {
        tjhandle handle = tjInitDecompress();
        const int width = TJSCALED(W, (tjscalingfactor{1, int(denominator)}));
        const int height = TJSCALED(H, (tjscalingfactor{1, int(denominator)}));
        std::vector<uint8_t> pixels(size_t(width) * height * 3);
        if (tjDecompress2(handle, reinterpret_cast<const unsigned char*>(bytes.constData()),
                          (unsigned long)bytes.size(), pixels.data(), width, 0, height, TJPF_RGB, 0) != 0)
            std::abort();
        tjDestroy(handle);
        benchmark::DoNotOptimize(pixels.data());
    });
#else
    (void)bytes;
    (void)denominator;
    return 0;
#endif
}

void report(benchmark::State& state, double own, double lib, double tj)
{
    state.counters["Mpx_s"] = Mpx / own;
    state.counters["scanlines_Mpx_s"] = Mpx / lib;
    state.counters["tj_Mpx_s"] = tj > 0 ? Mpx / tj : 0;
    state.counters["vs_scanlines"] = lib / own;
    state.counters["vs_tj"] = tj / own;
}

void BM_LoadPlane(benchmark::State& state)
{
    const QByteArray& bytes = file(int(state.range(0)));
    state.SetLabel(state.range(0) == Sub420 ? "4:2:0" : "4:4:4");
    double a = 0, b = 0, c = 0;
    for (auto _ : state) {
        a = ours(bytes);
        b = scanlines(bytes, 1);
        c = turbo(bytes, 1);
        state.SetIterationTime(a);
    }
    report(state, a, b, c);
    double checksum = 0;
    vfbench::loadPlaneSeconds<FileFormatJpeg>(bytes, &checksum);
    state.counters["plane_checksum"] = checksum;
}

// Thumbnails decoded at 1/8, against the library at the same scale; or from the EXIF thumbnail,
// against the library's full decode.
void BM_Thumbnail(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const uint32_t side = uint32_t(state.range(1));
    const QByteArray& bytes = file(kind);
    const unsigned denominator = kind == WithThumbnail ? 1 : 8;
    state.SetLabel(std::string(kind == WithThumbnail ? "EXIF thumbnail" : "4:2:0 at 1/8") + " to " +
                   std::to_string(side));
    double a = 0, b = 0, c = 0;
    for (auto _ : state) {
        a = oursThumbnail(bytes, side);
        b = scanlines(bytes, denominator);
        c = turbo(bytes, denominator);
        state.SetIterationTime(a);
    }
    report(state, a, b, c);
    QImage image;
    vfbench::loadThumbnailSeconds<FileFormatJpeg>(bytes, side, &image);
    state.counters["image_checksum"] =
        vfbench::bytesChecksum(reinterpret_cast<const char*>(image.constBits()), size_t(image.sizeInBytes()));
}

PixelPlane rgbaPlane()
{
    std::mt19937 random(3);
    PixelPlane plane(0x201C, -1, Zenfa::ISize{W, H}, PixelPlane::ProfilePtr());
    std::vector<uint8_t> values(size_t(W) * H);
    for (uint32_t id : {2u, 3u, 4u, 13u}) {
        for (uint8_t& v : values)
            v = uint8_t(random());
        Zenfa::DataStorage::DataChannel* ch = plane.channelForWrite(id);
        Zenfa::DataStorage::setData(*ch, ch->rect(), values.data(), unsigned(W), 1);
    }
    return plane;
}

void BM_Orientation6(benchmark::State& state)
{
    const PixelPlane source = rgbaPlane();
#ifdef VF_HAVE_OPENCV
    cv::setNumThreads(1);
    cv::Mat interleaved(H, W, CV_8UC4);
    cv::randu(interleaved, cv::Scalar::all(0), cv::Scalar::all(255));
#endif
    double a = 0, b = 0;
    for (auto _ : state) {
        PixelPlane plane(source);
        a = seconds([&] { ApplyOrientation(plane, 6); });
        benchmark::DoNotOptimize(plane);
#ifdef VF_HAVE_OPENCV
        cv::Mat turned;
        b = seconds([&] { cv::rotate(interleaved, turned, cv::ROTATE_90_CLOCKWISE); });
        benchmark::DoNotOptimize(turned.data);
#endif
        state.SetIterationTime(a);
    }
    state.counters["Mpx_s"] = Mpx / a;
    state.counters["opencv_Mpx_s"] = b > 0 ? Mpx / b : 0;
    state.counters["vs_opencv"] = b / a;
}

// libjpeg's compress of one interleaved buffer with the writer's settings.
double scanlineWrite(const std::vector<uint8_t>& rgb, size_t& size)
{
    return seconds([&] { size = size_t(encode(rgb, W, H, false, {}, true).size()); });
}

double turboWrite(const std::vector<uint8_t>& rgb, size_t& size)
{
#ifdef VF_HAVE_TURBOJPEG
    return seconds([&] {
        tjhandle handle = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long length = 0;
        if (tjCompress2(handle, rgb.data(), W, 0, H, TJPF_RGB, &out, &length, TJSAMP_444, 90, 0) != 0)
            std::abort();
        size = length;
        tjFree(out);
        tjDestroy(handle);
    });
#else
    (void)rgb;
    size = 0;
    return 0;
#endif
}

// The checksum of a JPEG file without its APPn and COM segments, which carry the metadata and
// its times: the tables, the frame and the scans, which a change to how the rows reach the
// library must leave as they are.
double codedChecksum(const QByteArray& file)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    const size_t size = size_t(file.size());
    QByteArray kept(file.left(2));
    size_t at = 2;
    while (at + 4 <= size && bytes[at] == 0xFF) {
        const uint8_t marker = bytes[at + 1];
        const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (marker == 0xDA) {
            kept.append(file.mid(int(at)));
            break;
        }
        if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE))
            kept.append(file.mid(int(at), int(2 + length)));
        at += 2 + length;
    }
    return vfbench::bytesChecksum(kept.constData(), size_t(kept.size()));
}

void BM_Save(benchmark::State& state)
{
    const std::vector<uint8_t> rgb = picture(W, H);
    PixelPlane image(0x1C, -1, Zenfa::ISize{W, H}, PixelPlane::ProfilePtr());
    const Zenfa::DataStorage::PixelFormat format(0x1C, -1);
    for (int y = 0; y < H; ++y)
        Zenfa::DataStorage::tSetData<PixelPlane>(image, Zenfa::IRect(0, y, W, y + 1),
                                                 rgb.data() + size_t(y) * W * 3, unsigned(W * 3), format);
    QByteArray ours;
    size_t libSize = 0, tjSize = 0;
    double a = 0, b = 0, c = 0;
    for (auto _ : state) {
        a = vfbench::saveSeconds<FileFormatJpeg>(
            image, 2, 0,
            [](Zenfa::Document::FileFormat::FileSaveOptionsBase& o) {
                dynamic_cast<FileSaveOptionsJpeg&>(o).Quality = 90;
            },
            ours);
        b = scanlineWrite(rgb, libSize);
        c = turboWrite(rgb, tjSize);
        state.SetIterationTime(a);
    }
    report(state, a, b, c);
    state.counters["KB"] = ours.size() / 1e3;
    state.counters["scanlines_KB"] = double(libSize) / 1e3;
    state.counters["tj_KB"] = double(tjSize) / 1e3;
    state.counters["coded_checksum"] = codedChecksum(ours);
}

BENCHMARK(BM_LoadPlane)
    ->Arg(Sub420)
    ->Arg(Full444)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail)
    ->Args({Sub420, 400})
    ->Args({Sub420, 100})
    ->Args({WithThumbnail, 400})
    ->Args({WithThumbnail, 100})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Orientation6)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
