/*
 * Checks the merged image of a PSD file in both directions: decoding into full, preview and
 * reduced planes, failing on damaged data, and writing sections that read back unchanged.
 * PsdBuilder assembles a file in memory, Opened reads the sections up to the image data, and
 * ReadImageData or ReadImageDataReduced fills the planes. The channel helper then extracts one
 * channel as a plain vector for comparison. The write tests send WriteImageData into a QBuffer and
 * either place the result in a newly built file or take its bytes apart.
 */
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"

#include "formats/FileFormatError.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "tests/support/PsdBuilder.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::PsdBuilder;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// A stream over file bytes with every section before the image data read.
struct Opened {
    // The calls follow the file and build on each other: ReadColorModeData sets
    // m_imageResourcesPos, which is where the resources are read from. An exception in any of them
    // leaves the constructor, so a test that expects a header error must construct Opened inside
    // its try block.
    explicit Opened(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        psd = std::make_unique<PsdFileStruct>(&buffer, 1);
        psd->ReadHeader();
        psd->ReadColorModeData(26);
        psd->ReadThumbnailResources(psd->m_imageResourcesPos);
        psd->FindImageDataBySectionLength();
    }
    // The order of the members matters: buffer points into data and psd reads through buffer, so
    // they are built in this order and destroyed in reverse.
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<PsdFileStruct> psd;
};

// Maps a C++ sample type to the data type code of the pixel planes: -1 for 8 bits, -2 for 16 bits.
// Everything else gives -3, so the only other type to use it with is float.
template <class T> int typeOf()
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return -1;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return -2;
    else
        return -3;
}

// Describes the output as a one-channel format whose id list ends in EndOfList, so the samples
// arrive packed row by row, width times height of them. The type T has to match the plane's
// samples for the values to be compared unconverted.
template <class T> std::vector<T> channel(const PixelPlane& plane, uint32_t id)
{
    std::vector<T> out(size_t(plane.width()) * size_t(plane.height()));
    const uint32_t ids[] = {id, PixelFormat::EndOfList};
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, Zenfa::IRect(0, 0, plane.width(), plane.height()),
                                             out.data(), 0, PixelFormat(ids, typeOf<T>()));
    return out;
}

// This QByteArray constructor copies the bytes, so a temporary vector is fine as the argument.
QByteArray bytesOf(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
}

// Values wrap modulo 256: ramp(400, 7, 3) reaches 256 at index 83 and stores 0 there.
std::vector<uint8_t> ramp(size_t n, uint8_t start, uint8_t step)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(start + i * step);
    return v;
}

// Builds the body of resource 1053, one 32-bit identifier for each extra channel. The tests use an
// identifier of 0 to mark the image as having merged alpha.
QByteArray alphaIds(std::initializer_list<uint32_t> ids)
{
    QByteArray out;
    for (uint32_t id : ids)
        vftest::psdPut32(out, id);
    return out;
}

TEST(PsdMergedImage, EdgeCases)
{
    // make describes the file through the builder, and check receives the full plane first and the
    // preview second.
    struct Case {
        std::string name;
        std::function<void(PsdBuilder&)> make;
        std::function<void(const PixelPlane&, const PixelPlane&)> check;
    };
    const std::vector<Case> cases = {
        {"1-bit width 9 reads two bytes a row",
         [](PsdBuilder& b) {
             // Nine pixels need (9 + 7) / 8 = 2 bytes a row, so the rows are 80 00 and 7F 80. A
             // set bit is black: 0x80 gives one 0 followed by 255s, and the ninth pixel is the top
             // bit of the second byte.
             b.mode = 0, b.depth = 1, b.channels = 1, b.width = 9, b.height = 2;
             b.imageData = PsdBuilder::rawData({bytesOf({0x80, 0x00, 0x7F, 0x80})});
         },
         [](const PixelPlane& full, const PixelPlane&) {
             EXPECT_EQ(channel<uint8_t>(full, 1),
                       (std::vector<uint8_t>{0, 255, 255, 255, 255, 255, 255, 255, 255, //
                                             255, 0, 0, 0, 0, 0, 0, 0, 0}));
         }},
        {"RGB without merged alpha reads three channels, alpha full",
         [](PsdBuilder& b) {
             // The fourth channel is stored as zeros but nothing declares it as alpha, so the
             // expected alpha is 255 throughout and the zeros must not show up.
             b.channels = 4, b.width = 2, b.height = 2;
             b.imageData = PsdBuilder::rawData({bytesOf({1, 2, 3, 4}), bytesOf({5, 6, 7, 8}),
                                                bytesOf({9, 10, 11, 12}), bytesOf({0, 0, 0, 0})});
         },
         [](const PixelPlane& full, const PixelPlane& preview) {
             EXPECT_EQ(channel<uint8_t>(full, 4), (std::vector<uint8_t>{9, 10, 11, 12}));
             EXPECT_EQ(channel<uint8_t>(full, 13), std::vector<uint8_t>(4, 255));
             EXPECT_EQ(channel<uint8_t>(preview, 13), std::vector<uint8_t>(4, 255));
         }},
        {"alpha identifier 0 among five channels",
         [](PsdBuilder& b) {
             b.channels = 5, b.width = 2, b.height = 1;
             // The 0 stands second in the list, yet the expected alpha is the fourth stored
             // channel, 7 and 8, not the fifth, 9 and 9.
             b.addResource(1053, alphaIds({7, 0}));
             b.imageData = PsdBuilder::rawData(
                 {bytesOf({1, 2}), bytesOf({3, 4}), bytesOf({5, 6}), bytesOf({7, 8}), bytesOf({9, 9})});
         },
         [](const PixelPlane& full, const PixelPlane&) {
             EXPECT_EQ(channel<uint8_t>(full, 13), (std::vector<uint8_t>{7, 8}));
             EXPECT_EQ(channel<uint8_t>(full, 2), (std::vector<uint8_t>{1, 2}));
         }},
        {"a negative layer count marks the fourth channel as alpha",
         [](PsdBuilder& b) {
             b.channels = 4, b.width = 2, b.height = 1;
             // The section holds a length of 2 and then the layer count alone; 0xFFFF is -1 as a
             // signed 16-bit number, and the sign is what declares the alpha.
             vftest::psdPut32(b.layerSection, 2);
             vftest::psdPut16(b.layerSection, 0xFFFF);
             b.imageData =
                 PsdBuilder::rawData({bytesOf({1, 2}), bytesOf({3, 4}), bytesOf({5, 6}), bytesOf({7, 8})});
         },
         [](const PixelPlane& full, const PixelPlane&) {
             EXPECT_EQ(channel<uint8_t>(full, 13), (std::vector<uint8_t>{7, 8}));
         }},
        {"a positive layer count leaves the image opaque",
         [](PsdBuilder& b) {
             b.channels = 4, b.width = 2, b.height = 1;
             // The same pixels as in the case before, with only the sign of the count changed, so
             // the fourth channel is now ignored.
             vftest::psdPut32(b.layerSection, 2);
             vftest::psdPut16(b.layerSection, 1);
             b.imageData =
                 PsdBuilder::rawData({bytesOf({1, 2}), bytesOf({3, 4}), bytesOf({5, 6}), bytesOf({7, 8})});
         },
         [](const PixelPlane& full, const PixelPlane&) {
             EXPECT_EQ(channel<uint8_t>(full, 13), (std::vector<uint8_t>{255, 255}));
         }},
        {"indexed with transparency index 3",
         [](PsdBuilder& b) {
             b.mode = 2, b.channels = 1, b.width = 4, b.height = 1;
             // The table is planar and its three curves differ, so mixed-up colours are noticed:
             // index 200 becomes 200, 55 and 100.
             QByteArray table(768, '\0');
             for (int i = 0; i < 256; ++i)
                 table[i] = char(i), table[256 + i] = char(255 - i), table[512 + i] = char(i / 2);
             b.colorModeData = table;
             QByteArray index;
             // Pixels with index 3 get alpha 0 but keep their colour 3, 252, 1; the other pixels
             // get 255.
             vftest::psdPut16(index, 3);
             b.addResource(1047, index);
             b.imageData = PsdBuilder::rawData({bytesOf({3, 4, 200, 3})});
         },
         [](const PixelPlane& full, const PixelPlane& preview) {
             EXPECT_EQ(channel<uint8_t>(full, 2), (std::vector<uint8_t>{3, 4, 200, 3}));
             EXPECT_EQ(channel<uint8_t>(full, 3), (std::vector<uint8_t>{252, 251, 55, 252}));
             EXPECT_EQ(channel<uint8_t>(full, 4), (std::vector<uint8_t>{1, 2, 100, 1}));
             EXPECT_EQ(channel<uint8_t>(full, 13), (std::vector<uint8_t>{0, 255, 255, 0}));
             EXPECT_EQ(channel<uint8_t>(preview, 13), channel<uint8_t>(full, 13));
         }},
        {"indexed with colour mode data of 4 bytes indexes zeros",
         [](PsdBuilder& b) {
             b.mode = 2, b.channels = 1, b.width = 2, b.height = 1;
             // If these bytes were taken as a table, index 0 would come out as 0x7F. Four bytes
             // are no colour table, so both index 0 and index 255 must give 0.
             b.colorModeData = QByteArray(4, '\x7F');
             b.imageData = PsdBuilder::rawData({bytesOf({0, 255})});
         },
         [](const PixelPlane& full, const PixelPlane&) {
             EXPECT_EQ(channel<uint8_t>(full, 2), (std::vector<uint8_t>{0, 0}));
             EXPECT_EQ(channel<uint8_t>(full, 13), (std::vector<uint8_t>{255, 255}));
         }},
        {"CMYK stores 0 for full ink, alpha not inverted",
         [](PsdBuilder& b) {
             // File samples hold the complement of the ink: a stored 10 is read as 255 - 10 = 245.
             // The alpha samples 30 and 40 pass unchanged.
             b.mode = 4, b.channels = 5, b.width = 2, b.height = 1;
             b.addResource(1053, alphaIds({0}));
             b.imageData = PsdBuilder::rawData({bytesOf({0, 255}), bytesOf({10, 20}), bytesOf({0, 0}),
                                                bytesOf({255, 0}), bytesOf({30, 40})});
         },
         [](const PixelPlane& full, const PixelPlane&) {
             EXPECT_EQ(channel<uint8_t>(full, 5), (std::vector<uint8_t>{255, 0}));
             EXPECT_EQ(channel<uint8_t>(full, 6), (std::vector<uint8_t>{245, 235}));
             EXPECT_EQ(channel<uint8_t>(full, 8), (std::vector<uint8_t>{0, 255}));
             EXPECT_EQ(channel<uint8_t>(full, 13), (std::vector<uint8_t>{30, 40}));
         }},
        {"16-bit CMYK inverted",
         [](PsdBuilder& b) {
             // The inversion uses the full 16-bit range, 65535 - 1000 = 64535. No alpha is
             // declared, so channel 13 is filled with 65535.
             b.mode = 4, b.channels = 4, b.depth = 16, b.width = 1, b.height = 1;
             b.imageData = PsdBuilder::rawData({PsdBuilder::samples16({0}), PsdBuilder::samples16({1000}),
                                                PsdBuilder::samples16({65535}), PsdBuilder::samples16({7})});
         },
         [](const PixelPlane& full, const PixelPlane&) {
             EXPECT_EQ(channel<uint16_t>(full, 5)[0], 65535);
             EXPECT_EQ(channel<uint16_t>(full, 6)[0], 64535);
             EXPECT_EQ(channel<uint16_t>(full, 7)[0], 0);
             EXPECT_EQ(channel<uint16_t>(full, 8)[0], 65528);
             EXPECT_EQ(channel<uint16_t>(full, 13)[0], 65535);
         }},
        {"32-bit samples clamped, NaN kept",
         [](PsdBuilder& b) {
             // Samples outside 0 to 1 are pulled to the nearer end, so 1.5 becomes 1 and -0.25
             // becomes 0, while 0.5 stays as it is.
             b.mode = 1, b.channels = 1, b.depth = 32, b.width = 4, b.height = 1;
             b.imageData = PsdBuilder::rawData({PsdBuilder::samples32({1.5f, -0.25f, 0.5f, NAN})});
         },
         [](const PixelPlane& full, const PixelPlane&) {
             const auto gray = channel<float>(full, 1);
             EXPECT_EQ(gray[0], 1.0f);
             EXPECT_EQ(gray[1], 0.0f);
             EXPECT_EQ(gray[2], 0.5f);
             // NaN is unequal even to itself, so an equality check could not pass here.
             EXPECT_TRUE(std::isnan(gray[3]));
             EXPECT_EQ(channel<float>(full, 13)[0], 1.0f);
         }},
        {"RLE rows decode through the table",
         [](PsdBuilder& b) {
             // A PackBits literal run holds at most 128 bytes, so a row of 200 samples without
             // repeats needs several runs, and decoding has to continue until the row is full.
             b.channels = 3, b.width = 200, b.height = 2;
             b.imageData = b.rleData(
                 {bytesOf(ramp(400, 0, 1)), bytesOf(ramp(400, 7, 3)), bytesOf(ramp(400, 1, 5))}, 200);
         },
         [](const PixelPlane& full, const PixelPlane&) {
             EXPECT_EQ(channel<uint8_t>(full, 2), ramp(400, 0, 1));
             EXPECT_EQ(channel<uint8_t>(full, 3), ramp(400, 7, 3));
             EXPECT_EQ(channel<uint8_t>(full, 4), ramp(400, 1, 5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdBuilder b;
        c.make(b);
        Opened file(b.build());
        PixelPlane full;
        PixelPlane preview;
        file.psd->ReadImageData(full, preview, 512);
        // The size is asserted before the content, because check compares whole channels and
        // expects this many samples.
        ASSERT_EQ(full.width(), int(b.width));
        ASSERT_EQ(full.height(), int(b.height));
        c.check(full, preview);
    }
}

TEST(PsdMergedImage, PreviewFactorAndSampling)
{
    struct Case {
        uint32_t width, height;
        int previewWidth, previewHeight;
    };
    // The expected factor is the longer side divided by 512, rounded down and at least 1: 600
    // gives 1, 2048 gives 4 and 1030 gives 2. A preview side can therefore exceed 512, as 600 and
    // 515 do.
    for (const Case& c : {Case{600, 300, 600, 300}, Case{2048, 100, 512, 25}, Case{100, 1030, 50, 515}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PsdBuilder b;
        b.mode = 1, b.channels = 1, b.width = c.width, b.height = c.height;
        const size_t n = size_t(c.width) * c.height;
        std::vector<uint8_t> gray(n);
        // The row number is added because 2048 * 7 is a multiple of 256: without it the rows of
        // the 2048-wide image would all be equal, and a wrongly chosen row would go unnoticed.
        for (size_t i = 0; i < n; ++i)
            gray[i] = uint8_t(i * 7 + i / c.width);
        b.imageData = b.rleData({bytesOf(gray)}, int(c.width));
        Opened file(b.build());
        PixelPlane full;
        PixelPlane preview;
        file.psd->ReadImageData(full, preview, 512);
        ASSERT_EQ(preview.width(), c.previewWidth);
        ASSERT_EQ(preview.height(), c.previewHeight);
        // Recovers the factor from the widths, for example 2048 / 512 = 4.
        const uint32_t f = c.width / uint32_t(c.previewWidth);
        const auto small = channel<uint8_t>(preview, 1);
        EXPECT_EQ(channel<uint8_t>(full, 1), gray);
        bool same = true;
        // A preview pixel is the full image's pixel at x * f, y * f, with no averaging. The
        // results are gathered in one flag, so a mismatch reports one failure instead of one for
        // each pixel.
        for (int y = 0; y < c.previewHeight; ++y)
            for (int x = 0; x < c.previewWidth; ++x)
                same = same && small[size_t(y) * c.previewWidth + x] == gray[size_t(y) * f * c.width + x * f];
        EXPECT_TRUE(same);
    }
}

TEST(PsdMergedImage, ReducedReadStartsEveryChannelAtItsOwnRow)
{
    PsdBuilder b;
    b.channels = 3, b.width = 5, b.height = 10;
    std::vector<QByteArray> planes;
    // The channels cover 0 to 49, 60 to 109 and 120 to 169. The ranges do not overlap, so a sample
    // taken from the wrong channel is recognisable by its value.
    for (uint8_t c = 0; c < 3; ++c)
        planes.push_back(bytesOf(ramp(50, uint8_t(c * 60), 1)));
    // Raw rows have a fixed length while RLE rows vary, so reaching a given row takes different
    // arithmetic; both must deliver the same samples.
    for (bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "RLE" : "raw");
        b.imageData = rle ? b.rleData(planes, 5) : PsdBuilder::rawData(planes);
        Opened file(b.build());
        PixelPlane plane;
        // Sizes round up at factor 4: width 5 gives 2 and height 10 gives 3.
        file.psd->ReadImageDataReduced(plane, 4);
        ASSERT_EQ(plane.width(), 2);
        ASSERT_EQ(plane.height(), 3);
        for (uint32_t c = 0; c < 3; ++c) {
            // With five samples a row, row 4 starts at base + 20 and row 8 at base + 40, and
            // column 4 adds 4 more.
            const uint8_t base = uint8_t(c * 60);
            // Rows 0, 4 and 8, columns 0 and 4.
            EXPECT_EQ(channel<uint8_t>(plane, 2 + c),
                      (std::vector<uint8_t>{uint8_t(base), uint8_t(base + 4), uint8_t(base + 20),
                                            uint8_t(base + 24), uint8_t(base + 40), uint8_t(base + 44)}));
        }
    }
}

TEST(PsdMergedImage, ReadFailures)
{
    // The bytes come from a function, so a file is built only when its case runs, inside the try
    // block.
    struct Case {
        std::string name;
        std::function<QByteArray()> bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"RLE data ending early",
         [] {
             PsdBuilder b;
             b.width = 200, b.height = 2;
             b.imageData = b.rleData(
                 {bytesOf(ramp(400, 0, 1)), bytesOf(ramp(400, 0, 1)), bytesOf(ramp(400, 0, 1))}, 200);
             // The cut removes row data from the end while the row length table stays whole, so
             // the table promises more than the file holds.
             b.imageData.chop(300);
             return b.build();
         },
         "Damaged file!"},
        {"RLE data whose last row lacks its last byte",
         [] {
             PsdBuilder b;
             b.width = 200, b.height = 2;
             b.imageData = b.rleData(
                 {bytesOf(ramp(400, 0, 1)), bytesOf(ramp(400, 0, 1)), bytesOf(ramp(400, 0, 1))}, 200);
             // A single missing byte must fail like a large gap, rather than leave the last pixel
             // unset.
             b.imageData.chop(1);
             return b.build();
         },
         "Damaged file!"},
        {"RLE counts all at their maximum",
         [] {
             PsdBuilder b;
             b.width = 200, b.height = 2;
             b.imageData = b.rleData(
                 {bytesOf(ramp(400, 0, 1)), bytesOf(ramp(400, 0, 1)), bytesOf(ramp(400, 0, 1))}, 200);
             // The table starts behind the two compression bytes and has 3 channels * 2 rows * 2
             // bytes = 12 bytes, so each count becomes 65535, far more than the data behind it.
             b.imageData.replace(2, 12, QByteArray(12, '\xFF'));
             return b.build();
         },
         "Damaged file!"},
        {"raw data ending early",
         [] {
             PsdBuilder b;
             b.mode = 1, b.channels = 1, b.width = 4, b.height = 2;
             // Five samples for an image of 4 * 2 = 8.
             b.imageData = PsdBuilder::rawData({bytesOf({1, 2, 3, 4, 5})});
             return b.build();
         },
         "Damaged file!"},
        {"zip with prediction and no data",
         [] {
             PsdBuilder b;
             b.width = 37, b.height = 13;
             // The explicit size is needed because the literal starts with a zero byte, where a
             // length search would stop. The two bytes are compression code 3 with nothing behind
             // it.
             b.imageData = QByteArray("\0\3", 2);
             return b.build();
         },
         "Damaged file!"},
        {"an unknown compression",
         [] {
             PsdBuilder b;
             b.mode = 1, b.channels = 1, b.width = 4, b.height = 2;
             b.imageData = PsdBuilder::rawData({bytesOf({1, 2, 3, 4, 5, 6, 7, 8})});
             // Replaces the low byte of the compression code. The eight samples are complete, so
             // the code alone can cause the error.
             b.imageData[1] = 7;
             return b.build();
         },
         "Damaged file!"},
        {"a size that passes no size check",
         [] {
             PsdBuilder b;
             b.version = 2;
             // Each side is exactly at the version 2 limit, so the header passes; the error has to
             // come from the 90,000,000,000 pixels the two sides make together.
             b.width = 300000, b.height = 300000;
             b.imageData = PsdBuilder::rawData({});
             return b.build();
         },
         "Image is too large!"},
        {"a zero width",
         [] {
             PsdBuilder b;
             // This one fails in ReadHeader, while Opened is still being constructed.
             b.width = 0;
             b.imageData = PsdBuilder::rawData({});
             return b.build();
         },
         "Damaged file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane full;
        PixelPlane preview;
        try {
            Opened file(c.bytes());
            file.psd->ReadImageData(full, preview, 512);
            ADD_FAILURE() << "no error";
        } catch (const FileFormatError& error) {
            EXPECT_EQ(error.Message().toStdString(), c.error);
        }
    }
    // No image data section at all: nothing is read and the planes stay.
    QByteArray bytes = PsdBuilder().build();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    psd.ReadHeader();
    // Given a size of its own, so that a failed read that cleared or resized the plane would show.
    // The image data is never located here, and ReadImageData has to throw before it touches its
    // output.
    PixelPlane kept(0x2, -1, Zenfa::ISize(3, 3), nullptr);
    PixelPlane preview;
    EXPECT_THROW(psd.ReadImageData(kept, preview, 512), FileFormatError);
    EXPECT_EQ(kept.width(), 3);
}

// A plane of the channels with varied samples of the type.
template <class T> PixelPlane variedPlane(Zenfa::DataStorage::ChannelSet set, int w, int h)
{
    PixelPlane plane(set, typeOf<T>(), Zenfa::ISize(w, h), nullptr);
    // The fixed seed makes the samples the same in each run, and unsigned overflow wraps by
    // definition. The sequence continues from one channel to the next, so swapped channels do not
    // compare equal.
    uint32_t seed = 12345;
    for (uint32_t id = 1; id <= 13; ++id) {
        if (!plane.hasChannel(id))
            continue;
        std::vector<T> values(size_t(w) * h);
        for (T& v : values) {
            seed = seed * 1103515245u + 12345u;
            // Shifting by 8 leaves 24 bits, which a float holds exactly, and dividing by 2^24
            // gives values from 0 to just below 1. Clamping on read then changes nothing and the
            // round trip can be compared exactly.
            if constexpr (std::is_same_v<T, float>)
                v = float(seed >> 8) / float(1 << 24);
            else
                v = T(seed >> 9);
        }
        const uint32_t ids[] = {id, PixelFormat::EndOfList};
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, Zenfa::IRect(0, 0, w, h), values.data(), 0,
                                                 PixelFormat(ids, typeOf<T>()));
    }
    return plane;
}

// Writes a plane as an image data section, puts that section into a built file with the same mode,
// depth and version, reads it back and compares the channels. The mode and the channel set must
// agree, for example mode 4 with 0x21E0.
template <class T>
void expectRoundTrip(uint16_t mode, Zenfa::DataStorage::ChannelSet set, uint16_t compression,
                     uint16_t version)
{
    const int w = 37;
    const int h = 5;
    const PixelPlane source = variedPlane<T>(set, w, h);
    // One stored channel for each bit of the set: 0x21E0 has five, four inks and alpha.
    const int channels = __builtin_popcount(set);
    QByteArray section;
    {
        QBuffer out(&section);
        out.open(QIODevice::WriteOnly);
        PsdFileStruct writer(&out, version);
        // A writer has read no header, so the sample depth must be set before WriteImageData: 8,
        // 16 or 32 bits, from the size of T.
        writer.m_depth = uint16_t(sizeof(T) * 8);
        writer.WriteImageData(source, true, compression, nullptr);
    }
    PsdBuilder b;
    b.version = version, b.mode = mode, b.channels = uint16_t(channels), b.depth = uint16_t(sizeof(T) * 8);
    b.width = w, b.height = h;
    // Without this resource the last stored channel would not be read as alpha, and the comparison
    // of channel 13 would fail; the sets passed in all contain it.
    b.addResource(1053, alphaIds({0}));
    b.imageData = section;
    Opened file(b.build());
    PixelPlane full;
    // Factor 1 keeps every row and column, so this goes through the reduced reader without losing
    // samples.
    file.psd->ReadImageDataReduced(full, 1);
    for (uint32_t id = 1; id <= 13; ++id) {
        if (source.hasChannel(id)) {
            EXPECT_EQ(channel<T>(full, id), channel<T>(source, id)) << "channel " << id;
        }
    }
}

TEST(PsdMergedImage, WrittenDataReadsBack)
{
    for (uint16_t version : {1, 2}) {
        SCOPED_TRACE(version);
        for (uint16_t compression : {0, 1}) {
            expectRoundTrip<uint8_t>(3, 0x201C, compression, version);
            expectRoundTrip<uint8_t>(4, 0x21E0, compression, version);
            expectRoundTrip<uint16_t>(1, 0x2002, compression, version);
            expectRoundTrip<uint16_t>(4, 0x21E0, compression, version);
        }
        // The float planes are written with compression 0 only; the loop above covers RLE for 8
        // and 16 bits.
        expectRoundTrip<float>(3, 0x201C, 0, version);
        expectRoundTrip<float>(9, 0x2E00, 0, version);
    }
}

TEST(PsdMergedImage, WrittenCmykIsInvertedAndRleTableHoldsRowLengths)
{
    // The set 0x1E0 is the four inks without alpha, so with two rows the section has 4 * 2 = 8
    // rows.
    PixelPlane plane(0x1E0, -1, Zenfa::ISize(3, 2), nullptr);
    const std::vector<uint8_t> cyan{0, 10, 255, 255, 255, 255};
    const uint32_t ids[] = {5, PixelFormat::EndOfList};
    Zenfa::DataStorage::tSetData<PixelPlane>(plane, Zenfa::IRect(0, 0, 3, 2), cyan.data(), 0,
                                             PixelFormat(ids, -1));
    for (uint16_t version : {1, 2}) {
        QByteArray section;
        QBuffer out(&section);
        out.open(QIODevice::WriteOnly);
        PsdFileStruct writer(&out, version);
        writer.m_depth = 8;
        writer.WriteImageData(plane, false, 1, nullptr);
        writer.SelectCodec(0);
        // The entries of the row length table take four bytes in version 2 and two in version 1.
        const int width = version == 2 ? 4 : 2;
        // The casts to unsigned keep bytes of 0x80 and above from being sign-extended before they
        // are combined.
        ASSERT_EQ(uint8_t(section[0]) << 8 | uint8_t(section[1]), 1);
        // Eight rows, the table first, each entry the length of its row's PackBits data.
        int64_t offset = 2 + 8 * width;
        std::vector<QByteArray> rows;
        for (int row = 0; row < 8; ++row) {
            uint32_t length = 0;
            // Collects a big-endian entry byte by byte: 00 04 gives a length of 4.
            for (int i = 0; i < width; ++i)
                length = length << 8 | uint8_t(section[2 + row * width + i]);
            rows.push_back(section.mid(int(offset), int(length)));
            offset += length;
        }
        // The table and the rows must fill the section exactly, with no gap and no bytes left
        // over.
        EXPECT_EQ(offset, section.size());
        // Cyan 0, 10, 255 is stored 255, 245, 0; magenta (0) as 255 everywhere.
        EXPECT_EQ(rows[0], QByteArray("\x02\xFF\xF5\x00", 4));
        // Rows 0 and 1 belong to cyan, so row 2 is the first of magenta. The count byte 0xFE is -2
        // and repeats the next byte 1 + 2 = 3 times, while the 0x02 above announces three literal
        // bytes.
        EXPECT_EQ(rows[2], QByteArray("\xFE\xFF", 2));
    }
}

} // namespace
