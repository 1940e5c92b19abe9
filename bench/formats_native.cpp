// The native document format on a 24-megapixel document (6000 x 4000) of five 8-bit RGBA raster
// layers of photo-like pixels with its flattened image, the file held in memory:
// - Save and LoadData, with five distinct layers and with the fifth layer a copy of the first
//   (stored once), and LoadData of the five distinct layers from a file; LoadPlane and
//   LoadThumbnail 256 of the saved file, and LoadThumbnail 256 of a 6-megapixel document of the
//   same kind (the thumbnail's cost should not follow the size);
// - libtiff writing and reading the same six planes as one multi-directory TIFF, tiled 64 x 64,
//   planar, Adobe Deflate at zlib's default level (argument 0 writes, 1 reads; libtiff writes
//   through libdeflate, and argument 2 writes through its zlib road, the bytes the native format
//   must keep, which argument 3 reads); arguments 4 and 5 read those two files as a reader that
//   returns the planes does: every tile decoded into memory of its own, taken for each read and
//   freed after its timing, as a loaded document is;
// - libpng writing and reading the six planes as RGBA PNGs at its default settings.
// Counters: "Mpx_s" megapixels of all planes per second, "MB" the file's size. Times are process
// processor time.

#include "bench/BenchFormats.h"
#include "bench/BenchMain.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "formats/native/FileSaveOptionsZenfa.h"
#include "formats/native/FileFormatZenfa.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <png.h>
#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// The five layers and the flattened image. Pictures 0 to 4 become layers and picture 5 goes to the
// save as the flattened one, so the loops, the indices in Fixture and the throughput figures all
// rest on this count.
constexpr int Planes = 6;

// Interleaved RGBA rows of smooth shapes, texture and noise; each seed its own picture.
std::vector<uint8_t> photoRgba(uint32_t w, uint32_t h, uint32_t seed)
{
    std::vector<uint8_t> out(size_t(w) * h * 4);
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same noise in
    // every run and file sizes stay comparable between runs.
    std::mt19937 random(seed);
    // The seeds used are 1 to 6. Seeds 1 and 6 share a = 0.003 but differ in b (0.0037 against
    // 0.003), so no two pictures have the same shapes.
    const double a = 0.002 + 0.001 * (seed % 5), b = 0.003 + 0.0007 * (seed % 3);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < 4; ++c) {
                // Colours stay within about 0.12 to 0.80 and alpha within 0.8 to 1.0, so the clamp
                // below is only a guard. The noise adds at most 0.02, about 5 of 255 levels. Alpha
                // takes no random draw and depends on x alone, so its rows are all alike and
                // compress far better than the colours.
                const double v = c == 3 ? 0.9 + 0.1 * std::sin(x * 0.001)
                                        : 0.45 + 0.25 * std::sin(x * a + c) * std::cos(y * b) +
                                              0.08 * std::sin(x * 0.07 + y * 0.05 * (c + 1)) +
                                              double(random() % 1000) * 2e-5;
                out[(size_t(y) * w + x) * 4 + c] = uint8_t(std::lround(std::min(1.0, std::max(0.0, v)) * 255));
            }
    return out;
}

// Splits the interleaved picture into the four separate channels of a new plane. The buffer must
// hold w * h * 4 bytes, four for each pixel.
PixelPlane::shared_ptr_t planeOf(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h)
{
    PixelPlane::shared_ptr_t plane(new PixelPlane(0x201C, -1, {int(w), int(h)}, {}));
    std::vector<uint8_t> channel(size_t(w) * h);
    // These ids are the bits set in 0x201C: 4 + 8 + 16 + 8192 is bits 2, 3, 4 and 13. A change to
    // the set needs the same change here, in the order of the RGBA bytes.
    const uint32_t ids[4] = {2, 3, 4, 13};
    for (int c = 0; c < 4; ++c) {
        // Gathers one channel into tight rows, which is why the row step passed to setData is w.
        // The one buffer is refilled for each of the four channels.
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = rgba[i * 4 + size_t(c)];
        Zenfa::DataStorage::setData(*plane->channelForWrite(ids[c]), plane->channel(ids[c])->rect(), channel.data(),
                                    w);
    }
    return plane;
}

// Keeps every picture twice: interleaved for libtiff and libpng, and as planes for the native
// format, so all of them code the same pixels and no conversion between the two forms falls into a
// timing.
struct Fixture {
    uint32_t w, h;
    std::vector<std::vector<uint8_t>> rgba;
    std::vector<PixelPlane::shared_ptr_t> planes;

    Fixture(uint32_t width, uint32_t height) : w(width), h(height)
    {
        for (int i = 0; i < Planes; ++i) {
            // Seeds start at 1, so picture 0 is made from seed 1 and picture 5 from seed 6.
            rgba.push_back(photoRgba(w, h, uint32_t(i + 1)));
            planes.push_back(planeOf(rgba.back(), w, h));
        }
    }
    // Builds a new one-entry document from the stored planes. With copied set, layer 4 takes
    // picture 0 again instead of picture 4, which gives the save two layers of equal content.
    DocumentList document(bool copied) const
    {
        Zenfa::IntrusivePtr<Zenfa::Document::DocumentData> d(new Zenfa::Document::DocumentData());
        d->SetSize({int(w), int(h)});
        d->SetChannelSet(0x201C);
        d->SetDataType(-1);
        for (int i = 0; i < 5; ++i) {
            Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
            layer->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
            const auto& source = planes[size_t(copied && i == 4 ? 0 : i)];
            // Each layer gets a PixelPlane object of its own, made from the fixture's, so even the
            // repeated picture reaches the save as a separate object and not as one shared handle.
            layer->SetPixelPlane(Zenfa::Document::RasterLayer::PlaneHandle(new PixelPlane(*source)));
            Zenfa::Document::Layer::ptr_t handle(layer.get());
            d->InsertLayer(handle, 0, 0, 0);
        }
        DocumentList list;
        list.entries.push_back({d, "bench"});
        list.current = 0;
        return list;
    }
    // Returns the bytes of one saved document and, when time is given, the seconds that Save alone
    // took. Building the document and ExportDocument come before the clock starts.
    QByteArray save(bool copied, double* time = nullptr) const
    {
        const DocumentList list = document(copied);
        FileFormatZenfa format;
        FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, {int(w), int(h)}, 0x7FFFFFFF, 0, QString());
        // Picture 5 is passed as the flattened image. It is a picture of its own and is not
        // computed from the layers.
        format.ExportDocument(options, list, *planes[5]);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The options hold a plain pointer to this local buffer, so they must not be used for
        // saving after the function returns.
        options->device = &buffer;
        const double t = vfbench::seconds([&] {
            // A failed save ends the program, since its short time would otherwise be reported as
            // a fast result.
            if (!format.Save(options, nullptr))
                std::abort();
        });
        if (time)
            *time = t;
        return bytes;
    }
};

const Fixture& large()
{
    // Built on the first call and kept until the program ends, so the benchmarks share one set of
    // pictures. The interleaved copies alone take 6 x 96 MB. Callers fetch it before their timed
    // parts.
    static const Fixture f(6000, 4000);
    return f;
}

const Fixture& small()
{
    static const Fixture f(3000, 2000);
    return f;
}

double megapixels(const Fixture& f)
{
    // For the large document this is 6000 x 4000 x 6 / 1,000,000 = 144, and for the small one 36.
    return double(f.w) * f.h * Planes * 1e-6;
}

void BM_NativeSave(benchmark::State& state)
{
    const Fixture& f = large();
    double total = 0;
    QByteArray bytes;
    for (auto _ : state) {
        double t = 0;
        // save builds the document anew on each pass, but only the time it hands back through t is
        // counted.
        bytes = f.save(state.range(0) != 0, &t);
        total += t;
        state.SetIterationTime(t);
    }
    // The counter is a finished rate worked out from the summed manual times: three passes taking
    // 6 seconds in all give 144 x 3 / 6 = 72.
    state.counters["Mpx_s"] = megapixels(f) * double(state.iterations()) / total;
    state.counters["MB"] = double(bytes.size()) * 1e-6;
}

void BM_NativeLoadData(benchmark::State& state)
{
    const Fixture& f = large();
    // Only argument 1 asks for the repeated layer. Arguments 0 and 2 load the same five distinct
    // layers and differ just in the device.
    QByteArray bytes = f.save(state.range(0) == 1);
    // Argument 2: the five distinct layers read from a file (in the page cache after its write).
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.native");
    if (state.range(0) == 2) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            std::abort();
    }
    double total = 0;
    for (auto _ : state) {
        // Device, format and list are new on each pass, so reading starts at the first byte and
        // nothing loaded earlier is reused. They are also destroyed outside the timed call, which
        // leaves the freeing of the loaded document out of the figure.
        QBuffer buffer(&bytes);
        QFile file(path);
        QIODevice* device = &buffer;
        if (state.range(0) == 2)
            device = &file;
        // Opening happens before the clock starts, so the file case measures reading and decoding
        // without the cost of the open.
        if (!device->open(QIODevice::ReadOnly))
            std::abort();
        FileFormatZenfa format;
        DocumentList list;
        const double t = vfbench::seconds([&] {
            if (!format.LoadData(device, list, nullptr))
                std::abort();
        });
        total += t;
        state.SetIterationTime(t);
    }
    state.counters["Mpx_s"] = megapixels(f) * double(state.iterations()) / total;
    state.counters["MB"] = double(bytes.size()) * 1e-6;
}

void BM_NativeLoadPlane(benchmark::State& state)
{
    // The document is saved once, outside the loop, and each pass reads those same bytes.
    const QByteArray bytes = large().save(false);
    for (auto _ : state)
        state.SetIterationTime(vfbench::loadPlaneSeconds<FileFormatZenfa>(bytes));
}

void BM_NativeLoadThumbnail(benchmark::State& state)
{
    // Argument 0 takes the 6-megapixel document and argument 1 the 24-megapixel one. Both ask for
    // size 256, so the two times can be compared directly.
    const QByteArray bytes = (state.range(0) != 0 ? large() : small()).save(false);
    for (auto _ : state)
        state.SetIterationTime(vfbench::loadThumbnailSeconds<FileFormatZenfa>(bytes, 256));
}

// ---- libtiff: the six planes as directories of one file, tiled, planar, Adobe Deflate ----

struct MemoryFile {
    std::vector<uint8_t> data;
    toff_t pos = 0;
};

tsize_t memRead(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* m = static_cast<MemoryFile*>(h);
    // The subtraction is signed, so a position past the end gives a negative rest and a count of
    // 0. With 10 bytes and position 8, a request for 4 returns 2, which libtiff sees as a short
    // read.
    const tsize_t k = std::max<tsize_t>(0, std::min<tsize_t>(n, tsize_t(m->data.size()) - tsize_t(m->pos)));
    std::memcpy(buf, m->data.data() + m->pos, size_t(k));
    m->pos += toff_t(k);
    return k;
}
tsize_t memWrite(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* m = static_cast<MemoryFile*>(h);
    // Grows only when the write ends past the current size. libtiff also goes back to patch
    // offsets it wrote earlier, and those writes must leave the size as it is. A gap left by a
    // seek past the end is filled with zeros.
    if (m->pos + toff_t(n) > m->data.size())
        m->data.resize(size_t(m->pos + toff_t(n)));
    std::memcpy(m->data.data() + m->pos, buf, size_t(n));
    m->pos += toff_t(n);
    return n;
}
toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    auto* m = static_cast<MemoryFile*>(h);
    // A seek may go past the end without growing the data; the next write does that.
    m->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : toff_t(m->data.size()) + off;
    return m->pos;
}
int memClose(thandle_t)
{
    // Nothing is released here, so the bytes are still there after TIFFClose for the reading
    // passes and the size counter.
    return 0;
}
toff_t memSize(thandle_t h)
{
    return toff_t(static_cast<MemoryFile*>(h)->data.size());
}
int memMap(thandle_t, tdata_t*, toff_t*)
{
    // Returning 0 tells libtiff that the file cannot be mapped, so it fetches all data through
    // memRead, and the copy made there is part of the reading time.
    return 0;
}
void memUnmap(thandle_t, tdata_t, toff_t) {}

void BM_LibtiffWriteRead(benchmark::State& state)
{
    const Fixture& f = large();
    // Arguments 1, 3, 4 and 5 read, 2, 3 and 5 use the zlib file, and 4 and 5 keep the planes.
    // Argument 4 is even, so the parity test alone would take it for a writer.
    const bool reading = state.range(0) % 2 == 1 || state.range(0) >= 4;
    const bool throughZlib = state.range(0) == 2 || state.range(0) == 3 || state.range(0) == 5;
    const bool keeping = state.range(0) >= 4;
    MemoryFile file;
    std::vector<uint8_t> tile(64 * 64);
    auto write = [&] {
        // Starts from an empty array on each pass, so the growth of the memory file counts towards
        // the writing time.
        file = MemoryFile();
        TIFF* tif = TIFFClientOpen("bench", "w", &file, memRead, memWrite, memSeek, memClose, memSize, memMap,
                                   memUnmap);
        for (int p = 0; p < Planes; ++p) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.w);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.h);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
            uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
            if (throughZlib)
                TIFFSetField(tif, TIFFTAG_DEFLATE_SUBCODEC, DEFLATE_SUBCODEC_ZLIB);
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 64);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 64);
            const auto& src = f.rgba[size_t(p)];
            // With separate planes each sample has its own tiles: 94 x 63 = 5922 for each of the
            // four, 23688 in a directory. Picking the samples out of the interleaved picture is
            // part of the writing time.
            for (uint16_t s = 0; s < 4; ++s)
                for (uint32_t ty = 0; ty < f.h; ty += 64)
                    for (uint32_t tx = 0; tx < f.w; tx += 64) {
                        for (uint32_t y = 0; y < 64; ++y)
                            for (uint32_t x = 0; x < 64; ++x) {
                                // Tiles at the right and bottom edges repeat the last column and
                                // row. The last tile column starts at 5952, so from x = 48 on it
                                // repeats column 5999; the last tile row starts at 3968 and
                                // repeats row 3999 from y = 32 on.
                                const uint32_t sx = std::min(tx + x, f.w - 1), sy = std::min(ty + y, f.h - 1);
                                tile[y * 64 + x] = src[(size_t(sy) * f.w + sx) * 4 + s];
                            }
                        TIFFWriteTile(tif, tile.data(), tx, ty, 0, s);
                    }
            // Ends this plane's directory and starts an empty one, which is why all the tags are
            // set again for each plane.
            TIFFWriteDirectory(tif);
        }
        TIFFClose(tif);
    };
    // One untimed write gives the reading passes their file.
    write();
    double total = 0;
    for (auto _ : state) {
        double t;
        if (!reading) {
            t = vfbench::seconds(write);
        } else {
            // Declared outside the timed call, so the planes are taken within the timing and freed
            // after it.
            std::vector<std::unique_ptr<uint8_t[]>> kept;
            t = vfbench::seconds([&] {
                // The writer or the previous pass left the position elsewhere, and reading has to
                // begin with the header at byte 0.
                file.pos = 0;
                TIFF* tif = TIFFClientOpen("bench", "r", &file, memRead, memWrite, memSeek, memClose, memSize,
                                           memMap, memUnmap);
                // Opening the file has already read the first directory, so the loop handles it
                // before moving on. TIFFReadDirectory returns 0 after the sixth.
                do {
                    const ttile_t n = TIFFNumberOfTiles(tif);
                    uint8_t* into = tile.data();
                    // One block holds all tiles of the directory, 23688 x 4096 bytes or about 97
                    // MB, with tile i at i x 4096. Without keeping, each tile overwrites the one
                    // before in the scratch tile.
                    if (keeping)
                        into = kept.emplace_back(new uint8_t[size_t(n) * tile.size()]).get();
                    for (ttile_t i = 0; i < n; ++i)
                        TIFFReadEncodedTile(tif, i, into + (keeping ? size_t(i) * tile.size() : 0),
                                            tsize_t(tile.size()));
                } while (TIFFReadDirectory(tif));
                TIFFClose(tif);
            });
        }
        total += t;
        state.SetIterationTime(t);
    }
    state.counters["Mpx_s"] = megapixels(f) * double(state.iterations()) / total;
    state.counters["MB"] = double(file.data.size()) * 1e-6;
}

// ---- libpng: six RGBA PNGs at the default settings ----

void pngWrite(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // libpng hands over its output in pieces, and appending them in order gives the complete file.
    out->insert(out->end(), data, data + n);
}
void pngFlush(png_structp) {}
// The read position in one PNG held in memory. The bytes are borrowed and must outlive the read
// structure.
struct PngSource {
    const std::vector<uint8_t>* data;
    size_t pos = 0;
};
void pngRead(png_structp png, png_bytep data, png_size_t n)
{
    auto* in = static_cast<PngSource*>(png_get_io_ptr(png));
    std::memcpy(data, in->data->data() + in->pos, n);
    in->pos += n;
}

void BM_LibpngWriteRead(benchmark::State& state)
{
    const Fixture& f = large();
    const bool reading = state.range(0) != 0;
    std::vector<std::vector<uint8_t>> files(Planes);
    auto write = [&] {
        for (int p = 0; p < Planes; ++p) {
            // Clearing a vector keeps its capacity, so after the untimed first write the timed
            // ones seldom need to grow their buffers.
            files[size_t(p)].clear();
            png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct(png);
            png_set_write_fn(png, &files[size_t(p)], pngWrite, pngFlush);
            png_set_IHDR(png, info, f.w, f.h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            // A picture row is 6000 x 4 = 24000 bytes, already in the RGBA order declared in the
            // header, so libpng gets pointers into the picture and no copy is made here.
            for (uint32_t y = 0; y < f.h; ++y)
                png_write_row(png, f.rgba[size_t(p)].data() + size_t(y) * f.w * 4);
            png_write_end(png, nullptr);
            png_destroy_write_struct(&png, &info);
        }
    };
    write();
    std::vector<uint8_t> row(size_t(f.w) * 4);
    double total = 0;
    for (auto _ : state) {
        double t;
        if (!reading) {
            t = vfbench::seconds(write);
        } else {
            t = vfbench::seconds([&] {
                for (const auto& bytes : files) {
                    // A new source for each file starts at byte 0. It has to live until the read
                    // structure is destroyed.
                    PngSource source{&bytes};
                    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
                    png_infop info = png_create_info_struct(png);
                    png_set_read_fn(png, &source, pngRead);
                    png_read_info(png, info);
                    // All rows are decoded into the same 24000 bytes, so this measures decoding
                    // without memory for whole planes, as libtiff's arguments 1 and 3 do.
                    for (uint32_t y = 0; y < f.h; ++y)
                        png_read_row(png, row.data(), nullptr);
                    png_destroy_read_struct(&png, &info, nullptr);
                }
            });
        }
        total += t;
        state.SetIterationTime(t);
    }
    size_t bytes = 0;
    for (const auto& file : files)
        bytes += file.size();
    state.counters["Mpx_s"] = megapixels(f) * double(state.iterations()) / total;
    state.counters["MB"] = double(bytes) * 1e-6;
}

} // namespace

// Manual time is needed because each pass also builds a document that must not count. The number
// of passes is fixed and small as each one handles 144 megapixels.
BENCHMARK(BM_NativeSave)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NativeLoadData)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NativeLoadPlane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NativeLoadThumbnail)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibtiffWriteRead)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibpngWriteRead)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // QCoreApplication keeps references to its argument count and array, which must stay valid as
    // long as it lives, hence the statics. The real arguments go untouched to the benchmark
    // runner.
    static int qtArgc = 1;
    static char name[] = "bench";
    static char* qtArgv[] = {name, nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    return vfbench::runBenchmarks(argc, argv);
}
