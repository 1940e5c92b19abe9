// The shared format helpers and the byte stream.
//
// FlattenAlphaOnWhite on 6000 x 4000 (24 megapixel) 8- and 16-bit RGBA planes, all opaque, half
// transparent (alpha at one half everywhere) and with random alpha, against libvips vips_flatten
// onto white on the same pixels (interleaved, as libvips keeps them) when the build has libvips
// (VF_HAVE_VIPS); ResolvePlaneTiles on the same planes. Each flatten starts from a plane sharing
// the prepared tiles, so the copy on write of the tiles it changes is part of its cost. Counter
// "Mpx/s": megapixels per second of wall time, on one thread for both.
//
// Array reads of 64 MiB of 32-bit elements from a buffer in both byte orders against QDataStream
// (readRawData, and >> per element) and a plain memcpy of the same bytes.

// Before any toolkit header: the toolkit's keyword macros ("signals") break the GLib headers.
#if defined(VF_HAVE_VIPS)
#include <vips/vips.h>
#endif

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatHelpers.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document::FileFormat;

namespace {

// Makes its pixels once per element type and alpha kind: interleaved() builds the RGBA array that
// libvips reads, and plane() splits that same array into channels for our side, so both flatten
// equal pixels. The plane benchmarks work on copies of the cached plane, which therefore stays
// unchanged between passes. The array reads are separate: streamBytes() makes one block of bytes,
// which the benchmarks read or copy into 32-bit elements, rewinding before each pass that goes
// through a device.
constexpr int kWidth = 6000, kHeight = 4000;

// The values are the benchmark arguments given by DenseRange(0, 2), so a new or renumbered kind
// needs the ranges changed too.
enum Alpha { Opaque = 0, Half = 1, Random = 2 };

// Full alpha for the element type. Any type wider than one byte gets 65535, so it fits only 8- and
// 16-bit integers.
template <class T> T fullOf()
{
    return sizeof(T) == 1 ? T(255) : T(65535);
}

// Interleaved RGBA pixels of the kind, made once per type and kind.
template <class T> const std::vector<T>& interleaved(int kind)
{
    // Being in a template, the cache exists once per element type. References to map entries stay
    // valid when another kind is added, so callers may keep what they get.
    static std::map<int, std::vector<T>> cache;
    std::vector<T>& v = cache[kind];
    if (v.empty()) {
        // The fixed seed gives the same pixels in every run. Alpha draws a number only for Random,
        // so Opaque and Half have identical colours while those of Random differ.
        std::mt19937 rng(11);
        v.resize(size_t(kWidth) * kHeight * 4);
        for (size_t i = 0; i < v.size(); i += 4) {
            v[i] = T(rng());
            v[i + 1] = T(rng());
            v[i + 2] = T(rng());
            // Half rounds down: 255 / 2 is 127 and 65535 / 2 is 32767.
            v[i + 3] = kind == Opaque ? fullOf<T>() : kind == Half ? T(fullOf<T>() / 2) : T(rng());
        }
    }
    return v;
}

template <class T> const PixelPlane& plane(int kind)
{
    static std::map<int, PixelPlane> cache;
    auto found = cache.find(kind);
    if (found != cache.end())
        return found->second;
    const int type = sizeof(T) == 1 ? TypeU8 : TypeU16;
    PixelPlane p(RgbAlphaSet, type, ISize{kWidth, kHeight}, Zenfa::CMM::cProfile::ptr_t());
    const std::vector<T>& src = interleaved<T>(kind);
    std::vector<T> one(size_t(kWidth) * kHeight);
    // The order must match the interleaved one, because the index c also picks the element within
    // a pixel.
    const uint32_t ids[4] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};
    for (int c = 0; c < 4; ++c) {
        // Takes every fourth element: for blue (c = 2), pixel 10 comes from src[42].
        for (size_t i = 0; i < one.size(); ++i)
            one[i] = src[i * 4 + size_t(c)];
        setData(*p.channelForWrite(ids[c]), IRect{0, 0, kWidth, kHeight}, one.data(),
                unsigned(kWidth * sizeof(T)));
    }
    // Done before the plane is cached, so the copies made by the benchmarks start from tiles that
    // are already resolved.
    ResolvePlaneTiles(p);
    return cache.emplace(kind, p).first->second;
}

template <class T> void BM_Flatten(benchmark::State& state)
{
    const PixelPlane& source = plane<T>(int(state.range(0)));
    for (auto _ : state) {
        // Copying the plane is kept out of the time; only the flatten, with the tile copies it
        // causes, is measured.
        state.PauseTiming();
        PixelPlane work(source);
        state.ResumeTiming();
        FlattenAlphaOnWhite(work);
        benchmark::DoNotOptimize(work);
        state.PauseTiming();
        // Drops the changed tiles while the clock is stopped. Left to the end of the loop body,
        // their release would be timed. The clock must run again before the next pass.
        work = PixelPlane();
        state.ResumeTiming();
    }
    // The rate divides the total by the elapsed time: 24 megapixels per pass at 0.1 s each gives
    // 240.
    state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * 1e-6 * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

template <class T> void BM_ResolvePlaneTiles(benchmark::State& state)
{
    const PixelPlane& source = plane<T>(int(state.range(0)));
    for (auto _ : state) {
        // Here the copy and its release are timed along with the call, and the source has already
        // been resolved once in plane().
        PixelPlane work(source);
        ResolvePlaneTiles(work);
        benchmark::DoNotOptimize(work);
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * 1e-6 * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

#if defined(VF_HAVE_VIPS)
template <class T> void BM_VipsFlatten(benchmark::State& state)
{
    static const bool started = VIPS_INIT("bench") == 0;
    if (!started) {
        state.SkipWithError("vips did not start");
        return;
    }
    // One thread, to compare with our single-threaded flatten.
    vips_concurrency_set(1);
    const std::vector<T>& data = interleaved<T>(int(state.range(0)));
    const VipsBandFormat format = sizeof(T) == 1 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT;
    const double full = double(fullOf<T>());
    for (auto _ : state) {
        // libvips does not copy this memory, so the pixels must outlive the image; the static
        // cache in interleaved() sees to that.
        VipsImage* in =
            vips_image_new_from_memory(data.data(), data.size() * sizeof(T), kWidth, kHeight, 4, format);
        VipsImage* out = nullptr;
        // One background value for each colour band, without alpha.
        VipsArrayDouble* white = vips_array_double_newv(3, full, full, full);
        // max_alpha tells libvips which value is opaque, 65535 for 16-bit pixels. The call only
        // sets up the operation, as libvips computes pixels on demand.
        if (vips_flatten(in, &out, "background", white, "max_alpha", full, nullptr) == 0) {
            size_t size = 0;
            // This is where the pixels are really computed, so it has to stay in the timed part.
            void* mem = vips_image_write_to_memory(out, &size);
            benchmark::DoNotOptimize(mem);
            g_free(mem);
            g_object_unref(out);
        } else {
            state.SkipWithError("vips_flatten failed");
        }
        // Outside the branches, so the array and the input are released after a failure as well.
        vips_area_unref(VIPS_AREA(white));
        g_object_unref(in);
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * 1e-6 * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(BM_VipsFlatten, uint8_t)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_VipsFlatten, uint16_t)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

BENCHMARK_TEMPLATE(BM_Flatten, uint8_t)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Flatten, uint16_t)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ResolvePlaneTiles, uint8_t)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_ResolvePlaneTiles, uint16_t)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- array reads ----

constexpr int64_t kBytes = int64_t(64) << 20;

QByteArray& streamBytes()
{
    static QByteArray bytes = [] {
        QByteArray b(int(kBytes), Qt::Uninitialized);
        // The multiplier is odd, so the bytes run through all 256 values before repeating. The
        // first four are 00 83 06 89, which read as 0x89068300 in little-endian and 0x00830689 in
        // big-endian order.
        for (int64_t i = 0; i < kBytes; ++i)
            b[int(i)] = char(i * 131);
        return b;
    }();
    return bytes;
}

void BM_StreamArray(benchmark::State& state)
{
    QBuffer buffer(&streamBytes());
    buffer.open(QIODevice::ReadOnly);
    // Argument 1 selects 0x4D4D and 0 selects 0x4949, matching big and little endian for the same
    // arguments in BM_QDataStreamElements.
    BaseReadWrite stream(&buffer, state.range(0) ? 0x4D4D : 0x4949);
    std::vector<uint32_t> out(size_t(kBytes / 4));
    for (auto _ : state) {
        // A pass reads to the end of the buffer, so the next one must start from the beginning.
        stream.Seek(0);
        // The count is in elements, 16777216, not in bytes.
        benchmark::DoNotOptimize(stream.ReadUInt32Array(out.data(), kBytes / 4));
        // Makes the compiler treat the array as read, so the stores into it cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_StreamArray)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QDataStreamRaw(benchmark::State& state)
{
    QBuffer buffer(&streamBytes());
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    std::vector<uint32_t> out(size_t(kBytes / 4));
    for (auto _ : state) {
        buffer.seek(0);
        // Raw bytes with no swapping, so the stream's byte order plays no part. The count fits an
        // int: 67108864.
        benchmark::DoNotOptimize(stream.readRawData(reinterpret_cast<char*>(out.data()), int(kBytes)));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_QDataStreamRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QDataStreamElements(benchmark::State& state)
{
    QBuffer buffer(&streamBytes());
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setByteOrder(state.range(0) ? QDataStream::BigEndian : QDataStream::LittleEndian);
    std::vector<uint32_t> out(size_t(kBytes / 4));
    for (auto _ : state) {
        buffer.seek(0);
        // A QDataStream keeps its error status until it is reset, so one pass cannot affect the
        // next.
        stream.resetStatus();
        for (uint32_t& v : out)
            stream >> v;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_QDataStreamElements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain copy with no device or stream in between, as a measure for the reads above.
void BM_Memcpy(benchmark::State& state)
{
    const QByteArray& bytes = streamBytes();
    std::vector<uint32_t> out(size_t(kBytes / 4));
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.constData(), size_t(kBytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
