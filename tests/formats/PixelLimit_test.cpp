// The pixel limit through every reader the registry loads: small files whose headers claim short,
// wide pictures (or, where a format's sides cannot be that long, pictures just past the limit in
// whole tiles) are refused with "Image is too large!" before any plane or row buffer is made,
// while claims whose tiles stay within the limit pass the size check.

#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/AllocationFailure.h"
#include "support/DngFixtures.h"
#include "support/JpegFixtures.h"
#include "support/PsdBuilder.h"
#include "support/QtApplication.h"
#include "support/SentinelPlane.h"
#include "support/TiffFixtures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Any allocation of our own at least this large while a refused file loads fails the load: a row
// of the narrowest refused claim or the tile slots of its plane are larger.
constexpr size_t kLargestAllocation = size_t(1) << 20;

void putBe(QByteArray& out, int at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out[at + i] = char(v >> (8 * (n - 1 - i)));
}

void putLe(QByteArray& out, int at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out[at + i] = char(v >> (8 * i));
}

uint32_t getLe(const QByteArray& in, int at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(in[at + i]);
    return v;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    putBe(out, 0, uint32_t(data.size()), 4);
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    putBe(crc, 0, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), 4);
    return out + body + crc;
}

// A PNG of 8-bit samples (colour type 0 gray or 2 RGB) whose image data is the given bytes.
QByteArray pngFile(uint32_t width, uint32_t height, uint8_t colorType, const QByteArray& imageData)
{
    QByteArray header(13, '\0');
    putBe(header, 0, width, 4);
    putBe(header, 4, height, 4);
    header[8] = 8;
    header[9] = char(colorType);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", imageData) +
           pngChunk("IEND", {});
}

QByteArray deflated(const std::vector<uint8_t>& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(int(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, bytes.data(), uLong(bytes.size()), 9),
              Z_OK);
    out.resize(int(size));
    return out;
}

uint8_t patternSample(uint32_t x, uint32_t y, uint32_t c)
{
    return uint8_t(((x % 64) * 37 + y * 11 + c * 91) & 0xFF);
}

// Whole RGB rows of unfiltered samples that repeat a 64-pixel pattern, so that no tile of the
// plane is uniform.
std::vector<uint8_t> patternRows(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rows;
    rows.reserve((size_t(width) * 3 + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        rows.push_back(0);
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                rows.push_back(patternSample(x, y, c));
    }
    return rows;
}

// Image data as long as the densest Deflate stream of the claimed rows, so that the length check
// before the size check would pass it; its bytes are no valid stream.
QByteArray claimLength(uint64_t rowBytes, uint64_t height)
{
    return QByteArray(int((rowBytes + 1) * height / 1032 + 16), '\x55');
}

QByteArray bmpFile(int32_t width, int32_t height)
{
    QByteArray out(54 + 12, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putLe(out, 2, uint32_t(out.size()), 4);
    putLe(out, 10, 54, 4);
    putLe(out, 14, 40, 4);
    putLe(out, 18, uint32_t(width), 4);
    putLe(out, 22, uint32_t(height), 4);
    putLe(out, 26, 1, 2);
    putLe(out, 28, 24, 2);
    return out;
}

QByteArray hdrFile(uint32_t width, uint32_t height)
{
    return QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y ") + QByteArray::number(height) + " +X " +
           QByteArray::number(width) + "\n" + QByteArray(16, '\x02');
}

QByteArray tiffFile(uint32_t width, uint32_t height, uint32_t bits, uint32_t compression, int photometric)
{
    vftest::TiffSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitsPerSample = bits;
    spec.compression = compression;
    spec.photometric = photometric;
    spec.rowsPerStrip = height;
    // Group 4 codes of a few white rows, then bytes that end the strip.
    spec.blocks = {QByteArray("\x26\xA0\x00\x10\x01\x00", 6)};
    return vftest::makeTiff(spec);
}

QByteArray psdFile(uint16_t version, uint32_t width, uint32_t height)
{
    vftest::PsdBuilder psd;
    psd.version = version;
    psd.width = width;
    psd.height = height;
    psd.imageData = vftest::PsdBuilder::rawData({QByteArray(64, '\x40')});
    return psd.build();
}

// The frame header's height and width of a JPEG.
QByteArray jpegClaiming(uint16_t width, uint16_t height)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c)
                pixels.push_back(patternSample(uint32_t(x), uint32_t(y), uint32_t(c)));
    QByteArray file = vftest::encodeJpeg(pixels, 16, 16, 3, JCS_RGB);
    for (int i = 2; i + 9 < file.size(); ++i)
        if (uint8_t(file[i]) == 0xFF && (uint8_t(file[i + 1]) == 0xC0 || uint8_t(file[i + 1]) == 0xC2)) {
            putBe(file, i + 5, height, 2);
            putBe(file, i + 7, width, 2);
            return file;
        }
    ADD_FAILURE() << "no frame header";
    return file;
}

// The DNG fixture with the width and height of its first directory (the raw frame's) replaced.
QByteArray dngClaiming(uint32_t width, uint32_t height)
{
    QByteArray file = vftest::dngFixtures().bytes("bayer.dng");
    const int ifd = int(getLe(file, 4, 4));
    const int count = int(getLe(file, ifd, 2));
    int replaced = 0;
    for (int i = 0; i < count; ++i) {
        const int entry = ifd + 2 + 12 * i;
        const uint32_t tag = getLe(file, entry, 2);
        if (tag != 256 && tag != 257)
            continue;
        putLe(file, entry + 8, tag == 256 ? width : height, getLe(file, entry + 2, 2) == 3 ? 2 : 4);
        ++replaced;
    }
    EXPECT_EQ(replaced, 2) << "the fixture's first directory lacks its sizes";
    return file;
}

struct Claim {
    const char* name;
    const char* extension;
    std::function<QByteArray()> file;
};

// Every format of the build that decodes a picture, the groups the product leaves off included.
FormatSwitches everyReader()
{
    FormatSwitches switches = FormatSwitches::OfThisBuild();
    switches.raster = switches.psd = switches.raw = switches.hdr = true;
    return switches;
}

struct Outcome {
    bool loaded = false;
    QString error;
    bool sentinelKept = false;
    bool thumbnail = false;
    QString thumbnailError;
};

Outcome load(const char* extension, const QByteArray& file, size_t failFrom = 0)
{
    FileFormatManager registry(everyReader(), nullptr);
    registry.SetOption(true);
    Outcome outcome;
    {
        QByteArray copy = file;
        QBuffer buffer(&copy);
        PixelPlane plane = vftest::sentinelPlane();
        {
            vftest::AllocationFailureScope scope(failFrom);
            outcome.loaded = registry.LoadImageFromDevice(&buffer, QString::fromLatin1(extension), &plane);
        }
        outcome.error = registry.GetLastError();
        outcome.sentinelKept = vftest::isSentinel(plane);
    }
    {
        QByteArray copy = file;
        QBuffer buffer(&copy);
        QImage image;
        {
            vftest::AllocationFailureScope scope(failFrom);
            outcome.thumbnail =
                registry.LoadThumbnailFromDevice(&buffer, QString::fromLatin1(extension), &image, 64);
        }
        outcome.thumbnailError = registry.GetLastError();
    }
    return outcome;
}

class PixelLimit : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }
};

} // namespace

// Each claim is within the limit as a plain product of its sides, but not in whole tiles. Sides
// that cannot be that long (libjpeg's 65500 pixels, PSD's 30000, PSB's 300000, LibRaw's 64000)
// claim a picture just past the limit in tiles instead.
TEST_F(PixelLimit, ClaimsPastTheLimitInWholeTilesAreRefusedBeforeAnyPlane)
{
    const Claim claims[] = {
        {"PNG RGB 16777216 x 1, the whole row", "png",
         [] { return pngFile(16777216, 1, 2, deflated(patternRows(16777216, 1))); }},
        {"PNG gray 33555456 x 3", "png", [] { return pngFile(33555456, 3, 0, claimLength(33555456, 3)); }},
        {"PNG RGB 4194305 x 1", "png", [] { return pngFile(4194305, 1, 2, claimLength(3 * 4194305, 1)); }},
        {"TIFF group 4 33555456 x 3", "tif", [] { return tiffFile(33555456, 3, 1, 4, 0); }},
        {"TIFF 8-bit gray 16777216 x 1", "tif", [] { return tiffFile(16777216, 1, 8, 1, 1); }},
        {"BMP 16777216 x 1", "bmp", [] { return bmpFile(16777216, 1); }},
        {"BMP top-down 1 x 16777216", "bmp", [] { return bmpFile(1, -16777216); }},
        {"HDR 16777216 x 1", "hdr", [] { return hdrFile(16777216, 1); }},
        {"JPEG 65500 x 4097", "jpg", [] { return jpegClaiming(65500, 4097); }},
        {"PSD 30000 x 8947", "psd", [] { return psdFile(1, 30000, 8947); }},
        {"PSB 300000 x 880", "psb", [] { return psdFile(2, 300000, 880); }},
        {"DNG raw frame 64000 x 4194", "dng", [] { return dngClaiming(64000, 4194); }},
    };
    for (const Claim& claim : claims) {
        SCOPED_TRACE(claim.name);
        const QByteArray file = claim.file();
        EXPECT_LT(file.size(), 256 * 1024);
        const Outcome outcome = load(claim.extension, file, kLargestAllocation);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.error.toStdString(), "Image is too large!");
        EXPECT_TRUE(outcome.sentinelKept);
        // A camera file's thumbnail is its own small picture, read without the frame.
        if (std::string(claim.extension) != "dng") {
            EXPECT_FALSE(outcome.thumbnail);
            EXPECT_EQ(outcome.thumbnailError.toStdString(), "Image is too large!");
        }
    }
}

// Claims whose tiles stay within the limit get past the size check, to be refused by what the
// file lacks. No WebP file is refused by the limit: its 14-bit sides round to at most 16384 x 16384.
TEST_F(PixelLimit, ClaimsWithinTheLimitInWholeTilesPassTheSizeCheck)
{
    const Claim claims[] = {
        {"PNG 65536 x 4096", "png", [] { return pngFile(65536, 4096, 0, QByteArray(64, '\x55')); }},
        {"PNG 16384 x 16384", "png", [] { return pngFile(16384, 16384, 0, QByteArray(64, '\x55')); }},
        {"PNG 4194304 x 64", "png", [] { return pngFile(4194304, 64, 0, QByteArray(64, '\x55')); }},
        {"PNG 4194241 x 1", "png", [] { return pngFile(4194241, 1, 0, QByteArray(64, '\x55')); }},
        {"BMP 65536 x 4096", "bmp", [] { return bmpFile(65536, 4096); }},
        {"BMP 4096 x 65536", "bmp", [] { return bmpFile(4096, 65536); }},
        {"HDR 16384 x 16384", "hdr", [] { return hdrFile(16384, 16384); }},
        {"TIFF 8-bit gray 65536 x 4096", "tif", [] { return tiffFile(65536, 4096, 8, 1, 1); }},
        {"JPEG 65500 x 4096", "jpg", [] { return jpegClaiming(65500, 4096); }},
        {"PSD 30000 x 8896", "psd", [] { return psdFile(1, 30000, 8896); }},
    };
    for (const Claim& claim : claims) {
        SCOPED_TRACE(claim.name);
        const Outcome outcome = load(claim.extension, claim.file());
        EXPECT_FALSE(outcome.loaded);
        EXPECT_FALSE(outcome.error.isEmpty());
        EXPECT_NE(outcome.error.toStdString(), "Image is too large!");
        EXPECT_TRUE(outcome.sentinelKept);
    }
}

// A picture a tile row high and 128 tiles wide loads whole.
TEST_F(PixelLimit, AWidePictureOneTileRowHighLoads)
{
    const uint32_t width = 8192, height = 64;
    FileFormatManager registry(everyReader(), nullptr);
    registry.SetOption(true);
    QByteArray file = pngFile(width, height, 2, deflated(patternRows(width, height)));
    QBuffer buffer(&file);
    PixelPlane plane;
    ASSERT_TRUE(registry.LoadImageFromDevice(&buffer, QStringLiteral("png"), &plane))
        << registry.GetLastError().toStdString();
    ASSERT_EQ(plane.width(), int(width));
    ASSERT_EQ(plane.height(), int(height));
    static const uint32_t rgb[] = {2, 3, 4, Zenfa::DataStorage::PixelFormat::EndOfList};
    const Zenfa::DataStorage::PixelFormat format(rgb, -1);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (uint32_t y : {0u, 31u, 63u}) {
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, Zenfa::IRect(0, int(y), int(width), int(y) + 1),
                                                 row.data(), 0, format);
        for (uint32_t x : {0u, 63u, 64u, 4095u, 8191u})
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_EQ(row[size_t(x) * 3 + c], patternSample(x, y, c)) << x << ", " << y << " " << c;
    }
}
