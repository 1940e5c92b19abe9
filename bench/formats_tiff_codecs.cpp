// The TIFF compression codecs block by block, against libtiff in the same run: decoding every
// strip of a 24-megapixel 8-bit RGB file (6000 x 4000, 32 rows a strip) in LZW with and without
// Predictor 2, Deflate and PackBits, PackBits also of bytes of three values at random (short
// literals and runs: a header every 4 bytes instead of every 128), and of a 10000 x 10000 bilevel
// file in T.4 (two-dimensional) and T.6; and encoding the same RGB rows in LZW, PackBits and
// Deflate. Our side seeks to each block, starts the codec there and asks for whole rows, as the
// sample readers do; libtiff's side is TIFFReadEncodedStrip / TIFFWriteEncodedStrip with the same
// scheme (Deflate at zlib's default level on both sides). The predictor is the sample readers'
// work, not the codec's, so our LZW with Predictor 2 decodes the same stream kind libtiff then
// undoes the predictor on.
//
// Counters: "MB_s" uncompressed megabytes per second for ours, "libtiff_MB_s" for libtiff and
// "vs_libtiff" (theirs over ours in time: above 1 means ahead). Times are process processor time.
// "same_bytes" is 1 when our decode of every strip equals libtiff's, and "bytes_checksum" a
// checksum of our encoded bytes, to compare across changes. For Deflate, "zlib_MB_s" is zlib
// alone on the same strips, one call each from memory to memory (uncompress, or compress2 at the
// default level): the floor under zlib's road. Our decode inflates each whole strip through
// libdeflate, as libtiff here does; our encode and libtiff's zlib road go through zlib (libtiff
// built with libdeflate encodes whole strips through it).

#include "bench/BenchFormats.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffCCITTCodec.h"
#include "formats/tiff/codecs/TiffLZWCodec.h"
#include "formats/tiff/codecs/TiffPackBitsCodec.h"
#include "formats/tiff/codecs/TiffZipCodec.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

constexpr uint32_t W = 6000, H = 4000, Rows = 32;
constexpr uint32_t BilevelSide = 10000;

enum Scheme { Lzw, LzwPredictor, Deflate, PackBits, G3, G4, PackBitsShortRuns };

const char* const kNames[] = {"lzw", "lzw_predictor2",     "deflate", "packbits", "g3_2d",
                              "g4",  "packbits_short_runs"};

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

const std::vector<uint8_t>& shortRunRows()
{
    static const std::vector<uint8_t> rows = [] {
        std::vector<uint8_t> r(size_t(W) * H * 3);
        std::mt19937 random(3);
        for (uint8_t& b : r)
            b = uint8_t(random() % 3);
        return r;
    }();
    return rows;
}

const std::vector<uint8_t>& bilevelRows()
{
    static std::vector<uint8_t> rows;
    if (rows.empty()) {
        const uint32_t rowBytes = BilevelSide / 8;
        rows.assign(size_t(rowBytes) * BilevelSide, 0);
        std::mt19937 random(9);
        for (uint32_t y = 0; y < BilevelSide; ++y) {
            // Text-like strokes: short black runs at a few places a row, repeated over bands.
            std::mt19937 band(y / 12);
            for (int k = 0; k < 60; ++k) {
                const uint32_t x0 = band() % (BilevelSide - 40), len = 2 + band() % 30 + (random() % 3);
                for (uint32_t x = x0; x < x0 + len; ++x)
                    rows[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
    }
    return rows;
}

bool bilevel(int scheme)
{
    return scheme == G3 || scheme == G4;
}

uint16_t compressionOf(int scheme)
{
    switch (scheme) {
    case Lzw:
    case LzwPredictor:
        return COMPRESSION_LZW;
    case Deflate:
        return COMPRESSION_ADOBE_DEFLATE;
    case PackBits:
    case PackBitsShortRuns:
        return COMPRESSION_PACKBITS;
    case G3:
        return COMPRESSION_CCITTFAX3;
    default:
        return COMPRESSION_CCITTFAX4;
    }
}

// Writes the file with libtiff; returns the seconds libtiff's strip encoding took.
double writeWithLibtiff(int scheme, const QString& path)
{
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tif)
        std::abort();
    const bool bits = bilevel(scheme);
    const uint32_t width = bits ? BilevelSide : W, height = bits ? BilevelSide : H;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits ? 1 : 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, bits ? 1 : 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, bits ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compressionOf(scheme));
    if (scheme == LzwPredictor)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (scheme == G3)
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, bits ? height : Rows);
    const std::vector<uint8_t>& rows = bits                          ? bilevelRows()
                                       : scheme == PackBitsShortRuns ? shortRunRows()
                                                                     : rgbRows();
    const size_t rowBytes = bits ? BilevelSide / 8 : size_t(W) * 3;
    const uint32_t perStrip = bits ? height : Rows;
    // libtiff encodes in place (the predictor and fill order change the buffer), so each strip
    // is copied first, outside the timing.
    std::vector<uint8_t> strip(rowBytes * perStrip);
    double seconds = 0;
    for (uint32_t y0 = 0; y0 < height; y0 += perStrip) {
        const uint32_t n = std::min(perStrip, height - y0);
        std::copy_n(rows.begin() + long(rowBytes * y0), rowBytes * n, strip.begin());
        seconds += vfbench::seconds([&] {
            if (TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, y0, 0), strip.data(),
                                      tmsize_t(rowBytes * n)) < 0)
                std::abort();
        });
    }
    TIFFClose(tif);
    return seconds;
}

struct File {
    QString path;
    QByteArray bytes;
    double libtiffEncode = 0;
};

const File& file(int scheme)
{
    static std::map<int, File> files;
    auto it = files.find(scheme);
    if (it != files.end())
        return it->second;
    File f;
    f.path = folder().filePath(QString::fromLatin1(kNames[scheme]) + QStringLiteral(".tif"));
    f.libtiffEncode = writeWithLibtiff(scheme, f.path);
    QFile in(f.path);
    if (!in.open(QIODevice::ReadOnly))
        std::abort();
    f.bytes = in.readAll();
    return files[scheme] = f;
}

double libtiffDecode(const QString& path)
{
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tif)
        std::abort();
    std::vector<uint8_t> buffer(size_t(TIFFStripSize(tif)));
    const double s = vfbench::seconds([&] {
        for (uint32_t i = 0; i < TIFFNumberOfStrips(tif); ++i)
            if (TIFFReadEncodedStrip(tif, i, buffer.data(), tmsize_t(buffer.size())) < 0)
                std::abort();
        benchmark::DoNotOptimize(buffer.data());
    });
    TIFFClose(tif);
    return s;
}

// zlib alone inflating every strip of the file, each in one call into a buffer of the strip's size.
double zlibDecode(const QString& path)
{
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tif)
        std::abort();
    std::vector<std::vector<uint8_t>> strips(TIFFNumberOfStrips(tif));
    for (uint32_t i = 0; i < strips.size(); ++i) {
        strips[i].resize(size_t(TIFFRawStripSize(tif, i)));
        if (TIFFReadRawStrip(tif, i, strips[i].data(), tmsize_t(strips[i].size())) < 0)
            std::abort();
    }
    std::vector<uint8_t> buffer(size_t(TIFFStripSize(tif)));
    TIFFClose(tif);
    return vfbench::seconds([&] {
        for (const std::vector<uint8_t>& strip : strips) {
            uLongf size = uLongf(buffer.size());
            if (uncompress(buffer.data(), &size, strip.data(), uLong(strip.size())) != Z_OK)
                std::abort();
        }
        benchmark::DoNotOptimize(buffer.data());
    });
}

// zlib alone deflating every strip of the RGB rows, each in one call.
double zlibEncode()
{
    const std::vector<uint8_t>& rows = rgbRows();
    const size_t stripBytes = size_t(W) * 3 * Rows;
    std::vector<uint8_t> out(size_t{compressBound(uLong(stripBytes))});
    return vfbench::seconds([&] {
        for (size_t at = 0; at < rows.size(); at += stripBytes) {
            uLongf size = uLongf(out.size());
            if (compress2(out.data(), &size, rows.data() + at, uLong(std::min(stripBytes, rows.size() - at)),
                          Z_DEFAULT_COMPRESSION) != Z_OK)
                std::abort();
        }
        benchmark::DoNotOptimize(out.data());
    });
}

// Our codec over every strip of the file, whole rows at a time; with `all`, every decoded row is
// kept there in order.
double oursDecode(int scheme, const QByteArray& bytes, std::vector<uint8_t>* all = nullptr)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    TiffFileStruct stream(&device);
    const ContainerNodePtr root = std::make_shared<ContainerNode>();
    if (!stream.ReadIFDs(root))
        std::abort();
    std::shared_ptr<Codecs::TiffCodec> codec;
    switch (scheme) {
    case Lzw:
    case LzwPredictor:
        codec = std::make_shared<Codecs::TiffLZWCodec>(&stream);
        break;
    case Deflate:
        codec = std::make_shared<Codecs::TiffZipCodec>(&stream);
        break;
    case PackBits:
    case PackBitsShortRuns:
        codec = std::make_shared<Codecs::TiffPackBitsCodec>(&stream);
        break;
    case G3:
        codec = std::make_shared<Codecs::TiffCCITT_T4Codec>(&stream);
        break;
    default:
        codec = std::make_shared<Codecs::TiffCCITT_T6Codec>(&stream);
        break;
    }
    const uint32_t rowBytes = codec->BytesPerRowValue();
    const uint32_t perStrip = codec->RowsPerBlockValue();
    const uint32_t height = stream.ImageLength;
    std::vector<uint8_t> rows(size_t(rowBytes) * perStrip);
    return vfbench::seconds([&] {
        for (size_t b = 0; b < stream.BlockOffsets.size(); ++b) {
            // As the sample readers open a block: the next block's index past it, then the seek.
            stream.NextBlock = uint32_t(b + 1);
            if (!stream.Seek(stream.BlockOffsets[b]))
                std::abort();
            codec->Start();
            const uint32_t n = std::min<uint32_t>(perStrip, height - uint32_t(b) * perStrip);
            for (uint32_t r = 0; r < n; ++r)
                if (codec->DecodeUInt8(rows.data() + size_t(r) * rowBytes, int32_t(rowBytes)) != rowBytes)
                    std::abort();
            if (all)
                all->insert(all->end(), rows.begin(), rows.begin() + long(size_t(n) * rowBytes));
        }
        benchmark::DoNotOptimize(rows.data());
    });
}

// Whether our decode of every strip gives libtiff's bytes.
bool sameAsLibtiff(int scheme, const File& f)
{
    std::vector<uint8_t> ours;
    oursDecode(scheme, f.bytes, &ours);
    if (scheme == LzwPredictor)
        // libtiff undoes the predictor; the codec leaves it to the sample readers.
        for (size_t row = 0; row + size_t(W) * 3 <= ours.size(); row += size_t(W) * 3)
            for (size_t i = 3; i < size_t(W) * 3; ++i)
                ours[row + i] = uint8_t(ours[row + i] + ours[row + i - 3]);
    TIFF* tif = TIFFOpen(f.path.toLocal8Bit().constData(), "r");
    if (!tif)
        std::abort();
    std::vector<uint8_t> theirs, strip(size_t(TIFFStripSize(tif)));
    for (uint32_t i = 0; i < TIFFNumberOfStrips(tif); ++i) {
        const tmsize_t got = TIFFReadEncodedStrip(tif, i, strip.data(), tmsize_t(strip.size()));
        if (got < 0)
            std::abort();
        theirs.insert(theirs.end(), strip.begin(), strip.begin() + long(got));
    }
    TIFFClose(tif);
    return ours == theirs;
}

void BM_Decode(benchmark::State& state)
{
    const int scheme = int(state.range(0));
    const File& f = file(scheme);
    state.SetLabel(kNames[scheme]);
    double a = 0, b = 0, z = 0;
    for (auto _ : state) {
        a = oursDecode(scheme, f.bytes);
        b = libtiffDecode(f.path);
        if (scheme == Deflate)
            z = zlibDecode(f.path);
        state.SetIterationTime(a);
    }
    const double mb = bilevel(scheme) ? double(BilevelSide) * BilevelSide / 8e6 : double(W) * H * 3 / 1e6;
    if (scheme == Deflate)
        state.counters["zlib_MB_s"] = mb / z;
    state.counters["MB_s"] = mb / a;
    state.counters["libtiff_MB_s"] = mb / b;
    state.counters["vs_libtiff"] = b / a;
    state.counters["same_bytes"] = sameAsLibtiff(scheme, f) ? 1 : 0;
}

BENCHMARK(BM_Decode)
    ->Arg(Lzw)
    ->Arg(LzwPredictor)
    ->Arg(Deflate)
    ->Arg(PackBits)
    ->Arg(G3)
    ->Arg(G4)
    ->Arg(PackBitsShortRuns)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// With checksum, the checksum of the encoded bytes.
template <class Codec> double oursEncode(double* checksum = nullptr)
{
    const std::vector<uint8_t>& rows = rgbRows();
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    TiffFileStruct stream(&device, 0x4949);
    stream.ImageWidth = W;
    stream.ImageLength = H;
    stream.RowsPerStrip = Rows;
    stream.BitsPerSample = 8;
    stream.SamplesPerPixel = 3;
    Codec codec(&stream);
    const uint32_t rowBytes = W * 3;
    const double seconds = vfbench::seconds([&] {
        for (uint32_t y0 = 0; y0 < H; y0 += Rows) {
            for (uint32_t y = y0; y < std::min(H, y0 + Rows); ++y)
                codec.EncodeUInt8(rows.data() + size_t(y) * rowBytes, int32_t(rowBytes));
            codec.Finish();
        }
    });
    if (checksum)
        *checksum = vfbench::bytesChecksum(out.constData(), size_t(out.size()));
    return seconds;
}

void BM_Encode(benchmark::State& state)
{
    const int scheme = int(state.range(0));
    state.SetLabel(kNames[scheme]);
    double a = 0, checksum = 0, z = 0;
    const double b = file(scheme).libtiffEncode;
    for (auto _ : state) {
        a = scheme == Lzw       ? oursEncode<Codecs::TiffLZWCodec>(&checksum)
            : scheme == Deflate ? oursEncode<Codecs::TiffZipCodec>(&checksum)
                                : oursEncode<Codecs::TiffPackBitsCodec>(&checksum);
        if (scheme == Deflate)
            z = zlibEncode();
        state.SetIterationTime(a);
    }
    state.counters["bytes_checksum"] = checksum;
    const double mb = double(W) * H * 3 / 1e6;
    if (scheme == Deflate)
        state.counters["zlib_MB_s"] = mb / z;
    state.counters["MB_s"] = mb / a;
    state.counters["libtiff_MB_s"] = mb / b;
    state.counters["vs_libtiff"] = b / a;
}

BENCHMARK(BM_Encode)->Arg(Lzw)->Arg(PackBits)->Arg(Deflate)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
