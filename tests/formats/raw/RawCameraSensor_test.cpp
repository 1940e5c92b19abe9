// The development record filled from a LibRaw processor whose public data the tests set, so that
// layouts no DNG fixture reaches (a four-colour "RGBG" sensor, a black pattern set only in its
// last entry, an aperture of 0) are covered as well.

#include "formats/raw/RawCameraSensor.h"
#include "formats/raw/RawImageRecord.h"
#include "support/CriticalLogCapture.h"

#include <libraw/libraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Zenfa::DataStorage;

namespace {

using Matrix = Zenfa::MatrixDynamic<double>;

// A three-colour Bayer camera with a matrix, as LibRaw leaves it after unpacking a DNG.
std::unique_ptr<LibRaw> camera()
{
    // No file is opened. The values are written by reference into the public data of an idle
    // processor, which is where the fill functions look for them.
    auto processor = std::make_unique<LibRaw>(0);
    libraw_data_t& d = processor->imgdata;
    std::strcpy(d.idata.make, "Maker");
    std::strcpy(d.idata.model, "Model 1");
    std::strcpy(d.idata.normalized_model, "Model 1");
    std::strcpy(d.other.artist, "Someone");
    // Four letters and the terminator fill the array exactly. A case below copies five letters
    // with memcpy to get a description that has no terminator.
    std::strcpy(d.idata.cdesc, "RGBG");
    // Three colours for four letters, as the second G repeats a colour. The RGBG case raises the
    // count to 4.
    d.idata.colors = 3;
    // A Bayer mask. LibRaw uses 9 for X-Trans and 0 for images without a colour filter, and cases
    // below switch to both.
    d.idata.filters = 0x94949494;
    d.idata.raw_count = 1;
    // A non-zero version marks the image as a DNG; the rotated Fuji case clears it.
    d.idata.dng_version = 0x01040000;
    d.sizes.flip = 6;
    d.sizes.pixel_aspect = 1.0;
    d.sizes.top_margin = 2;
    d.sizes.left_margin = 4;
    d.color.raw_bps = 14;
    d.color.maximum = 16383;
    d.other.iso_speed = 200.0f;
    d.other.focal_len = 50.0f;
    d.other.aperture = 4.0f;
    d.other.shutter = 0.125f;
    const float camMul[4] = {2.0f, 1.0f, 1.5f, 0.0f};
    std::memcpy(d.color.cam_mul, camMul, sizeof camMul);
    // Fills rows 0 to 2 with 0.1 to 0.9; row 1, column 2 gets (3 + 2 + 1) / 10 = 0.6. Row 3 is
    // left alone, and the GMCY case sets one element of it.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            d.color.cam_xyz[r][c] = float(r * 3 + c + 1) / 10.0f;
    // The two sets get different numbers so that swapping them would show: forward matrices of 0
    // to 8 and 10 to 18, and calibrations with 1 and 2 on the diagonal.
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                d.color.dng_color[i].forwardmatrix[r][c] = float(10 * i + r * 3 + c);
                d.color.dng_color[i].calibration[r][c] = r == c ? 1.0f + float(i) : 0.0f;
            }
    const float balance[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::memcpy(d.color.dng_levels.analogbalance, balance, sizeof balance);
    // Origin first, then size; the record keeps them as two separate lists.
    const unsigned crop[4] = {8, 8, 4000, 3000};
    std::memcpy(d.color.dng_levels.default_crop, crop, sizeof crop);
    d.color.dng_levels.baseline_exposure = 0.25f;
    return processor;
}

// Keeps the record together with the critical messages logged while it was filled, so a case can
// check a fallback and its message at once.
struct Filled {
    RawImageRecord record;
    QStringList log;
};

// Every call starts from a new camera, so a change made for one case cannot reach the next.
std::unique_ptr<Filled> fill(const std::function<void(libraw_data_t&)>& change)
{
    std::unique_ptr<LibRaw> processor = camera();
    change(processor->imgdata);
    auto filled = std::make_unique<Filled>();
    // The capture has to exist before the fill functions run, or their messages would be missed.
    vftest::CriticalLogCapture log("default");
    FillCameraSensor(filled->record, *processor);
    FillCameraSensorWithExtendedData(filled->record, *processor);
    filled->log = log.lines();
    return filled;
}

// The size is checked first, which keeps the element access in range and rejects a 4 x 3 matrix. A
// NaN element also gives false, since NaN differs from both 0 and 1.
bool isIdentity3(const Matrix& m)
{
    if (m.rows() != 3 || m.columns() != 3)
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m.at(r, c) != (r == c ? 1.0 : 0.0))
                return false;
    return true;
}

std::vector<uint16_t> blackLevels(const RawImageRecord& r)
{
    return std::vector<uint16_t>(r.BlackLevels.begin(), r.BlackLevels.end());
}

} // namespace

TEST(RawCameraSensor, ShotDataLayoutAndMatricesOfAThreeColourCamera)
{
    const auto f = fill([](libraw_data_t&) {});
    const RawImageRecord& r = f->record;
    // The camera sets no temperatures, so these two numbers do not come from its values.
    EXPECT_EQ(r.Temperature1, 2850.0);
    EXPECT_EQ(r.Temperature2, 7500.0);
    EXPECT_EQ(r.Orientation, 6);
    EXPECT_EQ(r.BitsPerSample, 14u);
    EXPECT_EQ(r.ShutterCount, 1u);
    EXPECT_EQ(r.ISO, 200u);
    EXPECT_EQ(r.FocalLength, 50.0f);
    EXPECT_EQ(r.ApertureValue, 4.0f);
    // 12.5 is 50 / 4, the focal length over the aperture.
    EXPECT_EQ(r.FNumber, 12.5f);
    EXPECT_EQ(r.ExposureTime, 0.125f);
    EXPECT_EQ(r.TopMargin, 2u);
    EXPECT_EQ(r.LeftMargin, 4u);
    EXPECT_EQ(r.Make, "Maker");
    EXPECT_EQ(r.Model, "Model 1");
    EXPECT_EQ(r.Artist, "Someone");
    EXPECT_EQ(r.ColorCount, 3u);
    EXPECT_EQ(r.BaselineExposure, 0.25);
    EXPECT_EQ(r.DngVersion, 0x01040000u);
    EXPECT_EQ(r.WhiteLevel, 16383u);
    EXPECT_EQ(r.WhiteBalance[0], 2.0f);
    EXPECT_EQ(r.WhiteBalance[2], 1.5f);
    EXPECT_EQ(r.WhiteBalance[3], 0.0f);
    EXPECT_FALSE(r.IsXTrans || r.IsFullColor || r.IsGmcy || r.IsMonochrome || r.IsExr);
    EXPECT_TRUE(r.IsRgbg);
    EXPECT_FALSE(r.HasNonSquarePixels);
    EXPECT_EQ(r.PixelAspect, 1.0f);
    // Without a black pattern the list is empty rather than filled with zeros; one non-zero entry
    // is enough to change that, as a case below shows.
    EXPECT_TRUE(r.BlackLevels.empty());
    EXPECT_TRUE(f->log.isEmpty());

    // The sizes are asserted first because the loop indexes the raw data up to 8.
    ASSERT_EQ(r.ColorMatrix1.rows(), 3);
    ASSERT_EQ(r.ColorMatrix1.columns(), 3);
    for (int i = 0; i < 9; ++i) {
        // The elements lie row by row, in the order the camera numbered them. The float cast is
        // needed: 0.1f widened to double is not equal to 0.1.
        EXPECT_EQ(r.ColorMatrix1.data()[i], double(float(i + 1) / 10.0f)) << i;
        // The one cam_xyz matrix supplies both colour matrices and CameraToPCS, while the forward
        // and calibration matrices come in two separate sets.
        EXPECT_EQ(r.ColorMatrix2.data()[i], r.ColorMatrix1.data()[i]) << i;
        EXPECT_EQ(r.CameraToPCS.data()[i], r.ColorMatrix1.data()[i]) << i;
        EXPECT_EQ(r.ForwardMatrix2.data()[i], 10.0 + i) << i;
    }
    EXPECT_EQ(r.CameraCalibration2.at(1, 1), 2.0);
    EXPECT_EQ(r.CameraCalibration2.at(1, 0), 0.0);
    // Four rows even though the camera has three colours.
    ASSERT_EQ(r.AnalogBalance.rows(), 4);
    ASSERT_EQ(r.AnalogBalance.columns(), 1);
    EXPECT_EQ(r.AnalogBalance.at(3, 0), 1.0);
    EXPECT_EQ(r.DefaultCropOrigin, (std::list<uint32_t>{8, 8}));
    EXPECT_EQ(r.DefaultCropSize, (std::list<uint32_t>{4000, 3000}));
}

TEST(RawCameraSensor, EdgeCases)
{
    // Each case applies one change to a fresh camera before the record is filled, then checks the
    // result. A failed ASSERT leaves only that check function, so the remaining cases still run.
    const struct Case {
        const char* what;
        std::function<void(libraw_data_t&)> change;
        std::function<void(const Filled&)> check;
    } cases[] = {
        {"one colour: identity matrices and nothing else copied",
         [](libraw_data_t& d) { d.idata.colors = 1; },
         [](const Filled& f) {
             EXPECT_TRUE(f.record.IsMonochrome);
             EXPECT_TRUE(isIdentity3(f.record.ColorMatrix1));
             EXPECT_TRUE(isIdentity3(f.record.ColorMatrix2));
             // Zero rows show that these matrices were never given a size, unlike the two colour
             // matrices above.
             EXPECT_EQ(f.record.ForwardMatrix1.rows(), 0);
             EXPECT_EQ(f.record.CameraCalibration1.rows(), 0);
             EXPECT_EQ(f.record.AnalogBalance.rows(), 0);
             EXPECT_EQ(f.record.CameraToPCS.rows(), 0);
             EXPECT_TRUE(f.record.DefaultCropOrigin.empty());
         }},
        {"RGBG with four colours develops as three, after copying four black levels",
         [](libraw_data_t& d) {
             d.idata.colors = 4;
             const unsigned levels[4] = {64, 65, 66, 67};
             // The pattern starts at entry 6, so the four levels go into entries 6 to 9.
             std::memcpy(d.color.cblack + 6, levels, sizeof levels);
         },
         [](const Filled& f) {
             EXPECT_EQ(f.record.ColorCount, 3u);
             EXPECT_FALSE(f.record.IsGmcy);
             EXPECT_EQ(f.record.ColorMatrix1.rows(), 3);
             EXPECT_EQ(f.record.ForwardMatrix1.rows(), 3);
             // All four levels survive although the count ends at 3. Copying them after the count
             // had dropped would lose the 67.
             EXPECT_EQ(blackLevels(f.record), (std::vector<uint16_t>{64, 65, 66, 67}));
         }},
        {"GMCY: four matrix rows and no black pattern",
         [](libraw_data_t& d) {
             std::strcpy(d.idata.cdesc, "GMCY");
             d.idata.colors = 4;
             // One non-zero element in the fourth row shows whether that row is carried over.
             d.color.cam_xyz[3][0] = 0.5f;
             // This level would turn up in BlackLevels if the pattern were copied for this layout.
             d.color.cblack[6] = 100;
         },
         [](const Filled& f) {
             EXPECT_TRUE(f.record.IsGmcy);
             EXPECT_FALSE(f.record.IsRgbg);
             EXPECT_EQ(f.record.ColorCount, 4u);
             EXPECT_TRUE(f.record.BlackLevels.empty());
             for (const Matrix* m : {&f.record.ColorMatrix1, &f.record.ColorMatrix2, &f.record.CameraToPCS}) {
                 ASSERT_EQ(m->rows(), 4);
                 EXPECT_EQ(m->at(3, 0), 0.5);
             }
             // The forward and calibration data has three rows, the fourth stays 0.
             ASSERT_EQ(f.record.ForwardMatrix1.rows(), 4);
             EXPECT_EQ(f.record.ForwardMatrix1.at(3, 0), 0.0);
         }},
        {"GMCY with three colours is not a four-colour layout",
         [](libraw_data_t& d) { std::strcpy(d.idata.cdesc, "GMCY"); },
         [](const Filled& f) { EXPECT_FALSE(f.record.IsGmcy); }},
        {"a longer description is neither", [](libraw_data_t& d) { std::memcpy(d.idata.cdesc, "RGBGX", 5); },
         [](const Filled& f) { EXPECT_FALSE(f.record.IsRgbg); }},
        {"no camera matrix: logged identity, CameraToPCS stays zero",
         [](libraw_data_t& d) { std::memset(d.color.cam_xyz, 0, sizeof d.color.cam_xyz); },
         [](const Filled& f) {
             // Both colour matrices are replaced, yet the message is expected just once.
             EXPECT_EQ(f.log,
                       QStringList{"FillCameraSensorWithExtendedData: empty ColorMatrix, use default"});
             EXPECT_TRUE(isIdentity3(f.record.ColorMatrix1));
             EXPECT_TRUE(isIdentity3(f.record.ColorMatrix2));
             // CameraToPCS gets its size but keeps the zeros of cam_xyz; the identity fallback
             // does not reach it.
             ASSERT_EQ(f.record.CameraToPCS.rows(), 3);
             for (int i = 0; i < 9; ++i)
                 EXPECT_EQ(f.record.CameraToPCS.data()[i], 0.0);
         }},
        {"a NaN matrix element counts as a matrix",
         [](libraw_data_t& d) {
             std::memset(d.color.cam_xyz, 0, sizeof d.color.cam_xyz);
             d.color.cam_xyz[2][2] = NAN;
         },
         [](const Filled& f) {
             // NaN is not equal to 0, so the matrix does not count as empty: nothing is logged and
             // the NaN stays where it was.
             EXPECT_TRUE(f.log.isEmpty());
             EXPECT_TRUE(std::isnan(f.record.ColorMatrix1.at(2, 2)));
         }},
        {"aperture 0 keeps FNumber 0", [](libraw_data_t& d) { d.other.aperture = 0.0f; },
         [](const Filled& f) { EXPECT_EQ(f.record.FNumber, 0.0f); }},
        {"ISO 99.9 truncates", [](libraw_data_t& d) { d.other.iso_speed = 99.9f; },
         [](const Filled& f) { EXPECT_EQ(f.record.ISO, 99u); }},
        {"a NaN ISO converts without undefined behaviour", [](libraw_data_t& d) { d.other.iso_speed = NAN; },
         [](const Filled& f) { EXPECT_EQ(f.record.ISO, 0x80000000u); }},
        {"model ending in lower-case exr",
         [](libraw_data_t& d) { std::strcpy(d.idata.model, "FinePix exr"); },
         [](const Filled& f) { EXPECT_TRUE(f.record.IsExr); }},
        {"normalised model ending in EXR",
         [](libraw_data_t& d) { std::strcpy(d.idata.normalized_model, "F550EXR"); },
         [](const Filled& f) { EXPECT_TRUE(f.record.IsExr); }},
        {"model with EXR inside only", [](libraw_data_t& d) { std::strcpy(d.idata.model, "EXR 1"); },
         [](const Filled& f) { EXPECT_FALSE(f.record.IsExr); }},
        {"only entry 9 of the black pattern", [](libraw_data_t& d) { d.color.cblack[9] = 7; },
         [](const Filled& f) {
             // Three colours take entries 6, 7 and 8. Entry 9 is not copied, yet its 7 makes the
             // pattern count as present, which gives three zeros instead of an empty list.
             EXPECT_EQ(blackLevels(f.record), (std::vector<uint16_t>{0, 0, 0}));
         }},
        {"black levels cut to 16 bits",
         [](libraw_data_t& d) {
             d.color.cblack[6] = 0x10005;
             d.color.cblack[8] = 3;
         },
         [](const Filled& f) {
             // 0x10005 is 65541, and its low 16 bits are 5. The untouched entry 7 gives the 0 in
             // the middle.
             EXPECT_EQ(blackLevels(f.record), (std::vector<uint16_t>{5, 0, 3}));
         }},
        {"non-square pixels", [](libraw_data_t& d) { d.sizes.pixel_aspect = 0.5; },
         [](const Filled& f) {
             EXPECT_TRUE(f.record.HasNonSquarePixels);
             EXPECT_EQ(f.record.PixelAspect, 0.5f);
         }},
        {"a NaN pixel aspect is not square", [](libraw_data_t& d) { d.sizes.pixel_aspect = NAN; },
         [](const Filled& f) { EXPECT_TRUE(f.record.HasNonSquarePixels); }},
        {"a pixel aspect beyond the float range", [](libraw_data_t& d) { d.sizes.pixel_aspect = 1e300; },
         [](const Filled& f) { EXPECT_TRUE(std::isinf(f.record.PixelAspect)); }},
        {"X-Trans and full colour layouts", [](libraw_data_t& d) { d.idata.filters = 9; },
         [](const Filled& f) {
             EXPECT_TRUE(f.record.IsXTrans);
             EXPECT_FALSE(f.record.IsFullColor);
         }},
        {"no colour filter", [](libraw_data_t& d) { d.idata.filters = 0; },
         [](const Filled& f) { EXPECT_TRUE(f.record.IsFullColor); }},
        {"a rotated Fuji sensor outside a DNG",
         [](libraw_data_t& d) {
             // Rotation needs both the width and a cleared DNG version; the next case keeps the
             // version and expects no rotation.
             d.rawdata.ioparams.fuji_width = 1024;
             d.idata.dng_version = 0;
         },
         [](const Filled& f) {
             EXPECT_EQ(f.record.FujiWidth, 1024u);
             EXPECT_TRUE(f.record.IsFujiRotated);
         }},
        {"a Fuji width inside a DNG is not rotated",
         [](libraw_data_t& d) { d.rawdata.ioparams.fuji_width = 1024; },
         [](const Filled& f) { EXPECT_FALSE(f.record.IsFujiRotated); }},
        {"a direct RAF camera by the low 32 bits of its id",
         [](libraw_data_t& d) { d.lens.makernotes.CamID = (1ull << 32) | 383501u; },
         [](const Filled& f) {
             // The id was set with bit 32 on top of 383501. Narrowing to 32 bits drops that bit,
             // so the camera is still recognised.
             EXPECT_EQ(f.record.CameraId, 383501u);
             EXPECT_TRUE(f.record.IsDirectRafCamera);
         }},
        {"texts that fill their arrays end there",
         [](libraw_data_t& d) {
             // The arrays are filled to the last byte without a terminator, so a conversion that
             // looks for one would run on into the neighbouring fields.
             std::memset(d.idata.make, 'M', sizeof d.idata.make);
             std::memset(d.idata.model, 'x', sizeof d.idata.model);
             std::memset(d.other.artist, 'a', sizeof d.other.artist);
         },
         [](const Filled& f) {
             // The expected length is the array size itself: no character is lost and none is
             // added from behind.
             EXPECT_EQ(f.record.Make, QString(int(sizeof(libraw_iparams_t::make)), 'M'));
             EXPECT_EQ(f.record.Model, QString(int(sizeof(libraw_iparams_t::model)), 'x'));
             EXPECT_EQ(f.record.Artist, QString(64, 'a'));
         }},
        {"UTF-8 texts", [](libraw_data_t& d) { std::strcpy(d.other.artist, "J\xc3\xbcrgen"); },
         [](const Filled& f) { EXPECT_EQ(f.record.Artist, QString::fromUtf8("J\xc3\xbcrgen")); }},
    };
    for (const Case& c : cases) {
        // The checks sit in lambdas far from this loop, so the trace adds the title of the case to
        // a failure message.
        SCOPED_TRACE(c.what);
        // The temporary result of fill lives until the end of this statement, so the reference
        // given to check stays valid throughout the call.
        c.check(*fill(c.change));
    }
}

TEST(RawCameraSensor, ExrModelNames)
{
    // Only the last three letters decide, in any mix of upper and lower case. Texts that are too
    // short, empty or null give false.
    const struct Case {
        const char* model;
        bool exr;
    } cases[] = {{"HS20EXR", true}, {"x100exr", true}, {"ExR", true},  {"EX", false},
                 {"", false},       {nullptr, false},  {"EXRa", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsExrModel(c.model), c.exr) << (c.model ? c.model : "null");
}

TEST(RawCameraSensor, MatrixCheckLooksAtTheFirstRowsOnly)
{
    RawImageRecord r;
    // The count is 4 but IsGmcy is not set, so this shows that the flag and not the count brings
    // in the fourth row.
    r.ColorCount = 4;
    // The test relies on the reshaped matrix being zero, so that the element set next is its only
    // non-zero one.
    r.ColorMatrix1.reshape(4, 3);
    r.ColorMatrix1.at(3, 1) = 1.0; // a fourth row counts only for GMCY
    vftest::CriticalLogCapture log("default");
    CheckColorMatrix(r);
    EXPECT_EQ(log.lines().size(), 1);
    // The fallback also changes the size, from 4 x 3 to 3 x 3.
    EXPECT_TRUE(isIdentity3(r.ColorMatrix1));

    RawImageRecord gmcy;
    // The same matrix with the flag set instead of the count: now the element in the fourth row
    // counts, and the matrix is kept.
    gmcy.IsGmcy = true;
    gmcy.ColorMatrix1.reshape(4, 3);
    gmcy.ColorMatrix1.at(3, 1) = 1.0;
    CheckColorMatrix(gmcy);
    // The capture is still active and holds the line from the first check; the second check must
    // not add another.
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_EQ(gmcy.ColorMatrix1.rows(), 4);
}
