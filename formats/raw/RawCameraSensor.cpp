/*
 * Copies what LibRaw has read about a picture into a RawImageRecord, in two steps on the same
 * record. FillCameraSensor has to run first, because the colour count and the GMCY and monochrome
 * flags it sets decide how FillCameraSensorWithExtendedData shapes its matrices. CheckColorMatrix
 * then puts an identity in place of a colour matrix that holds only zeros. Black levels and crop
 * values are appended, so the steps expect a record whose lists are still empty.
 */
#include "formats/raw/RawCameraSensor.h"

#include "formats/raw/RawFixedText.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawNumbers.h"

#include <libraw/libraw.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace Zenfa::DataStorage {

namespace {

bool isDescription(const char (&cdesc)[5], const char* text)
{
    // The bounded length keeps a field without a terminator from being read past its end, and a
    // shorter text such as "RGB" fails before memcmp.
    return strnlen(cdesc, sizeof cdesc) == 4 && std::memcmp(cdesc, text, 4) == 0;
}

void makeIdentity3(Zenfa::MatrixDynamic<double>& m)
{
    if (m.rows() != 3 || m.columns() != 3)
        m.reshape(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.at(r, c) = r == c ? 1.0 : 0.0;
}

// Shapes m to rows x 3 and fills rows 0 .. filled - 1 (within the shape) from LibRaw's rows.
template <std::size_t R, std::size_t C>
void fillRows(Zenfa::MatrixDynamic<double>& m, int rows, int filled, const float (&source)[R][C])
{
    m.reshape(rows, 3);
    // The smallest of the three bounds wins, so neither the matrix nor LibRaw's array is overrun:
    // 4 filled rows asked of a 3-row matrix copy 3.
    const int n = std::min({filled, rows, int(R)});
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 3; ++c)
            m.at(r, c) = double(source[r][c]);
}

int colorRows(const RawImageRecord& record)
{
    // LibRaw describes at most four colours; a larger count of a damaged file shapes no more.
    return int(std::min<uint32_t>(record.ColorCount, 4));
}

} // namespace

// Tests the last three letters in either case, so a name ending in "exr" matches; null and names
// under three characters do not. The name must be zero-terminated.
bool IsExrModel(const char* model)
{
    if (!model)
        return false;
    const std::size_t n = std::strlen(model);
    if (n < 3)
        return false;
    const char* end = model + n - 3;
    // toupper is undefined for negative values, which a plain char may hold, hence the casts.
    return std::toupper(static_cast<unsigned char>(end[0])) == 'E' &&
           std::toupper(static_cast<unsigned char>(end[1])) == 'X' &&
           std::toupper(static_cast<unsigned char>(end[2])) == 'R';
}

void FillCameraSensor(RawImageRecord& record, const LibRaw& processor)
{
    const libraw_data_t& d = processor.imgdata;
    record.Temperature1 = 2850.0;
    record.Temperature2 = 7500.0;

    record.Orientation = uint16_t(d.sizes.flip);
    record.BitsPerSample = d.color.raw_bps;
    record.ShutterCount = d.idata.raw_count;
    record.ISO = uint32_t(TruncateToInt32(d.other.iso_speed));
    record.FocalLength = d.other.focal_len;
    record.ApertureValue = d.other.aperture;
    record.ExposureTime = d.other.shutter;
    record.TopMargin = d.sizes.top_margin;
    record.LeftMargin = d.sizes.left_margin;

    record.Model = FixedText(d.idata.model);
    record.Make = FixedText(d.idata.make);
    record.Artist = FixedText(d.other.artist);

    record.CameraId = uint32_t(d.lens.makernotes.CamID);
    record.ColorCount = uint32_t(d.idata.colors);
    record.BaselineExposure = double(d.color.dng_levels.baseline_exposure);
    if (record.ApertureValue > 0.0f)
        record.FNumber = record.FocalLength / record.ApertureValue;

    record.UseFujiRotate = d.params.use_fuji_rotate != 0;
    record.FujiWidth = d.rawdata.ioparams.fuji_width;
    record.IsXTrans = d.idata.filters == 9;
    record.IsFullColor = d.idata.filters == 0;

    record.IsGmcy = isDescription(d.idata.cdesc, "GMCY") && d.idata.colors == 4;
    record.IsRgbg = isDescription(d.idata.cdesc, "RGBG");

    record.DngVersion = d.idata.dng_version;
    // Reads the two fields set above, so it has to follow them; a DNG never counts as rotated
    // here, even with a Fuji width.
    record.IsFujiRotated = record.FujiWidth != 0 && record.DngVersion == 0;
    record.IsDirectRafCamera = std::find(std::begin(directRafCameraIds), std::end(directRafCameraIds),
                                         record.CameraId) != std::end(directRafCameraIds);

    // One zeroed byte more than LibRaw's field keeps the copy terminated even when the name fills
    // the field completely, as IsExrModel needs.
    char model[sizeof d.idata.model + 1] = {};
    std::memcpy(model, d.idata.model, sizeof d.idata.model);
    char normalized[sizeof d.idata.normalized_model + 1] = {};
    std::memcpy(normalized, d.idata.normalized_model, sizeof d.idata.normalized_model);
    record.IsExr = IsExrModel(model) || IsExrModel(normalized);

    record.WhiteLevel = d.color.maximum;
    for (int k = 0; k < 4; ++k)
        record.WhiteBalance[k] = d.color.cam_mul[k];

    // The repeating black pattern starts at entry 6; a four-colour complementary sensor gets
    // its levels from the histograms instead.
    const unsigned* pattern = d.color.cblack + 6;
    // Four leading zeros leave BlackLevels without entries; otherwise one level per colour is
    // appended, cut to 16 bits.
    if (!record.IsGmcy && (pattern[0] || pattern[1] || pattern[2] || pattern[3])) {
        const uint32_t n = std::min<uint32_t>(record.ColorCount, LIBRAW_CBLACK_SIZE - 6);
        for (uint32_t k = 0; k < n; ++k)
            record.BlackLevels.push_back(uint16_t(pattern[k]));
    }

    record.IsMonochrome = record.ColorCount == 1;
    // Written as a negated equality, so a NaN aspect also counts as non-square.
    record.HasNonSquarePixels = !(d.sizes.pixel_aspect == 1.0);
    record.PixelAspect = NarrowToFloat(d.sizes.pixel_aspect);

    // Has to stay after the black levels: a sensor given as four-colour RGBG has by now received
    // up to four of them, while the matrices shaped later from this count get three rows.
    if (record.ColorCount == 4 && record.IsRgbg)
        record.ColorCount = 3;
}

void FillCameraSensorWithExtendedData(RawImageRecord& record, const LibRaw& processor)
{
    // A monochrome sensor gets identity colour matrices only; the forward, calibration, balance
    // and crop fields stay as they were.
    if (record.IsMonochrome) {
        makeIdentity3(record.ColorMatrix1);
        record.ColorMatrix2 = record.ColorMatrix1;
        return;
    }
    const libraw_colordata_t& color = processor.imgdata.color;
    const int rows = colorRows(record);
    fillRows(record.ForwardMatrix1, rows, 3, color.dng_color[0].forwardmatrix);
    fillRows(record.ForwardMatrix2, rows, 3, color.dng_color[1].forwardmatrix);
    fillRows(record.CameraCalibration1, rows, 3, color.dng_color[0].calibration);
    fillRows(record.CameraCalibration2, rows, 3, color.dng_color[1].calibration);

    // Always four entries, whatever the colour count.
    record.AnalogBalance.reshape(4, 1);
    for (int k = 0; k < 4; ++k)
        record.AnalogBalance.at(k, 0) = double(color.dng_levels.analogbalance[k]);

    // The first two crop values are the origin, the last two the size.
    record.DefaultCropOrigin.push_back(color.dng_levels.default_crop[0]);
    record.DefaultCropOrigin.push_back(color.dng_levels.default_crop[1]);
    record.DefaultCropSize.push_back(color.dng_levels.default_crop[2]);
    record.DefaultCropSize.push_back(color.dng_levels.default_crop[3]);

    // GMCY uses all four rows of cam_xyz, other sensors at most three. Both colour matrices
    // receive the same values, so they stay equal, also after CheckColorMatrix.
    const int n = record.IsGmcy ? 4 : 3;
    fillRows(record.ColorMatrix1, rows, n, color.cam_xyz);
    fillRows(record.ColorMatrix2, rows, n, color.cam_xyz);
    CheckColorMatrix(record);
    fillRows(record.CameraToPCS, n, n, color.cam_xyz);
}

// Returns at the first entry that is not zero, leaving the record untouched. A matrix without
// rows, as a colour count of 0 shapes it, has nothing to examine and so also gets the 3 x 3
// identity.
void CheckColorMatrix(RawImageRecord& record)
{
    const Zenfa::MatrixDynamic<double>& m = record.ColorMatrix1;
    const int n = std::min(record.IsGmcy ? 4 : 3, int(m.rows()));
    const int columns = std::min(3, int(m.columns()));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < columns; ++c)
            if (!(m.at(r, c) == 0.0)) // NaN counts as a value
                return;
    qCritical() << "FillCameraSensorWithExtendedData: empty ColorMatrix, use default";
    makeIdentity3(record.ColorMatrix1);
    record.ColorMatrix2 = record.ColorMatrix1;
}

} // namespace Zenfa::DataStorage
