// The Photoshop flat read on 24-megapixel files (6000 x 4000) without layers, held in memory: full
// decodes (LoadPlane) of 8- and 16-bit RGB stored with PackBits rows, and the 256-pixel thumbnail
// (LoadThumbnail, read reduced by 16 from the merged image) of each, against MagickCore's
// BlobToImage of the same bytes in the same run. The files are written here by our own merged
// image writer from a picture of gradients with noise and flat areas.
//
// Counters: "Mpx_s" megapixels per second for ours, "magick_Mpx_s" for ImageMagick, and
// "vs_magick" (its time over ours: above 1 means ahead); a build without MagickCore gives 0. The
// thumbnail is set against ImageMagick's full decode, which has no reduced read, and against our
// own full decode ("vs_full"). Times are the processor time of the whole process; ImageMagick is
// held to one thread.

#include "bench/BenchFormats.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QCoreApplication>

#include <benchmark/benchmark.h>
#ifdef VF_HAVE_MAGICKCORE
#include <magick/MagickCore.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int W = 6000, H = 4000;

// Header, empty colour mode data, resources and layer section, then the merged image as PackBits.
QByteArray makeFile(int depth)
{
    const std::vector<uint8_t> rgb = vfbench::gradientNoiseRgb(W, H);
    const int type = depth == 16 ? -2 : -1;
    PixelPlane plane(0x1C, type, ISize(W, H), nullptr);
    static const uint32_t ids[] = {2, 3, 4, PixelFormat::EndOfList};
    if (depth == 16) {
        std::vector<uint16_t> wide(rgb.size());
        for (size_t i = 0; i < rgb.size(); ++i)
            wide[i] = uint16_t(rgb[i] * 257 + (i % 7));
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, W, H), wide.data(), 0,
                                                 PixelFormat(ids, type));
    } else {
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, W, H), rgb.data(), 0,
                                                 PixelFormat(ids, type));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    {
        PsdFileStruct psd(&buffer, 1);
        psd.WriteUInt32(0x38425053);
        psd.WriteUInt16(1);
        for (int i = 0; i < 3; ++i)
            psd.WriteUInt16(0);
        psd.WriteUInt16(3);
        psd.WriteUInt32(H);
        psd.WriteUInt32(W);
        psd.WriteUInt16(uint16_t(depth));
        psd.WriteUInt16(3);
        for (int i = 0; i < 3; ++i)
            psd.WriteUInt32(0);
        psd.m_depth = uint16_t(depth);
        psd.WriteImageData(plane, false, 1, nullptr);
        psd.SelectCodec(0);
    }
    return bytes;
}

const QByteArray& file(int depth)
{
    static std::map<int, QByteArray> files;
    auto it = files.find(depth);
    if (it == files.end())
        it = files.emplace(depth, makeFile(depth)).first;
    return it->second;
}

double magickDecode(const QByteArray& bytes)
{
#ifndef VF_HAVE_MAGICKCORE
    (void)bytes;
    return 0;
#else
    return vfbench::magickDecodeSeconds(bytes, "PSD");
#endif
}

void report(benchmark::State& state, double own, double magick)
{
    const double mpx = double(W) * H / 1e6;
    state.counters["Mpx_s"] = mpx / own;
    state.counters["magick_Mpx_s"] = magick > 0 ? mpx / magick : 0;
    state.counters["vs_magick"] = magick / own;
}

void BM_FullDecode(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const QByteArray& bytes = file(depth);
    state.SetLabel(depth == 16 ? "rgb16 rle" : "rgb8 rle");
    double a = 0, c = 0;
    for (auto _ : state) {
        const double own = vfbench::loadPlaneSeconds<FileFormatPSD>(bytes);
        a += own;
        c += magickDecode(bytes);
        state.SetIterationTime(own);
    }
    const double n = double(state.iterations());
    report(state, a / n, c / n);
    state.counters["MB"] = bytes.size() / 1e6;
}

void BM_Thumbnail(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const QByteArray& bytes = file(depth);
    state.SetLabel(depth == 16 ? "rgb16 rle to 256" : "rgb8 rle to 256");
    double a = 0, c = 0, full = 0;
    for (auto _ : state) {
        const double own = vfbench::loadThumbnailSeconds<FileFormatPSD>(bytes, 256);
        a += own;
        c += magickDecode(bytes);
        full += vfbench::loadPlaneSeconds<FileFormatPSD>(bytes);
        state.SetIterationTime(own);
    }
    const double n = double(state.iterations());
    report(state, a / n, c / n);
    state.counters["vs_full"] = full / a;
}

BENCHMARK(BM_FullDecode)->Arg(8)->Arg(16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail)->Arg(8)->Arg(16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifdef VF_HAVE_MAGICKCORE
    MagickCoreGenesis(argv[0], MagickFalse);
    SetMagickResourceLimit(ThreadResource, 1);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef VF_HAVE_MAGICKCORE
    MagickCoreTerminus();
#endif
    return 0;
}
