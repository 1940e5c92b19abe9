// The native document's block codecs on the tiles of 24-megapixel photo-like planes (6000 x 4000:
// 94 x 63 tiles of 64 x 64), each tile one call through a ZenfaFileStruct on a QBuffer, as the
// tile store makes them:
// - kinds 1 and 2 on 8-bit, 16-bit and float planes, encoding and decoding, against zlib's
//   compress2 (default level) and uncompress of the same 4096-element tiles in the same run
//   ("vs_zlib": zlib's time over ours; the goal is at least 1/1.1);
// - kind 3 (lossy) on the 8-bit plane against libjpeg-turbo's gray tjCompress2 / tjDecompress2 of
//   the whole plane (quality 75), when the build has it ("vs_turbojpeg": its time over ours: a
//   float 16-term product per value against an integer SIMD 8 x 8 DCT);
// - kind 0 against memcpy of the same bytes.
// Counters: "MB_s" uncompressed megabytes per second of ours. Times are process processor time.

#include "bench/BenchFormats.h"
#include "formats/native/ZenfaCodecKinds.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaIds.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <zlib.h>

#ifdef VF_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

constexpr uint32_t W = 6000, H = 4000;
// Rounded up so that partly covered edges get a tile: (6000 + 63) / 64 = 94 and (4000 + 63) / 64 =
// 63, together 5922 tiles.
constexpr uint32_t TilesAcross = (W + 63) / 64, TilesDown = (H + 63) / 64;
constexpr uint32_t Tiles = TilesAcross * TilesDown;

// A photograph's smoothness with texture and noise, in 0..1, at a plane position.
double photoValue(uint32_t x, uint32_t y, std::mt19937& random)
{
    // The sum stays within about 0.10 to 0.82, so the clamp is only a guard. Each call takes one
    // random number, so the noise a pixel gets depends on the order of the calls.
    const double v = 0.45 + 0.25 * std::sin(x * 0.004) * std::cos(y * 0.003) + 0.1 * std::sin(x * 0.09 + y * 0.05) +
                     double(random() % 1000) * 2e-5;
    return std::min(1.0, std::max(0.0, v));
}

// The plane's tiles, each 4096 elements of the type, tile after tile.
template <class T> const std::vector<T>& photoTiles()
{
    // One array for each element type, built on the first call and kept. The benchmarks fetch it
    // before their loops, so making it is never timed.
    static const std::vector<T> tiles = [] {
        std::vector<T> out(size_t(Tiles) * 4096);
        // The fixed seed gives all three element types the same picture, differing only in
        // precision.
        std::mt19937 random(3);
        for (uint32_t t = 0; t < Tiles; ++t)
            for (uint32_t i = 0; i < 4096; ++i) {
                // Turns tile and element into a plane position: with t = 95 and i = 130, x = 64 +
                // 2 and y = 64 + 2. Edge tiles simply carry the picture on past 6000 and 4000, so
                // they need no padding.
                const double v = photoValue((t % TilesAcross) * 64 + i % 64, (t / TilesAcross) * 64 + i / 64, random);
                if constexpr (sizeof(T) == 1)
                    out[size_t(t) * 4096 + i] = T(std::lround(v * 255));
                else if constexpr (sizeof(T) == 2)
                    out[size_t(t) * 4096 + i] = T(std::lround(v * 65535));
                else
                    out[size_t(t) * 4096 + i] = T(v);
            }
        return out;
    }();
    return tiles;
}

// Picks the encoder by element size, so a type of 4 bytes is taken to be float. The codec must
// have been selected on the stream before.
template <class T> int64_t encodeTile(BaseReadWrite& s, const T* tile)
{
    if constexpr (sizeof(T) == 1)
        return s.EncodeUInt8(tile, 4096);
    else if constexpr (sizeof(T) == 2)
        return s.EncodeUInt16(tile, 4096);
    else
        return s.EncodeFloat(tile, 4096);
}

// The counterpart of encodeTile; its result is compared with 4096 to tell a complete tile from a
// short one.
template <class T> int64_t decodeTile(BaseReadWrite& s, T* tile)
{
    if constexpr (sizeof(T) == 1)
        return s.DecodeUInt8(tile, 4096);
    else if constexpr (sizeof(T) == 2)
        return s.DecodeUInt16(tile, 4096);
    else
        return s.DecodeFloat(tile, 4096);
}

double megabytes(size_t bytes)
{
    return double(bytes) / 1e6;
}

// Runs the native codec and zlib over the same tiles within each pass, so a change in the
// machine's speed affects both. Each side sums its own seconds, and a ratio above 1 means the
// native codec was faster.
template <class T> void BM_Encode(benchmark::State& state)
{
    const uint32_t kind = uint32_t(state.range(0));
    const std::vector<T>& tiles = photoTiles<T>();
    QByteArray bytes;
    // compressBound gives the largest size zlib can produce for a tile, so compress2 cannot run
    // out of room even on noise.
    std::vector<uint8_t> peer(compressBound(4096 * sizeof(T)));
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        // Without this the array would start with the last pass's output; the ratio below needs
        // the size of exactly one pass.
        bytes.clear();
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        ZenfaFileStruct file(&device);
        Native::SelectCodec(file, kind);
        ours += vfbench::seconds([&] {
            for (uint32_t t = 0; t < Tiles; ++t)
                benchmark::DoNotOptimize(encodeTile(file, tiles.data() + size_t(t) * 4096));
        });
        theirs += vfbench::seconds([&] {
            for (uint32_t t = 0; t < Tiles; ++t) {
                // compress2 takes the room available in length and returns the compressed size in
                // it, so it is set again for each tile. Otherwise one small result would leave too
                // little room for the next tile.
                uLongf length = uLongf(peer.size());
                compress2(peer.data(), &length, reinterpret_cast<const Bytef*>(tiles.data() + size_t(t) * 4096),
                          4096 * sizeof(T), Z_DEFAULT_COMPRESSION);
            }
        });
    }
    state.counters["MB_s"] = megabytes(tiles.size() * sizeof(T)) * double(state.iterations()) / ours;
    state.counters["vs_zlib"] = kind == 0 ? 0.0 : theirs / ours;
    // Uncompressed over compressed size, so 2 means that the stream is half as large as the tiles.
    state.counters["ratio"] = double(tiles.size() * sizeof(T)) / double(bytes.size());
}

template <class T> void BM_Decode(benchmark::State& state)
{
    const uint32_t kind = uint32_t(state.range(0));
    const std::vector<T>& tiles = photoTiles<T>();
    QByteArray bytes;
    {
        // The tiles are encoded once, untimed. The block ends the life of the writing stream and
        // its device before the bytes are opened for reading.
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        ZenfaFileStruct file(&device);
        Native::SelectCodec(file, kind);
        for (uint32_t t = 0; t < Tiles; ++t)
            encodeTile(file, tiles.data() + size_t(t) * 4096);
    }
    std::vector<std::vector<uint8_t>> peerBodies(Tiles);
    for (uint32_t t = 0; t < Tiles; ++t) {
        std::vector<uint8_t>& body = peerBodies[t];
        body.resize(compressBound(4096 * sizeof(T)));
        uLongf length = uLongf(body.size());
        compress2(body.data(), &length, reinterpret_cast<const Bytef*>(tiles.data() + size_t(t) * 4096),
                  4096 * sizeof(T), Z_DEFAULT_COMPRESSION);
        // Cut to the real length, since uncompress below is given the size of the body as its
        // input length.
        body.resize(length);
    }
    std::vector<T> out(4096);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        // A new device starts at the first byte, so each pass decodes the whole stream again with
        // the kind it was written with.
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        ZenfaFileStruct file(&device);
        Native::SelectCodec(file, kind);
        ours += vfbench::seconds([&] {
            for (uint32_t t = 0; t < Tiles; ++t)
                if (decodeTile(file, out.data()) != 4096)
                    state.SkipWithError("short decode");
        });
        theirs += vfbench::seconds([&] {
            for (uint32_t t = 0; t < Tiles; ++t) {
                // The room for the decoded tile in bytes: 4096, 8192 or 16384 by element type.
                // uncompress overwrites it with the size it produced.
                uLongf length = 4096 * sizeof(T);
                uncompress(reinterpret_cast<Bytef*>(out.data()), &length, peerBodies[t].data(),
                           uLong(peerBodies[t].size()));
            }
        });
    }
    state.counters["MB_s"] = megabytes(tiles.size() * sizeof(T)) * double(state.iterations()) / ours;
    state.counters["vs_zlib"] = theirs / ours;
}

// Times a write and a read of all tiles on one stream against two memcpy calls for each tile, one
// out and one back. MB_s counts the tile bytes once although they move twice.
void BM_RawAgainstMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& tiles = photoTiles<uint8_t>();
    QByteArray bytes;
    std::vector<uint8_t> copy(4096);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        bytes.clear();
        QBuffer device(&bytes);
        device.open(QIODevice::ReadWrite);
        ZenfaFileStruct file(&device);
        Native::SelectCodec(file, 0);
        ours += vfbench::seconds([&] {
            for (uint32_t t = 0; t < Tiles; ++t)
                encodeTile(file, tiles.data() + size_t(t) * 4096);
            // The read starts where the write began, which is why the buffer is opened for both
            // directions.
            file.Seek(0);
            for (uint32_t t = 0; t < Tiles; ++t)
                decodeTile(file, copy.data());
        });
        theirs += vfbench::seconds([&] {
            // Allocated within the timing, as the native side also has to grow its empty array
            // while writing.
            std::vector<uint8_t> sink(tiles.size());
            for (uint32_t t = 0; t < Tiles; ++t) {
                std::memcpy(sink.data() + size_t(t) * 4096, tiles.data() + size_t(t) * 4096, 4096);
                std::memcpy(copy.data(), sink.data() + size_t(t) * 4096, 4096);
            }
            // Makes the copies count as used, so the optimizer cannot drop them.
            benchmark::DoNotOptimize(sink.data());
        });
    }
    state.counters["MB_s"] = megabytes(tiles.size()) * double(state.iterations()) / ours;
    state.counters["vs_memcpy"] = theirs / ours;
}

#ifdef VF_HAVE_TURBOJPEG
// Argument 0 compares encoding and argument 1 decoding. The native side works tile by tile and the
// JPEG side on the whole plane in a single call.
void BM_LossyAgainstTurboJpeg(benchmark::State& state)
{
    const bool decoding = state.range(0) != 0;
    const std::vector<uint8_t>& tiles = photoTiles<uint8_t>();
    // The plane in rows, for the JPEG side.
    std::vector<uint8_t> plane(size_t(TilesAcross) * 64 * TilesDown * 64);
    // Rows are 94 x 64 = 6016 bytes apart, while the JPEG calls take 6000 pixels of each, so the
    // last 16 bytes of a row are skipped.
    const size_t pitch = size_t(TilesAcross) * 64;
    // Puts the tiles back into rows: row 2 of tile 95 goes to (64 + 2) x 6016 + 64 = 397120.
    for (uint32_t t = 0; t < Tiles; ++t)
        for (uint32_t y = 0; y < 64; ++y)
            std::memcpy(plane.data() + ((t / TilesAcross) * 64 + y) * pitch + (t % TilesAcross) * 64,
                        tiles.data() + size_t(t) * 4096 + y * 64, 64);
    tjhandle compressor = tjInitCompress(), decompressor = tjInitDecompress();
    // A null pointer makes tjCompress2 allocate the output itself, and that memory has to be
    // released with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    tjCompress2(compressor, plane.data(), W, int(pitch), H, TJPF_GRAY, &jpeg, &jpegSize, TJSAMP_GRAY, 75, 0);
    QByteArray bytes;
    {
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        ZenfaFileStruct file(&device);
        Native::SelectCodec(file, 3);
        for (uint32_t t = 0; t < Tiles; ++t)
            encodeTile(file, tiles.data() + size_t(t) * 4096);
    }
    std::vector<uint8_t> out(4096), rows(plane.size());
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        QBuffer device(&bytes);
        device.open(QIODevice::ReadWrite);
        ZenfaFileStruct file(&device);
        Native::SelectCodec(file, 3);
        if (decoding) {
            ours += vfbench::seconds([&] {
                for (uint32_t t = 0; t < Tiles; ++t)
                    decodeTile(file, out.data());
            });
            theirs += vfbench::seconds([&] {
                tjDecompress2(decompressor, jpeg, jpegSize, rows.data(), W, int(pitch), H, TJPF_GRAY, 0);
            });
        } else {
            // Encoding writes to an array of its own, so the stream prepared for decoding stays
            // unchanged.
            QByteArray scratch;
            QBuffer sink(&scratch);
            sink.open(QIODevice::WriteOnly);
            ZenfaFileStruct target(&sink);
            Native::SelectCodec(target, 3);
            ours += vfbench::seconds([&] {
                for (uint32_t t = 0; t < Tiles; ++t)
                    encodeTile(target, tiles.data() + size_t(t) * 4096);
            });
            theirs += vfbench::seconds([&] {
                // Null again on each pass, so allocating and freeing the JPEG's memory count
                // towards its time, as the growth of the sink does for the native side.
                unsigned char* again = nullptr;
                unsigned long size = 0;
                tjCompress2(compressor, plane.data(), W, int(pitch), H, TJPF_GRAY, &again, &size, TJSAMP_GRAY, 75, 0);
                tjFree(again);
            });
        }
    }
    tjFree(jpeg);
    tjDestroy(compressor);
    tjDestroy(decompressor);
    state.counters["MB_s"] = megabytes(tiles.size()) * double(state.iterations()) / ours;
    state.counters["vs_turbojpeg"] = theirs / ours;
}
// Registered inside the condition because the function exists only in builds with the library.
BENCHMARK(BM_LossyAgainstTurboJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// These runs use no manual time, so the milliseconds shown cover both sides of a comparison and
// the setup in the loop. The speed of the native codec is in the counters.
BENCHMARK_TEMPLATE(BM_Encode, uint8_t)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_Encode, uint16_t)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_Encode, float)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_Decode, uint8_t)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_Decode, uint16_t)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_Decode, float)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawAgainstMemcpy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
