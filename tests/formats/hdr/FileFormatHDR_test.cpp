/*
 * Exercises the Radiance HDR reader and writer entirely in memory: small files are built byte by
 * byte, decoded, and compared with values worked out by hand. Most tests go through FileFormatHDR,
 * using the load and save helpers, which return the result, the error text and the output
 * together. Others drive HdrFileStruct directly to see its parsed fields or the pixels before tone
 * correction; there the order is open the device, ReadHeader, ReadResolution, SelectCodec, then a
 * read. Pixel expectations rest on one formula: a channel is (mantissa + 0.5) * 2^(exponent -
 * 136), and exponent 0 means black.
 */
#include "formats/hdr/FileFormatHDR.h"

#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "formats/hdr/FileSaveOptionsHDR.h"
#include "formats/hdr/HdrCorrection.h"
#include "formats/hdr/HdrFileStruct.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/CancelAtStep.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

using Bytes = std::vector<uint8_t>;

// Called before the format object is used, so that a test also works when it is run alone or in
// another order.
void ensureApplication()
{
    vftest::offscreenApplication<QGuiApplication>();
}

// The header argument must end with a newline: the "\n" added after it then makes the empty line
// that closes the header. The resolution line follows, and the pixel bytes are appended by length,
// so zeros among them are kept.
QByteArray hdrFile(const QByteArray& resolution, const Bytes& pixels,
                   const QByteArray& header = "FORMAT=32-bit_rle_rgbe\n")
{
    QByteArray file = "#?RADIANCE\n" + header + "\n" + resolution + "\n";
    file.append(reinterpret_cast<const char*>(pixels.data()), int(pixels.size()));
    return file;
}

// Holds everything LoadPlane hands back. The plane starts empty, so a width of 0 after a failed
// load shows that nothing was stored in it.
struct Loaded {
    bool ok = false;
    QString error;
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
};

Loaded load(const QByteArray& file, QImage* preview = nullptr,
            Zenfa::DataStorage::ProgressData* progress = nullptr)
{
    ensureApplication();
    // QBuffer needs a mutable array, so it works on a copy and the caller's file can be used
    // again. The buffer is passed on unopened, unlike in the tests that use HdrFileStruct
    // directly, which open it themselves.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    FileFormatHDR format;
    Loaded result;
    result.metadata = new Zenfa::Document::MetaData();
    result.ok = format.LoadPlane(&buffer, result.plane, result.profile, result.metadata, preview, progress);
    // The error text belongs to the format object, so it is taken before that object goes out of
    // scope.
    result.error = format.GetLastError();
    return result;
}

// The plane's red, green, blue, alpha floats, row by row.
std::vector<float> rgbaOf(const PixelPlane& plane)
{
    const int w = plane.width(), h = plane.height();
    std::vector<float> out(size_t(w) * size_t(h) * 4);
    // Four floats of 4 bytes make 16 bytes a pixel, hence the row stride of w * 16. Pixel x of row
    // y therefore starts at index (y * w + x) * 4 of the result.
    const PixelFormat format(0x201C, Zenfa::DataStorage::TypeFloat);
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, w, h), out.data(), unsigned(w * 16), format);
    return out;
}

// Expects w * h * 3 floats, interleaved and row by row. The stride is w * 12 because there is no
// alpha, and a shorter vector would be read past its end.
PixelPlane rgbPlane(int w, int h, const std::vector<float>& rgb)
{
    PixelPlane plane(0x1C, Zenfa::DataStorage::TypeFloat, ISize(w, h), nullptr);
    Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, w, h), rgb.data(), unsigned(w * 12),
                                             PixelFormat(0x1C, Zenfa::DataStorage::TypeFloat));
    return plane;
}

struct Saved {
    bool ok = false;
    QString error;
    QByteArray bytes;
};

// Runs a save with a fresh record. The record only gets its plane and device here, after creation,
// and both must be set before Save is called. The device writes straight into result.bytes, so
// whatever was output before a failure can be inspected too.
Saved save(const PixelPlane& plane)
{
    ensureApplication();
    FileFormatHDR format;
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -3, plane.size(), 0, 0, QString());
    options->plane = plane;
    Saved result;
    QBuffer buffer(&result.bytes);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    result.ok = format.Save(options, nullptr);
    result.error = format.GetLastError();
    return result;
}

// The converted rows of the file read at the step, before the tone correction; with a preview,
// the read that also makes one with the given limit.
PixelPlane readUncorrected(const QByteArray& file, uint32_t step, PixelPlane* preview = nullptr,
                           uint32_t limit = 0)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    HdrFileStruct hdr(&buffer);
    ContainerNode tree;
    hdr.ReadHeader(tree);
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a plane.
    EXPECT_TRUE(hdr.ReadResolution());
    hdr.SelectCodec();
    // Must be switched off before the read. The correction changes the values, and the callers
    // compare them with exact results of the RGBE formula.
    hdr.correctTones = false;
    PixelPlane plane;
    // The two reads are alternatives: with a preview the full plane is read and step is not used,
    // as the reduction follows from limit. Without one, plane itself is the image reduced by step.
    if (preview)
        hdr.ReadImageWithPreview(plane, *preview, limit, nullptr);
    else
        hdr.ReadImage(plane, step, nullptr);
    return plane;
}

// The pixels after the resolution line.
Bytes pixelBytes(const QByteArray& file)
{
    // The first empty line ends the header, so end + 2 is the start of the resolution line and the
    // next newline is its end. Searching from the front means that a byte of value 10 among the
    // pixels cannot be taken for a line end.
    const int end = file.indexOf("\n\n");
    const int line = file.indexOf('\n', end + 2);
    return Bytes(file.begin() + line + 1, file.end());
}

} // namespace

// Checks the parsed fields first and then the loaded pixels, so a wrong size can be told from a
// wrong placement. The expected orientation numbers match the Exif Orientation values 1 to 8.
TEST(FileFormatHDR, EightResolutionFormsGiveTheirSizesAndOrientation)
{
    // A stored raster of 2 scanlines of 3 pixels; pixel k has red mantissa 10 k + 10 with one
    // exponent, so the loaded red values tell where each stored pixel went. The correction maps
    // them monotonically, so their order alone is compared.
    Bytes raster;
    for (int k = 0; k < 6; ++k)
        raster.insert(raster.end(), {uint8_t(10 * k + 10), 0, 0, 129});
    struct Case {
        const char* line;
        int width, height, orientation;
        // Stored pixel index at each displayed position, row by row.
        std::vector<int> layout;
    };
    // The first axis counts the scanlines and the second gives their length. With "+X 2 -Y 3" each
    // scanline is a column read downwards: stored pixels 0, 1, 2 fill the left column and 3, 4, 5
    // the right one, which row by row reads 0, 3, 1, 4, 2, 5.
    const Case cases[] = {
        {"-Y 2 +X 3", 3, 2, 1, {0, 1, 2, 3, 4, 5}}, {"-Y 2 -X 3", 3, 2, 2, {2, 1, 0, 5, 4, 3}},
        {"+Y 2 -X 3", 3, 2, 3, {5, 4, 3, 2, 1, 0}}, {"+Y 2 +X 3", 3, 2, 4, {3, 4, 5, 0, 1, 2}},
        {"+X 2 -Y 3", 2, 3, 5, {0, 3, 1, 4, 2, 5}}, {"-X 2 -Y 3", 2, 3, 6, {3, 0, 4, 1, 5, 2}},
        {"-X 2 +Y 3", 2, 3, 7, {5, 2, 4, 1, 3, 0}}, {"+X 2 +Y 3", 2, 3, 8, {2, 5, 1, 4, 0, 3}},
    };
    for (const Case& c : cases) {
        const QByteArray file = hdrFile(c.line, raster);
        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        HdrFileStruct hdr(&buffer);
        ContainerNode tree;
        hdr.ReadHeader(tree);
        ASSERT_TRUE(hdr.ReadResolution()) << c.line;
        EXPECT_EQ(hdr.width, uint32_t(c.width)) << c.line;
        EXPECT_EQ(hdr.height, uint32_t(c.height)) << c.line;
        EXPECT_EQ(hdr.orientation, c.orientation) << c.line;
        // Length and count describe the stored raster, so they stay 3 and 2 even for the four
        // transposed forms, where width is 2 and height is 3.
        EXPECT_EQ(hdr.ScanlineLength(), 3u) << c.line;
        EXPECT_EQ(hdr.ScanlineCount(), 2u) << c.line;

        const Loaded loaded = load(file);
        ASSERT_TRUE(loaded.ok) << c.line << " " << loaded.error.toStdString();
        ASSERT_EQ(loaded.plane.width(), c.width) << c.line;
        ASSERT_EQ(loaded.plane.height(), c.height) << c.line;
        const std::vector<float> rgba = rgbaOf(loaded.plane);
        // Comparing each pair once is enough to fix the whole order, since the six stored reds all
        // differ. Index i * 4 picks the red of position i.
        for (size_t i = 0; i + 1 < c.layout.size(); ++i) {
            for (size_t j = i + 1; j < c.layout.size(); ++j) {
                EXPECT_EQ(rgba[i * 4] < rgba[j * 4], c.layout[i] < c.layout[j])
                    << c.line << " positions " << i << ", " << j;
            }
        }
    }
}

TEST(FileFormatHDR, InvalidResolutionLinesFailWithTheirText)
{
    const Bytes pixel = {1, 2, 3, 129};
    // In turn: signs missing, second number missing, the Y axis twice, a first and a second size
    // that are no numbers, and the X axis twice. The pixel data would suffice for a 1 x 1 image,
    // so only the line can cause the failure.
    for (const char* line : {"Y 1 X 1", "-Y 1 +X", "-Y 1 +Y 1", "-Y a +X 1", "-Y 1 +X b", "+X 1 +X 1"}) {
        const Loaded loaded = load(hdrFile(line, pixel));
        EXPECT_FALSE(loaded.ok) << line;
        EXPECT_EQ(loaded.error.toStdString(), "Damaged file!") << line;
    }
}

// A small file can claim a huge image, so the claim is held against the limit and the bytes
// present before memory is taken for it. The error text tells which check refused the file.
TEST(FileFormatHDR, SizesAreCheckedBeforeThePlanesAreMade)
{
    struct Case {
        const char* name;
        QByteArray line;
        Bytes pixels;
        const char* error;
    };
    // The marker 2, 2 is followed by the length 100 in two bytes. Each channel is then a single
    // run: 228 is 128 + 100, so the value 9 is repeated 100 times. The whole scanline takes 4 + 4
    // * 2 = 12 bytes.
    Bytes coded100 = {2, 2, 0, 100};
    for (int k = 0; k < 4; ++k)
        coded100.insert(coded100.end(), {228, 9});
    // The flat claim would need 1000 * 1000 * 4 = 4,000,000 bytes and has 400. The coded claim
    // would need at least 50 * 12 = 600 bytes and has 12. The pixel limit case asks for 10^10
    // pixels, a product that does not fit in 32 bits.
    const Case cases[] = {
        {"zero width", "-Y 1 +X 0", {}, "Damaged file!"},
        {"negative height", "-Y -4 +X 1", {}, "Damaged file!"},
        {"beyond the pixel limit", "-Y 100000 +X 100000", {}, "Image is too large!"},
        // 4 bytes a pixel for data that is not run-length coded.
        {"flat claim", "-Y 1000 +X 1000", Bytes(400, 7), "Read error!"},
        // One run-length scanline of 100 pixels cannot stand for 50 of them.
        {"coded claim", "-Y 50 +X 100", coded100, "Read error!"},
    };
    for (const Case& c : cases) {
        ensureApplication();
        QByteArray file = hdrFile(c.line, c.pixels);
        QBuffer buffer(&file);
        FileFormatHDR format;
        // Starts with a size that no case asks for, so any replacement of the plane during a
        // failed load shows up in the checks below.
        PixelPlane plane(0x1C, Zenfa::DataStorage::TypeFloat, ISize(5, 5), nullptr);
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr)) << c.name;
        EXPECT_EQ(format.GetLastError().toStdString(), c.error) << c.name;
        // The caller's plane is as it was.
        EXPECT_EQ(plane.width(), 5) << c.name;
        EXPECT_EQ(plane.channels(0x1FFFE), 0x1Cu) << c.name;
    }
    // The same coded scanline is enough for one row.
    EXPECT_TRUE(load(hdrFile("-Y 1 +X 100", coded100)).ok);
}

TEST(FileFormatHDR, ShortPixelDataAndCancelFailAndLeaveThePlane)
{
    // Two pixels would take 8 bytes flat, but there are 18, so the data is decoded as a coded
    // scanline. Red, green and blue are runs of two (130 is 128 + 2); the zeros that follow never
    // supply the exponent channel, and the read fails.
    Bytes coded = {2, 2, 0, 2, 130, 1, 130, 2, 130, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    const Loaded shortLoad = load(hdrFile("-Y 1 +X 2", coded));
    EXPECT_FALSE(shortLoad.ok);
    EXPECT_EQ(shortLoad.error.toStdString(), "Read error!");

    // The header is never closed by an empty line, so the data ends while header lines are still
    // being read.
    const Loaded noEnd = load(QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"));
    EXPECT_FALSE(noEnd.ok);
    EXPECT_EQ(noEnd.error.toStdString(), "Read error!");

    vftest::CancelAtStep cancel(1);
    // The 12 bytes are exactly three flat pixels, so the data is complete and the failure can come
    // only from the cancellation.
    const Loaded cancelled = load(hdrFile("-Y 3 +X 1", Bytes(12, 129)), nullptr, &cancel);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.error.toStdString(), "Canceled by user");
    EXPECT_EQ(cancelled.plane.width(), 0);
}

// The signature decides, not the rest of the content: a file with a well-formed resolution line is
// still refused when it begins with "#?RGBE". A null device gives false as well.
TEST(FileFormatHDR, ProbeRefusesOtherSignaturesAndSequentialDevices)
{
    ensureApplication();
    FileFormatHDR format;
    QByteArray other = "#?RGBE\n\n-Y 1 +X 1\n";
    QBuffer buffer(&other);
    EXPECT_FALSE(format.Check(&buffer));
    EXPECT_EQ(format.GetLastError().toStdString(), "Bad File Format");
    EXPECT_FALSE(format.Check(nullptr));
}

TEST(FileFormatHDR, PixelsConvertFromRgbe)
{
    struct Case {
        Bytes rgbe;
        float r, g, b;
    };
    // In the first case the exponent 129 gives the scale 2^-7, so 128 becomes 128.5 / 128 =
    // 1.00390625. Exponent 0 gives black whatever the mantissas are. With any other exponent a
    // zero mantissa still yields half a step, so {0, 0, 0, 1} is tiny but not black. Exponents 1
    // and 255 are the ends of the range. The results are exact in float, which allows EXPECT_EQ.
    const Case cases[] = {
        {{128, 64, 32, 129}, 1.00390625f, 0.50390625f, 0.25390625f},
        {{200, 100, 50, 0}, 0.0f, 0.0f, 0.0f},
        {{0, 0, 0, 1},
         0.5f * std::ldexp(1.0f, -135),
         0.5f * std::ldexp(1.0f, -135),
         0.5f * std::ldexp(1.0f, -135)},
        {{255, 0, 1, 255},
         255.5f * std::ldexp(1.0f, 119),
         0.5f * std::ldexp(1.0f, 119),
         1.5f * std::ldexp(1.0f, 119)},
    };
    for (const Case& c : cases) {
        float rgb[3];
        HdrFileStruct::FromRgbe(c.rgbe.data(), rgb);
        EXPECT_EQ(rgb[0], c.r);
        EXPECT_EQ(rgb[1], c.g);
        EXPECT_EQ(rgb[2], c.b);
    }
}

// The largest channel sets the shared exponent, and mantissas are cut off, not rounded. For 100 =
// 0.78125 * 2^7 the exponent is 128 + 7 = 135 and the mantissa 199, just under 0.78125 * 256 =
// 200. At this scale 1.0 falls just short of 2 and is stored as 1.
TEST(FileFormatHDR, PixelsConvertToRgbe)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float rgb[3];
        Bytes rgbe;
    };
    // Negative channels become 0 without affecting the others. A NaN also becomes 0 and is left
    // out of the search for the maximum, so 0.5 sets the exponent 128. 3e38 lies above 2^127 and
    // would need exponent 256, which does not fit in a byte; it is held at mantissa 255 and
    // exponent 255.
    const Case cases[] = {
        {"halves", {1.0f, 0.5f, 0.25f}, {127, 63, 31, 129}},
        {"zero and negative", {0.75f, 0.0f, -1.0f}, {191, 0, 0, 128}},
        {"bright", {100.0f, 1.0f, 0.0f}, {199, 1, 0, 135}},
        {"below 1e-32", {1e-33f, 0.0f, 0.0f}, {0, 0, 0, 0}},
        {"black", {0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}},
        // Non-finite and huge values saturate instead of wrapping the exponent to black.
        {"not a number", {nan, 0.5f, 0.25f}, {0, 127, 63, 128}},
        {"infinity", {inf, 0.0f, 0.0f}, {255, 0, 0, 255}},
        {"beyond the largest exponent", {3e38f, 3e38f, 1.0f}, {255, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        uint8_t out[4];
        HdrFileStruct::ToRgbe(c.rgb, out);
        EXPECT_EQ(Bytes(out, out + 4), c.rgbe) << c.name;
    }
}

TEST(FileFormatHDR, HeaderLinesGoIntoTheMetadata)
{
    // EXPOSURE and the plain comment lines occur twice to show that a later value replaces the
    // earlier one: the result is 3, neither the first value 2 nor the product 6.
    const QByteArray header = "FORMAT=32-bit_rle_xyze\n"
                              "EXPOSURE=2\n"
                              "comment one\n"
                              "EXPOSURE=3\n"
                              "comment two\r\n"
                              "VIEW=-vtv\n"
                              "PRIMARIES=0.640 0.330 0.290 0.600 0.150 0.060 0.333\n";
    const Bytes pixel = {128, 64, 32, 129};
    QByteArray file = hdrFile("-Y 1 +X 1", pixel, header);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    HdrFileStruct hdr(&buffer);
    ContainerNode tree;
    hdr.ReadHeader(tree);
    EXPECT_TRUE(hdr.xyze);
    EXPECT_EQ(hdr.exposure, 3.0);
    const ContainerNodePtr ifd = tree.GetContainer("IFD0");
    EXPECT_EQ(ifd->Name(), QByteArray("IFD0"));
    EXPECT_EQ(ifd->GetData("Exposure")->GetValue(0).toDouble(), 3.0);
    // A CR before the LF stays part of the line.
    EXPECT_EQ(ifd->GetData("Comment")->GetValue(0).toByteArray(), QByteArray("comment two\r"));
    EXPECT_EQ(ifd->GetData("FORMAT")->GetString(0), QStringLiteral("32-bit_rle_xyze"));
    EXPECT_EQ(ifd->GetData("VIEW")->GetString(0), QStringLiteral("-vtv"));
    // Seven numbers are too few: the line is ignored.
    EXPECT_TRUE(ifd->GetData("Primaries")->IsEmpty());
    EXPECT_EQ(hdr.primaries[3][0], 0.333f);

    // The XYZE flag does not change the conversion.
    const Loaded xyze = load(file);
    const Loaded rgbe = load(hdrFile("-Y 1 +X 1", pixel));
    ASSERT_TRUE(xyze.ok && rgbe.ok);
    EXPECT_EQ(rgbaOf(xyze.plane), rgbaOf(rgbe.plane));
    const auto& ifdSection = xyze.metadata->GetSection("/IFD0");
    EXPECT_EQ(ifdSection->GetValue("FORMAT").toString(), QStringLiteral("32-bit_rle_xyze"));
    const auto& standard = xyze.metadata->GetSection("/STD");
    EXPECT_EQ(standard->GetValue("Width").toUInt(), 1u);
    // The file states no resolution, so the unit 2 and the 72.0 are values that the loader
    // supplies itself.
    EXPECT_EQ(standard->GetValue("ResolutionUnit").toUInt(), 2u);
    EXPECT_EQ(standard->GetValue("XResolution").toDouble(), 72.0);
    EXPECT_EQ(xyze.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
              QStringLiteral("HDR"));
}

TEST(FileFormatHDR, PrimariesMakeAProfileOnlyBeyondTwoThousandths)
{
    struct Case {
        const char* line;
        bool profile;
    };
    // The first line is the standard set. The second moves each of the eight values by exactly
    // 0.002, which still counts as equal, and its two extra numbers are ignored. The third changes
    // only red x, by 0.06, and the fourth only the white point. In the last, the unreadable eighth
    // value discards the whole line, although red x differs.
    const Case cases[] = {
        {"PRIMARIES=0.640 0.330 0.290 0.600 0.150 0.060 0.333 0.333", false},
        {"PRIMARIES=0.642 0.328 0.292 0.598 0.152 0.058 0.335 0.331 9 9", false},
        {"PRIMARIES=0.700 0.330 0.290 0.600 0.150 0.060 0.333 0.333", true},
        {"PRIMARIES=0.640 0.330 0.290 0.600 0.150 0.060 0.3127 0.329", true},
        {"PRIMARIES=0.700 0.330 0.290 0.600 0.150 0.060 0.333 x", false},
    };
    for (const Case& c : cases) {
        QByteArray file = hdrFile("-Y 1 +X 1", {1, 2, 3, 129}, QByteArray(c.line) + "\n");
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        HdrFileStruct hdr(&buffer);
        ContainerNode tree;
        hdr.ReadHeader(tree);
        Zenfa::CMM::cProfile::ptr_t profile;
        hdr.MakeProfile(profile);
        EXPECT_EQ(bool(profile), c.profile) << c.line;
        EXPECT_EQ(load(file).profile.get() != nullptr, c.profile) << c.line;
    }
}

// The size decides before the marker does: 2 pixels * 4 bytes = 8 bytes, exactly what is there, so
// the data is taken as flat.
TEST(FileFormatHDR, ExactlyFlatDataIsReadFlatEvenWhenItStartsWithTheMarker)
{
    // Two flat pixels whose first bytes are 2, 2: read as pixels, not as a coded scanline.
    const Bytes flat = {2, 2, 0, 129, 128, 128, 128, 129};
    const Loaded loaded = load(hdrFile("-Y 1 +X 2", flat));
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const std::vector<float> rgba = rgbaOf(loaded.plane);
    // Values (2.5, 2.5, 0.5) / 256 and 1.0039: after the correction the second pixel is white.
    EXPECT_EQ(rgba[4], 1.0f);
    EXPECT_LT(rgba[0], 1.0f);
    EXPECT_EQ(rgba[3], 1.0f);
    EXPECT_EQ(rgba[7], 1.0f);
}

TEST(FileFormatHDR, SavedFilesHaveTheirHeaderAndCodedScanlines)
{
    const PixelPlane plane =
        rgbPlane(2, 2, {1.0f, 0.5f, 0.25f, 0.75f, 0.0f, -1.0f, 100.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    const Saved saved = save(plane);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const QByteArray expectedHeader =
        "#?RADIANCE\nSOFTWARE=ZENFA Vestiform\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n";
    EXPECT_EQ(saved.bytes.left(expectedHeader.size()), expectedHeader);
    // Each scanline has the marker and its length, then all reds, greens, blues and exponents as
    // separate blocks. A block "2, 127, 191" is a count of 2 and two literal bytes; "130, 0" is a
    // run of 128 + 2 zeros. In the second scanline only blue holds two equal bytes, so only blue
    // is written as a run.
    const Bytes expectedPixels = {2, 2, 0, 2, 2, 127, 191, 2, 63, 0, 2,   31, 0, 2,   129, 128,
                                  2, 2, 0, 2, 2, 199, 0,   2, 1,  0, 130, 0,  2, 135, 0};
    EXPECT_EQ(pixelBytes(saved.bytes), expectedPixels);
}

TEST(FileFormatHDR, SavedFilesLoadBackWithinOneMantissaStep)
{
    ensureApplication();
    std::vector<float> rgb;
    // i / 3 is an integer division and gives the pixel index, so brightness climbs along the row
    // and the exponents change, while i % 17 makes the three channels differ.
    for (int i = 0; i < 40 * 3; ++i)
        rgb.push_back(0.01f + float(i % 17) * 0.37f + float(i / 3) * 0.5f);
    const Saved saved = save(rgbPlane(40, 1, rgb));
    ASSERT_TRUE(saved.ok);
    const std::vector<float> rgba = rgbaOf(readUncorrected(saved.bytes, 1));
    for (int x = 0; x < 40; ++x) {
        const float m = std::max({rgb[x * 3], rgb[x * 3 + 1], rgb[x * 3 + 2]});
        // The tolerance depends on the pixel's largest channel m, as all three share its exponent.
        // For exponent e one mantissa step is 2^(e - 136), and m is at least about 2^(e - 129), so
        // a step is at most about m / 128.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rgba[x * 4 + k], rgb[x * 3 + k], m / 128) << x << " " << k;
    }
}

TEST(FileFormatHDR, SaveRefusesWideImagesAndWritesLabAsRgb)
{
    // The length in a coded scanline's marker has 15 bits, so 32767 is the widest row that can be
    // written. The check comes before any output: the refused save leaves no bytes, not even a
    // header.
    const Saved wide = save(PixelPlane(0x1C, Zenfa::DataStorage::TypeFloat, ISize(32768, 1), nullptr));
    EXPECT_FALSE(wide.ok);
    EXPECT_EQ(wide.error.toStdString(), "Image is too large!");
    EXPECT_TRUE(wide.bytes.isEmpty());
    EXPECT_TRUE(save(PixelPlane(0x1C, Zenfa::DataStorage::TypeFloat, ISize(32767, 1), nullptr)).ok);

    // A Lab white (L 100, a and b neutral) becomes an RGB white, not the red, green and blue
    // channels the plane lacks.
    PixelPlane lab(0xE00, Zenfa::DataStorage::TypeFloat, ISize(1, 1), nullptr);
    const float white[3] = {1.0f, 0.5f, 0.5f};
    Zenfa::DataStorage::tSetData<PixelPlane>(lab, IRect(0, 0, 1, 1), white, 12,
                                             PixelFormat(0xE00, Zenfa::DataStorage::TypeFloat));
    const Saved saved = save(lab);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const Bytes pixels = pixelBytes(saved.bytes);
    // One pixel takes 4 marker bytes and then, for each of the four channels, a count of 1 and a
    // value. The values are therefore at 5, 7, 9 and 11.
    ASSERT_EQ(pixels.size(), 12u);
    const uint8_t rgbe[4] = {pixels[5], pixels[7], pixels[9], pixels[11]};
    float rgb[3];
    HdrFileStruct::FromRgbe(rgbe, rgb);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(rgb[k], 1.0f, 0.02f) << k;
}

TEST(FileFormatHDR, InformationAndThumbnailSizes)
{
    ensureApplication();
    // No pixel bytes follow the resolution line, so both queries must manage with the header
    // alone.
    QByteArray file = hdrFile("-Y 512 +X 768", {});
    QBuffer buffer(&file);
    FileFormatHDR format;
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, &info));
    EXPECT_EQ(info.width, 768u);
    EXPECT_EQ(info.height, 512u);
    EXPECT_EQ(info.bitsPerSample, 8u);
    EXPECT_EQ(info.channels, 4u);
    EXPECT_EQ(info.colorModel, 2u);
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), QList<QSize>{QSize(768, 512)});

    // Width belongs to the X axis and height to Y, whichever comes first on the line, so 512 is
    // now the width although it counts the scanlines.
    QByteArray transposed = hdrFile("+X 512 -Y 768", {});
    QBuffer other(&transposed);
    ASSERT_TRUE(format.GetImageInfo(&other, &info));
    EXPECT_EQ(info.width, 512u);
    EXPECT_EQ(info.height, 768u);
}

// The factor depends on the longer side, be it length or count: 2 from twice the limit on, 4 from
// four times, 8 from eight times, and never more. For a limit of 512 the bounds are 1024, 2048 and
// 4096, and each is tested together with the value just below it or just above.
TEST(FileFormatHDR, PreviewFactorsChangeAtTheRuleBounds)
{
    struct Case {
        uint32_t length, count, limit, factor;
    };
    const Case cases[] = {
        {1023, 10, 512, 1}, {1024, 10, 512, 2}, {10, 1024, 512, 2}, {2047, 2047, 512, 2},
        {2048, 10, 512, 4}, {4095, 10, 512, 4}, {4096, 10, 512, 8}, {100000, 1, 512, 8},
        {127, 127, 64, 1},  {128, 1, 64, 2},    {1200, 1, 600, 2},  {1199, 1199, 600, 1},
    };
    for (const Case& c : cases) {
        QByteArray file;
        QBuffer buffer(&file);
        HdrFileStruct hdr(&buffer);
        hdr.width = c.length;
        hdr.height = c.count;
        EXPECT_EQ(hdr.PreviewFactor(c.limit), c.factor) << c.length << " x " << c.count << " / " << c.limit;
    }
}

TEST(FileFormatHDR, ThumbnailsAndPreviewsSampleEveryFactorthPixel)
{
    ensureApplication();
    // 130 x 3 pixels; step 2 for a limit of 64: 65 x 2 pixels, columns 0, 2, ... of rows 0 and 2.
    Bytes raster;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 130; ++x)
            raster.insert(raster.end(), {uint8_t(x % 2 ? 250 : 10 + y * 50), 0, 0, 129});
    QByteArray file = hdrFile("-Y 3 +X 130", raster);
    QBuffer buffer(&file);
    FileFormatHDR format;
    QImage thumbnail;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, &thumbnail, 64, nullptr));
    // Sampling gives 65 columns, one more than the limit, so the thumbnail is scaled down once
    // more to fit.
    EXPECT_EQ(thumbnail.width(), 64);

    const PixelPlane reduced = readUncorrected(file, 2);
    ASSERT_EQ(reduced.size(), ISize(65, 2));
    const std::vector<float> rgba = rgbaOf(reduced);
    EXPECT_EQ(rgba[0], 10.5f / 128);
    EXPECT_EQ(rgba[4], 10.5f / 128);
    // Index 65 * 4 is the first pixel of the second reduced row, which comes from row 2 of the
    // file: mantissa 10 + 2 * 50 = 110.
    EXPECT_EQ(rgba[65 * 4], 110.5f / 128);

    QImage preview;
    const Loaded loaded = load(file, &preview);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.plane.size(), ISize(130, 3));
    EXPECT_EQ(preview.size(), QSize(130, 3));
}

TEST(FileFormatHDR, RecordsKeepNoOptionalContentAndMakeNoWidget)
{
    ensureApplication();
    FileFormatHDR format;
    // Both ways of creating a record must agree: features are requested with 0xFF, yet none is
    // kept, and the variant with a widget makes none.
    for (bool widget : {false, true}) {
        FileSaveOptionsPtr record =
            widget ? format.CreateSaveOptionsWithWidget(2, -3, ISize(4, 4), 0xFF, 0, QString())
                   : format.CreateSaveOptions(2, -3, ISize(4, 4), 0xFF, 0, QString());
        ASSERT_TRUE(record);
        EXPECT_NE(dynamic_cast<FileSaveOptionsHDR*>(record.get()), nullptr);
        EXPECT_EQ(record->usedFeatures, 0u);
        EXPECT_TRUE(record->widget.isNull());
    }
    // Lab channels are kept, not turned into RGB here, and gain the alpha bit 0x2000; a set that
    // already has it is returned unchanged.
    EXPECT_EQ(format.GetSaveChannels(0xE00), 0x2E00u);
    EXPECT_EQ(format.GetSaveChannels(0x201C), 0x201Cu);
    EXPECT_EQ(format.GetSaveColorModel(4), 4);
    EXPECT_EQ(format.GetSaveColorModel(3), 2);
}

// 150 rows make two full bands and one of 22 rows, so a wrong offset at a band border or in the
// short last band would show.
TEST(FileFormatHDR, RowsBeyondOneTileLandInTheirPlaces)
{
    // 150 scanlines of 2 pixels; scanline y has the red mantissa y: its converted value tells the
    // row it came from, across the 64-row bands the reader writes.
    Bytes raster;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 2; ++x)
            raster.insert(raster.end(), {uint8_t(y), uint8_t(x), 0, 136});
    // Exponent 136 makes the scale 1, so a red mantissa y is read as exactly y + 0.5 and the row
    // number can be read off the value.
    const QByteArray file = hdrFile("-Y 150 +X 2", raster);
    for (uint32_t step : {1u, 2u, 8u}) {
        PixelPlane preview;
        // Step 8 is reached through the preview: the longer side 150 is at least 8 * 16 = 128, so
        // a limit of 16 gives the factor 8. The same read also yields the full plane, which is
        // checked further down.
        const PixelPlane plane = readUncorrected(file, step, step == 8 ? &preview : nullptr, 16);
        // Rounds up, as a last incomplete group still gives a row: for step 8 it is (150 + 7) / 8
        // = 19, and row 18 comes from scanline 144.
        const uint32_t rows = (150 + step - 1) / step;
        const PixelPlane& sampled = step == 8 ? preview : plane;
        ASSERT_EQ(sampled.height(), int(rows)) << step;
        const std::vector<float> rgba = rgbaOf(sampled);
        for (uint32_t r = 0; r < rows; ++r)
            EXPECT_EQ(rgba[size_t(r) * sampled.width() * 4], float(r * step) + 0.5f) << step << " row " << r;
        if (step == 8) {
            const std::vector<float> full = rgbaOf(plane);
            // A full row has 2 pixels * 4 floats = 8 values, and + 4 selects the red of the second
            // pixel, which also equals y + 0.5.
            for (int r = 0; r < 150; ++r)
                EXPECT_EQ(full[size_t(r) * 8 + 4], float(r) + 0.5f) << "full row " << r;
        }
    }
}

TEST(FileFormatHDR, HeadersOfManyNamesKeepTheFirstThousandAndTheLastValues)
{
    QByteArray header;
    for (int i = 0; i < 3000; ++i)
        header += "KEY" + QByteArray::number(i) + "=" + QByteArray::number(i) +
                  "\nEXPOSURE=" + QByteArray::number(i) + "\nKEY0=last\n";
    QByteArray file = hdrFile("-Y 1 +X 1", {1, 2, 3, 129}, header);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    HdrFileStruct hdr(&buffer);
    ContainerNode tree;
    hdr.ReadHeader(tree);
    EXPECT_EQ(hdr.exposure, 2999.0);
    const ContainerNodePtr ifd = tree.GetContainer("IFD0");
    // KEY0 to KEY1022 are 1023 names, and Exposure is the 1024th, so KEY1023 is the first one
    // dropped. A full list still accepts new values for names it already holds, which is why KEY0
    // and Exposure end with their last ones.
    EXPECT_EQ(ifd->Data().size(), 1024u);
    EXPECT_EQ(ifd->GetData("KEY0")->GetString(0), QStringLiteral("last"));
    EXPECT_EQ(ifd->GetData("Exposure")->GetValue(0).toDouble(), 2999.0);
    EXPECT_EQ(ifd->GetData("KEY1022")->GetString(0), QStringLiteral("1022"));
    EXPECT_TRUE(ifd->GetData("KEY1023")->IsEmpty());
    // Header lines beyond the limit are still consumed, so the reader stands at the resolution
    // line afterwards.
    EXPECT_TRUE(hdr.ReadResolution());
}
