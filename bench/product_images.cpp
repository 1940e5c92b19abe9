// Planes and toolkit images, both ways, and the archive's thumbnail grid.
//
// pixelPlaneFromQImage and qimageFromPixelPlane on 6000 x 4000 (24 megapixel) RGBA planes /
// ARGB32 images and grey planes / grey Indexed8 images, against QImage::convertToFormat from
// ARGB32 to RGBA8888 (a comparable one-pass byte shuffle between two 32-bit layouts) and a memcpy
// of the same bytes. Counter "Mpx/s": megapixels per second.
//
// A repaint of 12 archive thumbnails (the list model's decoration role, each entry read, inflated
// and decoded at 100 pixels on its longer side, then drawn by the list delegate into a 112 x 112
// cell) against QImageReader with setScaledSize decoding the same 12 entries from memory.

#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"
#include "imagebridge/PlaneImageConversion.h"
#include "product/ZipLibrary.h"
#include "product/cListDelegate.h"
#include "product/cListModel.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Two groups of benchmarks run over shared fixtures that are built once. The conversion group
// takes its source from argb() or grey(), whose pixels come from a fixed seed, and turns the
// iteration count into a rate through report(). The thumbnail group shares grid(), which sets up
// the offscreen application first and then a Grid holding the same twelve JPEGs twice: in a ZIP on
// disk for the library and in memory for the plain reader.
constexpr int kWidth = 6000, kHeight = 4000;

// Fills each scan line byte by byte, so alpha is random too in the 32-bit format. The seed is
// constant, so every run converts the same pixels. A line is 24000 bytes for ARGB32 and 6000 for
// Indexed8.
QImage randomImage(QImage::Format format)
{
    QImage image(kWidth, kHeight, format);
    std::mt19937 rng(7);
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x)
            row[x] = uchar(rng());
    }
    // An indexed image has no colours without a table. This grey ramp makes the index equal the
    // grey level: index 200 maps to (200, 200, 200).
    if (format == QImage::Format_Indexed8) {
        QVector<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(i, i, i);
        image.setColorTable(table);
    }
    return image;
}

// Call it after the loop, when iterations() is final. One iteration is 24 megapixels and kIsRate
// divides by the elapsed time, so 10 iterations in 0.5 s read as 480 Mpx/s.
void report(benchmark::State& state)
{
    state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * 1e-6 * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// Built on the first call and kept for the rest of the run; callers share it by reference.
const QImage& argb()
{
    static const QImage image = randomImage(QImage::Format_ARGB32);
    return image;
}

const QImage& grey()
{
    static const QImage image = randomImage(QImage::Format_Indexed8);
    return image;
}

void BM_PlaneFromImage(benchmark::State& state)
{
    const QImage& image = state.range(0) ? grey() : argb();
    for (auto _ : state) {
        // A fresh plane in each iteration puts its construction and destruction in the measured
        // time.
        PixelPlane plane;
        pixelPlaneFromQImage(plane, image, false, true);
        benchmark::DoNotOptimize(plane);
    }
    report(state);
}
BENCHMARK(BM_PlaneFromImage)->ArgName("grey")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageFromPlane(benchmark::State& state)
{
    // The plane is filled once, outside the timed loop; its last argument is true for the colour
    // image and false for the grey one.
    PixelPlane plane;
    pixelPlaneFromQImage(plane, state.range(0) ? grey() : argb(), false, !state.range(0));
    for (auto _ : state) {
        QImage out;
        qimageFromPixelPlane(out, plane, false);
        benchmark::DoNotOptimize(out);
    }
    report(state);
}
BENCHMARK(BM_ImageFromPlane)->ArgName("grey")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertToFormat(benchmark::State& state)
{
    for (auto _ : state) {
        QImage out = argb().convertToFormat(QImage::Format_RGBA8888);
        benchmark::DoNotOptimize(out);
    }
    report(state);
}
BENCHMARK(BM_ConvertToFormat)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = size_t(argb().sizeInBytes());
    // Allocated and zeroed before the loop, so the copy does not pay for a new buffer, while the
    // image benchmarks create their result in each iteration.
    std::vector<uchar> target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), argb().constBits(), bytes);
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the thumbnail grid ----

quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lowest byte first: 0x0102 in 2 bytes becomes 02 01. `bytes` may be at most 4, since a larger
// shift would exceed the width of value.
void putLe(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// A stored ZIP of the named entries.
QByteArray storedZip(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    QByteArray out, central;
    for (const auto& [name, data] : entries) {
        // Taken before the local header is written, because the directory record must point at
        // that header. A first entry "Stone/" without data takes 30 + 6 bytes, so the next offset
        // is 36.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32Of(data);
        out.append("PK\x03\x04", 4);
        putLe(out, 20, 2);
        putLe(out, 0, 2);
        putLe(out, 0, 2);
        putLe(out, 0, 4);
        putLe(out, crc, 4);
        // Stored data is not compressed, so the compressed and uncompressed sizes are equal.
        putLe(out, quint32(data.size()), 4);
        putLe(out, quint32(data.size()), 4);
        putLe(out, quint32(name.size()), 2);
        putLe(out, 0, 2);
        out.append(name);
        out.append(data);
        central.append("PK\x01\x02", 4);
        putLe(central, 20, 2);
        putLe(central, 20, 2);
        putLe(central, 0, 2);
        putLe(central, 0, 2);
        putLe(central, 0, 4);
        putLe(central, crc, 4);
        putLe(central, quint32(data.size()), 4);
        putLe(central, quint32(data.size()), 4);
        putLe(central, quint32(name.size()), 2);
        putLe(central, 0, 2);
        putLe(central, 0, 2);
        putLe(central, 0, 2);
        putLe(central, 0, 2);
        // 0x10 is the MS-DOS directory attribute, set for names that end in a slash.
        putLe(central, name.endsWith('/') ? 0x10 : 0, 4);
        putLe(central, offset, 4);
        central.append(name);
    }
    // Must be read before central is appended; the end record gives this offset and the
    // directory's size.
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    out.append("PK\x05\x06", 4);
    putLe(out, 0, 2);
    putLe(out, 0, 2);
    putLe(out, quint32(entries.size()), 2);
    putLe(out, quint32(entries.size()), 2);
    putLe(out, quint32(central.size()), 4);
    putLe(out, centralOffset, 4);
    putLe(out, 0, 2);
    return out;
}

struct Grid {
    Grid()
    {
        std::mt19937 rng(3);
        std::vector<std::pair<QByteArray, QByteArray>> entries{{"Stone/", {}}};
        for (int i = 0; i < 12; ++i) {
            QImage picture(512, 512, QImage::Format_RGB32);
            // The shift i * 7 makes the pictures differ. Blue reaches at most 63 + 127 = 190, so
            // it needs no mask.
            for (int y = 0; y < 512; ++y)
                for (int x = 0; x < 512; ++x)
                    picture.setPixel(x, y,
                                     qRgb((x + i * 7) & 255, (y * 3) & 255, int(rng() & 63) + (x ^ y) % 128));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "jpg", 90);
            encoded.push_back(bytes);
            entries.emplace_back("Stone/" + QByteArray::number(i) + ".jpg", bytes);
        }
        path = dir.filePath(QStringLiteral("TextureLibrary.zip"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(storedZip(entries));
        // Closing flushes the buffered bytes, so the library opens a complete archive.
        file.close();
        library.open(path);
        library.readDir();
        library.listModel->setFolder(library.findFolder(QStringLiteral("Stone")));
    }
    QTemporaryDir dir;
    QString path;
    std::vector<QByteArray> encoded;
    ZipLibrary library;
};

Grid& grid()
{
    // QApplication keeps a reference to argc and needs argv for its whole life, hence the statics.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // The comma operator sets the platform variable before the constructor reads it. The
    // application must also exist before the Grid below.
    static QApplication* app = (qputenv("QT_QPA_PLATFORM", "offscreen"), new QApplication(argc, argv));
    (void)app;
    static Grid* g = new Grid();
    return *g;
}

void BM_RepaintTwelveThumbnails(benchmark::State& state)
{
    // Fetched before the loop, so encoding the pictures and writing the archive are not timed.
    Grid& g = grid();
    QImage canvas(112 * 4, 112 * 3, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&canvas);
        for (int i = 0; i < 12; ++i) {
            QStyleOptionViewItem option;
            // Four columns by three rows: i = 6 gives column 2, row 1, at (224, 112).
            option.rect = QRect((i % 4) * 112, (i / 4) * 112, 112, 112);
            option.decorationSize = QSize(112, 112);
            option.decorationPosition = QStyleOptionViewItem::Top;
            option.state = QStyle::State_Enabled;
            g.library.listDelegate->paint(&painter, option, g.library.listModel->index(i));
        }
    }
}
BENCHMARK(BM_RepaintTwelveThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QImageReaderTwelveScaled(benchmark::State& state)
{
    Grid& g = grid();
    for (auto _ : state) {
        for (const QByteArray& bytes : g.encoded) {
            // QBuffer wants a non-const array; the copy shares its bytes with the original.
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "jpeg");
            // Must precede read() to take effect. The sources are square, so 100 x 100 keeps their
            // proportions.
            reader.setScaledSize(QSize(100, 100));
            QImage image = reader.read();
            benchmark::DoNotOptimize(image);
        }
    }
}
BENCHMARK(BM_QImageReaderTwelveScaled)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
