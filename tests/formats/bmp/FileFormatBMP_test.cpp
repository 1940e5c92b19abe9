/*
 * Exercises the bitmap reader and writer and checks them against ImageMagick, exiftool and values
 * worked out from the file's bytes. Reader tests assemble a file with the Bmp struct, or have
 * ImageMagick write one, pass it through load and flatten the resulting plane with rgbaOf, so that
 * all comparisons are made on red, green, blue, alpha bytes. Writer tests go from makePlane
 * through save and usually back through load. The load and save helpers both start the Qt
 * application first, and the tests that call the format class or QImage directly do so themselves.
 * Files for the external programs go into a temporary directory that lives as long as its test.
 */
#include "formats/bmp/FileFormatBMP.h"

#include "colour/ProfileRegistry.h"
#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/bmp/BmpFileStruct.h"
#include "formats/bmp/FileSaveOptionsBMP.h"
#include "frame/ProgressData.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/CancelAtStep.h"
#include "support/ChildProcess.h"
#include "support/LcmsProfile.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// load and save run this on every call, often after the test has already done so, so it has to
// stand repetition.
void ensureApplication()
{
    vftest::offscreenApplication<QGuiApplication>();
}

// Writes the low bytes of value first and drops the rest: 0x1234 with length 2 becomes 34 12.
// Signed fields are cast by the caller, so a height of -5 is stored as FB FF FF FF.
void putLe(QByteArray& bytes, int offset, uint32_t value, int length)
{
    for (int i = 0; i < length; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

// Walks from the highest byte down, shifting as it goes. The result is unsigned, so a test that
// wants the sign of a height casts it to int32_t.
uint32_t getLe(const QByteArray& bytes, int offset, int length)
{
    uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[offset + i]);
    return value;
}

// A bitmap assembled field by field.
struct Bmp {
    // The defaults describe a 1 x 1 plain 24-bit file. Its pixels start at 14 + 40 = 54 when there
    // is no palette.
    uint32_t headerSize = 40;
    int32_t width = 1;
    // Positive means the bottom row is stored first, negative that the top row is.
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t xPels = 0;
    uint32_t yPels = 0;
    // Zero stands for the full palette of the bit depth. The struct does not derive it from
    // palette, so a test can make the two disagree.
    uint32_t colorsUsed = 0;
    // Blue, green, red, reserved per entry.
    QByteArray palette;
    // The masks of a 108-byte header or more, or (three of them) after a smaller header of a
    // bit-field file.
    uint32_t masks[4] = {0, 0, 0, 0};
    bool masksAfterHeader = false;
    uint32_t colorSpaceType = 0;
    uint32_t intent = 0;
    QByteArray profile;
    QByteArray pixels;

    // Lays the parts out as file header, info header, optional masks, palette, pixels and profile.
    // No field is checked against another, which lets tests claim sizes the file does not hold.
    QByteArray bytes() const
    {
        // Three masks of four bytes, which push the palette and the pixels back by 12.
        const int after = masksAfterHeader ? 12 : 0;
        const int pixelOffset = 14 + int(headerSize) + after + palette.size();
        QByteArray out(pixelOffset, '\0');
        out[0] = 'B';
        out[1] = 'M';
        putLe(out, 10, uint32_t(pixelOffset), 4);
        putLe(out, 14, headerSize, 4);
        putLe(out, 18, uint32_t(width), 4);
        putLe(out, 22, uint32_t(height), 4);
        putLe(out, 26, 1, 2);
        putLe(out, 28, bits, 2);
        // Compression, resolution and palette count belong to headers of 40 bytes and more. The
        // checks keep them from being written over what follows a smaller header.
        if (headerSize >= 40) {
            putLe(out, 30, compression, 4);
            putLe(out, 38, xPels, 4);
            putLe(out, 42, yPels, 4);
            putLe(out, 46, colorsUsed, 4);
        }
        if (headerSize >= 108) {
            for (int i = 0; i < 4; ++i)
                putLe(out, 54 + 4 * i, masks[i], 4);
            putLe(out, 70, colorSpaceType, 4);
        }
        if (headerSize >= 124) {
            putLe(out, 122, intent, 4);
            if (!profile.isEmpty()) {
                // The profile offset counts from the start of the info header, hence the 14 taken
                // off. For a 2 x 2 file of 24 bits with a 124-byte header the pixels start at 138
                // and take 16 bytes, so the profile sits at 154 and the field says 140.
                putLe(out, 126, uint32_t(pixelOffset + pixels.size() - 14), 4);
                putLe(out, 130, uint32_t(profile.size()), 4);
            }
        }
        if (masksAfterHeader)
            for (int i = 0; i < 3; ++i)
                putLe(out, 14 + int(headerSize) + 4 * i, masks[i], 4);
        std::memcpy(out.data() + 14 + headerSize + after, palette.constData(), size_t(palette.size()));
        out += pixels;
        out += profile;
        // The total is known once pixels and profile are appended, so the size field is filled in
        // last.
        putLe(out, 2, uint32_t(out.size()), 4);
        return out;
    }
};

// Entry i is i, i, i, 0, so with 256 entries an index and its gray value are the same number.
QByteArray grayPalette(int entries = 256)
{
    QByteArray out;
    for (int i = 0; i < entries; ++i)
        out += QByteArray(3, char(i)) + QByteArray(1, '\0');
    return out;
}

struct Loaded {
    bool ok = false;
    QString error;
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
};

// Loads from a copy because QBuffer needs an array it may modify. The metadata object is made
// beforehand for the reader to fill. Passing a preview also selects a different reading path for
// plain 32-bit files, which one test relies on.
Loaded load(const QByteArray& file, QImage* preview = nullptr,
            Zenfa::DataStorage::ProgressData* progress = nullptr)
{
    ensureApplication();
    QByteArray copy = file;
    QBuffer buffer(&copy);
    FileFormatBMP format;
    Loaded result;
    result.metadata = new Zenfa::Document::MetaData();
    result.ok = format.LoadPlane(&buffer, result.plane, result.profile, result.metadata, preview, progress);
    // Taken while the format object still exists, since the message is kept in that object and
    // would be lost on return.
    result.error = format.GetLastError();
    return result;
}

// The plane as red, green, blue, alpha bytes (gray repeated into the three colours).
QByteArray rgbaOf(const PixelPlane& plane)
{
    const int w = plane.width(), h = plane.height();
    QByteArray out(w * h * 4, '\0');
    // Channel 1 is the gray channel, bit 0x2 of the channel masks. Its presence decides how the
    // interleaved bytes below are understood.
    const bool gray = plane.hasChannel(1);
    // The mask covers bits 1 to 16, so it takes in gray (0x2), the three colours (0x1C) and alpha
    // (0x2000). The number of components then follows from what the plane has.
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    const int n = int(format.count());
    std::vector<uint8_t> row(size_t(w) * size_t(n));
    for (int y = 0; y < h; ++y) {
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row.data(), unsigned(w * n),
                                                 format);
        for (int x = 0; x < w; ++x) {
            char* px = out.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            const uint8_t* in = row.data() + size_t(x) * size_t(n);
            if (gray) {
                // Gray goes into all three colours, and a second component, when there is one, is
                // the alpha. Without it the pixel counts as opaque.
                px[0] = px[1] = px[2] = char(in[0]);
                px[3] = char(n > 1 ? in[1] : 255);
            } else {
                // Components the plane lacks are filled with 255; for an RGB plane that is the
                // alpha.
                for (int c = 0; c < 4; ++c)
                    px[c] = char(c < n ? in[c] : 255);
            }
        }
    }
    return out;
}

// A file that cannot be opened marks the test as failed but does not stop it: the caller then gets
// an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The file is closed when the local QFile goes away, so a program started afterwards sees all the
// bytes. Returning the path lets the call stand where the path is needed.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// ImageMagick's decoding of the file: 8-bit red, green, blue, alpha.
QByteArray convertRgba(const QString& path)
{
    const vftest::ChildResult r =
        vftest::runChild("/usr/bin/convert", {path.toStdString(), "-depth", "8", "rgba:-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return QByteArray::fromStdString(r.out);
}

// Compares by the top bits of each component (red, green, blue, alpha); 8 compares exactly.
void expectSameRgba(const QByteArray& ours, const QByteArray& oracle, const int (&bits)[4],
                    const std::string& what)
{
    // The assertion ends just this helper, not the test that called it. It also keeps the loop
    // from reading past the shorter array.
    ASSERT_EQ(ours.size(), oracle.size()) << what;
    int reported = 0;
    for (int i = 0; i < ours.size(); ++i) {
        // Drops the bits the file could not store. With 5 bits the shift is 3, so 132 and 135 both
        // become 16 and count as equal, while 8 bits shift by 0.
        const int shift = 8 - bits[i % 4];
        // The counter moves just when two values differ, so at most five differences are printed
        // per picture instead of one per byte.
        if ((uint8_t(ours[i]) >> shift) != (uint8_t(oracle[i]) >> shift) && reported++ < 5)
            ADD_FAILURE() << what << ": byte " << i << " (pixel " << i / 4 << ", component " << i % 4 << ") "
                          << int(uint8_t(ours[i])) << " vs " << int(uint8_t(oracle[i]));
    }
}

// A picture with smooth ramps, noise and (when asked) a varying alpha.
QImage sourceImage(int w, int h, bool alpha, uint32_t seed)
{
    // The caller's seed fixes the noise, so the same picture is made on every run.
    std::mt19937 random(seed);
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int noise = int(random() % 32);
            // The divisor is kept at 1 or more for a picture one pixel wide. The noise can push
            // the ramp past 255, where the modulo wraps it back to low values.
            const int a = alpha ? (x * 255 / std::max(1, w - 1) + noise) % 256 : 255;
            image.setPixel(x, y, qRgba((x * 7 + noise) % 256, (y * 11) % 256, (x * y + noise * 3) % 256, a));
        }
    return image;
}

} // namespace

// ImageMagick writes every depth and coding; each plane equals ImageMagick's own decoding, the
// components of 16-bit files by their stored top bits.
TEST(BmpReader, FilesWrittenByImageMagick)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString colour = dir.filePath("colour.png");
    ASSERT_TRUE(sourceImage(37, 23, false, 1).save(colour));
    const QString withAlpha = dir.filePath("alpha.png");
    ASSERT_TRUE(sourceImage(29, 17, true, 2).save(withAlpha));
    const QString ramp = dir.filePath("ramp.png");
    {
        // 256 columns bring in every gray level once per row. The middle row runs backwards, so a
        // mix-up of neighbouring rows shows.
        QImage gray(256, 3, QImage::Format_Grayscale8);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 256; ++x)
                gray.scanLine(y)[x] = uint8_t(y == 1 ? 255 - x : x);
        ASSERT_TRUE(gray.save(ramp));
    }
    // bits tells how many top bits of each component the coding keeps. bitCount and compression
    // are what the file must say, which proves that ImageMagick really wrote the kind of file the
    // case is named for.
    struct Case {
        const char* name;
        QString source;
        std::vector<std::string> options;
        std::string target;
        int bits[4];
        uint16_t bitCount;
        uint32_t compression;
    };
    const Case cases[] = {
        {"1 bit", colour, {"-monochrome"}, "bmp:", {8, 8, 8, 8}, 1, 0},
        {"4 bits", colour, {"-type", "palette", "-colors", "16"}, "bmp:", {8, 8, 8, 8}, 4, 0},
        {"8 bits gray ramp", ramp, {"-type", "palette", "-compress", "None"}, "bmp3:", {8, 8, 8, 8}, 8, 0},
        {"8 bits gray ramp, run-length",
         ramp,
         {"-type", "palette", "-compress", "RLE"},
         "bmp3:",
         {8, 8, 8, 8},
         8,
         1},
        {"8 bits colour, run-length",
         colour,
         {"-type", "palette", "-compress", "RLE"},
         "bmp3:",
         {8, 8, 8, 8},
         8,
         1},
        {"16 bits 5-6-5", colour, {"-define", "bmp:subtype=RGB565"}, "bmp:", {5, 6, 5, 8}, 16, 3},
        {"16 bits 1-5-5-5", withAlpha, {"-define", "bmp:subtype=ARGB1555"}, "bmp:", {5, 5, 5, 1}, 16, 3},
        {"16 bits 4-4-4-4", withAlpha, {"-define", "bmp:subtype=ARGB4444"}, "bmp:", {4, 4, 4, 4}, 16, 3},
        {"24 bits", colour, {}, "bmp3:", {8, 8, 8, 8}, 24, 0},
        {"32 bits with alpha", withAlpha, {"-define", "bmp3:alpha=true"}, "bmp3:", {8, 8, 8, 8}, 32, 0},
        {"32 bits bit fields", withAlpha, {}, "bmp:", {8, 8, 8, 8}, 32, 3},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath(QString("out%1.bmp").arg(index++));
        // ImageMagick applies its options in order, so the source comes first, then the settings,
        // then the target. The target's prefix is glued to the path and chooses the flavour of
        // bitmap written.
        std::vector<std::string> args = {c.source.toStdString()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.target + out.toStdString());
        const vftest::ChildResult r = vftest::runChild("/usr/bin/convert", args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const QByteArray file = readFile(out);
        ASSERT_GE(file.size(), 54);
        EXPECT_EQ(getLe(file, 28, 2), c.bitCount);
        EXPECT_EQ(getLe(file, 30, 4), c.compression);
        const Loaded loaded = load(file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        // The expected pixels come from decoding the written file again, not from the source
        // picture, so the colours lost in reducing to a palette or to 16 bits do not matter.
        expectSameRgba(rgbaOf(loaded.plane), convertRgba(out), c.bits, c.name);
        if (c.source == ramp) {
            // The mask 0x1FFE leaves out alpha (0x2000), so the check says that gray is the one
            // colour channel, in the plain and the run-length ramp alike.
            EXPECT_EQ(loaded.plane.channels(0x1FFE), 0x2u);
        }
        if (c.bitCount == 4) {
            // ImageMagick's own header: 124 bytes of the sRGB type, whose intent the image takes.
            EXPECT_EQ(getLe(file, 14, 4), 124u);
            EXPECT_EQ(getLe(file, 70, 4), 0x73524742u);
            ASSERT_TRUE(loaded.profile);
            EXPECT_EQ(loaded.profile->renderingIntent(), getLe(file, 122, 4));
        }
    }
}

namespace {

// 24-bit rows of w x h pixels, pixel (x, y) of stored row y = (b, g, r) = (x, y, x + y) * 9.
QByteArray rows24(int w, int h)
{
    // A stored row is rounded up to a multiple of four bytes: 7 pixels take 21 bytes and are
    // padded to 24. The padding stays zero.
    QByteArray out;
    const int stride = (w * 3 + 3) / 4 * 4;
    for (int y = 0; y < h; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            row[3 * x] = char(x * 9);
            row[3 * x + 1] = char(y * 9);
            row[3 * x + 2] = char((x + y) * 9);
        }
        out += row;
    }
    return out;
}

// Four bytes a pixel need no padding. With zeroFourth every fourth byte is 0; otherwise it starts
// at 40 and is never 0 at the small sizes used here, which matters for the rule that an all-zero
// fourth byte means opaque.
QByteArray rows32(int w, int h, bool zeroFourth)
{
    QByteArray out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out += QByteArray(1, char(x * 9)) + QByteArray(1, char(y * 9)) + QByteArray(1, char(x * y)) +
                   QByteArray(1, char(zeroFourth ? 0 : 40 + x * 10 + y));
    return out;
}

QByteArray rows8(int w, int h)
{
    QByteArray out;
    const int stride = (w + 3) / 4 * 4;
    for (int y = 0; y < h; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x)
            row[x] = char(x * 20 + y * 3);
        out += row;
    }
    return out;
}

// 16-bit rows: value (x * 2113 + y * 977) & 0xFFFF.
QByteArray rows16(int w, int h)
{
    // Nine pixels make 18 bytes, padded to 20. The products are cut to 16 bits before they are
    // stored.
    QByteArray out;
    const int stride = (w * 2 + 3) / 4 * 4;
    for (int y = 0; y < h; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x)
            putLe(row, 2 * x, uint32_t(x * 2113 + y * 977) & 0xFFFF, 2);
        out += row;
    }
    return out;
}

// Entries are stored blue, green, red, so entry 1 is red 3, green 254, blue 5. Green falls by one
// per entry, which keeps all the entries different and makes a wrong index visible.
QByteArray colourPalette(int entries)
{
    QByteArray out;
    for (int i = 0; i < entries; ++i)
        out += QByteArray(1, char(i * 5)) + QByteArray(1, char(255 - i)) + QByteArray(1, char(i * 3)) +
               QByteArray(1, '\0');
    return out;
}

} // namespace

// Files of our own making, with ImageMagick's decoding as the oracle.
TEST(BmpReader, AssembledFilesMatchImageMagick)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        Bmp bmp;
        int bits[4];
    };
    std::vector<Case> cases;
    {
        Bmp b;
        b.width = 7;
        b.height = -5;
        b.bits = 8;
        b.palette = colourPalette(256);
        b.pixels = rows8(7, 5);
        cases.push_back({"8 bits top-down", b, {8, 8, 8, 8}});
    }
    {
        Bmp b;
        b.width = 7;
        b.height = -5;
        b.pixels = rows24(7, 5);
        cases.push_back({"24 bits top-down", b, {8, 8, 8, 8}});
    }
    {
        Bmp b;
        b.headerSize = 108;
        b.width = 6;
        b.height = -4;
        b.bits = 32;
        b.compression = 3;
        b.masks[0] = 0xFF0000;
        b.masks[1] = 0xFF00;
        b.masks[2] = 0xFF;
        b.masks[3] = 0xFF000000;
        b.pixels = rows32(6, 4, false);
        // The case takes a copy of b, so the changes that follow affect the later cases alone.
        cases.push_back({"32 bits top-down with alpha mask", b, {8, 8, 8, 8}});
        // The mask is meant: alpha 0 throughout stays transparent, in both headers.
        b.pixels = rows32(6, 4, true);
        cases.push_back({"32 bits, 108-byte header, alpha mask, alpha 0", b, {8, 8, 8, 8}});
        b.headerSize = 124;
        cases.push_back({"32 bits, 124-byte header, alpha mask, alpha 0", b, {8, 8, 8, 8}});
    }
    {
        Bmp b;
        b.width = 9;
        b.height = 4;
        b.bits = 16;
        b.compression = 3;
        b.masks[0] = 0xF800;
        b.masks[1] = 0x7E0;
        b.masks[2] = 0x1F;
        // With a 40-byte header the masks occupy bytes 54 to 65 and the pixels begin at 66.
        b.masksAfterHeader = true;
        b.pixels = rows16(9, 4);
        cases.push_back({"16 bits, 40-byte header, masks at 54", b, {5, 6, 5, 8}});
    }
    {
        Bmp b;
        b.width = 9;
        b.height = 4;
        b.bits = 16;
        b.pixels = rows16(9, 4);
        cases.push_back({"16 bits plain", b, {5, 5, 5, 8}});
    }
    {
        // With 11 columns the delta to x 10 lands on the last visible pixel of its row, and the
        // pixels it skips must come out as index 0.
        Bmp b;
        b.width = 11;
        b.height = 3;
        b.bits = 4;
        b.compression = 2;
        b.palette = colourPalette(16);
        // Rows of 16 pixels with padding. Stored row 0: a run of 5, an odd stretch of 3 (two
        // bytes), a delta (2, 1) to x 10 of row 1, which then gets a run of 1 and an end of line;
        // row 2: an odd stretch of 5 (four bytes) and a run of 3.
        b.pixels = QByteArray::fromHex("053C"
                                       "00031230"
                                       "00020201"
                                       "0150"
                                       "0000"
                                       "000512345000"
                                       "0306"
                                       "0000"
                                       "0001");
        cases.push_back({"4-bit run-length with delta and odd stretches", b, {8, 8, 8, 8}});
    }
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = c.bmp.bytes();
        const QString path = writeFile(dir.filePath(QString("a%1.bmp").arg(index++)), file);
        // load gets the same bytes that were written to disk for ImageMagick, so both decoders
        // judge an identical file.
        const Loaded loaded = load(file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        expectSameRgba(rgbaOf(loaded.plane), convertRgba(path), c.bits, c.name);
    }
}

// Files ImageMagick reads differently or not at all, against what the bytes say.
TEST(BmpReader, AssembledFilesByTheirBytes)
{
    {
        // All fourth bytes 0: opaque. One non-zero: the fourth bytes are the alpha.
        Bmp b;
        b.width = 3;
        b.height = 2;
        b.bits = 32;
        b.pixels = rows32(3, 2, true);
        const Loaded opaque = load(b.bytes());
        ASSERT_TRUE(opaque.ok);
        const QByteArray rgba = rgbaOf(opaque.plane);
        for (int i = 3; i < rgba.size(); i += 4)
            EXPECT_EQ(uint8_t(rgba[i]), 255);
        // Byte 7 is the fourth byte of stored pixel 1. One such value is enough to turn the whole
        // image from opaque to keyed: the other pixels then keep their alpha of 0.
        b.pixels[7] = 1;
        const Loaded keyed = load(b.bytes());
        const QByteArray alpha = rgbaOf(keyed.plane);
        // Stored row 0 is the bottom row: stored pixel 1 is plane pixel (1, 1).
        EXPECT_EQ(uint8_t(alpha[(3 + 1) * 4 + 3]), 1);
        EXPECT_EQ(uint8_t(alpha[3]), 0);
    }
    {
        // 4-bit run-length, bottom-up, 5 x 2: the end of bitmap inside the last stored row keeps
        // the rest of that row's bytes as the row before left them.
        Bmp b;
        b.width = 5;
        b.height = 2;
        b.bits = 4;
        b.compression = 2;
        b.palette = colourPalette(16);
        // Stored row 0 is a run of five that alternates 1 and 2, packed as the bytes 12 12 10. The
        // next row overwrites just the first byte with 77 before the bitmap ends, so the row
        // buffer reads 7 7 1 2 1.
        b.pixels = QByteArray::fromHex("0512"
                                       "0000"
                                       "0277"
                                       "0001");
        const Loaded loaded = load(b.bytes());
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        const QByteArray rgba = rgbaOf(loaded.plane);
        // Stored row 1 is the top row: 7 7, then 1 2 1 from the bottom row's bytes.
        const int expected[2][5] = {{7, 7, 1, 2, 1}, {1, 2, 1, 2, 1}};
        const QByteArray palette = colourPalette(16);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) {
                const int i = expected[y][x];
                const char* px = rgba.constData() + (y * 5 + x) * 4;
                // The palette holds blue first, so red is at offset 2 of an entry and blue at
                // offset 0.
                EXPECT_EQ(uint8_t(px[0]), uint8_t(palette[4 * i + 2])) << x << "," << y;
                EXPECT_EQ(uint8_t(px[2]), uint8_t(palette[4 * i])) << x << "," << y;
            }
    }
}

TEST(BmpReader, ProfilesOfTheInfoHeader)
{
    ensureApplication();
    auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
    const auto defaultRgb =
        registry->GetProfile(Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(2));
    Bmp b;
    b.headerSize = 124;
    b.width = 2;
    b.height = 2;
    b.pixels = rows24(2, 2);
    b.colorSpaceType = 0x73524742;
    b.intent = 2;
    // Noted before the load. The image takes its intent from the header, and the comparison below
    // shows that this happened on a copy and not on the profile shared by the registry.
    const uint32_t sharedIntent = defaultRgb->renderingIntent();
    const Loaded srgb = load(b.bytes());
    ASSERT_TRUE(srgb.ok);
    ASSERT_TRUE(srgb.profile);
    EXPECT_EQ(srgb.profile->renderingIntent(), 2u);
    EXPECT_EQ(defaultRgb->renderingIntent(), sharedIntent);
    EXPECT_EQ(srgb.profile->colorSpace(), defaultRgb->colorSpace());

    const vftest::LcmsProfile lcms;
    // The skip leaves the test at this point, so the sRGB checks above have already run even where
    // LittleCMS is absent.
    if (lcms.bytes.isEmpty())
        GTEST_SKIP() << "LittleCMS is not installed";
    b.colorSpaceType = 0x4D424544;
    b.profile = lcms.bytes;
    const Loaded embedded = load(b.bytes());
    ASSERT_TRUE(embedded.ok);
    ASSERT_TRUE(embedded.profile);
    // A different object from the default shows that the embedded bytes were used and that the
    // reader did not fall back.
    EXPECT_NE(embedded.profile.get(), defaultRgb.get());
    ASSERT_TRUE(embedded.profile->textTag(0x64657363)) << "no description";
    EXPECT_EQ(*embedded.profile->textTag(0x64657363), QStringLiteral("RGB built-in"));

    // A size beyond the file leaves the default profile.
    QByteArray cut = b.bytes();
    // The profile is the last part of the file, so a size one byte too large already reaches past
    // the end. The image must still load; just the profile is given up.
    putLe(cut, 130, uint32_t(lcms.bytes.size() + 1), 4);
    const Loaded beyond = load(cut);
    ASSERT_TRUE(beyond.ok);
    EXPECT_EQ(beyond.profile.get(), defaultRgb.get());
    // So does one past the cap, without allocating it.
    putLe(cut, 130, 0xFFFFFFF0u, 4);
    const Loaded huge = load(cut);
    ASSERT_TRUE(huge.ok);
    EXPECT_EQ(huge.profile.get(), defaultRgb.get());
}

namespace {

// Takes the sign of the height into the header but builds the rows from its magnitude. Rows are
// stored in the same order for both signs, so the sign alone decides which one is on top.
Bmp plain24(int w, int h)
{
    Bmp b;
    b.width = w;
    b.height = h;
    b.pixels = rows24(w, std::abs(h));
    return b;
}

} // namespace

// The reading rules, each on the smallest file that shows it.
TEST(BmpReader, ReadingCases)
{
    struct Case {
        const char* name;
        QByteArray file;
        // Empty when the load succeeds.
        QString error;
        // Channel masks of the loaded plane: 0x2002 is gray with alpha, 0x201C is red, green, blue
        // with alpha.
        uint32_t channels;
        int width;
        int height;
    };
    std::vector<Case> cases;
    // The two bytes pass as a signature, so the error comes from the header read after it and not
    // from the format check.
    cases.push_back({"only the signature", QByteArray("BM"), "Read error!", 0, 0, 0});
    {
        Bmp b;
        b.width = 8;
        b.height = 1;
        b.bits = 1;
        b.palette = QByteArray::fromHex("00000000FFFFFF00");
        b.pixels = QByteArray::fromHex("A5000000");
        // Two gray entries do not make a gray plane: that needs 8 bits and a palette of 256 gray
        // entries, as the next cases show.
        cases.push_back({"1 bit black and white is RGB", b.bytes(), "", 0x201C, 8, 1});
    }
    {
        Bmp b;
        b.width = 3;
        b.height = 1;
        b.bits = 8;
        b.palette = grayPalette();
        b.pixels = QByteArray::fromHex("00807F00");
        cases.push_back({"8 bits, 256 gray entries is gray", b.bytes(), "", 0x2002, 3, 1});
        // Changes the blue byte of entry 9 from 9 to 1. A single entry that is not gray makes the
        // whole picture RGB, whether or not a pixel uses it.
        b.palette[4 * 9] = 1;
        cases.push_back({"one entry with blue off red is RGB", b.bytes(), "", 0x201C, 3, 1});
        b.palette = grayPalette(255);
        cases.push_back({"255 gray entries is RGB", b.bytes(), "", 0x201C, 3, 1});
    }
    {
        Bmp b = plain24(3, -2);
        cases.push_back({"negative height", b.bytes(), "", 0x201C, 3, 2});
        b.bits = 2;
        // The pixel bytes are still 24-bit rows, which does not matter, as the depth is refused.
        cases.push_back({"2 bits", b.bytes(), "Unsupported color space!", 0, 0, 0});
        b.bits = 24;
        b.compression = 4;
        cases.push_back({"compression 4 reads plain rows", b.bytes(), "", 0x201C, 3, 2});
        b.compression = 5;
        cases.push_back({"compression 5 reads plain rows", b.bytes(), "", 0x201C, 3, 2});
    }
    {
        // Rows of 12 bytes (3 pixels and 3 padding): cut in the last stored row's padding loads,
        // cut among its pixels or in the row before fails.
        const QByteArray full = plain24(3, 4).bytes();
        // The whole file is 54 + 4 * 12 = 102 bytes. Without the last 3, all 9 pixel bytes of the
        // final row are still there, so the load succeeds.
        cases.push_back(
            {"24 bits cut in the last row's padding", full.left(full.size() - 3), "", 0x201C, 3, 4});
        // Cutting 8 bytes leaves 4 of the last row's 9 pixel bytes. Cutting 13, in the next case,
        // removes that row altogether and one padding byte of the row before it.
        cases.push_back(
            {"24 bits cut inside the last row", full.left(full.size() - 8), "Read error!", 0, 0, 0});
        cases.push_back(
            {"24 bits cut before the last row", full.left(full.size() - 13), "Read error!", 0, 0, 0});
        Bmp b;
        b.width = 3;
        b.height = 2;
        b.bits = 16;
        // Three 16-bit pixels take 6 bytes and 2 of padding, so the byte cut off below is padding.
        // The 16-bit path wants the full stored row even at the end of the file, unlike the 24-bit
        // one.
        b.pixels = rows16(3, 2);
        const QByteArray sixteen = b.bytes();
        cases.push_back(
            {"16 bits cut inside the last row", sixteen.left(sixteen.size() - 1), "Read error!", 0, 0, 0});
    }
    {
        Bmp b = plain24(3, 2);
        b.headerSize = 12;
        cases.push_back({"a 12-byte header", b.bytes(), "Unsupported color space!", 0, 0, 0});
    }
    {
        // Sizes beyond the pixel limit or a 32-bit height of INT_MIN fail before any plane.
        Bmp b = plain24(3, 2);
        // Set after plain24 has built the rows, because INT_MIN has no positive counterpart for
        // std::abs to return.
        b.height = INT_MIN;
        cases.push_back({"height INT_MIN", b.bytes(), "Image is too large!", 0, 0, 0});
        b.height = 2;
        // Stored as FF FF FF FF and taken as an unsigned width, so the size limit refuses it. A
        // width of 0 has a message of its own.
        b.width = -1;
        cases.push_back({"width 2^32 - 1", b.bytes(), "Image is too large!", 0, 0, 0});
        b.width = 0;
        cases.push_back({"width 0", b.bytes(), "Damaged file!", 0, 0, 0});
    }
    {
        // A palette count the file cannot hold fails before the palette is sized.
        Bmp b;
        b.width = 3;
        b.height = 1;
        b.bits = 8;
        // At four bytes an entry this count would ask for almost 16 GiB, so it has to be compared
        // with the file's length before any memory is taken.
        b.colorsUsed = 0xFFFFFFFF;
        b.palette = grayPalette(4);
        b.pixels = QByteArray::fromHex("00010200");
        cases.push_back({"colorsUsed beyond the file", b.bytes(), "Read error!", 0, 0, 0});
    }
    {
        // Stored rows the file cannot hold fail before the plane exists.
        Bmp b = plain24(4000, 4000);
        // The header claims 4000 rows of 12,000 bytes, 48 million in all, against 64 bytes
        // present. Plain rows have a known length, so the shortage can be seen from the sizes
        // alone.
        b.pixels = QByteArray(64, 'x');
        cases.push_back({"rows beyond the file", b.bytes(), "Read error!", 0, 0, 0});
        // Run-length rows have no bound: a file that ends early fails on its rows.
        Bmp r;
        r.width = 300;
        r.height = 300;
        r.bits = 8;
        r.compression = 1;
        r.palette = grayPalette();
        // One end of line fills the first of 300 rows, then the stream is over. At 90,000 pixels
        // the picture is under the 2^22 threshold, so the failure comes from decoding and not from
        // the size check.
        r.pixels = QByteArray::fromHex("0000");
        cases.push_back({"run-length ending early", r.bytes(), "Read error!", 0, 0, 0});
        // Escapes end a row in two bytes: beyond 2^22 pixels a run-length file must hold a byte
        // per 256 pixels, whatever its escapes would leave blank.
        r.width = 4194304;
        // 4194304 x 8 is 2^25 pixels, which asks for at least 131,072 bytes of data.
        r.height = 8;
        r.pixels = QByteArray::fromHex("00000001");
        cases.push_back({"run-length claiming 32M pixels in 4 bytes", r.bytes(), "Read error!", 0, 0, 0});
        // A million pixels stay below 2^22, so 2000 bytes of bare line ends are accepted, although
        // one byte per 256 pixels would come to more than 3900.
        r.width = 1000;
        r.height = 1000;
        r.pixels.clear();
        for (int y = 0; y < r.height; ++y)
            r.pixels += QByteArray::fromHex("0000");
        cases.push_back({"run-length 10^6 pixels of empty rows", r.bytes(), "", 0x2002, 1000, 1000});
        // 2049 x 2048 is 2048 pixels over the threshold and needs 16,392 bytes. Empty rows supply
        // 4096 and are refused.
        r.width = 2049;
        r.height = 2048;
        r.pixels.clear();
        for (int y = 0; y < r.height; ++y)
            r.pixels += QByteArray::fromHex("0000");
        cases.push_back({"run-length past 2^22 pixels of empty rows", r.bytes(), "Read error!", 0, 0, 0});
        // Each row is eight runs of 255 and one of 9, which makes 2049 pixels in 20 bytes. The
        // 40,960 bytes in total clear the minimum, so the same dimensions now load.
        r.pixels.clear();
        for (int y = 0; y < r.height; ++y)
            r.pixels += QByteArray::fromHex("FF10FF20FF30FF40FF50FF60FF70FF8009900000");
        cases.push_back({"run-length past 2^22 pixels of runs", r.bytes(), "", 0x2002, 2049, 2048});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(c.file);
        EXPECT_EQ(loaded.ok, c.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(loaded.error, c.error);
            // After a refused load the plane has no meaning, so its channels and size are not
            // looked at.
            continue;
        }
        EXPECT_EQ(loaded.plane.channels(), c.channels);
        EXPECT_EQ(loaded.plane.width(), c.width);
        EXPECT_EQ(loaded.plane.height(), c.height);
        EXPECT_EQ(loaded.plane.colorType(), -1);
    }
}

TEST(BmpReader, PixelsOfTheReadingCases)
{
    struct Case {
        const char* name;
        Bmp bmp;
        // Red, green, blue, alpha of the plane, row by row.
        QByteArray rgba;
    };
    std::vector<Case> cases;
    Bmp b;
    b.width = 8;
    b.height = 1;
    b.bits = 1;
    b.palette = QByteArray::fromHex("00000000FFFFFF00");
    // A5 is 1010 0101 in binary, which gives white, black, white, black, black, white, black,
    // white. The other three bytes pad the row to four.
    b.pixels = QByteArray::fromHex("A5000000");
    cases.push_back({"1 bit, most significant bit first", b,
                     "ffffffff000000ffffffffff000000ff000000ffffffffff000000ffffffffff"});
    b = Bmp();
    b.width = 3;
    b.bits = 8;
    b.colorsUsed = 2;
    b.palette = QByteArray::fromHex("1020300040506000");
    // Index FF lies past the two entries. It must become black with alpha 255 rather than read
    // beyond the palette.
    b.pixels = QByteArray::fromHex("0001FF00");
    cases.push_back({"an index past the palette is opaque black", b, "302010ff605040ff000000ff"});
    b.headerSize = 52;
    // The palette now starts at 14 + 52 = 66. A reader that assumed a 40-byte header would take
    // header bytes for the first entries, and the expected red and green would not appear.
    b.palette = QByteArray::fromHex("0000FF0000FF0000");
    cases.push_back({"a 52-byte header: the palette follows it", b, "ff0000ff00ff00ff000000ff"});
    b = Bmp();
    b.width = 2;
    b.bits = 16;
    // The words are 0x7FFF and 0x4210. The first has 31 in every field and becomes 255; the second
    // has 16 in each and becomes 132, hex 84.
    b.pixels = QByteArray::fromHex("FF7F1042");
    cases.push_back({"plain 16 bits are 5-5-5, opaque", b, "ffffffff848484ff"});
    b = Bmp();
    b.headerSize = 124;
    b.bits = 32;
    b.compression = 3;
    b.masks[0] = 0xFF0000;
    b.masks[1] = 0xFF00;
    b.masks[2] = 0xFF;
    b.masks[3] = 0xFF000000;
    b.pixels = QByteArray::fromHex("01020380");
    cases.push_back({"an alpha mask takes the top byte", b, "03020180"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(c.bmp.bytes());
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        // The table holds hex text and not raw bytes, so the plane is turned into hex for the
        // comparison and a failure prints readable pixels.
        EXPECT_EQ(rgbaOf(loaded.plane).toHex(), c.rgba);
    }
}

TEST(BmpReader, ResolutionAndSizeMetadata)
{
    Bmp b = plain24(3, -2);
    // The header counts pixels per metre, the metadata per centimetre (unit 3): 3780 becomes 37.8
    // and 2000 becomes 20. The two axes differ, so swapping them would show.
    b.xPels = 3780;
    b.yPels = 2000;
    const Loaded loaded = load(b.bytes());
    ASSERT_TRUE(loaded.ok);
    const auto& standard = loaded.metadata->FindSection("/STD");
    ASSERT_TRUE(standard);
    EXPECT_DOUBLE_EQ(standard->GetValue("XResolution").toDouble(), 37.8);
    EXPECT_DOUBLE_EQ(standard->GetValue("YResolution").toDouble(), 20.0);
    EXPECT_EQ(standard->GetValue("ResolutionUnit").toInt(), 3);
    EXPECT_EQ(standard->GetValue("Width").toUInt(), 3u);
    EXPECT_EQ(standard->GetValue("Height").toUInt(), 2u);
    EXPECT_EQ(loaded.metadata->FindSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
              QStringLiteral("BMP"));

    // One missing axis voids both: although xPels is still 3780, the result is 72 per inch (unit
    // 2) in either direction.
    b.yPels = 0;
    QByteArray file = b.bytes();
    QBuffer buffer(&file);
    FileFormatBMP format;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, metadata));
    const auto& only = metadata->FindSection("/STD");
    EXPECT_DOUBLE_EQ(only->GetValue("XResolution").toDouble(), 72.0);
    EXPECT_DOUBLE_EQ(only->GetValue("YResolution").toDouble(), 72.0);
    EXPECT_EQ(only->GetValue("ResolutionUnit").toInt(), 2);
}

TEST(BmpReader, ImageInformationAndThumbnailSizes)
{
    ensureApplication();
    struct Case {
        uint16_t bits;
        uint32_t bitsPerSample;
        uint32_t channels;
    };
    // A 16-bit file is reported as four samples of 4 bits. A depth of 7 still returns true but
    // leaves the sample fields alone, so the values 99 and 98 set beforehand must survive.
    const Case cases[] = {{1, 1, 1}, {4, 4, 1}, {8, 8, 1}, {16, 4, 4}, {24, 8, 3}, {32, 8, 4}, {7, 99, 98}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        Bmp b = plain24(5, -3);
        b.bits = c.bits;
        if (c.bits <= 8)
            b.palette = colourPalette(1 << c.bits);
        QByteArray file = b.bytes();
        QBuffer buffer(&file);
        FileFormatBMP format;
        ImageInfo info;
        info.bitsPerSample = 99;
        info.channels = 98;
        ASSERT_TRUE(format.GetImageInfo(&buffer, &info));
        EXPECT_EQ(info.width, 5u);
        EXPECT_EQ(info.height, 3u);
        EXPECT_EQ(info.bitsPerSample, c.bitsPerSample);
        EXPECT_EQ(info.channels, c.channels);
        // The buffer was just used by GetImageInfo and is not rewound here, so the call has to
        // find the start of the file by itself. The height is reported without its sign.
        EXPECT_EQ(format.GetThumbnailSizes(&buffer), QList<QSize>{QSize(5, 3)});
    }
    QByteArray text("not a bitmap");
    QBuffer buffer(&text);
    FileFormatBMP format;
    EXPECT_TRUE(format.GetThumbnailSizes(&buffer).isEmpty());
    ImageInfo info;
    EXPECT_FALSE(format.GetImageInfo(&buffer, &info));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Bad File Format"));
}

namespace {

// A w x h 24-bit file whose every pixel differs from its neighbours.
Bmp patterned(int w, int h)
{
    // Blue is the low byte of x and red that of y. Green combines the higher bits of x with y
    // times 8; at the widths used x >> 8 stays below 8, so the two parts do not overlap.
    Bmp b;
    b.width = w;
    b.height = h;
    const int stride = (w * 3 + 3) / 4 * 4;
    b.pixels = QByteArray(stride * std::abs(h), '\0');
    for (int y = 0; y < std::abs(h); ++y)
        for (int x = 0; x < w; ++x) {
            char* p = b.pixels.data() + y * stride + 3 * x;
            p[0] = char(x);
            p[1] = char(x >> 8 | y << 3);
            p[2] = char(y);
        }
    return b;
}

} // namespace

// The preview takes the rows and columns a reduced read takes, whatever the row order, and every
// preview row is reached even when the height is not a multiple of the factor; the factor follows
// the limit (1200 x 801 against 512 gives 2, where "the smallest of 1, 2 and 4" would give 4).
TEST(BmpReader, PreviewsAndThumbnails)
{
    ensureApplication();
    for (int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        QByteArray file = patterned(1200, 801 * sign).bytes();
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        BmpFileStruct bmp(&buffer);
        // The factor and the pixel reads depend on the header fields, so ReadHeaders comes first
        // on every new BmpFileStruct.
        bmp.ReadHeaders();
        // Halving leaves 600 columns, while a factor of 4 would leave 300, below the limit of 512.
        EXPECT_EQ(bmp.ReductionFactor(512), 2u);
        PixelPlane full, preview;
        bmp.ReadImageWithPreview(full, preview, 512, nullptr);
        EXPECT_EQ(preview.width(), 600);
        // 801 rows at every second one give 401, rounded up so that the last row is included.
        EXPECT_EQ(preview.height(), 401);
        BmpFileStruct again(&buffer);
        again.ReadHeaders();
        PixelPlane reduced;
        again.ReadImage(reduced, 2, nullptr);
        EXPECT_EQ(rgbaOf(preview), rgbaOf(reduced));
        // The reduced plane holds every second pixel of every second stored row.
        const QByteArray all = rgbaOf(full);
        const QByteArray some = rgbaOf(reduced);
        for (int y : {0, 1, 199, 400})
            for (int x : {0, 1, 333, 599}) {
                // Stored rows are counted from the bottom in an upright file. Reduced row 1 is
                // stored row 798, which is full row 2. Since the last stored row, 800, is even,
                // both orders end up at full row 2 * y.
                const int storedRow = sign > 0 ? (400 - y) * 2 : y * 2;
                const int fullRow = sign > 0 ? 800 - storedRow : storedRow;
                EXPECT_EQ(some.mid((y * 600 + x) * 4, 4), all.mid((fullRow * 1200 + 2 * x) * 4, 4))
                    << x << "," << y;
            }

        QImage image;
        const Loaded loaded = load(file, &image);
        ASSERT_TRUE(loaded.ok);
        // The longer side becomes 256, and 801 * 256 / 1200 = 170.9 rounds to 171.
        EXPECT_EQ(image.size(), QSize(256, 171));
        EXPECT_EQ(rgbaOf(loaded.plane), all);

        FileFormatBMP format;
        for (uint32_t size : {100u, 400u}) {
            QImage thumbnail;
            ASSERT_TRUE(format.LoadThumbnail(&buffer, &thumbnail, size, nullptr));
            EXPECT_EQ(thumbnail.width(), int(size));
            EXPECT_LE(thumbnail.height(), int(size));
        }
    }
}

// Files taller and wider than a tile read every pixel where the file puts it, in both row orders
// and at the odd sizes that leave partial tiles at the right and the bottom.
TEST(BmpReader, TallFilesReadEveryPixelInPlace)
{
    ensureApplication();
    const int w = 70, h = 203;
    for (int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        const Loaded loaded = load(patterned(w, h * sign).bytes());
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        QByteArray expected(w * h * 4, '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Builds the plane from the formulas of patterned with the stored row in place of
                // y, with blue and red exchanged and the alpha opaque.
                const int stored = sign > 0 ? h - 1 - y : y;
                char* p = expected.data() + (y * w + x) * 4;
                p[0] = char(stored);
                p[1] = char(x >> 8 | stored << 3);
                p[2] = char(x);
                p[3] = char(255);
            }
        EXPECT_EQ(rgbaOf(loaded.plane), expected);
    }
}

// Plain 32-bit rows read at full size take a road of their own, straight from the stored rows into
// the channels; the load with a preview still reads them through the general row reader. Both give
// the pixels the file holds, at widths that leave a partial tile and heights that end a band inside
// a tile, in both row orders, and with the opaque rule over the alpha of all rows.
TEST(BmpReader, PlainThirtyTwoBitRowsMatchTheGeneralReader)
{
    ensureApplication();
    // Unscoped, so the value converts to a number when it is streamed into the trace message.
    enum Alpha { Stored, AllZero, OnlyLastStoredPixel };
    struct Case {
        int w, h;
        Alpha alpha;
        uint32_t headerSize;
        bool opaque;
    };
    // The two AllZero rows show the opaque rule from both sides: a 40-byte header names no alpha
    // mask, so zeros throughout mean opaque, while the 108-byte header below declares one and the
    // zeros stay transparent.
    const Case cases[] = {
        {1, 1, Stored, 40, false},
        {3, 70, Stored, 40, false},
        {65, -129, Stored, 40, false},
        {130, 64, Stored, 124, false},
        {67, 131, AllZero, 40, true},
        {67, -131, AllZero, 108, false},
        {33, 200, OnlyLastStoredPixel, 40, false},
        {33, -200, OnlyLastStoredPixel, 40, false},
    };
    // The fixed seed also decides the single alpha byte of the 1 x 1 case. That byte must not be
    // 0, or the opaque rule would apply and the table's entry would no longer hold.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.w << " x " << c.h << " alpha " << c.alpha << " header " << c.headerSize);
        const int h = std::abs(c.h);
        Bmp b;
        b.headerSize = c.headerSize;
        b.width = c.w;
        b.height = c.h;
        b.bits = 32;
        if (c.headerSize >= 108) {
            b.masks[0] = 0x00FF0000;
            b.masks[1] = 0x0000FF00;
            b.masks[2] = 0x000000FF;
            b.masks[3] = 0xFF000000;
        }
        b.pixels = QByteArray(c.w * h * 4, '\0');
        for (int i = 0; i < b.pixels.size(); ++i)
            b.pixels[i] = (i % 4 == 3 && c.alpha != Stored) ? '\0' : char(random());
        // Puts the one non-zero alpha into the very last byte of the file. A reader that settles
        // the opaque question before it has seen the final row would get every pixel wrong.
        if (c.alpha == OnlyLastStoredPixel)
            b.pixels[b.pixels.size() - 1] = char(1);
        const QByteArray file = b.bytes();

        QByteArray expected(c.w * h * 4, '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // The size_t casts below keep the offsets out of int arithmetic; the bytes are
                // then swapped from blue-first to red-first.
                const int stored = c.h > 0 ? h - 1 - y : y;
                const char* in = b.pixels.constData() + (size_t(stored) * c.w + x) * 4;
                char* out = expected.data() + (size_t(y) * c.w + x) * 4;
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = c.opaque ? char(255) : in[3];
            }

        const Loaded direct = load(file);
        ASSERT_TRUE(direct.ok) << direct.error.toStdString();
        EXPECT_EQ(rgbaOf(direct.plane), expected);
        QImage preview;
        // Asking for a preview moves the load to the general row reader. The preview itself is not
        // examined here.
        const Loaded general = load(file, &preview);
        ASSERT_TRUE(general.ok) << general.error.toStdString();
        EXPECT_EQ(rgbaOf(general.plane), expected);

        // A file cut inside its last row's pixels is refused by both.
        const QByteArray cut = file.left(file.size() - 1);
        EXPECT_FALSE(load(cut).ok);
        EXPECT_FALSE(load(cut, &preview).ok);
    }
}

// Every failure leaves its message; LoadPlane logs its catch.
TEST(BmpReader, FailureMessages)
{
    ensureApplication();
    FileFormatBMP format;
    QByteArray text("PNG!");
    QBuffer buffer(&text);
    EXPECT_FALSE(format.Check(&buffer));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Bad File Format"));
    // A missing device is answered with false, not dereferenced.
    EXPECT_FALSE(format.Check(nullptr));

    QTemporaryDir dir;
    // The directory does not exist, so the file cannot be opened. That has a different message
    // from a file with the wrong signature.
    QFile unreadable(dir.filePath("missing/none.bmp"));
    EXPECT_FALSE(format.Check(&unreadable));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Can not open file"));

    // Cancelled on the second row.
    vftest::CancelAtStep cancel(1);
    const Loaded cancelled = load(plain24(4, 3).bytes(), nullptr, &cancel);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.error, QStringLiteral("Canceled by user"));
}

namespace {

// A w x h plane of the channels whose pixel (x, y) has channel c = (x * 31 + y * 17 + c * 50) % 256
// and alpha (x * 40 + y) % 256.
PixelPlane makePlane(uint32_t channels, int w, int h)
{
    // Colour components come first and alpha last, which the c == n - 1 test below depends on.
    // With 0x201C, pixel (1, 2) is red 65, green 115, blue 165, alpha 42.
    PixelPlane plane(channels, -1, ISize(w, h), nullptr);
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    const int n = int(format.count());
    std::vector<uint8_t> row(size_t(w) * size_t(n));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                const bool alpha = c == n - 1 && (channels & 0x2000);
                row[size_t(x * n + c)] =
                    uint8_t(alpha ? (x * 40 + y) % 256 : (x * 31 + y * 17 + c * 50) % 256);
            }
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, y, w, y + 1), row.data(), unsigned(w * n),
                                                 format);
    }
    return plane;
}

// The bytes are kept after a failed save as well, so tests can see how much was written before it
// stopped.
struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
};

// The defaults ask for an RGB file with the record's own depth, bottom row first, without
// run-length coding. Color model 1 is gray and 3 is CMYK in these tests.
struct SaveRequest {
    int colorModel = 2;
    // Bit 0x04 says that alpha may be kept and leads to 32 bits for a colour image that has it.
    // Together with lost it mirrors the two outputs of CheckSaveImage.
    uint32_t available = 0;
    uint32_t lost = 0;
    int bits = -1; // -1 keeps the record's choice
    bool compress = false;
    bool flipped = false;
    Zenfa::Document::MetaData::ptr_t metadata;
    Zenfa::DataStorage::ProgressData* progress = nullptr;
};

// As a caller drives a save: the record, the export, the conversion, the device and Save.
Saved save(const PixelPlane& image, const SaveRequest& request)
{
    ensureApplication();
    FileFormatBMP format;
    FileSaveOptionsPtr options =
        format.CreateSaveOptions(request.colorModel, -1, ISize(image.width(), image.height()),
                                 request.available, request.lost, QString());
    // Depth, compression and row order are fields of the bitmap record, not reached through the
    // general options pointer, hence the cast. The depth is replaced just when the request names
    // one.
    auto* record = dynamic_cast<FileSaveOptionsBMP*>(options.get());
    EXPECT_NE(record, nullptr);
    if (request.bits >= 0)
        record->bitsPerPixel = uint32_t(request.bits);
    record->Compress = request.compress;
    record->Flipped = request.flipped;
    // The record is changed before this call and the device attached after PrepareSaveImage, so
    // export and conversion work from the final settings and do not need a device.
    format.ExportImage(options, image, Zenfa::CMM::cProfile::ptr_t(), request.metadata);
    format.PrepareSaveImage(options);
    Saved saved;
    QBuffer buffer(&saved.bytes);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    saved.ok = format.Save(options, request.progress);
    saved.error = format.GetLastError();
    return saved;
}

// The program prints a JSON array with one object per file, with plain numbers because of -n. If
// it fails, the result is an empty object and the tag checks then fail too.
QJsonObject exiftool(const QString& path)
{
    const vftest::ChildResult r = vftest::runChild("/usr/bin/exiftool", {"-j", "-n", path.toStdString()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array().at(0).toObject();
}

// Unit 2 means per inch and 3 per centimetre, as in the reader's metadata.
Zenfa::Document::MetaData::ptr_t resolution(double x, double y, int unit)
{
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    auto& standard = metadata->GetSection("/STD");
    standard->SetValue("XResolution", x);
    standard->SetValue("YResolution", y);
    standard->SetValue("ResolutionUnit", unit);
    return metadata;
}

} // namespace

TEST(BmpWriter, LayoutOfTheWrittenFiles)
{
    const PixelPlane gray = makePlane(0x2, 5, 3);
    SaveRequest grayRequest;
    grayRequest.colorModel = 1;
    const Saved plain = save(gray, grayRequest);
    ASSERT_TRUE(plain.ok) << plain.error.toStdString();
    const QByteArray& g = plain.bytes;
    EXPECT_EQ(g.left(2), QByteArray("BM"));
    EXPECT_EQ(getLe(g, 2, 4), uint32_t(g.size()));
    // 14 + 40 bytes of headers and 256 palette entries of 4 bytes make 1078.
    EXPECT_EQ(getLe(g, 10, 4), 1078u);
    EXPECT_EQ(getLe(g, 14, 4), 40u);
    EXPECT_EQ(int32_t(getLe(g, 22, 4)), 3);
    EXPECT_EQ(getLe(g, 28, 2), 8u);
    EXPECT_EQ(getLe(g, 30, 4), 0u);
    EXPECT_EQ(getLe(g, 34, 4), 0u);
    EXPECT_EQ(getLe(g, 46, 4), 0u);
    for (int i = 0; i < 256; i += 51)
        EXPECT_EQ(getLe(g, 54 + 4 * i, 4), uint32_t(i * 0x010101)) << i;
    // Five gray bytes are padded to 8, so three rows add 24.
    ASSERT_EQ(g.size(), 1078 + 3 * 8);
    // The bottom row first, padded with zeros.
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(uint8_t(g[1078 + x]), uint8_t((x * 31 + 2 * 17) % 256));
    EXPECT_EQ(g.mid(1078 + 5, 3), QByteArray(3, '\0'));

    // Flipping stores the height as -3 and the top row first, so the second pixel byte is now 31
    // (x 1, y 0) instead of 65 (x 1, y 2).
    grayRequest.flipped = true;
    const Saved flipped = save(gray, grayRequest);
    EXPECT_EQ(int32_t(getLe(flipped.bytes, 22, 4)), -3);
    EXPECT_EQ(uint8_t(flipped.bytes[1078 + 1]), uint8_t(31));

    grayRequest.flipped = false;
    grayRequest.compress = true;
    const Saved rle = save(gray, grayRequest);
    ASSERT_TRUE(rle.ok);
    EXPECT_EQ(getLe(rle.bytes, 30, 4), 1u);
    // The length of run-length rows is not known beforehand, so the size field has to be right
    // after the rows are written.
    EXPECT_EQ(getLe(rle.bytes, 2, 4), uint32_t(rle.bytes.size()));
    EXPECT_EQ(rle.bytes.right(2), QByteArray(2, '\0'));
    // The writer closes each row with an end of line and adds no end-of-bitmap escape. The search
    // looks at the raw bytes, so a row starting with a run of one after a line end would match as
    // well; the plane's values avoid that.
    EXPECT_FALSE(rle.bytes.mid(1078).contains(QByteArray("\x00\x01", 2)));

    const PixelPlane colour = makePlane(0x201C, 5, 3);
    SaveRequest colourRequest;
    colourRequest.available = 0;
    const Saved rgb = save(colour, colourRequest);
    ASSERT_TRUE(rgb.ok);
    EXPECT_EQ(getLe(rgb.bytes, 10, 4), 54u);
    EXPECT_EQ(getLe(rgb.bytes, 28, 2), 24u);
    ASSERT_EQ(rgb.bytes.size(), 54 + 3 * 16);
    // Blue, green, red of the bottom row's first pixel.
    EXPECT_EQ(uint8_t(rgb.bytes[54]), uint8_t((2 * 17 + 100) % 256));
    // The pixel is written as it stands, red 34 and blue 134, although its alpha is 2: this
    // request reports no lost alpha and the colours are not blended.
    EXPECT_EQ(uint8_t(rgb.bytes[56]), uint8_t(2 * 17));

    colourRequest.available = 0x04;
    const Saved rgba = save(colour, colourRequest);
    ASSERT_TRUE(rgba.ok);
    EXPECT_EQ(getLe(rgba.bytes, 28, 2), 32u);
    // Four bytes a pixel make rows of 20 without padding. The check below looks at the fourth byte
    // of the second stored pixel, x 1 and y 2, which is 42.
    ASSERT_EQ(rgba.bytes.size(), 54 + 3 * 20);
    EXPECT_EQ(uint8_t(rgba.bytes[54 + 4 + 3]), uint8_t(40 + 2));
}

// exiftool reads what the header says; ImageMagick decodes every written file to the plane, and
// our reader gives it back.
TEST(BmpWriter, IndependentReadersAndRoundTrips)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        uint32_t channels;
        SaveRequest request;
        uint32_t pelsPerMetre;
        int compression;
    };
    std::vector<Case> cases;
    {
        SaveRequest r;
        r.colorModel = 1;
        r.metadata = resolution(37.8, 37.8, 3);
        // 37.8 per centimetre is 3780 per metre on paper, but 37.8 has no exact binary form and
        // the stored number is 3779. Below, 72 per inch is 2834.6 per metre and is stored as 2835,
        // which a save without metadata also gets.
        cases.push_back({"gray, 37.8 per centimetre", 0x2, r, 3779, 0});
        r.compress = true;
        r.metadata = resolution(72, 72, 2);
        cases.push_back({"gray run-length, 72 per inch", 0x2, r, 2835, 1});
        r.compress = false;
        r.flipped = true;
        r.metadata = {};
        cases.push_back({"gray flipped, no metadata", 0x2, r, 2835, 0});
    }
    {
        SaveRequest r;
        cases.push_back({"24 bits", 0x201C, r, 2835, 0});
        r.available = 0x04;
        r.flipped = true;
        cases.push_back({"32 bits flipped", 0x201C, r, 2835, 0});
    }
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Thirteen columns need padding both in gray (16 bytes a row) and in 24 bits (39 padded to
        // 40), so a wrong stride would slant the picture.
        const PixelPlane image = makePlane(c.channels, 13, 6);
        const Saved saved = save(image, c.request);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        const QString path = writeFile(dir.filePath(QString("w%1.bmp").arg(index++)), saved.bytes);
        const QJsonObject tags = exiftool(path);
        EXPECT_EQ(tags.value("PixelsPerMeterX").toInt(), int(c.pelsPerMetre));
        EXPECT_EQ(tags.value("PixelsPerMeterY").toInt(), int(c.pelsPerMetre));
        EXPECT_EQ(tags.value("Compression").toInt(), c.compression);
        // exiftool reports the height's magnitude; the stored sign says the row order.
        EXPECT_EQ(tags.value("ImageHeight").toInt(), 6);
        EXPECT_EQ(int32_t(getLe(saved.bytes, 22, 4)), c.request.flipped ? -6 : 6);

        const Loaded loaded = load(saved.bytes);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        QByteArray expected = rgbaOf(image);
        // A file saved without alpha must come back opaque, whatever alpha the source plane had.
        if (c.request.available == 0 || c.channels == 0x2)
            for (int i = 3; i < expected.size(); i += 4)
                expected[i] = char(255);
        const int exact[4] = {8, 8, 8, 8};
        expectSameRgba(rgbaOf(loaded.plane), expected, exact, "our reader");
        expectSameRgba(convertRgba(path), expected, exact, "ImageMagick");
    }
}

// Planes taller and wider than a tile come back as they were, every row in its place, in both row
// orders and at every bit depth the writer offers.
TEST(BmpWriter, TallPlanesRoundTrip)
{
    ensureApplication();
    struct Case {
        const char* name;
        uint32_t channels;
        int colorModel;
        uint32_t available;
    };
    const Case cases[] = {
        {"gray", 0x2, 1, 0},
        {"24 bits", 0x1C, 2, 0},
        {"32 bits with alpha", 0x201C, 2, 0x04},
        {"32 bits without alpha", 0x1C, 2, 0x04},
    };
    for (const Case& c : cases)
        for (bool flipped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (flipped ? ", flipped" : ""));
            const PixelPlane image = makePlane(c.channels, 70, 203);
            SaveRequest request;
            request.colorModel = c.colorModel;
            request.available = c.available;
            request.flipped = flipped;
            // This plane has no alpha, so the depth of 32 is set by hand. Whatever the writer puts
            // in the fourth bytes, the pixels must load as opaque.
            if (c.available && !(c.channels & 0x2000))
                request.bits = 32;
            const Saved saved = save(image, request);
            ASSERT_TRUE(saved.ok) << saved.error.toStdString();
            const Loaded loaded = load(saved.bytes);
            ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
            QByteArray expected = rgbaOf(image);
            if (!(c.channels & 0x2000))
                for (int i = 3; i < expected.size(); i += 4)
                    expected[i] = char(255);
            EXPECT_EQ(rgbaOf(loaded.plane), expected);
        }
}

// Gray with alpha is written as the 8-bit gray file the record asks for: the save checks report
// the alpha as lost, the picture is flattened on white, and ImageMagick reads what we read.
TEST(BmpWriter, GrayWithAlphaReportsTheLostAlpha)
{
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PixelPlane image(0x2002, -1, ISize(4, 1), Zenfa::CMM::cProfile::ptr_t());
    // Pairs of gray and alpha: opaque 10, transparent 10, half-transparent 200 and transparent
    // black.
    const uint8_t values[8] = {10, 255, 10, 0, 200, 128, 0, 0};
    Zenfa::DataStorage::tSetData<PixelPlane>(image, IRect(0, 0, 4, 1), values, 8, image.pixelFormat(0x2002));
    FileFormatBMP format;
    uint32_t available = 0, lost = 0;
    format.CheckSaveImage(image, Zenfa::CMM::cProfile::ptr_t(), Zenfa::Document::MetaData::ptr_t(), available,
                          lost);
    // Both outputs are set by the call: 0x04 marks alpha as available and 0x02 marks it as lost,
    // since the gray file has nowhere to store it.
    EXPECT_EQ(available, 0x04u);
    EXPECT_EQ(lost, 0x02u);

    SaveRequest request;
    request.colorModel = 1;
    request.available = available;
    request.lost = lost;
    const Saved saved = save(image, request);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(getLe(saved.bytes, 28, 2), 8u);
    const QString path = writeFile(dir.filePath("gray.bmp"), saved.bytes);
    const Loaded loaded = load(saved.bytes);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const QByteArray ours = rgbaOf(loaded.plane);
    const int exact[4] = {8, 8, 8, 8};
    expectSameRgba(convertRgba(path), ours, exact, "ImageMagick");
    ASSERT_EQ(ours.size(), 16);
    // Opaque, transparent (white), half (between), transparent black (white).
    EXPECT_EQ(uint8_t(ours[0]), 10);
    EXPECT_EQ(uint8_t(ours[4]), 255);
    // On white, 200 at alpha 128 comes to about 227. The loose bounds leave the exact rounding to
    // the conversion.
    EXPECT_GT(uint8_t(ours[8]), 200);
    EXPECT_LT(uint8_t(ours[8]), 255);
    EXPECT_EQ(uint8_t(ours[12]), 255);

    // Gray that is opaque throughout loses nothing; RGB with alpha keeps it in 32 bits.
    const uint8_t opaque[8] = {10, 255, 20, 255, 30, 255, 40, 255};
    Zenfa::DataStorage::tSetData<PixelPlane>(image, IRect(0, 0, 4, 1), opaque, 8, image.pixelFormat(0x2002));
    format.CheckSaveImage(image, Zenfa::CMM::cProfile::ptr_t(), Zenfa::Document::MetaData::ptr_t(), available,
                          lost);
    // lost still held 0x02 from the first check, so a zero here shows that the call clears the old
    // answer as well.
    EXPECT_EQ(lost, 0u);
    const PixelPlane rgba = makePlane(0x201C, 3, 2);
    format.CheckSaveImage(rgba, Zenfa::CMM::cProfile::ptr_t(), Zenfa::Document::MetaData::ptr_t(), available,
                          lost);
    // Just the alpha bit is tested; the call may report other losses for this plane.
    EXPECT_EQ(lost & 0x02u, 0u);
}

namespace {

// Replaces Qt's message handler while it exists and puts the former one back when it goes out of
// scope, even if an assertion ends the test early.
struct LogCapture {
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Keeps critical messages and drops the rest without passing them on, so warnings from Qt
        // do not disturb the line counts.
        if (type == QtCriticalMsg)
            lines() << message;
    }
    // The handler is a plain function without an object, so the list is static. It outlives the
    // capture, and the test therefore clears it before each group of checks.
    static QStringList& lines()
    {
        static QStringList list;
        return list;
    }
    QtMessageHandler previous;
};

} // namespace

// Every failure has its message and log line; nothing broken is written before a refusal, and a
// save that stops on its rows leaves a file whose size field is still 0.
TEST(BmpWriter, Failures)
{
    LogCapture capture;
    LogCapture::lines().clear();
    SaveRequest cmykRequest;
    cmykRequest.colorModel = 3;
    const Saved cmyk = save(makePlane(0x1E0, 3, 2), cmykRequest);
    EXPECT_FALSE(cmyk.ok);
    EXPECT_EQ(cmyk.error, QStringLiteral("Unsupported color space!"));
    // The colour model is refused before the first header byte goes out, so the device stays
    // empty.
    EXPECT_TRUE(cmyk.bytes.isEmpty());
    ASSERT_FALSE(LogCapture::lines().isEmpty());
    EXPECT_EQ(LogCapture::lines().last(),
              QStringLiteral("FileFormatBMP::Save() : Unsupported color space\n"));

    // A bits value of -1 keeps the depth the record chose. With color model 0 that choice is
    // itself one the writer refuses.
    struct Depth {
        const char* name;
        uint32_t channels;
        int colorModel;
        int bits;
    };
    const Depth depths[] = {
        {"gray at 24", 0x2, 1, 24},    {"gray at 32", 0x2002, 1, 32}, {"colour at 8", 0x1C, 2, 8},
        {"colour at 16", 0x1C, 2, 16}, {"colour at 0", 0x1C, 0, -1},
    };
    for (const Depth& d : depths) {
        SCOPED_TRACE(d.name);
        SaveRequest r;
        r.colorModel = d.colorModel;
        r.bits = d.bits;
        const Saved saved = save(makePlane(d.channels, 3, 2), r);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.error, QStringLiteral("Unsupported bit depth!"));
        EXPECT_TRUE(saved.bytes.isEmpty());
    }

    LogCapture::lines().clear();
    // The plane has four rows, so the save stops partway, after the 54 bytes of headers. The size
    // field is filled in at the end, which is why it still reads 0.
    vftest::CancelAtStep cancel(2);
    SaveRequest cancelled;
    cancelled.progress = &cancel;
    const Saved partial = save(makePlane(0x1C, 3, 4), cancelled);
    EXPECT_FALSE(partial.ok);
    EXPECT_EQ(partial.error, QStringLiteral("Canceled by user"));
    ASSERT_GE(partial.bytes.size(), 54);
    EXPECT_EQ(getLe(partial.bytes, 2, 4), 0u);
    ASSERT_FALSE(LogCapture::lines().isEmpty());
    EXPECT_EQ(LogCapture::lines().last(),
              QStringLiteral("FileFormatBMP::Save() : exception caught Canceled by user\n"));

    // The load logs its catch too; the other operations do not.
    LogCapture::lines().clear();
    EXPECT_FALSE(load(QByteArray("BM")).ok);
    // Exactly one line: the failure is logged once and not again on the way out.
    ASSERT_EQ(LogCapture::lines().size(), 1);
    EXPECT_EQ(LogCapture::lines().last(),
              QStringLiteral("FileFormatBMP::LoadPlane() : exception caught Read error!\n"));
    {
        QByteArray bytes("BM");
        QBuffer buffer(&bytes);
        FileFormatBMP format;
        QImage thumbnail;
        EXPECT_FALSE(format.LoadThumbnail(&buffer, &thumbnail, 100, nullptr));
        EXPECT_EQ(format.GetLastError(), QStringLiteral("Read error!"));
        // The thumbnail failure leaves its message in the format object but adds nothing to the
        // log, so the count stays at the one line from load.
        EXPECT_EQ(LogCapture::lines().size(), 1);
    }

    // A device that takes nothing.
    ensureApplication();
    FileFormatBMP format;
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(3, 2), 0, 0, QString());
    format.ExportImage(options, makePlane(0x1C, 3, 2), Zenfa::CMM::cProfile::ptr_t(), {});
    QByteArray bytes;
    // A buffer opened for reading refuses every write, which stands in for a full or
    // write-protected device. The warning Qt prints about it is not critical and is dropped by the
    // capture.
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    options->device = &readOnly;
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Write error!"));
}
