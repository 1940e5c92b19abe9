// Selection files as written and as accepted: the bytes round-trip, grey and indexed PNGs of any
// name are read by their stored bytes, anything else is refused with the status the window turns
// into its message, and a header claiming more pixels than any decoder accepts is refused
// before decoding.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "product/SelectionFile.h"

#include "ChannelBytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

#include <zlib.h>

#include <vector>

using vftest::channelBytes;
using Zenfa::DataStorage::DataChannel;

namespace {

// Each byte depends on both coordinates with different steps, so swapped axes or a wrong row
// stride change the result. The sum wraps at 256: at (130, 66) it is 390 + 462 = 852, which is
// stored as 84. A 1 x 1 gradient holds a single 0.
DataChannel gradient(int width, int height)
{
    std::vector<unsigned char> bytes(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes[size_t(y) * size_t(width) + size_t(x)] = static_cast<unsigned char>((x * 3 + y * 7) & 0xFF);
    DataChannel channel(Zenfa::ISize(width, height), Zenfa::DataStorage::TypeU8);
    Zenfa::DataStorage::setData(channel, channel.rect(), bytes.data(), unsigned(width));
    return channel;
}

// Encodes into memory, so tests can cut or feed the bytes without a file. The check is EXPECT and
// not ASSERT because a fatal gtest assertion cannot be used in a function that returns a value.
QByteArray encoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, "PNG").write(image));
    return bytes;
}

// Builds one PNG chunk by hand: the body's length as four big-endian bytes, the type, the body,
// and a CRC over type and body but not over the length. An IEND with no body comes out as 12
// bytes. The type must have four characters, since exactly four are copied.
QByteArray chunk(const char* type, const QByteArray& body)
{
    QByteArray out;
    const quint32 n = quint32(body.size());
    for (int i = 3; i >= 0; --i)
        out.append(char((n >> (8 * i)) & 0xFF));
    const QByteArray typed = QByteArray(type, 4) + body;
    out += typed;
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    for (int i = 3; i >= 0; --i)
        out.append(char((crc >> (8 * i)) & 0xFF));
    return out;
}

// An 8-bit grey PNG whose header claims width x height over the rows of data it holds (one row
// of two pixels unless given).
QByteArray greyClaiming(quint32 width, quint32 height, const QByteArray& row = QByteArray("\0\x7f", 2))
{
    QByteArray header;
    for (quint32 v : {width, height})
        for (int i = 3; i >= 0; --i)
            header.append(char((v >> (8 * i)) & 0xFF));
    // The length is passed because the literal holds zero bytes that would otherwise end it. With
    // the eight bytes of the two sides the header comes to 13, the size PNG fixes for IHDR.
    header += QByteArray("\x08\x00\x00\x00\x00", 5);
    QByteArray packed(int(compressBound(uLong(row.size()))), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(row.constData()), uLong(row.size()));
    packed.resize(int(packedSize));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
           chunk("IEND", QByteArray());
}

// QBuffer wants a byte array it could change, hence the copy. The mask is the caller's, so a test
// can see what a failed read left in it.
SelectionFileStatus readBytes(const QByteArray& bytes, DataChannel& mask)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readSelectionFile(&buffer, mask);
}

class SelectionFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A process may have just one application object, so an existing one is kept. The argument
        // storage is static because Qt needs it for as long as the application lives, and the
        // platform is chosen before the constructor reads it.
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "SelectionFile_test";
            static char* argv[] = {name, nullptr};
            qputenv("QT_QPA_PLATFORM", "offscreen");
            new QGuiApplication(argc, argv);
        }
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(SelectionFileTest, WrittenFilesAreIndexedGreyAndReadBackByteForByte)
{
    // The width of 131 is no multiple of four, so QImage pads each row to 132 bytes; a writer or
    // reader that took those rows as packed would shift the ones after the first.
    const DataChannel mask = gradient(131, 67);
    const QString file = path("area.vesti");
    ASSERT_TRUE(writeSelectionFile(file, mask));

    QImage written(file, "PNG");
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(131, 67));
    EXPECT_TRUE(written.format() == QImage::Format_Indexed8 || written.format() == QImage::Format_Grayscale8);

    DataChannel back;
    ASSERT_EQ(readSelectionFile(file, back), SelectionFileStatus::Ok);
    EXPECT_EQ(back.type(), Zenfa::DataStorage::TypeU8);
    EXPECT_EQ(back.width(), 131);
    EXPECT_EQ(back.height(), 67);
    EXPECT_EQ(channelBytes(back), channelBytes(mask));
}

TEST_F(SelectionFileTest, WritingRefusesMasksItCannotStoreAndPathsItCannotWrite)
{
    EXPECT_FALSE(
        writeSelectionFile(path("deep.vesti"), DataChannel(Zenfa::ISize(4, 4), Zenfa::DataStorage::TypeU16)));
    EXPECT_FALSE(writeSelectionFile(path("none/area.vesti"), gradient(4, 4)));
    EXPECT_FALSE(QFile::exists(path("deep.vesti")));
}

TEST_F(SelectionFileTest, AcceptedAndRefusedPictures)
{
    QImage grey(3, 2, QImage::Format_Grayscale8);
    grey.fill(0);
    grey.scanLine(0)[1] = 0x80;
    grey.scanLine(1)[2] = 0xFF;

    // An indexed image whose colour table is anything but grey: the stored indexes count.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    indexed.scanLine(0)[0] = 2;
    indexed.scanLine(0)[1] = 1;

    QImage colour(2, 2, QImage::Format_RGB32);
    colour.fill(qRgb(10, 200, 30));
    QImage deep(2, 2, QImage::Format_Grayscale16);
    deep.fill(0);

    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "BMP").write(grey);
    }
    // The signature and the whole IHDR chunk take 8 + 25 = 33 bytes, so the cut at 40 keeps a
    // complete header and loses the pixels.
    const QByteArray truncated = encoded(grey).left(40);

    const struct {
        const char* what;
        QByteArray bytes;
        SelectionFileStatus status;
        QByteArray mask;
    } cases[] = {
        {"grey", encoded(grey), SelectionFileStatus::Ok, QByteArray("\0\x80\0\0\0\xff", 6)},
        {"indexed, colour table not applied", encoded(indexed), SelectionFileStatus::Ok,
         QByteArray("\x02\x01", 2)},
        {"one pixel", greyClaiming(1, 1), SelectionFileStatus::Ok, QByteArray("\x7f", 1)},
        {"24-bit colour", encoded(colour), SelectionFileStatus::NotGray, {}},
        {"16-bit grey", encoded(deep), SelectionFileStatus::NotGray, {}},
        {"a BMP named .vesti", bmp, SelectionFileStatus::ReadError, {}},
        {"truncated", truncated, SelectionFileStatus::ReadError, {}},
        {"empty", QByteArray(), SelectionFileStatus::ReadError, {}},
        {"width 0", greyClaiming(0, 1), SelectionFileStatus::ReadError, {}},
        // 2^28 + 1 pixels: one past what any decoder accepts, refused from the header alone.
        {"past the pixel limit", greyClaiming(16385, 16384), SelectionFileStatus::ReadError, {}},
        {"sides past 2^31", greyClaiming(0x80000000u, 1), SelectionFileStatus::ReadError, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The mask starts as a known 1 x 1 picture, so a reader that cleared or resized it before
        // failing would be caught below.
        DataChannel mask = gradient(1, 1);
        ASSERT_EQ(readBytes(c.bytes, mask), c.status);
        if (c.status == SelectionFileStatus::Ok)
            EXPECT_EQ(channelBytes(mask), c.mask);
        else
            EXPECT_EQ(channelBytes(mask), channelBytes(gradient(1, 1))) << "left alone on failure";
    }
}

// The claim is refused from the header: the reader never gets to the rows that follow it. (A
// decode would first allocate the claimed 256 MiB and then read every row there is.)
TEST_F(SelectionFileTest, APixelCountPastTheLimitIsRefusedBeforeDecoding)
{
    const int width = 16385;
    QByteArray rows;
    quint32 seed = 12345;
    for (int y = 0; y < 12; ++y) {
        rows.append('\0');
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps by definition, and the fixed seed gives the same rows on
            // each run. The noise keeps zlib from shrinking them: 12 rows of one filter byte and
            // 16385 pixels are 196632 bytes, and the size check below needs more than 150000 to
            // remain.
            seed = seed * 1664525u + 1013904223u;
            rows.append(char(seed >> 24));
        }
    }
    QByteArray bytes = greyClaiming(quint32(width), 16384, rows);
    ASSERT_GT(bytes.size(), 150000);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DataChannel mask;
    EXPECT_EQ(readSelectionFile(&buffer, mask), SelectionFileStatus::ReadError);
    // The header ends at byte 33, while the file holds more than 150000 bytes, so a limit of 1000
    // leaves room for some buffered reading yet shows that the rows were not consumed.
    EXPECT_LT(buffer.pos(), 1000) << "rows were read";
    EXPECT_EQ(mask.width(), 0);
}

TEST_F(SelectionFileTest, TheExtensionDoesNotDecideTheFormat)
{
    QImage grey(2, 2, QImage::Format_Grayscale8);
    grey.fill(0x40);
    ASSERT_TRUE(grey.save(path("plain.png"), "PNG"));
    DataChannel mask;
    EXPECT_EQ(readSelectionFile(path("plain.png"), mask), SelectionFileStatus::Ok);
    EXPECT_EQ(channelBytes(mask), QByteArray(4, '\x40'));

    // The reverse case: the suffix fits but the bytes are a BMP. A missing file gets the same
    // status as one that cannot be read as PNG.
    ASSERT_TRUE(grey.save(path("picture.bmp.vesti"), "BMP"));
    EXPECT_EQ(readSelectionFile(path("picture.bmp.vesti"), mask), SelectionFileStatus::ReadError);
    EXPECT_EQ(readSelectionFile(path("missing.vesti"), mask), SelectionFileStatus::ReadError);
}

} // namespace
