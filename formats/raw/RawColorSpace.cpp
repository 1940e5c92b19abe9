/*
 * Sets up the two RGB working spaces as shared instances and builds the ICC profiles that describe
 * them. A space's constructor normalises its matrix against the D50 white and stores it with its
 * inverse, so that one space's matrix can be chained with the other's inverse through the
 * connection space. The profiles take a separate path: the first request for either builds both,
 * and later requests only return a pointer into the kept bytes.
 */
#include "formats/raw/RawColorSpace.h"

#include "colour/cCurve.h"
#include "colour/cProfile.h"
#include "formats/raw/RawChromaticity.h"
#include "formats/raw/RawFunctions.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>

#include <algorithm>

namespace Zenfa::DataStorage {

namespace {

using Zenfa::CMM::iccSignature;

// The values are listed row by row: the X, Y and Z rows, with one column for each primary.
Zenfa::MatrixDynamic<double> matrix3(const double (&values)[9])
{
    Zenfa::MatrixDynamic<double> m(3, 3);
    std::copy(values, values + 9, m.data());
    return m;
}

struct ProfileValues {
    const char* description;
    Zenfa::CMM::sCIEXYZ white;
    Zenfa::CMM::sCIEXYZ primaries[3];
};

// The bytes are made once by the colour engine's writer, with a fixed creation date so that every
// run embeds the same profile.
QByteArray writeProfile(const ProfileValues& values, const Zenfa::CMM::cCurve& curve)
{
    Zenfa::CMM::cProfile profile;
    profile.SetVersion(0x02100000);
    profile.SetDeviceClass(iccSignature("mntr"));
    profile.SetColorSpace(iccSignature("RGB "));
    profile.SetPcs(iccSignature("XYZ "));
    profile.SetCreated(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0), Qt::UTC));
    profile.SetTextTag(iccSignature("desc"), QString::fromLatin1(values.description));
    profile.SetTextTag(iccSignature("cprt"), QStringLiteral("No copyright, use freely"));
    profile.SetXYZTag(iccSignature("wtpt"), values.white);
    profile.SetXYZTag(iccSignature("rXYZ"), values.primaries[0]);
    profile.SetXYZTag(iccSignature("gXYZ"), values.primaries[1]);
    profile.SetXYZTag(iccSignature("bXYZ"), values.primaries[2]);
    for (uint32_t tag : {iccSignature("rTRC"), iccSignature("gTRC"), iccSignature("bTRC")})
        profile.SetCurveTag(tag, curve);
    QBuffer buffer;
    // An empty array stands for a failed write, which profileOut reports as false. The result is
    // kept for the life of the process, so a failed write is not repeated.
    if (!profile.SaveToDevice(&buffer))
        return QByteArray();
    return buffer.data();
}

// Hands out a pointer into the given array without copying, so the array must outlive every use of
// the pointer. Both callers pass members of the function-local static, which is not changed after
// it is made.
bool profileOut(const QByteArray& bytes, uint32_t& size, const uint8_t*& data)
{
    if (bytes.isEmpty()) {
        size = 0;
        data = nullptr;
        return false;
    }
    size = uint32_t(bytes.size());
    data = reinterpret_cast<const uint8_t*>(bytes.constData());
    return true;
}

struct WorkingSpaceProfiles {
    QByteArray srgb;
    QByteArray prophoto;
};

// Both profiles are made under one one-time initialisation: a new profile reads the local time,
// and the C library's time-zone state is best not entered from two threads at once.
const WorkingSpaceProfiles& workingSpaceProfiles()
{
    static const WorkingSpaceProfiles profiles = [] {
        WorkingSpaceProfiles made;
        {
            // The sRGB decoding as the ICC parametric form (g, a, b, c, d).
            const float params[5] = {2.4f, float(1 / 1.055), float(0.055 / 1.055), float(1 / 12.92),
                                     0.04045f};
            Zenfa::CMM::cCurve curve;
            // The curve is (a x + b)^g from d upwards and c x below it. The two pieces meet at the
            // break: 0.04045 / 12.92 and ((0.04045 + 0.055) / 1.055)^2.4 both give about 0.00313.
            Zenfa::CMM::makeParametricCurve(curve, 1024, 4, params);
            // Only the samples are written: a version 2 profile has no parametric curve element.
            curve.Type = 0;
            curve.Checksum = 0;
            // Each primary is a column of the matrix in the ColorSpace_sRGB constructor: red
            // (0.436066, 0.222488, 0.013916) is its first column at higher precision. Change both
            // together, or the profile no longer describes the pixels.
            const ProfileValues values = {"sRGB IEC61966-2.1",
                                          {0.950455f, 1.0f, 1.08905f},
                                          {{0.436066f, 0.222488f, 0.013916f},
                                           {0.385147f, 0.716873f, 0.097076f},
                                           {0.143066f, 0.060608f, 0.714096f}}};
            made.srgb = writeProfile(values, curve);
        }
        {
            // A single gamma, written as a one-entry curve of 461/256.
            const float gamma = 461.0f / 256.0f;
            // A one-entry curve holds its gamma as a multiple of 1/256; 1.8 x 256 = 460.8 rounds
            // to 461, so the profile's gamma is 1.80078.
            Zenfa::CMM::cCurve curve;
            Zenfa::CMM::makeParametricCurve(curve, 4096, 1, &gamma);
            const ProfileValues values = {"ProPhoto RGB",
                                          {0.964203f, 1.0f, 0.82489f},
                                          {{0.797668f, 0.28804f, 0.0f},
                                           {0.135193f, 0.711884f, 0.0f},
                                           {0.031342f, 0.000092f, 0.824905f}}};
            made.prophoto = writeProfile(values, curve);
        }
        return made;
    }();
    return profiles;
}

} // namespace

void RawColorSpace::SetToPcsMatrix(const Zenfa::MatrixDynamic<double>& m)
{
    // The image of RGB (1, 1, 1) is the sum of each row. ProPhoto's third row sums to 0.8249 while
    // the D50 Z is 0.8251, so that row is scaled by about 1.00025.
    const std::vector<double> w = m * std::vector<double>{1.0, 1.0, 1.0};
    const std::vector<double> p = D50WhiteXyz();
    Zenfa::MatrixDynamic<double> toPcs = Zenfa::DiagonalMatrix({p[0] / w[0], p[1] / w[1], p[2] / w[2]}) * m;
    // The inversion can throw, so both results are finished in locals before either member is
    // assigned. Otherwise the space could be left with a matrix and an inverse that do not belong
    // together.
    Zenfa::MatrixDynamic<double> fromPcs = Zenfa::Invert(toPcs);
    m_toPcs = std::move(toPcs);
    m_fromPcs = std::move(fromPcs);
}

bool RawColorSpace::IccProfileData(uint32_t& size, const uint8_t*& data) const
{
    size = 0;
    data = nullptr;
    return false;
}

ColorSpace_sRGB::ColorSpace_sRGB()
{
    SetToPcsMatrix(matrix3({0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141}));
}

const ColorSpace_sRGB& ColorSpace_sRGB::Instance()
{
    static const ColorSpace_sRGB instance;
    return instance;
}

const raw_1d_function& ColorSpace_sRGB::GammaEncoding() const
{
    return raw_function_GammaEncode_sRGB::Instance();
}

bool ColorSpace_sRGB::IccProfileData(uint32_t& size, const uint8_t*& data) const
{
    return profileOut(workingSpaceProfiles().srgb, size, data);
}

ColorSpace_ProPhoto::ColorSpace_ProPhoto()
{
    SetToPcsMatrix(matrix3({0.7977, 0.1352, 0.0313, 0.2880, 0.7119, 0.0001, 0.0, 0.0, 0.8249}));
}

const ColorSpace_ProPhoto& ColorSpace_ProPhoto::Instance()
{
    static const ColorSpace_ProPhoto instance;
    return instance;
}

const raw_1d_function& ColorSpace_ProPhoto::GammaEncoding() const
{
    return raw_function_GammaEncode_1_8::Instance();
}

bool ColorSpace_ProPhoto::IccProfileData(uint32_t& size, const uint8_t*& data) const
{
    return profileOut(workingSpaceProfiles().prophoto, size, data);
}

} // namespace Zenfa::DataStorage
