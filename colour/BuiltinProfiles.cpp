/*
 * Assembles ICC profiles in memory by setting tags on a new cProfile, except for the CMYK one,
 * which is parsed from resource bytes. makeRgbProfile is also the base for the identity and sRGB
 * builders, which call it and then overwrite what differs, such as the device class, colour spaces
 * or text tags. White point, primaries and curves are optional pointers, and a null one leaves its
 * tags out. A null result reports failure, which can come from primaries that give no matrix or
 * from CMYK bytes that are empty or do not load.
 */
#include "colour/BuiltinProfiles.h"

#include "colour/Colorimetry.h"

#include <QByteArray>

namespace Zenfa::CMM {

namespace {

// Taking an array of exactly five chars, four letters and the terminator, makes a signature of any
// other length a compile error. That is why short names carry a trailing space, as in "RGB ".
constexpr uint32_t sig(const char (&s)[5])
{
    return iccSignature(s);
}

// The notice stored as 'cprt' of the RGB profiles.
const char kNotice[] = "Vestiform built-in profile";

// The white's name followed by a space, or nothing.
QString whiteNamePart(const sCIExyY* white)
{
    if (!white)
        return QString();
    const QString name = IlluminantName(*white);
    // The space belongs to the name, so a text such as "Lab %1identity" reads "Lab D50 identity"
    // for a white named D50 and "Lab identity" when there is no name.
    return name.isEmpty() ? name : name + QLatin1Char(' ');
}

// A three-input, three-output table with no elements: it passes its input through.
cLUT passThroughTable()
{
    cLUT table;
    table.SetCLUT(0, 3, 3, false);
    return table;
}

} // namespace

// primaries and curves, when given, must each point to three elements in the order red, green,
// blue. The colorant columns need both white and primaries, since the matrix is solved against the
// white.
cProfile::ptr_t makeRgbProfile(const sCIExyY* white, const sCIExyY* primaries, const cCurve* curves)
{
    cProfile::ptr_t p(new cProfile);
    p->SetDeviceClass(sig("mntr"));
    p->SetColorSpace(sig("RGB "));
    p->SetPcs(sig("XYZ "));
    p->SetTextTag(sig("desc"), QStringLiteral("RGB %1virtual profile").arg(whiteNamePart(white)));
    p->SetTextTag(sig("dmdd"), QStringLiteral("RGB built-in"));
    p->SetTextTag(sig("cprt"), QString::fromLatin1(kNotice));
    if (white) {
        sCIEXYZ w;
        xyYToXYZ(*white, w);
        p->SetXYZTag(sig("wtpt"), w);
        if (primaries) {
            // The matrix is solved for a white of luminance 1 so that the caller's Y does not
            // scale the colorants; wtpt above keeps the white as given.
            const sCIExyY unitWhite = {white->x, white->y, 1.0f};
            Matrix3 m;
            if (!RgbToXyzMatrix(m, unitWhite, primaries))
                return nullptr;
            // The ICC connection space is relative to D50, so the matrix is adapted after it has
            // been solved for the real white and before its columns are stored.
            AdaptMatrixToD50(m, unitWhite);
            const uint32_t columns[3] = {sig("rXYZ"), sig("gXYZ"), sig("bXYZ")};
            // Column k holds the X, Y and Z of primary k, so the index of the primary comes
            // second: green is m[0][1], m[1][1], m[2][1].
            for (int k = 0; k < 3; ++k)
                p->SetXYZTag(columns[k], sCIEXYZ{m.m[0][k], m.m[1][k], m.m[2][k]});
        }
    }
    if (curves) {
        p->SetCurveTag(sig("rTRC"), curves[0]);
        p->SetCurveTag(sig("gTRC"), curves[1]);
        p->SetCurveTag(sig("bTRC"), curves[2]);
    }
    // This stands outside the white branch, so primaries given without a white are still recorded
    // here, though no colorant columns are written.
    if (primaries)
        p->SetChromaticityTag(sig("chrm"), primaries);
    return p;
}

cProfile::ptr_t makeXyzIdentityProfile()
{
    sCIExyY white;
    xyzToxyY(kD50White, white);
    // No null check is needed: the failing path in makeRgbProfile is entered only with primaries,
    // and none are passed.
    cProfile::ptr_t p = makeRgbProfile(&white, nullptr, nullptr);
    p->SetDeviceClass(sig("abst"));
    p->SetColorSpace(sig("XYZ "));
    p->SetPcs(sig("XYZ "));
    p->SetTextTag(sig("desc"), QStringLiteral("XYZ identity"));
    p->SetTextTag(sig("dmdd"), QStringLiteral("XYZ built-in"));
    const cLUT table = passThroughTable();
    // An identity is its own inverse, so one table serves both directions and the preview tag.
    p->SetLUTTag(sig("A2B0"), table);
    p->SetLUTTag(sig("B2A0"), table);
    p->SetLUTTag(sig("pre0"), table);
    return p;
}

// A null white is accepted; the profile then has no wtpt tag and its description omits the name.
cProfile::ptr_t makeLabIdentityProfile(const sCIExyY* white)
{
    cProfile::ptr_t p = makeRgbProfile(white, nullptr, nullptr);
    p->SetDeviceClass(sig("abst"));
    p->SetColorSpace(sig("Lab "));
    p->SetPcs(sig("Lab "));
    p->SetTextTag(sig("desc"), QStringLiteral("Lab %1identity").arg(whiteNamePart(white)));
    p->SetTextTag(sig("dmdd"), QStringLiteral("Lab built-in"));
    const cLUT table = passThroughTable();
    p->SetLUTTag(sig("A2B0"), table);
    p->SetLUTTag(sig("B2A0"), table);
    return p;
}

cProfile::ptr_t makeGrayProfile(const sCIExyY* white, const cCurve* curve)
{
    cProfile::ptr_t p(new cProfile);
    p->SetDeviceClass(sig("mntr"));
    p->SetColorSpace(sig("GRAY"));
    p->SetPcs(sig("XYZ "));
    p->SetTextTag(sig("desc"), QStringLiteral("Gray %1virtual profile").arg(whiteNamePart(white)));
    p->SetTextTag(sig("dmdd"), QStringLiteral("Gray built-in"));
    if (white) {
        sCIEXYZ w;
        xyYToXYZ(*white, w);
        p->SetXYZTag(sig("wtpt"), w);
    }
    if (curve)
        p->SetCurveTag(sig("kTRC"), *curve);
    return p;
}

cProfile::ptr_t makeSrgbProfile()
{
    sCIExyY white = {};
    // 6504 K is the correlated colour temperature of D65, the white of sRGB.
    WhitePointFromTemp(white, 6504);
    const sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    // a and b lie one unit in the last place above the nearest floats to 1/1.055 and
    // 0.055/1.055; c is 1/12.92.
    const float params[5] = {2.4f, 0.947867334f, 0.0521327034f, 0.0773993805f, 0.04045f};
    cCurve curve;
    makeParametricCurve(curve, 1024, 4, params);
    const cCurve curves[3] = {curve, curve, curve};
    cProfile::ptr_t p = makeRgbProfile(&white, primaries, curves);
    // Primaries are passed here, so the matrix step can fail, and the null has to be returned
    // before the text tags are set.
    if (!p)
        return p;
    p->SetTextTag(sig("desc"), QStringLiteral("sRGB IEC61966-2.1"));
    p->SetTextTag(sig("dmdd"), QStringLiteral("sRGB built-in"));
    return p;
}

cProfile::ptr_t makeCmykProfile()
{
    const QByteArray bytes = cmykProfileResource();
    cProfile::ptr_t p(new cProfile);
    if (bytes.isEmpty() || !p->LoadFromMemory(bytes.constData(), bytes.size()))
        return nullptr;
    // Texts already in the loaded profile are kept; the defaults fill in a missing description or
    // model name.
    if (!p->hasTag(sig("desc")))
        p->SetTextTag(sig("desc"), QStringLiteral("CMYK virtual profile"));
    if (!p->hasTag(sig("dmdd")))
        p->SetTextTag(sig("dmdd"), QStringLiteral("CMYK built-in"));
    return p;
}

} // namespace Zenfa::CMM
