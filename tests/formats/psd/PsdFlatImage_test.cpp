/*
 * Builds small PSD files in memory and checks what the format classes report and load from them:
 * image information, thumbnail sizes, thumbnails, the merged image with its preview, and the
 * errors for damaged input. PsdBuilder makes the bytes and Device presents them as an open buffer.
 * Tests that must tell a stored thumbnail from the merged image give the two different flat
 * colours and look at the centre pixel. Failure cases patch single bytes of a valid file at
 * offsets counted from its start, so they depend on the order and size of the fields the builder
 * writes.
 */
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"

#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "tests/support/CriticalLogCapture.h"
#include "tests/support/JpegFixtures.h"
#include "tests/support/PsdBuilder.h"
#include "tests/support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::PsdBuilder;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Puts a 28-byte header, six 32-bit and two 16-bit values, before the JPEG. Row bytes are rounded
// up to a multiple of 4: a width of 10 needs 30 bytes and is given as 32. The width and height are
// whatever the caller claims and need not match the JPEG.
QByteArray thumbnailResource(uint32_t width, uint32_t height, const QByteArray& jpeg)
{
    QByteArray out;
    for (uint32_t v :
         {1u, width, height, (width * 3 + 3) & ~3u, ((width * 3 + 3) & ~3u) * height, uint32_t(jpeg.size())})
        vftest::psdPut32(out, v);
    vftest::psdPut16(out, 24);
    vftest::psdPut16(out, 1);
    return out + jpeg;
}

// A uniform RGB JPEG of the size.
QByteArray flatJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    vftest::JpegEncodeOptions options;
    // Full quality keeps the decoded colour within the small tolerance that near allows.
    options.quality = 100;
    return vftest::encodeJpeg(pixels, width, height, 3, JCS_RGB, options);
}

// An RGB file of the size, every pixel of one colour, stored RLE.
PsdBuilder flatRgb(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, uint16_t version = 1)
{
    PsdBuilder psd;
    psd.version = version;
    psd.width = width, psd.height = height;
    // The size of one channel's plane at one byte per pixel. Each of the three planes is filled
    // with a single value.
    const int n = int(width * height);
    psd.imageData =
        psd.rleData({QByteArray(n, char(r)), QByteArray(n, char(g)), QByteArray(n, char(b))}, int(width));
    return psd;
}

// Keeps the bytes and the buffer over them together. QBuffer stores a pointer to the array, so
// data must be declared before buffer: members are initialised in that order and destroyed in
// reverse.
struct Device {
    explicit Device(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

// The centre is far from the borders, where scaling could alter the colour.
QRgb centre(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

// Allows a difference of 3 in each of red, green and blue, for JPEG and scaling losses: 223 passes
// for 220 and 224 does not. Alpha is not compared.
bool near(QRgb got, int r, int g, int b)
{
    return std::abs(qRed(got) - r) <= 3 && std::abs(qGreen(got) - g) <= 3 && std::abs(qBlue(got) - b) <= 3;
}

TEST(PsdFlatImage, ImageInformation)
{
    struct Case {
        uint16_t mode, depth, channels;
        uint32_t bits, colourModel;
    };
    // Size, depth and channel count are passed on as stored, so a mode 4 file with five channels
    // reports 5. The colour model is a number of its own and not the file's mode: 4 becomes 3, 0
    // becomes 1, 9 becomes 4 and 2 stays 2.
    for (const Case& c :
         {Case{4, 16, 5, 16, 3}, Case{0, 1, 1, 1, 1}, Case{9, 32, 3, 32, 4}, Case{2, 8, 1, 8, 2}}) {
        SCOPED_TRACE(c.mode);
        PsdBuilder b;
        b.mode = c.mode, b.depth = c.depth, b.channels = c.channels, b.width = 30, b.height = 20;
        Device file(b.build());
        FileFormatPSD format;
        ImageInfo info;
        ASSERT_TRUE(format.GetImageInfo(&file.buffer, &info));
        EXPECT_EQ(info.width, 30u);
        EXPECT_EQ(info.height, 20u);
        EXPECT_EQ(info.bitsPerSample, c.bits);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.colorModel, c.colourModel);
    }
}

// LoadPlane fails with the error, leaves the plane alone and logs one line under the PSD class.
void expectLoadPlaneFails(FileFormatPSD& format, Device& file, const std::string& error)
{
    // The 5 by 5 size matches none of the files that are passed in, so a plane touched by the
    // failed load would show in its width.
    PixelPlane plane(0x2, -1, Zenfa::ISize(5, 5), nullptr);
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    // Has to exist before the call, so that the line logged during the load is caught.
    vftest::CriticalLogCapture log("default");
    EXPECT_FALSE(format.LoadPlane(&file.buffer, plane, profile, metadata, nullptr, nullptr));
    EXPECT_EQ(format.GetLastError().toStdString(), error);
    EXPECT_EQ(plane.width(), 5);
    // Guards the access to the first line, and also rejects an error that is logged twice.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0].trimmed().toStdString(),
              "FileFormatPSD::LoadPlane() : exception caught " + error);
}

TEST(PsdFlatImage, ThumbnailSizes)
{
    const QByteArray jpeg = flatJpeg(8, 8, 200, 10, 10);
    struct Case {
        std::string name;
        std::vector<std::pair<uint32_t, uint32_t>> stored;
        QList<QSize> sizes;
    };
    // The image's own size comes first, and a stored thumbnail adds its size only in the 160 x 107
    // case. One of 256 x 171 is not listed, nor is one with a zero side. The listed size comes
    // from the resource header, since the JPEG itself is 8 by 8.
    const std::vector<Case> cases = {
        {"stored 160 x 107", {{160, 107}}, {QSize(3000, 2000), QSize(160, 107)}},
        {"stored 256 x 171", {{256, 171}}, {QSize(3000, 2000)}},
        {"stored 0 x 10", {{0, 10}}, {QSize(3000, 2000)}},
        {"none", {}, {QSize(3000, 2000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdBuilder b;
        b.width = 3000, b.height = 2000;
        for (const auto& [w, h] : c.stored)
            b.addResource(1036, thumbnailResource(w, h, jpeg));
        Device file(b.build());
        FileFormatPSD format;
        EXPECT_EQ(format.GetThumbnailSizes(&file.buffer), c.sizes);
    }
    // A damaged resource section gives nothing, not the image size alone.
    PsdBuilder b;
    b.width = 3000, b.height = 2000;
    b.addResource(1036, thumbnailResource(160, 107, jpeg));
    QByteArray bytes = b.build();
    // Keeps the first 60 bytes. The resource data begins at byte 46, so the cut falls inside the
    // thumbnail's own 28-byte header.
    bytes.chop(bytes.size() - 60);
    Device file(bytes);
    FileFormatPSD format;
    EXPECT_TRUE(format.GetThumbnailSizes(&file.buffer).isEmpty());
    EXPECT_EQ(format.GetLastError(), "Read error!");
}

TEST(PsdFlatImage, ThumbnailFromStoredJpegOrMergedImage)
{
    vftest::offscreenApplication<QGuiApplication>();
    struct Case {
        std::string name;
        uint16_t version;
        uint32_t size;
        bool jpeg;
    };
    // A request for 100 fits in the stored 160 x 107 JPEG and uses it, while 256 is larger and
    // needs the merged image. The version 2 file has no stored thumbnail at all.
    for (const Case& c : {Case{"small size takes the stored JPEG", 1, 100, true},
                          Case{"size 256 reads the merged image", 1, 256, false},
                          Case{"large document, merged image", 2, 64, false}}) {
        SCOPED_TRACE(c.name);
        PsdBuilder b = flatRgb(300, 200, 10, 20, 230, c.version);
        if (c.version == 1)
            b.addResource(1036, thumbnailResource(160, 107, flatJpeg(160, 107, 220, 30, 30)));
        // Layer records this reader passes over by the section's length.
        b.layerSection = QByteArray(37, '\x55');
        Device file(b.build());
        // The large-document class reads the version 1 files here as well as the version 2 one.
        FileFormatPSB format;
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&file.buffer, &image, c.size, nullptr))
            << format.GetLastError().toStdString();
        // The longer side may fall one pixel short of the requested size through rounding, but
        // must not exceed it.
        EXPECT_LE(std::max(image.width(), image.height()), int(c.size));
        EXPECT_GE(std::max(image.width(), image.height()), int(c.size) - 1);
        if (c.jpeg)
            EXPECT_TRUE(near(centre(image), 220, 30, 30));
        else
            EXPECT_TRUE(near(centre(image), 10, 20, 230));
    }
}

TEST(PsdFlatImage, ReductionFactorOfThumbnails)
{
    PsdBuilder b = flatRgb(4000, 3000, 1, 2, 3);
    QByteArray bytes = b.build();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    // The sections are read in file order, because each step relies on positions found by the one
    // before. The 26 is the length of the header, where the colour mode data begins.
    psd.ReadHeader();
    psd.ReadColorModeData(26);
    psd.ReadThumbnailResources(psd.m_imageResourcesPos);
    psd.FindImageDataBySectionLength();
    // The factor is the largest power of two that keeps the longer side at or above the requested
    // size. For 256, 4000 / 8 = 500 is enough but 4000 / 16 = 250 is not. For 100, 4000 / 32 = 125
    // still fits. A request above 4000 gives 1.
    EXPECT_EQ(psd.ReductionFactor(256), 8u);
    EXPECT_EQ(psd.ReductionFactor(100), 32u);
    EXPECT_EQ(psd.ReductionFactor(4001), 1u);
    PixelPlane plane;
    psd.ReadImageDataReduced(plane, psd.ReductionFactor(256));
    EXPECT_EQ(plane.width(), 500);
    EXPECT_EQ(plane.height(), 375);
}

TEST(PsdFlatImage, LoadPlaneGivesTheMergedImageAndPreview)
{
    vftest::offscreenApplication<QGuiApplication>();
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored thumbnail" : "reduced merged image");
        PsdBuilder b = flatRgb(600, 300, 10, 200, 30);
        b.layerSection = QByteArray(12, '\0');
        if (stored)
            b.addResource(1036, thumbnailResource(256, 128, flatJpeg(256, 128, 250, 250, 0)));
        Device file(b.build());
        FileFormatPSD format;
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        // The caller supplies the metadata object for the load to fill in, whereas the profile
        // starts out null and must be set afterwards.
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        QImage preview;
        ASSERT_TRUE(format.LoadPlane(&file.buffer, plane, profile, metadata, &preview, nullptr));
        EXPECT_EQ(metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "PSD");
        EXPECT_EQ(metadata->GetSection("/STD")->GetValue("Width").toUInt(), 600u);
        EXPECT_EQ(plane.size(), Zenfa::ISize(600, 300));
        EXPECT_TRUE(profile);
        // The preview is 256 on its longer side from either source, so only the colour tells which
        // one was used.
        EXPECT_EQ(std::max(preview.width(), preview.height()), 256);
        EXPECT_TRUE(stored ? near(centre(preview), 250, 250, 0) : near(centre(preview), 10, 200, 30));
        std::vector<uint8_t> rgba(4);
        static const uint32_t ids[] = {2, 3, 4, 13, PixelFormat::EndOfList};
        // Reads a single pixel, the last one, as the rectangle's right and bottom edges are
        // exclusive. The file has three channels, so the fourth byte must come back as an opaque
        // 255.
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, Zenfa::IRect(599, 299, 600, 300), rgba.data(), 0,
                                                 PixelFormat(ids, -1));
        EXPECT_EQ(rgba, (std::vector<uint8_t>{10, 200, 30, 255}));
    }
}

TEST(PsdFlatImage, LoadFailures)
{
    struct Case {
        std::string name;
        std::function<QByteArray()> bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"colour mode 7",
         [] {
             PsdBuilder b = flatRgb(2, 2, 0, 0, 0);
             b.mode = 7;
             return b.build();
         },
         "Unsupported color space!"},
        {"a resource larger than its section",
         [] {
             PsdBuilder b = flatRgb(2, 2, 0, 0, 0);
             b.addResource(1039, QByteArray(40, 'p'));
             QByteArray bytes = b.build();
             // The block's size field, past the section's length but within the file.
             bytes[26 + 4 + 4 + 4 + 2 + 2 + 3] = char(60);
             return bytes;
         },
         "Read error!"},
        {"a resource claiming 4 GiB",
         [] {
             PsdBuilder b = flatRgb(2, 2, 0, 0, 0);
             b.addResource(1036, QByteArray(40, 't'));
             QByteArray bytes = b.build();
             // Sets the size to 0xFFFFFFFE. Added to a 32-bit position such a value wraps round,
             // 46 becoming 44, so an end check must not rely on that sum.
             for (int i = 0; i < 4; ++i)
                 bytes[26 + 4 + 4 + 4 + 2 + 2 + i] = char(i < 3 ? 0xFF : 0xFE);
             return bytes;
         },
         "Read error!"},
        {"a resource section ending past the file",
         [] {
             QByteArray bytes = flatRgb(2, 2, 0, 0, 0).build();
             // Changes the high byte of the resource section's length, turning 0 into 0x7F000000.
             bytes[26 + 4] = char(0x7F);
             return bytes;
         },
         "Read error!"},
        {"a layer section ending past the file",
         [] {
             PsdBuilder b = flatRgb(2, 2, 0, 0, 0);
             b.layerSection = QByteArray(8, '\0');
             QByteArray bytes = b.build();
             // With no resources the layer section's length starts at byte 34. Its high byte
             // becomes 0xF0, which also makes the value negative if it is held in a signed 32-bit
             // integer.
             bytes[26 + 4 + 4] = char(0xF0);
             return bytes;
         },
         "Read error!"},
        {"a size over the pixel limit",
         [] {
             PsdBuilder b = flatRgb(2, 2, 0, 0, 0);
             // The header claims 900 million pixels over image data made for 2 by 2. The expected
             // error shows that the size is refused before the short data can cause a read error.
             b.width = 30000, b.height = 30000;
             return b.build();
         },
         "Image is too large!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device file(c.bytes());
        FileFormatPSD format;
        expectLoadPlaneFails(format, file, c.error);
        QImage image;
        // The failed load leaves the buffer wherever it stopped, so it is rewound before the
        // thumbnail is tried on the same bytes.
        file.buffer.seek(0);
        EXPECT_FALSE(format.LoadThumbnail(&file.buffer, &image, 64, nullptr));
    }
}

// The large document format runs the PSD format's code, and its log lines name that class.
TEST(PsdFlatImage, LargeDocumentLogLinesNameThePsdClass)
{
    PsdBuilder b = flatRgb(2, 2, 0, 0, 0);
    b.version = 2;
    b.mode = 7;
    Device file(b.build());
    FileFormatPSB format;
    expectLoadPlaneFails(format, file, "Unsupported color space!");
}

} // namespace
