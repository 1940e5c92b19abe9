#include "formats/FileFormatManager.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using Zenfa::Document::FileFormat::FileFormatManager;

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage filled(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(Qt::white);
    return image;
}

void putLe(QByteArray& bytes, int offset, quint32 value, int length)
{
    for (int i = 0; i < length; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

// A BMP with the plain 40-byte info header claiming width x height at the given depth and
// compression, followed by the given pixel bytes.
QByteArray bmp(int width, int height, int bitsPerPixel, int compression, const QByteArray& pixels)
{
    const int palette = bitsPerPixel <= 8 ? (1 << bitsPerPixel) * 4 : 0;
    QByteArray bytes(54 + palette, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLe(bytes, 2, quint32(54 + palette + pixels.size()), 4);
    putLe(bytes, 10, quint32(54 + palette), 4);
    putLe(bytes, 14, 40, 4);
    putLe(bytes, 18, quint32(width), 4);
    putLe(bytes, 22, quint32(height), 4);
    putLe(bytes, 26, 1, 2);
    putLe(bytes, 28, quint32(bitsPerPixel), 2);
    putLe(bytes, 30, quint32(compression), 4);
    for (int i = 0; i < palette; i += 4)
        bytes[54 + i] = bytes[55 + i] = bytes[56 + i] = char(i / 4);
    return bytes + pixels;
}

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
};

Decoded decodeFromDevice(const QByteArray& bytes, const char* extension)
{
    FileFormatManager manager(nullptr);
    manager.SetOption(true);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Zenfa::DataStorage::PixelPlane plane;
    Decoded result;
    result.ok = manager.LoadImageFromDevice(&buffer, QString::fromLatin1(extension), &plane);
    result.width = plane.width();
    result.height = plane.height();
    return result;
}

} // namespace

// A header claiming more uncompressed pixels than the file holds is refused before the picture is
// allocated (the first case is the 71-byte file the fuzzer found: 2 x 67,108,866 at 24 bits,
// which decoded for minutes into half a gigabyte).
TEST(FileFormatManagerDecode, ClaimsLargerThanTheFileAreRefused)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* extension;
    };
    const Case cases[] = {
        {"bmp 24 bits, tall", bmp(2, 67108866, 24, 0, QByteArray(17, 'b')), "bmp"},
        {"bmp 24 bits, top-down", bmp(2, -67108866, 24, 0, QByteArray(17, 'b')), "bmp"},
        {"bmp 1 bit", bmp(16000, 16000, 1, 0, QByteArray(64, '\0')), "bmp"},
        {"bmp 32 bits with masks", bmp(4000, 4000, 32, 3, QByteArray(64, '\0')), "bmp"},
        {"bmp under another extension", bmp(2, 67108866, 24, 0, QByteArray(17, 'b')), "png"},
        {"binary colour map", QByteArray("P6\n10000 10000\n255\n") + QByteArray(30, 'x'), "png"},
        {"binary grey map", QByteArray("P5\n10000 10000\n255\n") + QByteArray(30, 'x'), "png"},
        {"binary bitmap", QByteArray("P4\n16000 16000\n") + QByteArray(30, 'x'), "bmp"},
        {"text grey map", QByteArray("P2\n10000 10000\n255\n0 0 0\n"), "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeFromDevice(c.bytes, c.extension).ok);
    }
}

// The bound never refuses a picture the file can hold: files written by the toolkit at every
// depth, a BMP whose last row lacks its padding, a run-length BMP that ends early, and formats
// that compress a large uniform picture into a few bytes.
TEST(FileFormatManagerDecode, FilesThatHoldTheirClaimDecode)
{
    const QImage indexed = filled(33, 7, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    const QImage mono = filled(33, 7, QImage::Format_RGB32).convertToFormat(QImage::Format_Mono);
    // Width 1 at 24 bits: 3 pixel bytes and 1 padding byte per row; the last padding byte is cut.
    QByteArray unpadded = encoded(filled(1, 5, QImage::Format_RGB888), "bmp");
    unpadded.chop(1);
    // Run-length 8 bits: one run of 2000 pixels would need 8 runs; an end-of-bitmap escape right
    // away leaves the whole 2000 x 2000 picture blank.
    const QByteArray rle = bmp(2000, 2000, 8, 1, QByteArray("\x00\x01", 2));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* extension;
        int width;
        int height;
    };
    const Case cases[] = {
        {"bmp 24 bits", encoded(filled(33, 7, QImage::Format_RGB888), "bmp"), "bmp", 33, 7},
        {"bmp 32 bits", encoded(filled(33, 7, QImage::Format_ARGB32), "bmp"), "bmp", 33, 7},
        {"bmp 8 bits", encoded(indexed, "bmp"), "bmp", 33, 7},
        {"bmp 1 bit", encoded(mono, "bmp"), "bmp", 33, 7},
        {"bmp last row unpadded", unpadded, "bmp", 1, 5},
        {"bmp run-length ending early", rle, "bmp", 2000, 2000},
        {"png large uniform", encoded(filled(2048, 2048, QImage::Format_RGB32), "png"), "png", 2048, 2048},
        {"ppm", encoded(filled(33, 7, QImage::Format_RGB32), "ppm"), "png", 33, 7},
        {"pbm", encoded(mono, "pbm"), "bmp", 33, 7},
        {"pgm", encoded(filled(33, 7, QImage::Format_Grayscale8), "pgm"), "bmp", 33, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = decodeFromDevice(c.bytes, c.extension);
        EXPECT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
    }
}

// A path is read only when it names a regular file: a FIFO would block the open for a writer
// that never comes.
TEST(FileFormatManagerLoadImage, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("picture.bmp"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(filled(5, 3, QImage::Format_RGB888), "bmp"));
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link.png"));
    ASSERT_EQ(::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(link).constData()), 0);

    FileFormatManager manager(nullptr);
    manager.SetOption(true);
    Zenfa::DataStorage::PixelPlane plane;
    EXPECT_TRUE(manager.LoadImage(picture, &plane));
    EXPECT_EQ(plane.width(), 5);
    EXPECT_EQ(plane.height(), 3);

    // A hang ends the test program instead of stalling the run.
    ::alarm(60);
    for (const QString& path : {fifo, link, dir.path(), dir.filePath(QStringLiteral("missing.png"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(manager.LoadImage(path, &plane));
    }
    ::alarm(0);
}
