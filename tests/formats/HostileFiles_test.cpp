// Hostile files of every registered format, read through the registry: whole files written by
// independent encoders (Qt's PNG and BMP writers, libjpeg, libtiff, cwebp, a DNG writer of ours),
// then cut, given forged sizes and flipped. A file may load or be refused; every refusal names its
// reason in the registry's error text and leaves the caller's plane as it was, and the files cut
// short of their image are all refused.

#include "formats/FileFormatManager.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/ChildProcess.h"
#include "support/DngFixtures.h"
#include "support/JpegFixtures.h"
#include "support/QtApplication.h"
#include "support/SentinelPlane.h"
#include "support/TiffFixtures.h"
#include "support/ToolRun.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelPlane;

using vftest::isSentinel;
using vftest::sentinelPlane;

namespace {

// A whole file, the extension the registry is given, and the forgeries of its size fields.
struct Source {
    std::string name;
    QString extension;
    QByteArray bytes;
    // Writes forged size fields into a copy: one copy per entry.
    std::vector<std::function<void(QByteArray&)>> forgeries;
};

// The same arguments give the same byte on every run, so a failing case can be repeated. The sum
// is cut to its low eight bits: sample(10, 5, 2) is 370 + 455 + 106 + 4 = 935, which leaves 167.
uint8_t sample(int x, int y, int c)
{
    return uint8_t((x * 37 + y * 91 + c * 53 + (x * y) % 23) & 0xFF);
}

// RGB32 has no alpha to store, so the opaque picture passes 255 instead of a fourth sample. With
// alpha, ARGB32 keeps the colour bytes as given, not multiplied by alpha.
QImage picture(int w, int h, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(
                x, y,
                qRgba(sample(x, y, 0), sample(x, y, 1), sample(x, y, 2), alpha ? sample(x, y, 3) : 255));
    return image;
}

// An encoder failure is reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value. The bytes are returned even then, and the size check at the end of makeSources
// catches an empty file.
QByteArray encodedByQt(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// Writes the low n bytes of v, lowest first: 0x1234 with n = 4 becomes 34 12 00 00. Bytes that
// would lie behind the end are dropped, so a forgery cannot make the file longer. The offset must
// not be negative.
void putLe(QByteArray& out, int at, uint32_t v, int n)
{
    for (int i = 0; i < n && at + i < out.size(); ++i)
        out[at + i] = char(v >> (8 * i));
}

// The mirror of putLe for PNG and JPEG fields: 0x1234 with n = 2 becomes 12 34. A value wider than
// n bytes loses its high part.
void putBe(QByteArray& out, int at, uint32_t v, int n)
{
    for (int i = 0; i < n && at + i < out.size(); ++i)
        out[at + i] = char(v >> (8 * (n - 1 - i)));
}

// There is no bounds check, so the caller must make sure that at + n lies within the data. The
// cast to uint8_t matters where char is signed: a byte 0xFF would otherwise be widened with ones
// and overwrite the bytes gathered before it.
uint32_t getLe(const QByteArray& in, int at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(in[at + i]);
    return v;
}

// PNG: IHDR's width and height with the chunk's CRC made good again, so the size is believed.
std::function<void(QByteArray&)> pngSize(uint32_t w, uint32_t h)
{
    return [w, h](QByteArray& file) {
        putBe(file, 16, w, 4);
        putBe(file, 20, h, 4);
        // A PNG chunk's CRC covers its four type bytes and its data, here 4 + 13 = 17 bytes from
        // offset 12. It must be computed after both sizes are written, and it is stored right
        // behind them at 29.
        putBe(file, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(file.constData() + 12), 17)), 4);
    };
}

// JPEG: the frame header's height and width.
std::function<void(QByteArray&)> jpegSize(uint32_t w, uint32_t h)
{
    return [w, h](QByteArray& file) {
        // The search starts behind the two-byte start marker and goes byte by byte instead of
        // following segment lengths. The bound keeps the last byte written, i + 8, inside the
        // file. Without a frame header the file stays as it is, which the forgery test reports.
        for (int i = 2; i + 9 < file.size(); ++i) {
            const uint8_t code = uint8_t(file[i + 1]);
            // Frame headers use the codes C0 to CF, except C4 (Huffman tables), C8 (reserved) and
            // CC (arithmetic conditioning). Baseline, progressive and arithmetic files each have
            // another code, so the whole range is accepted.
            if (uint8_t(file[i]) == 0xFF && code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 &&
                code != 0xCC) {
                // Behind the marker stand two bytes of segment length and one of sample precision,
                // which puts the height at i + 5 and the width at i + 7.
                putBe(file, i + 5, h, 2);
                putBe(file, i + 7, w, 2);
                return;
            }
        }
    };
}

// TIFF (little-endian): the values of the first directory's entries of that tag, 16- or 32-bit.
std::function<void(QByteArray&)> tiffField(uint16_t tag, uint32_t value)
{
    return [tag, value](QByteArray& file) {
        const uint32_t ifd = getLe(file, 4, 4);
        if (ifd + 2 > uint32_t(file.size()))
            return;
        const uint32_t count = getLe(file, int(ifd), 2);
        // Entries take 12 bytes each behind the two-byte count. The bound asks for the whole entry
        // to lie in the file, so the unchecked getLe calls below stay in range even if the count
        // is too large.
        for (uint32_t i = 0; i < count && ifd + 2 + 12 * (i + 1) <= uint32_t(file.size()); ++i) {
            const int entry = int(ifd + 2 + 12 * i);
            if (getLe(file, entry, 2) != tag)
                continue;
            const uint32_t type = getLe(file, entry + 2, 2);
            // Type 3 is a 16-bit SHORT, so only two bytes are replaced. When an entry has more
            // values than fit into four bytes, this field holds their offset, and the forgery then
            // sends the reader to another place in the file.
            putLe(file, entry + 8, value, type == 3 ? 2 : 4);
        }
    };
}

// WebP: a little-endian field of the container (RIFF size, chunk sizes, canvas sizes).
std::function<void(QByteArray&)> webpField(int at, uint32_t value, int bytes)
{
    // The field is addressed by its plain offset, so the BMP forgeries use this function too:
    // their header fields are little-endian as well.
    return [at, value, bytes](QByteArray& file) { putLe(file, at, value, bytes); };
}

QByteArray libtiffFile(uint16_t samples, uint16_t bits, uint16_t photometric, uint16_t compression)
{
    vftest::LibtiffImage image;
    image.width = 29;
    image.height = 21;
    image.samplesPerPixel = samples;
    image.bitsPerSample = bits;
    image.photometric = photometric;
    image.compression = compression;
    image.rowsPerStrip = 4;
    // Rows are rounded up to whole bytes: 29 one-bit pixels take (29 + 7) / 8 = 4 bytes, and 29
    // pixels of three 16-bit samples take 174. With four rows to a strip, the 21 rows make six
    // strips, the last with a single row.
    const int rowBytes = (int(image.width) * samples * bits + 7) / 8;
    for (uint32_t y = 0; y < image.height; ++y)
        for (int i = 0; i < rowBytes; ++i)
            image.rows.append(char(sample(i, int(y), 0)));
    return vftest::writeWithLibtiff(image);
}

std::vector<Source> makeSources()
{
    vftest::offscreenApplication<QGuiApplication>();
    std::vector<Source> sources;
    const QImage rgba = picture(31, 23, true);
    const QImage rgb = picture(31, 23, false);

    sources.push_back({"PNG RGBA",
                       "png",
                       encodedByQt(rgba, "png"),
                       {pngSize(0, 23), pngSize(0x7FFFFFFF, 23), pngSize(31, 65535), pngSize(4096, 4096)}});
    sources.push_back({"PNG gray",
                       "png",
                       encodedByQt(rgb.convertToFormat(QImage::Format_Grayscale8), "png"),
                       {pngSize(62, 23), pngSize(16384, 16384)}});

    // The forgeries are made for each file because one of them, the pixel offset, depends on the
    // file's own size.
    auto bmpForgeries = [](const QByteArray& file) {
        std::vector<std::function<void(QByteArray&)>> out;
        // BMP heights are signed, and a negative one means rows stored from the top down.
        // 0x80000000 is the one height whose negation does not fit into 32 bits, and
        // uint32_t(-65535) asks for 65535 top-down rows.
        for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{
                 {0, 23}, {31, 0x80000000u}, {65535, 65535}, {0x7FFFFFFF, 1}, {31, uint32_t(-65535)}})
            out.push_back([w = w, h = h](QByteArray& f) {
                putLe(f, 18, w, 4);
                putLe(f, 22, h, 4);
            });
        out.push_back(webpField(10, uint32_t(file.size() + 100), 4)); // pixel offset behind the end
        out.push_back(webpField(14, 0xFFFF, 4));                      // header size
        return out;
    };
    const QByteArray bmp24 = encodedByQt(rgb, "bmp");
    sources.push_back({"BMP 24 bits", "bmp", bmp24, bmpForgeries(bmp24)});
    const QByteArray bmp8 = encodedByQt(rgb.convertToFormat(QImage::Format_Indexed8), "bmp");
    sources.push_back({"BMP palette", "bmp", bmp8, bmpForgeries(bmp8)});

    std::vector<uint8_t> pixels;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            for (int c = 0; c < 3; ++c)
                pixels.push_back(sample(x, y, c));
    const std::vector<std::function<void(QByteArray&)>> jpegForgeries = {
        jpegSize(0, 40), jpegSize(48, 0), jpegSize(65535, 65535), jpegSize(4800, 40)};
    for (const auto& [name, progressive, arithmetic] :
         std::vector<std::tuple<const char*, bool, bool>>{{"JPEG baseline", false, false},
                                                          {"JPEG progressive", true, false},
                                                          {"JPEG arithmetic", false, true},
                                                          {"JPEG arithmetic progressive", true, true}}) {
        vftest::JpegEncodeOptions options;
        options.progressive = progressive;
        options.arithmetic = arithmetic;
        sources.push_back(
            {name, "jpg", vftest::encodeJpeg(pixels, 48, 40, 3, JCS_RGB, options), jpegForgeries});
    }

    // The tags are width (256), height (257), bits per sample (258), strip offsets (273), samples
    // per pixel (277), rows per strip (278) and strip byte counts (279).
    const std::vector<std::function<void(QByteArray&)>> tiffForgeries = {
        tiffField(256, 0),          tiffField(256, 65535), tiffField(257, 0x7FFFFFFF),
        tiffField(257, 4000),       tiffField(277, 65535), tiffField(277, 0),
        tiffField(258, 0xFFFF),     tiffField(278, 0),     tiffField(279, 0x7FFFFFF),
        tiffField(273, 0xFFFFFF00u)};
    // The last argument is the TIFF compression code: 5 for LZW, 32773 for PackBits, 8 for deflate
    // and 4 for group 4 fax. The one before it is the photometric code: 2 for RGB, 1 where zero is
    // black, 0 where zero is white.
    sources.push_back({"TIFF LZW RGB", "tif", libtiffFile(3, 8, 2, 5), tiffForgeries});
    sources.push_back({"TIFF PackBits gray", "tif", libtiffFile(1, 8, 1, 32773), tiffForgeries});
    sources.push_back({"TIFF deflate 16-bit RGB", "tif", libtiffFile(3, 16, 2, 8), tiffForgeries});
    sources.push_back({"TIFF group 4", "tif", libtiffFile(1, 1, 0, 4), tiffForgeries});

    // cwebp's lossless files start their bitstream at 20 (14-bit width and height minus one
    // behind the signature byte); the lossy ones carry the frame's sizes at 26.
    const QByteArray png = encodedByQt(rgba, "png");
    const QByteArray lossless = vftest::throughTool("cwebp", png, "in.png", {"-quiet", "-lossless"});
    const QByteArray lossy = vftest::throughTool("cwebp", png, "in.png", {"-quiet", "-q", "70"});
    const QByteArray opaque =
        vftest::throughTool("cwebp", encodedByQt(rgb, "png"), "in.png", {"-quiet", "-q", "70"});
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, QByteArray>>{
             {"WebP lossless", lossless}, {"WebP lossy alpha", lossy}, {"WebP lossy", opaque}}) {
        // Offset 4 holds the RIFF size and offset 16 the size of the first chunk. Each is forged
        // once far too large, once too small to hold anything useful, and once to a value taken
        // from the real file size.
        std::vector<std::function<void(QByteArray&)>> forgeries = {
            webpField(4, 0xFFFFFFF0u, 4),  webpField(4, 4, 4),  webpField(4, uint32_t(bytes.size() / 2), 4),
            webpField(16, 0xFFFFFFF0u, 4), webpField(16, 2, 4), webpField(16, uint32_t(bytes.size()), 4)};
        // The first chunk's name tells where the picture size is stored. A VP8X chunk holds the
        // canvas as two 24-bit values, each one less than the real side, so 0xFFFFFF asks for
        // 16777216 pixels.
        if (bytes.mid(12, 4) == "VP8X") {
            forgeries.push_back(webpField(24, 0xFFFFFF, 3)); // canvas width minus one
            forgeries.push_back(webpField(27, 0xFFFFFF, 3));
            forgeries.push_back(webpField(24, 0, 3));
        } else if (bytes.mid(12, 4) == "VP8L") {
            // All 32 bits behind the signature byte are set, so both 14-bit sides read 16383 and
            // mean 16384. The alpha and version bits are set along with them.
            forgeries.push_back(webpField(21, 0xFFFFFFFFu, 4));
        } else {
            // In a plain lossy file the low 14 bits of each field are the side itself, so 0x3FFF
            // is the greatest width, 16383, and the second forgery gives a height of 0.
            forgeries.push_back(webpField(26, 0x3FFF, 2));
            forgeries.push_back(webpField(28, 0, 2));
        }
        sources.push_back({name, "webp", bytes, forgeries});
    }

    const QByteArray dng = vftest::dngFixtures().bytes("bayer.dng");
    sources.push_back(
        {"DNG", "dng", dng, {tiffField(256, 65535), tiffField(257, 0), tiffField(279, 0x7FFFFFF)}});
    // The flip test picks offsets below 64 without looking at the size, so each source must be
    // longer than that. An encoder or tool that gave nothing is noticed here as well.
    for (const Source& s : sources)
        EXPECT_GT(s.bytes.size(), 64) << s.name;
    return sources;
}

// The list is built at the first call and shared by the tests of this run, so the encoders and
// cwebp run only once. It is const: a test that changes bytes must take a copy.
const std::vector<Source>& sources()
{
    static const std::vector<Source> all = makeSources();
    return all;
}

struct Outcome {
    bool loaded = false;
    bool thumbnail = false;
};

// Loads the bytes as a picture and as a thumbnail through one registry; each refusal must carry
// an error text and leave the plane (or the image) as it was.
Outcome loadHostile(FileFormatManager& registry, const QString& extension, const QByteArray& file,
                    const std::string& what)
{
    SCOPED_TRACE(what);
    Outcome outcome;
    {
        QByteArray copy = file;
        QBuffer buffer(&copy);
        // The plane starts with a known content, so that a loader which writes some rows and then
        // gives up can be told from one that left it alone.
        PixelPlane plane = sentinelPlane();
        outcome.loaded = registry.LoadImageFromDevice(&buffer, extension, &plane);
        if (!outcome.loaded) {
            EXPECT_FALSE(registry.GetLastError().isEmpty()) << "a refusal without its reason";
            EXPECT_TRUE(isSentinel(plane))
                << "the refusal changed the caller's plane (" << registry.GetLastError().toStdString() << ")";
        }
    }
    {
        // The second road gets its own copy and buffer, so neither the read position nor the open
        // state left by the first load can affect it.
        QByteArray copy = file;
        QBuffer buffer(&copy);
        QImage image(5, 4, QImage::Format_ARGB32);
        image.fill(qRgba(1, 2, 3, 4));
        outcome.thumbnail = registry.LoadThumbnailFromDevice(&buffer, extension, &image, 64);
        if (!outcome.thumbnail) {
            EXPECT_FALSE(registry.GetLastError().isEmpty()) << "a thumbnail refusal without its reason";
            EXPECT_EQ(image.size(), QSize(5, 4));
            // Pixel (4, 3) is the last of the 5 x 4 image. Together with the size it shows whether
            // a refused load replaced or filled the image.
            EXPECT_EQ(image.pixel(4, 3), qRgba(1, 2, 3, 4));
        }
    }
    return outcome;
}

// GoogleTest makes a new fixture, and so a new registry, for each test. Within a test that one
// registry reads file after file, so anything a bad file leaves behind in it meets the next.
class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QGuiApplication>();
        m_registry.SetOption(true);
    }
    FileFormatManager m_registry;
};

} // namespace

// This is the ground for the other tests: if a source could not be read whole, the refusal of its
// damaged copies would prove nothing.
TEST_F(HostileFiles, WholeFilesLoad)
{
    for (const Source& s : sources()) {
        const Outcome o = loadHostile(m_registry, s.extension, s.bytes, s.name + " whole");
        EXPECT_TRUE(o.loaded) << s.name << ": " << m_registry.GetLastError().toStdString();
        EXPECT_TRUE(o.thumbnail) << s.name << ": " << m_registry.GetLastError().toStdString();
    }
}

TEST_F(HostileFiles, CutFilesAreRefusedWithTheirReason)
{
    for (const Source& s : sources()) {
        const int size = s.bytes.size();
        std::vector<int> cuts = {0, 1, 4, 8, 12, 16, 20, 30, 40};
        // Beside the fixed cuts in the headers, these go through the file in sixteenths. For 1600
        // bytes they fall at 100, 200 and so on to 1500; up to 800 a refusal is required, while
        // from 900 on the file may also load.
        for (int i = 1; i < 16; ++i)
            cuts.push_back(size * i / 16);
        for (int cut : cuts) {
            if (cut >= size)
                continue;
            const std::string what =
                s.name + " cut at " + std::to_string(cut) + " of " + std::to_string(size);
            const Outcome o = loadHostile(m_registry, s.extension, s.bytes.left(cut), what);
            // The first half of a file never holds its whole image.
            if (cut <= size / 2) {
                EXPECT_FALSE(o.loaded) << what;
                EXPECT_FALSE(o.thumbnail) << what;
            }
        }
    }
}

TEST_F(HostileFiles, ForgedSizesAreRefusedWithTheirReason)
{
    for (const Source& s : sources()) {
        for (size_t i = 0; i < s.forgeries.size(); ++i) {
            QByteArray forged = s.bytes;
            s.forgeries[i](forged);
            // A forgery that finds no field, or writes the value already there, would pass without
            // testing anything.
            ASSERT_NE(forged, s.bytes) << s.name << " forgery " << i;
            // The outcome is not looked at, as a reader may still accept a forged field. What a
            // refusal must leave behind is checked inside loadHostile.
            loadHostile(m_registry, s.extension, forged, s.name + " forgery " + std::to_string(i));
        }
    }
}

TEST_F(HostileFiles, FlippedBytesAreLoadedOrRefusedWithTheirReason)
{
    // A fixed seed gives the same flips in each run, so a variant number in a failure message can
    // be repeated as long as the sources stay the same. The low eight bits of the state are
    // dropped because they repeat soonest in such a generator.
    uint32_t state = 2718281;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (const Source& s : sources()) {
        for (int variant = 0; variant < 40; ++variant) {
            QByteArray flipped = s.bytes;
            // Headers hold most of the fields worth breaking: half the flips fall in the first
            // 64 bytes.
            const int flips = 1 + int(next() % 4);
            for (int f = 0; f < flips; ++f) {
                const int at = (variant % 2 ? int(next() % 64) : int(next() % uint32_t(flipped.size())));
                // The mask runs from 1 to 255 and is never 0, so each flip changes its byte. Two
                // flips of one variant can still hit the same byte.
                flipped[at] = char(uint8_t(flipped[at]) ^ uint8_t(1 + next() % 255));
            }
            loadHostile(m_registry, s.extension, flipped,
                        s.name + " flipped, variant " + std::to_string(variant));
        }
    }
}
