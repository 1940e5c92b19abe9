// Two threads, each with its own RAW format object, read image information and thumbnails of
// different DNGs while both make the first use of the working spaces, or develop two DNGs with
// their metadata: every result equals the one the same calls give afterwards on one thread.

#include "document/MetaData.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawChromaticity.h"
#include "formats/raw/RawColorSpace.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/QtApplication.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;

namespace {

// Plain values copied out of one readAll run, so two runs can be compared after their format
// objects and files are gone.
struct Result {
    bool info = false;
    ImageInfo imageInfo;
    QList<QSize> sizes;
    bool thumbnail = false;
    QImage image;
    std::vector<double> white;
    QByteArray profile;
};

// The space comes as a function, not a reference, so that its first use happens inside the calling
// thread and not while the test sets the threads up.
Result readAll(const QString& path, const RawColorSpace& (*space)())
{
    Result r;
    // The working space first: the two threads race for its one-time construction.
    const RawColorSpace& s = space();
    // Multiplying by (1, 1, 1) sums each matrix row, so three numbers stand for the whole matrix
    // in the comparison.
    r.white = s.ToPcsMatrix() * std::vector<double>{1, 1, 1};
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    // When the space gives no profile the array stays empty, and two empty arrays compare equal;
    // the test therefore checks separately that the sRGB one has content.
    if (s.IccProfileData(size, data))
        r.profile = QByteArray(reinterpret_cast<const char*>(data), int(size));

    FileFormatLibRaw format;
    QFile file(path);
    r.info = format.GetImageInfo(&file, &r.imageInfo);
    r.sizes = format.GetThumbnailSizes(&file);
    r.thumbnail = format.LoadThumbnail(&file, &r.image, 256, nullptr);
    return r;
}

const RawColorSpace& srgb()
{
    return ColorSpace_sRGB::Instance();
}

const RawColorSpace& prophoto()
{
    return ColorSpace_ProPhoto::Instance();
}

// The doubles in white are compared exactly, without a tolerance, because both runs do the same
// arithmetic on the same input. EXPECT rather than ASSERT lets one run report every field that
// differs.
void expectSame(const Result& a, const Result& b, const char* what)
{
    EXPECT_EQ(a.info, b.info) << what;
    EXPECT_EQ(a.imageInfo.width, b.imageInfo.width) << what;
    EXPECT_EQ(a.imageInfo.height, b.imageInfo.height) << what;
    EXPECT_EQ(a.imageInfo.colorModel, b.imageInfo.colorModel) << what;
    EXPECT_EQ(a.sizes, b.sizes) << what;
    EXPECT_EQ(a.thumbnail, b.thumbnail) << what;
    EXPECT_EQ(a.image, b.image) << what;
    EXPECT_EQ(a.white, b.white) << what;
    EXPECT_EQ(a.profile, b.profile) << what;
}

} // namespace

TEST(RawFileFormatConcurrency, TwoThreadsGiveTheSerialResults)
{
    vftest::offscreenApplication<QGuiApplication>();
    QTemporaryDir dir;
    const auto made = vftest::runChild(
        "/usr/bin/python3", {vftest::sourceDir() + "/tests/support/make_dng.py", dir.path().toStdString()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const QString first = dir.filePath("jpeg-preview.dng");
    const QString second = dir.filePath("rgb-preview-256.dng");

    // Each thread writes only its own element, and the main thread reads them only after both
    // joins, so the array needs no lock.
    Result parallel[2];
    std::atomic<int> ready{0};
    auto run = [&](int i, const QString& path, const RawColorSpace& (*space)()) {
        ready.fetch_add(1);
        // A start gate: each thread counts itself in and spins until the count is 2. Without it
        // the first thread could finish before the second has started, and nothing would overlap.
        while (ready.load() < 2) {
        }
        parallel[i] = readAll(path, space);
    };
    std::thread a(run, 0, first, &srgb);
    std::thread b(run, 1, second, &prophoto);
    a.join();
    b.join();

    // The serial runs have to come after the joins: run earlier, they would construct the spaces
    // first and leave the threads no first use to share.
    const Result serial[2] = {readAll(first, &srgb), readAll(second, &prophoto)};
    expectSame(parallel[0], serial[0], "JPEG preview with sRGB");
    expectSame(parallel[1], serial[1], "bitmap preview with ProPhoto");
    // Equality alone would also hold if both runs failed alike, so the serial results are checked
    // for success and size too.
    EXPECT_TRUE(serial[0].info && serial[1].info);
    EXPECT_EQ(serial[0].image.size(), QSize(256, 192));
    EXPECT_EQ(serial[1].image.size(), QSize(256, 171));
    EXPECT_FALSE(serial[0].profile.isEmpty());
}

namespace {

struct Developed {
    bool ok = false;
    std::vector<uint16_t> pixels;
    int width = 0, height = 0;
    QImage preview;
    QVariant scaleH;
};

// Keeping the raw data and passing a metadata object makes both threads also take the path that
// stores the linear plane.
Developed develop(const QString& path)
{
    FileFormatLibRaw format;
    format.setKeepRawData(true);
    QFile file(path);
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    Developed d;
    d.ok = format.LoadPlane(&file, plane, profile, metadata, &d.preview, nullptr);
    d.width = plane.width();
    d.height = plane.height();
    // Four 16-bit values per pixel: the turned 48 x 64 picture needs 12288. The cast comes first
    // so that the product is computed in size_t, not int.
    d.pixels.resize(size_t(d.width) * d.height * 4);
    tGetData<PixelPlane>(plane, Zenfa::IRect(0, 0, d.width, d.height), d.pixels.data(), 0,
                         PixelFormat(RgbAlphaSet, -2));
    // Without the section scaleH stays an invalid QVariant.
    if (metadata->FindSection("/TMP/FILTER_Raw"))
        d.scaleH = metadata->FindSection("/TMP/FILTER_Raw")->GetValue("DefaultScaleH");
    return d;
}

} // namespace

TEST(RawFileFormatConcurrency, TwoThreadsDevelopAsOne)
{
    vftest::offscreenApplication<QGuiApplication>();
    QTemporaryDir dir;
    const auto made = vftest::runChild(
        "/usr/bin/python3", {vftest::sourceDir() + "/tests/support/make_dng.py", dir.path().toStdString()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The two files differ in mosaic and in size, 48 x 64 against 72 x 48, so a result mixed up
    // between the threads would show.
    const QString paths[2] = {dir.filePath("bayer-o6.dng"), dir.filePath("xtrans.dng")};

    Developed parallel[2];
    std::atomic<int> ready{0};
    auto run = [&](int i) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        parallel[i] = develop(paths[i]);
    };
    std::thread a(run, 0);
    std::thread b(run, 1);
    a.join();
    b.join();

    for (int i = 0; i < 2; ++i) {
        const Developed serial = develop(paths[i]);
        // Guards against two equal failures passing the comparisons below.
        EXPECT_TRUE(serial.ok) << i;
        EXPECT_EQ(parallel[i].ok, serial.ok) << i;
        EXPECT_EQ(parallel[i].width, serial.width) << i;
        EXPECT_EQ(parallel[i].height, serial.height) << i;
        EXPECT_EQ(parallel[i].pixels, serial.pixels) << i;
        EXPECT_EQ(parallel[i].preview, serial.preview) << i;
        EXPECT_EQ(parallel[i].scaleH, serial.scaleH) << i;
    }
}
