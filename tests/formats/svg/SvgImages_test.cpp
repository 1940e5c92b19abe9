#include "formats/svg/SvgImages.h"

#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlReader.h"
#include "pixels/PixelPlane_data.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using PlanePtr = Zenfa::IntrusivePtr<PixelPlane>;

namespace {

QByteArray encoded(int side, const char* format, int seed)
{
    vftest::offscreenApplication<QGuiApplication>();
    QImage image(side, side, QImage::Format_RGB32);
    std::mt19937 random{unsigned(seed)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Interleaved 8-bit samples of the plane's channels.
std::vector<uint8_t> samples(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(0x1FFFE);
    std::vector<uint8_t> out(size_t(plane.width()) * plane.height() * format.count());
    if (!out.empty())
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), out.data(),
                                                 unsigned(plane.width() * format.count()), format);
    return out;
}

template <class Format> std::vector<uint8_t> direct(const QByteArray& file)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    Format format;
    EXPECT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr));
    return samples(plane);
}

// The picture of the document's first image element, read from the device.
PlanePtr loadFrom(QIODevice& device)
{
    SvgFileStruct file(&device);
    std::vector<StyleRule> rules;
    const SvgNodePtr root = file.BuildNode(ReadDocument(file)->GetChild("svg"), rules);
    PlanePtr pixels;
    for (const SvgNodePtr& child : root->children)
        if (child->tagName == "image")
            LoadImageHref(file, pixels, child);
    return pixels;
}

PlanePtr loadHref(const QByteArray& href)
{
    QByteArray svg = "<svg><image xlink:href='" + href + "'/></svg>";
    QBuffer buffer(&svg);
    buffer.open(QIODevice::ReadOnly);
    return loadFrom(buffer);
}

TEST(SvgImages, DataUrisDecodeWhateverTheirHeaderSays)
{
    const QByteArray png = encoded(3, "PNG", 1), jpeg = encoded(16, "JPEG", 2);
    // Under and over the 256 bytes the XML reader keeps in memory.
    const QByteArray largePng = encoded(24, "PNG", 3);
    ASSERT_LT(png.toBase64().size(), 200);
    ASSERT_GT(largePng.toBase64().size(), 300);
    for (const char* header : {"data:image/png;base64,", "data:image/jpeg;base64,", "data:image/gif;base64,", ","}) {
        SCOPED_TRACE(header);
        for (const QByteArray* payload : {&png, &jpeg, &largePng}) {
            const PlanePtr plane = loadHref(header + payload->toBase64());
            ASSERT_TRUE(plane);
            EXPECT_EQ(samples(*plane), payload == &jpeg ? direct<FileFormatJpeg>(*payload) : direct<FileFormatPNG>(*payload));
        }
        EXPECT_FALSE(loadHref(header + QByteArray("<svg><rect/></svg>").toBase64()));
        EXPECT_FALSE(loadHref(header + QByteArray("<svg><rect/></svg>")));
    }
}

TEST(SvgImages, Base64BrokenByBlanksAndStrayCharacters)
{
    const QByteArray png = encoded(20, "PNG", 4);
    QByteArray broken;
    const QByteArray text = png.toBase64();
    for (int i = 0; i < text.size(); ++i) {
        broken += text[i];
        if (i % 7 == 3)
            broken += "\n\t \r"[i % 4];
        if (i % 31 == 5)
            broken += '*';
    }
    const PlanePtr plane = loadHref("data:," + broken);
    ASSERT_TRUE(plane);
    EXPECT_EQ(samples(*plane), direct<FileFormatPNG>(png));
}

TEST(SvgImages, TheDecodingDeviceEnds)
{
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile);
        QByteArray backing = "xx QUJDRA==\"tail";
        QBuffer source(&backing);
        source.open(QIODevice::ReadOnly);
        SvgFileStruct file(&source);
        const QByteArray text = "QUJDRA==";
        std::unique_ptr<ImageLoader> loader;
        if (fromFile) {
            file.Seek(3);
            loader = std::make_unique<ImageLoaderFile>(&file, 3, 8);
        } else {
            loader = std::make_unique<ImageLoaderMemory>(text.constData(), uint32_t(text.size()));
        }
        ImageData device(loader.release());
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        char out[16] = {};
        EXPECT_EQ(device.read(out, 16), 4);
        EXPECT_EQ(QByteArray(out, 4), QByteArray("ABCD"));
        EXPECT_LE(device.read(out, 16), 0);
        ASSERT_TRUE(device.seek(1));
        EXPECT_EQ(device.read(out, 2), 2);
        EXPECT_EQ(QByteArray(out, 2), QByteArray("BC"));
    }
    // A JPEG cut short ends instead of reading endless zeros.
    const QByteArray jpeg = encoded(64, "JPEG", 5);
    (void)loadHref("data:image/jpeg;base64," + jpeg.left(jpeg.size() / 2).toBase64());
    EXPECT_EQ(base64DecodeTable['A'], 0);
    EXPECT_EQ(base64DecodeTable['/'], 63);
    EXPECT_EQ(base64DecodeTable['\t'], 64);
    EXPECT_EQ(base64DecodeTable['='], 65);
    EXPECT_EQ(base64DecodeTable[12], 255);
}

TEST(SvgImages, LinkedFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray png = encoded(5, "PNG", 6);
    QFile picture(dir.filePath("pic.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(png);
    picture.close();
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600), 0);
    const QByteArray absolute = QFile::encodeName(dir.filePath("pic.png"));
    const struct {
        QByteArray href;
        bool found;
    } cases[] = {
        {"pic.png", true},
        {"no/such/folder/pic.png", true},
        {"no\\\\such\\\\pic.png", true},
        {absolute, true},
        {"missing.png", false},
        {"", false},
        {"pipe.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href.constData());
        QFile svg(dir.filePath("doc.svg"));
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        svg.write("<svg><image xlink:href='" + c.href + "'/><image/></svg>");
        svg.close();
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
        const PlanePtr plane = loadFrom(svg);
        EXPECT_EQ(bool(plane), c.found);
        if (plane) {
            EXPECT_EQ(samples(*plane), direct<FileFormatPNG>(png));
        }
    }
    // Switched off, links open nothing.
    SetImageLinksEnabled(false);
    QFile svg(dir.filePath("doc.svg"));
    svg.open(QIODevice::WriteOnly | QIODevice::Truncate);
    svg.write("<svg><image xlink:href='" + absolute + "'/></svg>");
    svg.close();
    svg.open(QIODevice::ReadOnly);
    EXPECT_FALSE(loadFrom(svg));
    SetImageLinksEnabled(true);
}

} // namespace

